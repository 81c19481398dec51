#pragma once
// One builder per record type of the Domínio file: a source row in, the
// record's field texts out (field 1 is the type). The builders apply the
// layout's value rules; the writer (ArquivoDominio) owns the line format.
//
// A column the layout requires that comes null throws ValorNulo: the run ends
// naming the record, the column and the document instead of writing a
// shifted or empty value.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "accounting_export/Decimal.h"

namespace tarimo::dominio {

struct ValorNulo {
    QString coluna;
};

// A row of a source statement, read by column name.
class LinhaFonte {
public:
    virtual ~LinhaFonte() = default;
    virtual QVariant valor(const QString& coluna) const = 0;
};

// A row held in a map (tests, rows kept in memory).
class LinhaMapa final : public LinhaFonte {
public:
    LinhaMapa() = default;
    explicit LinhaMapa(QVariantMap m) : m_(std::move(m)) {}
    QVariant valor(const QString& coluna) const override { return m_.value(coluna.toUpper()); }
    QVariantMap& mapa() { return m_; }

private:
    QVariantMap m_;
};

// Value rules shared by every record.
QString Texto(const QVariant& v); // stored text as it is ("" for null)
QString Numero(const Decimal& d); // 12,5  100  0
std::optional<Decimal> NumeroDe(const QVariant& v);
QString Data(const QVariant& v);    // dd/mm/yyyy, "" for null
QString Digitos(const QVariant& v); // CNPJ/CPF digits only

// Required values: throw ValorNulo naming the column.
QString TextoObrigatorio(const LinhaFonte& f, const QString& coluna);
QString NumeroObrigatorio(const LinhaFonte& f, const QString& coluna);
Decimal DecimalObrigatorio(const LinhaFonte& f, const QString& coluna);
QString DataObrigatoria(const LinhaFonte& f, const QString& coluna);
// *empty when null*
QString NumeroOuVazio(const LinhaFonte& f, const QString& coluna);

// Options of the window that change records.
struct OpcoesRegistro {
    bool unidades = false;        // 0120 written; 0100 field 11 "S"
    bool fixarUn = false;         // "UN" in 0100 field 10 and 4710 field 5
    bool consumidorFinal = false; // coupons under the final consumer
};

// Group name of a product type (TP_PROD).
QString NomeGrupoProduto(qint32 tpProd);

QStringList Registro0000(const QVariant& cgc);
QStringList Registro0010(const LinhaFonte& f);
QStringList Registro0020Fornecedor(const LinhaFonte& f);
QStringList Registro0020Filial(const LinhaFonte& f);
QStringList Registro0100(const LinhaFonte& f, const OpcoesRegistro& o);
QStringList Registro0110();
QStringList Registro0120(const LinhaFonte& f);
QStringList Registro0140(const LinhaFonte& f, const QDate& dataServidor);
QStringList Registro0150(const LinhaFonte& f);
QStringList Registro0160(const LinhaFonte& f);
QStringList Registro0200(const LinhaFonte& f);
QStringList Registro0220(const LinhaFonte& f);
QStringList Registro0240(const LinhaFonte& f);
QStringList Registro0300(const LinhaFonte& f);
QStringList Registro0420(const LinhaFonte& f);

QStringList Registro2000(const LinhaFonte& f, qint32 acumulador);
QStringList Registro2020(const LinhaFonte& f);
QStringList Registro2030(const LinhaFonte& f);

QStringList Registro4000(const LinhaFonte& f, qint64 cancelamentos);
QStringList Registro4010(const QString& situacao, const Decimal& operacao, const Decimal& aliquota,
                         const Decimal& imposto);
QStringList Registro4010SemMovimento();
QStringList Registro4015(qint32 acumulador, const QString& cfop, const Decimal& detalhe, const Decimal& imposto);
QStringList Registro4020(const QString& codigo, const Decimal& operacao, const Decimal& aliquota,
                         const QString& isentas, const QString& naoTributadas, qint32 acumulador);
QStringList Registro4700(const LinhaFonte& f, const OpcoesRegistro& o);

// A coupon's and an item's columns, read once: the coupons of a month are
// tens of thousands of rows, each kept while its closing is written. An
// absent value (null, or no number) is what the row's column held as null.
struct TextoLido {
    QString texto;
    bool nulo = true;
};
struct CupomDominio {
    std::optional<Decimal> nrEcf, vlrProd, vlrDesc, situacao;
    QString cgcCpf;
};
struct ItemDominio {
    TextoLido trib, cdProd, dsUn;
    std::optional<Decimal> qt, vlrIt, totIt, tx, pisCofins, tpProd, totItBruto, descIt;
    QString ufCli;
};
CupomDominio CupomDe(const LinhaFonte& f);
ItemDominio ItemDe(const LinhaFonte& f);
QStringList Registro4700(const CupomDominio& c, const OpcoesRegistro& o);

// CFOP of a coupon item (field 12 of 4710); a client without a state is in
// the branch's.
QString CfopItem(const QString& cdTribFc, const QVariant& ufCliente, const QString& ufFilial, bool consumidorFinal);
QStringList Registro4710(const LinhaFonte& f, bool cancelado, const OpcoesRegistro& o, const QString& ufFilial,
                         const Decimal& taxaPis);
QStringList Registro4710(const ItemDominio& i, bool cancelado, const OpcoesRegistro& o, const QString& ufFilial,
                         const Decimal& taxaPis);
// The item's class letter (field 11 of 4710) and its CFOP.
QString ClasseItem(const QString& cdTribFc);
QString CfopItem(const QString& cdTribFc, const QString& ufCliente, const QString& ufFilial, bool consumidorFinal);

} // namespace tarimo::dominio

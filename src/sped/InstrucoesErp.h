#pragma once
// Every statement the SPED adjustments run on the outside ERP's database, in
// the ERP's own dialect (SQL Server 2012 and later, or PostgreSQL for the
// stand-in). The ERP keeps blank-padded, zero-padded text: an invoice number
// matches only a document equal to it once blanks and leading zeros are gone
// (12 never matches 120), a series is compared the same way as text (never
// cast, so "U" is a series like any other), values are bound decimals, dates
// are "YYYYMMDD" texts, and rows whose D_E_L_E_T_ is not blank never match.
// Branch 999 keeps its invoices in SF1100/SF2100, every other in SF1010/SF2010.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include "core/dados/Dinheiro.h"

namespace tarimo {

class Dialeto;

struct InstrucaoErp {
    QString sql;
    QVariantList parametros;
};

inline constexpr qint32 FilialTabelas100 = 999;

// A number or series as the comparisons see it: trimmed, leading zeros removed.
QString SemZerosEsquerda(const QString& texto);

class InstrucoesErp {
public:
    explicit InstrucoesErp(const Dialeto& dialeto);

    // Participant of one incoming invoice (kind 0: client, else supplier;
    // branch 999 always with suppliers), or of one outgoing invoice (branch
    // 999 also by value). Columns COD_PART, NOME_PART, CGC_PART, NUM_NOTA,
    // VLR_MERC, NM_FANT, PESSOA, ENDERECO, NUMERO, BAIRRO, CEP, MUNICIPIO.
    InstrucaoErp notaEntrada(const Dinheiro& valor, qint32 filial, const QString& numero, int tipoParticipante,
                             const QDate& de, const QDate& ate) const;
    InstrucaoErp notaSaida(const Dinheiro& valor, qint32 filial, const QString& numero, const QDate& de,
                           const QDate& ate) const;

    // The access key (column CHAVE) of one incoming / outgoing invoice.
    InstrucaoErp chaveEntrada(const Dinheiro& valor, qint32 filial, const QString& numero, const QDate& de,
                              const QDate& ate) const;
    InstrucaoErp chaveSaida(qint32 filial, const QString& numero, const QString& serie, const QDate& de,
                            const QDate& ate) const;

    // Suppliers then clients with a document (CGC): TIPO ("FOR"/"CLI"),
    // COD_PART, MUNICIPIO.
    InstrucaoErp participantePorDocumento(const QString& documento) const;

    // Invoices cancelled in the ERP of the branches and period: CD_FILIAL,
    // DATA, TIPO ("SAI"/"ENT"), NUMERO, VLR_MERC, COD_PART, NOME_PART; ordered
    // by branch, date and participant.
    InstrucaoErp notasCanceladas(qint32 empresa, const QList<qint32>& filiais, const QDate& de, const QDate& ate) const;

private:
    QString semZeros(const QString& coluna) const;
    QString ativo(const QString& alias) const;
    QString pares() const;

    bool sqlServer_;
};

} // namespace tarimo

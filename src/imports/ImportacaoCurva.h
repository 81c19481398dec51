#pragma once
// Curve parameters of the merchandise lines: the EMAX and ESEG of each line
// and curve of a sales band's table ("Vendas-" + band) of an Access file are
// copied into the parameter groups of the merchandise tree, inside a
// transaction the caller opened on the central connection.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/dados/LeitorAccess.h"
#include "core/erros/Falha.h"

namespace tarimo {

struct OcorrenciaCurva {
    QString faixa;
    QString linha; // merchandise line name as read
    QString curva;
    QString situacao; // "ATUALIZADO", "LINHA NAO ENCONTRADA", "GRUPO NAO ENCONTRADO", "VALOR NULO"
    QString grupo;    // the parameter-group description looked up
};

struct ResultadoCurva {
    int lidas = 0;
    int atualizadas = 0;
    int recusadas = 0;             // line or group unknown, or a value missing
    QList<OcorrenciaCurva> linhas; // every row, in the order used
};

// The sales bands of a file: the text after "Vendas-" of each such table.
QStringList FaixasDoArquivo(const LeitorAccess& arquivo);

// The parameter-group description of a row: line, " - ", curve, " - ",
// " VENDAS ", band, and a final "." for the band "POLO ESP".
QString DescricaoGrupoParametro(const QString& linha, const QString& curva, const QString& faixa);

// A Double as the exact decimal of its shortest text (12.5 -> "12.5"),
// integers and Currency exactly; empty for null or text.
QString DecimalExato(const ValorAccess& v);

inline QString MsgTabelaNaoEncontrada(const QString& faixa) {
    return QStringLiteral("Tabela Vendas-%1 não encontrada no arquivo.").arg(faixa);
}

class ImportacaoCurva {
public:
    explicit ImportacaoCurva(QSqlDatabase conexao);

    // Imports one band (trimmed once here). false with falha(): the band's
    // table is not in the file's list, the file could not be read, or a
    // statement failed (the caller rolls back).
    bool importa(const LeitorAccess& arquivo, const QString& faixaDigitada, ResultadoCurva& r,
                 const std::function<void(int, int)>& progresso = {});

    const Falha& falha() const { return falha_; }

private:
    bool executa(const QString& sql, const QVariantList& valores, QList<QVariantList>* linhas = nullptr);

    QSqlDatabase conexao_;
    Falha falha_;
};

} // namespace tarimo

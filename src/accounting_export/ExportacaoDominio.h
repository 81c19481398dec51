#pragma once
// One run of the Domínio export, shared by the window and the command line:
// reads the branch's master data and movement of a period with a fixed
// number of statements (one per record group; the day closings for the whole
// period at once; coupons streamed with their items and taken one closing at
// a time), writes the records through ArquivoDominio and publishes the file
// only when everything was written. After writing, the closings' totals are
// reconciled with their details and items.
#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "accounting_export/ArquivoDominio.h"
#include "accounting_export/Decimal.h"
#include "core/dados/Dialeto.h"

namespace tarimo::dominio {

struct OpcoesDominio {
    qint32 filial = 0;
    QDate inicio, fim;
    bool produtos = false;        // 0100/0110/0120/0140
    bool unidades = false;        // 0120, and "S" in 0100 field 11
    bool fixarUn = false;         // "UN" as every unit
    bool contas = false;          // 0200
    bool centroCusto = false;     // 0240
    bool consumidorFinal = false; // coupons under the final consumer
    // Runs everything, publishes nothing, and lists every blocker instead of
    // stopping at the first.
    bool verificar = false;
};

// One line of the reconciliation of a closing: the closing's own value of a
// tax situation (4010), its details by CFOP in and out of the branch's state
// (4015) and the coupon items written under it (4710).
struct LinhaConciliacao {
    QDate dia;
    int caixa = 0;
    QString situacao;   // "T", "S", "F", "I", "N", "DT", "CAN-T"
    Decimal aliquota;   // T only
    Decimal reducao;    // 4010
    Decimal noEstado;   // 4015, CFOP 5.xxx
    Decimal foraEstado; // 4015, CFOP 6.xxx
    Decimal itens;      // 4710
    bool comItens = true; // false where no item stands for the value (CAN-T)
    Decimal detalhe() const { return noEstado + foraEstado; }
    bool confere() const { return detalhe() == reducao && (!comItens || itens == reducao); }
};

struct ResultadoDominio {
    bool publicado = false;
    QString caminho;
    QString erro;        // why nothing was published
    QStringList avisos;  // published, but with these remarks
    QStringList bloqueios; // what keeps the file from being written (a check lists them all)
    QList<LinhaConciliacao> conciliacao;
    QMap<QString, int> linhasPorTipo;
    int instrucoes = 0;  // statements run
    int linhas = 0;      // records written
};

// A progress report: the stage's text, the bar's value and maximum (rows of
// the stage; for a closing its coupons + 1), and the day of the period the
// run is in.
struct PassoDominio {
    QString etapa;
    int valor = 0, maximo = 0;
    int dia = 0, dias = 0;
};

// Appended to every failure shown to the user.
inline const QString TextoNenhumArquivo = QStringLiteral("Nenhum arquivo foi gerado.");

// The file name of a run started at `momento`: "D" ddmmyyyy HHmm ".txt".
QString NomeArquivoDominio(const QDateTime& momento);

// The reconciliation as a table: its captions, and one row of texts per line
// (the last column names each difference against the closing's value).
QStringList CabecalhoConciliacao();
QList<QStringList> LinhasConciliacao(const QList<LinhaConciliacao>& linhas);

class ExportacaoDominio {
public:
    // `conexao` runs the statements, one result at a time; on PostgreSQL the
    // coupons are read in three parts on connections of their own to the same
    // database (clones of `conexao`), opened for the run and reading its
    // snapshot; without them, on `conexao`.
    ExportacaoDominio(QSqlDatabase conexao, const Dialeto& dialeto, qint16 empresa = 1);

    // Called when a stage starts, when it ends, and at most every 100 ms within it.
    std::function<void(const PassoDominio&)> progresso;
    // Ends the run at the next progress report; nothing is published.
    void cancela() { cancelado_ = true; }

    ResultadoDominio executa(const OpcoesDominio& opcoes, ArquivoDominio& arquivo);

private:
    QSqlDatabase conexao_;
    const Dialeto& dialeto_;
    qint16 empresa_;
    bool cancelado_ = false;
};

} // namespace tarimo::dominio

#pragma once
// One run of the Domínio export, shared by the window and the command line:
// reads the branch's master data and movement of a period with a fixed
// number of statements (one per record group; the day closings' breakdowns
// for the whole period at once, keyed by closing; coupons streamed with their
// items), writes the records through ArquivoDominio and publishes the file
// only when everything was written.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "accounting_export/ArquivoDominio.h"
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
};

struct ResultadoDominio {
    bool publicado = false;
    QString caminho;
    QString erro;       // why nothing was published
    QStringList avisos; // published, but with these remarks
    int instrucoes = 0; // statements run
    int linhas = 0;     // records written
};

// Appended to every failure shown to the user.
inline const QString TextoNenhumArquivo = QStringLiteral("Nenhum arquivo foi gerado.");

// The file name of a run started at `momento`: "D" ddmmyyyy HHmm ".txt".
QString NomeArquivoDominio(const QDateTime& momento);

class ExportacaoDominio {
public:
    // `conexao` runs every statement, one result at a time.
    ExportacaoDominio(QSqlDatabase conexao, const Dialeto& dialeto, qint16 empresa = 1);

    // Stage text ("Exportando notas fiscais..."), days done and days of the
    // period. Called when a stage starts and at most every 100 ms within it.
    std::function<void(const QString& etapa, int valor, int maximo)> progresso;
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

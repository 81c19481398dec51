#pragma once
// Incoming invoices that carry an access key but are held under a
// non-electronic series, and their move to an electronic series, each invoice
// in a transaction of its own with its log (EST_NF_ALT_SERIE) under a
// savepoint: a failed log keeps the change, reported "gravado sem log".
// Widget-free: the adjustments window and the command-line check share it.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/dados/Dinheiro.h"
#include "sped/GravacaoOcorrencias.h"

namespace tarimo {

class Dialeto;

inline const QString MsgInformeSerie = QStringLiteral("Informe a série da nota para iniciar a pesquisa.");
inline const QString PerguntaPesquisaSerie = QStringLiteral("Deseja pesquisar Notas fiscais para alteração de Série?");
inline const QString MsgNovaSerieInvalida = QStringLiteral("Informe uma nova série eletrônica cadastrada.");

struct FiltroSerie {
    QDate de, ate;
    QList<qint32> filiais;
};

// An entry of the series combos: CD_NF_SERIE and "ESPC - SERIE".
struct SerieNf {
    qint32 codigo = 0;
    QString texto;
};

// The non-electronic series of the period's incoming invoices that have an
// access key (Busca_Nf_Series), ordered by the shown text.
bool SeriesNaoEletronicasComChave(const FiltroSerie& filtro, QList<SerieNf>& series);
// Every electronic series (Seta_Combos), ordered by the shown text.
bool SeriesEletronicas(QList<SerieNf>& series);

// One row of FLEX_NOTA_SERIE.
struct NotaSerie {
    qint32 filial = 0;
    QDate data;
    qint32 numero = 0;
    Dinheiro valor;       // VLR_NF
    QString destinatario; // "NAME - code"
    qint32 codigoParticipante = 0;
    QString chave; // NR_AUTORIZADOR
    qint32 cdNf = 0;
    qint32 serie = 0; // the invoice's own series as the search saw it
};
struct BuscaSerie {
    bool ok = false;
    QList<NotaSerie> linhas;
};
// The incoming invoices of a non-electronic series `serie` with a non-null
// access key in the period and branches (company 1), ordered by branch and number.
BuscaSerie BuscaNotasSerie(const FiltroSerie& filtro, qint32 serie);

// The reason to refuse a new series typed or chosen, before the question:
// not a whole number, not registered, or not electronic. Reads the database.
std::optional<QString> RecusaNovaSerie(const QString& codigo);

// Moves each invoice still under the series the search saw (company 1) to
// `novaSerie`; the log's old series is the invoice's own. Checks the new
// series again and writes nothing when it is refused.
QList<ResultadoOcorrencia> GravaNovaSerie(const QList<NotaSerie>& linhas, qint32 novaSerie, qint32 usuario,
                                          const std::function<void(int)>& progresso = {});

// The search statement; binds the series, the dates, then the branches.
QString InstrucaoNotasSerie(const Dialeto& d, qsizetype filiais);
// The invoice update; binds the new series, branch, CD_NF and the old series.
QString InstrucaoAtualizaSerie();

} // namespace tarimo

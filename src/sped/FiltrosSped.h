#pragma once
// The filters of the SPED adjustments: the period, the economic group and its
// branches, the occurrence type, and the checks that refuse a search. Shared
// by the window and the command-line check.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace tarimo {

enum class TipoOcorrencia { Mapas, Participantes, Chaves, Canceladas, Series };

inline const QString MsgDataInicialInvalida = QStringLiteral("Data inicial inválida!");
inline const QString MsgDataFinalInvalida = QStringLiteral("Data final inválida!");
inline const QString MsgDataFinalMenor = QStringLiteral("Data final menor que a data inicial!");
inline const QString MsgEscolhaFilial = QStringLiteral("Escolha uma filial!");
inline const QString MsgEscolhaGrupo = QStringLiteral("Escolha um Grupo Econômico!");
inline const QString MsgLimiteGrupo3 =
    QStringLiteral("Estes ajustes só podem ser realizados até 15/03/2013 para esta Filial.");

// A day typed in a "##/##/####" box; invalid unless it is a real date.
QDate DataDigitada(const QString& texto);

enum class CampoFiltro { DataInicial, DataFinal, Filiais, Grupo };
struct RecusaFiltro {
    QString mensagem;
    CampoFiltro campo;
};

// The checks in the window's order: start date, end date, end before start,
// a branch ticked, a group selected. Nothing when the filters are fine.
std::optional<RecusaFiltro> ValidaFiltrosSped(const QString& de, const QString& ate, bool temFilial, bool temGrupo);

// Group 3 may be adjusted only up to 15/03/2013, except for the series change.
bool RecusaLimiteGrupo3(qint32 grupo, const QDate& ate, TipoOcorrencia tipo);

// The active branches of an active economic group, in code order (company 1).
// false after a failure (reported through the error window).
bool FiliaisAtivasDoGrupo(qint32 grupo, QList<qint32>& filiais, bool* grupoAtivo = nullptr);

} // namespace tarimo

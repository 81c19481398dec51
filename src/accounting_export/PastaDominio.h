#pragma once
// Where the Domínio files go: the key "Pasta Dominio" of [Outros Parametros]
// in VELA2.ini, ~/DOMINIO when it is missing. Shared by the window and the
// command line so both write to the same place.
#include <QDateTime>
#include <QString>

namespace tarimo::dominio {

inline const QString SecaoOutrosParametros = QStringLiteral("Outros Parametros");
inline const QString ChavePastaDominio = QStringLiteral("Pasta Dominio");

// The configured folder ("~/" expanded), or ~/DOMINIO.
QString PastaDominio();
// Creates the folder (and its parents) when missing; false with the
// system's reason in *erro.
bool CriaPastaDominio(const QString& pasta, QString* erro);

// Where --saida points: a ".txt" file as it is, anything else a folder that
// gets the run's file name.
QString CaminhoSaida(const QString& saida, const QString& pastaPadrao, const QDateTime& momento);

} // namespace tarimo::dominio

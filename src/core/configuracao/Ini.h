#pragma once
// Profile-file helpers beyond LeIni/GravaIni: several keys in one safe write,
// the configuration file's path, owner-only permissions.
#include <QList>
#include <QPair>
#include <QString>

namespace tarimo {

using ParesIni = QList<QPair<QString, QString>>;

// Writes several keys of one section in a single replacement of the file (a
// temporary file in the same folder, then renamed over it), so a crash never
// leaves some keys written and others not. Every other line stays as it was.
// false (and *erro) when the file could not be written.
bool GravaIniChaves(const QString& secao, const ParesIni& pares, const QString& arquivo, QString* erro = nullptr);

// Full path of a configuration file in DiretorioWindows(). The name is matched
// case-insensitively against the files already there (the Windows habit the
// callers rely on: "VELA2.ini" and "VELA2.INI" are the same file); an empty name
// means "VELA2.INI".
QString CaminhoArquivoIni(const QString& nome = QString());

// Leaves the file readable and writable by its owner only (it holds connection
// settings). false when the mode could not be changed.
bool RestringeAoDono(const QString& arquivo);

} // namespace tarimo

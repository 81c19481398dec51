/*
 * Reads and writes per-user values through a QSettings object opened afresh in each call, so the
 * only state held is the application name. Sections and keys pass through the same normalising in
 * reading, writing and removing, which is what makes a value written under one spelling found
 * again.
 */
#include "core/servicos/PreferenciasUsuario.h"

#include <QSettings>
#include <QStringList>

namespace tarimo {

namespace {
const QString Organizacao = QStringLiteral("Tarimo");

// Slashes inside a key would open groups of their own: the key is one name.
QString chaveSegura(const QString& chave) {
    // "A/B" and "A_B" therefore name the same entry.
    QString c = chave;
    c.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return c;
}
} // namespace

PreferenciasUsuario::PreferenciasUsuario(const QString& aplicacao)
    : aplicacao_(aplicacao.trimmed().isEmpty() ? AplicacaoPadrao : aplicacao.trimmed()) {}

QString PreferenciasUsuario::grupo(const QString& secao) {
    QStringList partes = QString(secao).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'),
                                                                                             Qt::SkipEmptyParts);
    for (auto& p : partes)
        p = p.trimmed();
    partes.removeAll(QString());
    return partes.join(QLatin1Char('/'));
}

QString PreferenciasUsuario::le(const QString& secao, const QString& chave, const QString& padrao) const {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, Organizacao, aplicacao_);
    s.beginGroup(grupo(secao));
    const QVariant v = s.value(chaveSegura(chave));
    s.endGroup();
    // Only a missing key gives the default; a stored empty text comes back empty.
    return v.isValid() ? v.toString() : padrao;
}

int PreferenciasUsuario::leInteiro(const QString& secao, const QString& chave, int padrao) const {
    bool ok = false;
    // The empty default makes a missing key fail the conversion, just like "abc", "1.5" or a
    // number too large for int.
    const int v = le(secao, chave, QString()).trimmed().toInt(&ok);
    return ok ? v : padrao;
}

bool PreferenciasUsuario::grava(const QString& secao, const QString& chave, const QString& valor) const {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, Organizacao, aplicacao_);
    s.beginGroup(grupo(secao));
    s.setValue(chaveSegura(chave), valor);
    s.endGroup();
    // status() tells of a failed write only once sync() has tried it.
    s.sync();
    return s.status() == QSettings::NoError;
}

void PreferenciasUsuario::remove(const QString& secao, const QString& chave) const {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, Organizacao, aplicacao_);
    s.beginGroup(grupo(secao));
    // For QSettings an empty key means everything in the current group. If the section is empty
    // too, that group is the root and all the application's keys go.
    s.remove(chave.isEmpty() ? QString() : chaveSegura(chave));
    s.endGroup();
    s.sync();
}

} // namespace tarimo

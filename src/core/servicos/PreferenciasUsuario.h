#pragma once
// The per-user settings store: the user's own choices (window options, the
// last ordering of a list) kept between runs, apart from the configuration
// file that every user of the workstation shares.
//
// Stored with QSettings in the user scope under the organisation "Tarimo" and
// an application name (a file per application in the user's configuration
// folder). A section is a group; a "\" inside a section opens a sub-group
// ("EST_PROD_TRANSF\CBOORDENACAO" is the group CBOORDENACAO inside
// EST_PROD_TRANSF). A key never written reads as the default, "0" unless told.
#include <QString>

namespace tarimo {

class PreferenciasUsuario {
public:
    static inline const QString AplicacaoPadrao = QStringLiteral("Tarimo");

    explicit PreferenciasUsuario(const QString& aplicacao = AplicacaoPadrao);

    QString le(const QString& secao, const QString& chave, const QString& padrao = QStringLiteral("0")) const;
    // The value as a whole number; a missing or non-numeric value gives `padrao`.
    int leInteiro(const QString& secao, const QString& chave, int padrao = 0) const;
    // Writes the value and flushes it to disk at once; false when the store
    // could not be written.
    bool grava(const QString& secao, const QString& chave, const QString& valor) const;
    bool grava(const QString& secao, const QString& chave, int valor) const {
        return grava(secao, chave, QString::number(valor));
    }
    // Removes one key (or the whole section when `chave` is empty).
    void remove(const QString& secao, const QString& chave = QString()) const;

    const QString& aplicacao() const { return aplicacao_; }

    // The group path of a section: "\" becomes "/", empty parts dropped.
    static QString grupo(const QString& secao);

private:
    QString aplicacao_;
};

} // namespace tarimo

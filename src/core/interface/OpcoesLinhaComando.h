#pragma once
// The one rule of every command line's options: an option named twice with
// the same value is taken once; a single-value option named twice with
// different values is refused (the run would otherwise keep one of them
// silently); a list option keeps each value once, in the order first given.
#include <QHash>
#include <QString>
#include <QStringList>

namespace tarimo {

class OpcoesLinhaComando {
public:
    enum class Tipo { Bandeira, Valor, Lista };

    // `virgulas`: a list option also takes "a,b,c".
    OpcoesLinhaComando& bandeira(const QString& nome);
    OpcoesLinhaComando& valor(const QString& nome);
    OpcoesLinhaComando& lista(const QString& nome, bool virgulas = false);
    // Words that are not options (a file name...) are accepted, at most this
    // many.
    OpcoesLinhaComando& soltos(int maximo);

    // Reads the arguments after the program's name. false with the reason,
    // naming the option: an unknown option, a missing value, two different
    // values, too many words.
    bool le(const QStringList& argumentos, QString* erro);

    bool tem(const QString& nome) const { return lidas_.contains(nome); }
    QString valorDe(const QString& nome) const { return lidas_.value(nome).value(0); }
    QStringList listaDe(const QString& nome) const { return lidas_.value(nome); }
    const QStringList& palavras() const { return palavras_; }

private:
    QHash<QString, Tipo> tipos_;
    QHash<QString, bool> virgulas_;
    QHash<QString, QStringList> lidas_;
    QStringList palavras_;
    int maximoSoltos_ = 0;
};

} // namespace tarimo

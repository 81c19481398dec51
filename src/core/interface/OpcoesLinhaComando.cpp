/*
 * Declares the options a command line accepts and then parses its arguments against them. The
 * declaring methods return the object so calls can be chained, and they must run before le(),
 * which treats undeclared names as errors or loose words.
 */
#include "core/interface/OpcoesLinhaComando.h"

namespace tarimo {

OpcoesLinhaComando& OpcoesLinhaComando::bandeira(const QString& nome) {
    tipos_.insert(nome, Tipo::Bandeira);
    return *this;
}

OpcoesLinhaComando& OpcoesLinhaComando::valor(const QString& nome) {
    tipos_.insert(nome, Tipo::Valor);
    return *this;
}

OpcoesLinhaComando& OpcoesLinhaComando::lista(const QString& nome, bool virgulas) {
    tipos_.insert(nome, Tipo::Lista);
    virgulas_.insert(nome, virgulas);
    return *this;
}

OpcoesLinhaComando& OpcoesLinhaComando::soltos(int maximo) {
    maximoSoltos_ = maximo;
    return *this;
}

// Starts from empty results, so an object can parse again. After a failure the options read so far
// remain stored; erro must point to a string.
bool OpcoesLinhaComando::le(const QStringList& a, QString* erro) {
    lidas_.clear();
    palavras_.clear();
    for (int i = 0; i < a.size(); ++i) {
        const QString& op = a[i];
        const auto tipo = tipos_.constFind(op);
        if (tipo == tipos_.constEnd()) {
            // A lone "-" counts as a word, not an option.
            if (op.startsWith(QLatin1String("-")) && op != QLatin1String("-")) {
                *erro = QStringLiteral("Argumento inválido: ") + op;
                return false;
            }
            if (palavras_.size() >= maximoSoltos_) {
                *erro = QStringLiteral("Argumento inválido: ") + op;
                return false;
            }
            palavras_ << op;
            continue;
        }
        if (*tipo == Tipo::Bandeira) {
            // Indexing creates an empty entry, which is enough for tem() to answer true.
            lidas_[op];
            continue;
        }
        if (i + 1 >= a.size()) {
            *erro = op + QStringLiteral(": falta o valor.");
            return false;
        }
        // The next argument is taken as it stands, even if it starts with "-".
        const QString v = a[++i];
        QStringList& valores = lidas_[op];
        if (*tipo == Tipo::Valor) {
            if (!valores.isEmpty() && valores.first() != v) {
                *erro = QStringLiteral("%1: informado mais de uma vez, com valores diferentes (%2 e %3); informe "
                                       "um só.")
                            .arg(op, valores.first(), v);
                return false;
            }
            valores = QStringList{v};
            continue;
        }
        // With commas allowed, "a,,b,a" gives a and b: empty parts are skipped and repeats
        // dropped.
        const QStringList partes = virgulas_.value(op) ? v.split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList{v};
        for (const QString& p : partes)
            if (!valores.contains(p))
                valores << p;
    }
    return true;
}

} // namespace tarimo

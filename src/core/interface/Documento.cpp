/*
 * Reduces outside text to its letters and digits, picks CPF or CNPJ by length, and leaves the
 * check digits to ValidaCpfCnpj in silent mode.
 */
#include "core/interface/Documento.h"

#include "core/interface/Entrada.h"

namespace tarimo {

namespace {

bool digito(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool letraOuDigito(QChar c) {
    return digito(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

DocumentoCpfCnpj LeDocumentoCpfCnpj(const QString& texto) {
    QString limpo;
    for (const QChar c : texto.toUpper())
        if (letraOuDigito(c))
            limpo += c;
        else if (c.isLetterOrNumber())
            return {}; // a letter outside A-Z (accented) is no document
    DocumentoCpfCnpj d;
    // Repeated digits can pass the check: eleven 1s give sums 54 and 65, both remainder 10, so
    // digits 1 and 1.
    if (limpo.isEmpty() || limpo.count(limpo.at(0)) == limpo.size())
        return d;
    if (limpo.size() == 11 && std::all_of(limpo.begin(), limpo.end(), digito)) {
        if (ValidaCpfCnpj(limpo.left(9) + QLatin1Char('-') + limpo.right(2), true))
            d = {limpo, 0, 1};
    } else if (limpo.size() == 14 && digito(limpo.at(12)) && digito(limpo.at(13))) {
        // The mask matters: ValidaCpfCnpj takes 16 characters as a CNPJ but 14 bare digits as a
        // CPF.
        if (ValidaCpfCnpj(limpo.left(8) + QLatin1Char('/') + limpo.mid(8, 4) + QLatin1Char('-') + limpo.right(2), true))
            d = {limpo, 1, 2};
    }
    return d;
}

} // namespace tarimo

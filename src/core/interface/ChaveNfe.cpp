/*
 * Checks an electronic invoice key by itself and then against the invoice it is written to,
 * answering with an empty text or the first reason found. ValidaChaveNfe establishes the length
 * and the characters first, because the check digit and the slices taken by trecho rely on both.
 * ConfereChaveNfe runs it before comparing number, series, month and emitter, so its own slices
 * stay within the 44 characters.
 */
#include "core/interface/ChaveNfe.h"

#include "core/interface/Entrada.h"

#include <algorithm>

namespace tarimo {

namespace {

constexpr int TamanhoChave = 44;

// Accepts ASCII digits only, unlike QChar::isDigit, because digitoChave subtracts the code of '0'
// from the character.
bool digito(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool letra(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Position p of the key, counted from 1 as the layout is published.
QString trecho(const QString& chave, int p, int tamanho) {
    return chave.mid(p - 1, tamanho);
}

// Weights run 2 to 9 from the right and start again at 2. If the last character is 5 and the
// others are 0, the sum is 10, the remainder 10 and the digit 1; with a 6 the sum is 12, the
// remainder 1 and the digit 0. A letter counts by its code, so A is worth 17.
int digitoChave(const QString& primeiros43) {
    int soma = 0;
    int peso = 2;
    for (int i = int(primeiros43.size()) - 1; i >= 0; --i) {
        soma += (primeiros43.at(i).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool ufIbge(int uf) {
    static const int codigos[] = {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27,
                                  28, 29, 31, 32, 33, 35, 41, 42, 43, 50, 51, 52, 53};
    return std::find(std::begin(codigos), std::end(codigos), uf) != std::end(codigos);
}

// The emitter field holds a CNPJ, or a CPF after three zeros.
bool emitenteValido(const QString& emitente) {
    if (ValidaCpfCnpj(emitente.left(8) + QLatin1Char('/') + emitente.mid(8, 4) + QLatin1Char('-') + emitente.right(2),
                      true))
        return true;
    return emitente.startsWith(QStringLiteral("000")) &&
           ValidaCpfCnpj(emitente.mid(3, 9) + QLatin1Char('-') + emitente.right(2), true);
}

// A document as the key carries it: letters and digits, upper case, a CPF
// padded to 14 with zeros.
QString documentoNaChave(const QString& documento) {
    QString r;
    for (const QChar c : documento.toUpper())
        if (digito(c) || letra(c))
            r += c;
    if (r.size() == 11)
        r.prepend(QStringLiteral("000"));
    return r;
}

// The empty test is needed because all_of is true for an empty text, and a missing series would
// then be compared.
bool numerico(const QString& texto) {
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), digito);
}

// Numbers compared as numbers: "0004711" and "4711" are the same invoice, and
// "47110" is another.
bool mesmoNumero(const QString& a, const QString& b) {
    bool okA = false, okB = false;
    const qulonglong na = a.toULongLong(&okA);
    const qulonglong nb = b.toULongLong(&okB);
    return okA && okB && na == nb;
}

} // namespace

QString ValidaChaveNfe(const QString& texto) {
    const QString chave = texto.trimmed();
    if (chave.isEmpty())
        return QStringLiteral("Chave não informada");
    if (chave.size() != TamanhoChave)
        return QStringLiteral("Chave com %1 caracteres (deve ter 44)").arg(chave.size());
    for (int i = 0; i < TamanhoChave; ++i) {
        const QChar c = chave.at(i);
        // Only the first twelve emitter characters may be letters. The emitter's last two,
        // positions 19 and 20, must be digits.
        const bool posicaoDoEmitente = i >= 6 && i < 18; // positions 7 to 18
        if (!digito(c) && !(posicaoDoEmitente && letra(c)))
            return QStringLiteral("Caractere inválido na posição %1 da chave").arg(i + 1);
    }
    if (digitoChave(chave.left(43)) != chave.at(43).unicode() - '0')
        return QStringLiteral("Dígito verificador da chave inválido");
    if (!ufIbge(trecho(chave, 1, 2).toInt()))
        return QStringLiteral("UF %1 da chave inválida").arg(trecho(chave, 1, 2));
    const QString modelo = trecho(chave, 21, 2);
    if (modelo != QStringLiteral("55") && modelo != QStringLiteral("65"))
        return QStringLiteral("Modelo %1 da chave não é 55 nem 65").arg(modelo);
    if (!emitenteValido(trecho(chave, 7, 14)))
        return QStringLiteral("CNPJ/CPF do emitente da chave inválido");
    return {};
}

QString ConfereChaveNfe(const QString& texto, const NotaDaChave& nota) {
    const QString motivo = ValidaChaveNfe(texto);
    if (!motivo.isEmpty())
        return motivo;
    const QString chave = texto.trimmed();
    // An invoice number that is not a plain number makes mesmoNumero false, so it is reported as
    // different, not skipped.
    if (!nota.numero.trimmed().isEmpty() && !mesmoNumero(trecho(chave, 26, 9), nota.numero.trimmed()))
        return QStringLiteral("Número da chave (%1) difere da nota").arg(trecho(chave, 26, 9).toULongLong());
    const QString serie = nota.serie.trimmed();
    // "1" matches "001" in the key, while a series such as "U" is not compared at all.
    if (numerico(serie) && !mesmoNumero(trecho(chave, 23, 3), serie))
        return QStringLiteral("Série da chave (%1) difere da nota").arg(trecho(chave, 23, 3).toInt());
    // The key holds year then month: "2403" stands for March 2024 and is shown in the message as
    // 03/24.
    if (nota.emissao.isValid() && trecho(chave, 3, 4) != nota.emissao.toString(QStringLiteral("yyMM")))
        return QStringLiteral("Mês de emissão da chave (%1/%2) difere da nota")
            .arg(trecho(chave, 5, 2), trecho(chave, 3, 2));
    // "123.456.789-09" becomes "00012345678909", the form the 14 emitter positions hold. A
    // document of another length is left as it is and so differs from the key.
    const QString emitente = documentoNaChave(nota.emitente);
    if (!emitente.isEmpty() && emitente != trecho(chave, 7, 14))
        return QStringLiteral("Emitente da chave difere do documento da nota");
    return {};
}

} // namespace tarimo

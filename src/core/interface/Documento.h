#pragma once
// A CPF or CNPJ read from outside text (files, other databases): punctuation
// and blanks dropped, upper-cased, checked, and classified as the customer
// master stores it.
#include <QString>

namespace tarimo {

struct DocumentoCpfCnpj {
    QString numero;    // the 11 digits of a CPF or the 14 characters of a CNPJ; empty when not valid
    qint16 pessoa = 0; // PESSOA: 0 individual (or unknown), 1 company
    qint16 tipo = 0;   // CD_TP_CLI: 0 unknown, 1 individual, 2 company

    bool vazio() const { return numero.isEmpty(); }
};

// Keeps letters and digits of the text, upper-cased. 11 digits are a CPF;
// 14 characters whose first 12 are digits or letters A-Z and last 2 digits
// are a CNPJ (alphanumeric included). A wrong check digit, one character
// repeated throughout, or any other shape give an empty document.
DocumentoCpfCnpj LeDocumentoCpfCnpj(const QString& texto);

} // namespace tarimo

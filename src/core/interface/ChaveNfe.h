#pragma once
// The electronic invoice access key (44 characters) checked on its own and
// against the invoice it is meant for. The checks are silent: they answer with
// the reason a key fails, for searches to paint next to the key and for saves
// to refuse it, and never show a message themselves.
#include <QDate>
#include <QString>

namespace tarimo {

// Checks a key alone: 44 characters (blanks around it ignored); digits
// everywhere except positions 7 to 18, which may hold letters A-Z for an
// alphanumeric emitter CNPJ; the check digit (modulus 11, weights 2 to 9 from
// the right, each character worth its code minus 48); the state a valid IBGE
// code; the model 55 or 65; the emitter a valid CNPJ or a CPF padded with
// zeros. Empty when the key is sound, else the reason, in the user's words.
QString ValidaChaveNfe(const QString& chave);

// What is known of the invoice a key is being written to. An empty field is
// not compared: the series only when it is a number, the emitter only when
// known (the branch's CNPJ for outgoing invoices, the participant's document
// for incoming ones; with or without its mask, CPF or CNPJ).
struct NotaDaChave {
    QString numero; // invoice number, compared as a number with positions 26 to 34
    QString serie;  // series, compared with positions 23 to 25 when numeric
    QDate emissao;  // issue date: its year and month are positions 3 to 6
    QString emitente;
};

// ValidaChaveNfe, then the comparisons with the invoice. Empty when the key
// fits the invoice, else the first reason found.
QString ConfereChaveNfe(const QString& chave, const NotaDaChave& nota);

} // namespace tarimo

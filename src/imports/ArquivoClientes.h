#pragma once
// The loyalty-card customer file: its bytes decoded (UTF-8 when valid, else
// Windows-1252), its lines, which of them are customer lines, and the values
// a customer line gives once trimmed, upper-cased and checked.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/interface/Documento.h"

namespace tarimo {

enum class CodificacaoArquivo { Automatica, Utf8, Windows1252 };

// Decodes the bytes. Automatic: UTF-8 when the bytes are valid UTF-8 (a byte
// order mark dropped), else Windows-1252 (not Latin-1: 0x80-0x9F are the
// typographic characters of that code page). *usada gets "utf-8" or
// "windows-1252". With Utf8 forced, invalid bytes give *ok = false.
QString DecodificaArquivo(const QByteArray& bytes, CodificacaoArquivo codificacao, QString* usada = nullptr,
                          bool* ok = nullptr);

// The numeric value of the first characters of a text as a line-number test
// reads it: leading blanks, an optional sign, digits and a decimal point.
double ValorInicial(const QString& texto);

// A customer line: not blank, its first 6 characters' value above 0 (a header
// line is skipped) and at least one ";".
bool LinhaDeCliente(const QString& linha);

inline constexpr int CamposCliente = 13;

struct LinhaCliente {
    int numero = 0; // line number in the file, from 1
    QString cartao; // field 0, trimmed
    QString nome;   // field 1, trimmed, upper-cased, apostrophes removed
    QString endereco, bairro, cidade, cep, telefone1, telefone2, telefone3;
    QString documentoLido; // field 9 as written
    DocumentoCpfCnpj documento;
};

// The values of a split customer line (at least 13 fields).
LinhaCliente LeLinhaCliente(int numero, const QStringList& campos);

// A line the file itself refuses (a NUL byte, longer than the limit) or warns
// about (a stray byte in a UTF-8 file); also what the import says of a line.
struct OcorrenciaCliente {
    int linha = 0;
    QString situacao; // "RECUSADA" or "AVISO"
    QString motivo;
};

// Lines longer than this are refused without being kept in memory.
inline constexpr qsizetype TamanhoMaximoLinha = 64 * 1024;

// What a first pass over the file found. The customer lines themselves are
// read again, batch by batch, by PercorreClientes: memory stays bounded by a
// batch and a line, whatever the file's size.
struct ArquivoClientes {
    bool lido = false;
    QString falha;                        // why the file could not be read or decoded
    QString codificacao;                  // "utf-8" or "windows-1252"
    int linhas = 0;                       // lines in the file
    int ignoradas = 0;                    // lines that are not customer lines
    int recusadas = 0;                    // lines the file refuses (NUL byte, too long)
    int nulas = 0;                        // of those, lines with a NUL byte (a file that is not text)
    int linhasDeCliente = 0;              // customer lines to import
    QList<int> curtas;                    // customer lines with fewer than 13 fields (structural faults)
    QList<OcorrenciaCliente> ocorrencias; // refused and warned lines, in line order

    // where the second pass reads from
    QString caminho;
    QByteArray conteudo;
    QList<int> emWindows1252; // lines of a UTF-8 file read as Windows-1252
};

ArquivoClientes LeArquivoClientes(const QString& caminho, CodificacaoArquivo codificacao);
// The same from the bytes already read (tests, benchmarks).
ArquivoClientes LeConteudoClientes(const QByteArray& bytes, CodificacaoArquivo codificacao);

// Reads the customer lines of a file read by the functions above again and
// gives them to `porLote` in batches of `tamanhoLote` lines (false: stop).
// False with `falha` when the file can no longer be read.
bool PercorreClientes(const ArquivoClientes& arquivo, int tamanhoLote,
                      const std::function<bool(const QList<LinhaCliente>&)>& porLote, QString* falha = nullptr);

} // namespace tarimo

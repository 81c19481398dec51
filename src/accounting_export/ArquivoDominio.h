#pragma once
// The Domínio import file: one record per line, "|" before every field and
// after the last, CR LF, Windows-1252. Written to a temporary file in the
// destination folder and renamed onto its name only when every record was
// written, flushed and checked, so a failed or cancelled run never leaves a
// partial file nor touches an older one.
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "accounting_export/LeiauteDominio.h"
#include "core/servicos/ArquivoSaida.h"

namespace tarimo::dominio {

// Text of one field as the accounting system reads it: NFC, Windows-1252,
// a character outside it becomes "?". *trocados counts those.
QByteArray CodificaCampo(const QString& texto, int* trocados = nullptr);

class ArquivoDominio {
public:
    // `existente`: what publishing does when the name is taken (a symbolic
    // link is always refused).
    explicit ArquivoDominio(QString caminho, ArquivoSaida::Existente existente = ArquivoSaida::Existente::Substitui);
    virtual ~ArquivoDominio();
    ArquivoDominio(const ArquivoDominio&) = delete;
    ArquivoDominio& operator=(const ArquivoDominio&) = delete;

    const QString& caminho() const { return caminho_; }

    // Creates the temporary file beside the final one.
    bool abre();
    // A check that writes nothing: records are counted and their values
    // checked, no file is created and publica() refuses.
    void abreSemArquivo();
    // One record; campos[0] is its type. A field count that differs from the
    // type's, a record out of the layout's order, or a write that fails, ends
    // the file (erro() tells why).
    bool escreve(const QStringList& campos);
    // Flush, sync and rename onto the final name, after checking that the
    // last group was closed.
    bool publica();
    // Drops the temporary file; the final name is left as it was.
    void descarta();

    int linhas() const { return linhas_; }
    // Publishing found the name taken (another run got there first).
    bool jaExiste() const { return jaExiste_; }
    const QMap<QString, int>& linhasPorTipo() const { return porTipo_; }
    const QString& erro() const { return erro_; }
    // Values changed to keep the layout (a "|", CR or LF in a value, a
    // character outside Windows-1252).
    const QStringList& avisos() const { return avisos_; }
    void aviso(const QString& texto);

protected:
    // The byte sink, replaceable by tests to make a write fail.
    virtual bool gravaBytes(const QByteArray& bytes);
    QFile* arquivo() { return arquivo_ ? &arquivo_->arquivo() : nullptr; }

private:
    void reinicia(bool semArquivo);
    bool gravaBuffer();
    bool falhou(const QString& texto);

    QString caminho_;
    ArquivoSaida::Existente existente_;
    std::unique_ptr<ArquivoSaida> arquivo_;
    std::string buffer_;
    QString erro_;
    QStringList avisos_;
    int avisosOmitidos_ = 0;
    int linhas_ = 0;
    QMap<QString, int> porTipo_;
    OrdemLeiaute ordem_;
    bool publicado_ = false;
    bool jaExiste_ = false;
    bool semArquivo_ = false;
};

} // namespace tarimo::dominio

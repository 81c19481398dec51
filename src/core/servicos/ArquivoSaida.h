#pragma once
// Every output file of the system (Domínio file, creation scripts, picking
// lists) is written the same way: into a new temporary file in the
// destination's folder, created with the ordinary mode the user's umask
// leaves, then flushed, synced and checked, and only then given its name in
// one step. Without permission to replace, that step is a rename that never
// replaces (or a hard link), so two runs racing for one name cannot both win:
// the second finds the name taken. A destination that is a symbolic link,
// dangling or not, is refused: nothing is ever written through one.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

namespace tarimo {

class ArquivoSaida {
public:
    enum class Existente { Recusa, Substitui };

    explicit ArquivoSaida(QString destino, Existente existente = Existente::Recusa);
    ~ArquivoSaida(); // a file never published is removed
    ArquivoSaida(const ArquivoSaida&) = delete;
    ArquivoSaida& operator=(const ArquivoSaida&) = delete;

    const QString& destino() const { return destino_; }

    // Creates the temporary file; false (erro()) when the destination is a
    // symbolic link, already exists and may not be replaced, or the folder
    // refuses the file.
    bool abre();
    // The temporary file, open for writing (valid after abre()).
    QFile& arquivo() { return *arquivo_; }
    // For writers that open a file by its name (the PDF printer).
    const QString& caminhoTemporario() const { return temporario_; }

    // Flushes, syncs and checks the temporary file (still the one created,
    // `tamanho` bytes when given) and gives it the destination's name.
    bool publica(qint64 tamanho = -1);
    // Drops the temporary file; the destination is left as it was.
    void descarta();

    bool publicado() const { return publicado_; }
    // The destination existed (only when it may not be replaced).
    bool jaExiste() const { return jaExiste_; }
    const QString& erro() const { return erro_; }

private:
    bool falha(const QString& texto);

    QString destino_;
    Existente existente_;
    QString temporario_;
    std::unique_ptr<QFile> arquivo_;
    quint64 inode_ = 0, dispositivo_ = 0;
    QString erro_;
    bool publicado_ = false;
    bool jaExiste_ = false;
};

// The whole text at once through ArquivoSaida; false with the reason.
bool GravaArquivoSaida(const QString& destino, const QByteArray& conteudo, ArquivoSaida::Existente existente,
                       QString* erro = nullptr, bool* jaExiste = nullptr);

// Opens a log file to append to it, created 0600 (its lines hold the values
// of statements) and never through a symbolic link; an older log keeps its
// lines but loses any wider mode. false with the reason.
bool AbreRegistroParaAcrescentar(QFile& arquivo, const QString& caminho, QString* erro = nullptr);

// Why a file could not be created or written, from its errno, in the user's
// words (disco cheio, sem permissão, pasta não encontrada...).
QString MotivoGravacao(int erro);

// The destination is a symbolic link (dangling or not).
bool EhLinkSimbolico(const QString& caminho);

} // namespace tarimo

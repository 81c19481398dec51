/*
 * Writes an output file under a temporary name beside its destination and gives it the final name
 * only once it is complete. The order is abre(), writing through arquivo(), then publica(); an
 * object destroyed before publishing removes its temporary file. Failures go through falha(),
 * which keeps the message and cleans up. GravaArquivoSaida() runs the whole sequence for content
 * held in memory, and a separate function opens files for appending.
 */
#include "core/servicos/ArquivoSaida.h"

#include "core/erros/MotivoSistema.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarimo {

namespace {


QByteArray nomeSistema(const QString& caminho) {
    return QFile::encodeName(caminho);
}

QString nativo(const QString& caminho) {
    return QDir::toNativeSeparators(caminho);
}

QString textoLink(const QString& caminho) {
    return QStringLiteral("O destino %1 é um link simbólico: o arquivo não é gravado através de links.")
        .arg(nativo(caminho));
}

} // namespace

// Returns a lower-case fragment meant to follow a colon in a longer message, not a full sentence.
QString MotivoGravacao(int erro) {
    switch (erro) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disco cheio");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão");
    case ENOENT:
        return QStringLiteral("pasta não encontrada");
    case EROFS:
        return QStringLiteral("sistema de arquivos somente leitura");
    case EISDIR:
        return QStringLiteral("é uma pasta");
    case ENOTDIR:
        return QStringLiteral("um item do caminho não é uma pasta");
    case EEXIST:
        return QStringLiteral("o arquivo já existe");
    case ELOOP:
        return QStringLiteral("é um link simbólico");
    default: {
        // never the system's English text: the code is enough for support
        const QString m = MotivoDeErrno(erro);
        return m.isEmpty() ? QStringLiteral("falha do sistema de arquivos (código %1)").arg(erro) : m;
    }
    }
}

// lstat examines the link itself rather than its target. A path that cannot be examined, such as a
// missing one, gives false.
bool EhLinkSimbolico(const QString& caminho) {
    struct stat st {};
    return ::lstat(nomeSistema(caminho).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The path is made absolute at once, so a later change of working directory does not move the
// destination.
ArquivoSaida::ArquivoSaida(QString destino, Existente existente)
    : destino_(QFileInfo(destino).absoluteFilePath()), existente_(existente) {}

ArquivoSaida::~ArquivoSaida() {
    if (!publicado_)
        descarta();
}

// Returns false so that callers can report, clean up and leave in one statement. Message arguments
// are built before descarta() runs, while errno and the names are still intact.
bool ArquivoSaida::falha(const QString& texto) {
    erro_ = texto;
    descarta();
    return false;
}

// Clears any earlier attempt first, so the object can be opened again. A missing destination is
// the normal case; other lstat failures surface when the temporary file is created.
bool ArquivoSaida::abre() {
    descarta();
    erro_.clear();
    publicado_ = jaExiste_ = false;
    struct stat st {};
    if (::lstat(nomeSistema(destino_).constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return falha(textoLink(destino_));
        if (S_ISDIR(st.st_mode))
            return falha(QStringLiteral("O destino %1 é uma pasta.").arg(nativo(destino_)));
        if (existente_ == Existente::Recusa) {
            jaExiste_ = true;
            return falha(QStringLiteral("O arquivo %1 já existe.").arg(nativo(destino_)));
        }
    }
    const QFileInfo info(destino_);
    // A fresh name beside the destination, created here and nowhere else:
    // O_EXCL and O_NOFOLLOW make sure no link or older file is reused. Mode
    // 0666 is cut by the umask, as for any file the user creates.
    int fd = -1;
    for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
        // Staying in the destination's folder keeps the later rename within one directory. For
        // saida.csv and the random value 0x1a2b, the name is .saida.csv.00001a2b.part, padded to
        // eight hex digits.
        temporario_ = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                      QStringLiteral(".%1.part").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        fd = ::open(nomeSistema(temporario_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a taken name is worth another draw; other errors would repeat.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        // errno is saved before further calls can change it. Clearing the name stops descarta()
        // from deleting a file this object did not create.
        const int e = errno;
        temporario_.clear();
        return falha(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(nativo(destino_), MotivoGravacao(e)));
    }
    struct stat criado {};
    ::fstat(fd, &criado);
    // Device and inode together identify the file, whatever happens to its name; publica()
    // compares them again.
    inode_ = criado.st_ino;
    dispositivo_ = criado.st_dev;
    arquivo_ = std::make_unique<QFile>();
    // Once opened, the QFile owns the descriptor and closes it; if opening fails, it must be
    // closed by hand.
    if (!arquivo_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return falha(QStringLiteral("Não foi possível criar o arquivo %1.").arg(nativo(temporario_)));
    }
    return true;
}

// Pass the expected size in bytes, or a negative number to skip that check. Without an open file
// it returns false and sets no message.
bool ArquivoSaida::publica(qint64 tamanho) {
    if (!arquivo_)
        return false;
    const QString falhaGravar = QStringLiteral("Falha ao gravar o arquivo %1: %2");
    // flush() empties Qt's buffer into the system and fsync() then pushes it to the disk. Both
    // come before the size check, which would otherwise miss buffered bytes.
    if (!arquivo_->flush())
        return falha(falhaGravar.arg(nativo(destino_), arquivo_->errorString()));
    const int fd = arquivo_->handle();
    if (::fsync(fd) != 0)
        return falha(falhaGravar.arg(nativo(destino_), MotivoGravacao(errno)));
    // Checked: the temporary name still holds the file created, whole.
    struct stat aberto {
    }, nomeado{};
    if (::fstat(fd, &aberto) != 0 || ::lstat(nomeSistema(temporario_).constData(), &nomeado) != 0 ||
        aberto.st_ino != inode_ || aberto.st_dev != dispositivo_ || nomeado.st_ino != inode_ ||
        nomeado.st_dev != dispositivo_ || !S_ISREG(nomeado.st_mode))
        return falha(
            QStringLiteral("O arquivo temporário %1 foi trocado durante a gravação.").arg(nativo(temporario_)));
    // With 12 bytes expected and 10 on disk, the message ends in "10 de 12 bytes gravados".
    if (tamanho >= 0 && aberto.st_size != tamanho)
        return falha(falhaGravar.arg(
            nativo(destino_), QStringLiteral("%1 de %2 bytes gravados").arg(qint64(aberto.st_size)).arg(tamanho)));
    arquivo_->close();
    arquivo_.reset();

    const QByteArray de = nomeSistema(temporario_), para = nomeSistema(destino_);
    if (existente_ == Existente::Recusa) {
        // One step that fails when the name is taken, whoever took it.
        int r = ::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE);
        // Some filesystems or kernels lack the no-replace flag. link() also fails when the name
        // exists, so the rule holds; the temporary name is removed afterwards.
        if (r != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
            r = ::link(de.constData(), para.constData());
            if (r == 0)
                ::unlink(de.constData());
        }
        if (r != 0) {
            const int e = errno;
            if (e == EEXIST) {
                // Lets the caller tell a name taken since abre() from other failures.
                jaExiste_ = true;
                return falha(EhLinkSimbolico(destino_)
                                 ? textoLink(destino_)
                                 : QStringLiteral("O arquivo %1 já existe.").arg(nativo(destino_)));
            }
            return falha(QStringLiteral("Falha ao publicar o arquivo %1: %2").arg(nativo(destino_), MotivoGravacao(e)));
        }
    } else {
        // rename() replaces a link without following it; a link is still refused.
        if (EhLinkSimbolico(destino_))
            return falha(textoLink(destino_));
        if (std::rename(de.constData(), para.constData()) != 0)
            return falha(
                QStringLiteral("Falha ao publicar o arquivo %1: %2").arg(nativo(destino_), MotivoGravacao(errno)));
    }
    // From here the destructor and descarta() have nothing to delete.
    temporario_.clear();
    publicado_ = true;
    // The new name itself is made durable with its folder.
    const int pasta = ::open(nomeSistema(QFileInfo(destino_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (pasta >= 0) {
        ::fsync(pasta);
        ::close(pasta);
    }
    return true;
}

// Closes the file before removing its name; repeated calls are harmless because the name is
// cleared.
void ArquivoSaida::descarta() {
    arquivo_.reset();
    if (!temporario_.isEmpty() && !publicado_)
        ::unlink(nomeSistema(temporario_).constData());
    temporario_.clear();
}

bool GravaArquivoSaida(const QString& destino, const QByteArray& conteudo, ArquivoSaida::Existente existente,
                       QString* erro, bool* jaExiste) {
    ArquivoSaida s(destino, existente);
    // The chain stops at the first failure, and a short write counts as one.
    const bool ok = s.abre() && s.arquivo().write(conteudo) == conteudo.size() && s.publica(conteudo.size());
    // abre() and publica() leave a message when they fail here, so an empty one with the file
    // still open means the write failed.
    if (!ok && s.erro().isEmpty() && s.arquivo().isOpen()) {
        // the write itself failed
        const QString motivo = MotivoArquivo(s.arquivo(), true);
        s.descarta();
        if (erro)
            *erro = QStringLiteral("Falha ao gravar o arquivo %1: %2").arg(nativo(destino), motivo);
    } else if (!ok && erro)
        *erro = s.erro();
    if (jaExiste)
        *jaExiste = s.jaExiste();
    return ok;
}

// Existing content is kept and writes go to the end. On success arquivo owns the descriptor; on
// failure erro, if given, receives the reason.
bool AbreRegistroParaAcrescentar(QFile& arquivo, const QString& caminho, QString* erro) {
    const int fd =
        ::open(nomeSistema(caminho).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (erro)
            *erro = errno == ELOOP
                        ? textoLink(caminho)
                        : QStringLiteral("Não foi possível abrir %1: %2").arg(nativo(caminho), MotivoGravacao(errno));
        return false;
    }
    struct stat st {};
    // Checks the opened descriptor rather than the path, so the answer concerns the very file that
    // will be written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (erro)
            *erro = QStringLiteral("O caminho %1 não é um arquivo comum.").arg(nativo(caminho));
        return false;
    }
    // The mode given to open() applies only to new files; an existing one with 0644, for example,
    // is narrowed to 0600 here.
    if ((st.st_mode & 0777) != 0600)
        ::fchmod(fd, 0600);
    if (!arquivo.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (erro)
            *erro = QStringLiteral("Não foi possível abrir %1.").arg(nativo(caminho));
        return false;
    }
    return true;
}

} // namespace tarimo

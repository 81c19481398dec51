/*
 * Turns system and database failures into short Portuguese phrases that tell the user the cause.
 * Error numbers go through a switch and message texts through an ordered table of fragments, and
 * both draw on shared phrases so that one cause reads the same either way. For files,
 * MotivoArquivo combines the state of the path, the message and probes of the file system, and
 * FalhaArquivo puts the phrase into a full sentence. An empty result means that no known cause was
 * recognised; only MotivoArquivo replaces it with a general phrase.
 */
#include "core/erros/MotivoSistema.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tarimo {

namespace {

// The phrases have no capital and no full stop, because they are placed inside longer sentences.
const QString DiscoCheio = QStringLiteral("disco cheio");
const QString SemPermissao = QStringLiteral("sem permissão");
const QString NaoEncontrado = QStringLiteral("não encontrado");
const QString SomenteLeitura = QStringLiteral("somente leitura");
const QString EhPasta = QStringLiteral("é uma pasta");
const QString NaoEhPasta = QStringLiteral("não é uma pasta");
const QString JaExiste = QStringLiteral("já existe");
const QString ConexaoPerdida = QStringLiteral("conexão perdida com o servidor");
const QString ConexaoRecusada = QStringLiteral("o servidor recusou a conexão");
const QString TempoEsgotado = QStringLiteral("tempo esgotado");

// texto must be in lower case, since only the searched message is lowered before the comparison.
// motivo points at one of the constants above and owns nothing.
struct Trecho {
    const char* texto;
    const QString* motivo;
};

// Lower-case pieces of the texts; the first that matches names the cause.
// Connection texts come before the file ones ("could not receive data from
// server: Connection reset by peer").
const Trecho Trechos[] = {
    {"terminating connection", &ConexaoPerdida},
    {"server closed the connection", &ConexaoPerdida},
    {"no connection to the server", &ConexaoPerdida},
    {"connection has been lost", &ConexaoPerdida},
    {"connection lost", &ConexaoPerdida},
    {"could not send data to server", &ConexaoPerdida},
    {"could not receive data from server", &ConexaoPerdida},
    {"communication link failure", &ConexaoPerdida},
    {"connection reset", &ConexaoPerdida},
    {"broken pipe", &ConexaoPerdida},
    {"connection refused", &ConexaoRecusada},
    {"could not connect to server", &ConexaoRecusada},
    {"canceling statement due to statement timeout", &TempoEsgotado},
    {"timeout expired", &TempoEsgotado},
    {"timed out", &TempoEsgotado},
    {"no space left on device", &DiscoCheio},
    {"disk quota exceeded", &DiscoCheio},
    {"file too large", &DiscoCheio},
    {"permission denied", &SemPermissao},
    {"operation not permitted", &SemPermissao},
    {"access denied", &SemPermissao},
    {"read-only file system", &SomenteLeitura},
    {"no such file or directory", &NaoEncontrado},
    {"file to open is a directory", &EhPasta},
    {"is a directory", &EhPasta},
    {"not a directory", &NaoEhPasta},
    {"file exists", &JaExiste},
    {"destination file exists", &JaExiste},
};

// The nearest part of the path that exists (the path itself, or a folder
// above it).
QString existente(const QString& caminho) {
    // An absolute path lets the climb reach the root. For "/dados/a/b.txt" with only "/dados"
    // present, the loop tries the file, then "/dados/a", and returns "/dados".
    QString atual = QFileInfo(caminho).absoluteFilePath();
    while (!atual.isEmpty()) {
        const QFileInfo i(atual);
        // exists() follows links and is false for a broken one; isSymLink() makes the link itself
        // count as found.
        if (i.exists() || i.isSymLink())
            return atual;
        const QString acima = i.absolutePath();
        // The root is its own parent, so without this test the loop would not end there.
        if (acima == atual)
            break;
        atual = acima;
    }
    return {};
}

} // namespace

// Gives an empty string for 0 and for codes not listed, so the caller needs its own wording for
// that case.
QString MotivoDeErrno(int codigo) {
    switch (codigo) {
    // An exceeded quota or size limit is told as a full disk, as in the text table.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DiscoCheio;
    case EACCES:
    case EPERM:
        return SemPermissao;
    case ENOENT:
        return NaoEncontrado;
    case EROFS:
        return SomenteLeitura;
    case EISDIR:
        return EhPasta;
    case ENOTDIR:
        return NaoEhPasta;
    case EEXIST:
        return JaExiste;
    case ENAMETOOLONG:
        return QStringLiteral("nome longo demais");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("em uso");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no dispositivo");
    case ELOOP:
        return QStringLiteral("ligações simbólicas demais no caminho");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("arquivos abertos demais");
    case ENOMEM:
        return QStringLiteral("memória insuficiente");
    case ECONNRESET:
    case EPIPE:
    case ENOTCONN:
        return ConexaoPerdida;
    case ECONNREFUSED:
        return ConexaoRecusada;
    case ETIMEDOUT:
        return TempoEsgotado;
    case EHOSTUNREACH:
    case ENETUNREACH:
        return QStringLiteral("servidor inacessível");
    default:
        return {};
    }
}

// The order of the table decides, not the position in the message: "could not receive data from
// server: Connection timed out" gives the lost connection, because that entry comes before "timed
// out".
QString MotivoDeTexto(const QString& original) {
    const QString t = original.toLower();
    for (const Trecho& p : Trechos)
        if (t.contains(QLatin1String(p.texto)))
            return *p.motivo;
    return {};
}

// Goes from the most specific evidence to the least: the shape of the path, the message, probes of
// the file system, then a general phrase. An empty path leaves only the message and the general
// phrase.
QString MotivoArquivo(const QString& caminho, const QString& original, bool gravacao) {
    const QString absoluto = caminho.isEmpty() ? QString() : QFileInfo(caminho).absoluteFilePath();
    const QString achado = absoluto.isEmpty() ? QString() : existente(absoluto);
    // With "/dados/nota.txt/x.sql" where nota.txt is a file, the climb stops at "/dados/nota.txt",
    // and the answer names that part as not being a folder.
    if (!achado.isEmpty()) {
        const QFileInfo i(achado);
        // Something on the way to the file is not a folder.
        if (achado != absoluto && !i.isDir())
            return QDir::toNativeSeparators(achado) + QLatin1Char(' ') + NaoEhPasta;
        if (achado == absoluto && i.isDir())
            return EhPasta;
    }
    // The message belongs to the failure itself, while the probes below only see the disk as it is
    // now, so the message wins.
    const QString pelaMensagem = MotivoDeTexto(original);
    if (!pelaMensagem.isEmpty())
        return pelaMensagem;
    if (!achado.isEmpty()) {
        const QByteArray local = QFile::encodeName(achado);
        struct statvfs sv {};
        // The nearest existing part stands in for a file not yet created, as it shows which file
        // system would hold it. Reading needs no free space, so only writes are checked.
        if (gravacao && ::statvfs(local.constData(), &sv) == 0) {
            if (sv.f_flag & ST_RDONLY)
                return SomenteLeitura;
            // f_bavail counts blocks open to ordinary users, so a disk with only its reserved
            // blocks left is full here. The read-only test comes first because such a file system
            // can also report no free blocks.
            if (sv.f_bavail == 0)
                return DiscoCheio;
        }
        // Past this test achado is the path itself, so access() below judges the file and not a
        // folder above it.
        if (achado != absoluto)
            return NaoEncontrado;
        // errno is read in the same condition, before another call can change it. Refusals for
        // other reasons fall to the general phrase.
        if (::access(local.constData(), gravacao ? W_OK : R_OK) != 0 && (errno == EACCES || errno == EPERM))
            return SemPermissao;
    } else if (!absoluto.isEmpty()) {
        return NaoEncontrado;
    }
    return QStringLiteral("falha do sistema de arquivos");
}

// The device's errorString() describes its last error, so call this before using the device again.
QString MotivoArquivo(const QFileDevice& arquivo, bool gravacao) {
    return MotivoArquivo(arquivo.fileName(), arquivo.errorString(), gravacao);
}

// The three-argument arg() replaces all markers in one pass, so a "%1" inside the path stays as it
// is. "gravar", "/dados/t.sql" and "disco cheio" give "Não foi possível gravar /dados/t.sql: disco
// cheio.".
QString FalhaArquivo(const QString& acao, const QString& caminho, const QString& motivo) {
    return QStringLiteral("Não foi possível %1 %2: %3.").arg(acao, QDir::toNativeSeparators(caminho), motivo);
}

// Empty when the driver's text matches no fragment; unlike MotivoArquivo, there is no general
// phrase to fall back on.
QString MotivoBanco(const QString& textoDriver) {
    return MotivoDeTexto(textoDriver);
}

} // namespace tarimo

// System and driver reasons in the users' words: what the path shows, what
// the original text names, and the original kept out of the message.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

#include "core/erros/MotivoSistema.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Terminal.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

TEST(MotivoSistema, CausasComunsPorCodigoEPorTexto) {
    struct Caso {
        int codigo;
        const char* texto;
        const char* motivo;
    };
    const QList<Caso> casos{
        {ENOSPC, "No space left on device", "disco cheio"},
        {EACCES, "Permission denied", "sem permissão"},
        {ENOENT, "No such file or directory", "não encontrado"},
        {EROFS, "Read-only file system", "somente leitura"},
        {EISDIR, "file to open is a directory", "é uma pasta"},
        {ENOTDIR, "Not a directory", "não é uma pasta"},
        {EEXIST, "File exists", "já existe"},
        {ECONNRESET, "FATAL:  terminating connection due to administrator command", "conexão perdida com o servidor"},
        {EPIPE, "server closed the connection unexpectedly", "conexão perdida com o servidor"},
        {ECONNREFUSED, "could not connect to server: Connection refused", "o servidor recusou a conexão"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(MotivoDeErrno(c.codigo), QString::fromUtf8(c.motivo));
        EXPECT_EQ(MotivoDeTexto(QString::fromUtf8(c.texto)), QString::fromUtf8(c.motivo));
    }
    EXPECT_TRUE(MotivoDeTexto(QStringLiteral("ERROR: syntax error at or near \"x\"")).isEmpty());
    EXPECT_TRUE(MotivoDeErrno(0).isEmpty());
}

TEST(MotivoSistema, ArquivoPeloCaminhoEPeloTexto) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile arquivo(dir.filePath("arquivo.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    QDir().mkpath(dir.filePath("pasta"));

    struct Caso {
        QString caminho;
        bool gravacao;
        QString motivo;
    };
    const QList<Caso> casos{
        {dir.filePath("pasta"), false, QStringLiteral("é uma pasta")},
        {dir.filePath("pasta"), true, QStringLiteral("é uma pasta")},
        {dir.filePath("nada.txt"), false, QStringLiteral("não encontrado")},
        {dir.filePath("nada/x.txt"), true, QStringLiteral("não encontrado")},
        // Qt says "File exists" or "Not a directory": the folder on the way is a file
        {dir.filePath("arquivo.txt/x.txt"), true,
         QDir::toNativeSeparators(dir.filePath("arquivo.txt")) + QStringLiteral(" não é uma pasta")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        QFile f(c.caminho);
        EXPECT_FALSE(f.open(c.gravacao ? QIODevice::WriteOnly : QIODevice::ReadOnly));
        const QString m = MotivoArquivo(f, c.gravacao);
        EXPECT_EQ(m, c.motivo);
        EXPECT_FALSE(m.contains(f.errorString())) << f.errorString().toStdString();
    }

    // A full device: the write fails when the data reaches it.
    QFile cheio(QStringLiteral("/dev/full"));
    if (cheio.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        EXPECT_LT(cheio.write(QByteArray(4096, 'x')), 4096);
        EXPECT_EQ(MotivoArquivo(cheio, true), QStringLiteral("disco cheio"));
    }

    EXPECT_EQ(FalhaArquivo(QStringLiteral("ler o arquivo"), QStringLiteral("/a/b.txt"), QStringLiteral("não encontrado")),
              QStringLiteral("Não foi possível ler o arquivo /a/b.txt: não encontrado."));
}

// The error window says the cause in Portuguese; the driver's text stays in
// the details only.
TEST(MotivoSistema, JanelaDeErroComOMotivoEOsDetalhes) {
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    Falha f;
    f.codigo = CodigoFalha::Geral;
    f.texto = QStringLiteral("FATAL:  terminating connection due to administrator command");
    f.origem = QStringLiteral("Executa_Select");
    EXPECT_FALSE(TrataErro(f, true, false));
    ASSERT_EQ(roteiroErro().mostradas.size(), 1);
    const DadosJanelaErro& d = roteiroErro().mostradas.first();
    EXPECT_EQ(d.motivo, QStringLiteral("conexão perdida com o servidor"));
    EXPECT_EQ(d.explicacao, ExplicacaoErro(CodigoFalha::Geral));
    EXPECT_TRUE(d.detalhes.contains(f.texto));
}

namespace {
QStringList avisosVistos;
void guardaAviso(QtMsgType, const QMessageLogContext&, const QString& m) { avisosVistos << m; }
} // namespace

// The SQL drivers' own English lines never reach a command line's terminal;
// other warnings go on to the handler that was there before.
TEST(MotivoSistema, AvisosDoDriverFicamForaDoTerminal) {
    const QtMessageHandler anterior = qInstallMessageHandler(guardaAviso);
    FiltraAvisosDoDriver();
    qWarning("QODBCResult::exec: Unable to execute statement\tError: \"FATAL:  terminating connection\"");
    qWarning("QSqlQuery::value: not positioned on a valid record");
    qWarning("outro aviso");
    qInstallMessageHandler(anterior);
    EXPECT_EQ(avisosVistos, QStringList{QStringLiteral("outro aviso")});
}

// Output files: never through a symbolic link, the name taken in one step
// (a second writer of the same name finds it taken), the user's ordinary
// mode, logs 0600.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/servicos/ArquivoSaida.h"

using namespace tarimo;

namespace {

QByteArray le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void escreve(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

unsigned modo(const QString& caminho) {
    struct stat st {};
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Sets the process umask for the scope.
struct Umask {
    mode_t antes;
    explicit Umask(mode_t m) : antes(::umask(m)) {}
    ~Umask() { ::umask(antes); }
};

// Only the destination is in the folder when a writer is done: no temporary file left.
QStringList conteudoDaPasta(const QTemporaryDir& d) {
    return QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(ArquivoSaida, NuncaGravaAtravesDeLinkSimbolico) {
    QTemporaryDir d;
    const QString alvo = d.filePath("alvo.txt"), link = d.filePath("link.txt"), pendente = d.filePath("pendente.txt");
    escreve(alvo, "original");
    ASSERT_TRUE(QFile::link(alvo, link));
    ASSERT_TRUE(QFile::link(d.filePath("criado.txt"), pendente));
    for (const auto existente : {ArquivoSaida::Existente::Recusa, ArquivoSaida::Existente::Substitui})
        for (const QString& destino : {link, pendente}) {
            SCOPED_TRACE(destino.toStdString() +
                         (existente == ArquivoSaida::Existente::Recusa ? " recusa" : " substitui"));
            QString erro;
            EXPECT_FALSE(GravaArquivoSaida(destino, "novo", existente, &erro));
            EXPECT_TRUE(erro.contains(QStringLiteral("é um link simbólico"))) << erro.toStdString();
        }
    EXPECT_EQ(le(alvo), "original");
    EXPECT_FALSE(QFile::exists(d.filePath("criado.txt")));
    EXPECT_TRUE(EhLinkSimbolico(link) && EhLinkSimbolico(pendente));
    EXPECT_EQ(conteudoDaPasta(d), (QStringList{"alvo.txt", "link.txt", "pendente.txt"}));
}

// Two writers race for one name: both wrote their whole file, the first to
// publish gets the name and the second is told it exists, keeping the first.
TEST(ArquivoSaida, NomeTomadoNumSoPasso) {
    QTemporaryDir d;
    const QString destino = d.filePath("D.txt");
    ArquivoSaida a(destino), b(destino);
    ASSERT_TRUE(a.abre()) << a.erro().toStdString();
    ASSERT_TRUE(b.abre()) << b.erro().toStdString();
    a.arquivo().write("primeiro");
    b.arquivo().write("segundo");
    EXPECT_TRUE(a.publica(8)) << a.erro().toStdString();
    EXPECT_FALSE(b.publica(7));
    EXPECT_TRUE(b.jaExiste());
    EXPECT_TRUE(b.erro().contains(QStringLiteral("já existe"))) << b.erro().toStdString();
    EXPECT_EQ(le(destino), "primeiro");
    // replacing is allowed only when asked for
    bool jaExiste = false;
    EXPECT_FALSE(GravaArquivoSaida(destino, "terceiro", ArquivoSaida::Existente::Recusa, nullptr, &jaExiste));
    EXPECT_TRUE(jaExiste);
    EXPECT_TRUE(GravaArquivoSaida(destino, "terceiro", ArquivoSaida::Existente::Substitui));
    EXPECT_EQ(le(destino), "terceiro");
    // a file dropped before publishing leaves nothing
    {
        ArquivoSaida c(d.filePath("E.txt"));
        ASSERT_TRUE(c.abre());
        c.arquivo().write("meio");
    }
    EXPECT_EQ(conteudoDaPasta(d), QStringList{"D.txt"});
}

TEST(ArquivoSaida, ModoDoUmaskERegistro0600) {
    QTemporaryDir d;
    {
        Umask u(022);
        ASSERT_TRUE(GravaArquivoSaida(d.filePath("comum.txt"), "x", ArquivoSaida::Existente::Recusa));
        EXPECT_EQ(modo(d.filePath("comum.txt")), 0644u);
        QFile log;
        ASSERT_TRUE(AbreRegistroParaAcrescentar(log, d.filePath("consulta.log")));
        log.write("linha\n");
        log.close();
        EXPECT_EQ(modo(d.filePath("consulta.log")), 0600u);
        // an older log opened wide is narrowed and keeps its lines
        escreve(d.filePath("antigo.log"), "antes\n");
        ::chmod(QFile::encodeName(d.filePath("antigo.log")).constData(), 0644);
        QFile antigo;
        ASSERT_TRUE(AbreRegistroParaAcrescentar(antigo, d.filePath("antigo.log")));
        antigo.write("depois\n");
        antigo.close();
        EXPECT_EQ(modo(d.filePath("antigo.log")), 0600u);
        EXPECT_EQ(le(d.filePath("antigo.log")), "antes\ndepois\n");
        // a log that is a link is refused
        ASSERT_TRUE(QFile::link(d.filePath("comum.txt"), d.filePath("link.log")));
        QFile link;
        QString erro;
        EXPECT_FALSE(AbreRegistroParaAcrescentar(link, d.filePath("link.log"), &erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("link simbólico"))) << erro.toStdString();
        EXPECT_EQ(le(d.filePath("comum.txt")), "x");
    }
    {
        Umask u(002);
        ASSERT_TRUE(GravaArquivoSaida(d.filePath("grupo.txt"), "x", ArquivoSaida::Existente::Recusa));
        EXPECT_EQ(modo(d.filePath("grupo.txt")), 0664u);
    }
}

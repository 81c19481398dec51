// What the command lines leave behind and what they say: the statement log of
// every program, no file outside the folders they were asked to write, and
// system reasons in Portuguese.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/configuracao/Conexao.h"
#include "support/BancoTeste.h"
#include "support/ProgramaTeste.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

class RegistrosCli : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("clreg")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
    QTemporaryDir tmp;
    QString mdb;

    void SetUp() override {
        const QString dsn = QStringLiteral("TARIMO_REG_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        escreveIni(dsn, 1);
        central.executa(QStringLiteral(
            "insert into glb_cid (cd_cid, ds_cid) values (1, 'SAO PAULO');"
            "insert into est_arv_merc_linha (cd_arv_merc_linha, ds_arv_merc_linha) values (1, 'MEDICAMENTOS');"
            "insert into est_arv_md_f_grp_param (cd_grp_param, ds_grp_param) values (1, 'MEDICAMENTOS - A -  VENDAS "
            "20');"
            "create table tab_registro (codigo integer)"));
        mdb = tmp.filePath("curva.mdb");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/curva_parametros.mdb"), mdb));
        QFile::setPermissions(mdb, QFile::ReadOwner | QFile::WriteOwner);
    }

    void escreveIni(const QString& dsn, int log) {
        ASSERT_TRUE(pasta.escreveCentral(dsn, QStringLiteral("[Outros Parametros]\nGerar Log Consulta=%1\n").arg(log)));
    }
    QString arquivo(const QString& nome, const QByteArray& conteudo) {
        const QString c = tmp.filePath(nome);
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return c;
    }
    static QString programa(const char* nome) { return QStringLiteral(TARIMO_BIN_DIR "/") + QLatin1String(nome); }

    // The statement log of a program title (its files in the build folder's
    // Logs, whatever the day), as text.
    static QString log(const QString& titulo) {
        QString t;
        const QDir logs(QStringLiteral(TARIMO_BIN_DIR "/Logs"));
        for (const QString& f : logs.entryList({QStringLiteral("Tarimo-") + titulo + QStringLiteral("-*.log")})) {
            QFile a(logs.filePath(f));
            if (a.open(QIODevice::ReadOnly))
                t += QString::fromUtf8(a.readAll());
        }
        return t;
    }
};

} // namespace

// Every statement of every program goes to the day's log when the log is on,
// also the programs that used to talk to the database on their own.
TEST_F(RegistrosCli, CadaProgramaRegistraSuasInstrucoes) {
    const QString clientes = arquivo("clientes.csv", "10;Ana;1;RUA;;B;SAO PAULO;SP;0;;1;;\n");
    struct Caso {
        const char* programa;
        QString titulo;
        QStringList argumentos;
        QString instrucao; // a piece of a statement the run must have logged
    };
    const QList<Caso> casos{
        {"tarimo-importa-clientes", QStringLiteral("Importa Clientes"), {clientes, "--verificar"},
         QStringLiteral("RC_CLI")},
        {"tarimo-importa-curva", QStringLiteral("Importa Curva"), {mdb, "--faixa", "20", "--verificar"},
         QStringLiteral("EST_ARV_MD_F_GRP_PARAM")},
        {"tarimo-gera-script", QStringLiteral("Gera Script"), {"TAB_REGISTRO", "--saida", "-"},
         QStringLiteral("tab_registro")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.programa);
        const qsizetype antes = log(c.titulo).size();
        const Execucao e = RodaPrograma(programa(c.programa), c.argumentos);
        EXPECT_LE(e.codigo, 1) << e.erro.toStdString();
        const QString novo = log(c.titulo).mid(antes);
        EXPECT_TRUE(novo.contains(c.instrucao, Qt::CaseInsensitive)) << novo.toStdString();
        EXPECT_TRUE(novo.contains(QString(100, QLatin1Char('-'))));
    }
}

// A run leaves nothing in the temporary folder, nor the driver's own log of
// its process.
TEST_F(RegistrosCli, NenhumArquivoForaDasPastasPedidas) {
    escreveIni(QStringLiteral("TARIMO_REG_%1").arg(central.nome().right(6)), 0);
    const QString clientes = arquivo("clientes.csv", "10;Ana;1;RUA;;B;SAO PAULO;SP;0;;1;;\n");
    const QList<std::pair<const char*, QStringList>> casos{
        {"tarimo-importa-clientes", {clientes, "--verificar"}},
        {"tarimo-importa-curva", {mdb, "--faixa", "20", "--verificar"}},
        {"tarimo-gera-script", {"TAB_REGISTRO", "--saida", "-"}},
    };
    for (const auto& [nome, argumentos] : casos) {
        SCOPED_TRACE(nome);
        QStringList sobras;
        const Execucao e = RodaProgramaSemSobras(programa(nome), argumentos, &sobras);
        EXPECT_LE(e.codigo, 1) << e.erro.toStdString();
        EXPECT_TRUE(sobras.isEmpty()) << sobras.join(' ').toStdString();
    }
}

// A file that cannot be read or written is explained in Portuguese, with its
// path; the system's English text never reaches the terminal.
TEST_F(RegistrosCli, MotivosDeArquivoEmPortugues) {
    const QString umArquivo = arquivo("um.txt", "x");
    QDir().mkpath(tmp.filePath("pasta"));
    struct Caso {
        const char* programa;
        QStringList argumentos;
        QString motivo;
    };
    const QList<Caso> casos{
        {"tarimo-importa-clientes", {tmp.filePath("pasta")}, QStringLiteral("é uma pasta")},
        {"tarimo-importa-clientes", {tmp.filePath("nada.csv")}, QStringLiteral("não encontrado")},
        {"tarimo-importa-clientes", {umArquivo + "/x.csv"}, QStringLiteral("não é uma pasta")},
        {"tarimo-gera-script", {"TAB_REGISTRO", "--saida", umArquivo + "/x.sql"}, QStringLiteral("não é uma pasta")},
        {"tarimo-gera-script", {"TAB_REGISTRO", "--saida", tmp.filePath("pasta")}, QStringLiteral("é uma pasta")},
        {"tarimo-gera-script", {"TAB_REGISTRO", "--saida", tmp.filePath("nada/x.sql")},
         QStringLiteral("pasta não encontrada")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Execucao e = RodaPrograma(programa(c.programa), c.argumentos);
        EXPECT_EQ(e.codigo, 2);
        EXPECT_TRUE(e.erro.contains(c.motivo)) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.contains(QDir::toNativeSeparators(c.argumentos.last()))) << e.erro.toStdString();
        for (const char* ingles : {"No such file", "directory", "Permission denied", "File exists", "Unknown error"})
            EXPECT_FALSE(e.erro.contains(QLatin1String(ingles), Qt::CaseInsensitive)) << e.erro.toStdString();
    }
}

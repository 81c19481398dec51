// Central and store connections: dialect table, ODBC translation, first start,
// data sources, the configuration window.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/erros/Encerramento.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/configuracao/JanelaConfiguracao.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Checks how the settings in an ini file become an open connection, from the text of the
// connection strings to real sessions on a test server. The dialect tests call the string builders
// directly; the others write an ini file or register a data source, call the opening function, and
// then look at the session, the shared state, the rewritten file and the windows that were shown.
// Answers for dialogs and error windows are queued beforehand, since they are used inside the
// call. Each call to this first helper gives the connection a new name, because adding a Qt
// connection under a name already in use replaces the earlier one.
QSqlDatabase novaConexao() {
    static int n = 0;
    const QString nome = QStringLiteral("teste_conexao_%1").arg(++n);
    return QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nome);
}

// Returns a marker when the query fails or gives no row, so a comparison fails with readable text
// instead of an empty string.
QString consulta(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<falhou>");
    return q.value(0).toString();
}

// Replaces the whole file, so each step starts from plain settings even when an earlier opening
// had rewritten them. The file object closes, and so flushes, on return.
void escreve(const QString& arquivo, const QByteArray& bytes) {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray conteudo(const QString& arquivo) {
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// unixODBC keeps what it read of a data source for some seconds in the
// process, whatever file ODBCINI names later: every test uses its own name.
QString nomeFonte(const BancoTeste& banco) {
    return QStringLiteral("TARIMO_CENTRAL_") + banco.nome().toUpper();
}

// Nothing the error window showed may carry a decoded setting.
void semSegredos(const QStringList& segredos) {
    // Covers both channels, the error window's details, explanation and title and the plain
    // messages, over everything recorded so far in the test.
    for (const DadosJanelaErro& d : roteiroErro().mostradas)
        for (const QString& s : segredos)
            EXPECT_FALSE(d.detalhes.contains(s) || d.explicacao.contains(s) || d.titulo.contains(s))
                << "segredo na janela de erro: " << d.detalhes.toStdString();
    for (const MensagemMostrada& m : roteiro().mensagens)
        for (const QString& s : segredos)
            EXPECT_FALSE(m.texto.contains(s)) << m.texto.toStdString();
}

const QString Servidor = QStringLiteral("srv");
const QString Banco = QStringLiteral("base");
const QString Usuario = QStringLiteral("usu");
const QString Senha = QStringLiteral("pw");

} // namespace

// ---- dialect table ---------------------------------------------------------

TEST(Dialetos, TabelaDeStringsEDialetos) {
    struct Caso {
        // One row of the table: the database type as written in the ini, its Conexao flag and the
        // password, followed by the five values expected from them.
        QString tipo;
        qint16 flag;
        QString senha;
        QString stringConexao, odbc, delimitador, formato, concatenacao;
    };
    // Expected for MSDE, SQL Server and Oracle alike when the flag is 1: the data source name
    // takes the place of the server, which doesn't appear.
    const QString msdeOdbc = "Provider=MSDASQL.1;Password=pw;Persist Security Info=True;User ID=usu;Data Source=base";
    const QString msdeOleDb =
        "Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=base;User ID=usu;PWD=pw;Data Source=srv";
    // With flag 0 the SQL Server types need no data source, so server and database are named
    // separately here.
    const QString freeTds = "DRIVER={FreeTDS};SERVER=srv;DATABASE=base;UID=usu;PWD=pw;TDS_Version=7.4";
    const QString porDsn = "DSN=base;UID=usu;PWD=pw";
    // DB2 ignores flag and settings and uses fixed names. PostgreSQL ignores the flag and leaves
    // the password out of both strings. Access has no ODBC string at all. The rows mix upper and
    // lower case because the type is matched without regard to case.
    const QList<Caso> casos = {
        {"DB2", 0, Senha, "Provider=MSDASQL.1;Persist Security Info=False;User ID=db2;Data Source=Tarimo_db2",
         "DSN=Tarimo_db2;UID=db2", "'", "yyyy-mm-dd", "+"},
        {"DB2", 1, Senha, "Provider=MSDASQL.1;Persist Security Info=False;User ID=db2;Data Source=Tarimo_db2",
         "DSN=Tarimo_db2;UID=db2", "'", "yyyy-mm-dd", "+"},
        {"MSDE", 0, Senha, msdeOleDb, freeTds, "'", "dd/mm/yyyy", "+"},
        {"msde", 1, Senha, msdeOdbc, porDsn, "'", "dd/mm/yyyy", "+"},
        {"SQL SERVER", 0, Senha, msdeOleDb, freeTds, "'", "mm/dd/yyyy", "+"},
        {"Sql Server", 1, Senha, msdeOdbc, porDsn, "'", "mm/dd/yyyy", "+"},
        {"ACCESS97", 0, Senha, "Provider=Microsoft.Jet.OLEDB.3.51;Persist Security Info=False;Data Source=base", "",
         "#", "mm/dd/yyyy", "&"},
        {"ACCESS2000", 0, "", "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=base", "", "#",
         "mm/dd/yyyy", "&"},
        {"access2000", 1, Senha,
         "Provider=Microsoft.Jet.OLEDB.4.0;Password=pw;Data Source=base;Persist Security Info=True", "", "#",
         "mm/dd/yyyy", "&"},
        {"ORACLE", 0, Senha,
         "Provider=OraOLEDB.Oracle.1;Persist Security Info=False;Data Source=base;User ID=usu;Password=pw;PLSQLRSet=1;",
         "DRIVER={Oracle 21 ODBC driver};DBQ=base;UID=usu;PWD=pw", "'", "dd/mm/yyyy", "||"},
        {"Oracle", 1, Senha, msdeOdbc, porDsn, "'", "dd/mm/yyyy", "||"},
        {"postgresql", 0, Senha, "Provider=MSDASQL.1;Persist Security Info=False;User ID=usu;Data Source=base",
         "DSN=base;UID=usu", "'", "yyyy-mm-dd", "||"},
        {"POSTGRESQL", 1, Senha, "Provider=MSDASQL.1;Persist Security Info=False;User ID=usu;Data Source=base",
         "DSN=base;UID=usu", "'", "yyyy-mm-dd", "||"},
    };
    for (const Caso& c : casos) {
        // The last field, the Oracle driver name, is left empty, so the Oracle row with flag 0
        // shows the default driver.
        const ConexaoMontada m = MontaConexao({c.tipo, c.flag, Servidor, Banco, Usuario, c.senha, {}});
        SCOPED_TRACE(c.tipo.toStdString() + " Conexao=" + std::to_string(c.flag));
        EXPECT_TRUE(m.tipoSuportado);
        EXPECT_EQ(m.stringConexao, c.stringConexao);
        EXPECT_EQ(m.stringOdbc, c.odbc);
        EXPECT_EQ(m.delimitadorData, c.delimitador);
        EXPECT_EQ(m.formatoData, c.formato);
        EXPECT_EQ(m.concatenacao, c.concatenacao);
        if (c.tipo.startsWith("ACCESS", Qt::CaseInsensitive)) {
            EXPECT_EQ(m.erro, "Banco de dados Access como banco central não é suportado nesta plataforma.");
        }
        // the ODBC string read back from the stored one gives the same connection
        if (!c.odbc.isEmpty() && !c.tipo.startsWith("ORACLE", Qt::CaseInsensitive)) {
            EXPECT_EQ(StringConexaoOdbc(m.stringConexao), c.odbc);
        }
    }
    // The accepted name is "SQL SERVER" with a space, so the form without one counts as unknown,
    // just like an empty type.
    for (const QString tipo : {"SQLSERVER", "", "MYSQL"})
        EXPECT_FALSE(MontaConexao({tipo, 0, Servidor, Banco, Usuario, Senha, {}}).tipoSuportado) << tipo.toStdString();
}

TEST(Dialetos, DriverOracleVemDaConfiguracao) {
    PastaWindowsTeste pasta;
    // The stored string carries no driver name, so the translation has to find it through this
    // path; without it the setting written below would not be used.
    estado().caminhoIni = pasta.ini();
    GravaIni("Banco de Dados", "Driver Oracle", "Oracle 19 ODBC", pasta.ini());
    const QString oleDb =
        "Provider=OraOLEDB.Oracle.1;Persist Security Info=False;Data Source=base;User ID=usu;Password=pw;PLSQLRSet=1;";
    EXPECT_EQ(StringConexaoOdbc(oleDb), "DRIVER={Oracle 19 ODBC};DBQ=base;UID=usu;PWD=pw");
    // Here the driver is passed in as an argument, and both routes must give the same string.
    EXPECT_EQ(MontaConexao({"ORACLE", 0, "", "base", "usu", "pw", "Oracle 19 ODBC"}).stringOdbc,
              "DRIVER={Oracle 19 ODBC};DBQ=base;UID=usu;PWD=pw");
}

TEST(Dialetos, ConfiguracaoNaoAcrescentaParametrosAoOdbc) {
    // values are braced, "}" doubled
    auto sql = MontaConexao({"SQL SERVER", 0, "srv;DATABASE=master", "base", "sa}", "a;b}c", {}});
    // "sa}" becomes "{sa}}}": an opening brace, the text with its brace doubled, and a closing
    // brace. The embedded DATABASE=master stays part of the server value, and "base", with nothing
    // special in it, is left without braces.
    EXPECT_EQ(sql.stringOdbc,
              "DRIVER={FreeTDS};SERVER={srv;DATABASE=master};DATABASE=base;UID={sa}}};PWD={a;b}}c};TDS_Version=7.4");
    // A leading space or a leading "{" is enough to call for braces, and an opening brace inside
    // the value isn't doubled.
    EXPECT_EQ(ValorOdbc(" espaco"), "{ espaco}");
    EXPECT_EQ(ValorOdbc("{x"), "{{x}");

    // a data source name or driver name cannot be braced: refused, without
    // quoting the setting
    for (const QString dsn : {"base;DRIVER=mal", "base}", "", " base", "a=b"}) {
        const ConexaoMontada m = MontaConexao({"SQL SERVER", 1, "", dsn, "usu", "pw", {}});
        EXPECT_TRUE(m.stringOdbc.isEmpty()) << dsn.toStdString();
        EXPECT_FALSE(m.erro.isEmpty());
        // The empty name is left out of this check because any text contains the empty string.
        EXPECT_FALSE(!dsn.isEmpty() && m.erro.contains(dsn));
    }
    EXPECT_TRUE(MontaConexao({"ORACLE", 0, "", "base", "u", "p", "x};DBQ=y"}).stringOdbc.isEmpty());
    // behind a data source the driver may not read braces in a user name
    EXPECT_TRUE(MontaConexao({"POSTGRESQL", 0, "", "base", "u;UID=postgres", "", {}}).stringOdbc.isEmpty());
    // The password may be braced behind a data source even though the user name may not: "p;w}"
    // becomes "{p;w}}}".
    EXPECT_EQ(MontaConexao({"MSDE", 1, "", "base", "u", "p;w}", {}}).stringOdbc, "DSN=base;UID=u;PWD={p;w}}}");

    // a stored string whose setting carried a ";" has extra keywords: refused
    QString erro;
    EXPECT_EQ(StringConexaoOdbc(
                  "Provider=MSDASQL.1;Password=x;DRIVER=mal;Persist Security Info=True;User ID=u;Data Source=d", &erro),
              "");
    EXPECT_FALSE(erro.isEmpty());
    // A repeated keyword is refused as well, since either User ID could be the one that counts.
    EXPECT_EQ(StringConexaoOdbc("Provider=MSDASQL.1;Persist Security Info=False;User ID=a;User ID=b;Data Source=d"),
              "");
    // The same error variable is used again, so this also shows that the earlier message is
    // replaced.
    EXPECT_EQ(
        StringConexaoOdbc("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=x.mdb", &erro), "");
    EXPECT_EQ(erro, "Banco de dados Access como banco central não é suportado nesta plataforma.");
}

// ---- central connection ---------------------------------------------------

TEST(AbreConexao, PrimeiraPartidaEmbaralhaESegundaAbreIgual) {
    // The ini starts with plain settings, an empty Conexao, a comment and a second section, so one
    // opening shows both what gets rewritten and what must stay as it was.
    BancoTeste banco;
    FonteDadosTeste fonte;
    const QString dsn = nomeFonte(banco);
    fonte.adiciona(dsn, banco.nome());
    PastaWindowsTeste pasta;
    escreve(pasta.ini(), QStringLiteral("; configuração da matriz\n"
                                        "[Banco de Dados]\n"
                                        "Nome=postgresql\n"
                                        "Servidor=127.0.0.1\n"
                                        "Arquivo Dados=%1\n"
                                        "User Name=postgres\n"
                                        "Password=segredo\n"
                                        "Conexao=\n"
                                        "\n"
                                        "[Outros Parametros]\n"
                                        "Filial Default=7\n")
                             .arg(dsn)
                             .toUtf8());

    QSqlDatabase db = novaConexao();
    ASSERT_TRUE(AbreConexao(db, "VELA2.ini"));
    EXPECT_EQ(consulta(db, "select current_database()"), banco.nome());
    EXPECT_EQ(estado().caminhoIni, pasta.ini());
    // For PostgreSQL the password isn't part of the stored string; it is kept apart in the shared
    // state, as the check further down shows.
    EXPECT_EQ(estado().stringConexao,
              "Provider=MSDASQL.1;Persist Security Info=False;User ID=postgres;Data Source=" + dsn);
    EXPECT_EQ(estado().formatoData, "yyyy-mm-dd");
    EXPECT_EQ(estado().concatenacao, "||");
    EXPECT_EQ(estado().senha, "segredo");
    EXPECT_EQ(estado().servidor, "127.0.0.1");

    // the file now holds the four settings scrambled, Security=1, owner-only
    const QByteArray reescrito = conteudo(pasta.ini());
    // Searches the raw bytes, so a plain copy left anywhere in the file would be found, not just
    // one under the expected key.
    EXPECT_FALSE(reescrito.contains("segredo"));
    EXPECT_FALSE(reescrito.contains(dsn.toUtf8()));
    EXPECT_EQ(LeIni("Banco de Dados", "Password", pasta.ini()), CodificaTexto("segredo"));
    EXPECT_EQ(LeIni("Banco de Dados", "User Name", pasta.ini()), CodificaTexto("postgres"));
    EXPECT_EQ(LeIni("Banco de Dados", "Arquivo Dados", pasta.ini()), CodificaTexto(dsn));
    EXPECT_EQ(LeIni("Banco de Dados", "Servidor", pasta.ini()), CodificaTexto("127.0.0.1"));
    EXPECT_EQ(LeIni("Banco de Dados", "Security", pasta.ini()), "1");
    // The rewrite changes values in place: the comment, the type, the blank line and the other
    // section keep their text and their position.
    EXPECT_TRUE(reescrito.startsWith("; configuração da matriz\n[Banco de Dados]\nNome=postgresql\n"));
    EXPECT_TRUE(reescrito.endsWith("\n\n[Outros Parametros]\nFilial Default=7\n"));
    // In Qt's permission flags 0x0077 covers read, write and execute for group and for others, so
    // the result has to be empty.
    EXPECT_EQ(QFile::permissions(pasta.ini()) & 0x0077, QFileDevice::Permissions{}); // nothing for group, others

    // on an open connection: true, nothing reconnected
    EXPECT_TRUE(AbreConexao(db));
    EXPECT_EQ(conteudo(pasta.ini()), reescrito);

    // second start: decodes the same settings, opens the same database
    db.close();
    // With the shared state reset, the password and string checked next have to come from the
    // scrambled file.
    reiniciaEstado();
    ASSERT_TRUE(AbreConexao(db));
    EXPECT_EQ(consulta(db, "select current_database()"), banco.nome());
    EXPECT_EQ(estado().senha, "segredo");
    EXPECT_EQ(estado().stringConexao,
              "Provider=MSDASQL.1;Persist Security Info=False;User ID=postgres;Data Source=" + dsn);
    // Identical bytes show that settings already marked with Security=1 aren't scrambled a second
    // time.
    EXPECT_EQ(conteudo(pasta.ini()), reescrito);
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    db.close();
}

TEST(AbreConexao, SenhaComPontoEVirgulaEChaveChegaInteiraAoServidor) {
    BancoTeste banco;
    // Roles belong to the whole server and not to one database, so the name is derived from the
    // test database and the role is dropped at the end.
    const QString papel = "papel_" + banco.nome();
    // Holds each character that could break the string, and ends in text that looks like a
    // keyword. Were it read as one, the session would open on "postgres" and not on the test
    // database.
    const QString senha = "a;b}c{d;DATABASE=postgres";
    banco.executa(QStringLiteral("create role %1 login password '%2';").arg(papel, senha));
    FonteDadosTeste fonte;
    fonte.adiciona(nomeFonte(banco), banco.nome());
    PastaWindowsTeste pasta;
    // the ODBC form of SQL Server goes through a data source with user and
    // password: here one that leads to the test cluster
    escreve(pasta.ini(), QStringLiteral("[Banco de Dados]\nNome=SQL SERVER\nConexao=1\n"
                                        "Arquivo Dados=%1\nUser Name=%2\nPassword=%3\n")
                             .arg(nomeFonte(banco), papel, senha)
                             .toUtf8());
    QSqlDatabase db = novaConexao();
    roteiroErro().permiteSemRoteiro = true;
    ASSERT_TRUE(AbreConexao(db));
    // Asks the server for both user and database: the first shows that the password arrived whole,
    // the second that nothing in it changed the target.
    EXPECT_EQ(consulta(db, "select current_user || '@' || current_database()"), papel + "@" + banco.nome());
    db.close();

    // a user name that would need braces is refused before anything is sent
    GravaIni("Banco de Dados", "User Name", CodificaTexto(papel + ";UID=postgres"), pasta.ini());
    roteiroErro().escolhas.enqueue("CANCELAR");
    EXPECT_FALSE(AbreConexao(db));
    EXPECT_FALSE(db.isOpen());
    semSegredos({senha, papel});
    banco.executa(QStringLiteral("drop role %1;").arg(papel));
}

TEST(AbreConexao, ServidorQueNaoRespondeEncerraOPrograma) {
    FonteDadosTeste fonte;
    // The data source leads to an existing database, so the ending expected below comes from the
    // test of the server address and not from a failed open.
    fonte.adiciona("TARIMO_CENTRAL_MUDO", "postgres");
    PastaWindowsTeste pasta;
    escreve(pasta.ini(), "[Banco de Dados]\nNome=POSTGRESQL\nServidor=0.0.0.0\nArquivo Dados=TARIMO_CENTRAL_MUDO\n"
                         "User Name=postgres\nSecurity=0\n");
    QSqlDatabase db = novaConexao();
    // The program's end shows up as an exception, which lets the test go on and read the message
    // that came before it.
    EXPECT_THROW(AbreConexao(db), ProgramaEncerrado);
    ASSERT_EQ(roteiro().mensagens.size(), 1);
    EXPECT_EQ(roteiro().mensagens[0].titulo, "Informação");
    EXPECT_EQ(roteiro().mensagens[0].texto, "Servidor não responde.");
    EXPECT_FALSE(db.isOpen());
}

TEST(AbreConexao, TipoIncompativel) {
    PastaWindowsTeste pasta;
    // The type lacks its space and is refused with a plain message, before the server or the data
    // source plays any part.
    escreve(pasta.ini(), "[Banco de Dados]\nNome=SQLSERVER\nServidor=s\nArquivo Dados=d\n");
    QSqlDatabase db = novaConexao();
    EXPECT_FALSE(AbreConexao(db));
    ASSERT_EQ(roteiro().mensagens.size(), 1);
    EXPECT_EQ(roteiro().mensagens[0].titulo, "Inconsistência de Dados");
    EXPECT_EQ(roteiro().mensagens[0].texto, "Tipo de Banco de Dados não compatível!");
}

TEST(AbreConexao, FalhasVaoParaAJanelaDeErroSemSegredos) {
    PastaWindowsTeste pasta;
    QSqlDatabase db = novaConexao();
    roteiroErro().permiteSemRoteiro = true;

    // Access as central database: the stored string and dialect are set, the
    // open fails clearly
    escreve(pasta.ini(), "[Banco de Dados]\nNome=ACCESS2000\nArquivo Dados=/dados/vela.mdb\nPassword=chave-acc\n");
    // Each of the three openings in this test fails and shows one error window, so each needs its
    // own queued answer.
    roteiroErro().escolhas.enqueue("CANCELAR");
    EXPECT_FALSE(AbreConexao(db));
    // The state is filled in even though the opening fails. A password turns the Access string
    // into the form with Persist Security Info=True.
    EXPECT_EQ(
        estado().stringConexao,
        "Provider=Microsoft.Jet.OLEDB.4.0;Password=chave-acc;Data Source=/dados/vela.mdb;Persist Security Info=True");
    EXPECT_EQ(estado().delimitadorDataAbre, "#");
    EXPECT_EQ(estado().concatenacao, "&");

    // SQL Server refused by the server: no setting in what the window shows
    escreve(pasta.ini(), "[Banco de Dados]\nNome=sql server\nServidor=127.0.0.1\nArquivo Dados=vendas\n"
                         "User Name=operador\nPassword=SenhaSecreta1\nConexao=\n");
    roteiroErro().escolhas.enqueue("CANCELAR");
    EXPECT_FALSE(AbreConexao(db));
    // The shared string does hold the password in the clear; the rule tested here concerns what
    // the windows show.
    EXPECT_EQ(estado().stringConexao, "Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=vendas;"
                                      "User ID=operador;PWD=SenhaSecreta1;Data Source=127.0.0.1");
    EXPECT_EQ(estado().formatoData, "mm/dd/yyyy");
    // The recorded windows add up over the test, so the Access password of the first step is
    // checked along with the SQL Server settings.
    semSegredos({"SenhaSecreta1", "operador", "vendas", "chave-acc"});

    // Conexao must be a number
    escreve(pasta.ini(), "[Banco de Dados]\nNome=SQL SERVER\nConexao=sim\n");
    roteiroErro().escolhas.enqueue("CANCELAR");
    EXPECT_FALSE(AbreConexao(db));
    EXPECT_FALSE(db.isOpen());
}

TEST(AbreConexao, SemArquivoMostraAConfiguracaoEContinua) {
    BancoTeste banco;
    FonteDadosTeste fonte;
    const QString dsn = nomeFonte(banco);
    fonte.adiciona(dsn, banco.nome());
    PastaWindowsTeste pasta;
    // Queued beforehand because the dialog runs inside AbreConexao: this function fills in the
    // fields, saves, and hands back the dialog's result. The name is captured by value, so the
    // function doesn't depend on the local variable.
    roteiro().modais.enqueue([dsn](QDialog& janela) {
        auto* tipo = janela.findChild<QComboBox*>("CBO_TipoBanco");
        tipo->setCurrentIndex(tipo->findText("POSTGRESQL"));
        janela.findChild<QLineEdit*>("TXT_Servidor")->setText("127.0.0.1");
        janela.findChild<QLineEdit*>("TXT_ArquivoDados")->setText(dsn);
        janela.findChild<QLineEdit*>("TXT_Usuario")->setText("postgres");
        janela.findChild<QLineEdit*>("TXT_Senha")->setText("guardada");
        janela.findChild<QPushButton*>("CMD_Gravar")->click();
        return janela.result();
    });
    QSqlDatabase db = novaConexao();
    // A single call covers the missing file, the dialog, the saving and the opening with the
    // settings just typed.
    ASSERT_TRUE(AbreConexao(db));
    EXPECT_EQ(roteiro().modaisMostrados, QStringList{"JanelaConfiguracao"});
    EXPECT_EQ(consulta(db, "select current_database()"), banco.nome());
    db.close();

    const QString ini = CaminhoArquivoIni();
    // Saving from the dialog already writes the settings scrambled and for the owner alone, just
    // as the first reading of a plain file does.
    EXPECT_EQ(LeIni("Banco de Dados", "Security", ini), "1");
    EXPECT_FALSE(conteudo(ini).contains("guardada"));
    EXPECT_EQ(QFile::permissions(ini) & 0x0077, QFileDevice::Permissions{});

    // opened again: the stored password is never shown, and an empty box keeps it
    JanelaConfiguracao janela(ini);
    EXPECT_EQ(janela.findChild<QLineEdit*>("TXT_Senha")->text(), "");
    EXPECT_EQ(janela.findChild<QLineEdit*>("TXT_Servidor")->text(), "127.0.0.1");
    EXPECT_EQ(janela.findChild<QComboBox*>("CBO_TipoBanco")->currentText(), "POSTGRESQL");
    janela.findChild<QLineEdit*>("TXT_Servidor")->setText("localhost");
    janela.findChild<QCheckBox*>("CHK_Odbc")->setChecked(true);
    // Saved without typing a password, so the stored one has to be kept while the changed server
    // and the ticked ODBC box are written.
    janela.findChild<QPushButton*>("CMD_Gravar")->click();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    const ConfiguracaoBanco c = LeConfiguracaoBanco(ini);
    EXPECT_EQ(c.senha, "guardada");
    EXPECT_EQ(c.servidor, "localhost");
    EXPECT_EQ(c.flagOdbc, 1);
}

TEST(AbreConexao, ErpExternoUsaSuasPropriasChaves) {
    PastaWindowsTeste pasta;
    escreve(pasta.ini(), "[Banco de Dados]\nNome=SQL SERVER\nServidor=127.0.0.1\nArquivo Dados=central\n"
                         "User Name=sa\nPassword=central-pw\n"
                         "[ERP Externo]\nServidor=127.0.0.1\nArquivo Dados=protheus\nUser Name=leitor\n"
                         "Password=erp-pw-secreta\n");
    QSqlDatabase db = novaConexao();
    roteiroErro().permiteSemRoteiro = true;
    roteiroErro().escolhas.enqueue("CANCELAR");
    // The third argument selects the outside ERP: the connection takes its settings from that
    // section while the central ones are still read.
    EXPECT_FALSE(AbreConexao(db, "VELA2.ini", 1)); // no SQL Server here: the open fails
    // the shared string stays the central one; the outside ERP's settings are
    // scrambled in the file as well and appear nowhere
    EXPECT_EQ(estado().stringConexao, "Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=central;"
                                      "User ID=sa;PWD=central-pw;Data Source=127.0.0.1");
    EXPECT_EQ(LeIni("ERP Externo", "Security", pasta.ini()), "1");
    EXPECT_EQ(LeIni("ERP Externo", "Password", pasta.ini()), CodificaTexto("erp-pw-secreta"));
    EXPECT_FALSE(conteudo(pasta.ini()).contains("erp-pw-secreta"));
    // The connection's own database name holds the ODBC string, which shows that the ERP settings
    // were the ones used, although the shared string names the central database.
    EXPECT_TRUE(db.databaseName().contains("DATABASE=protheus"));
    // Names from both sections are checked, since both were decoded during this call.
    semSegredos({"erp-pw-secreta", "protheus", "leitor", "central-pw"});
}

// Any program's first read scrambles the outside ERP's settings too, not only
// the programs that open it.
TEST(AbreConexao, ErpExternoEmbaralhadoNaPrimeiraLeituraDeQualquerPrograma) {
    BancoTeste banco;
    FonteDadosTeste fonte;
    const QString dsn = nomeFonte(banco);
    fonte.adiciona(dsn, banco.nome());
    PastaWindowsTeste pasta;
    escreve(pasta.ini(), QStringLiteral("[Banco de Dados]\nNome=postgresql\nServidor=127.0.0.1\nArquivo Dados=%1\n"
                                        "User Name=postgres\nPassword=segredo\n"
                                        "[ERP Externo]\nServidor=10.0.0.9\nArquivo Dados=protheus\nUser Name=leitor\n"
                                        "Password=erp-pw-secreta\n")
                             .arg(dsn)
                             .toUtf8());
    QSqlDatabase db = novaConexao();
    // Opened without asking for the outside ERP, yet the checks that follow expect its section to
    // be scrambled by this same call.
    ASSERT_TRUE(AbreConexao(db, "VELA2.ini"));
    EXPECT_EQ(consulta(db, "select current_database()"), banco.nome());
    EXPECT_EQ(LeIni("ERP Externo", "Security", pasta.ini()), "1");
    EXPECT_EQ(LeIni("ERP Externo", "Password", pasta.ini()), CodificaTexto("erp-pw-secreta"));
    EXPECT_EQ(LeIni("ERP Externo", "User Name", pasta.ini()), CodificaTexto("leitor"));
    EXPECT_FALSE(conteudo(pasta.ini()).contains("erp-pw-secreta"));
    // a second start reads the same file without scrambling it twice
    const QByteArray reescrito = conteudo(pasta.ini());
    db.close();
    reiniciaEstado();
    ASSERT_TRUE(AbreConexao(db, "VELA2.ini"));
    EXPECT_EQ(conteudo(pasta.ini()), reescrito);
    db.close();
}

// ---- data sources and store connection -------------------------------------

TEST(ExisteOdbc, FontesDoUsuario) {
    FonteDadosTeste fonte;
    fonte.adiciona("TARIMO_USUARIO", "postgres");
    // Registered in capitals and looked up in small letters: data source names are compared
    // without regard to case.
    EXPECT_TRUE(ExisteOdbc("tarimo_usuario"));
    EXPECT_FALSE(ExisteOdbc("TARIMO_NENHUMA"));
    EXPECT_FALSE(ExisteOdbc(""));
}

// unixODBC reads ODBCSYSINI once per process: the check runs in a child
// process of this same program that starts with it set.
TEST(ExisteOdbc, FontesDoSistema) {
    // This variable marks the child process. The child runs the checks and returns here; without
    // the return it would start a child of its own, and so on.
    if (qEnvironmentVariableIsSet("TARIMO_TESTE_FILHO_ODBC")) {
        EXPECT_TRUE(ExisteOdbc("Tarimo_Sistema"));
        EXPECT_TRUE(ExisteOdbc("TARIMO_USUARIO_FILHO"));
        EXPECT_FALSE(ExisteOdbc("TARIMO_NENHUMA"));
        return;
    }
    QTemporaryDir pasta;
    QFile sistema(pasta.filePath("odbc.ini"));
    ASSERT_TRUE(sistema.open(QIODevice::WriteOnly));
    sistema.write("[TARIMO_SISTEMA]\nDriver=PostgreSQL Unicode\nDatabase=postgres\n");
    // Both files are closed before the child starts, so their text is on disk when it reads them.
    sistema.close();
    QFile usuario(pasta.filePath("usuario.ini"));
    ASSERT_TRUE(usuario.open(QIODevice::WriteOnly));
    usuario.write("[TARIMO_USUARIO_FILHO]\nDriver=PostgreSQL Unicode\nDatabase=postgres\n");
    usuario.close();

    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("TARIMO_TESTE_FILHO_ODBC", "1");
    // ODBCSYSINI names the folder that holds odbc.ini, while ODBCINI names the user's file itself.
    ambiente.insert("ODBCSYSINI", pasta.path());
    ambiente.insert("ODBCINI", usuario.fileName());
    filho.setProcessEnvironment(ambiente);
    // Error output joins the normal output, so the message shown on failure holds all that the
    // child printed.
    filho.setProcessChannelMode(QProcess::MergedChannels);
    // The filter limits the child to this one test. A failed check there turns into a non-zero
    // exit code, which is what the parent looks at.
    filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ExisteOdbc.FontesDoSistema"});
    ASSERT_TRUE(filho.waitForFinished(60000));
    EXPECT_EQ(filho.exitCode(), 0) << filho.readAll().toStdString();
}

TEST(ConectaPdvDsn, NomeDaFonteEMensagemQuandoFalta) {
    BancoTeste loja(Modelo::Loja, "lj");
    FonteDadosTeste fonte;
    // The store number is padded to at least two digits: store 5 looks for PDV_LJ05, and 123 is
    // used as it is.
    fonte.adiciona("PDV_LJ123", loja.nome());
    fonte.adiciona("PDV_LJ05", loja.nome());

    ASSERT_TRUE(ConectaPdvDsn(123));
    EXPECT_EQ(estado().stringConexao,
              "Provider=MSDASQL.1;Persist Security Info=False;User ID=postgres;Data Source=PDV_LJ123");
    EXPECT_EQ(consulta(conexaoLoja(), "select current_database()"), loja.nome());

    estado().cdFilial = 5; // 0 = the current branch
    ASSERT_TRUE(ConectaPdvDsn(0));
    EXPECT_TRUE(estado().stringConexao.endsWith("Data Source=PDV_LJ05"));
    EXPECT_TRUE(conexaoLoja().isOpen());

    // No data source was registered for store 7, so the call stops at a message that names the
    // pattern and doesn't reach the error window.
    EXPECT_FALSE(ConectaPdvDsn(7));
    ASSERT_EQ(roteiro().mensagens.size(), 1);
    EXPECT_EQ(roteiro().mensagens[0].titulo, "Inconsistência de Dados");
    EXPECT_EQ(roteiro().mensagens[0].texto,
              "Não foi encontrada a Fonte de dados de usuário (ODBC) para conexão com o banco de dados do P.D.V,\n"
              "Nome da ODBC: Pdv_Ljxx onde xx é o número da loja.");
    conexaoLoja().close();
}

TEST(ConectaPdvDsn, FalhaOfereceParametrosDeConexao) {
    PastaWindowsTeste pasta;
    FonteDadosTeste fonte;
    // The data source exists but its database doesn't, so the failure comes from the opening
    // itself and takes the error window's path, unlike a missing source.
    fonte.adiciona("PDV_LJ09", "banco_que_nao_existe");
    roteiroErro().permiteSemRoteiro = true;
    roteiroErro().escolhas.enqueue("CONEXAO");
    // Choosing "CONEXAO" opens the configuration dialog. It is rejected here, so nothing changes
    // and the call still has to report failure.
    roteiro().modais.enqueue([](QDialog& janela) {
        janela.reject();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ConectaPdvDsn(9));
    EXPECT_FALSE(conexaoLoja().isOpen());
    EXPECT_EQ(roteiro().modaisMostrados, QStringList{"JanelaConfiguracao"});
    ASSERT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_TRUE(roteiroErro().mostradas[0].conexaoHabilitado);
}

TEST(ConectaPdvDsnDireto, AbreOuFalhaEmSilencio) {
    BancoTeste loja(Modelo::Loja, "lj");
    FonteDadosTeste fonte;
    fonte.adiciona("PDV_LJ07", loja.nome());
    fonte.adiciona("PDV_LJ08", "banco_que_nao_existe");

    // The store is accepted as text or as a number, and "7" is padded to PDV_LJ07 just as the
    // number would be.
    EXPECT_TRUE(ConectaPdvDsnDireto("10.1.1.7", QString("7")));
    EXPECT_TRUE(estado().stringConexao.endsWith("Data Source=PDV_LJ07"));
    EXPECT_EQ(consulta(conexaoLoja(), "select current_database()"), loja.nome());

    // The source for store 7 works, as shown above, so it is the empty address alone that makes
    // this call fail.
    EXPECT_FALSE(ConectaPdvDsnDireto("", 7));
    EXPECT_FALSE(ConectaPdvDsnDireto("10.1.1.8", 8));
    // The first call had left this connection open, so the failed calls must also have closed it
    // rather than leave the earlier store in use.
    EXPECT_FALSE(conexaoLoja().isOpen());
    EXPECT_FALSE(ConectaPdvDsnDireto("10.1.1.9", 9));
    // The text would add a second keyword to the connection string, so it fails like a store
    // without a data source.
    EXPECT_FALSE(ConectaPdvDsnDireto("x", QString("7;DSN=outra")));
    // None of the four failures may show anything: the caller learns of them from the returned
    // value alone.
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
}

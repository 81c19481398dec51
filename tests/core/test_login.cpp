// The login on the real central database: passwords, user 1 and the password
// of the day, inactive users and groups, the branch check, the audit, and the
// window GLB_LOGIN driven by its controls.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/acesso/Acesso.h"
#include "core/configuracao/Conexao.h"
#include "core/erros/Encerramento.h"
#include "core/acesso/JanelaLogin.h"
#include "core/acesso/Login.h"
#include "core/acesso/SenhaDia.h"
#include "core/interface/Grade.h"
#include "core/interface/JanelaConsulta.h"
#include "core/configuracao/Versao.h"
#include "test_login_apoio.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Users: 1 the administrator (all rights), 10 and 11 operators with the module
// right, 12 inactive, 13 only in an inactive all-rights group. Two branches.
class Login : public ::testing::Test {
protected:
    // The default argument lets gtest build the fixture with no arguments. The flag goes to
    // AmbienteLogin, which writes the [Seguranca] section of the ini when it is true. The central
    // connection is opened here, so SetUp can already insert through it.
    explicit Login(bool comSegredo = true) : amb(QStringLiteral("login"), comSegredo) {}

    // Users 1, 10, 12 and 13 are linked to branch 1, and user 11 to branch 2 alone. Group 2 has no
    // general privilege and gets its entry through right 80, the module right. The tests lean on
    // these links: changing one row can turn an expected refusal into an entry.
    void SetUp() override {
        amb.executa(QStringLiteral(
            "insert into prc_emp values (1, 'EMPRESA');"
            "insert into prc_filial (cd_emp, cd_filial, nm_fant, filial_mtz) values (1, 1, 'MATRIZ', 1), (1, 2, "
            "'LOJA', 0);"
            "insert into glb_grp_usu (cd_grp, ds_grp, td_priv, sts_grp) values (1, 'ADM', 1, 0), (2, 'OPER', 0, 0), "
            "  (3, 'ADM INATIVO', 1, 1);"
            "insert into glb_usu_grp values (1, 1), (10, 2), (11, 2), (12, 2), (13, 3);"
            "insert into glb_grp_usu_autr values (2, 80, 1);"
            "insert into glb_usu_filial values (1, 1, 1), (1, 1, 10), (1, 2, 11), (1, 1, 12), (1, 1, 13);"
            "insert into prc_grp_econ_prc_filial values (1, 1, 5);"));
        criaUsuario(1, QStringLiteral("ADMINISTRADOR"), QStringLiteral("GUARDADA"));
        criaUsuario(10, QStringLiteral("DEMO"), QStringLiteral("Demo"));
        criaUsuario(11, QStringLiteral("LOJISTA"), QStringLiteral("loja"));
        // The last argument fills sit: 1 marks the user inactive, while the other users keep the
        // default 0.
        criaUsuario(12, QStringLiteral("INATIVO"), QStringLiteral("INATIVO"), 1);
        criaUsuario(13, QStringLiteral("GRUPO INATIVO"), QStringLiteral("X"));
    }

    // The date is read from the database server instead of the test machine's clock, because the
    // login also uses the server's date when it is given none. Around midnight, or with different
    // time zones, the two clocks could name different days and so different passwords.
    QString senhaDoDiaDoServidor() const {
        return SenhaDoDia(QDate::fromString(amb.valor(QStringLiteral("select current_date")), Qt::ISODate),
                          SegredoTeste);
    }

    // Its destructor closes the central connection before its members, the test database among
    // them, are destroyed.
    AmbienteLogin amb;
};

// Same users and branches as Login, but the ini carries no secret, so no password of the day can
// be worked out for user 1.
class LoginSemSegredo : public Login {
protected:
    LoginSemSegredo() : Login(false) {}
};

} // namespace

TEST_F(Login, SenhaComparadaSemDistinguirMaiusculasEMinusculas) {
    struct Caso {
        const char* usuario;
        const char* senha;
        ResultadoLogin esperado;
    };
    // The typed code is read as a number, so "010" is user 10. A password wrong by one letter and
    // an empty one end alike, with the focus on the password.
    const Caso casos[] = {
        {"10", "demo", ResultadoLogin::Entrou},    {"010", "DEMO", ResultadoLogin::Entrou},
        {"11", "LOJA", ResultadoLogin::Permanece}, // right password; branch 1 is not hers
        {"10", "dem", ResultadoLogin::FocoSenha},  {"10", "", ResultadoLogin::FocoSenha},
    };
    for (const Caso& c : casos) {
        // A case that enters leaves cdUsu and liberado set, so the state is renewed before each
        // one. Company and branch are then set again, because the branch check of user 11 depends
        // on them.
        reiniciaEstado();
        estado().cdEmp = 1;
        estado().cdFilial = 1;
        EXPECT_EQ(ConfirmaLogin(QString::fromLatin1(c.usuario), QString::fromLatin1(c.senha)), c.esperado)
            << c.usuario << " / " << c.senha;
    }
    // Five cases give three messages, in the order of the table: the two that enter say nothing.
    EXPECT_EQ(roteiro().textos(), (QStringList{QStringLiteral("Usuário não autorizado a entrar na filial solicitada!"),
                                               QStringLiteral("Senha inválida!"), QStringLiteral("Senha inválida!")}));
}

TEST_F(Login, SucessoDefineOUsuarioELiberaEAPrimeiraAuditoriaEDoUsuario1) {
    // With no user logged in yet, the access check made during the login is audited under user 1.
    // That is why the row expected below starts with 1 although user 10 is the one entering.
    ASSERT_EQ(estado().cdUsu, 0);
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("10"), QStringLiteral("DEMO")), ResultadoLogin::Entrou);
    EXPECT_TRUE(estado().liberado);
    EXPECT_EQ(estado().cdUsu, 10);
    EXPECT_EQ(estado().nmUsu, QStringLiteral("DEMO"));
    EXPECT_EQ(amb.auditoria(), QStringList{QStringLiteral("1|GLB_LOGIN=> ACESSAR MODULO MOTOQUEIRO")});
    // The audit's system name is the program title set by AmbienteLogin, not the product name.
    EXPECT_EQ(amb.valor(QStringLiteral("select sistema || '|' || versao from glb_usu_auditoria")),
              QStringLiteral("Tarimo Teste|") + versaoTexto());
    // the next check of the run carries the logged-in user
    EXPECT_TRUE(VerificaAcesso(10, TipoAcesso::Procedimento, QStringLiteral("GLB_LOGIN"), 80,
                               QStringLiteral("ACESSAR MODULO MOTOQUEIRO")));
    EXPECT_EQ(amb.auditoria().last(), QStringLiteral("10|GLB_LOGIN=> ACESSAR MODULO MOTOQUEIRO"));
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
}

TEST_F(Login, Usuario1SoEntraComASenhaDoDia) {
    // "GUARDADA" is what glb_usu holds for user 1, and it is refused all the same: for this user
    // the stored password does not count.
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("1"), QStringLiteral("GUARDADA")), ResultadoLogin::FocoSenha);
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("1"), QString()), ResultadoLogin::FocoSenha);
    EXPECT_FALSE(estado().liberado);
    const QString senha = senhaDoDiaDoServidor();
    ASSERT_FALSE(senha.isEmpty());
    // User 1 gets the same tolerance as the others: leading zeros in the code and capitals in the
    // password make no difference.
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("001"), senha.toUpper()), ResultadoLogin::Entrou);
    EXPECT_EQ(estado().cdUsu, 1);

    // SenhaEsperada hands the server's date back when none was given
    QString data;
    // The date goes in empty and comes back filled. The second argument, the stored password, has
    // no effect on the result for user 1.
    EXPECT_EQ(SenhaEsperada(1, QStringLiteral("ignorada"), data), senha);
    EXPECT_FALSE(data.isEmpty());
    // The text is day first: "01/02/2020" must give the password of 1 February, as the QDate below
    // spells out.
    QString outroDia = QStringLiteral("01/02/2020");
    EXPECT_EQ(SenhaEsperada(1, QString(), outroDia), SenhaDoDia(QDate(2020, 2, 1), SegredoTeste));
    // For any user but 1 the date plays no part: the stored text is unscrambled and returned with
    // its case kept, so ignoring case is left to the comparison.
    EXPECT_EQ(SenhaEsperada(10, CodificaTexto(QStringLiteral("Demo")), outroDia), QStringLiteral("Demo"));
}

TEST_F(LoginSemSegredo, SemSegredoOUsuario1NaoEntraEOMotivoEDito) {
    // The focus goes to the user field, not to the password as in the fixture with a secret, since
    // no password typed here could let user 1 in. An empty one must not match the missing password
    // of the day either.
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("1"), QString()), ResultadoLogin::FocoUsuario);
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("1"), QStringLiteral("GUARDADA")), ResultadoLogin::FocoUsuario);
    EXPECT_EQ(roteiro().textos(), (QStringList{MensagemSemSenhaDia, MensagemSemSenhaDia}));
    EXPECT_FALSE(estado().liberado);
    EXPECT_TRUE(amb.auditoria().isEmpty());
    // the other users are not affected
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("10"), QStringLiteral("demo")), ResultadoLogin::Entrou);
}

TEST_F(Login, UsuarioInativoEGrupoInativoSaoRecusados) {
    // The password is right, so the refusal comes from the user's situation. It comes before the
    // access check, which is why no audit row exists.
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("12"), QStringLiteral("INATIVO")), ResultadoLogin::FocoUsuario);
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Usuário Inativo!"));
    EXPECT_TRUE(amb.auditoria().isEmpty());
    // an all-rights group that is inactive grants not even the module
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("13"), QStringLiteral("x")), ResultadoLogin::Recusado);
    // User 13 passes the password and fails at the module right: group 3 has td_priv 1, but its
    // sts_grp is 1 too. The result is Recusado, which makes MostraLogin end the program, whereas
    // FocoUsuario keeps the window open.
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Usuário não autorizado!"));
    EXPECT_FALSE(estado().liberado);
    EXPECT_EQ(estado().cdUsu, 0);
}

TEST_F(Login, CodigoEmBrancoOuDesconhecido) {
    // Text that is no number counts as a blank code. "99999999999" is a number beyond 32 bits (the
    // limit is 2147483647) and must end as an unknown user, not wrap round to some other code. The
    // leading space belongs to the message, which is compared exactly.
    const struct {
        const char* usuario;
        const char* mensagem;
    } casos[] = {{"", "Código do Usuário deve ser informado."},
                 {"1a", "Código do Usuário deve ser informado."},
                 {"99", " Usuário não Autorizado!"},
                 {"99999999999", " Usuário não Autorizado!"}};
    for (const auto& c : casos) {
        EXPECT_EQ(ConfirmaLogin(QString::fromLatin1(c.usuario), QStringLiteral("x")), ResultadoLogin::FocoUsuario);
        EXPECT_EQ(roteiro().ultimoTexto(), QString::fromUtf8(c.mensagem)) << c.usuario;
    }
}

TEST_F(Login, ComUmaSoFilialAVerificacaoDeFilialNaoAcontece) {
    EXPECT_TRUE(VariasFiliais());
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("11"), QStringLiteral("loja")), ResultadoLogin::Permanece);
    // User 11 is still linked to branch 2 alone. What changes is that a single branch is left, so
    // the link is no longer looked at and the same login enters.
    amb.executa(QStringLiteral("delete from prc_filial where cd_filial = 2"));
    EXPECT_FALSE(VariasFiliais());
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("11"), QStringLiteral("loja")), ResultadoLogin::Entrou);
}

// A check that cannot run refuses the login: the branch count failing must
// not let a user of another branch in after "Cancelar" in the error window,
// and neither may a failed read of the user.
TEST_F(Login, FalhaNaVerificacaoRecusaOLogin) {
    // Renaming the table makes the branch count fail with a real database error. Each failure
    // opens the error window, so an answer is queued before each call.
    amb.executa(QStringLiteral("alter table prc_filial rename to prc_filial_fora"));
    roteiroErro().escolhas << QStringLiteral("CANCELAR");
    // Starts true so that the false expected below can come only from VariasFiliais.
    bool contou = true;
    EXPECT_FALSE(VariasFiliais(&contou));
    EXPECT_FALSE(contou);
    // User 10 does belong to branch 1 and would enter if the count worked. Refusing both shows
    // that the failure itself decides, not the user's links.
    for (const char* usuario : {"11", "10"}) {
        roteiroErro().escolhas << QStringLiteral("CANCELAR");
        roteiro().mensagens.clear();
        EXPECT_EQ(ConfirmaLogin(QString::fromLatin1(usuario), usuario == QLatin1String("11") ? "loja" : "demo"),
                  ResultadoLogin::Permanece)
            << usuario;
        EXPECT_EQ(roteiro().ultimoTexto(), MsgLoginNaoVerificado);
        EXPECT_FALSE(estado().liberado);
        EXPECT_EQ(estado().cdUsu, 0);
    }
    // The branch table is put back first, so that the read of the user is the one thing failing
    // now. This failure sends the focus to the user field instead of giving Permanece.
    amb.executa(QStringLiteral("alter table prc_filial_fora rename to prc_filial;"
                               "alter table glb_usu rename to glb_usu_fora"));
    roteiroErro().escolhas << QStringLiteral("CANCELAR");
    roteiro().mensagens.clear();
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("10"), QStringLiteral("demo")), ResultadoLogin::FocoUsuario);
    EXPECT_EQ(roteiro().ultimoTexto(), MsgLoginNaoVerificado);
    EXPECT_FALSE(estado().liberado);
    // One error window from VariasFiliais, one for each of the two users in the loop, and one from
    // the failed read of the user.
    EXPECT_EQ(roteiroErro().mostradas.size(), 4);
}

// ---- the window ---------------------------------------------------------------

namespace {
// Returns a handler that plays the user in a modal window: it fills both fields, clicks and gives
// back the dialog's result. It runs later, when the window opens, so it captures by value; botao
// is a bare pointer and must point to a string literal or something that lives as long. The
// controls are found by object name, and a renamed one would give a null pointer.
std::function<int(QDialog&)> digita(const QString& usuario, const QString& senha, const char* botao = "CMD_CONF") {
    return [=](QDialog& j) {
        j.findChild<QLineEdit*>(QStringLiteral("txt_Usuario"))->setText(usuario);
        j.findChild<QLineEdit*>(QStringLiteral("Txt_Senha"))->setText(senha);
        j.findChild<QPushButton*>(QString::fromLatin1(botao))->click();
        return j.result();
    };
}
} // namespace

TEST_F(Login, JanelaControlesERegistro) {
    JanelaLogin j;
    j.carrega();
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Formulário de login simples"));
    EXPECT_EQ(j.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Versão ") + versaoTexto());
    EXPECT_EQ(j.findChild<QLineEdit*>(QStringLiteral("Txt_Senha"))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(j.findChild<QLineEdit*>(QStringLiteral("txt_Usuario"))->toolTip(), QStringLiteral("Usuario"));
    // The ampersand marks the shortcut letter and is part of the text that Qt returns.
    EXPECT_EQ(j.findChild<QPushButton*>(QStringLiteral("CMD_CONF"))->text(), QStringLiteral("&OK"));
    EXPECT_EQ(j.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(j.findChild<QPushButton*>(QStringLiteral("CMD_PESQ_USU"))->text(), QStringLiteral("..."));
    EXPECT_EQ(amb.valor(QStringLiteral("select nm_frm || '|' || tp_frm from glb_frms")), QStringLiteral("GLB_LOGIN|1"));
    EXPECT_EQ(estado().cdEmp, 1);
    EXPECT_EQ(estado().cdFilial, 1);
}

TEST_F(Login, MostraLoginEntraFicaAposErroEAvisaFilialSemGrupo) {
    // Without this link the login still succeeds, but a warning follows it. SetUp inserts the row
    // so that the other logins stay free of that message.
    amb.executa(QStringLiteral("delete from prc_grp_econ_prc_filial"));
    roteiro().modais.enqueue([](QDialog& j) {
        digita(QStringLiteral("10"), QStringLiteral("errada"))(j);
        // Zero is also the value of QDialog::Rejected, so the second attempt in this same window
        // is what proves it still usable.
        EXPECT_EQ(j.result(), 0); // not accepted: the window stays
        return digita(QStringLiteral("10"), QStringLiteral("demo"))(j);
    });
    MostraLogin();
    EXPECT_EQ(estado().cdUsu, 10);
    // The order matters: the group warning comes after the successful login, not with the failed
    // attempt.
    EXPECT_EQ(roteiro().textos(), (QStringList{QStringLiteral("Senha inválida!"),
                                               QStringLiteral("Filial sem vinculação à grupo econômico.")}));
}

// Enter on the focused OK logs in: it does not move the focus to Cancelar.
TEST_F(Login, EnterNoOkFocadoEntra) {
    amb.executa(QStringLiteral("delete from prc_grp_econ_prc_filial"));
    roteiro().modais.enqueue([](QDialog& j) {
        j.findChild<QLineEdit*>(QStringLiteral("txt_Usuario"))->setText(QStringLiteral("10"));
        j.findChild<QLineEdit*>(QStringLiteral("Txt_Senha"))->setText(QStringLiteral("demo"));
        auto* ok = j.findChild<QPushButton*>(QStringLiteral("CMD_CONF"));
        ok->setFocus();
        QKeyEvent aperta(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // sendEvent delivers the key straight to the button and returns once it is handled, so the
        // result read next already reflects the login.
        QApplication::sendEvent(ok, &aperta);
        return j.result();
    });
    MostraLogin();
    EXPECT_EQ(estado().cdUsu, 10);
}

TEST_F(Login, CancelarOuRecusaDoModuloEncerramOPrograma) {
    roteiro().modais.enqueue(digita(QString(), QString(), "cmdCancel"));
    // MostraLogin ends the program by throwing, which lets the test see the end and go on to the
    // next case.
    EXPECT_THROW(MostraLogin(), ProgramaEncerrado);
    // The code and password of user 13 are right. A wrong password would leave the window open;
    // the refused module ends the program.
    roteiro().modais.enqueue(digita(QStringLiteral("13"), QStringLiteral("X")));
    EXPECT_THROW(MostraLogin(), ProgramaEncerrado);
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Usuário não autorizado!"));
    // a window closed without OK (title bar, Escape)
    roteiro().modais.enqueue([](QDialog& j) {
        j.reject();
        return j.result();
    });
    EXPECT_THROW(MostraLogin(), ProgramaEncerrado);
    EXPECT_EQ(estado().cdUsu, 0);
}

TEST_F(Login, EdicaoSpedAbreSuaJanelaDepoisDoLogin) {
    int aberturas = 0;
    // The callback holds a reference to the local counter, so it has to be replaced by an empty
    // one before the test returns, or a later login could call it after the counter is gone.
    DefineJanelaSped([&] { ++aberturas; });
    roteiro().modais.enqueue(digita(QStringLiteral("10"), QStringLiteral("demo")));
    MostraLogin();
    EXPECT_EQ(aberturas, 0); // not the SPED edition
    // Changing the product is the only difference between the two logins. Each MostraLogin uses up
    // one queued handler, hence the second enqueue.
    estado().produto = ProdutoSped;
    roteiro().modais.enqueue(digita(QStringLiteral("10"), QStringLiteral("demo")));
    MostraLogin();
    EXPECT_EQ(aberturas, 1);
    DefineJanelaSped({});
}

// The documented demo user (10, "DEMO") logs in on the demo data, and user 1
// with the password of the day of the configured secret.
TEST(LoginDemo, UsuarioDemoEntraNosDadosDeDemonstracao) {
    // Built by hand instead of through the Login fixture, whose SetUp rows would mix with those
    // the demonstration script creates.
    AmbienteLogin amb(QStringLiteral("demo"));
    bool ok = false;
    // The script needs psql itself: \set and \i are commands of that client, not SQL, and would
    // fail through a database connection.
    const QString saida = psql(
        amb.banco.nome(),
        QStringLiteral("\\set escala 1\n\\i '%1/db/demo/gera_central.sql'\n").arg(QStringLiteral(TARIMO_RAIZ)), &ok);
    ASSERT_TRUE(ok) << saida.toStdString();
    roteiro().modais.enqueue(digita(QStringLiteral("10"), QStringLiteral("demo")));
    MostraLogin();
    EXPECT_EQ(estado().nmUsu, QStringLiteral("DEMO"));
    // No message also means that the demonstration branch is linked to an economic group, since
    // the login would otherwise warn about it.
    EXPECT_TRUE(roteiro().mensagens.isEmpty()) << roteiro().textos().join(QLatin1Char('\n')).toStdString();

    const QString senhaDia =
        SenhaDoDia(QDate::fromString(amb.valor(QStringLiteral("select current_date")), Qt::ISODate), SegredoTeste);
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("1"), senhaDia), ResultadoLogin::Entrou);
    EXPECT_EQ(ConfirmaLogin(QStringLiteral("12"), QStringLiteral("INATIVO")), ResultadoLogin::FocoUsuario);
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Usuário Inativo!"));
}

// The login's user search on the demonstration data: the login forces branch
// 1, which has no store data source there, so the central database answers.
TEST(LoginDemo, PesquisaDeUsuarioFuncionaSemFonteDaLoja) {
    AmbienteLogin amb(QStringLiteral("demop"));
    bool ok = false;
    const QString saida = psql(
        amb.banco.nome(),
        QStringLiteral("\\set escala 1\n\\i '%1/db/demo/gera_central.sql'\n").arg(QStringLiteral(TARIMO_RAIZ)), &ok);
    ASSERT_TRUE(ok) << saida.toStdString();
    // A precondition: on a machine that has this data source, the search could be answered by the
    // store and the test would prove nothing.
    ASSERT_FALSE(ExisteOdbc(QStringLiteral("PDV_LJ01")));
    roteiro().modais.enqueue([](QDialog& janela) {
        // The cast to a reference throws std::bad_cast if the window that opened is not the
        // search.
        auto& j = dynamic_cast<JanelaConsulta&>(janela);
        j.findChild<QComboBox*>(QStringLiteral("CBO_CAMPOS"))->setCurrentIndex(0);
        j.findChild<QLineEdit*>(QStringLiteral("txt_Procura"))->setText(QStringLiteral("DEM"));
        j.findChild<QPushButton*>(QStringLiteral("CMD_PESQ"))->click();
        int linha = -1;
        // Row 0 is skipped, and linha stays -1 when no row matches. The name is trimmed before
        // comparing because the grid's text may carry blanks.
        for (int l = 1; l < j.grade().linhas(); ++l)
            if (j.grade().texto(l, 1).trimmed() == QLatin1String("DEMO"))
                linha = l;
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this lambda
        // returns an int. The test below therefore has to guard the choice of the row.
        EXPECT_GT(linha, 0) << roteiro().textos().join(QLatin1Char('\n')).toStdString();
        if (linha > 0)
            j.escolheLinha(linha);
        return j.result();
    });
    JanelaLogin login;
    login.carrega();
    login.findChild<QPushButton*>(QStringLiteral("CMD_PESQ_USU"))->click();
    // The code chosen in the search reaches the field padded to three digits: 10 becomes "010".
    EXPECT_EQ(login.findChild<QLineEdit*>(QStringLiteral("txt_Usuario"))->text(), QStringLiteral("010"));
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
}

TEST_F(Login, PesquisaDeOperadorPoeOCodigoComTresDigitos) {
    // The handlers are queued in the order the windows open: first the login, then the search that
    // its button opens. Swapping them would hand each one the wrong window.
    roteiro().modais.enqueue([](QDialog& j) {
        // The click returns after the nested search has closed, so the code is already in the
        // field on the next line.
        j.findChild<QPushButton*>(QStringLiteral("CMD_PESQ_USU"))->click();
        EXPECT_EQ(j.findChild<QLineEdit*>(QStringLiteral("txt_Usuario"))->text(), QStringLiteral("010"));
        j.findChild<QLineEdit*>(QStringLiteral("Txt_Senha"))->setText(QStringLiteral("demo"));
        j.findChild<QPushButton*>(QStringLiteral("CMD_CONF"))->click();
        return j.result();
    });
    roteiro().modais.enqueue([](QDialog& consulta) {
        EXPECT_EQ(consulta.objectName(), QStringLiteral("GLB_CONSULTA"));
        // The search hands its choice to the login through the shared estado().retornos, and the
        // accepted result tells the login to take it. The unpadded "10" shows that the login
        // window adds the zeros.
        estado().retornos[0] = QStringLiteral("10"); // the row the user picked
        return int(QDialog::Accepted);
    });
    MostraLogin();
    EXPECT_EQ(estado().cdUsu, 10);
}

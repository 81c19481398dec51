// Access checks with their audit rows, the branch check, the release window
// GLB_SENHA and the password-of-the-day window FRM_SENHA_DIA.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/acesso/Acesso.h"
#include "core/acesso/JanelaSenha.h"
#include "core/acesso/JanelaSenhaDia.h"
#include "core/acesso/SenhaDia.h"
#include "test_login_apoio.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Groups: 1 all rights, 2 operators (window PDV_MOV kinds 0 and 3 granted,
// kind 2 revoked; procedure 81), 3 an inactive group with all rights, window
// rights and procedure 500. Users: 1 admin, 20 operator, 21 only in group 3,
// 22 operator and supervisor of procedure 500, 23 inactive user in group 1.
class Acesso : public ::testing::Test {
protected:
    // Seeds groups, rights, users and branches, then judges each access function by its return
    // value, the messages kept in roteiro() and the audit rows read through amb.auditoria().
    // estado().cdUsu is the logged-in user, 20 unless a test changes it, and audit rows carry that
    // number even when another user's rights are checked. Modal windows are scripted: a handler
    // queued in roteiro().modais before the call receives the dialog, works its controls and
    // returns its result. Several tests lean on the same seeds, so changing one right can alter
    // many expected lists.
    Acesso() : amb(QStringLiteral("acesso")) {}
    void SetUp() override {
        // In glb_procd the values are group, window, kind and granted flag: (2, 1, 2, 0) is a
        // right that exists but is switched off, unlike kind 1, which has no row at all. The
        // glb_grp_usu_autr rows follow the same idea with group, procedure and flag. User 20 is
        // tied to branch 2 only.
        amb.executa(QStringLiteral(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 1, 'MATRIZ'), (1, 2, 'LOJA');"
            "insert into glb_frms (cd_frm, nm_frm) values (1, 'PDV_MOV'), (2, 'FRM_SENHA_DIA');"
            "insert into glb_grp_usu (cd_grp, ds_grp, td_priv, sts_grp) values (1, 'ADM', 1, 0), (2, 'OPER', 0, 0), "
            "  (3, 'INATIVO', 1, 1), (4, 'SUPERVISAO', 0, 0);"
            "insert into glb_usu_grp values (1, 1), (20, 2), (21, 3), (22, 2), (22, 4), (23, 1);"
            "insert into glb_procd values (2, 1, 0, 1), (2, 1, 3, 1), (2, 1, 2, 0), (3, 1, 4, 1), (3, 2, 0, 1);"
            "insert into glb_grp_usu_autr values (2, 81, 1), (3, 500, 1), (4, 500, 1), (2, 82, 0);"
            "insert into glb_procd_outr values (500, 'PROCEDIMENTO DA CASA');"
            "insert into glb_usu_filial values (1, 2, 20);"));
        criaUsuario(1, QStringLiteral("ADMINISTRADOR"), QString());
        criaUsuario(20, QStringLiteral("OPERADOR"), QStringLiteral("oper"));
        criaUsuario(21, QStringLiteral("INATIVO NO GRUPO"), QStringLiteral("x"));
        // The release tests type this password, and those of users 21 and 23, in another letter
        // case, so the comparison has to ignore case.
        criaUsuario(22, QStringLiteral("SUPERVISOR"), QStringLiteral("Chefe"));
        // The final 1 marks the user inactive, while group 1 itself stays active; the refusal must
        // therefore come from the user and not from the group.
        criaUsuario(23, QStringLiteral("SUPERVISOR INATIVO"), QStringLiteral("chefe"), 1);
        estado().cdUsu = 20;
    }
    // Takes the day from the database's current_date and not from the test process, so a different
    // clock or time zone there does not upset the expected password.
    QString senhaDoDia() const {
        return SenhaDoDia(QDate::fromString(amb.valor(QStringLiteral("select current_date")), Qt::ISODate),
                          SegredoTeste);
    }
    AmbienteLogin amb;
};

} // namespace

TEST_F(Acesso, TodosOsDireitosPassamEmTudoComUmaAuditoriaPorVerificacao) {
    // The spaces are deliberate: the audit rows below show the name trimmed.
    const QString pdv = QStringLiteral(" PDV_MOV ");
    for (qint32 tipo : {0, 1, 2, 3, 4})
        EXPECT_TRUE(VerificaAcesso(1, tipo, pdv)) << tipo;
    // This window is not in glb_frms, so an all-rights group must pass without a catalogue entry.
    EXPECT_TRUE(VerificaAcesso(1, TipoAcesso::Abrir, QStringLiteral("JANELA_SEM_DIREITO")));
    EXPECT_TRUE(VerificaAcesso(1, TipoAcesso::Procedimento, QStringLiteral("GLB_SENHA"), 81,
                               QStringLiteral("LIBERAR ENTREGA COM VENDA A MAIS DE 24 HORAS")));
    // Seven checks give seven rows. They start with 20, the logged-in user, although the rights
    // checked were those of user 1.
    EXPECT_EQ(amb.auditoria(),
              (QStringList{"20|PDV_MOV=> Abrir", "20|PDV_MOV=> Inclusão", "20|PDV_MOV=> Alteração",
                           "20|PDV_MOV=> Pesquisa", "20|PDV_MOV=> Exclui", "20|JANELA_SEM_DIREITO=> Abrir",
                           "20|GLB_SENHA=> LIBERAR ENTREGA COM VENDA A MAIS DE 24 HORAS"}));
    // ignoring all rights, the group grants only what it was given
    EXPECT_FALSE(VerificaAcesso(1, TipoAcesso::Abrir, pdv, 0, {}, true, true));
    // The refusal is audited too: 7 + 1 = 8. Group 1 has no glb_procd row, so nothing is left to
    // grant once its all-rights flag is ignored.
    EXPECT_EQ(amb.auditoria().size(), 8);
    EXPECT_TRUE(roteiro().mensagens.isEmpty());
}

TEST_F(Acesso, DireitosDeJanelaEProcedimentoSoDeGruposAtivos) {
    // Kinds 0 to 4 are decided by the window name and leave the procedure at 0; kind 6 is decided
    // by the procedure number. The first case uses lower case to show that window names match in
    // any case.
    const struct {
        qint32 usuario, tipo, procedimento;
        const char* tela;
        bool permitido;
    } casos[] = {
        {20, 0, 0, "pdv_mov", true},        {20, 3, 0, "PDV_MOV", true},
        {20, 2, 0, "PDV_MOV", false},                                        // right present but not granted
        {20, 1, 0, "PDV_MOV", false},                                        // no row
        {20, 6, 81, "GLB_SENHA", true},     {20, 6, 82, "GLB_SENHA", false}, // TP_PROCD 0
        {21, 0, 0, "PDV_MOV", false},                                        // inactive group: not all rights
        {21, 4, 0, "PDV_MOV", false},                                        // ... not window rights
        {21, 6, 500, "GLB_SENHA", false},                                    // ... not named procedures
        {21, 0, 0, "FRM_SENHA_DIA", false}, {22, 6, 500, "GLB_SENHA", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(VerificaAcesso(c.usuario, c.tipo, QString::fromLatin1(c.tela), c.procedimento,
                                 QStringLiteral("DESCRICAO"), true),
                  c.permitido)
            << c.usuario << " " << c.tipo << " " << c.procedimento << " " << c.tela;
    EXPECT_TRUE(roteiro().mensagens.isEmpty()); // quiet
    // One audit row per case, 11 in all, whether it was granted or refused.
    EXPECT_EQ(amb.auditoria().size(), int(std::size(casos)));

    // not quiet: the window refusal says so; a named procedure refuses silently
    EXPECT_FALSE(VerificaAcesso(20, 1, QStringLiteral("PDV_MOV")));
    EXPECT_FALSE(VerificaAcesso(20, 6, QStringLiteral("GLB_SENHA"), 82, QStringLiteral("X")));
    // Two refusals but a single text: only the window check spoke.
    EXPECT_EQ(roteiro().textos(), QStringList{QStringLiteral("Usuário não autorizado.")});
}

TEST_F(Acesso, ProcedimentoNomeadoECadastradoQuandoFalta) {
    // Registration does not depend on the outcome: user 20 is refused, yet 700 enters
    // glb_procd_outr with this text.
    EXPECT_FALSE(VerificaAcesso(20, 6, QStringLiteral("GLB_SENHA"), 700, QStringLiteral("NOVO PROCEDIMENTO"), true));
    // The code now exists, so the new description must neither add a row nor replace the first
    // text.
    EXPECT_TRUE(VerificaAcesso(1, 6, QStringLiteral("GLB_SENHA"), 700, QStringLiteral("OUTRO TEXTO"), true));
    // Joins the row count and the stored text in one value, so a duplicate and an overwrite both
    // fail the same comparison.
    EXPECT_EQ(amb.valor(QStringLiteral("select count(*) || '|' || min(ds_outr_procd) from glb_procd_outr "
                                       "where cd_outr_procd = 700")),
              QStringLiteral("1|NOVO PROCEDIMENTO"));
    // a named procedure without description: registered, audited, then refused
    EXPECT_FALSE(VerificaAcesso(20, 6, QStringLiteral("GLB_SENHA"), 701, QString(), true));
    // The message appears although the call was made quiet.
    EXPECT_EQ(roteiro().textos(), QStringList{QStringLiteral("Informe a descrição do procedimento.")});
    // One row for each of the three calls, the one without a description included.
    EXPECT_EQ(amb.auditoria().size(), 3);
}

TEST_F(Acesso, UsuarioNaFilialEVariasFiliais) {
    estado().cdFilial = 2;
    EXPECT_TRUE(UsuarioNaFilial(20));
    EXPECT_TRUE(UsuarioNaFilial(20, 2));
    // With an explicit branch the refusal speaks of postings; without one, as below,
    // estado().cdFilial is used and the text speaks of entering the branch.
    EXPECT_FALSE(UsuarioNaFilial(20, 1));
    estado().cdFilial = 1;
    EXPECT_FALSE(UsuarioNaFilial(20));
    EXPECT_EQ(roteiro().textos(),
              (QStringList{QStringLiteral("Usuário não autorizado a efetuar lançamentos na filial solicitada!"),
                           QStringLiteral("Usuário não autorizado a entrar na filial solicitada!")}));
    // Two branches are seeded for company 1, which is enough to count as several.
    EXPECT_TRUE(VariasFiliais());
}

// ---- GLB_SENHA -----------------------------------------------------------------

namespace {
// Builds one login attempt for a release window. The texts are captured by value because the
// returned function may run after the caller's temporaries are gone.
std::function<int(QDialog&)> libera(const QString& usuario, const QString& senha) {
    return [=](QDialog& j) {
        auto* u = j.findChild<QLineEdit*>(QStringLiteral("txt_Usuario"));
        u->setText(usuario);
        // setText() does not emit editingFinished, so it is raised by hand to run whatever the
        // window does on leaving the field, such as padding 21 to 021.
        emit u->editingFinished();
        j.findChild<QLineEdit*>(QStringLiteral("Txt_Senha"))->setText(senha);
        j.findChild<QPushButton*>(QStringLiteral("CMD_CONF"))->click();
        // Stays 0 while the window has not been accepted, which lets a test make several attempts
        // on the same dialog.
        return j.result();
    };
}
QString descricaoMostrada(QDialog& j) {
    return j.findChild<QLabel*>(QStringLiteral("LBL_DS_PROCEDIMENTO"))->text();
}
} // namespace

TEST_F(Acesso, LiberacaoPorSupervisor) {
    estado().liberado = true; // left over from an earlier release
    // Capturing by reference works because the handler runs inside SolicitaLiberacao, while the
    // test's locals still exist.
    roteiro().modais.enqueue([&](QDialog& j) {
        EXPECT_FALSE(estado().liberado); // the load resets it
        EXPECT_EQ(j.windowTitle(), QStringLiteral("Usuário e Senha"));
        EXPECT_EQ(j.pos(), QPoint(JanelaSenha::Esquerda, JanelaSenha::Topo));
        EXPECT_EQ(descricaoMostrada(j), QStringLiteral("LIBERAR ENTREGA COM VENDA A MAIS DE 24 HORAS"));
        // Four failed attempts in one open window: no user, unknown user, wrong password, no
        // permission. Each must leave exactly one message, in this order.
        libera(QString(), QString())(j);
        libera(QStringLiteral("99"), QStringLiteral("x"))(j);
        libera(QStringLiteral("22"), QStringLiteral("errada"))(j);
        libera(QStringLiteral("21"), QStringLiteral("X"))(j); // right password, inactive group
        EXPECT_EQ(j.findChild<QLineEdit*>(QStringLiteral("txt_Usuario"))->text(), QStringLiteral("021"));
        // User 1 was created with an empty password and gets in with the password of the day,
        // typed in capitals.
        return libera(QStringLiteral("1"), senhaDoDia().toUpper())(j);
    });
    EXPECT_TRUE(SolicitaLiberacao(TipoAcesso::Procedimento, 81));
    // The releasing user is kept as three digits, 1 becoming 001.
    EXPECT_EQ(estado().usuarioLiberacao, QStringLiteral("001"));
    EXPECT_EQ(roteiro().textos(),
              (QStringList{QStringLiteral("Informe o código do Usuário"), QStringLiteral("Usuário não Cadastrado!"),
                           QStringLiteral("Senha inválida!"), QStringLiteral("Usuário sem permissão!")}));
}

TEST_F(Acesso, LiberacaoRecusaSupervisorInativoEEscapeNaoLibera) {
    roteiro().modais.enqueue([](QDialog& j) {
        libera(QStringLiteral("23"), QStringLiteral("CHEFE"))(j);
        // A refused attempt must not close the window with success, so the result is still 0
        // before Escape.
        EXPECT_EQ(j.result(), 0);
        j.reject(); // Escape
        return j.result();
    });
    EXPECT_FALSE(SolicitaLiberacao(TipoAcesso::Procedimento, 81));
    EXPECT_EQ(roteiro().textos(), QStringList{QStringLiteral("Usuário Inativo!")});
    EXPECT_FALSE(estado().liberado);
    EXPECT_TRUE(estado().usuarioLiberacao.isEmpty());
    // The inactive user is turned away before an access check could write its row.
    EXPECT_TRUE(amb.auditoria().isEmpty());
}

TEST_F(Acesso, LiberacaoDeProcedimentoForaDaTabelaFixaGuardaADescricaoDoCadastro) {
    roteiro().modais.enqueue([](QDialog& j) {
        EXPECT_EQ(descricaoMostrada(j), QStringLiteral("PROCEDIMENTO DA CASA"));
        return libera(QStringLiteral("22"), QStringLiteral("CHEFE"))(j);
    });
    EXPECT_TRUE(SolicitaLiberacao(TipoAcesso::Procedimento, 500));
    // The row names user 20, who asked for the release, and not 22, who granted it.
    EXPECT_EQ(amb.auditoria(), QStringList{QStringLiteral("20|GLB_SENHA=> PROCEDIMENTO DA CASA")});

    // codes of the fixed table show its text when the catalogue has none;
    // 109 keeps the catalogue's
    amb.executa(QStringLiteral("insert into glb_procd_outr values (109, 'TROCA DE FORMA (CASA)'), (15, NULL)"));
    // Both windows are only loaded, not shown, so their descriptions can be compared without
    // scripting a dialog. The catalogue row of 15 holds NULL, which must fall back to the fixed
    // text.
    JanelaSenha j109, j15;
    j109.InicializaVariaveis(TipoAcesso::Procedimento, 109);
    j15.InicializaVariaveis(TipoAcesso::Procedimento, 15);
    EXPECT_EQ(j109.descricao(), QStringLiteral("TROCA DE FORMA (CASA)"));
    EXPECT_EQ(j15.descricao(), QStringLiteral("LIBERAÇÃO DE PERCENTUAL DE DESCONTO"));
}

// ---- FRM_SENHA_DIA -------------------------------------------------------------

namespace {
struct Rotulos {
    QString dia, senha;
};
Rotulos rotulos(JanelaSenhaDia& j) {
    return {j.findChild<QLabel*>(QStringLiteral("LBL_DIA"))->text(),
            j.findChild<QLabel*>(QStringLiteral("LBL_SENHA_DIA"))->text()};
}
} // namespace

TEST_F(Acesso, SenhaDoDiaSoParaUsuarioComDireitoALerAJanela) {
    JanelaSenhaDia j;
    EXPECT_EQ(j.windowTitle(), QStringLiteral("TARIMO - Senha do dia"));
    auto* botao = j.findChild<QPushButton*>(QStringLiteral("cmd_senha"));
    // The timer is found by object name, so renaming it in the window breaks the assertion below.
    auto* timer = j.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_TRUE(botao && timer);

    // User 0 is stopped before the access check, so this click leaves no audit row.
    estado().cdUsu = 0; // nobody logged in
    botao->click();
    estado().cdUsu = 21; // right to the window only through an inactive group
    botao->click();
    EXPECT_EQ(rotulos(j).senha, QString());
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(roteiro().textos(), (QStringList{QStringLiteral("Entre no sistema antes de consultar a senha do dia."),
                                               QStringLiteral("Usuário não autorizado.")}));

    estado().cdUsu = 1;
    botao->click();
    const QDate hoje = QDate::fromString(amb.valor(QStringLiteral("select current_date")), Qt::ISODate);
    EXPECT_EQ(rotulos(j).dia, QStringLiteral("Dia: ") + hoje.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(rotulos(j).senha, QStringLiteral("Senha: ") + senhaDoDia());
    EXPECT_TRUE(timer->isActive());
    // The password stays visible for 8000 ms, that is 8 seconds.
    EXPECT_EQ(timer->interval(), 8000);
    // the timer's tick empties both labels (shortened here to keep the test quick)
    timer->start(1);
    // No event loop runs in a test, so the timer can fire only inside processEvents(). The 2000 ms
    // limit turns a timer that does not clear the labels into a failed check instead of a hang.
    QElapsedTimer espera;
    espera.start();
    while (!rotulos(j).senha.isEmpty() && espera.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(rotulos(j).dia, QString());
    EXPECT_EQ(rotulos(j).senha, QString());
    // Three clicks but two rows: the refused user 21 and the accepted user 1.
    EXPECT_EQ(
        amb.valor(QStringLiteral("select count(*) from glb_usu_auditoria where acao_frm = 'FRM_SENHA_DIA=> Abrir'")),
        QStringLiteral("2"));
}

TEST(AcessoSemSegredo, JanelaDaSenhaDoDiaDizQueNaoHaSenha) {
    // The false argument sets up the environment without a secret. The fixture is not used, so the
    // group and membership that let user 1 open the window are inserted here.
    AmbienteLogin amb(QStringLiteral("acesso"), false);
    amb.executa(
        QStringLiteral("insert into glb_grp_usu values (1, 'ADM', 1, 0); insert into glb_usu_grp values (1, 1);"));
    estado().cdUsu = 1;
    JanelaSenhaDia j;
    j.findChild<QPushButton*>(QStringLiteral("cmd_senha"))->click();
    EXPECT_EQ(rotulos(j).senha, QStringLiteral("Senha do dia não configurada"));
    // The date label stays empty as well, so no day is shown without a password.
    EXPECT_EQ(rotulos(j).dia, QString());
    EXPECT_EQ(roteiro().textos(), QStringList{MensagemSemSenhaDia});
}

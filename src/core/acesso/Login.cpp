/*
 * Decides whether a typed user may enter and carries the program from the login window to its
 * first step. MostraLogin shows the window, whose OK calls ConfirmaLogin; the two communicate
 * through estado(), where the release flag and current user are written once the checks have
 * passed. AposLogin then relies on the company and branch that JanelaLogin::carrega set there.
 */
#include "core/acesso/Login.h"

#include "core/acesso/Acesso.h"
#include "core/dados/Dados.h"
#include "core/interface/Dialogos.h"
#include "core/erros/Encerramento.h"
#include "core/configuracao/Estado.h"
#include "core/acesso/JanelaLogin.h"
#include "core/interface/Mensagens.h"
#include "core/acesso/SenhaDia.h"

namespace tarimo {

namespace {
// Holds the function set by DefineJanelaSped. Being a local static, it exists from the first call
// on; until it is set it is empty and tests false in AposLogin.
std::function<void()>& janelaSped() {
    static std::function<void()> abre;
    return abre;
}
} // namespace

ResultadoLogin ConfirmaLogin(const QString& usuario, const QString& senha) {
    const std::optional<qint32> codigo = CodigoDigitado(usuario);
    if (!codigo) {
        MsgInconsistencia(QStringLiteral("Código do Usuário deve ser informado."));
        return ResultadoLogin::FocoUsuario;
    }
    bool leu = true;
    // A negative code skips the read and leaves leu true, so it is reported as an unauthorised
    // user, not as a failed check. Code 0 is looked up.
    const std::optional<UsuarioLido> lido = *codigo < 0 ? std::nullopt : LeUsuario(*codigo, &leu);
    if (!leu) {
        MsgInconsistencia(MsgLoginNaoVerificado);
        return ResultadoLogin::FocoUsuario;
    }
    if (!lido) {
        MsgInconsistencia(QStringLiteral(" Usuário não Autorizado!"));
        return ResultadoLogin::FocoUsuario;
    }
    if (lido->sit != 0) {
        MsgInconsistencia(QStringLiteral("Usuário Inativo!"));
        return ResultadoLogin::FocoUsuario;
    }
    if (lido->cdUsu == UsuarioAdministrador && SegredoSenhaDia().isEmpty()) {
        MsgInconsistencia(MensagemSemSenhaDia);
        return ResultadoLogin::FocoUsuario;
    }
    QString data;
    if (!SenhaConfere(senha, SenhaEsperada(lido->cdUsu, lido->senha, data))) {
        MsgInconsistencia(QStringLiteral("Senha inválida!"));
        return ResultadoLogin::FocoSenha;
    }
    if (!VerificaAcesso(lido->cdUsu, TipoAcesso::Procedimento, QStringLiteral("GLB_LOGIN"),
                        ProcedimentoModuloMotoqueiro, DescricaoModuloMotoqueiro, false, false)) {
        MsgAdvertencia(QStringLiteral("Usuário não autorizado!"));
        return ResultadoLogin::Recusado;
    }
    // Any check that could not run refuses the login: a failed count must not
    // skip the branch check.
    bool contou = false;
    const bool varias = VariasFiliais(&contou);
    if (!contou) {
        MsgInconsistencia(MsgLoginNaoVerificado);
        return ResultadoLogin::Permanece;
    }
    // With a single branch the user's branch is not checked.
    if (varias && !UsuarioNaFilial(lido->cdUsu))
        return ResultadoLogin::Permanece;

    // Written last, so a refused attempt leaves the previous user's code and name in place.
    Estado& e = estado();
    e.liberado = true;
    e.cdUsu = lido->cdUsu;
    e.nmUsu = lido->nmUsu;
    return ResultadoLogin::Entrou;
}

void AposLogin() {
    const QVariant grupo = BuscaValorCampo(QStringLiteral("PRC_GRP_ECON_PRC_FILIAL"), QStringLiteral("CD_GRP_ECON"),
                                           QStringLiteral("CD_EMP = ? AND CD_FILIAL = ?"),
                                           {qint32(estado().cdEmp), qint32(estado().cdFilial)});
    // A missing link and group 0 are treated alike; the notice does not undo the login.
    if (!grupo.isValid() || grupo.toInt() == 0)
        MsgInformacao(QStringLiteral("Filial sem vinculação à grupo econômico."));
    if (estado().produto == ProdutoSped && janelaSped())
        janelaSped()();
}

void DefineJanelaSped(std::function<void()> abre) {
    janelaSped() = std::move(abre);
}

// The inner block destroys the login window before AposLogin, which may open another modal one.
void MostraLogin() {
    {
        JanelaLogin janela;
        janela.carrega();
        dialogos().executaModal(janela);
    }
    if (!estado().liberado)
        EncerraPrograma();
    AposLogin();
}

} // namespace tarimo

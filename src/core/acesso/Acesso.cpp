/*
 * Decides whether a user may do something, and supplies the user data and passwords that the
 * windows need for it. VerificaAcesso is the centre: it registers a named procedure if needed,
 * writes the audit row, and then looks for an active group of the user that grants the right. The
 * current user, company and branch come from the shared state, which this code reads but does not
 * change. A query that fails counts as a refusal. LeUsuario, SenhaEsperada and SenhaConfere serve
 * the step before, when a window identifies the user.
 */
#include "core/acesso/Acesso.h"

#include <QHash>
#include <QSysInfo>

#include "core/configuracao/Conexao.h"
#include "core/dados/Dados.h"
#include "core/interface/Entrada.h"
#include "core/configuracao/Estado.h"
#include "core/interface/Mensagens.h"
#include "core/acesso/SenhaDia.h"
#include "core/configuracao/Versao.h"

namespace tarimo {

namespace {

// Hourglass for the whole check, restored on every way out.
struct PonteiroEspera {
    PonteiroEspera() { CursorEspera(); }
    ~PonteiroEspera() { CursorPadrao(); }
    // A copy would restore the pointer a second time when destroyed, possibly while the check is
    // still running.
    PonteiroEspera(const PonteiroEspera&) = delete;
    PonteiroEspera& operator=(const PonteiroEspera&) = delete;
};

// Tries the formats in order and returns the first valid date, or an invalid one when none fits.
// The whole text must match, so "2024-05-10T08:30:00" fails the first four and is read by the
// last. Formats with an hour go through QDateTime and lose the time. Slashed dates are read day
// first: "03/04/2024" is 3 April.
QDate dataDoTexto(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* formato :
         {"dd/MM/yyyy", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
        const QString f = QString::fromLatin1(formato);
        const QDate d = f.contains(QLatin1Char('H')) ? QDateTime::fromString(t, f).date() : QDate::fromString(t, f);
        if (d.isValid())
            return d;
    }
    return {};
}

// The columns of the audit row are bounded; a long machine name must not make
// the check fail.
QString cabe(const QString& texto, int tamanho) {
    return texto.left(tamanho);
}

// The user written is the one logged in, not the one being checked: when a supervisor releases an
// operation, the row carries the operator's code. Screen and action are joined as "GLB_SENHA=> "
// plus the action, and the joined text is cut to 200 characters.
bool gravaAuditoria(const QString& nomeTela, const QString& acao) {
    const Estado& e = estado();
    const qint32 usuario = e.cdUsu == 0 ? UsuarioAdministrador : e.cdUsu;
    const QString sistema = e.tituloPrograma.isEmpty() ? e.produto : e.tituloPrograma;
    return Executa_Insert(QStringLiteral("GLB_USU_AUDITORIA"),
                          {QStringLiteral("CD_USU"), QStringLiteral("ACAO_FRM"), QStringLiteral("MAQUINA"),
                           QStringLiteral("SISTEMA"), QStringLiteral("VERSAO")},
                          {usuario, cabe(nomeTela.trimmed() + QStringLiteral("=> ") + acao.trimmed(), 200),
                           cabe(NomeProprio(QSysInfo::machineHostName()), 60), cabe(sistema, 60), versaoTexto()});
}

// Registers a named procedure missing from the catalogue. false when the
// look-up or the insert failed (both already reported).
bool registraProcedimento(qint32 cdProcd, const QString& dsProcd) {
    ResultadoSql r;
    if (Executa_Select(r, QStringLiteral("GLB_PROCD_OUTR"), QStringLiteral("CD_OUTR_PROCD"),
                       QStringLiteral("CD_OUTR_PROCD = ?"), {}, false, false, {}, true, ConexaoEscolhaCentral,
                       {cdProcd}))
        return true;
    // A false from the select means either no row or a failed query. The insert is tried only when
    // the query ran, so a failed look-up does not lead to a blind insert.
    if (r.executado() &&
        Executa_Insert(QStringLiteral("GLB_PROCD_OUTR"),
                       {QStringLiteral("CD_OUTR_PROCD"), QStringLiteral("DS_OUTR_PROCD")}, {cdProcd, dsProcd}))
        return true;
    MsgInformacao(QStringLiteral("Não foi possível cadastrar o procedimento ") + dsProcd);
    return false;
}

// Selects the constant 1, since just the presence of a row matters. A failed query also gives
// false, so callers deny access when the database cannot answer.
bool existe(const QString& tabelas, const QString& condicao, const QVariantList& parametros) {
    ResultadoSql r;
    return Executa_Select(r, tabelas, QStringLiteral("1"), condicao, {}, false, false, {}, true, ConexaoEscolhaCentral,
                          parametros);
}

} // namespace

QString TextoAcao(qint32 tipo) {
    switch (tipo) {
    case TipoAcesso::Abrir:
        return QStringLiteral("Abrir");
    case TipoAcesso::Inclusao:
        return QStringLiteral("Inclusão");
    case TipoAcesso::Alteracao:
        return QStringLiteral("Alteração");
    case TipoAcesso::Pesquisa:
        return QStringLiteral("Pesquisa");
    case TipoAcesso::Exclusao:
        return QStringLiteral("Exclui");
    default:
        return {};
    }
}

QString DescricaoProcedimentoPadrao(qint32 codigo) {
    // Built once, on the first call. A code outside the table yields an empty string, which
    // JanelaSenha tests to decide whether to keep the description it already has.
    static const QHash<qint32, QString> descricoes = {
        {14, QStringLiteral("TRATAMENTO ORÇAMENTO DE VENDAS\\COMPRAS")},
        {15, QStringLiteral("LIBERAÇÃO DE PERCENTUAL DE DESCONTO")},
        {17, QStringLiteral("TRATAMENTO ORÇAMENTO DE COMPRAS")},
        {24, QStringLiteral("DATA DE ENTRADA DE NOTA FISCAL APÓS EXPORTAÇÃO ESCRITA FISCAL")},
        {25, QStringLiteral("ESTORNO DE PEDIDO DE VENDAS CANCELADO")},
        {26, QStringLiteral("ESTORNO DE ENTRADA DE NOTA FISCAL APÓS EXPORTAÇÃO ESCRITA FISCAL")},
        {27, QStringLiteral("ACESSO TELA DE TRIBUTAÇÃO DE PRODUTOS")},
        {32, QStringLiteral("IMPRESSÃO DA DIVERGÊNCIA DE CHEK OUT DO RESSUPRIMENTO")},
        {33, QStringLiteral("RECONFERÊNCIA DE CHEK OUT DO RESSUPRIMENTO")},
        {79, QStringLiteral("LIBERAR FACEAMENTO ACIMA DA QUANTIDADE PERMITIDA")},
        {81, QStringLiteral("LIBERAR ENTREGA COM VENDA A MAIS DE 24 HORAS")},
        {83, QStringLiteral("LIBERAR VARIAÇÃO DE PREÇOS DE CUSTO NA ENTRADA DE NOTA FISCAL")},
        {89, QStringLiteral("LIBERAR NOTA FISCAL DE ENTRADA COM DESACORDO COMERCIAL (DESCONTO/PREÇO)")},
        {109, QStringLiteral("AUTORIZAR TROCA FORMA DE RECEBIMENTO")},
        {115, QStringLiteral("LIBERAR ENTRADA DE PRODUTOS COM VALIDADE CURTA")},
        {117, QStringLiteral("LIBERAR ENTRADA DE NOTA FISCAL COM TRIBUTACAO DIVERGENTE")},
    };
    return descricoes.value(codigo);
}

QString SenhaEsperada(qint32 cdUsu, const QString& senhaGravada, QString& data) {
    if (cdUsu != UsuarioAdministrador)
        return DecodificaTexto(senhaGravada);
    // The date is written back in the first format dataDoTexto tries, so the same text is read
    // back just below. The caller's variable is changed for user 1 alone; for others it stays
    // untouched.
    if (data.trimmed().isEmpty())
        data = DiaServidor().toString(QStringLiteral("dd/MM/yyyy"));
    return SenhaDoDia(dataDoTexto(data), SegredoSenhaDia());
}

bool SenhaConfere(const QString& digitada, const QString& esperada) {
    if (esperada.isEmpty())
        return false;
    return digitada.toUpper() == esperada.toUpper();
}

bool VerificaAcesso(qint32 cdUsu, qint32 tipo, const QString& nomeTela, qint32 cdProcd, const QString& dsProcd,
                    bool silencioso, bool ignoraTodosDireitos) {
    PonteiroEspera ponteiro;
    const bool procedimento = tipo == TipoAcesso::Procedimento;

    if (procedimento && !registraProcedimento(cdProcd, dsProcd))
        return false;

    // The row is written before the rights are looked up, so it records the attempt and not its
    // result: granted and refused checks leave the same row.
    if (!gravaAuditoria(nomeTela, procedimento ? dsProcd : TextoAcao(tipo)))
        return false;

    // One active group with TD_PRIV = 1 grants any kind of access and ends the check here. With
    // ignoraTodosDireitos this shortcut is skipped, and the user needs the specific right even
    // when in such a group.
    if (!ignoraTodosDireitos &&
        existe(QStringLiteral("GLB_GRP_USU INNER JOIN GLB_USU_GRP ON GLB_GRP_USU.CD_GRP = GLB_USU_GRP.CD_GRP"),
               QStringLiteral("GLB_GRP_USU.TD_PRIV = 1 AND GLB_GRP_USU.STS_GRP = 0 AND GLB_USU_GRP.CD_USU = ?"),
               {cdUsu}))
        return true;

    if (procedimento) {
        // Tested after the full-rights shortcut, so a user with full rights passes even with a
        // blank description.
        if (dsProcd.trimmed().isEmpty()) {
            MsgAdvertencia(QStringLiteral("Informe a descrição do procedimento."));
            return false;
        }
        // A refusal of a procedure returns without a message whatever silencioso says; telling the
        // user is left to the caller.
        return existe(QStringLiteral("GLB_USU_GRP INNER JOIN GLB_GRP_USU_AUTR ON GLB_USU_GRP.CD_GRP = "
                                     "GLB_GRP_USU_AUTR.CD_GRP INNER JOIN GLB_GRP_USU ON GLB_GRP_USU.CD_GRP = "
                                     "GLB_USU_GRP.CD_GRP"),
                      QStringLiteral("GLB_USU_GRP.CD_USU = ? AND GLB_GRP_USU_AUTR.CD_PROCD = ? AND "
                                     "GLB_GRP_USU_AUTR.TP_PROCD = 1 AND GLB_GRP_USU.STS_GRP = 0"),
                      {cdUsu, cdProcd});
    }

    // The right belongs to a pair of kind and screen. For kind 1 and the name " clientes " the
    // query looks for PROCD = 1 and NM_FRM = "CLIENTES" in the user's active groups.
    if (existe(QStringLiteral("GLB_GRP_USU INNER JOIN GLB_USU_GRP ON GLB_GRP_USU.CD_GRP = GLB_USU_GRP.CD_GRP "
                              "INNER JOIN GLB_PROCD ON GLB_PROCD.CD_GRP = GLB_GRP_USU.CD_GRP "
                              "INNER JOIN GLB_FRMS ON GLB_FRMS.CD_FRM = GLB_PROCD.CD_FRM"),
               QStringLiteral("GLB_USU_GRP.CD_USU = ? AND GLB_GRP_USU.STS_GRP = 0 AND GLB_PROCD.STS_PROCD = 1 AND "
                              "GLB_PROCD.PROCD = ? AND GLB_FRMS.NM_FRM = ?"),
               {cdUsu, tipo, nomeTela.trimmed().toUpper()}))
        return true;
    if (!silencioso)
        MsgAdvertencia(QStringLiteral("Usuário não autorizado."));
    return false;
}

bool UsuarioNaFilial(qint32 cdUsu, qint32 cdFilial) {
    const qint32 filial = cdFilial == 0 ? estado().cdFilial : cdFilial;
    if (existe(QStringLiteral("GLB_USU_FILIAL"), QStringLiteral("CD_EMP = ? AND CD_FILIAL = ? AND CD_USU = ?"),
               {qint32(estado().cdEmp), filial, cdUsu}))
        return true;
    // The wording depends on the argument as received, not on the branch resolved above: 0 means
    // entering the current branch, any other value means posting entries in the one requested.
    MsgInconsistencia(cdFilial != 0
                          ? QStringLiteral("Usuário não autorizado a efetuar lançamentos na filial solicitada!")
                          : QStringLiteral("Usuário não autorizado a entrar na filial solicitada!"));
    return false;
}

// One branch gives false and two give true. A count that could not be read also gives false, so a
// caller that must tell these apart has to pass executado.
bool VariasFiliais(bool* executado) {
    ResultadoSql r;
    ExecutaConsulta(r, QStringLiteral("Select Count(*) From PRC_FILIAL"));
    const bool leu = r.executado() && r.next();
    if (executado)
        *executado = leu;
    return leu && r.value(0).toLongLong() > 1;
}

std::optional<UsuarioLido> LeUsuario(qint32 cdUsu, bool* executado) {
    ResultadoSql r;
    // The result of the call is ignored on purpose: the state of r separates a failed query from
    // an answer without rows. The column order here must match the indexes read below.
    Executa_Select(r, QStringLiteral("GLB_USU"),
                   QStringLiteral("GLB_USU.CD_USU, GLB_USU.NM_USU, GLB_USU.SENHA, GLB_USU.SIT"),
                   QStringLiteral("GLB_USU.CD_USU = ?"), {}, false, false, {}, false, ConexaoEscolhaCentral, {cdUsu});
    const bool leu = r.executado(); // an empty answer is a user that does not exist
    if (executado)
        *executado = leu;
    if (!leu || !r.next())
        return std::nullopt;
    UsuarioLido u;
    u.cdUsu = r.value(0).toInt();
    u.nmUsu = r.value(1).toString();
    u.senha = r.value(2).toString();
    u.sit = r.value(3).toInt();
    return u;
}

// "007" gives 7, "12a" gives nothing, and "2147483648", one past the largest 32-bit value, gives
// -1. A typed minus sign is refused as a non-digit, so -1 always means a code too large.
std::optional<qint32> CodigoDigitado(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 0x7F)
            return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v > std::numeric_limits<qint32>::max())
        return -1;
    return qint32(v);
}

} // namespace tarimo

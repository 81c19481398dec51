/*
 * Reads configuration values by key for the current company or branch, and keeps one row per
 * window in GLB_FRMS. RegistraTela creates that row or renews its caption; BuscaConfig later finds
 * it by name to note in GLB_CHAVE_FRM which window reads which key. A window must therefore be
 * registered before its keys are recorded, though the value is returned either way. The company
 * and the default branch come from estado().
 */
#include "core/dados/Catalogo.h"

#include <QWidget>

#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/interface/Entrada.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Transacao.h"
#include "core/erros/TrataErro.h"

namespace tarimo {

// Nothing in the returned text tells a missing value from a failed read. For the shared window,
// nomeTela must be the full registered name, since no sub-name is added here.
QString BuscaConfig(const QString& nomeTela, const QString& chave, qint32 nivel, qint32& cdFilial) {
    // Done before the level is looked at, so the caller's variable is filled in even for a
    // company-level key.
    if (cdFilial == 0)
        cdFilial = estado().cdFilial;
    const QString chaveLimpa = chave.trimmed();

    QString valor;
    ResultadoSql r;
    const bool porFilial = nivel != 0;
    // Keys are compared as SQL Server's usual collation does: without case.
    const QString condicao = porFilial ? QStringLiteral("CD_EMP = ? And CD_FILIAL = ? And UPPER(CD_CHAVE) = UPPER(?)")
                                       : QStringLiteral("CD_EMP = ? And UPPER(CD_CHAVE) = UPPER(?)");
    const QVariantList parametros = porFilial ? QVariantList{estado().cdEmp, cdFilial, chaveLimpa}
                                              : QVariantList{estado().cdEmp, chaveLimpa};
    if (Executa_Select(r, porFilial ? QStringLiteral("PRC_FILIAL_CONFIG") : QStringLiteral("PRC_EMP_CONFIG"),
                       QStringLiteral("VALOR"), condicao, QString(), false, false, QString(), false,
                       ConexaoEscolhaCentral, parametros) &&
        r.next())
        valor = r.value(0).toString();

    // Which window reads which key: recorded once, whatever the case the
    // caller wrote the key in.
    const qint32 cdFrm = BuscaValorCampo(QStringLiteral("GLB_FRMS"), QStringLiteral("CD_FRM"),
                                         QStringLiteral("UPPER(NM_FRM) = ?"), {nomeTela.trimmed().toUpper()})
                             .toInt();
    // cdFrm is 0 when the window is not registered or the lookup failed. No row is written then.
    if (cdFrm != 0 && !chaveLimpa.isEmpty()) {
        const QVariant existe =
            BuscaValorCampo(QStringLiteral("GLB_CHAVE_FRM"), QStringLiteral("CD_FRM"),
                            QStringLiteral("CD_FRM = ? And UPPER(CD_CHAVE) = UPPER(?)"), {cdFrm, chaveLimpa});
        if (!existe.isValid())
            Executa_Insert(QStringLiteral("GLB_CHAVE_FRM"),
                           {QStringLiteral("CD_FRM"), QStringLiteral("CD_CHAVE"), QStringLiteral("TIPO_PARAMETRO")},
                           {cdFrm, chaveLimpa, porFilial ? 1 : 0});
    }
    return valor;
}

// For callers that want the current branch and have no use for its number.
QString BuscaConfig(const QString& nomeTela, const QString& chave, qint32 nivel) {
    qint32 filial = 0;
    return BuscaConfig(nomeTela, chave, nivel, filial);
}

void RegistraTela(const QString& nomeTela, const QString& titulo, const QString& subNome, bool telaLogin) {
    QString registrado = nomeTela.trimmed().toUpper();
    if (registrado == QLatin1String("GLB_COMUM"))
        registrado += QLatin1Char('_') + subNome.trimmed().toUpper();
    const QString caption = NomeProprio(titulo.trimmed());

    ResultadoSql r;
    const bool achou = Executa_Select(r, QStringLiteral("GLB_FRMS"),
                                      QStringLiteral("GLB_FRMS.CD_FRM, GLB_FRMS.DS_CAPTION, GLB_FRMS.QT_ACESSOS"),
                                      QStringLiteral("NM_FRM = ?"), QString(), false, false, QString(), false,
                                      ConexaoEscolhaCentral, {registrado});
    if (achou && r.next()) {
        // Compared with the title as given, before NomeProprio changes its letter case: "CONTAS A
        // PAGAR" against a stored "Contas a Pagar" is no change and costs no write.
        if (titulo.trimmed().toUpper() == r.value(1).toString().trimmed().toUpper())
            return;
        Transacao t(conexaoCentral());
        if (!t.iniciada()) {
            TrataErro(t.falha(), true, false);
            return;
        }
        if (Executa_Update(QStringLiteral("GLB_FRMS"), {QStringLiteral("DS_CAPTION")}, {caption},
                           QStringLiteral("CD_FRM = ?"), false, {r.value(0)}))
            t.confirma();
        return; // otherwise rolled back by the guard
    }
    // Executa_Select reported its own failure; nothing is registered this time.
    if (!r.executado())
        return;

    // One transaction covers reading the highest code and inserting the row. Each return before
    // confirma leaves the guard to roll back.
    Transacao t(conexaoCentral());
    if (!t.iniciada()) {
        TrataErro(t.falha(), true, false);
        return;
    }
    Falha falha;
    // ProximoCodigo shows nothing to the user itself. It hands its failure over here, and 0 is its
    // sign of failure.
    const qint32 codigo = ProximoCodigo(QStringLiteral("GLB_FRMS"), QStringLiteral("GLB_FRMS.CD_FRM"), QString(),
                                        false, {}, &falha);
    if (codigo == 0) {
        TrataErro(falha, true, false);
        return;
    }
    bool ok = true;
    // The result is a date literal in the dialect's own syntax, so it enters the insert as an
    // expression; bound as a value it would be plain text.
    const QString hoje = DataServidor(std::nullopt, false, &ok);
    if (!ok)
        return;
    // Executa_Insert leaves out empty values, so a window without a title gets no DS_CAPTION. The
    // 0 of an ordinary window is a number, not empty, and is written.
    if (Executa_Insert(QStringLiteral("GLB_FRMS"),
                       {QStringLiteral("CD_FRM"), QStringLiteral("NM_FRM"), QStringLiteral("DS_CAPTION"),
                        QStringLiteral("TP_FRM"), QStringLiteral("QT_ACESSOS"), QStringLiteral("DT_ULT_ALT")},
                       {codigo, registrado, caption, telaLogin ? 1 : 0, 1, ValorSql::expressao(hoje)}))
        t.confirma();
}

void RegistraTela(const QWidget* janela, const QString& subNome, bool telaLogin) {
    if (janela)
        RegistraTela(janela->objectName(), janela->windowTitle(), subNome, telaLogin);
}

} // namespace tarimo

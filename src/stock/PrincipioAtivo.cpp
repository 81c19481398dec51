#include "stock/PrincipioAtivo.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"
#include "core/dados/Transacao.h"
#include "core/erros/Falha.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Mensagens.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

qint32 LeCodigoPrincipio(const QString& texto) {
    // Nine digits at most keep the value below 2147483647, so toInt cannot overflow: "999999999"
    // passes and a ten-digit text gives 0.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = texto.trimmed();
    if (!digitos.match(t).hasMatch())
        return 0;
    return t.toInt();
}

bool PrincipioExiste(qint32 codigo) {
    // The 0 that LeCodigoPrincipio returns for unusable text is answered here without a query.
    if (codigo <= 0)
        return false;
    const QVariant v = BuscaValorCampo(QStringLiteral("EST_PROD_PRINC_ATIVOS"), QStringLiteral("CD_PRINC_ATIVOS"),
                                       QStringLiteral("CD_PRINC_ATIVOS = ?"), {codigo});
    return v.isValid() && v.toLongLong() != 0;
}

namespace {

bool roda(const QString& sql, const QVariantList& valores, Falha& falha) {
    estado().ultimaInstrucao = sql;
    QSqlQuery q(conexaoCentral());
    if (!q.prepare(sql)) {
        falha = falhaDeSql(q, QStringLiteral("UnePrincipios"));
        return false;
    }
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        falha = falhaDeSql(q, QStringLiteral("UnePrincipios"));
        return false;
    }
    AnotaInstrucao(sql, QStringLiteral("UnePrincipios"));
    GravaLogConsulta(sql);
    return true;
}

} // namespace

// The two codes must differ: with equal codes the first DELETE would match all links of the
// principle in company 1.
ResultadoUniaoPrincipio UnePrincipios(qint32 manter, qint32 retirar) {
    for (;;) {
        Falha falha;
        bool ok = false;
        {
            // The transaction lives in its own block so that it has ended before a message waits
            // for the user or the connection is reopened.
            Transacao t(conexaoCentral());
            if (!t.iniciada()) {
                falha = t.falha();
            } else {
                // With product 7 linked to both principles, the DELETE drops its link to retirar
                // and the UPDATE then finds just the links that can move. The && chain stops at
                // the first failure, which keeps that step's error in falha.
                ok = roda(QStringLiteral("DELETE FROM EST_PROD_PRINC_ATIVOS_EST_PROD WHERE CD_EMP = 1"
                                         " AND CD_PRINC_ATIVOS = ? AND CD_PROD IN (SELECT K.CD_PROD FROM"
                                         " EST_PROD_PRINC_ATIVOS_EST_PROD K WHERE K.CD_EMP = 1 AND"
                                         " K.CD_PRINC_ATIVOS = ?)"),
                          {retirar, manter}, falha) &&
                     roda(QStringLiteral("UPDATE EST_PROD_PRINC_ATIVOS_EST_PROD SET CD_PRINC_ATIVOS = ?"
                                         " WHERE CD_EMP = 1 AND CD_PRINC_ATIVOS = ?"),
                          {manter, retirar}, falha) &&
                     roda(QStringLiteral("DELETE FROM EST_PROD_PRINC_ATIVOS WHERE CD_PRINC_ATIVOS = ?"), {retirar},
                          falha);
                if (ok) {
                    ok = t.confirma();
                    if (!ok)
                        falha = t.falha();
                } else {
                    t.desfaz();
                }
            }
        }
        if (ok)
            return ResultadoUniaoPrincipio::Unido;
        // Another table still points at the principle: nothing to repeat.
        if (falha.sqlState.startsWith(QLatin1String("23"))) {
            MsgAdvertencia(QStringLiteral("O Registro não pode ser excluido, pois está relacionado com outra tabela."));
            return ResultadoUniaoPrincipio::Falhou;
        }
        if (!TrataErro(falha, true, true, true))
            return ResultadoUniaoPrincipio::Falhou;
        // A repeat needs an open connection; when reopening fails the merge ends as Falhou.
        if (!conexaoCentral().isOpen() && !AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini")))
            return ResultadoUniaoPrincipio::Falhou;
    }
}

} // namespace tarimo

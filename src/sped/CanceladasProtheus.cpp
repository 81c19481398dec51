/*
 * Finds invoices the ERP reports as cancelled, pairs them with central invoices, and cancels or
 * restores the central ones. The search reads the ERP rows first, then loads participant codes and
 * central invoices by batches into two hash maps, and matches in memory, so the number of
 * statements grows with the batches and not with the rows. Cancelling and undoing share one
 * routine that gives one result per invoice, in input order. The table EST_NF_ALT_CANCEL links the
 * parts: the undo and the list of cancellations accept an invoice only when it has a row there.
 */
#include "sped/CanceladasProtheus.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "sped/ChavesSql.h"
#include "sped/InstrucoesErp.h"
#include "sped/OcorrenciaCentral.h"

namespace tarimo {

using namespace sped;

namespace {

auto* const data = &DataLida;
auto* const texto = &TextoLido;
auto* const inteiro = &InteiroLido;

QString quatro(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// The central invoices of a kind whose branch and number are in the lists;
// the match on value, date and participant is made by the caller.
QString instrucaoCentral(bool entrada, qsizetype filiais, qsizetype numeros) {
    const QString numero = entrada ? QStringLiteral("NR_NF") : QStringLiteral("NF_NF");
    const QString codigo = entrada ? QStringLiteral("CD_FORN") : QStringLiteral("CD_CLI");
    // notasCentrais reads these columns by position: 0 branch, 1 CD_NF, 2 number, 3 date, 4
    // VLR_TOT_PROD, 5 status, 6 participant, 7 name. The branch markers come before the number
    // markers, so values must be bound in that order.
    return QStringLiteral("SELECT n.CD_FILIAL, n.CD_NF, n.") + numero + QStringLiteral(" AS NUMERO, n.") +
           (entrada ? QStringLiteral("DT_ENT") : QStringLiteral("DT_EMI_NF")) +
           QStringLiteral(" AS DATA, n.VLR_TOT_PROD, n.STS_NF, n.") + codigo + QStringLiteral(" AS CD_PART, ") +
           (entrada
                ? NomeParticipante(QStringLiteral("SEM CADASTRO"), QStringLiteral("SEM CLASSIFICAO DESTINATARIO"))
                : NomeParticipante(QStringLiteral("SEM CADASTRO"), QStringLiteral("SEM CLASSIFICACAO DESTINATARIO"))) +
           QStringLiteral(" AS NOME FROM ") + (entrada ? QStringLiteral("EST_NF_ENT") : QStringLiteral("EST_NF_SAI")) +
           QStringLiteral(" n") + JuntaParticipantes(codigo) +
           QStringLiteral(" WHERE n.CD_EMP = 1 AND n.CD_FILIAL IN (") + MarcadoresSql(filiais) +
           QStringLiteral(") AND n.") + numero + QStringLiteral(" IN (") + MarcadoresSql(numeros) + QStringLiteral(")");
}

// A central invoice reduced to what the match and the result row need. Kind, branch and number are
// absent because they form the map key it is stored under.
struct Central {
    qint32 cdNf = 0;
    QDate data;
    Dinheiro valor;
    int status = 0;
    qint32 participante = 0;
    QString nome;
};

// Incoming invoice 123 of branch 7 gives "0|7|123". The bars keep branch 1 with number 23 apart
// from branch 12 with number 3.
QString chaveNota(bool entrada, qint32 filial, qint32 numero) {
    return QStringLiteral("%1|%2|%3").arg(entrada ? 0 : 1).arg(filial).arg(numero);
}

// Must give the same text codigosCentrais builds from columns 0 and 1 of the ERP statement. With
// another prefix no codes would be found, and the participant check of the search would be skipped
// silently.
QString chaveParticipante(bool entrada, const QString& codigo) {
    return (entrada ? QStringLiteral("FOR|") : QStringLiteral("CLI|")) + codigo;
}

// The ERP participants' central codes, by batches.
bool codigosCentrais(const QList<NotaCanceladaErp>& notas, QHash<QString, QSet<qint32>>& mapa) {
    // Sets, because many invoices share one participant and its code needs asking once.
    QSet<QString> cli, forn;
    for (const NotaCanceladaErp& n : notas)
        if (!n.codigoErp.isEmpty())
            (n.entrada ? forn : cli).insert(n.codigoErp);
    const auto lotesCli = EmLotes(QStringList(cli.begin(), cli.end()), TamanhoLote);
    const auto lotesForn = EmLotes(QStringList(forn.begin(), forn.end()), TamanhoLote);
    const Dialeto& erp = dialetoDe(conexaoErp());
    // Client batch i and supplier batch i share one statement. The loop runs to the longer list,
    // and value(i) gives an empty batch past the end of the shorter one: 3 client batches and 1
    // supplier batch make 3 statements, the last two without supplier codes.
    for (qsizetype i = 0; i < qMax(lotesCli.size(), lotesForn.size()); ++i) {
        const InstrucaoErp ins = CodigosCentraisErp(erp, lotesCli.value(i), lotesForn.value(i));
        ResultadoSql r;
        ExecutaConsulta(r, ins.sql, ins.parametros, ConexaoEscolhaErp, true);
        if (!r.executado())
            return false;
        while (r.next()) {
            bool ok = false;
            // The central code arrives as text, and one that is not a number is dropped. An ERP
            // participant can have several central codes, hence a set per key.
            const qint32 central = texto(r.value(2)).toInt(&ok);
            if (ok)
                mapa[texto(r.value(0)) + QLatin1Char('|') + texto(r.value(1))].insert(central);
        }
    }
    return true;
}

// The central invoices with the branches and numbers of the ERP rows, by batches.
bool notasCentrais(const QList<NotaCanceladaErp>& notas, QHash<QString, QList<Central>>& mapa) {
    // Incoming and outgoing invoices live in different tables with different column names, so each
    // kind gets its own statements.
    for (const bool entrada : {true, false}) {
        QSet<qint32> filiais, numeros;
        for (const NotaCanceladaErp& n : notas) {
            bool ok = false;
            // "000123" becomes 123. A number that does not fit a 32-bit integer is left out here,
            // and the search later counts its row as not found.
            const qint32 numero = SemZerosEsquerda(n.numeroErp).toInt(&ok);
            if (n.entrada != entrada || !ok)
                continue;
            filiais.insert(n.filial);
            numeros.insert(numero);
        }
        if (numeros.isEmpty())
            continue;
        // Branches and numbers are crossed, so the statement may return pairs no ERP row has, such
        // as branch 1 with a number wanted only for branch 2. They stay in the map but are not
        // looked up, since the key holds both parts. Sorting gives the same statement order for
        // the same data, which a QSet does not.
        QList<qint32> lf(filiais.begin(), filiais.end()), ln(numeros.begin(), numeros.end());
        std::sort(lf.begin(), lf.end());
        std::sort(ln.begin(), ln.end());
        // SQL Server takes at most 2100 parameters a statement; PostgreSQL far more
        const bool sqlServer =
            dialetoCentral().tipo() == QLatin1String("SQL SERVER") || dialetoCentral().tipo() == QLatin1String("MSDE");
        // Only the numbers are split. Each statement also carries the full branch list, so its
        // parameter count is the branches plus the batch.
        for (const QList<qint32>& lote : EmLotes(ln, sqlServer ? TamanhoLote : 8 * TamanhoLote)) {
            QVariantList par;
            for (qint32 f : lf)
                par << f;
            for (qint32 n : lote)
                par << n;
            ResultadoSql r;
            ExecutaConsulta(r, instrucaoCentral(entrada, lf.size(), lote.size()), par, ConexaoEscolhaCentral, true);
            if (!r.executado())
                return false;
            while (r.next()) {
                Central c;
                c.cdNf = inteiro(r.value(1));
                c.data = data(r.value(3));
                c.valor = Dinheiro::deVariant(r.value(4)).value_or(Dinheiro());
                c.status = inteiro(r.value(5));
                c.participante = inteiro(r.value(6));
                c.nome = r.value(7).toString();
                // Appended and not assigned: several invoices may share kind, branch and number,
                // and the search has to see them all to detect ambiguity.
                mapa[chaveNota(entrada, inteiro(r.value(0)), inteiro(r.value(2)))] << c;
            }
        }
    }
    return true;
}

} // namespace

bool BuscaNotasCanceladasProtheus(const FiltrosCanceladas& filtros, BuscaCanceladas& resultado,
                                  const std::function<void(int, int)>& progresso) {
    // Emptied first and filled only after all reads succeeded, so a failure leaves neither old nor
    // partial rows.
    resultado = BuscaCanceladas();
    // Without branches the IN list would be empty, which is not valid SQL. Nothing to search
    // counts as success.
    if (filtros.filiais.isEmpty())
        return true;
    const InstrucoesErp instrucoes(dialetoDe(conexaoErp()));
    const InstrucaoErp i = instrucoes.notasCanceladas(1, filtros.filiais, filtros.de, filtros.ate);
    ResultadoSql r;
    ExecutaConsulta(r, i.sql, i.parametros, ConexaoEscolhaErp, true);
    if (!r.executado())
        return false;
    QList<NotaCanceladaErp> erp;
    erp.reserve(r.size());
    while (r.next()) {
        NotaCanceladaErp n;
        n.filial = qint16(inteiro(r.value(0)));
        n.dataErp = texto(r.value(1));
        // Any text other than "ENT" is taken as outgoing.
        n.entrada = texto(r.value(2)) == QLatin1String("ENT");
        n.numeroErp = texto(r.value(3));
        n.valorErp = Dinheiro::deVariant(r.value(4)).value_or(Dinheiro());
        n.codigoErp = texto(r.value(5));
        n.nomeErp = texto(r.value(6));
        erp << n;
    }
    QHash<QString, QSet<qint32>> participantes;
    QHash<QString, QList<Central>> centrais;
    if (!codigosCentrais(erp, participantes) || !notasCentrais(erp, centrais))
        return false;

    int feitas = 0;
    for (NotaCanceladaErp& n : erp) {
        // Counted before the row is judged, so rows dropped further down also advance the progress
        // and it reaches the total.
        if (progresso)
            progresso(++feitas, int(erp.size()));
        bool ok = false;
        const qint32 numero = SemZerosEsquerda(n.numeroErp).toInt(&ok);
        QList<Central> candidatas;
        if (ok) {
            // An empty set means no central code is known for the participant. The row is then
            // matched by number and value alone, plus the date when asked, instead of being
            // refused.
            const QSet<qint32> codigos = participantes.value(chaveParticipante(n.entrada, n.codigoErp));
            // A text that is not a yyyyMMdd date gives a null QDate, which equals no valid central
            // date, so with the date filter on such a row finds no dated twin.
            const QDate dia = QDate::fromString(n.dataErp, QStringLiteral("yyyyMMdd"));
            for (const Central& c : centrais.value(chaveNota(n.entrada, n.filial, numero))) {
                if (c.valor != n.valorErp)
                    continue;
                if (filtros.filtroData && c.data != dia)
                    continue;
                // the same number and value may be another participant's invoice
                if (!codigos.isEmpty() && !codigos.contains(c.participante))
                    continue;
                candidatas << c;
            }
        }
        // The row is dropped only when all its candidates are cancelled. One active and one
        // cancelled candidate make two and end as ambiguous, so nothing is chosen between them.
        // all_of is true for an empty list, hence the separate isEmpty test.
        const bool todasCanceladas =
            !candidatas.isEmpty() &&
            std::all_of(candidatas.begin(), candidatas.end(), [](const Central& c) { return c.status != 0; });
        if (todasCanceladas) {
            ++resultado.jaCanceladas;
            continue;
        }
        if (candidatas.isEmpty()) {
            n.situacao = SituacaoCancelada::NaoEncontrada;
            ++resultado.naoEncontradas;
        } else if (candidatas.size() > 1) {
            n.situacao = SituacaoCancelada::Ambigua;
            ++resultado.ambiguas;
        } else {
            // The single candidate left here has status 0, because a cancelled one was dropped
            // above. That is the state mudaStatus requires for a cancellation.
            const Central& c = candidatas.first();
            n.situacao = SituacaoCancelada::Ativa;
            n.nota = NotaCentral{n.filial, c.cdNf, n.entrada, QString::number(numero)};
            n.data = c.data;
            n.valor = c.valor;
            n.destinatario = c.nome;
            n.codigoParticipante = c.participante;
            ++resultado.encontradas;
        }
        resultado.notas << n;
    }
    return true;
}

// The found count is shown even at zero, the other two only above zero. With 3 found, none missing
// and 2 ambiguous, info ends in 0003 and tmp holds only the ambiguous text; four spaces separate
// the two texts when both appear.
TextosBuscaCanceladas TextosDaBuscaCanceladas(const BuscaCanceladas& b) {
    TextosBuscaCanceladas t;
    t.info = QStringLiteral("Total de notas encontradas no Tarimo: ") + quatro(b.encontradas);
    if (b.naoEncontradas > 0)
        t.tmp = QStringLiteral("Total de notas NÃO encontradas no Tarimo: ") + quatro(b.naoEncontradas);
    if (b.ambiguas > 0)
        t.tmp += (t.tmp.isEmpty() ? QString() : QStringLiteral("    ")) +
                 QStringLiteral("Notas com mais de uma correspondência no Tarimo: ") + quatro(b.ambiguas);
    return t;
}

bool BuscaCancelamentosFeitos(const FiltrosCanceladas& filtros, QList<CancelamentoFeito>& resultado) {
    resultado.clear();
    if (filtros.filiais.isEmpty())
        return true;
    const QString in = MarcadoresSql(filtros.filiais.size());
    // The second half must list its columns in the order of the first, which also names them.
    // ORDER BY uses positions because it applies to the whole union: branch, kind (0 incoming, 1
    // outgoing), name.
    const QString sql =
        QStringLiteral("SELECT v.CD_FILIAL, v.CD_NF, v.NR_NF AS NUMERO, v.DT_ENT AS DATA, v.VLR_NF, "
                       "v.NM_ORIG AS NOME, 0 AS TIPO FROM V_EST_NF_ENT v WHERE v.CD_EMP = 1 AND v.STS_NF = 1 AND "
                       "v.DT_ENT BETWEEN ? AND ? AND v.CD_FILIAL IN (") +
        in +
        QStringLiteral(") AND EXISTS (SELECT 1 FROM EST_NF_ALT_CANCEL a WHERE a.CD_EMP = v.CD_EMP AND "
                       "a.CD_FILIAL = v.CD_FILIAL AND a.CD_NF = v.CD_NF AND a.TIPO = 0) UNION "
                       "SELECT n.CD_FILIAL, n.CD_NF, n.NF_NF, n.DT_EMI_NF, n.VLR_NF, ") +
        NomeParticipante(QStringLiteral("SEM CADASTRO"), QStringLiteral("SEM CLASSIFICACAO DESTINATARIO")) +
        QStringLiteral(", 1 FROM EST_NF_SAI n") + JuntaParticipantes(QStringLiteral("CD_CLI")) +
        QStringLiteral(" WHERE n.CD_EMP = 1 AND n.STS_NF = 1 AND n.DT_EMI_NF BETWEEN ? AND ? AND n.CD_FILIAL IN (") +
        in +
        QStringLiteral(") AND EXISTS (SELECT 1 FROM EST_NF_ALT_CANCEL a WHERE a.CD_EMP = n.CD_EMP AND "
                       "a.CD_FILIAL = n.CD_FILIAL AND a.CD_NF = n.CD_NF AND a.TIPO = 1) ORDER BY 1, 7, 6");
    // Both halves have the same markers, start, end and branches, so the same values are bound
    // twice: 2 branches give 8 parameters.
    QVariantList par;
    for (int lado = 0; lado < 2; ++lado) {
        par << filtros.de << filtros.ate;
        for (qint32 f : filtros.filiais)
            par << f;
    }
    ResultadoSql r;
    ExecutaConsulta(r, sql, par, ConexaoEscolhaCentral, true);
    if (!r.executado())
        return false;
    while (r.next()) {
        CancelamentoFeito c;
        c.nota =
            NotaCentral{qint16(inteiro(r.value(0))), inteiro(r.value(1)), inteiro(r.value(6)) == 0, texto(r.value(2))};
        c.data = data(r.value(3));
        c.valor = Dinheiro::deVariant(r.value(4)).value_or(Dinheiro());
        c.destinatario = r.value(5).toString();
        resultado << c;
    }
    return true;
}

namespace {

// Cancel (1) or undo (0): STS_NF from the other state to `modo` under company
// 1, the log row written or removed under a savepoint.
QList<ResultadoOcorrencia> mudaStatus(const QList<NotaCentral>& notas, qint32 usuario, int modo,
                                      const std::function<void(int, int)>& progresso) {
    QList<ResultadoOcorrencia> resultados;
    // Read once for the whole run and put into the SQL text, not bound as a parameter. When it is
    // empty no invoice is touched and each gets the same failure reason.
    const QString hoje = DataCadastroServidor();
    for (int i = 0; i < notas.size(); ++i) {
        const NotaCentral& n = notas[i];
        const QString tabela = n.entrada ? QStringLiteral("EST_NF_ENT") : QStringLiteral("EST_NF_SAI");
        const int tipo = n.entrada ? 0 : 1;
        ResultadoOcorrencia r;
        // The index in the list received, which lets the caller find the row a result belongs to.
        r.linha = i;
        r.filial = n.filial;
        r.numero = n.numero;
        bool semLog = false;
        r.motivo = hoje.isEmpty() ? MsgTransacaoNaoEfetuada : GravaOcorrencia([&](PassosOcorrencia& p) {
            QString sql = QStringLiteral("UPDATE ") + tabela +
                          QStringLiteral(" SET STS_NF = ? WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_NF = ? AND "
                                         "STS_NF = ?");
            // The last value is the state the invoice must still have: 0 to cancel, 1 to undo. If
            // someone changed it since the search, no row matches and exigeUma fails the invoice.
            QVariantList par{modo, n.filial, n.cdNf, modo == 1 ? 0 : 1};
            if (modo == 0) { // only what this window cancelled is undone
                sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM EST_NF_ALT_CANCEL a WHERE a.CD_EMP = 1 AND "
                                      "a.CD_FILIAL = ? AND a.CD_NF = ? AND a.TIPO = ?)");
                par << n.filial << n.cdNf << tipo;
            }
            if (!p.exigeUma(sql, par))
                return false;
            // A log failure does not undo the status change; it only sets semLog. The step runs
            // apart so that its error does not take the update with it.
            semLog = !p.tolerado([&] {
                if (modo == 1)
                    return p.executa(QStringLiteral("INSERT INTO EST_NF_ALT_CANCEL (CD_EMP, CD_FILIAL, CD_NF, TIPO, "
                                                    "CD_USU, DT_CAD) VALUES (1, ?, ?, ?, ?, ") +
                                         hoje + QStringLiteral(")"),
                                     {n.filial, n.cdNf, tipo, usuario});
                // A row left behind would make a later cancellation done elsewhere look like one
                // made here, and so open to undo.
                return p.executa(QStringLiteral("DELETE FROM EST_NF_ALT_CANCEL WHERE CD_EMP = 1 AND CD_FILIAL = ? AND "
                                                "CD_NF = ? AND TIPO = ?"),
                                 {n.filial, n.cdNf, tipo});
            });
            return true;
        });
        // Decided before the warning is stored in motivo. In the other order an invoice written
        // without log would count as not written.
        r.gravado = r.motivo.isEmpty();
        if (r.gravado && semLog)
            r.motivo = MsgGravadoSemLog;
        resultados << r;
        if (progresso)
            progresso(i + 1, int(notas.size()));
    }
    return resultados;
}

} // namespace

QList<ResultadoOcorrencia> CancelaNotas(const QList<NotaCentral>& notas, qint32 usuario,
                                        const std::function<void(int, int)>& progresso) {
    return mudaStatus(notas, usuario, 1, progresso);
}

QList<ResultadoOcorrencia> DesfazCancelamentos(const QList<NotaCentral>& notas, qint32 usuario,
                                               const std::function<void(int, int)>& progresso) {
    // The user is not recorded in this direction, since an undo deletes log rows and writes none.
    return mudaStatus(notas, usuario, 0, progresso);
}

} // namespace tarimo

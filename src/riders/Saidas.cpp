/*
 * Runs one select over the departures of a sale period and folds its rows into the text cells of a
 * grid. ConsultaSaidas builds the SQL from the filter, loads the rows into RegistroSaida values
 * and hands the whole list to MontaLinhasSaidas, which does no database work. That second step is
 * a single pass with running sums: it closes a total when the branch or the rider changes, so it
 * depends on the ORDER BY of the select.
 */
#include "riders/Saidas.h"

#include "core/dados/Dados.h"
#include "core/interface/Entrada.h"
#include "riders/Comum.h"

namespace tarimo {

const QString FormatoGradeSaidas = QStringLiteral(
    "<Entregador                          |<Endereço                      |>Vlr Comis |^Caixa|^Nr. Cupom|>Vlr Venda"
    "    |^Data Orc         |^Hr. Orc  |^Data venda     |^Hr. venda           |^Data saída  |^Hr. saída|>Tempo p/ "
    "saída|^Dt Retorno|^Hr. Retorno|Tempo retorno|^Atend. Cliente|^Aberto?|CdFilial|CdMov");

// Works on the absolute value and puts the sign in front, since / and % on a negative number would
// give the parts a minus of their own. 3725 becomes 01:02:05 and -90 becomes -00:01:30; 360000
// gives 100:00:00, as the width of two is only a minimum.
QString FormataDuracao(qint64 segundos) {
    const bool negativo = segundos < 0;
    const qint64 s = negativo ? -segundos : segundos;
    const QChar zero = QLatin1Char('0');
    return (negativo ? QStringLiteral("-") : QString()) + QStringLiteral("%1:%2:%3")
                                                              .arg(s / 3600, 2, 10, zero)
                                                              .arg((s % 3600) / 60, 2, 10, zero)
                                                              .arg(s % 60, 2, 10, zero);
}

namespace {

// An invalid moment gives an empty cell, so callers need not test for a missing one.
QString data(const QDateTime& m) {
    return m.isValid() ? m.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
QString hora(const QDateTime& m) {
    return m.isValid() ? m.toString(QStringLiteral("HH:mm:ss")) : QString();
}
QString tres(int n) {
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Sums used at two levels: one for the current rider at a branch, one for the grand total, which
// absorbs each closed group through soma.
struct Totais {
    Dinheiro comissao, venda;
    int entregas = 0, ate30 = 0, acima30 = 0;

    void soma(const Totais& o) {
        comissao += o.comissao;
        venda += o.venda;
        entregas += o.entregas;
        ate30 += o.ate30;
        acima30 += o.acima30;
    }
};

// Creates the full set of cells first, so the assignments by index stay in range and the untouched
// cells, the two keys among them, are blank. The counters borrow the quote and sale moment columns
// of the detail rows.
LinhaSaida linhaTotal(const QString& titulo, const QString& fantasia, const Totais& t) {
    LinhaSaida l;
    l.total = true;
    l.celulas = QStringList(ColunasSaidas, QString());
    l.celulas[0] = titulo;
    l.celulas[1] = fantasia;
    l.celulas[2] = t.comissao.ptBr();
    l.celulas[5] = t.venda.ptBr();
    l.celulas[6] = QStringLiteral("T.Entregas =");
    l.celulas[7] = tres(t.entregas);
    l.celulas[8] = QStringLiteral("< 30 min:") + tres(t.ate30);
    l.celulas[9] = QStringLiteral("> 30 min:") + tres(t.acima30);
    return l;
}

} // namespace

QList<LinhaSaida> MontaLinhasSaidas(const QList<RegistroSaida>& registros) {
    QList<LinhaSaida> linhas;
    Totais doMotoqueiro, geral;
    // Points into registros, which outlives the loop. It is null until one row has been handled,
    // so the first row closes no group.
    const RegistroSaida* anterior = nullptr;
    // Reads anterior without a test, so it may run only after a row has been handled. The sums
    // must reach geral before the reset, or the group would be lost from the grand total.
    auto fechaMotoqueiro = [&]() {
        linhas << linhaTotal(QStringLiteral("Tot. Entregador filial:"), anterior->nmFant, doMotoqueiro);
        geral.soma(doMotoqueiro);
        doMotoqueiro = Totais();
    };
    for (const RegistroSaida& r : registros) {
        // A rider's rows at two branches get a total each, under each trade name.
        if (anterior && (anterior->cdFilial != r.cdFilial || anterior->cdMot != r.cdMot))
            fechaMotoqueiro();
        const bool aberta = r.dtRetorno.isNull();
        Dinheiro comissao;
        // A return exactly 300 seconds after the sale earns the commission, one at 299 does not.
        // Open departures and rows without a sale moment stay at zero.
        if (!aberta && r.dtHrVenda.isValid() && r.dtHrVenda.secsTo(r.dtRetorno) >= SegundosSemComissao)
            comissao = r.vlrComisMaior;
        if (!aberta) {
            // Measured from the departure, not the sale: 1800 seconds goes to the lower counter,
            // 1801 to the upper. A return without a departure moment also lands in the lower one.
            // Open departures enter neither, so the two can add up to less than the deliveries.
            if (r.dtSaida.isValid() && r.dtSaida.secsTo(r.dtRetorno) > SegundosTrintaMinutos)
                ++doMotoqueiro.acima30;
            else
                ++doMotoqueiro.ate30;
        }
        QDateTime orcamento;
        // A quote date without a time counts from midnight; without a date, the quote's cells and
        // its duration stay empty.
        if (r.dtEmiOrc.isValid())
            orcamento = QDateTime(r.dtEmiOrc, r.hrEmiOrc.isValid() ? r.hrEmiOrc.time() : QTime(0, 0));
        QStringList c(ColunasSaidas, QString());
        c[0] = QString::number(r.cdMot) + QLatin1Char('-') + NomeProprio(r.nmMot).left(21);
        c[1] = NomeProprio(r.enderEntg.trimmed());
        c[2] = comissao.ptBr();
        c[3] = QStringLiteral("%1").arg(r.cdCx, 4, 10, QLatin1Char('0'));
        c[4] = QStringLiteral("%1").arg(r.nrEcf, 6, 10, QLatin1Char('0'));
        c[5] = r.vlrLiqVd.ptBr();
        c[6] = data(orcamento);
        c[7] = hora(orcamento);
        c[8] = data(r.dtHrVenda);
        c[9] = hora(r.dtHrVenda);
        c[10] = data(r.dtSaida);
        c[11] = hora(r.dtSaida);
        // The durations run from sale to departure, sale to return and quote to return, and each
        // is filled only when both of its ends are known.
        if (r.dtHrVenda.isValid() && r.dtSaida.isValid())
            c[12] = FormataDuracao(r.dtHrVenda.secsTo(r.dtSaida));
        if (!aberta) {
            c[13] = data(r.dtRetorno);
            c[14] = hora(r.dtRetorno);
            if (r.dtHrVenda.isValid())
                c[15] = FormataDuracao(r.dtHrVenda.secsTo(r.dtRetorno));
            if (orcamento.isValid())
                c[16] = FormataDuracao(orcamento.secsTo(r.dtRetorno));
        }
        c[17] = aberta ? QStringLiteral("Sim") : QStringLiteral("Não");
        c[18] = QString::number(r.cdFilial);
        c[19] = QString::number(r.cdMov);
        linhas << LinhaSaida{c, false};
        doMotoqueiro.venda += r.vlrLiqVd;
        doMotoqueiro.comissao += comissao;
        ++doMotoqueiro.entregas;
        anterior = &r;
    }
    // The loop closes a group only on meeting the next one, so the last is closed here. An empty
    // list skips this and yields just a grand total of zeros.
    if (anterior)
        fechaMotoqueiro();
    linhas << linhaTotal(QStringLiteral("TOTAL GERAL.:"), QString(), geral);
    return linhas;
}

ResultadoSaidas ConsultaSaidas(const FiltroSaidas& filtro) {
    // The quote's conditions sit in the ON clause because departures without a quote must stay; in
    // the WHERE clause they would drop out. The commission is the rider's highest one on file, or
    // 0 when there is none.
    QString sql = QStringLiteral(
        "SELECT M.CD_FILIAL, G.CD_MOT, G.NM_MOT, O.ENDER_ENTG, O.HR_EMI AS HR_EMI_ORC, O.DT_EMI, O.BAIRRO_ENTG, "
        "M.NR_ECF, M.DT_SAIDA, M.DT_RETORNO, M.VLR_LIQ_VD, M.DT_HR_VENDA, M.CD_CX, M.CD_MOV, F.NM_FANT, "
        "COALESCE((SELECT MAX(C.VLR_COMIS) FROM GLB_MOTOQ_COMIS C WHERE C.CD_MOT = G.CD_MOT), 0) AS VLR_COMIS_MAIOR "
        "FROM EST_MOV_MOTOQ M "
        "INNER JOIN GLB_MOTOQ G ON G.CD_MOT = M.CD_MOT "
        "LEFT OUTER JOIN EST_ORC O ON O.CD_ORC = M.NR_ORC AND O.CD_EMP = 1 AND O.CD_FILIAL = M.CD_FILIAL "
        "LEFT OUTER JOIN EST_MOV_MOTOQ_PENDENTE P ON P.CD_FILIAL = M.CD_FILIAL AND P.CD_MOV = M.CD_MOV "
        "INNER JOIN PRC_FILIAL F ON F.CD_EMP = 1 AND F.CD_FILIAL = M.CD_FILIAL "
        "WHERE M.DT_VD BETWEEN ? AND ?");
    // Parameters are positional, so values are appended in the order of their marks in the SQL:
    // dates, riders, branches.
    QVariantList parametros{filtro.de, filtro.ate};
    if (!filtro.motoqueiros.isEmpty()) {
        sql += QStringLiteral(" AND M.CD_MOT IN (") + MarcadoresLista(filtro.motoqueiros.size()) + QLatin1Char(')');
        for (qint32 c : filtro.motoqueiros)
            parametros << c;
    }
    if (!filtro.filiais.isEmpty()) {
        sql += QStringLiteral(" AND M.CD_FILIAL IN (") + MarcadoresLista(filtro.filiais.size()) + QLatin1Char(')');
        for (qint32 c : filtro.filiais)
            parametros << c;
    }
    // The outer join leaves P.CD_MOV null where no pending row matches, so this keeps departures
    // absent from the pending table.
    if (filtro.somenteComRetorno)
        sql += QStringLiteral(" AND P.CD_MOV IS NULL AND M.DT_RETORNO IS NOT NULL");
    // Branch and rider must lead the order, or a rider's rows would be split over several totals.
    sql += QStringLiteral(" ORDER BY M.CD_FILIAL, M.CD_MOT, M.DT_HR_VENDA, M.CD_MOV");

    ResultadoSaidas resultado;
    ResultadoSql r;
    ExecutaConsulta(r, sql, parametros, ConexaoEscolhaCentral, true);
    resultado.ok = r.executado();
    if (!resultado.ok)
        return resultado;
    while (r.next()) {
        // Fields are read by position and must follow the select list: the quote's time is 4, its
        // date 5, and 6 is not read.
        RegistroSaida s;
        s.cdFilial = r.value(0).toInt();
        s.cdMot = r.value(1).toInt();
        s.nmMot = r.value(2).toString();
        s.enderEntg = r.value(3).toString();
        s.hrEmiOrc = MomentoLido(r.value(4));
        s.dtEmiOrc = r.isNull(5) ? QDate() : r.value(5).toDate();
        s.nrEcf = r.value(7).toInt();
        s.dtSaida = MomentoLido(r.value(8));
        s.dtRetorno = MomentoLido(r.value(9));
        s.vlrLiqVd = Dinheiro::deVariant(r.value(10)).value_or(Dinheiro());
        s.dtHrVenda = MomentoLido(r.value(11));
        s.cdCx = r.value(12).toInt();
        s.cdMov = r.value(13).toInt();
        s.nmFant = r.value(14).toString().trimmed();
        s.vlrComisMaior = Dinheiro::deVariant(r.value(15)).value_or(Dinheiro());
        resultado.registros << s;
    }
    // Without this test a search that found nothing would still show a grand total row.
    if (!resultado.registros.isEmpty())
        resultado.linhas = MontaLinhasSaidas(resultado.registros);
    return resultado;
}

} // namespace tarimo

/*
 * Keeps the riders' departures, rows of EST_MOV_MOTOQ on the central connection, while the sale
 * behind each one is read from the branch's store connection. RegistraSaida carries the longest
 * path: it links to the store, finds the sale, asks for a release when the sale is old, checks
 * cash desk and quote, asks whether to save and then inserts. A departure is open while DT_RETORNO
 * is null; SaidasAbertas lists such rows and GravaRetornos fills the column. Inserts, returns and
 * deletions of departures run inside a Transacao that has to be confirmed. Sale age and return
 * times rest on the server's clock, not the workstation's.
 */
#include "riders/Entregas.h"

#include <QSqlError>

#include "core/acesso/JanelaSenha.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/dados/Dialeto.h"
#include "core/dados/Transacao.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Mensagens.h"
#include "riders/Comum.h"

namespace tarimo {

namespace {

// Matches on the upper-cased name of the central database's kind; whatever is neither SQL Server
// nor MSDE is treated as the other dialect.
bool sqlServer() {
    const QString t = dialetoCentral().tipo().toUpper();
    return t.contains(QLatin1String("SQL SERVER")) || t.contains(QLatin1String("MSDE"));
}

} // namespace

// Both forms work after a bare SELECT, as in MomentoServidor, and as an assigned value in an
// UPDATE, as in GravaRetornos.
QString RelogioServidorSql() {
    return sqlServer() ? QStringLiteral("GETDATE()") : QStringLiteral("LOCALTIMESTAMP");
}

QDateTime MomentoServidor() {
    ResultadoSql r;
    if (!ExecutaConsulta(r, QStringLiteral("SELECT ") + RelogioServidorSql()))
        return {};
    r.first();
    return MomentoLido(r.value(0));
}

// Writes only when needed: a row already holding this version is left alone, a different version
// is updated, and a missing row is inserted.
bool GravaVersao(qint32 filial, const QString& versao) {
    ResultadoSql r;
    const QString condicao = QStringLiteral("CD_EMP = 1 AND CD_FILIAL = ? AND TP_SOFT = ?");
    const bool existe =
        Executa_Select(r, QStringLiteral("PDV_VERSAO"), QStringLiteral("VERSAO"), condicao, QString(), false, false,
                       QString(), false, ConexaoEscolhaCentral, {filial, TipoSoftMotoqueiros});
    // A false `existe` means either no row or a failed read. Without this test a failed read would
    // go on to the insert.
    if (!r.executado())
        return false;
    if (existe) {
        r.first();
        // Trimmed because a fixed-width column pads its text with blanks, which would make equal
        // versions look different.
        if (r.value(0).toString().trimmed() == versao)
            return true;
        return Executa_Update(QStringLiteral("PDV_VERSAO"), {QStringLiteral("VERSAO"), QStringLiteral("TP_SOFT")},
                              {versao, TipoSoftMotoqueiros}, condicao, false, {filial, TipoSoftMotoqueiros});
    }
    return Executa_Insert(QStringLiteral("PDV_VERSAO"),
                          {QStringLiteral("CD_EMP"), QStringLiteral("CD_FILIAL"), QStringLiteral("CD_CX"),
                           QStringLiteral("VERSAO"), QStringLiteral("TP_SOFT")},
                          {1, filial, ValorSql::expressao(QStringLiteral("0")), versao, TipoSoftMotoqueiros});
}

bool ConectaLojaEntrega(qint32 filial) {
    // Two is the minimum width, not a limit: branch 7 gives PDV_LJ07 and branch 123 gives
    // PDV_LJ123.
    const QString dsn = QStringLiteral("PDV_LJ%1").arg(filial, 2, 10, QLatin1Char('0'));
    if (ConectaPdvDsnDireto(dsn, filial))
        return true;
    // The link's failure told in plain words instead of a silent stop.
    const QString texto = conexaoLoja().lastError().text();
    // The title narrows the cause from the driver's text, first match wins: a refused password
    // (28P01 is PostgreSQL's code for it), then something that does not exist, then a data source
    // not set up on this machine. When none fits, the general title stays.
    QString titulo = QStringLiteral("Erro de Conexão");
    if (texto.contains(QLatin1String("password authentication"), Qt::CaseInsensitive) ||
        texto.contains(QLatin1String("28P01")))
        titulo = QStringLiteral("Erro de Login");
    else if (texto.contains(QLatin1String("does not exist"), Qt::CaseInsensitive))
        titulo = QStringLiteral("Erro de Banco");
    else if (!ExisteOdbc(dsn))
        titulo = QStringLiteral("Erro de Configuração");
    dialogos().mensagem(titulo,
                        QStringLiteral("Nao foi possivel conectar na filial!\nFonte de dados (ODBC): ") + dsn +
                            (texto.trimmed().isEmpty() ? QString() : QLatin1Char('\n') + texto.trimmed()),
                        Icone::Erro);
    return false;
}

// Reads through the store connection, so ConectaLojaEntrega must have linked the right branch
// first. Both a missing sale and a failed read return nullopt; only `ok` tells them apart.
std::optional<VendaLoja> BuscaVendaLoja(qint32 filial, qint32 cdCx, qint32 nrEcf, const QDate& data, bool* ok) {
    ResultadoSql r;
    const bool achou =
        Executa_Select(r, QStringLiteral("PDV_VD"), QStringLiteral("DT_VD, HR_VD, NR_ORC, VLR_LIQ_VD"),
                       QStringLiteral("CD_FILIAL = ? AND CD_CX = ? AND NR_ECF = ? AND DT_VD = ?"), QString(), false,
                       false, QString(), false, ConexaoEscolhaLoja, {filial, cdCx, nrEcf, data});
    if (ok)
        *ok = r.executado();
    if (!achou)
        return std::nullopt;
    r.first();
    VendaLoja v;
    v.dtVd = r.value(0).toDate();
    const QDateTime hora = MomentoLido(r.value(1));
    const QTime h = hora.isValid() ? hora.time() : QTime(0, 0);
    // The date comes from DT_VD and only the time of day from HR_VD, cut to whole seconds:
    // 14:05:09.730 becomes 14:05:09. A null HR_VD counts as midnight, which makes the sale look
    // older to the 24-hour rule.
    v.momento = QDateTime(v.dtVd, QTime(h.hour(), h.minute(), h.second()));
    v.nrOrc = r.isNull(2) ? 0 : r.value(2).toInt();
    v.vlrLiqVd = Dinheiro::deVariant(r.value(3)).value_or(Dinheiro());
    return v;
}

// The answer starts as Falhou, so each bare `return resposta` below reports a failed database
// step; the other outcomes set their result before leaving. The order matters to the user: the
// cheap checks and the questions come first, and nothing is written until the save is confirmed.
RespostaSaida RegistraSaida(const PedidoSaida& p, const QString& versao) {
    RespostaSaida resposta;
    if (!ConectaLojaEntrega(p.filial)) {
        resposta.resultado = ResultadoSaida::SemConexaoLoja;
        return resposta;
    }
    bool ok = false;
    resposta.venda = BuscaVendaLoja(p.filial, p.cdCx, p.nrEcf, p.dataVenda, &ok);
    if (!ok)
        return resposta;
    if (!resposta.venda) {
        MsgInconsistencia(QStringLiteral("Venda não encontrada, Confira os dados da venda."));
        resposta.resultado = ResultadoSaida::VendaNaoEncontrada;
        return resposta;
    }
    const VendaLoja venda = *resposta.venda;
    if (p.aoEncontrarVenda)
        p.aoEncontrarVenda(venda);
    // Measured against the server's clock now, not when the window was cleared.
    const QDateTime agoraServidor = MomentoServidor();
    // With no server time the age cannot be measured, so the save stops here rather than skip the
    // release rule.
    if (!agoraServidor.isValid())
        return resposta;
    // Exactly 24 hours already needs a release: a sale of the 5th at 10:00:00 passes freely until
    // 09:59:59 on the 6th. Declining the question and being refused the release end the same way.
    if (venda.momento.secsTo(agoraServidor) >= 24 * 3600) {
        if (!Pergunta(QStringLiteral("Venda com mais de 24 horas, Deseja pedir autorização para Entrega?")) ||
            !SolicitaLiberacao(6, ProcedimentoEntregaAtrasada)) {
            resposta.resultado = ResultadoSaida::NaoAutorizada;
            return resposta;
        }
    }
    ResultadoSql r;
    const bool caixa = Executa_Select(r, QStringLiteral("PDV_CX"), QStringLiteral("CD_CX"),
                                      QStringLiteral("CD_FILIAL = ? AND CD_CX = ?"), QString(), false, false, QString(),
                                      false, ConexaoEscolhaLoja, {p.filial, p.cdCx});
    if (!r.executado())
        return resposta;
    if (!caixa) {
        MsgInconsistencia(QStringLiteral("Caixa inválido."));
        resposta.resultado = ResultadoSaida::CaixaInvalido;
        return resposta;
    }
    // The sale is read a second time because the question and the release dialog may have kept the
    // user waiting. From here on the values of `deNovo` are the ones checked and written, not
    // those handed to aoEncontrarVenda.
    const std::optional<VendaLoja> deNovo = BuscaVendaLoja(p.filial, p.cdCx, p.nrEcf, venda.dtVd, &ok);
    if (!ok)
        return resposta;
    if (!deNovo) {
        MsgInconsistencia(QStringLiteral("Cupom inválido."));
        resposta.resultado = ResultadoSaida::CupomInvalido;
        return resposta;
    }
    // Zero also covers a null NR_ORC, which BuscaVendaLoja turns into 0.
    if (deNovo->nrOrc == 0) {
        MsgInconsistencia(QStringLiteral("Venda não possue orçamento, venda realizada direto no PDV."));
        resposta.resultado = ResultadoSaida::SemOrcamento;
        return resposta;
    }
    if (!Pergunta(QStringLiteral("Deseja salvar o registro atual?"))) {
        resposta.resultado = ResultadoSaida::NaoConfirmada;
        return resposta;
    }
    // Branch, cash desk, coupon and sale date together identify the sale; a row with the same four
    // means it already left with some rider, whichever one it was.
    const bool cadastrada =
        Executa_Select(r, QStringLiteral("EST_MOV_MOTOQ"), QStringLiteral("DT_SAIDA, DT_RETORNO"),
                       QStringLiteral("CD_FILIAL = ? AND CD_CX = ? AND NR_ECF = ? AND DT_VD = ?"), QString(), false,
                       false, QString(), false, ConexaoEscolhaCentral, {p.filial, p.cdCx, p.nrEcf, deNovo->dtVd});
    if (!r.executado())
        return resposta;
    if (cadastrada) {
        r.first();
        MsgInformacao(QStringLiteral("Venda com entrega cadastrada."));
        // A null DT_RETORNO means the delivery is still out, so the departure date is shown;
        // otherwise the return date is.
        resposta.informacao =
            r.isNull(1)
                ? QStringLiteral("Data Saída: ") + r.value(0).toDateTime().toString(QStringLiteral("dd/MM/yyyy"))
                : QStringLiteral("Data Retorno: ") + r.value(1).toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        resposta.resultado = ResultadoSaida::JaCadastrada;
        return resposta;
    }
    // The quote's moment: its issue date with the time of HR_EMI.
    QVariant dtOrc;
    // A quote missing from the central database does not stop the save, and DT_ORC is then written
    // as null. Only a failed read ends it.
    if (Executa_Select(r, QStringLiteral("EST_ORC"), QStringLiteral("DT_EMI, HR_EMI"),
                       QStringLiteral("CD_EMP = 1 AND CD_FILIAL = ? AND CD_ORC = ?"), QString(), false, false,
                       QString(), false, ConexaoEscolhaCentral, {p.filial, deNovo->nrOrc})) {
        r.first();
        const QDateTime hora = MomentoLido(r.value(1));
        // Without DT_EMI the date part of HR_EMI serves instead. If both are null the day is
        // invalid and `dtOrc` stays null.
        const QDate dia = r.isNull(0) ? hora.date() : r.value(0).toDate();
        if (dia.isValid())
            dtOrc = QDateTime(dia, hora.isValid() ? hora.time() : QTime(0, 0));
    } else if (!r.executado()) {
        return resposta;
    }
    Falha falha;
    // Departure codes are numbered per branch, so CD_MOV alone does not identify a row. Zero means
    // no code was obtained, with the reason in `falha`.
    const qint32 cdMov = ProximoCodigo(QStringLiteral("EST_MOV_MOTOQ"), QStringLiteral("CD_MOV"),
                                       QStringLiteral("CD_FILIAL = ?"), false, {p.filial}, &falha);
    if (cdMov == 0) {
        MsgInconsistencia(falha.texto);
        return resposta;
    }
    Transacao t(conexaoCentral());
    if (!t.iniciada())
        return resposta;
    // DT_SAIDA is not among these columns, so its value is left to the database.
    const bool gravou =
        Executa_Insert(QStringLiteral("EST_MOV_MOTOQ"),
                       {QStringLiteral("CD_MOV"), QStringLiteral("CD_MOT"), QStringLiteral("CD_CX"),
                        QStringLiteral("NR_ECF"), QStringLiteral("DT_HR_VENDA"), QStringLiteral("DT_ORC"),
                        QStringLiteral("CD_FILIAL"), QStringLiteral("VERSAO_APLIC"), QStringLiteral("VLR_LIQ_VD"),
                        QStringLiteral("NR_ORC"), QStringLiteral("DT_VD")},
                       {cdMov, p.cdMot, p.cdCx, p.nrEcf, deNovo->momento, dtOrc.isNull() ? ValorSql() : ValorSql(dtOrc),
                        p.filial, versao, deNovo->vlrLiqVd.paraSql(), deNovo->nrOrc, deNovo->dtVd});
    // Success is told only after the commit; a failed insert or commit leaves the result as
    // Falhou.
    if (!gravou || !t.confirma())
        return resposta;
    MsgInformacao(QStringLiteral("Registro gravado com sucesso."));
    resposta.resultado = ResultadoSaida::Gravada;
    return resposta;
}

// The inner join drops departures whose rider is no longer in GLB_MOTOQ. An empty list can mean no
// open departures or a failed read, so callers that care must pass `ok`.
QList<SaidaAberta> SaidasAbertas(qint32 filial, qint32 cdMot, bool* ok) {
    ResultadoSql r;
    Executa_Select(r, QStringLiteral("EST_MOV_MOTOQ INNER JOIN GLB_MOTOQ ON GLB_MOTOQ.CD_MOT = EST_MOV_MOTOQ.CD_MOT"),
                   QStringLiteral("EST_MOV_MOTOQ.CD_MOV, EST_MOV_MOTOQ.CD_CX, EST_MOV_MOTOQ.NR_ECF, "
                                  "EST_MOV_MOTOQ.DT_SAIDA"),
                   QStringLiteral("EST_MOV_MOTOQ.CD_MOT = ? AND EST_MOV_MOTOQ.DT_RETORNO IS NULL AND "
                                  "EST_MOV_MOTOQ.CD_FILIAL = ?"),
                   QStringLiteral("EST_MOV_MOTOQ.CD_MOV"), false, false, QString(), false, ConexaoEscolhaCentral,
                   {cdMot, filial});
    if (ok)
        *ok = r.executado();
    QList<SaidaAberta> lista;
    while (r.next())
        lista << SaidaAberta{r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), MomentoLido(r.value(3))};
    return lista;
}

// Counts calendar days and ignores the time of day: a departure of the 10th may be closed through
// the 13th (3 days) but not on the 14th (4 days). An invalid date on either side refuses.
bool DentroPrazoFechamento(const QDate& saida, const QDate& hoje) {
    return saida.isValid() && hoje.isValid() && saida.daysTo(hoje) <= DiasPrazoFechamento;
}

int GravaRetornos(qint32 filial, const QList<qint32>& codigos, const QString& versao) {
    // An empty list has to leave here, since it would build "IN ()", which is not valid SQL.
    if (codigos.isEmpty())
        return 0;
    // The values must follow the order of the placeholders: codes 12 and 15 give "CD_FILIAL = ?
    // AND CD_MOV IN (?,?)" with the branch, 12 and 15. The count and the update share both
    // condition and values.
    QVariantList parametros{filial};
    for (qint32 c : codigos)
        parametros << c;
    const QString condicao = QStringLiteral("CD_FILIAL = ? AND CD_MOV IN (") + MarcadoresLista(codigos.size()) +
                             QStringLiteral(") AND DT_RETORNO IS NULL");
    Transacao t(conexaoCentral());
    if (!t.iniciada())
        return -1;
    // Counted before the update, because afterwards the rows no longer meet DT_RETORNO IS NULL. Of
    // three codes with one already returned, the result is 2.
    ResultadoSql r;
    Executa_Select(r, QStringLiteral("EST_MOV_MOTOQ"), QStringLiteral("COUNT(*)"), condicao, QString(), false, false,
                   QString(), false, ConexaoEscolhaCentral, parametros);
    if (!r.executado())
        return -1;
    r.first();
    const int abertas = r.value(0).toInt();
    // Only rows still open: a return recorded at another workstation keeps its time.
    if (!Executa_Update(QStringLiteral("EST_MOV_MOTOQ"), {QStringLiteral("DT_RETORNO"), QStringLiteral("VERSAO_APLIC")},
                        {ValorSql::expressao(RelogioServidorSql()), versao}, condicao, false, parametros))
        return -1;
    return t.confirma() ? abertas : -1;
}

bool ExcluiSaida(qint32 filial, qint32 cdMov) {
    Transacao t(conexaoCentral());
    if (!t.iniciada())
        return false;
    // The branch is part of the key because codes repeat from one branch to another.
    if (!Executa_Delete(QStringLiteral("EST_MOV_MOTOQ"), QStringLiteral("CD_FILIAL = ? AND CD_MOV = ?"), 0,
                        {filial, cdMov}))
        return false;
    return t.confirma();
}

} // namespace tarimo

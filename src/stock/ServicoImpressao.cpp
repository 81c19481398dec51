/*
 * Finds the replenishments still to be printed and turns each into a picking list on a printer or
 * in a PDF. ExecutaVerificacao drives one poll: it makes the central connection usable, gets the
 * keys from BuscaRessuprimentosPendentes and hands them one by one to ProcessaRessuprimento, which
 * passes the finished pages to a SaidaLista. The Instrucao functions only build SQL text; roda
 * executes it on the shared central connection, so statements sent between the start of a
 * transaction and its commit belong to it. Failures travel back as a status and a message in the
 * result structs.
 */
#include "stock/ServicoImpressao.h"

#include <QDateTime>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/dados/Dados.h"
#include "core/dados/Transacao.h"
#include "core/erros/Falha.h"
#include "stock/DesenhoListaSeparacao.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

// Three spellings count as SQL Server, whatever their case or outer spaces; every other value
// takes the PostgreSQL form of a statement.
bool sqlServer() {
    const QString t = estado().tipoBanco.trimmed().toUpper();
    return t == QLatin1String("SQLSERVER") || t == QLatin1String("SQL SERVER") || t == QLatin1String("MSDE");
}

// Runs one statement on the central connection and reads its rows whole.
bool roda(const QString& sql, const QVariantList& valores, ResultadoSql* resultado, QString* erro) {
    // Recorded before the prepare, so a statement that fails is the one left in the shared state.
    estado().ultimaInstrucao = sql;
    QSqlQuery q(conexaoCentral());
    // Must be set before the query runs. It spares the driver from keeping rows for backward
    // moves, which carrega does not need as it takes them in a single pass.
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        // Values are bound by position, so the caller's list must follow the order of the question
        // marks in the text.
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        if (erro)
            *erro = falhaDeSql(q, QStringLiteral("ServicoImpressao")).texto.trimmed();
        return false;
    }
    AnotaInstrucao(sql, QStringLiteral("ServicoImpressao"));
    // A null resultado is for statements whose rows, if any, are of no interest, such as the
    // INSERT of the mark or the SET of the session.
    if (resultado)
        resultado->carrega(q);
    GravaLogConsulta(sql);
    return true;
}

// The server's date and time.
bool agoraServidor(QDateTime* agora, QString* erro) {
    ResultadoSql r;
    // Both forms give the server's local time without a zone, so the printed date does not depend
    // on the workstation's clock.
    if (!roda(sqlServer() ? QStringLiteral("SELECT GETDATE()") : QStringLiteral("SELECT LOCALTIMESTAMP"), {}, &r, erro))
        return false;
    if (!r.next()) {
        if (erro)
            *erro = QStringLiteral("O servidor não informou a data.");
        return false;
    }
    *agora = r.value(0).toDateTime();
    // Covers a value that does not convert directly to a date-time: the first 19 characters of its
    // text hold date and time to the second, so "2026-11-02T14:30:05.123" is read as 14:30:05.
    if (!agora->isValid())
        *agora = QDateTime::fromString(r.value(0).toString().left(19), Qt::ISODate);
    return agora->isValid();
}

// Reads a column by name as text; a null column becomes an empty string, which is what the list
// then shows.
QString texto(const ResultadoSql& r, const char* coluna) {
    return r.value(QLatin1String(coluna)).toString();
}

} // namespace

QList<qint32> LeLinhasPerfumaria(const QString& configuracao) {
    QList<qint32> linhas;
    if (configuracao.trimmed().isEmpty())
        return {6};
    for (const QString& parte : configuracao.split(QLatin1Char(','))) {
        bool ok = false;
        const qint32 v = parte.trimmed().toInt(&ok);
        if (ok && !linhas.contains(v))
            linhas << v;
    }
    return linhas;
}

// A value that is missing, not a whole number or 0 selects Est039; any other whole number,
// negative ones included, selects Est039A.
DesenhoLista DesenhoConfigurado() {
    const QString v =
        LeIni(SecaoImpressaoOnLine, ChaveImpressaoEnderecamento, CaminhoArquivoIni(QStringLiteral("VELA2.ini")))
            .trimmed();
    bool ok = false;
    const int n = v.toInt(&ok);
    return (!ok || n == 0) ? DesenhoLista::Est039 : DesenhoLista::Est039A;
}

// Takes the database kind as an argument instead of reading the shared state, so the SQL Server
// text can be built while another database is in use. The caller must bind exactly as many values
// as there are question marks: none without perfumaria, otherwise one per line.
QString InstrucaoBuscaPendentes(const QString& tipoBanco, bool perfumaria, int quantidadeLinhas, bool somenteOnLine) {
    const QString t = tipoBanco.trimmed().toUpper();
    const bool ss = t == QLatin1String("SQLSERVER") || t == QLatin1String("SQL SERVER") || t == QLatin1String("MSDE");
    // "Today" is the server's: a half-open day, right for date and date-time
    // columns alike, served by the (CD_EMP, DT_CAD) index.
    QString sql = QStringLiteral("SELECT T.CD_EMP, T.CD_FILIAL, T.CD_CTR FROM EST_PROD_TRANSF T WHERE T.CD_EMP = 1") +
                  (ss ? QStringLiteral(" AND T.DT_CAD >= CAST(GETDATE() AS DATE)"
                                       " AND T.DT_CAD < DATEADD(DAY, 1, CAST(GETDATE() AS DATE))")
                      : QStringLiteral(" AND T.DT_CAD >= CURRENT_DATE AND T.DT_CAD < CURRENT_DATE + 1")) +
                  QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM EST_PROD_TRANSF_IMP I WHERE I.CD_EMP = T.CD_EMP"
                                 " AND I.CD_FILIAL = T.CD_FILIAL AND I.CD_CTR = T.CD_CTR)");
    if (perfumaria) {
        // A replenishment with several of the lines is still found once.
        QStringList marcas;
        // Three lines give "?,?,?". At least one mark is written even for a count of zero, because
        // an empty IN () is not valid SQL.
        for (int i = 0; i < qMax(1, quantidadeLinhas); ++i)
            marcas << QStringLiteral("?");
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM EST_PROD_TRANSF_EST_PROD_SC S WHERE S.CD_EMP = T.CD_EMP"
                              " AND S.CD_FILIAL = T.CD_FILIAL AND S.CD_CTR = T.CD_CTR AND S.CD_SC IN (") +
               marcas.join(QLatin1Char(',')) + QStringLiteral("))");
    }
    if (somenteOnLine)
        sql += QStringLiteral(" AND T.TP_TRANSF = 1");
    // A fixed order makes each poll work through the lists by branch and then by number.
    return sql + QStringLiteral(" ORDER BY T.CD_FILIAL, T.CD_CTR");
}

// Builds the statement that claims one header. Both forms lock the row until the transaction ends
// and pass over a row that is already locked, so the answer is either one row, now held, or none.
// It has to run inside a transaction, since otherwise the lock would be gone as soon as the
// statement ended.
QString InstrucaoReservaCabecalho(const QString& tipoBanco) {
    const QString t = tipoBanco.trimmed().toUpper();
    if (t == QLatin1String("SQLSERVER") || t == QLatin1String("SQL SERVER") || t == QLatin1String("MSDE"))
        return QStringLiteral("SELECT CD_CTR FROM EST_PROD_TRANSF WITH (UPDLOCK, ROWLOCK, READPAST)"
                              " WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CTR = ?");
    return QStringLiteral("SELECT CD_CTR FROM EST_PROD_TRANSF WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CTR = ?"
                          " FOR UPDATE SKIP LOCKED");
}

// Yields one row per item of the replenishment, with the header's columns repeated on each. The
// inner joins make unit, curve, aisle, shelf and manufacturer rows a condition for an item to
// appear. MIN picks a single bar code, so a product with several of them still takes one row.
// QTDE_CX divides the quantity by the pack size: 24 units in packs of 12 give 2, and a pack size
// of 1 or less gives 0.
QString InstrucaoItensLista(DesenhoLista desenho, bool perfumaria, bool ordenarPorCodigo) {
    QString sql = QStringLiteral(
        "SELECT EST_PROD.CD_PROD, IT.QT_SOL, IT.QT_AT, EST_PROD.DS_PROD, UN.DS_UN, CS.DS_SIGLA,"
        " T.CD_FIL_ORIG, T.CD_FIL_DEST, 0 AS CD_SC, '***LINHAS - DIVERSAS***' AS DS_SC,"
        " (SELECT MIN(B.CD_BARRA) FROM EST_PROD_CD_BARRA B WHERE B.CD_EMP = EST_PROD.CD_EMP"
        " AND B.CD_PROD = EST_PROD.CD_PROD) AS CD_BARRA,"
        " G.DS_GVT, P.DS_PRT, F.NM_FABRIC,"
        " CASE WHEN EST_PROD.QT_UNI_RESSUPRIMENTO > 1 THEN IT.QT_AT / EST_PROD.QT_UNI_RESSUPRIMENTO ELSE 0 END"
        " AS QTDE_CX,"
        " CASE WHEN T.FLAG_CAIXA_FECHADA = 0 THEN '' ELSE 'CAIXA FECHADA' END AS CAIXA_FECHADA,"
        " T.TP_TRANSF"
        " FROM EST_PROD_CPL C"
        " INNER JOIN EST_PROD ON EST_PROD.CD_EMP = C.CD_EMP AND EST_PROD.CD_PROD = C.CD_PROD"
        " INNER JOIN EST_PROD_UN_MED UN ON UN.CD_EMP = EST_PROD.CD_EMP AND UN.CD_CTR_UN = EST_PROD.CD_UN_VD"
        " INNER JOIN EST_PROD_TRANSF_IT IT ON IT.CD_EMP = C.CD_EMP AND IT.CD_FILIAL = C.CD_FILIAL"
        " AND IT.CD_PROD = C.CD_PROD"
        " INNER JOIN EST_PROD_TRANSF T ON T.CD_EMP = IT.CD_EMP AND T.CD_FILIAL = IT.CD_FILIAL AND T.CD_CTR = IT.CD_CTR"
        " INNER JOIN EST_PROD_CURVA_SIGLA CS ON CS.CD_EMP = C.CD_EMP AND CS.CD_SIGLA = C.CD_SIGLA"
        " INNER JOIN EST_PROD_GVT G ON G.CD_EMP = C.CD_EMP AND G.CD_GVT = C.GAV"
        " INNER JOIN EST_PROD_PRT P ON P.CD_EMP = C.CD_EMP AND P.CD_PRT = C.PRAT"
        " INNER JOIN EST_PROD_FABRIC F ON F.CD_FABRIC = EST_PROD.CD_FABRIC"
        " WHERE T.CD_EMP = 1 AND T.CD_FILIAL = ? AND T.CD_CTR = ?"
        // A product counts once however many merchandise-tree links it has.
        " AND EXISTS (SELECT 1 FROM EST_PROD_EST_ARV_MERCADOLOGICA A WHERE A.CD_EMP = EST_PROD.CD_EMP"
        " AND A.CD_PROD = EST_PROD.CD_PROD)");
    // Est039 goes by description unless perfumaria or the code option asks for code order. Est039A
    // ignores perfumaria and follows P.DS_PRT, then G.DS_GVT. CD_PROD closes the description
    // orders so that equal descriptions keep a stable sequence.
    if (desenho == DesenhoLista::Est039)
        sql += (perfumaria || ordenarPorCodigo) ? QStringLiteral(" ORDER BY EST_PROD.CD_PROD")
                                                : QStringLiteral(" ORDER BY EST_PROD.DS_PROD, EST_PROD.CD_PROD");
    else
        sql += ordenarPorCodigo ? QStringLiteral(" ORDER BY EST_PROD.CD_PROD")
                                : QStringLiteral(" ORDER BY P.DS_PRT, G.DS_GVT, EST_PROD.DS_PROD, EST_PROD.CD_PROD");
    return sql;
}

// The setting belongs to the session and is lost with it, which is why each place that opens or
// reopens the connection calls this again. On SQL Server nothing is sent and the answer is true.
bool AjustaSessaoServico() {
    if (sqlServer())
        return true;
    const SoDoTipoEmUso proprio;
    return roda(QStringLiteral("SET max_parallel_workers_per_gather = 0"), {}, nullptr, nullptr);
}

// Empty results are ambiguous without *ok: it is set to false first and becomes true only after
// the rows were read, so "nothing pending" and "search failed" can be told apart.
QList<ChaveRessuprimento> BuscaRessuprimentosPendentes(const OpcoesServicoImpressao& opcoes, bool* ok, QString* erro) {
    *ok = false;
    QList<ChaveRessuprimento> r;
    QVariantList valores;
    const QList<qint32> linhas = opcoes.linhasPerfumaria.isEmpty() ? QList<qint32>{6} : opcoes.linhasPerfumaria;
    if (opcoes.perfumaria)
        for (qint32 l : linhas)
            valores << l;
    ResultadoSql rs;
    // The SQL Server text is noted whichever database is connected; the statement that really runs
    // is built separately below from the configured kind.
    AnotaFormaSqlServer(
        InstrucaoBuscaPendentes(QStringLiteral("SQL SERVER"), opcoes.perfumaria, int(linhas.size()), opcoes.somenteOnLine),
        QStringLiteral("ServicoImpressao"));
    const SoDoTipoEmUso proprio;
    if (!roda(InstrucaoBuscaPendentes(estado().tipoBanco, opcoes.perfumaria, int(linhas.size()), opcoes.somenteOnLine),
              valores, &rs, erro))
        return r;
    // Columns 1 and 2 are CD_FILIAL and CD_CTR; column 0 is the company, fixed at 1 by the
    // statement.
    while (rs.next())
        r << ChaveRessuprimento{qint16(rs.value(1).toInt()), rs.value(2).toInt()};
    *ok = true;
    return r;
}

// Zero padding makes names sort by branch and number: branch 2, number 45 gives
// ressuprimento_002_000045.pdf. The widths are minimums, so a longer number is written in full.
// The name depends on the key alone, so printing the same replenishment again targets the same
// file.
QString SaidaPdf::nomeArquivo(const ChaveRessuprimento& chave) {
    return QStringLiteral("ressuprimento_%1_%2.pdf")
        .arg(chave.filial, 3, 10, QLatin1Char('0'))
        .arg(chave.codigo, 6, 10, QLatin1Char('0'));
}

bool SaidaPdf::imprime(const ChaveRessuprimento& chave, const QList<PaginaLista>& paginas, QString* erro) {
    return GravaListaPdf(QDir(pasta_).filePath(nomeArquivo(chave)), paginas,
                         QStringLiteral("Ressuprimento %1").arg(chave.codigo), erro);
}

// A name that is given but unknown is an error and does not fall back to the default printer, so
// lists do not come out somewhere unexpected. The default is used only for an empty name. An empty
// return means failure, and erro may be null.
QString ImpressoraEscolhida(const QString& nome, QString* erro) {
    if (!nome.isEmpty()) {
        if (QPrinterInfo::printerInfo(nome).isNull()) {
            if (erro)
                *erro = QStringLiteral("Impressora não encontrada: ") + nome;
            return {};
        }
        return nome;
    }
    const QString padrao = QPrinterInfo::defaultPrinterName();
    if (padrao.isEmpty() && erro)
        *erro = QStringLiteral("Nenhuma impressora padrão configurada nesta estação.");
    return padrao;
}

// The printer is looked up again for each list, so one removed while the service runs fails that
// list with a reason instead of being drawn to.
bool SaidaImpressora::imprime(const ChaveRessuprimento& chave, const QList<PaginaLista>& paginas, QString* erro) {
    const QString nome = ImpressoraEscolhida(nome_, erro);
    if (nome.isEmpty())
        return false;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPrinterName(nome);
    impressora.setDocName(QStringLiteral("Ressuprimento %1").arg(chave.codigo));
    return DesenhaListaSeparacao(impressora, paginas, erro);
}

// These words also go into the service's output lines, so changing one changes what a reader of
// that output sees. Falhou leaves the switch to share the final return, which also covers a value
// outside the enum.
QString TextoSituacao(SituacaoRessuprimento situacao) {
    switch (situacao) {
    case SituacaoRessuprimento::Impresso:
        return QStringLiteral("impresso");
    case SituacaoRessuprimento::SemItens:
        return QStringLiteral("sem itens");
    case SituacaoRessuprimento::EmOutraEstacao:
        return QStringLiteral("em outra estacao");
    case SituacaoRessuprimento::Falhou:
        break;
    }
    return QStringLiteral("falhou");
}

// Runs claim, check, reading, printing and mark in that order within one transaction. The mark
// comes after printing so that a list that failed stays pending, and the lock is held throughout
// so that another station passes over the header meanwhile. Every early exit after the start rolls
// back, except the one for an empty list, which is committed.
ResultadoRessuprimento ProcessaRessuprimento(const ChaveRessuprimento& chave, const OpcoesServicoImpressao& opcoes,
                                             DesenhoLista desenho, SaidaLista& saida) {
    // Starts as Falhou, so a return that only fills in motivo already reports a failure.
    ResultadoRessuprimento r{chave, SituacaoRessuprimento::Falhou, {}, false};
    // Branch then number: the claim, the mark check, the item query and the INSERT all have their
    // question marks in this order.
    const QVariantList k{chave.filial, chave.codigo};
    Transacao t(conexaoCentral());
    if (!t.iniciada()) {
        r.motivo = t.falha().texto;
        return r;
    }
    // Common exit for errors before or during printing: the rollback drops the claim and writes no
    // mark, so a later search can find the replenishment again.
    auto falhou = [&](const QString& motivo) {
        t.desfaz();
        r.motivo = motivo;
        return r;
    };
    QString erro;
    ResultadoSql rs;
    // The claim: a header locked by another workstation is not waited for.
    AnotaFormaSqlServer(InstrucaoReservaCabecalho(QStringLiteral("SQL SERVER")), QStringLiteral("ServicoImpressao"));
    // Held in an optional so that it can end right after the claim, before the statements below,
    // which have a single text for both databases.
    std::optional<SoDoTipoEmUso> proprio{std::in_place};
    if (!roda(InstrucaoReservaCabecalho(estado().tipoBanco), k, &rs, &erro))
        return falhou(erro);
    proprio.reset();
    // No row means the header was passed over because it is locked elsewhere, or is no longer
    // there; both are reported as EmOutraEstacao, which does not count as a failure.
    if (!rs.next()) {
        t.desfaz();
        r.situacao = SituacaoRessuprimento::EmOutraEstacao;
        return r;
    }
    // Marked by another workstation since the search: nothing to do.
    if (!roda(
            QStringLiteral("SELECT CD_CTR FROM EST_PROD_TRANSF_IMP WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CTR = ?"),
            k, &rs, &erro))
        return falhou(erro);
    // This check has to follow the lock: another station may have committed its mark between the
    // search and the claim, and while the header is held no other claim on it can succeed.
    if (rs.next()) {
        t.desfaz();
        r.situacao = SituacaoRessuprimento::EmOutraEstacao;
        return r;
    }
    if (!roda(InstrucaoItensLista(desenho, opcoes.perfumaria, opcoes.ordenarPorCodigo), k, &rs, &erro))
        return falhou(erro);
    const auto marca = [&] {
        return roda(QStringLiteral("INSERT INTO EST_PROD_TRANSF_IMP (CD_EMP, CD_FILIAL, CD_CTR) VALUES (1, ?, ?)"), k,
                    nullptr, &erro);
    };
    // A replenishment without items is marked as well, though nothing is printed; without the mark
    // each poll of the day would find it again.
    if (rs.vazio()) {
        if (!marca())
            return falhou(erro);
        if (!t.confirma())
            return falhou(t.falha().texto);
        r.situacao = SituacaoRessuprimento::SemItens;
        return r;
    }
    CabecalhoLista cab;
    cab.codigo = chave.codigo;
    QList<ItemLista> itens;
    // Branch numbers and kind come from the header, so they are the same on every row and it does
    // not matter that the last row's values remain.
    qint32 origem = 0, destino = 0;
    while (rs.next()) {
        ItemLista i;
        i.cdProd = rs.value(QStringLiteral("CD_PROD")).toInt();
        i.qtSol = texto(rs, "QT_SOL");
        i.qtAt = texto(rs, "QT_AT");
        i.qtdeCx = texto(rs, "QTDE_CX");
        i.dsProd = texto(rs, "DS_PROD");
        i.dsUn = texto(rs, "DS_UN");
        i.dsSigla = texto(rs, "DS_SIGLA");
        i.cdBarra = texto(rs, "CD_BARRA");
        i.dsGvt = texto(rs, "DS_GVT");
        i.dsPrt = texto(rs, "DS_PRT");
        i.nmFabric = texto(rs, "NM_FABRIC");
        i.caixaFechada = texto(rs, "CAIXA_FECHADA");
        origem = rs.value(QStringLiteral("CD_FIL_ORIG")).toInt();
        destino = rs.value(QStringLiteral("CD_FIL_DEST")).toInt();
        cab.tipo = TextoTipoTransferencia(rs.value(QStringLiteral("TP_TRANSF")).toInt());
        itens << i;
    }
    if (!roda(QStringLiteral("SELECT CD_FILIAL, NM_FANT FROM PRC_FILIAL WHERE CD_EMP = 1 AND CD_FILIAL IN (?, ?)"),
              {origem, destino}, &rs, &erro))
        return falhou(erro);
    // Two separate tests instead of an else: when origin and destination are the same branch the
    // query gives one row, and it must fill both names. A branch that is not found leaves its name
    // empty.
    while (rs.next()) {
        if (rs.value(0).toInt() == origem)
            cab.origem = rs.value(1).toString().trimmed();
        if (rs.value(0).toInt() == destino)
            cab.destino = rs.value(1).toString().trimmed();
    }
    QDateTime agora;
    if (!agoraServidor(&agora, &erro))
        return falhou(erro);
    cab.dataHora = agora.toString(QStringLiteral("dd/MM/yyyy HH:mm"));

    const QList<PaginaLista> paginas = MontaListaSeparacao(desenho, cab, itens);
    // On failure the transaction is rolled back without a mark; the fallback text ensures that the
    // result carries a reason even when the output gave none.
    if (!saida.imprime(chave, paginas, &erro))
        return falhou(erro.isEmpty() ? QStringLiteral("A impressão falhou.") : erro);
    // Printed: from here a lost mark means the list may come out again.
    if (!marca() || !t.confirma()) {
        // marca leaves its own reason in erro; if that is still empty the commit is what failed,
        // and its reason is taken from the transaction.
        if (erro.isEmpty())
            erro = t.falha().texto;
        t.desfaz();
        r.motivo = QStringLiteral("Ressuprimento %1 da filial %2 impresso, mas a marcação não foi gravada (%3); "
                                  "poderá ser impresso novamente.")
                       .arg(chave.codigo)
                       .arg(chave.filial)
                       .arg(erro.trimmed());
        r.talvezDuplicado = true;
        return r;
    }
    r.situacao = SituacaoRessuprimento::Impresso;
    return r;
}

// A list held by another station or without items is a normal outcome; only a failed search or a
// Falhou result counts.
bool ResultadoVerificacao::falhou() const {
    if (!buscaOk)
        return true;
    for (const ResultadoRessuprimento& r : ressuprimentos)
        if (r.situacao == SituacaoRessuprimento::Falhou)
            return true;
    return false;
}

ResultadoVerificacao ExecutaVerificacao(const OpcoesServicoImpressao& opcoes, SaidaLista& saida,
                                        const std::function<bool()>& continua,
                                        const std::function<void(const ResultadoRessuprimento&)>& concluido) {
    ResultadoVerificacao v;
    // A connection lost at an earlier tick is opened again here.
    QSqlDatabase c = QSqlDatabase::database(nomeConexaoCentral(), false);
    Falha falha;
    switch (ReabreSePerdida(c, &falha)) {
    case EstadoReabertura::Reaberta:
        // Reported so that the caller can announce the return even when the loss was never seen by
        // a poll.
        v.reconectou = true;
        AjustaSessaoServico();
        break;
    case EstadoReabertura::Falhou:
    case EstadoReabertura::EmTransacao:
        v.semConexao = true;
        v.erroBusca = falha.texto.trimmed().isEmpty() ? MsgConexaoPerdida : falha.texto.trimmed();
        return v;
    case EstadoReabertura::Viva:
        // Not lost but not open either, as before the first opening: it is opened from the
        // settings file, and the session then needs its setting.
        if (!c.isOpen()) {
            if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
                v.semConexao = true;
                v.erroBusca = QStringLiteral("Não foi possível abrir a conexão com o banco de dados central.");
                return v;
            }
            AjustaSessaoServico();
        }
        break;
    }
    const QList<ChaveRessuprimento> pendentes = BuscaRessuprimentosPendentes(opcoes, &v.buscaOk, &v.erroBusca);
    if (!v.buscaOk) {
        // Tells a search that failed because the connection dropped from one refused by the
        // server; the headless service lengthens its pause only for the first.
        v.semConexao = ConexaoPerdida(c);
        return v;
    }
    // Read once per poll and only when there is something to print, so all lists of one poll share
    // a design.
    const DesenhoLista desenho = pendentes.isEmpty() ? DesenhoLista::Est039 : DesenhoConfigurado();
    for (const ChaveRessuprimento& c : pendentes) {
        // An empty function means no one can stop the poll. A stop leaves the remaining keys
        // untouched and buscaOk true, so it is not a failure.
        if (continua && !continua())
            break;
        v.ressuprimentos << ProcessaRessuprimento(c, opcoes, desenho, saida);
        if (concluido)
            concluido(v.ressuprimentos.last());
    }
    return v;
}

} // namespace tarimo

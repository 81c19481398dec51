/*
 * Turns typed command-line values into checked filters, opens the database connections, runs the
 * comparisons and hands the results back as plain text tables. FiltroDigitado, PedidoLoteDigitado
 * and FiltroMfdDigitado do the parsing and give nullopt on a refusal; ConferenciaUnica,
 * ConferenciaTodas and ConferenciaMfdLinhaComando take the accepted values and each start with
 * AbreCentralLinhaComando. The connections are shared program state, not passed along, so the
 * caller ends with EncerraConexoesLinhaComando. Results carry a flag telling "not done" from
 * "done, with differences or failures", which must be looked at before the rows.
 */
#include "pos_check/ConferenciaComando.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/dados/Dados.h"
#include "core/interface/Mensagens.h"
#include "pos_check/LigacaoLoja.h"

namespace tarimo {

namespace {

QString codigoFilial(qint32 filial) {
    // Pads to at least three digits: 7 gives "007", while 1234 stays "1234".
    return QStringLiteral("%1").arg(filial, 3, 10, QLatin1Char('0'));
}

// Tries to open the file for reading instead of trusting its attributes; the QFile closes itself
// on return. A failure is worded by whether the path exists, so a permission problem is told apart
// from a wrong folder.
bool configuracaoLegivel(const RelatoFalha& falha) {
    const QString ini = CaminhoArquivoIni(QStringLiteral("VELA2.ini"));
    QFile f(ini);
    if (QFileInfo(ini).isFile() && f.open(QIODevice::ReadOnly))
        return true;
    falha(QStringLiteral("Arquivo de configuração %1: %2. Informe a pasta que contém o VELA2.ini na variável de "
                         "ambiente TARIMO_WINDIR.")
              .arg(ini, QFileInfo::exists(ini) ? QStringLiteral("sem permissão de leitura")
                                               : QStringLiteral("não encontrado")));
    return false;
}

// Why a branch has nothing to check: it does not exist, or has no active
// cash desk.
QString filialSemCaixa(qint32 filial) {
    ResultadoSql r;
    Executa_Select(r, QStringLiteral("PRC_FILIAL"), QStringLiteral("CD_FILIAL"),
                   QStringLiteral("CD_EMP = 1 AND CD_FILIAL = ?"), QString(), false, false, QString(), true,
                   ConexaoEscolhaCentral, {filial});
    // Only a statement that ran and gave no row shows that the branch does not exist, hence the
    // test of executado() before next().
    if (r.executado() && !r.next())
        return QStringLiteral("--filial: a filial %1 não existe.").arg(codigoFilial(filial));
    return QStringLiteral("--filial: a filial %1 não tem caixa ativo.").arg(codigoFilial(filial));
}

QString textoPintura(Pintura p) {
    switch (p) {
    case Pintura::Vermelho:
        return QStringLiteral("vermelho");
    case Pintura::Cinza:
        return QStringLiteral("cinza");
    default:
        // An unpainted row gives an empty cell, so the paint column is present in every row.
        return QString();
    }
}

} // namespace

bool AbreCentralLinhaComando(const RelatoFalha& falha) {
    // Must come before AbreConexao, so that the connection is never tried without a readable file.
    if (!configuracaoLegivel(falha))
        return false;
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        falha(QStringLiteral("Não foi possível abrir a conexão com o banco de dados central."));
        return false;
    }
    return true;
}

// Passes a series of gates (central connection, active cash desk, store settings, store
// connection) and returns at the first that fails, with feita still false. The store is connected
// only at the last gate, so those early returns have no store connection to close.
ResultadoConferenciaUnica ConferenciaUnica(const FiltroConferencia& f, Aba aba, const RelatoFalha& falha) {
    ResultadoConferenciaUnica res;
    if (!AbreCentralLinhaComando(falha))
        return res;
    bool ok = false;
    const QList<qint32> caixas = CaixasAtivos(f.filial, &ok);
    // The flag separates a failed read from a branch with no active cash desk; both could
    // otherwise look like an empty list.
    if (!ok)
        return res;
    if (caixas.isEmpty()) {
        falha(filialSemCaixa(f.filial));
        return res;
    }
    // An unknown cash desk is refused before the store is contacted, and the message lists the
    // active ones to choose from.
    if (!caixas.contains(f.caixa)) {
        QStringList ativos;
        for (qint32 c : caixas)
            ativos << QString::number(c);
        falha(QStringLiteral("--caixa: %1 O caixa %2 não está ativo na filial %3 (caixas ativos: %4).")
                  .arg(MsgEscolhaCaixa)
                  .arg(f.caixa)
                  .arg(codigoFilial(f.filial), ativos.join(QStringLiteral(", "))));
        return res;
    }
    const ParametrosLoja p = LeParametrosLoja(f.filial);
    if (!p.completos()) {
        MsgInconsistencia(MsgParametrosLojaNaoEncontrados);
        return res;
    }
    if (!ConectaBancoLoja(p.servidor, p.usuario, p.senha, p.banco, p.porta())) {
        MsgInconsistencia(MsgNaoConectouFilial);
        return res;
    }
    // Set before the lists are read: from here a failed statement shows in situacao, with feita
    // true and the rows read so far kept.
    res.feita = true;

    const FormatoConferencia formato = FormatoAba(aba);
    // The format string has one field per column, parted by '|', and a leading '>' means
    // right-aligned. A format of "<A|>B" would give false, true.
    for (const QString& campo : formato.formato.split(QLatin1Char('|')))
        res.direita << campo.startsWith(QLatin1Char('>'));
    res.ocultas = formato.ocultas;

    QList<LinhaConferencia> linhas;
    if (aba == Aba::Fiscal) {
        const ResultadoFiscal r = ConfereFiscal(f);
        res.situacao = r.situacao;
        linhas = r.linhas;
        // Without rows the three sums are shown as empty text, not as 0,00. The consolidation
        // value does not depend on rows and is always written.
        const bool tem = !r.linhas.isEmpty();
        res.totais = {{"total_loja", tem ? r.totalLoja.ptBr() : QString()},
                      {"total_matriz", tem ? r.totalMatriz.ptBr() : QString()},
                      {"total_issqn", tem ? r.totalIssqn.ptBr() : QString()},
                      {"consolidacao_loja_valor", r.consolidacaoValor.ptBr()},
                      {"consolidacao_loja_uuid", r.consolidacaoUuid},
                      {"corrigir_consolidacao", r.corrigirHabilitado ? "habilitado" : "desabilitado"}};
        res.diferente = FiscalDiverge(r);
    } else {
        const ResultadoLista r = aba == Aba::NaoFiscal      ? ConfereNaoFiscal(f)
                                 : aba == Aba::Recebimentos ? ConfereRecebimentos(f)
                                                            : ConfereReceitas(f);
        res.situacao = r.situacao;
        linhas = r.linhas;
        // The totals come back empty when there are no rows, so the names are laid down first with
        // 0,00 and then overwritten. Prescriptions have no totals and leave the list empty.
        if (aba == Aba::NaoFiscal)
            res.totais = {{"LBL_TOT_VD_LIQ_NAO", "0,00"}, {"LBL_TOT_VD_TARIMO_NAO", "0,00"}};
        else if (aba == Aba::Recebimentos)
            res.totais = {{"lblTotRecPdv", "0,00"}, {"LblTotRecTarimo", "0,00"}};
        // Matches by chave, not by the window label in nome; a total whose key was not laid down
        // above is dropped.
        for (const TotalConferencia& t : r.totais)
            for (auto& e : res.totais)
                if (e.first == t.chave)
                    e.second = t.valor.ptBr();
        res.diferente = ListaDiverge(aba, r);
    }

    res.cabecalhos = formato.cabecalhos;
    // Changes only the copy in res. The yellow cells below look their captions up in
    // formato.cabecalhos, which keeps the grid's own column numbers.
    res.cabecalhos[0] = QStringLiteral("Chave");
    res.cabecalhos << QStringLiteral("Pintura") << QStringLiteral("Celulas");
    for (const LinhaConferencia& l : linhas) {
        QStringList amarelas;
        for (int c : l.celulasAmarelas)
            amarelas << formato.cabecalhos.value(c);
        // Copies the cells before appending, leaving the source row alone. The two added values
        // line up with the "Pintura" and "Celulas" captions; yellow columns 3 and 5 give their two
        // captions joined by '|'.
        res.linhas << (QStringList(l.celulas) << textoPintura(l.pintura) << amarelas.join(QLatin1Char('|')));
    }
    DesconectaBancoLoja();
    return res;
}

ResultadoLoteComando ConferenciaTodas(const PedidoLote& pedido, const RelatoFalha& falha) {
    ResultadoLoteComando res;
    if (!AbreCentralLinhaComando(falha))
        return res;
    bool ok = false;
    QList<ParametrosLoja> lojas = LeParametrosTodasLojas(&ok);
    if (!ok)
        return res;
    // Kept apart from res because res.lote is replaced as a whole when the batch runs; the two are
    // joined afterwards.
    bool houveFalha = false;
    if (!pedido.filiais.isEmpty()) {
        QList<ParametrosLoja> escolhidas;
        for (qint32 filial : pedido.filiais) {
            bool achou = false;
            for (const ParametrosLoja& p : lojas)
                if (p.cdFilial == filial) {
                    escolhidas << p;
                    achou = true;
                }
            // A chosen branch without settings is reported and skipped, and the others are still
            // checked.
            if (!achou) {
                falha(QStringLiteral("Filial %1: ").arg(codigoFilial(filial)) + MsgParametrosLojaNaoEncontrados);
                houveFalha = true;
            }
        }
        // From here lojas follows the order in which the branches were asked for. If none of them
        // had settings it is empty, and the batch runs over no store with houveFalha set.
        lojas = escolhidas;
    } else if (lojas.isEmpty()) {
        MsgInconsistencia(MsgFiliaisSemConfiguracao);
        return res;
    }
    // PedidoLoteDigitado makes the same test, but a PedidoLote can also be filled in directly, so
    // the period is tested again here.
    const QString motivo = MotivoPeriodoLote(pedido.de, pedido.ate);
    if (!motivo.isEmpty()) {
        falha(motivo);
        return res;
    }
    ConferenciaLote lote(lojas, pedido.de, pedido.ate, pedido.abas);
    lote.defineParalelo(pedido.paralelo);
    lote.defineCancelamento(pedido.cancelar);
    if (pedido.progresso)
        lote.defineProgresso(pedido.progresso);
    // With a destination each store is handed over as it is checked; without one the lines are
    // kept in the returned result.
    res.lote = pedido.destino ? lote.executa(pedido.destino) : lote.executa();
    res.lote.houveFalha = res.lote.houveFalha || houveFalha;
    res.feito = true;
    return res;
}

// Expects two valid dates, which PedidoLoteDigitado makes sure of before calling.
QString MotivoPeriodoLote(const QDate& de, const QDate& ate) {
    if (de > ate)
        return QStringLiteral("Período inválido: a data inicial (--de) é maior que a final (--ate).");
    // Both ends count: 01/01/2023 to 31/12/2023 is 364 days apart, so 365 days; the same day twice
    // is 1.
    const qint64 dias = de.daysTo(ate) + 1;
    if (dias > DiasMaximosLote)
        return QStringLiteral("Período de %1 dias: o limite é %2 dias (--de, --ate); confira um ano de cada vez.")
            .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(dias))
            .arg(DiasMaximosLote);
    return QString();
}

ResultadoMfd ConferenciaMfdLinhaComando(const FiltroMfd& filtro, const RelatoFalha& falha, bool* aberta) {
    *aberta = AbreCentralLinhaComando(falha);
    // The empty result returned here looks like a check without rows, so the caller must read
    // *aberta first.
    if (!*aberta)
        return {};
    // Sets the company in the shared state before ConfereMfd runs, the same company 1 that
    // filialSemCaixa filters by.
    estado().cdEmp = 1;
    return ConfereMfd(filtro);
}

void EncerraConexoesLinhaComando() {
    // ConferenciaUnica has already disconnected its store by now; this call also covers the other
    // paths.
    DesconectaBancoLoja();
    conexaoCentral().close();
}

namespace {

// A day typed as in the window's masked box.
QDate leData(const QString& texto) {
    // Demands two, two and four digits, so 1/2/2024 is refused. The mask checks only the shape:
    // 31/02/2024 passes it and becomes an invalid QDate in fromString.
    static const QRegularExpression mascara(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!mascara.match(texto.trimmed()).hasMatch())
        return {};
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// A branch code as the window takes it: blank or not a number is 0.
qint32 leFilial(const QString& texto) {
    bool ok = false;
    const qint32 v = texto.trimmed().toInt(&ok);
    // Zero serves as the refusal value because no accepted code is below 1: "012" gives 12, while
    // "abc", "-3" and "40000" give 0.
    return ok && v > 0 && v <= 32767 ? v : 0;
}

// A coupon box: blank is 0; -1 when it is not a number.
qint32 leCupom(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const qint32 v = texto.trimmed().toInt(&ok);
    // Zero already means "no range", so a bad value needs its own mark: "abc" and "-5" both give
    // -1.
    return ok && v >= 0 ? v : -1;
}

// A bad value gives one message: the option, the window's own words and the
// expected form, in one line.
// A day option that is not a date.
void dataInvalida(const char* opcao, const RelatoFalha& falha) {
    falha(QString::fromLatin1(opcao) + QStringLiteral(": data inválida, use DD/MM/AAAA (Data informada inválida!)"));
}

void filialInvalida(const QString& texto, const RelatoFalha& falha) {
    falha(QStringLiteral("--filial: filial inválida: ") + texto + QStringLiteral(" (") + MsgFilialInvalida +
          QStringLiteral(": N, de 1 a 32767)."));
}

} // namespace

// Stops at the first refusal, so one call reports one problem. Branch, cash desk and coupon texts
// are tested here, where the typed text is still at hand; the rules between fields are left to
// ValidaFiltro.
std::optional<FiltroConferencia> FiltroDigitado(const QString& filial, const QString& caixa, const QString& data,
                                                const QString& cupomIni, const QString& cupomFim,
                                                const RelatoFalha& falha) {
    FiltroConferencia f;
    f.filial = leFilial(filial);
    if (f.filial == 0) {
        filialInvalida(filial, falha);
        return std::nullopt;
    }
    bool ok = false;
    f.caixa = caixa.trimmed().toInt(&ok);
    if (!ok || f.caixa < 0) {
        falha(QStringLiteral("--caixa: caixa inválido: ") + caixa + QStringLiteral(". ") + MsgEscolhaCaixa +
              QStringLiteral(" (use N)"));
        return std::nullopt;
    }
    f.cupomIni = leCupom(cupomIni);
    f.cupomFim = leCupom(cupomFim);
    // Must precede ValidaFiltro, since -1 is a mark of leCupom and not a coupon number. If both
    // boxes are bad, the first is named.
    if (f.cupomIni < 0 || f.cupomFim < 0) {
        falha(QString::fromLatin1(f.cupomIni < 0 ? "--cupom-ini" : "--cupom-fim") +
              QStringLiteral(": Cupom inválido: informe apenas números."));
        return std::nullopt;
    }
    // Stored without a test: an unreadable day stays an invalid QDate, which ValidaFiltro answers
    // with DataInvalida.
    f.data = leData(data);
    switch (ValidaFiltro(f)) {
    case ValidacaoFiltro::CaixaInvalido:
        falha(QStringLiteral("--caixa: ") + MsgEscolhaCaixa + QStringLiteral(" Informe o número do caixa (N)."));
        return std::nullopt;
    case ValidacaoFiltro::CupomFinalMenor:
        falha(QStringLiteral("--cupom-fim: ") + MsgCupomFinalMenor + QStringLiteral(" (menor que --cupom-ini)"));
        return std::nullopt;
    case ValidacaoFiltro::DataInvalida:
        dataInvalida("--data", falha);
        return std::nullopt;
    case ValidacaoFiltro::Ok:
        break;
    }
    return f;
}

// Fills in only what can be typed; progresso, destino and cancelar keep their empty defaults for
// the caller to set.
std::optional<PedidoLote> PedidoLoteDigitado(const QStringList& filiais, const QString& de, const QString& ate,
                                             const QStringList& abas, const QString& paralelo,
                                             const RelatoFalha& falha) {
    PedidoLote pedido;
    pedido.de = leData(de);
    pedido.ate = leData(ate);
    if (!pedido.de.isValid() || !pedido.ate.isValid()) {
        // When both days are bad only --de is named.
        dataInvalida(!pedido.de.isValid() ? "--de" : "--ate", falha);
        return std::nullopt;
    }
    const QString motivo = MotivoPeriodoLote(pedido.de, pedido.ate);
    if (!motivo.isEmpty()) {
        falha(motivo);
        return std::nullopt;
    }
    for (const QString& t : filiais) {
        const qint32 v = leFilial(t);
        if (v == 0) {
            filialInvalida(t, falha);
            return std::nullopt;
        }
        // "2" and "02" are one branch, checked once.
        if (!pedido.filiais.contains(v))
            pedido.filiais << v;
    }
    // With no tab named, the defaults of AbasLote stand. Otherwise the choice is rebuilt from
    // scratch: "receitas" alone gives false, false, false, true.
    if (!abas.isEmpty()) {
        auto pedida = [&](const char* nome) {
            for (const QString& aba : abas)
                if (aba.trimmed() == QLatin1String(nome))
                    return true;
            return false;
        };
        // The values are positional, so their order must follow the members of AbasLote.
        pedido.abas = AbasLote{pedida("fiscal"), pedida("nao-fiscal"), pedida("recebimentos"), pedida("receitas")};
    }
    pedido.paralelo = paralelo.isEmpty() ? 8 : paralelo.trimmed().toInt();
    return pedido;
}

Aba AbaPorNome(const QString& nome) {
    if (nome == QLatin1String("nao-fiscal"))
        return Aba::NaoFiscal;
    if (nome == QLatin1String("recebimentos"))
        return Aba::Recebimentos;
    if (nome == QLatin1String("receitas"))
        return Aba::Receitas;
    return Aba::Fiscal;
}

// Unlike the other two parsers it takes no `falha`: a refusal is shown only through the message
// functions. Bad numbers are not refused on the spot but become the empty-box value, which
// ValidaFiltroMfd then judges.
std::optional<FiltroMfd> FiltroMfdDigitado(const QStringList& filiais, const QString& caixa, const QString& data,
                                           const QString& arquivo) {
    // The window's boxes: a number from 0 to 32767, else the box is empty.
    auto numero = [](const QString& t, qint32 vazio) {
        if (t.trimmed().isEmpty())
            return vazio;
        bool ok = false;
        const qint32 v = t.trimmed().toInt(&ok);
        return ok && v >= 0 && v <= 32767 ? v : vazio;
    };
    FiltroMfd f;
    // This check takes exactly one branch; none, or two and more, count as an empty box.
    f.filial = filiais.size() == 1 ? numero(filiais.first(), 0) : 0;
    // The empty value is -1 here, which keeps a typed cash desk 0 distinct from a blank box.
    f.caixa = numero(caixa, -1);
    f.data = leData(data);
    f.arquivo = arquivo;
    switch (ValidaFiltroMfd(f)) {
    case ValidacaoMfd::FilialInvalida:
        MsgInformacao(MsgSelecioneFilial);
        return std::nullopt;
    case ValidacaoMfd::CaixaInvalido:
        MsgInformacao(MsgSelecioneCaixa);
        return std::nullopt;
    case ValidacaoMfd::SemArquivo:
        MsgInformacao(MsgSelecioneArquivoMfd);
        return std::nullopt;
    case ValidacaoMfd::DataInvalida:
        MsgDataInvalida();
        return std::nullopt;
    case ValidacaoMfd::Ok:
        break;
    }
    return f;
}

TabelaMfd TabelaConferenciaMfd(const ResultadoMfd& r) {
    TabelaMfd t;
    t.cabecalhos = FormatoMfd().cabecalhos;
    t.cabecalhos[0] = QStringLiteral("Chave");
    t.cabecalhos << QStringLiteral("Pintura");
    for (const LinhaMfd& l : r.linhas)
        t.linhas << (QStringList(l.celulas) << (l.pintada ? QStringLiteral("divergente") : QString()));
    // One character per column, starting with a blank for the key column; '>' means right-aligned,
    // so columns 2, 3, 5, 7 and 9 are. A change to the columns of FormatoMfd has to be matched
    // here.
    static const QString alinhamentos = QStringLiteral(" <>><><><><");
    // Runs after "Pintura" was appended, so direita gets one entry per caption; a column beyond
    // the end of the string is left-aligned.
    for (qsizetype i = 0; i < t.cabecalhos.size(); ++i)
        t.direita << (i < alinhamentos.size() && alinhamentos[i] == u'>');
    return t;
}

} // namespace tarimo

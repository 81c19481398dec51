/*
 * Gives each store a Parcial of its own and joins them afterwards into one table. executa runs
 * confereLoja for the stores, on the calling thread or on workers that take store indexes from a
 * shared counter. A worker first installs its own state, connection names and dialogs and takes
 * them down before it ends; messages wait in the Parcial until the threads are joined. confereLoja
 * lists the cash desks, connects to the store, reads the period once and builds a line per desk
 * and day, with the divergence functions giving the verdict.
 */
#include "pos_check/ConferenciaLote.h"

#include <QMutex>
#include <QSqlDatabase>
#include <atomic>
#include <thread>
#include <vector>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dados.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Mensagens.h"

namespace tarimo {

namespace {

// Column of "Encontrado" in each list.
int colunaEncontrado(Aba aba) {
    // Recebimentos has its "Encontrado" cell at index 6, the other tabs at 8; a change in a tab's
    // columns must be followed here, or LinhasDivergentes looks at the wrong cell.
    return aba == Aba::Recebimentos ? 6 : 8;
}

} // namespace

// Uses the central connection, so the store need not be reachable. An empty list also stands for a
// branch without active desks, so the caller has to test *ok, which must not be null.
QList<qint32> CaixasAtivos(qint32 filial, bool* ok) {
    ResultadoSql r;
    Executa_Select(r, QStringLiteral("PDV_CX"), QStringLiteral("CD_CX"),
                   QStringLiteral("CD_EMP = 1 AND CD_FILIAL = ? AND STS_PDV = 0"), QStringLiteral("CD_CX"), false,
                   false, QString(), false, ConexaoEscolhaCentral, {filial});
    *ok = r.executado();
    QList<qint32> lista;
    while (r.next())
        lista << r.value(0).toInt();
    return lista;
}

namespace {

void erro(const QString& texto) {
    dialogos().mensagem(QString(), texto, Icone::Erro);
}

} // namespace

int LinhasDivergentes(Aba aba, const ResultadoLista& r) {
    const int encontrado = colunaEncontrado(aba);
    int n = 0;
    for (const LinhaConferencia& l : r.linhas) {
        bool diverge = l.celulas.value(encontrado) == TextoNaoImportadoMatriz || l.pintura == Pintura::Vermelho;
        if (aba == Aba::NaoFiscal)
            diverge = diverge || l.celulas.value(5).trimmed() != l.celulas.value(7).trimmed();
        n += diverge ? 1 : 0;
    }
    return n;
}

bool ListaDiverge(Aba aba, const ResultadoLista& r) {
    bool diverge = LinhasDivergentes(aba, r) > 0;
    // The totals are compared with the first one, so a list with none or just one cannot differ
    // here. With 10,00, 10,00 and 9,99 the third makes the tab differ even if no row does.
    for (int i = 1; i < r.totais.size(); ++i)
        diverge = diverge || r.totais[i].valor != r.totais[0].valor;
    return diverge;
}

bool FiscalDiverge(const ResultadoFiscal& r) {
    // The counters act as conditions: a value other than 0 is a difference. The last test catches
    // 12 store rows against a head-office count of 11 even when the totals agree.
    return r.faltando || r.cancelamentoDivergente || r.pendentes || r.uuidDivergente || r.totalLoja != r.totalMatriz ||
           r.cuponsMatriz != r.linhas.size();
}

// What a store checked on a worker leaves for the calling thread: its lines,
// counts and what it would have shown, in order.
struct ConferenciaLote::Parcial {
    struct Aviso {
        bool janelaErro = false;
        QString titulo, texto;
        Icone icone = Icone::Erro;
        DadosJanelaErro dados;
    };
    QList<QStringList> linhas;
    int verificados = 0, iguais = 0, divergentes = 0, falhas = 0;
    // Kept apart from falhas: when the list of cash desks cannot be read this is set with no line
    // and no failure counted.
    bool houveFalha = false;
    QList<Aviso> avisos;
};

namespace {

// confereLoja fills the cells by index (3 to 11 fiscal, 12 to 14 the lists, the last the
// situation), so a heading added or moved here means changing those indexes and direita in
// executa.
const QStringList CabecalhosLote{"Filial",
                                 "Caixa",
                                 "Data",
                                 "Cupons loja",
                                 "Cupons matriz",
                                 "Faltando",
                                 "Cancelamento divergente",
                                 "Pendentes",
                                 "UUID divergente",
                                 "Total loja",
                                 "Total matriz",
                                 "Consolidacao loja",
                                 "Nao fiscais divergentes",
                                 "Recebimentos divergentes",
                                 "Receitas divergentes",
                                 "Situacao"};

QStringList linhaVazia(const QString& filial, qint32 caixa, const QString& dia, const QString& situacao) {
    const int colunas = int(CabecalhosLote.size());
    // The cells start empty, so a tab that was not asked for shows blank and not 0.
    QStringList l(colunas);
    l[0] = filial;
    l[1] = QString::number(caixa);
    l[2] = dia;
    l[colunas - 1] = situacao;
    return l;
}

// A worker's dialogs: nothing is shown from its thread; messages are kept for
// the calling thread, questions answered No, error windows Cancel.
class DialogosColetados final : public Dialogos {
public:
    explicit DialogosColetados(QList<ConferenciaLote::Parcial::Aviso>* avisos) : avisos_(avisos) {}
    void mensagem(const QString& titulo, const QString& texto, Icone icone) override {
        ConferenciaLote::Parcial::Aviso a;
        a.titulo = titulo;
        a.texto = texto;
        a.icone = icone;
        *avisos_ << a;
    }
    bool pergunta(const QString& titulo, const QString& texto, bool) override {
        mensagem(titulo, texto, Icone::Pergunta);
        return false;
    }
    QString escolheArquivo(const QString&, const QString&, const QString&) override { return {}; }
    QString escolheArquivoGravar(const QString&, const QString&, const QString&) override { return {}; }
    int menu(const QList<ItemMenu>&) override { return -1; }
    void copiaTexto(const QString&) override {}
    QString textoCopiado() override { return {}; }
    int executaModal(QDialog&) override { return 0; }
    void defineAvisos(QList<ConferenciaLote::Parcial::Aviso>* avisos) { avisos_ = avisos; }

private:
    QList<ConferenciaLote::Parcial::Aviso>* avisos_;
};

// Keeps an error window's data for later instead of opening it. The code that asked goes on at
// once with the fixed answer; the one given when the window is finally shown is not used.
class JanelaErroColetada final : public JanelaErro {
public:
    explicit JanelaErroColetada(QList<ConferenciaLote::Parcial::Aviso>* avisos) : avisos_(avisos) {}
    QString mostra(const DadosJanelaErro& d) override {
        ConferenciaLote::Parcial::Aviso a;
        a.janelaErro = true;
        a.dados = d;
        *avisos_ << a;
        return QStringLiteral("CANCELAR");
    }
    void defineAvisos(QList<ConferenciaLote::Parcial::Aviso>* avisos) { avisos_ = avisos; }

private:
    QList<ConferenciaLote::Parcial::Aviso>* avisos_;
};

} // namespace

ConferenciaLote::ConferenciaLote(const QList<ParametrosLoja>& lojas, const QDate& de, const QDate& ate, AbasLote abas)
    : lojas_(lojas), de_(de), ate_(ate), abas_(abas) {}

ResultadoLote ConferenciaLote::executa() {
    ResultadoLote res;
    res.cabecalhos = CabecalhosLote;
    res.direita = {true, true, false, true, true, true, true, true, true, true, true, true, true, true, true, false};

    // One slot per store, at the store's own index: with two workers store 1 may finish before
    // store 0, yet its lines still follow.
    QList<Parcial> parciais(lojas_.size());
    const int trabalhadores = int(std::min<qsizetype>(paralelo_, lojas_.size()));
    if (trabalhadores <= 1) {
        avisa_ = progresso_;
        for (int i = 0; i < lojas_.size(); ++i)
            confereLoja(lojas_[i], parciais[i]);
    } else {
        QMutex travaProgresso;
        // Runs on the worker's thread, and the lock lets one call through at a time, so progresso_
        // need not guard itself against another worker. Calls for different stores may be
        // interleaved.
        avisa_ = [&](qint32 filial, qint32 caixa, const QDate& dia) {
            if (!progresso_)
                return;
            QMutexLocker guarda(&travaProgresso);
            progresso_(filial, caixa, dia);
        };
        // Taken on the calling thread: each worker starts from the run's state.
        const Estado base = estado();
        const QString central = nomeConexaoCentral();
        std::atomic<int> proxima{0};
        // Plain pointers: the workers must not touch the lists' sharing.
        Parcial* const destino = parciais.data();
        const ParametrosLoja* const origem = std::as_const(lojas_).data();
        const int total = int(lojas_.size());
        std::vector<std::thread> linhas;
        for (int t = 0; t < trabalhadores; ++t) {
            // t is captured by value because the loop changes it while the thread runs; the other
            // captures are locals of this function, which outlive the threads thanks to the joins
            // below.
            linhas.emplace_back([&, t] {
                Estado proprio = base;
                usaEstadoNestaLinha(&proprio);
                const QString sufixo = QStringLiteral("_lote%1").arg(t);
                // Must come before the connection is cloned: "_lote0" and "_lote1" keep two
                // workers' connections under different names, and Qt ties a connection to the
                // thread that created it.
                usaConexoesNestaLinha(sufixo);
                DialogosColetados dialogosProprios(nullptr);
                JanelaErroColetada janelaPropria(nullptr);
                usaDialogosNestaLinha(&dialogosProprios);
                usaJanelaErroNestaLinha(&janelaPropria);
                {
                    // The worker's central connection: same settings as the
                    // run's, opened on this thread (a failed open is reopened,
                    // and reported, by the first read).
                    QSqlDatabase c = QSqlDatabase::cloneDatabase(central, nomeConexaoCentral());
                    c.open();
                }
                // The atomic increment hands an index to just one worker, so destino[i] has a
                // single writer and needs no lock. With 3 stores and 2 workers, whoever finishes
                // first takes index 2.
                for (int i = proxima++; i < total; i = proxima++) {
                    dialogosProprios.defineAvisos(&destino[i].avisos);
                    janelaPropria.defineAvisos(&destino[i].avisos);
                    confereLoja(origem[i], destino[i]);
                }
                DesconectaBancoLoja();
                conexaoCentral().close();
                // The names are taken while the suffix still applies; after the next line these
                // functions would no longer give this worker's.
                const QString nomeCentral = nomeConexaoCentral(), nomeLoja = nomeConexaoLoja();
                usaConexoesNestaLinha(QString());
                usaDialogosNestaLinha(nullptr);
                usaJanelaErroNestaLinha(nullptr);
                usaEstadoNestaLinha(nullptr);
                // Removal comes after both connections are closed. The clone's handle was held in
                // its own block because Qt warns when a connection is removed while a QSqlDatabase
                // still refers to it.
                QSqlDatabase::removeDatabase(nomeCentral);
                QSqlDatabase::removeDatabase(nomeLoja);
            });
        }
        for (std::thread& l : linhas)
            l.join();
        // What the stores would have shown, in branch order, from this thread.
        for (const Parcial& parcial : parciais)
            for (const Parcial::Aviso& a : parcial.avisos) {
                if (a.janelaErro)
                    janelaErro().mostra(a.dados);
                else
                    dialogos().mensagem(a.titulo, a.texto, a.icone);
            }
    }
    for (const Parcial& parcial : parciais) {
        res.linhas << parcial.linhas;
        res.verificados += parcial.verificados;
        res.iguais += parcial.iguais;
        res.divergentes += parcial.divergentes;
        res.falhas += parcial.falhas;
        res.houveFalha = res.houveFalha || parcial.houveFalha;
    }
    return res;
}

// Const and writing its results only to res, so that workers can run it on the same object at
// once. A failed list of desks leaves no lines, as there are no desks to put them on; a later
// failure is written on each line of the store.
void ConferenciaLote::confereLoja(const ParametrosLoja& p, Parcial& res) const {
    const int colunas = int(CabecalhosLote.size());
    // Three digits with leading zeros: branch 7 becomes 007.
    const QString filial = QStringLiteral("%1").arg(p.cdFilial, 3, 10, QLatin1Char('0'));
    bool ok = false;
    const QList<qint32> caixas = CaixasAtivos(p.cdFilial, &ok);
    if (!ok) {
        res.houveFalha = true;
        return;
    }
    // Every branch starts from its own values; a branch without a complete
    // set, unreachable or whose period could not be read is reported on its
    // lines.
    QString motivo;
    PeriodoConferencia periodo;
    if (!p.completos()) {
        erro(QStringLiteral("Filial ") + filial + QStringLiteral(": ") + MsgParametrosLojaNaoEncontrados);
        motivo = QStringLiteral("SEM CONFIGURACAO");
    } else if (!ConectaBancoLoja(p.servidor, p.usuario, p.senha, p.banco, p.porta())) {
        erro(QStringLiteral("Filial ") + filial + QStringLiteral(": ") + MsgNaoConectouFilial);
        motivo = QStringLiteral("SEM CONEXAO");
    } else if (!caixas.isEmpty()) {
        // The whole period of the store in a fixed number of statements on
        // each side, split in memory by cash desk and day: a distant store
        // costs the same few round trips for a day or a month.
        PeriodoConferencia::Listas listas;
        listas.fiscal = abas_.fiscal;
        listas.naoFiscal = abas_.naoFiscal;
        listas.recebimentos = abas_.recebimentos;
        listas.receitas = abas_.receitas;
        if (!periodo.le(p.cdFilial, de_, ate_, listas))
            motivo = QStringLiteral("ERRO");
    }
    for (qint32 caixa : caixas) {
        for (QDate dia = de_; dia <= ate_; dia = dia.addDays(1)) {
            const QString diaTexto = dia.toString(QStringLiteral("dd/MM/yyyy"));
            // A desk and day is counted here and then ends in just one of falhas, divergentes or
            // iguais: 2 desks over 3 days give 6 checked.
            ++res.verificados;
            if (!motivo.isEmpty()) {
                ++res.falhas;
                res.houveFalha = true;
                res.linhas << linhaVazia(filial, caixa, diaTexto, motivo);
                continue;
            }
            if (avisa_)
                avisa_(p.cdFilial, caixa, dia);
            QStringList l = linhaVazia(filial, caixa, diaTexto, QString());
            bool diverge = false;
            if (abas_.fiscal) {
                const ResultadoFiscal r = periodo.fiscal(caixa, dia);
                diverge = FiscalDiverge(r);
                l[3] = QString::number(r.linhas.size());
                l[4] = QString::number(r.cuponsMatriz);
                l[5] = QString::number(r.faltando);
                l[6] = QString::number(r.cancelamentoDivergente);
                l[7] = QString::number(r.pendentes);
                l[8] = QString::number(r.uuidDivergente);
                l[9] = r.totalLoja.ptBr();
                l[10] = r.totalMatriz.ptBr();
                l[11] = r.consolidacaoValor.ptBr();
            }
            const struct {
                bool pedida;
                Aba aba;
                int coluna;
            } listas[] = {{abas_.naoFiscal, Aba::NaoFiscal, 12},
                          {abas_.recebimentos, Aba::Recebimentos, 13},
                          {abas_.receitas, Aba::Receitas, 14}};
            for (const auto& lista : listas) {
                if (!lista.pedida)
                    continue;
                const ResultadoLista r = lista.aba == Aba::NaoFiscal      ? periodo.naoFiscal(caixa, dia)
                                         : lista.aba == Aba::Recebimentos ? periodo.recebimentos(caixa, dia)
                                                                          : periodo.receitas(caixa, dia);
                l[lista.coluna] = QString::number(LinhasDivergentes(lista.aba, r));
                // ListaDiverge also looks at the totals, so the cell may say 0 and the line still
                // be DIVERGENTE.
                diverge = diverge || ListaDiverge(lista.aba, r);
            }
            diverge ? ++res.divergentes : ++res.iguais;
            l[colunas - 1] = diverge ? QStringLiteral("DIVERGENTE") : QStringLiteral("OK");
            res.linhas << l;
        }
    }
    // Also reached when the connection failed, so the next store on this thread does not start
    // with this one's.
    DesconectaBancoLoja();
}

} // namespace tarimo

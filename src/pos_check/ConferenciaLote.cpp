/*
 * Checks every active cash desk of several stores for each day of a period and turns each into one
 * report line with a verdict. ConferenciaLote::executa takes the stores on the calling thread or
 * spreads them over workers; confereLoja reads one store and fills a Parcial, which is handed to
 * the caller in store order. Within a day, the Diverge functions give the verdict, while
 * cuponsFiscais and cuponsLista name the coupons through an Agrupador. Workers share only the
 * queue state of executa; dialogs, application state and connections are installed per thread
 * before the first store and removed after the last.
 */
#include "pos_check/ConferenciaLote.h"

#include <QSqlDatabase>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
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
    // LinhasDivergentes and cuponsLista both read this column through value(), which gives an
    // empty string for an index out of range. A wrong index would therefore hide missing rows
    // instead of failing.
    return aba == Aba::Recebimentos ? 6 : 8;
}

} // namespace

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
        // A row counts once however many reasons it has: missing at the head office and painted
        // red still adds 1. cuponsLista applies the same three tests to name the coupons, so a new
        // reason belongs in both.
        bool diverge = l.celulas.value(encontrado) == TextoNaoImportadoMatriz || l.pintura == Pintura::Vermelho;
        if (aba == Aba::NaoFiscal)
            diverge = diverge || l.celulas.value(5).trimmed() != l.celulas.value(7).trimmed();
        n += diverge ? 1 : 0;
    }
    return n;
}

bool ListaDiverge(Aba aba, const ResultadoLista& r) {
    bool diverge = LinhasDivergentes(aba, r) > 0;
    // The first total is the reference for the others: 100, 100 and 90 differ even when no row
    // does. With no totals or a single one there is nothing to compare.
    for (int i = 1; i < r.totais.size(); ++i)
        diverge = diverge || r.totais[i].valor != r.totais[0].valor;
    return diverge;
}

bool FiscalDiverge(const ResultadoFiscal& r) {
    // bloqueado: a row the window shows as "Falta efetuar gravacao" (also a
    // coupon the head office holds without its sale) or with different
    // statuses.
    return r.faltando || r.bloqueado || r.cancelamentoDivergente || r.pendentes || r.uuidDivergente ||
           r.totalLoja != r.totalMatriz || r.cuponsMatriz != r.linhas.size();
}

// What a store checked on a worker leaves for the calling thread: its
// share, counts and what it would have shown, in order.
struct ConferenciaLote::Parcial {
    struct Aviso {
        // Tells which members are filled: dados when true, otherwise titulo, texto and icone.
        bool janelaErro = false;
        QString titulo, texto;
        Icone icone = Icone::Erro;
        DadosJanelaErro dados;
    };
    LojaLote loja;
    // For each cash desk and day checked, verificados grows by one together with exactly one of
    // the other three. A store whose cash desks could not be listed adds to none of them and shows
    // only in houveFalha.
    int verificados = 0, iguais = 0, divergentes = 0, falhas = 0;
    bool houveFalha = false;
    // Filled only on a worker, through its collecting dialogs. On the calling thread's path
    // messages go straight to that thread's dialogs and this stays empty.
    QList<Aviso> avisos;
};

// The 19 headings follow the indexes of ColunaLote, 0 to 18. Lines are filled by index, so a
// heading moved here without its constant would label the wrong cells.
QStringList CabecalhosLote() {
    return {"Filial",
            "Caixa",
            "Data",
            "Cupons loja",
            "Cupons matriz",
            "Falta efetuar gravacao",
            "Nao encontrado",
            "Cancelamento divergente",
            "Pendencia consolidacao",
            "Equalizar UUID",
            "Total loja",
            "Total matriz",
            "Valor ISSQN",
            "Consolidacao loja",
            "Nao fiscais divergentes",
            "Recebimentos divergentes",
            "Receitas divergentes",
            "Situacao",
            "Cupons"};
}

// A group with numbers lists them and its count is ignored; one without numbers prints the count,
// as in "Cupons fiscais - Só na matriz: 3". No groups give an empty text.
QString TextoCuponsLote(const QList<CuponsLote>& cupons) {
    QStringList partes;
    for (const CuponsLote& c : cupons)
        partes << c.aba + QStringLiteral(" - ") + c.rotulo + QStringLiteral(": ") +
                      (c.numeros.isEmpty() ? QString::number(c.quantidade) : c.numeros.join(QStringLiteral(", ")));
    return partes.join(QStringLiteral(" / "));
}

namespace {

// These texts are printed and also serve as the keys by which Agrupador finds a group, so two
// spellings of one label would split it in two.
const QString AbaFiscal = QStringLiteral("Cupons fiscais");
const QString AbaNaoFiscal = QStringLiteral("Cupons não fiscais");
const QString AbaRecebimentos = QStringLiteral("Recebimentos");
const QString AbaReceitas = QStringLiteral("Receitas médicas");
const QString RotuloCanceladoLoja = QStringLiteral("Cancelado só na loja");
const QString RotuloCanceladoMatriz = QStringLiteral("Cancelado só na matriz");
const QString RotuloPendencia = QStringLiteral("Pendência de consolidação");

QStringList linhaVazia(const QString& filial, qint32 caixa, const QString& dia, const QString& situacao) {
    // Sized by the last column, so every ColunaLote index can be assigned. Cells not filled later
    // stay empty, which sets a tab that was not checked apart from one checked with 0 differences.
    QStringList l(ColunaLote::Cupons + 1);
    l[ColunaLote::Filial] = filial;
    l[ColunaLote::Caixa] = QString::number(caixa);
    l[ColunaLote::Data] = dia;
    l[ColunaLote::Situacao] = situacao;
    return l;
}

// The coupon number as people name it (1182, not 0001182).
QString numero(const QString& celula) {
    bool ok = false;
    const qint64 n = celula.trimmed().toLongLong(&ok);
    // Text that is not a whole number, an empty cell included, comes back trimmed rather than as
    // 0.
    return ok ? QString::number(n) : celula.trimmed();
}

// Groups in the order they are first met; each number once per group.
class Agrupador {
public:
    void poe(const QString& aba, const QString& rotulo, const QString& n) {
        CuponsLote& g = grupo(aba, rotulo);
        // Only the last number is compared, so repeats merge when they come one after the other:
        // 5, 5, 7 is kept as 5, 7, while 5, 7, 5 keeps all three.
        if (g.numeros.isEmpty() || g.numeros.last() != n)
            g.numeros << n;
    }
    void conta(const QString& aba, const QString& rotulo, int quantidade) {
        grupo(aba, rotulo).quantidade += quantidade;
    }
    QList<CuponsLote> grupos;

private:
    // The reference points into grupos, and adding another group may move the elements, so callers
    // use it at once and do not hold it across a second call.
    CuponsLote& grupo(const QString& aba, const QString& rotulo) {
        for (CuponsLote& g : grupos)
            if (g.aba == aba && g.rotulo == rotulo)
                return g;
        grupos << CuponsLote{aba, rotulo, {}, 0};
        return grupos.last();
    }
};

// The fiscal tab's differing coupons, by the window's situation of each row;
// returns how many rows the window shows as "Falta efetuar gravacao".
int cuponsFiscais(const ResultadoFiscal& r, Agrupador& a) {
    namespace C = ColunaFiscal;
    // achados counts the store rows that the head office also has; it is set against the head
    // office's own count after the loop.
    int faltaGravacao = 0, achados = 0;
    for (const LinhaFiscal& l : r.linhas) {
        const QString n = numero(l.celulas.value(C::Cupom));
        const QString encontrado = l.celulas.value(C::Encontrado);
        const QString loja = l.celulas.value(C::StatusLoja).trimmed();
        const QString matriz = l.celulas.value(C::StatusTarimo).trimmed();
        const bool naoEncontrado = matriz == TextoNaoEncontrado;
        // The tests from here on are independent, so one coupon may be named in several groups,
        // for example as lacking its recording and as pending.
        if (encontrado == TextoFaltaGravacao) {
            a.poe(AbaFiscal, TextoFaltaGravacao, n);
            ++faltaGravacao;
        }
        if (naoEncontrado)
            a.poe(AbaFiscal, TextoNaoEncontrado, n);
        else
            ++achados;
        // Rows not found are left out because their status cell holds the not-found text, which
        // would always look like a differing status. When the store's side is not the cancelled
        // one, the label names the head office.
        if (!naoEncontrado && loja != matriz)
            a.poe(AbaFiscal, loja == TextoCancelado ? RotuloCanceladoLoja : RotuloCanceladoMatriz, n);
        if (l.celulas.value(C::Pend) == QLatin1String("1"))
            a.poe(AbaFiscal, RotuloPendencia, n);
        if (encontrado == TextoEqualizarUuid)
            a.poe(AbaFiscal, TextoEqualizarUuid, n);
        // Values are compared as the formatted text of the cells, and only where the statuses
        // agree, since a coupon cancelled on one side is already listed under its cancellation.
        if (!naoEncontrado && loja == matriz && l.celulas.value(C::ValorPdv) != l.celulas.value(C::ValorTarimo))
            a.poe(AbaFiscal, QStringLiteral("Valor diferente"), n);
    }
    // With 12 coupons at the head office and 10 store rows of which 1 was not found, achados is 9
    // and 3 are counted as existing only there. They have no store row, hence a count instead of
    // numbers.
    if (r.cuponsMatriz > achados)
        a.conta(AbaFiscal, QStringLiteral("Só na matriz"), r.cuponsMatriz - achados);
    return faltaGravacao;
}

void cuponsLista(Aba aba, const ResultadoLista& r, Agrupador& a) {
    const QString nome = aba == Aba::NaoFiscal      ? AbaNaoFiscal
                         : aba == Aba::Recebimentos ? AbaRecebimentos
                                                    : AbaReceitas;
    const int encontrado = colunaEncontrado(aba);
    for (const LinhaConferencia& l : r.linhas) {
        // One coupon can fill several rows in these two lists, so the invoice or item is added to
        // the number. This tells the rows apart and keeps poe from merging them, as in "1182
        // (fatura 55)".
        QString n = numero(l.celulas.value(1));
        if (aba == Aba::Recebimentos)
            n += QStringLiteral(" (fatura ") + l.celulas.value(2).trimmed() + QLatin1Char(')');
        else if (aba == Aba::Receitas)
            n += QStringLiteral(" (item ") + l.celulas.value(3).trimmed() + QLatin1Char(')');
        if (l.celulas.value(encontrado) == TextoNaoImportadoMatriz)
            a.poe(nome, TextoNaoImportadoMatriz, n);
        if (l.pintura == Pintura::Vermelho)
            a.poe(nome, RotuloPendencia, n);
        if (aba == Aba::NaoFiscal) {
            const QString loja = l.celulas.value(5).trimmed(), matriz = l.celulas.value(7).trimmed();
            if (loja != matriz)
                a.poe(nome, loja == TextoCancelado ? RotuloCanceladoLoja : RotuloCanceladoMatriz, n);
        }
    }
    // Here the totals disagree although no row does. The entry gives a differing day something to
    // name, as its text could otherwise be empty.
    if (LinhasDivergentes(aba, r) == 0 && ListaDiverge(aba, r))
        a.conta(nome, QStringLiteral("Totais diferentes"), 1);
}

// A worker's dialogs: nothing is shown from its thread; messages are kept for
// the calling thread, questions answered No, error windows Cancel.
class DialogosColetados final : public Dialogos {
public:
    // The list is not owned and may start null, but mensagem writes to it without a test, so
    // defineAvisos must point it at a store's list before that store is checked.
    explicit DialogosColetados(QList<ConferenciaLote::Parcial::Aviso>* avisos) : avisos_(avisos) {}
    void mensagem(const QString& titulo, const QString& texto, Icone icone) override {
        ConferenciaLote::Parcial::Aviso a;
        a.titulo = titulo;
        a.texto = texto;
        a.icone = icone;
        *avisos_ << a;
    }
    // The question's text is recorded before it is refused, so the caller still learns what was
    // asked.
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

// The error window's counterpart of DialogosColetados, under the same rule for its list. It keeps
// the whole DadosJanelaErro so the calling thread can open the real window later, and answers
// "CANCELAR" at once so the worker does not wait for a person.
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

// Both ends of the period are included, and a start after the end gives stores without days.
// DiasMaximosLote is not applied here, so keeping to it is up to the caller.
ConferenciaLote::ConferenciaLote(const QList<ParametrosLoja>& lojas, const QDate& de, const QDate& ate, AbasLote abas)
    : lojas_(lojas), de_(de), ate_(ate), abas_(abas) {}

ResultadoLote ConferenciaLote::executa() {
    QList<QStringList> linhas;
    // Runs the streaming form with a destination that collects each line. Capturing the local list
    // by reference works because executa calls the destination only before it returns.
    ResultadoLote res = executa([&linhas](const LojaLote& loja) {
        for (const CaixaDiaLote& d : loja.dias)
            linhas << d.linha;
    });
    res.linhas = std::move(linhas);
    return res;
}

ResultadoLote ConferenciaLote::executa(const DestinoLote& destino) {
    ResultadoLote res;
    res.cabecalhos = CabecalhosLote();
    res.direita = QList<bool>(res.cabecalhos.size(), true);
    res.direita[ColunaLote::Data] = res.direita[ColunaLote::Situacao] = res.direita[ColunaLote::Cupons] = false;

    // Without a flag the run cannot be cancelled.
    const auto cancelado = [this] { return cancelar_ && cancelar_->load(); };
    int entregues = 0;
    // A store's share reaches the caller whole: what it would have shown
    // first (or kept with it), then its lines.
    const auto entrega = [&](Parcial& parcial) {
        for (const Parcial::Aviso& a : parcial.avisos) {
            // Kept messages are reduced to plain text: the explanation of an error window or the
            // text of a message, without title or icon. This comes before the destination is
            // called, so the store it receives already carries them.
            if (guardadas_)
                parcial.loja.mensagens << (a.janelaErro ? a.dados.explicacao : a.texto);
            else if (a.janelaErro)
                janelaErro().mostra(a.dados);
            else
                dialogos().mensagem(a.titulo, a.texto, a.icone);
        }
        // Called on the calling thread on both paths, so the sums in res need no lock.
        res.verificados += parcial.verificados;
        res.iguais += parcial.iguais;
        res.divergentes += parcial.divergentes;
        res.falhas += parcial.falhas;
        res.houveFalha = res.houveFalha || parcial.houveFalha;
        ++entregues;
        if (destino)
            destino(parcial.loja);
    };

    const int total = int(lojas_.size());
    // No more workers than stores: 8 in parallel for 3 stores gives 3, and an empty list gives 0.
    const int trabalhadores = int(std::min<qsizetype>(paralelo_, lojas_.size()));
    // Kept messages need the worker path even for one store, because only the collecting dialogs
    // installed there fill avisos. A caller without its own connections needs it because the
    // worker opens them.
    if (trabalhadores <= 1 && !proprias_ && !guardadas_) {
        avisa_ = progresso_;
        for (int i = 0; i < total && !cancelado(); ++i) {
            Parcial parcial;
            confereLoja(lojas_[i], parcial);
            entrega(parcial);
        }
        // Judged by what was handed over, not by the flag: a cancellation that arrives after the
        // last store leaves the run complete.
        res.cancelado = entregues < total;
        return res;
    }

    std::mutex trava;
    std::condition_variable sinal;
    avisa_ = [&](qint32 filial, qint32 caixa, const QDate& dia) {
        if (!progresso_)
            return;
        // The callback runs on a worker's thread with trava held, so calls never overlap, but a
        // slow one also delays the other workers and the handing over. The lambda refers to the
        // local mutex and is valid only during this run; each run sets avisa_ again before
        // checking a store.
        std::lock_guard guarda(trava);
        progresso_(filial, caixa, dia);
    };
    // Taken on the calling thread: each worker starts from the run's state.
    const Estado base = estado();
    // Read here, before the workers switch names, because a worker needs the name of the
    // connection it clones as well as its own.
    const QString central = nomeConexaoCentral();
    // Workers run at most this many stores ahead of the one handed over, so
    // finished stores waiting for an earlier, slower one stay few.
    const int adiante = 2 * std::max(trabalhadores, 1);
    int proxima = 0;
    bool parar = false;
    // One slot per store, at its index in lojas_, so stores may finish in any order and still be
    // handed over in sequence.
    std::vector<Parcial> prontas(static_cast<size_t>(total));
    std::vector<char> pronta(static_cast<size_t>(total), 0);
    // A const pointer taken once keeps the workers off the list object itself, whose non-const
    // access may detach its shared data. lojas_ must not change while they run.
    const ParametrosLoja* const origem = std::as_const(lojas_).data();
    std::vector<std::thread> linhas;
    for (int t = 0; t < std::max(trabalhadores, 1); ++t) {
        linhas.emplace_back([&, t] {
            Estado proprio = base;
            // The state, dialogs and error window installed here live on this thread's stack, so
            // they are uninstalled below before the lambda ends. They come ahead of any database
            // call, which could otherwise use the calling thread's connections or show a window
            // from here.
            usaEstadoNestaLinha(&proprio);
            const QString sufixo = QStringLiteral("_lote%1").arg(t);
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
            for (;;) {
                int i = 0;
                {
                    std::unique_lock espera(trava);
                    sinal.wait(espera, [&] { return parar || proxima >= total || proxima < entregues + adiante; });
                    if (parar || proxima >= total)
                        break;
                    // The index is claimed under the lock, so two workers never take the same
                    // store.
                    i = proxima++;
                }
                Parcial parcial;
                // Both collectors are redirected for each store because the list they write to
                // belongs to this turn's Parcial.
                dialogosProprios.defineAvisos(&parcial.avisos);
                janelaPropria.defineAvisos(&parcial.avisos);
                confereLoja(origem[i], parcial);
                {
                    std::lock_guard guarda(trava);
                    prontas[size_t(i)] = std::move(parcial);
                    pronta[size_t(i)] = 1;
                }
                // Workers and the calling thread wait on the same condition, so waking just one
                // could wake a worker and leave the finished store waiting.
                sinal.notify_all();
            }
            DesconectaBancoLoja();
            conexaoCentral().close();
            // The names are read while this thread's suffix is still in force; the next call drops
            // it, and removeDatabase needs the names this worker used.
            const QString nomeCentral = nomeConexaoCentral(), nomeLoja = nomeConexaoLoja();
            usaConexoesNestaLinha(QString());
            usaDialogosNestaLinha(nullptr);
            usaJanelaErroNestaLinha(nullptr);
            usaEstadoNestaLinha(nullptr);
            QSqlDatabase::removeDatabase(nomeCentral);
            QSqlDatabase::removeDatabase(nomeLoja);
        });
    }
    // Handed over in branch order, from this thread, as each is ready.
    for (int i = 0; i < total; ++i) {
        std::unique_lock espera(trava);
        while (!pronta[size_t(i)]) {
            if (!parar && cancelado()) {
                parar = true;
                sinal.notify_all();
            }
            // Stores already started are finished and handed over; only those never taken are
            // given up. If 0 to 3 had started when the run was cancelled, 3 is still delivered and
            // the loop stops at 4.
            if (parar && i >= proxima)
                break;
            // Whoever sets the cancel flag does not signal this condition, so the wait ends every
            // 50 ms to look at it again.
            sinal.wait_for(espera, std::chrono::milliseconds(50));
        }
        if (!pronta[size_t(i)])
            break;
        Parcial parcial = std::move(prontas[size_t(i)]);
        prontas[size_t(i)] = Parcial{};
        // Released before handing over, since the destination or a dialog may take long and the
        // workers need this lock to store results and report progress.
        espera.unlock();
        entrega(parcial);
        sinal.notify_all();
    }
    {
        std::lock_guard guarda(trava);
        parar = true;
    }
    sinal.notify_all();
    // The threads use locals of this method by reference, and destroying a thread that was not
    // joined ends the program, so every one is joined before returning.
    for (std::thread& l : linhas)
        l.join();
    res.cancelado = entregues < total;
    return res;
}

// Runs on several threads at once on the same object: it only reads members and writes its results
// to res. Cash desks are listed before the store is contacted, so an unreachable store still gets
// a line for each desk and day.
void ConferenciaLote::confereLoja(const ParametrosLoja& p, Parcial& res) const {
    const QString filial = QStringLiteral("%1").arg(p.cdFilial, 3, 10, QLatin1Char('0'));
    res.loja.filial = p.cdFilial;
    res.loja.nome = p.nmFant;
    bool ok = false;
    const QList<qint32> caixas = CaixasAtivos(p.cdFilial, &ok);
    if (!ok) {
        res.houveFalha = true;
        res.loja.falhou = true;
        return;
    }
    // Every branch starts from its own values; a branch without a complete
    // set, unreachable or whose period could not be read is reported on its
    // lines.
    QString motivo;
    PeriodoConferencia periodo;
    // The first step that fails sets motivo and skips the rest. A non-empty motivo is what marks
    // the whole store as failed below, so periodo is queried only after a successful read.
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
        // Unlike the two failures above, this one adds no message of its own.
        if (!periodo.le(p.cdFilial, de_, ate_, listas))
            motivo = QStringLiteral("ERRO");
    }
    for (qint32 caixa : caixas) {
        // Two cash desks over three days give six lines, desk by desk. de_ must be a valid date
        // for the loop to advance.
        for (QDate dia = de_; dia <= ate_; dia = dia.addDays(1)) {
            const QString diaTexto = dia.toString(QStringLiteral("dd/MM/yyyy"));
            ++res.verificados;
            CaixaDiaLote cd;
            cd.caixa = caixa;
            cd.dia = dia;
            // The progress callback is skipped for these days, as there is nothing left to check.
            if (!motivo.isEmpty()) {
                ++res.falhas;
                res.houveFalha = true;
                cd.situacao = SituacaoLote::Falha;
                cd.motivo = motivo;
                cd.linha = linhaVazia(filial, caixa, diaTexto, motivo);
                res.loja.dias << cd;
                continue;
            }
            if (avisa_)
                avisa_(p.cdFilial, caixa, dia);
            QStringList l = linhaVazia(filial, caixa, diaTexto, QString());
            // New for each cash desk and day, so groups never mix between lines.
            Agrupador cupons;
            bool diverge = false;
            if (abas_.fiscal) {
                namespace C = ColunaLote;
                const ResultadoFiscal r = periodo.fiscal(caixa, dia);
                diverge = FiscalDiverge(r);
                l[C::CuponsLoja] = QString::number(r.linhas.size());
                l[C::CuponsMatriz] = QString::number(r.cuponsMatriz);
                // One call does two jobs: it adds the coupons to the groups and returns the count
                // for this cell.
                l[C::FaltaGravacao] = QString::number(cuponsFiscais(r, cupons));
                l[C::NaoEncontrado] = QString::number(r.faltando);
                l[C::CancelamentoDivergente] = QString::number(r.cancelamentoDivergente);
                l[C::Pendentes] = QString::number(r.pendentes);
                l[C::EqualizarUuid] = QString::number(r.uuidDivergente);
                l[C::TotalLoja] = r.totalLoja.ptBr();
                l[C::TotalMatriz] = r.totalMatriz.ptBr();
                l[C::ValorIssqn] = r.totalIssqn.ptBr();
                l[C::ConsolidacaoLoja] = r.consolidacaoValor.ptBr();
            }
            // Pairs each tab with its request flag and its column; the cell of a tab not requested
            // stays empty.
            const struct {
                bool pedida;
                Aba aba;
                int coluna;
            } listas[] = {{abas_.naoFiscal, Aba::NaoFiscal, ColunaLote::NaoFiscais},
                          {abas_.recebimentos, Aba::Recebimentos, ColunaLote::Recebimentos},
                          {abas_.receitas, Aba::Receitas, ColunaLote::Receitas}};
            for (const auto& lista : listas) {
                if (!lista.pedida)
                    continue;
                const ResultadoLista r = lista.aba == Aba::NaoFiscal      ? periodo.naoFiscal(caixa, dia)
                                         : lista.aba == Aba::Recebimentos ? periodo.recebimentos(caixa, dia)
                                                                          : periodo.receitas(caixa, dia);
                // The cell counts rows only, while the verdict also looks at totals, so a day can
                // read 0 here and still be DIVERGENTE.
                l[lista.coluna] = QString::number(LinhasDivergentes(lista.aba, r));
                diverge = diverge || ListaDiverge(lista.aba, r);
                cuponsLista(lista.aba, r, cupons);
            }
            diverge ? ++res.divergentes : ++res.iguais;
            l[ColunaLote::Situacao] = diverge ? QStringLiteral("DIVERGENTE") : QStringLiteral("OK");
            cd.situacao = diverge ? SituacaoLote::Divergente : SituacaoLote::Ok;
            // Groups are dropped for a day that is OK: the verdict comes from FiscalDiverge and
            // ListaDiverge alone, never from a group being present.
            if (diverge)
                cd.cupons = cupons.grupos;
            l[ColunaLote::Cupons] = TextoCuponsLote(cd.cupons);
            cd.linha = l;
            res.loja.dias << cd;
        }
    }
    // Also reached when connecting failed or was not tried, so the thread's next store starts from
    // a closed connection. The early return above comes before any attempt to connect.
    DesconectaBancoLoja();
}

} // namespace tarimo

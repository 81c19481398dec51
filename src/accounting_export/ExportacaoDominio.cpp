/*
 * Exports one branch's period as accounting records: master data, invoices, then the cash desks'
 * daily closings with their coupons. ExportacaoDominio::executa opens the output, fixes one
 * snapshot on PostgreSQL and runs an Execucao, whose roda reads statement after statement and
 * writes records as rows arrive. Coupons come from the run's own reader or from three parallel
 * LeituraCupons merged by day and cash desk. For a closing, guardaCupons loads the day,
 * escreveFechamento writes the totals, escreveCupons the coupons, and concilia compares them.
 * Failures travel as an Interrompe to executa, which discards the file.
 */
#include "accounting_export/ExportacaoDominio.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "accounting_export/ConsultasDominio.h"
#include "accounting_export/Registros.h"
#include "core/dados/Dados.h"
#include "core/dados/FormasSqlServer.h"
#include "core/dados/LeitorSequencial.h"
#include "core/dados/LeituraOdbcBlocos.h"
#include "core/erros/MotivoSistema.h"

namespace tarimo::dominio {

// Built to the minute: 5 March 2024 at 14:07 gives D050320241407.txt, so two exports within one
// minute get the same name.
QString NomeArquivoDominio(const QDateTime& momento) {
    return QStringLiteral("D") + momento.toString(QStringLiteral("ddMMyyyyHHmm")) + QStringLiteral(".txt");
}

namespace {

// Ends the run; the text says why.
struct Interrompe {
    // Shown to the user as it stands: executa copies it into the result's `erro`.
    QString motivo;
};

// Shows the reader's current row to the record builders. It holds a reference and no values, so
// one object made before a loop serves the rows that follow, and it must not outlive the reader.
class LinhaLeitor final : public LinhaFonte {
public:
    explicit LinhaLeitor(const LeitorSequencial& l) : l_(l) {}
    QVariant valor(const QString& coluna) const override { return l_.valor(coluna); }

private:
    const LeitorSequencial& l_;
};

using ChaveDia = std::pair<QDate, int>; // day, cash desk

QString textoDia(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// A row of the items' summary of one cash desk's day.
struct ResumoItem {
    // The first five fields are the group's key, compared together in guardaCupons; the last three
    // are sums over the items of that group.
    QString trib;
    Decimal aliquota;
    bool servico = false;
    int estado = 0; // 0 in the branch's state, 1 outside
    bool pisCofins = false;
    // `totalAliquota` adds total times rate, item by item, and is divided later: items of 10 and 5
    // at rate 18 give 180 + 90 = 270.
    Decimal total, totalAliquota, desconto;
};

// One row of the closings statement. `linha` keeps the values by column name for the record
// builders; the typed copies beside it serve the merge with the coupons and the lookup of rates.
struct Fechamento {
    LinhaMapa linha;
    QDate dia;
    int caixa = 0;
    // Key into `complementos_`, where the closing's taxed bases are kept by rate.
    qint64 controle = 0;
};

// A value that does not convert counts as zero, so the caller cannot tell missing from zero. Where
// a column is required, the record builders signal it with ValorNulo instead.
Decimal decimal(const QVariant& v) {
    return Decimal::deVariant(v).value_or(Decimal());
}

// Compares through `decimal`, so two values that do not convert are both zero and also mean a day
// without movement.
bool semMovimento(const Fechamento& f) {
    return decimal(f.linha.valor(QStringLiteral("VLR_GT_FIN"))) == decimal(f.linha.valor(QStringLiteral("VLR_GT_INI")));
}

// Positions of the coupons statement's columns.
struct ColunasCupom {
    // -1 stands for a column the result does not have. reducoes fills the positions once, after
    // the statement is open and before the first row is looked at.
    int dtVd = -1, cdCx = -1, nrEcf = -1, cdVd = -1, situacao = -1, vlrProd = -1, vlrDesc = -1, cgcCpf = -1,
        ufCli = -1, cdIt = -1, stIt = -1, cdProd = -1, pisCofins = -1, tpProd = -1, tx = -1, dsUn = -1, trib = -1,
        qt = -1, vlrIt = -1, descIt = -1, totIt = -1, totItBruto = -1;
};

// A row of the coupons statement kept in memory while its closing is
// written, its values read once.
struct LinhaCupom {
    QDate dia;
    int caixa = 0;
    // Rows of one coupon share this value and must come one after another: both guardaCupons and
    // escreveCupons see a new coupon wherever it changes.
    qint64 cdVd = 0;
    // False for a row that carries a coupon without an item; the item's fields then keep their
    // defaults, except the client's state.
    bool temItem = false;
    // 1 is a sold item and any other number counts as cancelled. With no value, the item of a
    // valid coupon is neither summed, counted as cancelled nor written.
    std::optional<int> stIt;
    CupomDominio cupom;
    ItemDominio item;
};

// The same short texts come on row after row (units, tax codes, states,
// product codes): one shared copy each instead of one allocation per row.
class Textos {
public:
    // The bytes are taken as UTF-8. Copy the result before the next call: once the map is full, a
    // new text lands in `avulso_`, which the following new one overwrites. References to entries
    // in the map stay good, since its nodes do not move when it grows.
    const QString& de(const char* p, qsizetype n) {
        const std::string_view chave(p, size_t(n));
        const auto it = porTexto_.find(chave);
        if (it != porTexto_.end())
            return it->second;
        // Beyond the limit known texts are still found and shared; new ones are just no longer
        // kept.
        if (porTexto_.size() >= Limite) {
            avulso_ = QString::fromUtf8(p, n);
            return avulso_;
        }
        return porTexto_.emplace(std::string(chave), QString::fromUtf8(p, n)).first->second;
    }
    // The same for columns that arrive as integers, with the same limit and the same `avulso_`, so
    // the two overloads can overwrite each other's result.
    const QString& de(qint64 numero) {
        const auto it = porNumero_.find(numero);
        if (it != porNumero_.end())
            return it->second;
        if (porNumero_.size() >= Limite) {
            avulso_ = QString::number(numero);
            return avulso_;
        }
        return porNumero_.emplace(numero, QString::number(numero)).first->second;
    }

private:
    static constexpr size_t Limite = 4096; // memory stays bounded whatever the period
    // `is_transparent` here and in std::equal_to<> lets `find` take the string_view directly;
    // without it each lookup would build a std::string, the allocation this class is there to
    // spare.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> porTexto_;
    std::unordered_map<qint64, QString> porNumero_;
    QString avulso_;
};

// A service is "S" whatever its tax code; the tax code decides for the rest. The letters match
// those escreveFechamento uses as reconciliation keys.
QString classeItem(const QString& trib, bool servico) {
    return servico ? QStringLiteral("S") : ClasseItem(trib);
}

// The session's transactions from here on: one snapshot, nothing written.
const QString LeituraInstantanea =
    QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");

// One part of the coupons (an interleaved set of the cash desks' days) read on
// a connection of its own, opened when the run starts: the server sorts the
// parts side by side while the run's connection reads and writes the master
// data, and the driver's work on each part's rows runs on its own threads.
// All connections read the same snapshot. The connection lives on a thread
// of this part, which opens it, runs the statement, and closes it when the
// run is done with the rows; the run reads them through the ODBC handle only.
struct LeituraCupons {
    // Used by two threads in turn: the part's thread until `aberta` is ready, then the run, then
    // the part's thread again once `fim` is set.
    LeituraOdbcBlocos blocos;
    // Becomes ready once, with true when the statement is open and its rows can be read.
    std::future<bool> aberta;
    // Written by the part's thread before it fulfils `aberta`; read them only after
    // `aberta.get()`, which makes those writes visible to the run.
    QString texto, estado;
    // Fulfilled by the destructor; until then the part's thread keeps the connection open for the
    // reader.
    std::promise<void> fim;
    std::thread dono;

    LeituraCupons(const QString& base, const QString& nome, const QString& instantaneo, const QString& tempoLimite,
                  const QString& sql, const QVariantList& parametros) {
        std::promise<bool> pronta;
        aberta = pronta.get_future();
        // Started in the constructor's body, when the members the thread uses already exist. The
        // arguments are captured by value because the caller's strings may be gone before the
        // thread gets to them. It also captures `this`, so the object must stay at one address.
        dono = std::thread([this, base, nome, instantaneo, tempoLimite, sql, parametros, pronta = std::move(pronta),
                            terminou = fim.get_future()]() mutable {
            {
                // Cloned by name inside the thread, because Qt ties a connection to the thread
                // that creates it. The enclosing block ends the life of `c` before removeDatabase,
                // which requires that no object still uses the connection.
                QSqlDatabase c = QSqlDatabase::cloneDatabase(base, nome);
                bool ok = c.open() && LeituraOdbcBlocos::Suportada(c);
                if (ok) {
                    // Lives in this inner block so that the query is gone before the connection is
                    // closed.
                    QSqlQuery q(c);
                    // The snapshot is taken by the transaction's first statement
                    // (the driver wraps the later ones in savepoints, where it can
                    // no longer be set).
                    ok = PreparaSessaoSequencial(c) && q.exec(LeituraInstantanea) &&
                         c.transaction() &&
                         q.exec(QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(instantaneo)) &&
                         q.exec(tempoLimite);
                    if (!ok) {
                        texto = q.lastError().text();
                        estado = QStringLiteral("IM001"); // not started: read on the run's connection
                    }
                } else {
                    // A connection that does not open, or one the block reader does not support,
                    // gets the same state as a failed preparation, so abreCupons falls back
                    // instead of ending the run.
                    texto = c.lastError().text();
                    estado = QStringLiteral("IM001");
                }
                if (ok)
                    ok = blocos.abre(LeituraOdbcBlocos::Handle(c), sql, parametros, texto, estado);
                // Hands the rows over: from here until `fim` this thread leaves `blocos` alone.
                pronta.set_value(ok);
                // Waits after a failure too, so the destructor has one way to end the thread in
                // either case.
                terminou.wait();
                // The statement is closed before the transaction and the connection it runs on.
                blocos.fecha();
                if (c.isOpen()) {
                    c.rollback();
                    c.close();
                }
            }
            QSqlDatabase::removeDatabase(nome);
        });
    }
    ~LeituraCupons() {
        // A run that ends early does not wait for the server to finish sorting.
        blocos.cancela();
        // Must come before the join: the thread waits for this promise, and joining first would
        // never return.
        fim.set_value();
        dono.join();
    }
};

// The state of a single run: its lists and lookups only grow, so executa makes a new one for each
// run. It refers to the caller's options, file, progress function and cancel flag, which must
// outlive it.
class Execucao {
public:
    Execucao(QSqlDatabase c, const Dialeto& d, qint16 empresa, const OpcoesDominio& o, ArquivoDominio& a,
             const std::function<void(const PassoDominio&)>& p, const bool& cancelado, QString instantaneo)
        : conexao_(c), dialeto_(d), leitor_(c, d), sql_(d), empresa_(empresa), o_(o), arquivo_(a), progresso_(p),
          cancelado_(cancelado), instantaneo_(std::move(instantaneo)) {
        // The coupons, products and invoices of a month are tens of thousands
        // of rows: read in blocks where the driver allows.
        leitor_.leEmBlocos(true);
        // The record builders get just these options, not the whole set.
        reg_.unidades = o.unidades;
        reg_.fixarUn = o.fixarUn;
        reg_.consumidorFinal = o.consumidorFinal;
        // Both ends count: 1 to 31 January is 30 days apart, plus 1 gives 31. A reversed period or
        // a missing date gives 1, so the progress never shows zero days.
        dias_ = o.inicio.isValid() && o.fim.isValid() ? int(std::max<qint64>(1, o.inicio.daysTo(o.fim) + 1)) : 1;
        // Started here because `informa` asks for the elapsed time, which Qt leaves undefined for
        // a timer that was not started.
        relogio_.start();
    }

    void roda();
    // Each parallel part read adds one statement that the run's reader knows nothing of.
    int instrucoes() const { return leitor_.instrucoes() + int(fontes_.size()); }
    const QStringList& bloqueios() const { return bloqueios_; }
    const QStringList& avisos() const { return avisos_; }
    const QList<LinhaConciliacao>& conciliacao() const { return conciliacao_; }

private:
    // --- reading -------------------------------------------------------------
    void abre(const QString& grupo, const QString& sql, const QVariantList& parametros) {
        // Remembered so that `proxima` can name the group when the reading fails after some rows.
        // There is one reader, so a group is read to its end before the next is opened.
        grupo_ = grupo;
        if (!leitor_.abre(sql, parametros))
            throw Interrompe{QStringLiteral("Falha ao ler %1: %2").arg(grupo, leitor_.falha().texto)};
    }
    bool proxima() {
        if (leitor_.proxima())
            return true;
        // The reader returns false both at the end and on a failure; without this check a broken
        // read would pass for a short result and leave an incomplete file.
        if (!leitor_.falha().vazia())
            throw Interrompe{QStringLiteral("Falha ao ler %1: %2").arg(grupo_, leitor_.falha().texto)};
        leitor_.fecha();
        return false;
    }
    // The upper value is the day after the last one: 1 to 31 January is sent as 1 January and 1
    // February.
    QVariantList periodo() const { return {o_.inicio, o_.fim.addDays(1)}; }
    // Four values by position: company, branch, start, end. Statements that repeat the filter get
    // the list repeated.
    QVariantList empresaFilialPeriodo() const { return QVariantList{empresa_, o_.filial} + periodo(); }

    // --- writing -------------------------------------------------------------
    void escreve(const QStringList& campos) {
        if (!arquivo_.escreve(campos))
            throw Interrompe{arquivo_.erro()};
    }
    // What keeps the file from being written: a check notes it and goes on,
    // an export ends there.
    void bloqueio(const QString& texto) {
        if (!o_.verificar)
            throw Interrompe{texto};
        // Returning means the caller goes on, so code after a `bloqueio` must cope with the
        // missing value during a check.
        bloqueios_ << texto;
    }
    // Builds and writes one record; a required null names the record, the
    // column and the document.
    template <typename F> void registro(const char* tipo, const std::function<QString()>& documento, F&& monta) {
        // Built whole before anything is written, so a null half-way leaves no partial record.
        // `documento` is a function because its text is needed only in the failure branch.
        QStringList campos;
        try {
            campos = monta();
        } catch (const ValorNulo& v) {
            const QString t = QLatin1String(tipo);
            // Either column being null means that the city is missing, which tells the user more
            // than a column name. This holds for records 0020 and 2000; elsewhere the column is
            // named.
            const bool cidade =
                v.coluna == QLatin1String("UF") || v.coluna == QLatin1String("COD_MUNICIPIO_SINTEGRA");
            if (cidade && (t == QLatin1String("0020") || t == QLatin1String("2000")))
                bloqueio(QStringLiteral("Registro %1: %2 sem cidade (a coluna %3 está vazia).")
                             .arg(t, documento(), v.coluna));
            else
                bloqueio(QStringLiteral("Registro %1: a coluna %2 está vazia (%3).").arg(t, v.coluna, documento()));
            return;
        }
        escreve(campos);
    }

    void etapa(const QString& texto, int valor = 0, int maximo = 0) {
        // Starts a new step, resetting value and maximum. It reports at once, which also makes
        // each step's start a point where a cancel takes effect.
        passo_.etapa = texto;
        passo_.valor = valor;
        passo_.maximo = maximo;
        informa(true);
    }
    // The bar's value; shown at most every 100 ms unless `sempre`.
    void avanca(int valor, bool sempre = false) {
        passo_.valor = valor;
        informa(sempre || valor >= passo_.maximo);
    }
    // The one place where a cancel is noticed. The flag is read after the callback, so a cancel
    // made during the callback ends the run right there. A call held back by the 100 ms limit does
    // not look at the flag.
    void informa(bool sempre) {
        if (!sempre && relogio_.elapsed() < 100)
            return;
        relogio_.restart();
        passo_.dias = dias_;
        if (progresso_)
            progresso_(passo_);
        if (cancelado_)
            throw Interrompe{QStringLiteral("Exportação cancelada.")};
    }
    int diaDoPeriodo(const QDate& d) const {
        // For a period starting on 1 March, 5 March is day 5. Dates before the start give 0, dates
        // after the end give the last day, and a period without a start gives 0.
        return o_.inicio.isValid() ? std::clamp(int(o_.inicio.daysTo(d)) + 1, 0, dias_) : 0;
    }

    // Cancellation wins over discount, and both over the CFOP. A CFOP without an accumulator gives
    // 0, as do the other two when none was marked.
    qint32 acumulador(const QString& cfop, bool cancelamento, bool desconto) const {
        if (cancelamento)
            return acumuladorCancelamento_;
        if (desconto)
            return acumuladorDesconto_;
        return acumuladoresCfop_.value(cfop, 0);
    }

    // --- groups ----------------------------------------------------------------
    void leConsultasIniciais();
    void leFechamentos();
    void participantes();
    void produtos();
    void cadastrosSimples();
    void notas();
    void reducoes();
    void guardaCupons(const ChaveDia& chave);
    void iniciaCupons();
    bool abreCupons();
    // The coupon rows' single door, whichever source is in use: the part being read, or the run's
    // reader when there is none. Valid only while `temLinha_` holds, since `paralela_` is also
    // null once the parts have run out.
    QVariant valorCupom(int coluna) const { return paralela_ ? paralela_->valor(coluna) : leitor_.valor(coluna); }
    // False when the source does not give the column as raw bytes; the callers then fall back on
    // `valorCupom`.
    bool bytesCupom(int coluna, const char** p, qsizetype* n, bool* nulo) const {
        return paralela_ ? paralela_->bytes(coluna, p, n, nulo) : leitor_.bytes(coluna, p, n, nulo);
    }
    // False is the part's plain end. A failure throws, so a part that breaks off is not taken for
    // one that finished.
    bool avancaFonte(size_t i) {
        LeituraOdbcBlocos* f = fontes_[i];
        if (f->proxima())
            return true;
        if (f->falhou())
            throw falhaCupons(f->textoFalha());
        return false;
    }
    // Prefers the reason MotivoBanco finds in the driver's text and shows the text itself when it
    // finds none.
    static Interrompe falhaCupons(const QString& textoDriver) {
        const QString motivo = MotivoBanco(textoDriver);
        return {QStringLiteral("Falha ao ler os cupons fiscais: %1").arg(motivo.isEmpty() ? textoDriver : motivo)};
    }
    // The part whose next row comes first; false when every part ended.
    bool escolheFonte() {
        paralela_ = nullptr;
        ChaveDia menor;
        for (size_t i = 0; i < fontes_.size(); ++i) {
            if (!temLinhaFonte_[i])
                continue;
            // Day first, then cash desk: with parts waiting at (2 March, desk 1), (1 March, desk
            // 3) and (1 March, desk 2), the third is chosen. This merges the parts into one
            // sequence, provided each part comes in that order itself.
            const ChaveDia k{fontes_[i]->valor(colunas_.dtVd).toDate(), fontes_[i]->valor(colunas_.cdCx).toInt()};
            if (!paralela_ || k < menor) {
                menor = k;
                paralela_ = fontes_[i];
            }
        }
        return paralela_ != nullptr;
    }
    bool proximoCupom() {
        // Without parts the run's own statement supplies the coupons, and its order is taken as it
        // comes.
        if (fontes_.empty())
            return proxima();
        if (!paralela_)
            return false;
        const size_t i = size_t(std::find(fontes_.begin(), fontes_.end(), paralela_) - fontes_.begin());
        // Taken before advancing, because the part's next row replaces the current one.
        const ChaveDia antes = chaveLinha();
        temLinhaFonte_[i] = avancaFonte(i);
        // A cash desk's day is all in one part.
        if (temLinhaFonte_[i] && chaveLinha() == antes)
            return true;
        // The day is finished or the part has ended, so another part may now hold the earliest
        // row.
        return escolheFonte();
    }
    ChaveDia chaveLinha() const {
        return {valorCupom(colunas_.dtVd).toDate(), valorCupom(colunas_.cdCx).toInt()};
    }
    // Keeps null apart from zero, which the record builders and the sums treat differently. Reads
    // the digits straight from the reader's buffer when it can and goes through a QVariant
    // otherwise.
    std::optional<Decimal> decimalLido(int coluna) const {
        const char* p = nullptr;
        qsizetype n = 0;
        bool nulo = false;
        if (bytesCupom(coluna, &p, &n, &nulo))
            return nulo ? std::nullopt : Decimal::deTexto(QLatin1StringView(p, n));
        return Decimal::deVariant(valorCupom(coluna));
    }
    // An empty TextoLido stands for null. Not const, because new texts are added to `textos_`.
    TextoLido textoLido(int coluna) {
        const char* p = nullptr;
        qsizetype n = 0;
        bool nulo = false;
        if (bytesCupom(coluna, &p, &n, &nulo))
            return nulo ? TextoLido{} : TextoLido{textos_.de(p, n), false};
        const QVariant v = valorCupom(coluna);
        if (v.isNull() || !v.isValid())
            return {};
        // Integer columns go through the shared texts as well; other types are converted without
        // sharing.
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            return {textos_.de(v.toLongLong()), false};
        return {v.toString(), false};
    }
    // Having no value is an answer in itself: leLinha uses it to tell whether the row has an item
    // at all.
    std::optional<int> inteiroLido(int coluna) const {
        const QVariant v = valorCupom(coluna);
        if (v.isNull() || !v.isValid())
            return std::nullopt;
        return v.toInt();
    }
    void leLinha(LinhaCupom& l, const ChaveDia& chave, const LinhaCupom* anterior);
    void escreveFechamento(const Fechamento& f);
    void escreveCupons(const Fechamento& f);
    void concilia(const Fechamento& f, std::map<std::pair<QString, QString>, LinhaConciliacao>& linhas);

    QSqlDatabase conexao_;
    const Dialeto& dialeto_;
    LeitorSequencial leitor_;
    ConsultasDominio sql_;
    qint16 empresa_;
    const OpcoesDominio& o_;
    ArquivoDominio& arquivo_;
    const std::function<void(const PassoDominio&)>& progresso_;
    const bool& cancelado_;
    QString instantaneo_; // the snapshot other connections can share; empty: none
    // The coupons' parts, when read on connections of their own: the rows of
    // a cash desk's day are all in one part, and the part of the earliest row
    // is read.
    static constexpr int Partes = 3;
    // Owns the parts through pointers, since their threads hold their address and they must not
    // move when the vector grows.
    std::vector<std::unique_ptr<LeituraCupons>> partes_;
    // Point into `partes_`, so they are filled only once the parts are final.
    std::vector<LeituraOdbcBlocos*> fontes_;
    // Runs parallel to `fontes_`: whether that part still has a current row.
    std::vector<bool> temLinhaFonte_;
    LeituraOdbcBlocos* paralela_ = nullptr; // the part being read
    OpcoesRegistro reg_;
    QElapsedTimer relogio_;
    PassoDominio passo_;
    QString grupo_;
    int dias_ = 1;

    QVariant cgc_;
    QString uf_;
    QDate dataServidor_;
    Decimal pis_, cofins_;
    QHash<QString, qint32> acumuladoresCfop_;
    qint32 acumuladorCancelamento_ = 0, acumuladorDesconto_ = 0;

    std::vector<Fechamento> fechamentos_;
    QHash<qint64, QList<std::pair<Decimal, Decimal>>> complementos_; // control -> (rate, base)

    // The coupons of the closing being written, with what they add up to.
    ColunasCupom colunas_;
    // True while the source stands on a coupon row that has not been taken into `cupons_` yet.
    bool temLinha_ = false;
    std::vector<LinhaCupom> cupons_;
    Textos textos_;
    QList<ResumoItem> resumo_;
    // Counts items, not coupons.
    qint64 cancelados_ = 0;
    // Coupons with a positive product value, the ones escreveCupons writes. It also sets the
    // progress maximum and the count in the warning about days without a closing.
    int cuponsEscritos_ = 0;
    std::map<std::pair<QString, QString>, Decimal> itensEscritos_; // (situation, rate) -> 4710 total

    QStringList bloqueios_, avisos_;
    QList<LinhaConciliacao> conciliacao_;
};

// Fills what later records look up: the branch's registration and state, the server's date, the
// PIS and COFINS rates and the accumulators. It has to run before any group that uses them.
void Execucao::leConsultasIniciais() {
    abre(
        QStringLiteral("a filial"),
        sql_.filial(true),
        {empresa_, o_.filial});
    if (!proxima())
        throw Interrompe{QStringLiteral("Filial %1 não encontrada.").arg(o_.filial, 3, 10, QLatin1Char('0'))};
    cgc_ = leitor_.valor(QStringLiteral("CGC"));
    uf_ = Texto(leitor_.valor(QStringLiteral("UF"))).trimmed();
    const QVariant agora = leitor_.valor(QStringLiteral("AGORA"));
    // The driver may give a date-time or a text. Of a text such as "2024-03-05 10:20:00" the first
    // ten characters are the ISO date.
    dataServidor_ = agora.typeId() == QMetaType::QDateTime ? agora.toDateTime().date()
                                                           : QDate::fromString(agora.toString().left(10), Qt::ISODate);
    // Reads off whatever rows remain: `proxima` closes the reader when it meets the end, and that
    // leaves it ready for the next statement.
    while (proxima()) {
    }
    // Without the branch's state no sale can be placed in or out of it.
    if (uf_.isEmpty())
        bloqueio(QStringLiteral("A filial %1 não tem UF cadastrada (cidade da filial).")
                     .arg(o_.filial, 3, 10, QLatin1Char('0')));

    abre(QStringLiteral("as alíquotas de PIS e COFINS"), sql_.aliquotas(), {});
    while (proxima()) {
        const int tipo = leitor_.valor(0).toInt();
        // Type 1 is PIS and any other type is taken as COFINS. If a type comes twice, the later
        // row stands.
        const Decimal taxa = decimal(leitor_.valor(1));
        (tipo == 1 ? pis_ : cofins_) = taxa;
    }

    abre(QStringLiteral("os acumuladores"), sql_.acumuladores(), {});
    while (proxima()) {
        // Rows come by code: the first one seen is the lowest.
        const qint32 codigo = leitor_.valor(0).toInt();
        const QString cfop = Texto(leitor_.valor(1)).trimmed();
        if (!cfop.isEmpty() && !acumuladoresCfop_.contains(cfop))
            acumuladoresCfop_.insert(cfop, codigo);
        // 0 means that none was found yet, so the first marked row is kept: with codes 4 and 9
        // both marked, 4 stays.
        if (leitor_.valor(2).toInt() == 1 && acumuladorCancelamento_ == 0)
            acumuladorCancelamento_ = codigo;
        if (leitor_.valor(3).toInt() == 1 && acumuladorDesconto_ == 0)
            acumuladorDesconto_ = codigo;
    }
}

// Loads the closings and their rates whole before anything is written, so that a duplicate can
// stop an export early. reducoes walks through them in this order.
void Execucao::leFechamentos() {
    abre(QStringLiteral("as reduções Z"), sql_.fechamentos(), empresaFilialPeriodo());
    // Read by position below, so this list must keep the order of the statement's columns; a
    // column put in the middle of one and not of the other would shift the values that follow.
    const QStringList colunas = {"CD_CTR",
                                 "CD_CX",
                                 "DT_ECF",
                                 "CONT_RED_Z",
                                 "CONT_ORD_OP_INI",
                                 "CONT_ORD_OP_FIN",
                                 "CONT_REINICIO",
                                 "VLR_GT_INI",
                                 "VLR_GT_FIN",
                                 "VLR_DESC",
                                 "VLR_CANC",
                                 "VLR_ISSQN",
                                 "VLR_DESC_ISSQN",
                                 "VLR_CANCEL_ISSQN",
                                 "VLR_N_TRIB",
                                 "VLR_ISENTAS",
                                 "VLR_BASE_ICMS_SUBS",
                                 "NR_SERIE_IMP"};
    while (proxima()) {
        Fechamento f;
        for (int i = 0; i < colunas.size(); ++i)
            f.linha.mapa().insert(colunas[i], leitor_.valor(i));
        f.controle = leitor_.valor(0).toLongLong();
        f.caixa = leitor_.valor(1).toInt();
        f.dia = leitor_.valor(2).toDate();
        fechamentos_.push_back(std::move(f));
    }
    // Two closings of one cash desk's day would send its coupons twice.
    for (size_t i = 1; i < fechamentos_.size(); ++i) {
        const Fechamento& a = fechamentos_[i - 1];
        const Fechamento& b = fechamentos_[i];
        if (a.dia == b.dia && a.caixa == b.caixa)
            bloqueio(QStringLiteral("Mais de uma redução Z para o mesmo caixa e dia: caixa %1 em %2 (controles %3 e %4).")
                         .arg(a.caixa)
                         .arg(textoDia(a.dia))
                         .arg(a.controle)
                         .arg(b.controle));
    }

    // A closing may have several rows, one per rate. They are kept in the order read, which is the
    // order of the taxed 4010 records.
    abre(QStringLiteral("os totalizadores das reduções Z"), sql_.complementos(), empresaFilialPeriodo());
    while (proxima())
        complementos_[leitor_.valor(0).toLongLong()].append({decimal(leitor_.valor(1)), decimal(leitor_.valor(2))});
}

void Execucao::participantes() {
    // The values must match the statement's placeholders: two groups of four plus three companies
    // make 11 with the final consumer option, and 15 without it, when one more group is read.
    QVariantList p = empresaFilialPeriodo() + empresaFilialPeriodo();
    if (!o_.consumidorFinal)
        p += empresaFilialPeriodo();
    p << empresa_ << empresa_ << empresa_;
    etapa(QStringLiteral("Exportando Clientes e fornecedores..."), 1, 1);
    abre(QStringLiteral("os participantes"), sql_.participantes(o_.consumidorFinal), p);
    const LinhaLeitor f(leitor_);
    // Starts at 1 because the step itself was shown as 1 of 1: with 10 rows the maximum becomes 11
    // and the last row brings the bar to 11.
    int n = 1;
    bool primeira = true;
    while (proxima()) {
        if (primeira) {
            primeira = false;
            passo_.maximo = leitor_.valor(QStringLiteral("QT_LINHAS")).toInt() + 1;
        }
        // Expected to be 0, 1 or 2: it picks the word for the messages as well as the record.
        const int tipo = leitor_.valor(0).toInt();
        const QString codigo = Texto(leitor_.valor(1));
        const char* nomes[] = {"cliente", "fornecedor", "filial"};
        const std::function<QString()> doc = [&] { return QLatin1String(nomes[tipo]) + QLatin1Char(' ') + codigo; };
        if (tipo == 0)
            registro("0010", doc, [&] { return Registro0010(f); });
        else if (tipo == 1)
            registro("0020", doc, [&] { return Registro0020Fornecedor(f); });
        else
            registro("0020", doc, [&] { return Registro0020Filial(f); });
        avanca(++n);
    }
}

// Per product, writes 0100, 0110, 0120 when units are exported, and 0140, in that order. In a
// check a product with an empty column goes on to its other records, so further gaps in it are
// listed too.
void Execucao::produtos() {
    // Three groups of company, branch and period, 12 values, for the statement's three uses of the
    // filter.
    QVariantList p;
    for (int i = 0; i < 3; ++i)
        p += empresaFilialPeriodo();
    etapa(QStringLiteral("Exportando produtos..."));
    abre(QStringLiteral("os produtos"), sql_.produtos(), p);
    const LinhaLeitor f(leitor_);
    int n = 0;
    while (proxima()) {
        // The number of rows comes as a column on the rows themselves, so it is known only after
        // the first was read; with no products the maximum stays 0.
        if (n == 0)
            passo_.maximo = leitor_.valor(QStringLiteral("QT_LINHAS")).toInt();
        const std::function<QString()> doc = [&] {
            return QStringLiteral("produto ") + Texto(leitor_.valor(QStringLiteral("CD_PROD")));
        };
        registro("0100", doc, [&] { return Registro0100(f, reg_); });
        escreve(Registro0110());
        if (o_.unidades)
            registro("0120", doc, [&] { return Registro0120(f); });
        // Uses the server's date read at the start, not this machine's clock.
        registro("0140", doc, [&] { return Registro0140(f, dataServidor_); });
        avanca(++n);
    }
}

void Execucao::cadastrosSimples() {
    const LinhaLeitor f(leitor_);
    // Shared loop for tables where a row makes one record. `monta` reads from `f`, which follows
    // the reader, so the same function serves each row.
    const auto grupo = [&](const char* tipo, const QString& nome, const QString& sql, const QVariantList& p,
                           const std::function<QStringList()>& monta) {
        abre(nome, sql, p);
        int n = 0;
        while (proxima()) {
            // Raised before the record is built, so a message counts rows from 1.
            ++n;
            registro(
                tipo, [&] { return QStringLiteral("linha %1 de %2").arg(n).arg(nome); }, monta);
        }
    };
    grupo("0150", QStringLiteral("as unidades de medida"), sql_.unidades(), {}, [&] { return Registro0150(f); });
    grupo("0160", QStringLiteral("os grupos de produtos"), sql_.grupos(), {empresa_, o_.filial},
          [&] { return Registro0160(f); });
    if (o_.contas) {
        QVariantList p;
        // This statement's order differs from empresaFilialPeriodo: company, start, day after the
        // end, branch, and then the same four once more.
        p << empresa_ << o_.inicio << o_.fim.addDays(1) << o_.filial << empresa_ << o_.inicio << o_.fim.addDays(1)
          << o_.filial;
        grupo("0200", QStringLiteral("as contas contábeis"), sql_.contas(), p, [&] { return Registro0200(f); });
    }
    grupo("0220", QStringLiteral("os históricos contábeis"), sql_.historicos(), {}, [&] { return Registro0220(f); });
    if (o_.centroCusto)
        grupo("0240", QStringLiteral("os centros de custo"), sql_.centrosCusto(), {}, [&] { return Registro0240(f); });
    grupo("0300", QStringLiteral("as impressoras fiscais"), sql_.impressoras(), {empresa_, o_.filial},
          [&] { return Registro0300(f); });
    grupo("0420", QStringLiteral("os grupos contábeis"), sql_.gruposContabeis(), {}, [&] { return Registro0420(f); });
}

// The statement gives one row per 2030 record with the invoice's data repeated. 2000 and 2020 are
// written when the key changes, so the rows of an invoice must come together or its header would
// be sent again.
void Execucao::notas() {
    etapa(QStringLiteral("Exportando notas fiscais..."));
    abre(QStringLiteral("as notas fiscais"), sql_.notas(), empresaFilialPeriodo());
    const LinhaLeitor f(leitor_);
    QVariant notaAtual;
    int n = 0;
    while (proxima()) {
        // The total counts rows, not invoices, which is why the bar moves with each 2030.
        if (n == 0)
            passo_.maximo = leitor_.valor(QStringLiteral("QT_LINHAS")).toInt();
        const QVariant cdNf = leitor_.valor(QStringLiteral("CD_NF"));
        const std::function<QString()> doc = [&] {
            return QStringLiteral("nota %1 série %2")
                .arg(Texto(leitor_.valor(QStringLiteral("NF_NF"))), Texto(leitor_.valor(QStringLiteral("SERIE"))));
        };
        // A new invoice whenever its key changes: two series may share a number.
        if (!notaAtual.isValid() || cdNf != notaAtual) {
            notaAtual = cdNf;
            // The accumulator follows the invoice's own operation code; an unknown code gives 0.
            const qint32 acc = acumulador(Texto(leitor_.valor(QStringLiteral("CD_NT_OP_FC"))), false, false);
            registro("2000", doc, [&] { return Registro2000(f, acc); });
            registro("2020", doc, [&] { return Registro2020(f); });
        }
        registro("2030", doc, [&] { return Registro2030(f); });
        passo_.dia = diaDoPeriodo(leitor_.valor(QStringLiteral("DT_EMI_NF")).toDate());
        avanca(++n);
    }
}

// Reads every row of one cash desk's day from the coupons statement into
// memory (a day's coupons, never the period's) and sums what the closing's
// records need: the items that count by situation, rate and state, the
// cancelled items.
void Execucao::leLinha(LinhaCupom& l, const ChaveDia& chave, const LinhaCupom* anterior) {
    const ColunasCupom& c = colunas_;
    l.dia = chave.first;
    l.caixa = chave.second;
    l.cdVd = valorCupom(c.cdVd).toLongLong();
    // A coupon's own columns repeat on each of its items.
    if (anterior && anterior->cdVd == l.cdVd && anterior->dia == l.dia && anterior->caixa == l.caixa) {
        // Copying spares reading the coupon's columns again on each item; the QString copies share
        // their text.
        l.cupom = anterior->cupom;
        l.item.ufCli = anterior->item.ufCli;
    } else {
        l.cupom.nrEcf = decimalLido(c.nrEcf);
        l.cupom.vlrProd = decimalLido(c.vlrProd);
        l.cupom.vlrDesc = decimalLido(c.vlrDesc);
        l.cupom.situacao = decimalLido(c.situacao);
        l.cupom.cgcCpf = textoLido(c.cgcCpf).texto;
        l.item.ufCli = textoLido(c.ufCli).texto;
    }
    // A null CD_IT marks a coupon without items. The coupon's values and the client's state are
    // already set by then, so the early return leaves a usable row.
    l.temItem = inteiroLido(c.cdIt).has_value();
    if (!l.temItem)
        return;
    l.stIt = inteiroLido(c.stIt);
    ItemDominio& i = l.item;
    i.trib = textoLido(c.trib);
    i.cdProd = textoLido(c.cdProd);
    i.dsUn = textoLido(c.dsUn);
    i.qt = decimalLido(c.qt);
    i.vlrIt = decimalLido(c.vlrIt);
    i.totIt = decimalLido(c.totIt);
    i.tx = decimalLido(c.tx);
    i.pisCofins = decimalLido(c.pisCofins);
    i.tpProd = decimalLido(c.tpProd);
    i.totItBruto = decimalLido(c.totItBruto);
    i.descIt = decimalLido(c.descIt);
}

// Reads every row of one cash desk's day from the coupons statement into
// memory (a day's coupons, never the period's) and sums what the closing's
// records need: the items that count by situation, rate and state, the
// cancelled items.
void Execucao::guardaCupons(const ChaveDia& chave) {
    // Clears the previous day first, so a closing without coupons ends up with empty sums instead
    // of its predecessor's.
    cupons_.clear();
    resumo_.clear();
    cancelados_ = 0;
    cuponsEscritos_ = 0;
    const Decimal zero;
    // Stops on the first row of another day or cash desk and leaves it as the current row for the
    // next call. When the current row already belongs elsewhere, nothing is read.
    while (temLinha_ && chaveLinha() == chave) {
        LinhaCupom l;
        leLinha(l, chave, cupons_.empty() ? nullptr : &cupons_.back());
        // Any situation other than zero is a cancelled coupon; a missing one counts as zero, so
        // the coupon is valid.
        const bool cupomCancelado = l.cupom.situacao.value_or(zero).compara(zero) != 0;
        // True on a coupon's first row only, so a coupon with five items is counted once.
        if (cupons_.empty() || cupons_.back().cdVd != l.cdVd) {
            if (l.cupom.vlrProd.value_or(zero).positivo())
                ++cuponsEscritos_;
        }
        if (l.temItem) {
            const bool vale = !cupomCancelado && l.stIt && *l.stIt == 1;
            // A cancelled coupon with three items adds 3, whatever their own status; a valid
            // coupon with one item of another status adds 1.
            if (cupomCancelado || (l.stIt && *l.stIt != 1))
                ++cancelados_;
            if (vale) {
                const ItemDominio& i = l.item;
                ResumoItem r;
                r.trib = i.trib.texto;
                r.aliquota = i.tx.value_or(zero);
                r.servico = i.tpProd && *i.tpProd == Decimal::inteiro(10);
                // A coupon without a client, or whose client is not registered
                // or has no city, is a sale to a final consumer at the counter:
                // in the branch's state.
                const QStringView uf = QStringView(i.ufCli).trimmed();
                r.estado = uf.isEmpty() || uf == uf_ ? 0 : 1;
                r.pisCofins = i.pisCofins && *i.pisCofins == Decimal::inteiro(1);
                const Decimal total = i.totIt.value_or(zero);
                const Decimal desconto = i.descIt.value_or(zero);
                // A day has a handful of groups: a look along them beats a key.
                auto g = std::find_if(resumo_.begin(), resumo_.end(), [&](const ResumoItem& e) {
                    return e.servico == r.servico && e.estado == r.estado && e.pisCofins == r.pisCofins &&
                           e.trib == r.trib && e.aliquota == r.aliquota;
                });
                if (g == resumo_.end()) {
                    r.total = total;
                    // Kept undivided in the sum; the division comes once per group, in
                    // escreveFechamento, and not once per item.
                    r.totalAliquota = total * r.aliquota;
                    r.desconto = desconto;
                    resumo_.append(r);
                } else {
                    g->total = g->total + total;
                    g->totalAliquota = g->totalAliquota + total * r.aliquota;
                    g->desconto = g->desconto + desconto;
                }
            }
        }
        cupons_.push_back(std::move(l));
        // Advances after the row was stored, since reading its values needs the source to be still
        // standing on it.
        temLinha_ = proximoCupom();
    }
}

// Writes one closing: 4000, its 4010 and 4015 records by situation, 4020, then the coupons and the
// comparison. It takes the item sums from guardaCupons, which must have run for the same day and
// cash desk.
void Execucao::escreveFechamento(const Fechamento& fe) {
    const std::function<QString()> doc = [&] {
        return QStringLiteral("redução Z do caixa %1 em %2").arg(fe.caixa).arg(textoDia(fe.dia));
    };
    registro("4000", doc, [&] { return Registro4000(fe.linha, cancelados_); });
    if (semMovimento(fe)) {
        // The day had no movement: the fixed line and nothing more.
        escreve(Registro4010SemMovimento());
        // Also leaves out the PIS and COFINS records, the coupons and the reconciliation.
        return;
    }

    const QList<ResumoItem>& itens = resumo_;
    const auto valorFechamento = [&](const char* coluna) { return decimal(fe.linha.valor(QLatin1String(coluna))); };
    std::map<std::pair<QString, QString>, LinhaConciliacao> conciliacao;
    // Finds or creates the reconciliation line of a situation. The second part of the key is the
    // rate's text for "T" and empty for the others, the same key that escreveCupons gives its item
    // sums.
    const auto linhaConciliacao = [&](const QString& letra, const QString& aliquota) -> LinhaConciliacao& {
        LinhaConciliacao& l = conciliacao[{letra, aliquota}];
        l.dia = fe.dia;
        l.caixa = fe.caixa;
        l.situacao = letra;
        return l;
    };
    bool com4010 = false;
    // Writes the closing's own total and enters it in the reconciliation. `com4010` tells the end
    // of the method that the 4000 has its breakdown.
    const auto escreve4010 = [&](const QString& letra, const Decimal& operacao, const Decimal& aliquota,
                                 const Decimal& imposto) {
        escreve(Registro4010(letra, operacao, aliquota, imposto));
        com4010 = true;
        LinhaConciliacao& l = linhaConciliacao(letra, letra == QLatin1String("T") ? aliquota.texto() : QString());
        l.aliquota = aliquota;
        l.reducao = l.reducao + operacao;
    };

    // Details by CFOP of one situation: in the branch's state, then outside.
    const auto detalhe = [&](const QString& letra, const QString& aliquota,
                             const std::function<bool(const ResumoItem&)>& filtro, bool comImposto, bool usaDesconto,
                             bool substituicao) {
        // Index 0 is the branch's state and 1 is outside it, as in ResumoItem::estado.
        Decimal det[2], imp[2];
        for (const ResumoItem& r : itens) {
            if (!filtro(r))
                continue;
            // With the final consumer option the sales all go to the in-state side, whatever the
            // client's state.
            const int lado = o_.consumidorFinal ? 0 : r.estado;
            det[lado] = det[lado] + (usaDesconto ? r.desconto : r.total);
            if (comImposto)
                imp[lado] = imp[lado] + r.totalAliquota.centesimo();
        }
        // The first digit follows the side, 5 inside the state and 6 outside; tax substitution
        // changes 102 to 405.
        const QString cfops[2] = {substituicao ? QStringLiteral("5.405") : QStringLiteral("5.102"),
                                  substituicao ? QStringLiteral("6.405") : QStringLiteral("6.102")};
        LinhaConciliacao& l = linhaConciliacao(letra, aliquota);
        // A side without a positive amount gets no record: sales of 100 in the state and none
        // outside give a single 4015 under 5.102.
        for (int lado = 0; lado < 2; ++lado)
            if (det[lado].positivo() || imp[lado].positivo()) {
                escreve(Registro4015(
                    acumulador(cfops[lado], letra.startsWith(QLatin1String("CAN")), letra.startsWith(QLatin1Char('D'))),
                    cfops[lado], det[lado], imp[lado]));
                (lado == 0 ? l.noEstado : l.foraEstado) = (lado == 0 ? l.noEstado : l.foraEstado) + det[lado];
            }
    };

    // Taxed: one 4010 per rate of the closing; its details take exactly
    // that rate.
    for (const auto& [aliquota, base] : complementos_.value(fe.controle)) {
        // A rate the closing lists without a base gets neither a 4010 nor its details.
        if (!base.positivo())
            continue;
        escreve4010(QStringLiteral("T"), base, aliquota, (base * aliquota).centesimo());
        const Decimal taxa = aliquota;
        detalhe(
            QStringLiteral("T"), aliquota.texto(),
            [&](const ResumoItem& r) { return r.trib == QLatin1String("000") && r.aliquota == taxa; }, true, false,
            false);
    }
    const Decimal servicos = valorFechamento("VLR_ISSQN");
    if (servicos.positivo()) {
        escreve4010(QStringLiteral("S"), servicos, Decimal(), servicos);
        detalhe(
            QStringLiteral("S"), QString(), [](const ResumoItem& r) { return r.servico; }, true, false, false);
    }
    // From here each situation is written only when its closing total is positive. Items written
    // under a situation the closing does not have still surface, because concilia adds a line for
    // them.
    const Decimal substituicao = valorFechamento("VLR_BASE_ICMS_SUBS");
    if (substituicao.positivo()) {
        escreve4010(QStringLiteral("F"), substituicao, Decimal(), Decimal());
        detalhe(
            QStringLiteral("F"), QString(),
            [](const ResumoItem& r) { return r.trib == QLatin1String("010") || r.trib == QLatin1String("060"); }, false,
            false, true);
    }
    const Decimal isentas = valorFechamento("VLR_ISENTAS");
    if (isentas.positivo()) {
        escreve4010(QStringLiteral("I"), isentas, Decimal(), Decimal());
        detalhe(
            QStringLiteral("I"), QString(), [](const ResumoItem& r) { return r.trib == QLatin1String("040"); }, false,
            false, false);
    }
    const Decimal naoTributadas = valorFechamento("VLR_N_TRIB");
    if (naoTributadas.positivo()) {
        escreve4010(QStringLiteral("N"), naoTributadas, Decimal(), Decimal());
        detalhe(
            QStringLiteral("N"), QString(), [](const ResumoItem& r) { return r.trib == QLatin1String("041"); }, false,
            false, false);
    }
    // Cancellations have no split by state, so the whole amount goes to the in-state CFOP under
    // the cancellation accumulator.
    const Decimal cancelamentos = valorFechamento("VLR_CANC");
    if (cancelamentos.positivo()) {
        escreve4010(QStringLiteral("CAN-T"), cancelamentos, Decimal(), Decimal());
        escreve(Registro4015(acumulador(QStringLiteral("5.102"), true, false), QStringLiteral("5.102"), cancelamentos,
                             Decimal()));
        LinhaConciliacao& l = linhaConciliacao(QStringLiteral("CAN-T"), QString());
        l.noEstado = l.noEstado + cancelamentos;
        // No sold items stand behind this amount, so the comparison leaves the 4710 side out.
        l.comItens = false;
    }
    // This total and the service discount below are written without `escreve4010`, which keeps
    // them out of the reconciliation. `com4010` therefore has to be set by hand, or the line for a
    // day without movement would follow them.
    const Decimal cancelServicos = valorFechamento("VLR_CANCEL_ISSQN");
    if (cancelServicos.positivo()) {
        escreve(Registro4010(QStringLiteral("CAN-S"), cancelServicos, Decimal(), Decimal()));
        com4010 = true;
    }
    const Decimal descServicos = valorFechamento("VLR_DESC_ISSQN");
    if (descServicos.positivo()) {
        escreve(Registro4010(QStringLiteral("DS"), descServicos, Decimal(), Decimal()));
        com4010 = true;
    }
    const Decimal descontos = valorFechamento("VLR_DESC");
    if (descontos.positivo()) {
        escreve4010(QStringLiteral("DT"), descontos, Decimal(), Decimal());
        // Every group of items adds its discount, whatever its situation, and the letter's D
        // selects the discount accumulator.
        detalhe(
            QStringLiteral("DT"), QString(), [](const ResumoItem&) { return true; }, false, true, false);
    }
    // A closing with movement whose every total is zero still closes its
    // group: the layout reads a 4000 only with its breakdown.
    if (!com4010)
        escreve(Registro4010SemMovimento());

    // PIS and COFINS of the closing.
    Decimal basePis;
    // Sums just the groups marked for PIS and COFINS. That mark is part of the group's key, so a
    // group never mixes items with and without it.
    for (const ResumoItem& r : itens)
        if (r.pisCofins)
            basePis = basePis + r.total;
    if (basePis.positivo()) {
        const qint32 acc = acumulador(QStringLiteral("5.102"), false, false);
        registro("4020", doc, [&] {
            // Read inside the function given to `registro`, which catches the ValorNulo of an
            // empty column and names the closing. Read outside, the exception would go past it.
            const QString isentasTexto = NumeroObrigatorio(fe.linha, QStringLiteral("VLR_ISENTAS"));
            const QString naoTribTexto = NumeroObrigatorio(fe.linha, QStringLiteral("VLR_N_TRIB"));
            return Registro4020(QStringLiteral("4"), basePis, pis_, isentasTexto, naoTribTexto, acc);
        });
        registro("4020", doc, [&] {
            return Registro4020(QStringLiteral("5"), basePis, cofins_,
                                NumeroObrigatorio(fe.linha, QStringLiteral("VLR_ISENTAS")),
                                NumeroObrigatorio(fe.linha, QStringLiteral("VLR_N_TRIB")), acc);
        });
    }

    // Must come before `concilia`, which compares the item sums collected here.
    escreveCupons(fe);
    concilia(fe, conciliacao);
}

void Execucao::escreveCupons(const Fechamento& fe) {
    // Cleared before the early return, so a day without coupons does not compare its closing with
    // the previous one's items.
    itensEscritos_.clear();
    if (cuponsEscritos_ == 0)
        return;
    passo_.dia = diaDoPeriodo(fe.dia);
    etapa(QStringLiteral("Exportando Reduções Z.  Filial: %1 Data: %2 Caixa: %3")
              .arg(o_.filial, 3, 10, QLatin1Char('0'))
              .arg(textoDia(fe.dia))
              .arg(fe.caixa),
          0, cuponsEscritos_ + 1);
    const Decimal zero;
    int feitos = 0;
    for (size_t i = 0; i < cupons_.size();) {
        const qint64 cdVd = cupons_[i].cdVd;
        // Finds the end of the coupon's rows: for keys 7, 7, 9 the first group runs from 0 to 2
        // and the next starts at 2.
        size_t fim = i;
        while (fim < cupons_.size() && cupons_[fim].cdVd == cdVd)
            ++fim;
        const CupomDominio& cabecalho = cupons_[i].cupom;
        // The same test by which guardaCupons counted `cuponsEscritos_`; the two must agree, or
        // the progress would miss its end.
        if (!cabecalho.vlrProd.value_or(zero).positivo()) {
            i = fim;
            continue;
        }
        const std::function<QString()> doc = [&] {
            return QStringLiteral("cupom %1 do caixa %2 em %3")
                .arg(cabecalho.nrEcf ? cabecalho.nrEcf->texto() : QString())
                .arg(fe.caixa)
                .arg(textoDia(fe.dia));
        };
        const bool cancelado = cabecalho.situacao.value_or(zero).compara(zero) != 0;
        registro("4700", doc, [&] { return Registro4700(cabecalho, reg_); });
        for (size_t k = i; k < fim; ++k) {
            const LinhaCupom& l = cupons_[k];
            if (!l.temItem)
                continue;
            // A coupon that counts sends its sold items; a cancelled one all of its items.
            const bool vendido = l.stIt && *l.stIt == 1;
            if (!cancelado && !vendido)
                continue;
            // A cancelled coupon's items are written with the flag set but not summed below, since
            // the reconciliation compares sold items.
            registro("4710", doc, [&] { return Registro4710(l.item, cancelado, reg_, uf_, pis_); });
            if (!cancelado) {
                const QString& trib = l.item.trib.texto;
                const bool servico = l.item.tpProd && *l.item.tpProd == Decimal::inteiro(10);
                const QString classe = classeItem(trib, servico);
                // The rate is part of the key for "T" only, so items of other classes fall into
                // one sum whatever rate they carry.
                const QString aliquota =
                    classe == QLatin1String("T") ? l.item.tx.value_or(zero).texto() : QString();
                Decimal& t = itensEscritos_[{classe, aliquota}];
                t = t + l.item.totIt.value_or(zero);
                // Discounts are summed across the classes, to stand against the closing's single
                // discount total.
                Decimal& d = itensEscritos_[{QStringLiteral("DT"), QString()}];
                d = d + l.item.descIt.value_or(zero);
            }
        }
        ++feitos;
        // The last coupon is reported even when the 100 ms have not passed.
        avanca(feitos, feitos == cuponsEscritos_);
        i = fim;
    }
}

// The closing's totals against what was written under them; every
// difference is a warning naming the day, the cash desk and the rate.
void Execucao::concilia(const Fechamento& fe, std::map<std::pair<QString, QString>, LinhaConciliacao>& linhas) {
    for (const auto& [chave, total] : itensEscritos_) {
        // The discount entry exists even when no item had one; a zero that the closing does not
        // mention either would be an empty line in the table.
        if (total.zero() && linhas.find(chave) == linhas.end())
            continue;
        // Creates the line when the closing had no total for this situation, so that items without
        // a counterpart show up as a difference.
        LinhaConciliacao& l = linhas[chave];
        l.dia = fe.dia;
        l.caixa = fe.caixa;
        l.situacao = chave.first;
        // The rate comes back from the key's text, whose decimal comma becomes a point for the
        // conversion: "12,5" is read as 12.5.
        if (!chave.second.isEmpty())
            l.aliquota = Decimal::deTexto(QString(chave.second).replace(QLatin1Char(','), QLatin1Char('.')))
                             .value_or(Decimal());
        l.itens = total;
    }
    // The closing's own order of situations.
    const QStringList ordem = {"T", "S", "F", "I", "N", "CAN-T", "DT"};
    QList<LinhaConciliacao> emOrdem;
    for (const QString& letra : ordem)
        for (const auto& [chave, l] : linhas)
            if (chave.first == letra)
                emOrdem << l;
    // The map orders rates as text, where "18" comes before "7"; here they are compared as
    // numbers, so 7 precedes 18.
    std::stable_sort(emOrdem.begin(), emOrdem.end(), [&](const LinhaConciliacao& a, const LinhaConciliacao& b) {
        const int ia = int(ordem.indexOf(a.situacao)), ib = int(ordem.indexOf(b.situacao));
        if (ia != ib)
            return ia < ib;
        return a.aliquota.compara(b.aliquota) < 0;
    });
    for (const LinhaConciliacao& l : emOrdem) {
        // Lines that agree are kept as well: the table shows the whole comparison, the warnings
        // only the differences.
        conciliacao_ << l;
        if (l.confere())
            continue;
        const QString situacao = l.situacao == QLatin1String("T")
                                     ? QStringLiteral("situação T alíquota %1 %").arg(l.aliquota.texto())
                                     : QStringLiteral("situação %1").arg(l.situacao);
        QString texto = QStringLiteral("Totais do caixa %1 em %2, %3: redução Z (4010) %4; detalhe (4015) %5")
                            .arg(fe.caixa)
                            .arg(textoDia(fe.dia))
                            .arg(situacao, l.reducao.texto(), l.detalhe().texto());
        // Left out for cancellations, which have no item total to show.
        if (l.comItens)
            texto += QStringLiteral("; itens (4710) %1").arg(l.itens.texto());
        avisos_ << texto + QLatin1Char('.');
    }
}

// Walks closings and coupons side by side, both by day and cash desk. Coupons before the next
// closing's key have no closing and are only counted; those with its key are loaded and written
// with it.
void Execucao::reducoes() {
    etapa(QStringLiteral("Exportando Reduções Z..."));
    if (!abreCupons())
        abre(QStringLiteral("os cupons fiscais"), sql_.cupons(), empresaFilialPeriodo());
    ColunasCupom& c = colunas_;
    // Looks the names up in whichever source is open. Case does not matter, since PostgreSQL
    // returns unquoted names in lower case.
    const auto coluna = [&](const char* nome) {
        if (!paralela_)
            return leitor_.indiceColuna(QLatin1String(nome));
        const QStringList& nomes = paralela_->colunas();
        for (int i = 0; i < nomes.size(); ++i)
            if (nomes[i].compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    c.dtVd = coluna("DT_VD");
    c.cdCx = coluna("CD_CX");
    c.nrEcf = coluna("NR_ECF");
    c.cdVd = coluna("CD_VD");
    c.situacao = coluna("SITUACAO");
    c.vlrProd = coluna("VLR_PROD");
    c.vlrDesc = coluna("VLR_DESC");
    c.cgcCpf = coluna("CGC_CPF");
    c.ufCli = coluna("UF_CLI");
    c.cdIt = coluna("CD_IT");
    c.stIt = coluna("ST_IT");
    c.cdProd = coluna("CD_PROD");
    c.pisCofins = coluna("PIS_COFINS");
    c.tpProd = coluna("TP_PROD");
    c.tx = coluna("TX_ICMS_IT");
    c.dsUn = coluna("DS_UN");
    c.trib = coluna("CD_TRIB_FC");
    c.qt = coluna("QT_IT");
    c.vlrIt = coluna("VLR_IT");
    c.descIt = coluna("VLR_DESC_IT");
    c.totIt = coluna("TOT_IT");
    c.totItBruto = coluna("TOT_IT_BRUTO");
    if (fontes_.empty()) {
        temLinha_ = proxima();
    } else {
        // Puts every part on its first row before one is chosen. The column positions must be set
        // by now, because the choice reads the day and the cash desk.
        for (size_t i = 0; i < fontes_.size(); ++i)
            temLinhaFonte_[i] = avancaFonte(i);
        temLinha_ = escolheFonte();
    }
    // Ordered by key, so the warnings come out by day and then by cash desk.
    std::map<ChaveDia, int> semReducao;
    // Skips every row of the current cash desk's day; written coupons are counted.
    const auto pulaDia = [&]() {
        // Called with the current row's own key, so at least that row is consumed and the loops
        // around it come to an end.
        guardaCupons(chaveLinha());
        if (cuponsEscritos_ > 0)
            semReducao[{cupons_.front().dia, cupons_.front().caixa}] += cuponsEscritos_;
    };

    // With closings for desks 1 and 3 of a day and coupons for desks 1, 2 and 3, desk 2 is skipped
    // when the closing of desk 3 comes up.
    for (const Fechamento& fe : fechamentos_) {
        const ChaveDia chave{fe.dia, fe.caixa};
        while (temLinha_ && chaveLinha() < chave)
            pulaDia();
        // The rows of this desk's day; a second closing of the same day finds none.
        guardaCupons(chave);
        escreveFechamento(fe);
    }
    // What is left lies after the last closing, or there were no closings at all.
    while (temLinha_)
        pulaDia();
    cupons_.clear();
    for (const auto& [chave, cupons] : semReducao)
        arquivo_.aviso(QStringLiteral("Caixa %1 em %2: %3 cupom(ns) com vendas sem redução Z; não exportados.")
                           .arg(chave.second)
                           .arg(textoDia(chave.first))
                           .arg(cupons));
}

// Starts the parts and returns at once; abreCupons waits for them later. When a condition fails no
// part is made, and the coupons are read on the run's own connection.
void Execucao::iniciaCupons() {
    // Only where the run reads a snapshot other connections can take.
    static const QRegularExpression IdInstantaneo(QStringLiteral("^[0-9A-Fa-f-]{1,64}$"));
    // The snapshot's name is set into the text of a statement, so nothing but hexadecimal digits
    // and hyphens is accepted. An empty name does not match either, which covers databases without
    // a shared snapshot.
    if (!IdInstantaneo.match(instantaneo_).hasMatch() || !o_.inicio.isValid() || !LeituraOdbcBlocos::Suportada(conexao_))
        return;
    const QString sql = sql_.cuponsDeUmaParte();
    for (int parte = 0; parte < Partes; ++parte) {
        // Seven values: the usual four, then the period's start, the number of parts and this
        // part's index, which runs from 0 to 2.
        const QVariantList parametros = empresaFilialPeriodo() + QVariantList{o_.inicio, Partes, parte};
        partes_.push_back(std::make_unique<LeituraCupons>(
            conexao_.connectionName(), conexao_.connectionName() + QStringLiteral("_cupons_%1").arg(parte),
            instantaneo_, dialeto_.instrucaoTempoLimite(0), sql, parametros));
    }
}

// The coupons read started with the run, when it got going; false: read them
// on the run's own connection.
bool Execucao::abreCupons() {
    if (partes_.empty())
        return false;
    // The wait for the server answers the window's Cancelar.
    for (auto& p : partes_)
        while (p->aberta.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            informa(true);
    // A result the block read does not take, or a part that could not start,
    // sends the coupons to the run's own connection; a statement that failed
    // (a lost connection) ends the run.
    bool todas = true;
    // Each result is fetched here, the one time a future allows.
    for (auto& p : partes_) {
        if (p->aberta.get())
            continue;
        // One part that cannot be used is enough to give up the parallel read, since the others
        // hold just a share of the days.
        todas = false;
        if (p->estado != QLatin1String("IM001") && p->estado != QLatin1String("HYC00") &&
            p->estado != QLatin1String("HY003"))
            throw falhaCupons(p->texto);
    }
    if (!todas) {
        // Destroying the parts cancels their statements and waits for their threads, so none is
        // still running when the run's own connection reads the coupons.
        partes_.clear();
        return false;
    }
    AnotaInstrucao(sql_.cupons(), QStringLiteral("LeitorSequencial"));
    GravaLogConsulta(sql_.cuponsDeUmaParte());
    for (auto& p : partes_)
        fontes_.push_back(&p->blocos);
    temLinhaFonte_.assign(fontes_.size(), false);
    // Any part would do, as they run the same statement. reducoes replaces this choice once the
    // first rows are in.
    paralela_ = fontes_.front(); // for the column names
    return true;
}

// The order of the calls is the order of the records in the file. The initial readings and the
// closings come before 0000, so a missing branch or a duplicate closing stops an export before its
// first record; reducoes comes last and uses what they loaded.
void Execucao::roda() {
    etapa(QStringLiteral("Exportando registros..."));
    if (o_.inicio.isValid() && o_.fim.isValid() && o_.inicio > o_.fim)
        avisos_ << QStringLiteral("Período invertido: a data inicial %1 é posterior à final %2; o arquivo traz só "
                                  "os cadastros, sem movimento.")
                       .arg(textoDia(o_.inicio), textoDia(o_.fim));
    // First: the server starts on the largest statement while the master data is read.
    iniciaCupons();
    leConsultasIniciais();
    leFechamentos();
    escreve(Registro0000(cgc_));
    participantes();
    if (o_.produtos)
        produtos();
    cadastrosSimples();
    notas();
    reducoes();
}

} // namespace

// Nine titles, in the order in which LinhasConciliacao fills its cells.
QStringList CabecalhoConciliacao() {
    return {"Dia", "Caixa", "Situação", "Alíquota", "Redução Z (4010)", "4015 no estado", "4015 fora do estado",
            "Itens (4710)", "Diferença"};
}

// Turns the reconciliation into rows of text. The last cell holds the differences from the
// closing's total and stays empty when there are none.
QList<QStringList> LinhasConciliacao(const QList<LinhaConciliacao>& linhas) {
    QList<QStringList> tabela;
    for (const LinhaConciliacao& l : linhas) {
        QStringList d;
        // Signed against the closing: with 100 in the closing, 90 in the details and 105 in the
        // items, the differences are -10 for 4015 and 5 for 4710.
        if (l.detalhe() != l.reducao)
            d << QStringLiteral("4015 %1").arg((l.detalhe() - l.reducao).texto());
        if (l.comItens && l.itens != l.reducao)
            d << QStringLiteral("4710 %1").arg((l.itens - l.reducao).texto());
        tabela << QStringList{textoDia(l.dia),
                              QString::number(l.caixa),
                              l.situacao,
                              l.situacao == QLatin1String("T") ? l.aliquota.texto() : QString(),
                              l.reducao.texto(),
                              l.noEstado.texto(),
                              l.foraEstado.texto(),
                              l.comItens ? l.itens.texto() : QString(),
                              d.join(QStringLiteral(", "))};
    }
    return tabela;
}

ExportacaoDominio::ExportacaoDominio(QSqlDatabase conexao, const Dialeto& dialeto, qint16 empresa)
    : conexao_(conexao), dialeto_(dialeto), empresa_(empresa) {}

ResultadoDominio ExportacaoDominio::executa(const OpcoesDominio& opcoes, ArquivoDominio& arquivo) {
    ResultadoDominio r;
    r.caminho = arquivo.caminho();
    // Reset at the start, so a cancel left over from an earlier run does not end this one.
    cancelado_ = false;
    // A check goes through the same steps with nothing opened on disk, and collects what would
    // stop an export.
    if (opcoes.verificar) {
        arquivo.abreSemArquivo();
    } else if (!arquivo.abre()) {
        r.erro = arquivo.erro();
        return r;
    }
    // PostgreSQL: every statement of the run reads one snapshot, so the
    // closings, their coupons, the products and the participants agree with
    // each other while the stores go on sending sales; the coupons'
    // connections take the same snapshot by its name. The driver wraps every statement
    // after a transaction's first in a savepoint, where neither the isolation
    // nor the snapshot can be set: the isolation is the session's for the
    // run, and the first statement names the snapshot.
    const bool postgres = dialeto_.falhaAbortaTransacao();
    bool emTransacao = false;
    QString instantaneo;
    if (postgres) {
        QSqlQuery q(conexao_);
        if (!q.exec(LeituraInstantanea) || !conexao_.transaction()) {
            arquivo.descarta();
            r.erro = QStringLiteral("Falha ao iniciar a leitura do período: %1").arg(q.lastError().text());
            return r;
        }
        emTransacao = true;
        // PostgreSQL lets others take the exported snapshot only while this transaction is open,
        // so it must stay open until the coupons' connections have set it.
        if (q.exec(QStringLiteral("SELECT pg_export_snapshot()")) && q.next()) {
            instantaneo = q.value(0).toString();
        } else {
            // A server that cannot name it (a standby) still gives one snapshot.
            conexao_.rollback();
            emTransacao = conexao_.transaction();
        }
    }
    // Declared before `e` and so destroyed after it: the coupons' threads have been joined by the
    // time the transaction ends, on the early returns too.
    const struct Encerra {
        QSqlDatabase c;
        bool ativo, postgres;
        ~Encerra() {
            if (ativo)
                c.rollback(); // nothing was written
            // Back to the server's own defaults for the session.
            if (postgres && c.isOpen()) {
                // Comes after the rollback, because a RESET made inside the transaction would be
                // undone with it. These two settings are the ones that SET SESSION CHARACTERISTICS
                // changed.
                QSqlQuery q(c);
                q.exec(QStringLiteral("RESET default_transaction_isolation"));
                q.exec(QStringLiteral("RESET default_transaction_read_only"));
            }
        }
    } encerra{conexao_, emTransacao, postgres};
    Execucao e(conexao_, dialeto_, empresa_, opcoes, arquivo, progresso, cancelado_, instantaneo);
    const auto completa = [&] {
        r.instrucoes = e.instrucoes();
        r.linhas = arquivo.linhas();
        r.linhasPorTipo = arquivo.linhasPorTipo();
        r.bloqueios = e.bloqueios();
        r.conciliacao = e.conciliacao();
        r.avisos = e.avisos() + arquivo.avisos();
    };
    try {
        e.roda();
    } catch (const Interrompe& i) {
        arquivo.descarta();
        r.erro = i.motivo;
        // A run that was ended gives its reason and the number of statements, without the partial
        // counts or the reconciliation.
        r.instrucoes = e.instrucoes();
        return r;
    }
    // The figures are taken before the file is discarded or published.
    completa();
    if (opcoes.verificar) {
        arquivo.descarta();
        return r;
    }
    // When publishing fails the result still carries the counts and the reconciliation, together
    // with the error.
    if (!arquivo.publica()) {
        r.erro = arquivo.erro();
        return r;
    }
    r.publicado = true;
    // Taken again so that a warning the file gains while being published is reported too.
    r.avisos = e.avisos() + arquivo.avisos();
    return r;
}

} // namespace tarimo::dominio

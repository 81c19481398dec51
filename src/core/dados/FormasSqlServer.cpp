/*
 * Rewrites statements built for another database kind into their SQL Server text and appends each
 * distinct one as a JSON line to a file per process. Gemeo wraps the running dialect, puts the
 * same call to the SQL Server dialect, returns the real answer and stores the pair in the one
 * Coleta. AnotaInstrucao later sends the statement through FormaSqlServer, which swaps the stored
 * answers in, and escreve writes the result. The dialect call must therefore come before its
 * statement is noted. One mutex guards the shared collection.
 */
#include "core/dados/FormasSqlServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <unistd.h>

#include "core/dados/Dialeto.h"

namespace tarimo {

namespace {

// The environment is read once, when coleta() first builds this. Only DefineContextoFormas changes
// the context afterwards.
struct Coleta {
    QMutex trava;
    QString pasta = qEnvironmentVariable("TARIMO_FORMAS_SQLSERVER");
    QString contexto = qEnvironmentVariable("TARIMO_FORMAS_CONTEXTO");
    std::unique_ptr<QFile> arquivo;
    // Forms already taken for writing, so a statement run in a loop gives one line, with the
    // origin and context of its first run.
    QSet<QString> vistas;
    // Answers of the two dialects to the same call. A whole statement is put
    // in place only when it is the whole statement run (empty: SQL Server
    // runs nothing there); a piece wherever it occurs. Pieces are kept for the
    // last calls only: a statement runs soon after its pieces are made.
    QHash<QString, QString> inteiras;
    // Most recent first, each running text at most once. guardaPedaco relies on this order to drop
    // the oldest from the end.
    QList<std::pair<QString, QString>> pedacos;
};

Coleta& coleta() {
    static Coleta c;
    return c;
}

constexpr int PedacosGuardados = 512;

// A counter rather than a flag, so that nested SoDoTipoEmUso scopes keep the thread excluded until
// the outermost one ends.
thread_local int soDoTipo = 0;

// Blank text must stay out: FormaSqlServer replaces a piece wherever it is contained, and an empty
// string is contained in any text. Equal answers need no replacement.
void guardaPedaco(const QString& proprio, const QString& sqlServer) {
    if (proprio == sqlServer || proprio.trimmed().isEmpty())
        return;
    Coleta& c = coleta();
    QMutexLocker guarda(&c.trava);
    for (int i = 0; i < c.pedacos.size(); ++i)
        if (c.pedacos[i].first == proprio) {
            // A piece made again becomes the newest and takes the latest SQL Server answer, so it
            // is not dropped while still in use.
            c.pedacos.move(i, 0);
            c.pedacos[0].second = sqlServer;
            return;
        }
    c.pedacos.prepend({proprio, sqlServer});
    if (c.pedacos.size() > PedacosGuardados)
        c.pedacos.removeLast();
}

// The key is trimmed because FormaSqlServer looks up the trimmed statement. An empty sqlServer is
// a real answer: the statement's form becomes empty and AnotaInstrucao writes nothing for it.
void guardaInteira(const QString& proprio, const QString& sqlServer) {
    if (proprio == sqlServer || proprio.trimmed().isEmpty())
        return;
    Coleta& c = coleta();
    QMutexLocker guarda(&c.trava);
    c.inteiras.insert(proprio.trimmed(), sqlServer);
}

void escreve(const QString& forma, const QString& origem, const QString& proprio) {
    Coleta& c = coleta();
    QMutexLocker guarda(&c.trava);
    if (c.vistas.contains(forma))
        return;
    c.vistas.insert(forma);
    // Opened at the first form, so a run that collects nothing leaves no file. The process id in
    // the name keeps programs running side by side from mixing their lines.
    if (!c.arquivo) {
        QDir().mkpath(c.pasta);
        c.arquivo = std::make_unique<QFile>(
            QDir(c.pasta).filePath(QStringLiteral("formas-%1.jsonl").arg(qint64(::getpid()))));
        if (!c.arquivo->open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    QJsonObject o{{QStringLiteral("forma"), forma},
                  {QStringLiteral("origem"), origem},
                  {QStringLiteral("contexto"), c.contexto.isEmpty() && QCoreApplication::instance()
                                                   ? QCoreApplication::applicationName()
                                                   : c.contexto}};
    // Written only when the text differs, so a line without it means the statement ran exactly in
    // its SQL Server form.
    if (proprio != forma)
        o.insert(QStringLiteral("executada"), proprio);
    // One line a form, flushed at once: a program may end without unwinding.
    c.arquivo->write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    c.arquivo->flush();
}

// GemeoParaFormas hands back a dialect of kind SQL SERVER unwrapped, so the answers compared
// against are not themselves a twin's.
const Dialeto& sqlServer() {
    static const std::unique_ptr<Dialeto> d = criaDialeto(QStringLiteral("SQL SERVER"));
    return *d;
}

// Answers as the dialect it wraps; remembers the SQL Server dialect's answer
// to each call that makes SQL.
class Gemeo final : public Dialeto {
public:
    // Takes ownership; real must not be null, since each method calls through it. GemeoParaFormas
    // checks that first.
    explicit Gemeo(std::unique_ptr<Dialeto> real) : real_(std::move(real)) {}

    QString tipo() const override { return real_->tipo(); }
    QString delimitadorData() const override { return real_->delimitadorData(); }
    QString formatoData() const override { return real_->formatoData(); }
    QString literalData(const QDate& data) const override {
        return pedaco(real_->literalData(data), sqlServer().literalData(data));
    }
    QString literalHora(const QDateTime& momento, bool informada, bool bruto) const override {
        return pedaco(real_->literalHora(momento, informada, bruto), sqlServer().literalHora(momento, informada, bruto));
    }
    QString instrucaoDataServidor() const override {
        return inteira(real_->instrucaoDataServidor(), sqlServer().instrucaoDataServidor());
    }
    QDate dataLida(const QVariant& lido) const override { return real_->dataLida(lido); }
    bool literalSempreComDataInformada() const override { return real_->literalSempreComDataInformada(); }
    // SQL Server reads no time from the server: the workstation's clock makes
    // the literal there.
    QString instrucaoHoraServidor() const override {
        return inteira(real_->instrucaoHoraServidor(), sqlServer().instrucaoHoraServidor());
    }
    QString literalHoraLida(const QString& lido) const override {
        const QString proprio = real_->literalHoraLida(lido);
        // The SQL Server literal is made from the moment the server gave, such as "2024-12-31
        // 08:30:00". Text in another shape is passed on and no pair is stored.
        const QDateTime m = QDateTime::fromString(lido.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (m.isValid())
            guardaPedaco(proprio, sqlServer().literalHora(m, true, false));
        return proprio;
    }
    // Passed on without a stored pair: as a piece, so short a text would be replaced wherever it
    // occurs, even inside a string literal.
    QString operadorConcatenacao() const override { return real_->operadorConcatenacao(); }
    QString concatena(const QStringList& partes) const override {
        return pedaco(real_->concatena(partes), sqlServer().concatena(partes));
    }
    QString select(const QString& colunas, const QString& tabelas, const QString& condicao,
                   const QString& ordenacao, int limite) const override {
        // The condition given to both dialects already holds the running kind's literals, so the
        // SQL Server select still carries them. FormaSqlServer replaces those afterwards with the
        // shorter pieces.
        return pedaco(real_->select(colunas, tabelas, condicao, ordenacao, limite),
                      sqlServer().select(colunas, tabelas, condicao, ordenacao, limite));
    }
    // The statements SQL Server runs around the read exist only there.
    LeituraSemBloqueio leituraSemBloqueio(const QString& instrucao) const override {
        const LeituraSemBloqueio proprio = real_->leituraSemBloqueio(instrucao);
        const LeituraSemBloqueio outro = sqlServer().leituraSemBloqueio(instrucao);
        for (const QString& s : outro.antes + outro.depois)
            AnotaFormaSqlServer(s, QStringLiteral("Dialeto::leituraSemBloqueio"));
        // The running kind's own surrounding statements are paired with an empty form, so they
        // leave no line when run.
        for (const QString& s : proprio.antes + proprio.depois)
            guardaInteira(s, QString());
        pedaco(proprio.instrucao, outro.instrucao);
        return proprio;
    }
    QString travaTabela(const QString& tabela) const override {
        return inteira(real_->travaTabela(tabela), sqlServer().travaTabela(tabela));
    }
    MaximoComTrava maximoComTrava(const QString& tabela, const QString& chave,
                                  const QString& condicao) const override {
        const MaximoComTrava proprio = real_->maximoComTrava(tabela, chave, condicao);
        const MaximoComTrava outro = sqlServer().maximoComTrava(tabela, chave, condicao);
        // Paired by position. value(i) gives an empty string past the end, so with two own
        // statements against one, the second has no SQL Server form; in the opposite case the loop
        // below writes the extra one directly.
        for (int i = 0; i < proprio.antes.size(); ++i)
            guardaInteira(proprio.antes[i], outro.antes.value(i));
        for (int i = int(proprio.antes.size()); i < outro.antes.size(); ++i)
            AnotaFormaSqlServer(outro.antes[i], QStringLiteral("Dialeto::maximoComTrava"));
        inteira(proprio.instrucao, outro.instrucao);
        return proprio;
    }
    QString insereRetornandoIdentidade(const QString& insert, const QString& coluna) const override {
        return inteira(real_->insereRetornandoIdentidade(insert, coluna),
                       sqlServer().insereRetornandoIdentidade(insert, coluna));
    }
    QString instrucaoTempoLimite(int segundos) const override {
        return inteira(real_->instrucaoTempoLimite(segundos), sqlServer().instrucaoTempoLimite(segundos));
    }
    bool falhaAbortaTransacao() const override { return real_->falhaAbortaTransacao(); }
    QString criaPontoSalvamento(const QString& nome) const override {
        return inteira(real_->criaPontoSalvamento(nome), sqlServer().criaPontoSalvamento(nome));
    }
    QString voltaPontoSalvamento(const QString& nome) const override {
        return inteira(real_->voltaPontoSalvamento(nome), sqlServer().voltaPontoSalvamento(nome));
    }
    QString liberaPontoSalvamento(const QString& nome) const override {
        return inteira(real_->liberaPontoSalvamento(nome), sqlServer().liberaPontoSalvamento(nome));
    }

private:
    // For text that ends up inside a larger statement; inteira() is for text run as a statement by
    // itself.
    static QString pedaco(const QString& proprio, const QString& outro) {
        guardaPedaco(proprio, outro);
        return proprio;
    }
    static QString inteira(const QString& proprio, const QString& outro) {
        guardaInteira(proprio, outro);
        return proprio;
    }

    std::unique_ptr<Dialeto> real_;
};

} // namespace

bool ColetandoFormasSqlServer() {
    // Decided once per process: changing the variable after the first call has no effect.
    static const bool ligada = !qEnvironmentVariableIsEmpty("TARIMO_FORMAS_SQLSERVER");
    return ligada;
}

QString FormaSqlServer(const QString& instrucao) {
    Coleta& c = coleta();
    QMutexLocker guarda(&c.trava);
    QString forma = instrucao.trimmed();
    const auto inteira = c.inteiras.constFind(forma);
    // Pieces are still applied to the text put in here, so literals inside a whole statement are
    // converted too. A statement with no stored pair goes on as it is.
    if (inteira != c.inteiras.constEnd())
        forma = inteira.value();
    // Longest first: a select with its limit before the date literal of its
    // condition.
    QList<std::pair<QString, QString>> pedacos = c.pedacos;
    std::stable_sort(pedacos.begin(), pedacos.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // Each replacement works on the result of the earlier ones. A select is swapped first as one
    // long piece, then the date literal left in its condition; the other way round, the changed
    // literal would keep the long piece from matching.
    for (const auto& [proprio, outro] : pedacos)
        if (forma.contains(proprio))
            forma.replace(proprio, outro);
    return forma.trimmed();
}

// The count belongs to the thread, so the object must be destroyed on the thread that made it.
// AnotaFormaSqlServer ignores the count and still writes inside the scope.
SoDoTipoEmUso::SoDoTipoEmUso() { ++soDoTipo; }
SoDoTipoEmUso::~SoDoTipoEmUso() { --soDoTipo; }

void AnotaInstrucao(const QString& instrucao, const QString& origem) {
    if (!ColetandoFormasSqlServer() || soDoTipo > 0 || instrucao.trimmed().isEmpty())
        return;
    // FormaSqlServer releases the mutex before escreve takes it again; holding it across both
    // would deadlock, as QMutex is not recursive.
    const QString forma = FormaSqlServer(instrucao);
    if (!forma.isEmpty())
        escreve(forma, origem, instrucao.trimmed());
}

void AnotaFormaSqlServer(const QString& forma, const QString& origem) {
    if (!ColetandoFormasSqlServer() || forma.trimmed().isEmpty())
        return;
    escreve(forma.trimmed(), origem, forma.trimmed());
}

void DefineContextoFormas(const QString& contexto) {
    Coleta& c = coleta();
    QMutexLocker guarda(&c.trava);
    // Affects only forms first seen from now on. An empty text brings back the application's name.
    c.contexto = contexto;
}

std::unique_ptr<Dialeto> GemeoParaFormas(std::unique_ptr<Dialeto> real) {
    if (!real || !ColetandoFormasSqlServer())
        return real;
    const QString t = real->tipo();
    // These two kinds already run SQL Server text, so AnotaInstrucao can write their statements
    // with no pairs stored.
    if (t == QLatin1String("SQL SERVER") || t == QLatin1String("MSDE"))
        return real;
    return std::make_unique<Gemeo>(std::move(real));
}

} // namespace tarimo

#include "core/dados/LeituraOdbcBlocos.h"

#include "core/dados/ApoioOdbc.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace tarimo {

namespace {

// Bound buffers of one statement stay under this, whatever its columns: the
// block gets fewer rows when its rows are wide.
constexpr size_t BytesPorBloco = size_t(8) << 20;
// Text of no declared length (psqlODBC's default for text and varchar
// without a limit) is read up to this many characters; a longer value fails
// the read rather than arriving cut.
constexpr SQLULEN TextoSemTamanho = 8190;
// An exact numeric's text: digits, sign and point.
constexpr SQLLEN BytesNumero = 160;

// The driver's file name, lower case ("psqlodbcw.so"); empty when unknown.
QString nomeDoDriver(SQLHANDLE hdbc) {
    SQLWCHAR nome[256] = {};
    SQLSMALLINT tamanho = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(hdbc, SQL_DRIVER_NAME, nome, SQLSMALLINT(sizeof nome), &tamanho)))
        return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(nome)).toLower();
}

using Tipo = TipoOdbc;

struct Coluna {
    Tipo tipo = Tipo::Texto;
    SQLSMALLINT tipoC = SQL_C_CHAR;
    SQLLEN largura = 0; // bytes of one row's buffer
    std::vector<char> dados;
    std::vector<SQLLEN> indicadores;
};

// One fetched block as the caller reads it: each value's bytes packed one
// after the other (a bound buffer is as wide as the widest value may be),
// with its length or SQL_NULL_DATA. The end of the rows or a failure ends
// the queue of blocks.
struct Compacto {
    SQLULEN linhas = 0;
    std::vector<SQLLEN> tamanhos;   // row * columns + column
    std::vector<uint32_t> inicios;  // same places, into dados
    std::vector<char> dados;
    bool fim = false;
    QString textoFalha, estadoFalha;
    size_t bytes() const { return dados.size() + tamanhos.size() * (sizeof(SQLLEN) + sizeof(uint32_t)); }
};

QMetaType tipoNulo(Tipo t) {
    switch (t) {
    case Tipo::Inteiro:
        return QMetaType::fromType<int>();
    case Tipo::Grande:
        return QMetaType::fromType<qlonglong>();
    case Tipo::Numero:
        return QMetaType::fromType<double>();
    case Tipo::Data:
        return QMetaType::fromType<QDate>();
    case Tipo::Hora:
        return QMetaType::fromType<QTime>();
    case Tipo::Momento:
        return QMetaType::fromType<QDateTime>();
    case Tipo::Texto:
    case Tipo::Binario: // never bound
        break;
    }
    return QMetaType::fromType<QString>();
}

} // namespace

// The blocks are fetched on a thread of the reader's own, which keeps a few
// blocks of rows ahead of the caller: the driver's work (the
// server's rows over the network, its own copy and conversion of each value)
// runs beside the caller's instead of between its rows. The statement is only
// touched by that thread once it started, until it is stopped.
struct LeituraOdbcBlocos::Dados {
    // Blocks kept ahead of the caller, and their bytes at most: few enough
    // that a short period fills them as a long one does (the memory of a run
    // does not grow with its period), enough to keep the driver busy.
    static constexpr size_t BlocosAdiantados = 4;
    static constexpr size_t Adiantados = size_t(2) << 20;

    SQLHANDLE h = nullptr;
    std::vector<Coluna> colunas;
    SQLULEN linhasPorBloco = 1;
    SQLULEN obtidas = 0;
    std::vector<SQLUSMALLINT> situacoes;

    std::thread busca;
    std::mutex trava;
    std::condition_variable mudou;
    std::deque<Compacto> fila;
    std::vector<Compacto> livres; // read blocks whose arrays the next fetches reuse
    size_t bytesNaFila = 0;
    bool parar = false;

    Compacto atual; // the block the caller reads
    SQLULEN linha = 0;
    bool fim = false;

    ~Dados() { libera(); }
    void libera() {
        {
            std::lock_guard<std::mutex> l(trava);
            parar = true;
        }
        mudou.notify_all();
        if (busca.joinable())
            busca.join();
        if (h) {
            SQLFreeStmt(h, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
        }
        h = nullptr;
    }
    void entrega(Compacto&& c) {
        std::unique_lock<std::mutex> l(trava);
        mudou.wait(l, [&] {
            return parar || fila.empty() || (bytesNaFila < Adiantados && fila.size() < BlocosAdiantados);
        });
        bytesNaFila += c.bytes();
        fila.push_back(std::move(c));
        l.unlock();
        mudou.notify_all();
    }
    // On the reader's thread: every block to the end, a failure or a stop.
    void buscaTudo() {
        const size_t n = colunas.size();
        for (;;) {
            {
                std::lock_guard<std::mutex> l(trava);
                if (parar)
                    return;
            }
            Compacto c;
            {
                std::lock_guard<std::mutex> l(trava);
                if (!livres.empty()) {
                    c = std::move(livres.back());
                    livres.pop_back();
                }
            }
            c.linhas = 0;
            c.dados.clear();
            c.fim = false;
            c.textoFalha.clear();
            c.estadoFalha.clear();
            obtidas = 0;
            const SQLRETURN r = SQLFetch(h);
            if (r == SQL_NO_DATA) {
                c.fim = true;
                entrega(std::move(c));
                return;
            }
            if (!SQL_SUCCEEDED(r)) {
                DiagnosticoOdbc(SQL_HANDLE_STMT, h, c.textoFalha, c.estadoFalha);
                if (c.textoFalha.isEmpty())
                    c.textoFalha = QStringLiteral("Falha na leitura em blocos.");
                entrega(std::move(c));
                return;
            }
            c.linhas = obtidas;
            c.tamanhos.resize(size_t(obtidas) * n);
            c.inicios.resize(size_t(obtidas) * n);
            for (SQLULEN linha = 0; linha < obtidas && c.textoFalha.isEmpty(); ++linha) {
                if (situacoes[linha] == SQL_ROW_ERROR) {
                    DiagnosticoOdbc(SQL_HANDLE_STMT, h, c.textoFalha, c.estadoFalha);
                    if (c.textoFalha.isEmpty())
                        c.textoFalha = QStringLiteral("Falha na leitura de uma linha.");
                    break;
                }
                for (size_t k = 0; k < n; ++k) {
                    const Coluna& col = colunas[k];
                    const SQLLEN ind = col.indicadores[linha];
                    const bool variavel =
                        col.tipoC == SQL_C_CHAR || col.tipoC == SQL_C_BINARY || col.tipoC == SQL_C_WCHAR;
                    // A value cut by its buffer would be written wrong: the read fails.
                    if (variavel && ind != SQL_NULL_DATA && (ind == SQL_NO_TOTAL || ind >= col.largura)) {
                        c.textoFalha = QStringLiteral("Valor longo demais para a leitura em blocos.");
                        c.estadoFalha = QStringLiteral("01004");
                        break;
                    }
                    const size_t lugar = size_t(linha) * n + k;
                    c.tamanhos[lugar] = ind;
                    c.inicios[lugar] = uint32_t(c.dados.size());
                    if (ind == SQL_NULL_DATA)
                        continue;
                    const size_t tamanho = variavel ? size_t(ind) : size_t(col.largura);
                    const char* origem = col.dados.data() + size_t(col.largura) * linha;
                    c.dados.insert(c.dados.end(), origem, origem + tamanho);
                }
            }
            if (!c.textoFalha.isEmpty()) {
                c.linhas = 0;
                entrega(std::move(c));
                return;
            }
            const bool ultimo = obtidas < linhasPorBloco;
            if (c.linhas > 0)
                entrega(std::move(c));
            if (ultimo || obtidas == 0) {
                Compacto f;
                f.fim = true;
                entrega(std::move(f));
                return;
            }
        }
    }
    // The caller's next block; false at the end or on a failure.
    bool proximoBloco(QString& texto, QString& estado) {
        std::unique_lock<std::mutex> l(trava);
        mudou.wait(l, [&] { return !fila.empty(); });
        if (livres.size() < 2 && atual.dados.capacity() > 0)
            livres.push_back(std::move(atual));
        atual = std::move(fila.front());
        fila.pop_front();
        bytesNaFila -= atual.bytes();
        l.unlock();
        mudou.notify_all();
        linha = 0;
        if (!atual.textoFalha.isEmpty()) {
            texto = atual.textoFalha;
            estado = atual.estadoFalha;
            fim = true;
            return false;
        }
        if (atual.fim || atual.linhas == 0) {
            fim = true;
            return false;
        }
        return true;
    }
    const char* valorBruto(int coluna, SQLLEN& tamanho) const {
        const size_t lugar = size_t(linha) * colunas.size() + size_t(coluna);
        tamanho = atual.tamanhos[lugar];
        return tamanho == SQL_NULL_DATA ? nullptr : atual.dados.data() + atual.inicios[lugar];
    }
};

LeituraOdbcBlocos::LeituraOdbcBlocos() = default;
LeituraOdbcBlocos::~LeituraOdbcBlocos() = default;

bool LeituraOdbcBlocos::Suportada(const QSqlDatabase& conexao) {
    const SQLHANDLE hdbc = HandleOdbc(conexao);
    return hdbc && nomeDoDriver(hdbc).startsWith(QLatin1String("psqlodbc"));
}

bool LeituraOdbcBlocos::aberta() const {
    return d_ && d_->h;
}

void LeituraOdbcBlocos::fecha() {
    d_.reset();
    nomes_.clear();
}

void LeituraOdbcBlocos::cancela() {
    std::lock_guard<std::mutex> l(execucao_);
    cancelada_ = true;
    if (executando_)
        SQLCancel(executando_);
}

void* LeituraOdbcBlocos::Handle(const QSqlDatabase& conexao) {
    return HandleOdbc(conexao);
}

bool LeituraOdbcBlocos::abre(const QSqlDatabase& conexao, const QString& sql, const QVariantList& parametros,
                             QString& texto, QString& sqlState) {
    return abre(HandleOdbc(conexao), sql, parametros, texto, sqlState);
}

bool LeituraOdbcBlocos::abre(void* conexao, const QString& sql, const QVariantList& parametros, QString& texto,
                             QString& sqlState) {
    fecha();
    textoFalha_.clear();
    estadoFalha_.clear();
    const SQLHANDLE hdbc = conexao;
    const QString driver = hdbc ? nomeDoDriver(hdbc) : QString();
    if (!driver.startsWith(QLatin1String("psqlodbc"))) {
        texto = QStringLiteral("Driver ODBC sem leitura em blocos.");
        sqlState = QStringLiteral("IM001");
        return false;
    }
    // The Unicode driver speaks UTF-8 with the server and, asked for bytes,
    // hands a text column's bytes over as they came; the ANSI one gives them
    // as they came when asked for characters.
    const bool unicode = driver.startsWith(QLatin1String("psqlodbcw"));
    auto d = std::make_unique<Dados>();
    const auto falha = [&](SQLSMALLINT tipo, SQLHANDLE h) {
        DiagnosticoOdbc(tipo, h, texto, sqlState);
        return false;
    };
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &d->h))) {
        d->h = nullptr;
        return falha(SQL_HANDLE_DBC, hdbc);
    }
    std::vector<ParametroOdbc> valores(size_t(parametros.size()));
    for (qsizetype i = 0; i < parametros.size(); ++i) {
        ParametroOdbc& p = valores[size_t(i)];
        if (!PreparaParametroOdbc(parametros[i], p, unicode)) {
            texto = QStringLiteral("Tipo de parâmetro não suportado: %1")
                        .arg(QString::fromLatin1(parametros[i].typeName()));
            sqlState = QStringLiteral("HY003");
            return false;
        }
        if (!SQL_SUCCEEDED(SQLBindParameter(d->h, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, p.tipoC, p.tipoSql,
                                            p.tamanho, 0, p.dados.empty() ? nullptr : p.dados.data(),
                                            SQLLEN(p.dados.size()), &p.indicador)))
            return falha(SQL_HANDLE_STMT, d->h);
    }
    std::u16string texto16(reinterpret_cast<const char16_t*>(sql.utf16()), size_t(sql.size()));
    {
        std::lock_guard<std::mutex> l(execucao_);
        if (cancelada_) {
            texto = QStringLiteral("Leitura cancelada.");
            sqlState = QStringLiteral("HY008");
            return false;
        }
        executando_ = d->h;
    }
    const SQLRETURN r = SQLExecDirectW(d->h, reinterpret_cast<SQLWCHAR*>(texto16.data()), SQLINTEGER(texto16.size()));
    {
        std::lock_guard<std::mutex> l(execucao_);
        executando_ = nullptr;
    }
    if (!SQL_SUCCEEDED(r))
        return falha(SQL_HANDLE_STMT, d->h);

    SQLSMALLINT quantas = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(d->h, &quantas)))
        return falha(SQL_HANDLE_STMT, d->h);
    if (quantas <= 0) {
        texto = QStringLiteral("A instrução não devolveu linhas.");
        sqlState = QStringLiteral("24000");
        return false;
    }
    QStringList nomes;
    d->colunas.resize(size_t(quantas));
    size_t bytesPorLinha = 0;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(quantas); ++i) {
        // No type and no nullability asked of SQLDescribeCol: psqlODBC answers
        // either with a catalogue query per table. The verbose type and the
        // date-time subcode come from the result alone.
        SQLWCHAR nome[256] = {};
        SQLSMALLINT tamanhoNome = 0, decimais = 0;
        SQLULEN tamanho = 0;
        SQLLEN tipoSql = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(d->h, i, nome, SQLSMALLINT(std::size(nome)), &tamanhoNome, nullptr,
                                           &tamanho, &decimais, nullptr)) ||
            !SQL_SUCCEEDED(SQLColAttributeW(d->h, i, SQL_DESC_TYPE, nullptr, 0, nullptr, &tipoSql)))
            return falha(SQL_HANDLE_STMT, d->h);
        if (tipoSql == SQL_DATETIME) {
            SQLWCHAR nomeTipo[64] = {};
            SQLSMALLINT tamanhoTipo = 0;
            if (!SQL_SUCCEEDED(SQLColAttributeW(d->h, i, SQL_DESC_LOCAL_TYPE_NAME, nomeTipo,
                                                SQLSMALLINT(sizeof nomeTipo), &tamanhoTipo, nullptr)))
                return falha(SQL_HANDLE_STMT, d->h);
            const QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(nomeTipo)).toLower();
            tipoSql = t == QLatin1String("date")                     ? SQL_TYPE_DATE
                      : t.startsWith(QLatin1String("timestamp")) ? SQL_TYPE_TIMESTAMP
                      : t.startsWith(QLatin1String("time"))      ? SQL_TYPE_TIME
                                                                 : SQL_TYPE_TIMESTAMP;
        }
        Coluna& c = d->colunas[i - 1];
        // Binary data is read only through QSqlQuery here.
        c.tipo = TipoDaColunaOdbc(tipoSql);
        if (c.tipo == Tipo::Binario) {
            texto = QStringLiteral("Coluna de tipo sem leitura em blocos.");
            sqlState = QStringLiteral("HYC00");
            return false;
        }
        switch (c.tipo) {
        case Tipo::Inteiro:
            c.tipoC = SQL_C_SLONG;
            c.largura = sizeof(SQLINTEGER);
            break;
        case Tipo::Grande:
            c.tipoC = SQL_C_SBIGINT;
            c.largura = sizeof(SQLBIGINT);
            break;
        case Tipo::Numero:
            // Exact: the value's ASCII text, as QSql::HighPrecision reads it.
            c.tipoC = SQL_C_CHAR;
            c.largura = BytesNumero;
            break;
        case Tipo::Data:
            c.tipoC = SQL_C_TYPE_DATE;
            c.largura = sizeof(SQL_DATE_STRUCT);
            break;
        case Tipo::Hora:
            c.tipoC = SQL_C_TYPE_TIME;
            c.largura = sizeof(SQL_TIME_STRUCT);
            break;
        case Tipo::Momento:
            c.tipoC = SQL_C_TYPE_TIMESTAMP;
            c.largura = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        case Tipo::Texto: {
            const SQLULEN caracteres = tamanho == 0 || tamanho > TextoSemTamanho ? TextoSemTamanho : tamanho;
            // Only the character types come as their bytes (psqlODBC refuses
            // bytes of the others, booleans among them): the rest as UTF-16.
            bool bytes = !unicode;
            if (unicode) {
                SQLWCHAR nomeTipo[64] = {};
                SQLSMALLINT tamanhoTipo = 0;
                if (!SQL_SUCCEEDED(SQLColAttributeW(d->h, i, SQL_DESC_TYPE_NAME, nomeTipo,
                                                    SQLSMALLINT(sizeof nomeTipo), &tamanhoTipo, nullptr)))
                    return falha(SQL_HANDLE_STMT, d->h);
                const QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(nomeTipo)).toLower();
                bytes = t == QLatin1String("varchar") || t == QLatin1String("text") ||
                        t == QLatin1String("bpchar") || t == QLatin1String("char") ||
                        t == QLatin1String("character varying") || t == QLatin1String("character");
            }
            c.tipoC = !unicode ? SQL_C_CHAR : bytes ? SQL_C_BINARY : SQL_C_WCHAR;
            // UTF-8: up to four bytes a character, and the terminator.
            c.largura = SQLLEN(caracteres * 4 + 1);
            break;
        }
        case Tipo::Binario: // refused above
            break;
        }
        bytesPorLinha += size_t(c.largura) + sizeof(SQLLEN);
        nomes << QString::fromUtf16(reinterpret_cast<const char16_t*>(nome),
                                    qMin<qsizetype>(tamanhoNome, qsizetype(std::size(nome)) - 1));
    }
    d->linhasPorBloco = SQLULEN(std::clamp<size_t>(BytesPorBloco / std::max<size_t>(1, bytesPorLinha), 1,
                                                   size_t(LinhasPorBloco)));
    d->situacoes.assign(d->linhasPorBloco, 0);
    for (Coluna& c : d->colunas) {
        c.dados.assign(size_t(c.largura) * d->linhasPorBloco, 0);
        c.indicadores.assign(d->linhasPorBloco, 0);
    }
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(d->h, SQL_ATTR_ROW_BIND_TYPE, SQLPOINTER(SQL_BIND_BY_COLUMN), 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(d->h, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(d->linhasPorBloco), 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(d->h, SQL_ATTR_ROWS_FETCHED_PTR, &d->obtidas, 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(d->h, SQL_ATTR_ROW_STATUS_PTR, d->situacoes.data(), 0)))
        return falha(SQL_HANDLE_STMT, d->h);
    for (size_t i = 0; i < d->colunas.size(); ++i) {
        Coluna& c = d->colunas[i];
        if (!SQL_SUCCEEDED(SQLBindCol(d->h, SQLUSMALLINT(i + 1), c.tipoC, c.dados.data(), c.largura,
                                      c.indicadores.data())))
            return falha(SQL_HANDLE_STMT, d->h);
    }
    // The driver must really fill arrays: one that kept to a row per fetch
    // would leave the rest of the block unread.
    SQLULEN tamanhoAceito = 0;
    if (!SQL_SUCCEEDED(SQLGetStmtAttr(d->h, SQL_ATTR_ROW_ARRAY_SIZE, &tamanhoAceito, 0, nullptr)) ||
        tamanhoAceito != d->linhasPorBloco) {
        texto = QStringLiteral("O driver ODBC não aceitou blocos de linhas.");
        sqlState = QStringLiteral("HYC00");
        return false;
    }
    Dados* dados = d.get();
    d->busca = std::thread([dados] { dados->buscaTudo(); });
    d_ = std::move(d);
    nomes_ = std::move(nomes);
    return true;
}

bool LeituraOdbcBlocos::proxima() {
    if (!d_ || !d_->h || d_->fim || falhou())
        return false;
    Dados& d = *d_;
    if (d.linha + 1 < d.atual.linhas) {
        ++d.linha;
        return true;
    }
    return d.proximoBloco(textoFalha_, estadoFalha_);
}

bool LeituraOdbcBlocos::bytes(int coluna, const char** dados, qsizetype* tamanho, bool* nulo) const {
    if (!d_ || coluna < 0 || size_t(coluna) >= d_->colunas.size() || d_->linha >= d_->atual.linhas)
        return false;
    const Coluna& c = d_->colunas[size_t(coluna)];
    const bool numero = c.tipo == Tipo::Numero;
    const bool texto = c.tipo == Tipo::Texto && c.tipoC != SQL_C_WCHAR;
    if (!numero && !texto)
        return false;
    SQLLEN ind = 0;
    *dados = d_->valorBruto(coluna, ind);
    *nulo = ind == SQL_NULL_DATA;
    *tamanho = *nulo ? 0 : qsizetype(ind);
    return true;
}

QVariant LeituraOdbcBlocos::valor(int coluna) const {
    if (!d_ || coluna < 0 || size_t(coluna) >= d_->colunas.size() || d_->linha >= d_->atual.linhas)
        return {};
    const Coluna& c = d_->colunas[size_t(coluna)];
    SQLLEN ind = 0;
    const char* p = d_->valorBruto(coluna, ind);
    if (ind == SQL_NULL_DATA)
        // QODBC gives a null exact numeric as an invalid value.
        return c.tipo == Tipo::Numero ? QVariant() : QVariant(tipoNulo(c.tipo));
    switch (c.tipo) {
    case Tipo::Inteiro: {
        SQLINTEGER v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(int(v));
    }
    case Tipo::Grande: {
        SQLBIGINT v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(qlonglong(v));
    }
    case Tipo::Numero:
        return QVariant(QString::fromLatin1(p, qsizetype(ind)));
    case Tipo::Data: {
        SQL_DATE_STRUCT v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(QDate(v.year, v.month, v.day));
    }
    case Tipo::Hora: {
        SQL_TIME_STRUCT v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(QTime(v.hour, v.minute, v.second));
    }
    case Tipo::Momento: {
        SQL_TIMESTAMP_STRUCT v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(QDateTime(QDate(v.year, v.month, v.day),
                                  QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000))));
    }
    case Tipo::Texto:
        if (c.tipoC == SQL_C_WCHAR)
            return QVariant(QString::fromUtf16(reinterpret_cast<const char16_t*>(p), qsizetype(ind) / 2));
        return QVariant(QString::fromUtf8(p, qsizetype(ind)));
    case Tipo::Binario: // never bound
        break;
    }
    return {};
}

} // namespace tarimo

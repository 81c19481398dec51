#include "core/dados/LeituraOdbcBlocos.h"

#include "core/dados/ApoioOdbc.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <future>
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

enum class Tipo { Inteiro, Grande, Numero, Data, Hora, Momento, Texto };

// As QODBC types a column with QSql::HighPrecision; false for a type read
// only through QSqlQuery here (binary data).
bool tipoDaColuna(SQLLEN sql, Tipo& tipo) {
    switch (sql) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        tipo = Tipo::Numero;
        return true;
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIT:
    case SQL_TINYINT:
        tipo = Tipo::Inteiro;
        return true;
    case SQL_BIGINT:
        tipo = Tipo::Grande;
        return true;
    case SQL_DATE:
    case SQL_TYPE_DATE:
        tipo = Tipo::Data;
        return true;
    case SQL_TIME:
    case SQL_TYPE_TIME:
        tipo = Tipo::Hora;
        return true;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        tipo = Tipo::Momento;
        return true;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_GUID:
        tipo = Tipo::Texto;
        return true;
    default:
        return false;
    }
}

// One block's bound arrays.
struct Buffer {
    std::vector<char> dados;
    std::vector<SQLLEN> indicadores;
};

struct Coluna {
    Tipo tipo = Tipo::Texto;
    SQLSMALLINT tipoC = SQL_C_CHAR;
    SQLLEN largura = 0; // bytes of one row's buffer
    Buffer buffers[2];
};

// One block: what the fetch answered, how many rows, their status.
struct Bloco {
    SQLRETURN retorno = SQL_SUCCESS;
    SQLULEN obtidas = 0;
    std::vector<SQLUSMALLINT> situacoes;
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
        break;
    }
    return QMetaType::fromType<QString>();
}

} // namespace

// Two blocks of bound arrays: while the caller reads one, the next fetch fills
// the other on a worker thread, so the driver's work (the server's rows over
// the network, its own copy and conversion of each value) runs beside the
// caller's instead of between its rows. The statement is only touched by one
// thread at a time: the worker between launch and wait, the caller otherwise.
struct LeituraOdbcBlocos::Dados {
    SQLHANDLE h = nullptr;
    std::vector<Coluna> colunas;
    SQLULEN linhasPorBloco = 1;
    Bloco blocos[2];
    int lido = 0; // the block the caller reads
    SQLULEN atual = 0;
    bool fim = false;
    std::future<void> seguinte; // the fetch of the other block, when launched

    ~Dados() { libera(); }
    void libera() {
        espera();
        if (h) {
            SQLFreeStmt(h, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
        }
        h = nullptr;
    }
    void espera() {
        if (seguinte.valid())
            seguinte.get();
    }
    // Points the statement at block `b`'s arrays and fetches into them.
    bool vincula(int b) {
        Bloco& k = blocos[b];
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &k.obtidas, 0)) ||
            !SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROW_STATUS_PTR, k.situacoes.data(), 0)))
            return false;
        for (size_t i = 0; i < colunas.size(); ++i) {
            Coluna& c = colunas[i];
            if (!SQL_SUCCEEDED(SQLBindCol(h, SQLUSMALLINT(i + 1), c.tipoC, c.buffers[b].dados.data(), c.largura,
                                          c.buffers[b].indicadores.data())))
                return false;
        }
        return true;
    }
    void busca(int b) {
        Bloco& k = blocos[b];
        k.obtidas = 0;
        k.retorno = vincula(b) ? SQLFetch(h) : SQLRETURN(SQL_ERROR);
    }
    void lancaSeguinte() {
        const int b = 1 - lido;
        seguinte = std::async(std::launch::async, [this, b] { busca(b); });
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
    const SQLRETURN r = SQLExecDirectW(d->h, reinterpret_cast<SQLWCHAR*>(texto16.data()), SQLINTEGER(texto16.size()));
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
        if (!tipoDaColuna(tipoSql, c.tipo)) {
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
        }
        bytesPorLinha += size_t(c.largura) + sizeof(SQLLEN);
        nomes << QString::fromUtf16(reinterpret_cast<const char16_t*>(nome),
                                    qMin<qsizetype>(tamanhoNome, qsizetype(std::size(nome)) - 1));
    }
    // Two blocks are held at once.
    d->linhasPorBloco = SQLULEN(std::clamp<size_t>(BytesPorBloco / 2 / std::max<size_t>(1, bytesPorLinha), 1,
                                                   size_t(LinhasPorBloco)));
    for (Bloco& b : d->blocos)
        b.situacoes.assign(d->linhasPorBloco, 0);
    for (Coluna& c : d->colunas)
        for (Buffer& b : c.buffers) {
            b.dados.assign(size_t(c.largura) * d->linhasPorBloco, 0);
            b.indicadores.assign(d->linhasPorBloco, 0);
        }
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(d->h, SQL_ATTR_ROW_BIND_TYPE, SQLPOINTER(SQL_BIND_BY_COLUMN), 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(d->h, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(d->linhasPorBloco), 0)) ||
        !d->vincula(0))
        return falha(SQL_HANDLE_STMT, d->h);
    // The driver must really fill arrays: one that kept to a row per fetch
    // would leave the rest of the block unread.
    SQLULEN tamanhoAceito = 0;
    if (!SQL_SUCCEEDED(SQLGetStmtAttr(d->h, SQL_ATTR_ROW_ARRAY_SIZE, &tamanhoAceito, 0, nullptr)) ||
        tamanhoAceito != d->linhasPorBloco) {
        texto = QStringLiteral("O driver ODBC não aceitou blocos de linhas.");
        sqlState = QStringLiteral("HYC00");
        return false;
    }
    d->atual = 0;
    d->lido = 1; // the first fetch fills block 0
    d_ = std::move(d);
    nomes_ = std::move(nomes);
    return true;
}

bool LeituraOdbcBlocos::proxima() {
    if (!d_ || !d_->h || d_->fim || falhou())
        return false;
    Dados& d = *d_;
    if (d.atual + 1 < d.blocos[d.lido].obtidas) {
        ++d.atual;
        return true;
    }
    // The block the worker filled, or the first one, fetched here.
    if (d.seguinte.valid())
        d.espera();
    else
        d.busca(1 - d.lido);
    d.lido = 1 - d.lido;
    d.atual = 0;
    Bloco& b = d.blocos[d.lido];
    if (b.retorno == SQL_NO_DATA) {
        b.obtidas = 0;
        d.fim = true;
        return false;
    }
    if (!SQL_SUCCEEDED(b.retorno)) {
        b.obtidas = 0;
        DiagnosticoOdbc(SQL_HANDLE_STMT, d.h, textoFalha_, estadoFalha_);
        return false;
    }
    for (SQLULEN linha = 0; linha < b.obtidas; ++linha) {
        if (b.situacoes[linha] == SQL_ROW_ERROR) {
            b.obtidas = 0;
            DiagnosticoOdbc(SQL_HANDLE_STMT, d.h, textoFalha_, estadoFalha_);
            return false;
        }
        // A value cut by its buffer would be written wrong: the read fails.
        for (const Coluna& c : d.colunas) {
            const SQLLEN ind = c.buffers[d.lido].indicadores[linha];
            if ((c.tipoC == SQL_C_CHAR || c.tipoC == SQL_C_BINARY || c.tipoC == SQL_C_WCHAR) &&
                ind != SQL_NULL_DATA && (ind == SQL_NO_TOTAL || ind >= c.largura)) {
                b.obtidas = 0;
                textoFalha_ = QStringLiteral("Valor longo demais para a leitura em blocos.");
                estadoFalha_ = QStringLiteral("01004");
                return false;
            }
        }
    }
    if (b.obtidas == 0) {
        d.fim = true;
        return false;
    }
    // A short block is the last one: nothing more to ask for.
    if (b.obtidas == d.linhasPorBloco)
        d.lancaSeguinte();
    return true;
}

bool LeituraOdbcBlocos::bytes(int coluna, const char** dados, qsizetype* tamanho, bool* nulo) const {
    if (!d_ || coluna < 0 || size_t(coluna) >= d_->colunas.size() || d_->atual >= d_->blocos[d_->lido].obtidas)
        return false;
    const Coluna& c = d_->colunas[size_t(coluna)];
    const bool numero = c.tipo == Tipo::Numero;
    const bool texto = c.tipo == Tipo::Texto && c.tipoC != SQL_C_WCHAR;
    if (!numero && !texto)
        return false;
    const Buffer& b = c.buffers[d_->lido];
    const SQLLEN ind = b.indicadores[d_->atual];
    *nulo = ind == SQL_NULL_DATA;
    *dados = *nulo ? nullptr : b.dados.data() + size_t(c.largura) * d_->atual;
    *tamanho = *nulo ? 0 : qsizetype(ind);
    return true;
}

QVariant LeituraOdbcBlocos::valor(int coluna) const {
    if (!d_ || coluna < 0 || size_t(coluna) >= d_->colunas.size() || d_->atual >= d_->blocos[d_->lido].obtidas)
        return {};
    const Coluna& c = d_->colunas[size_t(coluna)];
    const Buffer& b = c.buffers[d_->lido];
    const SQLLEN ind = b.indicadores[d_->atual];
    if (ind == SQL_NULL_DATA)
        // QODBC gives a null exact numeric as an invalid value.
        return c.tipo == Tipo::Numero ? QVariant() : QVariant(tipoNulo(c.tipo));
    const char* p = b.dados.data() + size_t(c.largura) * d_->atual;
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
    }
    return {};
}

} // namespace tarimo

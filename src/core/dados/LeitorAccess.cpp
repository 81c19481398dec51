/*
 * Reads tables of an Access file through mdbtools and turns damage, which that library only
 * prints, into refusals carrying a Falha. abre checks the size, the catalogue and a full scan of
 * each user table before the reader takes on the new Estado. colunas and percorre then find the
 * table there and read its definition afresh, and le gathers the rows percorre delivers. Steps
 * that read pages run inside CapturaBiblioteca, where any printed line counts as damage. Field
 * offsets point into the handle's one page buffer, so a row must be converted before the next is
 * fetched.
 */
#include "core/dados/LeitorAccess.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// glib first: the library's header uses its types without including it.
#include <glib.h>

#include <mdbtools.h>

#include "core/dados/Dinheiro.h"

// Splits a stored row into its fields (null flags, offsets, sizes). The library
// exports it but leaves it out of its public header; it is the only way to tell
// a null text from a zero-length one, which the bound strings both give as "".
extern "C" int mdb_crack_row(MdbTableDef* table, int row_start, size_t row_size, MdbField* fields);

namespace tarimo {

namespace {

const QString kOrigem = QStringLiteral("LeitorAccess");

// falha may be null when the caller wants no details. All four fields are set, so a reused Falha
// keeps nothing of an earlier error.
void poeFalha(Falha* falha, const QString& texto) {
    if (falha) {
        falha->codigo = CodigoFalha::Geral;
        falha->texto = texto;
        falha->origem = kOrigem;
        falha->sqlState.clear();
    }
}

// The library reports what it could not read (a page beyond the end of the
// file, a page of a table's map that belongs to another object, an invalid
// table definition) only as English lines on standard error, and then goes on
// as if the rows were not there. While it runs, standard error points at an
// anonymous memory file: its lines are kept from the user's terminal and any
// line at all marks the file as damaged. Only the library's own calls are
// captured, never the caller's code between rows.
class CapturaBiblioteca {
public:
    // If the memory file cannot be made, fd_ is -1: calls then run with standard error untouched
    // and escreveu() stays false.
    CapturaBiblioteca() { fd_ = memfd_create("tarimo-mdb", MFD_CLOEXEC); }
    ~CapturaBiblioteca() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CapturaBiblioteca(const CapturaBiblioteca&) = delete;
    CapturaBiblioteca& operator=(const CapturaBiblioteca&) = delete;

    // Runs `chamada` with standard error sent to the memory file.
    template <typename F> auto operator()(F&& chamada) {
        // Standard error belongs to the whole process, so one static mutex serves all captures. It
        // is not recursive: a captured call must not start another capture on the same thread.
        std::lock_guard<std::mutex> trava(trava_);
        // Sends out text buffered earlier, which would otherwise land in the memory file and be
        // taken for a complaint of the library.
        std::fflush(stderr);
        const int salvo = fd_ >= 0 ? ::dup(STDERR_FILENO) : -1;
        if (salvo >= 0)
            ::dup2(fd_, STDERR_FILENO);
        // Restoring in a destructor puts standard error back on return and on an exception alike.
        struct Restaura {
            int salvo;
            ~Restaura() {
                if (salvo >= 0) {
                    // Must come before the swap back, so that lines still buffered reach the
                    // memory file and not the terminal.
                    std::fflush(stderr);
                    ::dup2(salvo, STDERR_FILENO);
                    ::close(salvo);
                }
            }
        } restaura{salvo};
        return chamada();
    }

    // The duplicated descriptor shares its file position with fd_, so the position moves as the
    // library writes. It is never reset: the answer covers all calls made through this object, not
    // just the last.
    bool escreveu() const { return fd_ >= 0 && ::lseek(fd_, 0, SEEK_CUR) > 0; }

    // The first lines written (at most 4 KB).
    QString texto() const {
        if (fd_ < 0)
            return {};
        QByteArray b(4096, '\0');
        // pread leaves the shared position alone, so escreveu() still answers correctly after the
        // text was read.
        const ssize_t n = ::pread(fd_, b.data(), b.size(), 0);
        return QString::fromLocal8Bit(b.left(n > 0 ? n : 0));
    }

private:
    int fd_ = -1;
    static std::mutex trava_;
};

std::mutex CapturaBiblioteca::trava_;

// The library's first line in Portuguese; the page numbers are the file's.
QString motivoDaBiblioteca(const QString& texto) {
    struct Padrao {
        const char* expressao;
        const char* motivo;
    };
    static const Padrao padroes[] = {
        {"offset (\\d+) is beyond EOF", "a posição %1 está além do fim do arquivo"},
        {"page (\\d+) from map doesn't match", "a página %1 do mapa de páginas não pertence à tabela"},
        {"[Pp]age (\\d+) .*not a valid table definition", "a página %1 não é uma definição de tabela"},
        {"Unable to read page (\\d+)", "não foi possível ler a página %1"},
        {"didn't get a full page at (\\d+)", "a página %1 está incompleta"},
        {"Unable to find page row (\\d+)", "a linha de dados %1 não foi encontrada"},
        {"Unable to read table (\\S+)", "a tabela %1 não pôde ser lida"},
    };
    // Patterns are tried in table order over the whole text, so with several lines the earlier
    // pattern wins, not the earlier line. "offset 8192 is beyond EOF" becomes "a posição 8192 está
    // além do fim do arquivo".
    for (const Padrao& p : padroes) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(p.expressao)).match(texto);
        if (m.hasMatch())
            return QString::fromUtf8(p.motivo).arg(m.captured(1));
    }
    return QStringLiteral("erro de leitura da estrutura do arquivo");
}

QString textoDanificado(const QString& caminho, const QString& motivo) {
    return QStringLiteral("Arquivo Access danificado: %1 (%2)").arg(caminho, motivo);
}

// An empty queixa means the definition was refused without a word from the library, or by a check
// of our own.
QString definicaoIlegivel(const QString& tabela, const QString& queixa) {
    return QStringLiteral("definição da tabela %1 ilegível: %2")
        .arg(tabela, queixa.isEmpty() ? QStringLiteral("estrutura inválida") : motivoDaBiblioteca(queixa));
}

TipoAccess tipoDe(int tipoMdb) {
    switch (tipoMdb) {
    case MDB_BOOL:
        return TipoAccess::SimNao;
    case MDB_BYTE:
        return TipoAccess::Byte;
    case MDB_INT:
        return TipoAccess::Inteiro;
    case MDB_LONGINT:
        return TipoAccess::InteiroLongo;
    case MDB_MONEY:
        return TipoAccess::Moeda;
    case MDB_FLOAT:
        return TipoAccess::Simples;
    case MDB_DOUBLE:
        return TipoAccess::Duplo;
    case MDB_DATETIME:
        return TipoAccess::DataHora;
    case MDB_BINARY:
        return TipoAccess::Binario;
    case MDB_TEXT:
        return TipoAccess::Texto;
    case MDB_OLE:
        return TipoAccess::Ole;
    case MDB_MEMO:
        return TipoAccess::Memorando;
    case MDB_REPID:
        return TipoAccess::CodigoReplicacao;
    case MDB_NUMERIC:
        return TipoAccess::Decimal;
    default:
        return TipoAccess::Desconhecido;
    }
}

// Access keeps dates as days since 1899-12-30 with the time as the fraction;
// before that day the fraction still counts forward from midnight.
QDateTime dataDeAccess(double valor) {
    static const QDate base(1899, 12, 30);
    // Truncation toward zero keeps day and time apart on both sides of the base. 2.5 gives day 2
    // and 43200 seconds, 1900-01-01 12:00; -1.25 gives day -1 and 21600 seconds, 1899-12-29 06:00.
    double dias = std::trunc(valor);
    double fracao = std::fabs(valor - dias);
    qint64 segundos = std::llround(fracao * 86400.0);
    qint64 d = qint64(dias);
    if (segundos >= 86400) {
        segundos -= 86400;
        d += valor < 0 ? -1 : 1;
    }
    return QDateTime(base.addDays(d), QTime(0, 0).addSecs(int(segundos)), Qt::UTC);
}

// inicio is an offset into the page now loaded. The library allocates the string, so it is copied
// and released here with g_free; a null result becomes empty text.
QString textoDe(MdbHandle* mdb, int inicio, int tipo, int tamanho) {
    char* s = mdb_col_to_string(mdb, mdb->pg_buf, inicio, tipo, tamanho);
    QString texto = QString::fromUtf8(s ? s : "");
    g_free(s);
    return texto;
}

// Builds the number from its last byte down, as the lowest byte is stored first. The bytes FE FF
// give 0xFFFE; bit 15 is set, so the upper bits are filled with ones and the result is -2. Eight
// bytes skip that step, since a shift by 64 is undefined.
qint64 inteiroLE(const unsigned char* p, int bytes) {
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    // sign-extend
    if (bytes < 8 && (v & (quint64(1) << (bytes * 8 - 1))))
        v |= ~quint64(0) << (bytes * 8);
    return qint64(v);
}

// Decimal text ("-12.345", no exponent) times 10^casas, half away from zero.
std::optional<qint64> escalaTexto(const QString& texto, int casas) {
    // "-12.345" with two places: the digits give 12, then 123 and 1234; the next decimal, 5,
    // rounds up to 1235, and the sign goes on last for -1235. Rounding the magnitude is what makes
    // halves go away from zero.
    bool negativo = texto.startsWith(u'-');
    QStringView s = QStringView(texto).mid(negativo ? 1 : 0);
    qsizetype ponto = s.indexOf(u'.');
    QStringView inteira = ponto < 0 ? s : s.left(ponto);
    QStringView decimais = ponto < 0 ? QStringView() : s.mid(ponto + 1);
    // At most 18 digits are built, so the value stays below 10^18 and cannot overflow a qint64,
    // even after rounding up.
    if (inteira.size() + casas > 18)
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : inteira) {
        if (!c.isDigit())
            return std::nullopt;
        v = v * 10 + c.digitValue();
    }
    for (int i = 0; i < casas; ++i) {
        // Missing decimals count as zero: "1.5" with two places gives 150. digitValue() is -1 for
        // a character that is no digit, which refuses the text.
        int digito = i < decimais.size() ? decimais[i].digitValue() : 0;
        if (digito < 0)
            return std::nullopt;
        v = v * 10 + digito;
    }
    if (casas < decimais.size() && decimais[casas].digitValue() >= 5)
        ++v;
    return negativo ? -v : v;
}

// The result fits a qint64 only up to n = 18; escalado() asks for 8 at most.
qint64 potencia10(int n) {
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

QString nomeTipoAccess(TipoAccess tipo) {
    switch (tipo) {
    case TipoAccess::SimNao:
        return QStringLiteral("Sim/Não");
    case TipoAccess::Byte:
        return QStringLiteral("Byte");
    case TipoAccess::Inteiro:
        return QStringLiteral("Inteiro");
    case TipoAccess::InteiroLongo:
        return QStringLiteral("Inteiro Longo");
    case TipoAccess::Moeda:
        return QStringLiteral("Moeda");
    case TipoAccess::Simples:
        return QStringLiteral("Simples");
    case TipoAccess::Duplo:
        return QStringLiteral("Duplo");
    case TipoAccess::DataHora:
        return QStringLiteral("Data/Hora");
    case TipoAccess::Binario:
        return QStringLiteral("Binário");
    case TipoAccess::Texto:
        return QStringLiteral("Texto");
    case TipoAccess::Ole:
        return QStringLiteral("Objeto OLE");
    case TipoAccess::Memorando:
        return QStringLiteral("Memorando");
    case TipoAccess::CodigoReplicacao:
        return QStringLiteral("Código de Replicação");
    case TipoAccess::Decimal:
        return QStringLiteral("Decimal");
    case TipoAccess::Desconhecido:
        // Leaves the switch for the return below, which also serves a value outside the
        // enumeration.
        break;
    }
    return QStringLiteral("Desconhecido");
}

// ---------------------------------------------------------------------------

std::optional<qint64> ValorAccess::comoInteiro() const {
    // Like the other exact accessors, answers only for its own kind and converts nothing: a Moeda
    // holding 5.0000 has no comoInteiro(). Null gives no value either. escalado() and comoFlag()
    // are the ones that accept several kinds.
    if (tipo_ == Tipo::Inteiro)
        return std::get<qint64>(v_);
    return std::nullopt;
}

std::optional<double> ValorAccess::comoDuplo() const {
    if (tipo_ == Tipo::Duplo)
        return std::get<double>(v_);
    return std::nullopt;
}

// The raw count of ten-thousandths: 12.3400 comes back as 123400. Use dinheiro() for cents.
std::optional<qint64> ValorAccess::comoMoeda() const {
    if (tipo_ == Tipo::Moeda)
        return std::get<qint64>(v_);
    return std::nullopt;
}

std::optional<QDateTime> ValorAccess::comoDataHora() const {
    if (tipo_ == Tipo::DataHora)
        return std::get<QDateTime>(v_);
    return std::nullopt;
}

std::optional<bool> ValorAccess::comoSimNao() const {
    if (tipo_ == Tipo::SimNao)
        return std::get<bool>(v_);
    return std::nullopt;
}

std::optional<QString> ValorAccess::comoTexto() const {
    if (tipo_ == Tipo::Texto)
        return std::get<QString>(v_);
    return std::nullopt;
}

std::optional<qint64> ValorAccess::escalado(int casas) const {
    if (casas < 0 || casas > 8)
        return std::nullopt;
    switch (tipo_) {
    case Tipo::Inteiro: {
        qint64 v = std::get<qint64>(v_);
        qint64 p = potencia10(casas);
        // Tested by division before multiplying, because a signed overflow is undefined and could
        // not be detected afterwards. With two places, 5 gives 500.
        if (v > 0 ? v > INT64_MAX / p : v < INT64_MIN / p)
            return std::nullopt;
        return v * p;
    }
    case Tipo::Moeda: {
        qint64 v = std::get<qint64>(v_);
        // Moeda already carries four decimals, so only the places beyond them are multiplied in:
        // six places means times 100.
        if (casas >= 4) {
            qint64 p = potencia10(casas - 4);
            if (v > 0 ? v > INT64_MAX / p : v < INT64_MIN / p)
                return std::nullopt;
            return v * p;
        }
        // 12.3450 is stored as 123450. For two places p is 100, q is 1234 and r is 50; twice 50
        // reaches 100, so the result is 1235. The remainder has the sign of v, hence its magnitude
        // is compared, and -123450 gives -1235.
        qint64 p = potencia10(4 - casas);
        qint64 q = v / p, r = v % p;
        if (2 * (r < 0 ? -r : r) >= p)
            q += v < 0 ? -1 : 1;
        return q;
    }
    case Tipo::Duplo: {
        double d = std::get<double>(v_);
        if (!std::isfinite(d))
            return std::nullopt;
        // Scaling the shortest decimal text rounds the number as people read it: 1.005 gives 101
        // with two places, while its binary value lies slightly below and would give 100. The 'f'
        // form avoids exponents, which escalaTexto refuses.
        return escalaTexto(QString::number(d, 'f', QLocale::FloatingPointShortest), casas);
    }
    default:
        return std::nullopt;
    }
}

// Rounds to the cent as escalado() does, so a Moeda of 12.3450 becomes 1235 cents. Text, dates,
// Yes/No and null give no value, not zero.
std::optional<Dinheiro> ValorAccess::dinheiro() const {
    if (auto c = escalado(2))
        return Dinheiro::deCentavos(*c);
    return std::nullopt;
}

// Accepts flags kept in number columns: any nonzero number is true, -1 as well as 1. Null and text
// give no value, so the caller can tell a missing flag from a false one.
std::optional<bool> ValorAccess::comoFlag() const {
    switch (tipo_) {
    case Tipo::SimNao:
        return std::get<bool>(v_);
    case Tipo::Inteiro:
    case Tipo::Moeda:
        return std::get<qint64>(v_) != 0;
    case Tipo::Duplo:
        return std::get<double>(v_) != 0.0;
    default:
        return std::nullopt;
    }
}

QString ValorAccess::descricao() const {
    switch (tipo_) {
    case Tipo::Nulo:
        return QStringLiteral("NULL");
    case Tipo::Inteiro:
        return QString::number(std::get<qint64>(v_));
    case Tipo::Duplo:
        return QString::number(std::get<double>(v_), 'g', QLocale::FloatingPointShortest);
    case Tipo::Moeda: {
        qint64 v = std::get<qint64>(v_);
        // Sign and magnitude are written apart because the integer part alone can lose the sign:
        // -5000 divides to 0 but must read "-0.5000". The fraction is padded to four digits, so
        // 10050 reads "1.0050".
        qint64 a = v < 0 ? -v : v;
        return QStringLiteral("%1%2.%3").arg(v < 0 ? "-" : "").arg(a / 10000).arg(a % 10000, 4, 10, QChar(u'0'));
    }
    case Tipo::DataHora:
        return std::get<QDateTime>(v_).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Tipo::SimNao:
        return std::get<bool>(v_) ? QStringLiteral("Sim") : QStringLiteral("Nao");
    case Tipo::Texto:
        return std::get<QString>(v_);
    case Tipo::Binario:
        return QString::fromLatin1(std::get<QByteArray>(v_).toHex());
    }
    return {};
}

// ---------------------------------------------------------------------------

struct LeitorAccess::Estado {
    MdbHandle* mdb = nullptr;
    QStringList tabelas;
    // Runs parallel to tabelas: the same index is the same table. The entries belong to mdb's
    // catalogue and go away with mdb_close, so they are not freed here.
    QList<MdbCatalogEntry*> entradas;

    ~Estado() {
        if (mdb)
            mdb_close(mdb);
    }

    // Names match whatever their case, and the first match wins. Null when there is no such user
    // table; system tables are not in the list.
    MdbCatalogEntry* entrada(const QString& nome) const {
        for (qsizetype i = 0; i < tabelas.size(); ++i)
            if (tabelas[i].compare(nome, Qt::CaseInsensitive) == 0)
                return entradas[i];
        return nullptr;
    }
};

namespace {

// A table definition with its columns read, freed on leaving the scope. A
// definition the library complained about while reading counts as unread.
struct TabelaAberta {
    MdbTableDef* def = nullptr;
    QString queixa; // the library's lines, when it wrote any
    explicit TabelaAberta(MdbCatalogEntry* entrada) {
        CapturaBiblioteca captura;
        def = captura([&] {
            MdbTableDef* d = mdb_read_table(entrada);
            // A definition whose columns cannot be read is freed at once, so a def that is not
            // null has its columns loaded.
            if (d && !mdb_read_columns(d)) {
                mdb_free_tabledef(d);
                d = nullptr;
            }
            return d;
        });
        if (captura.escreveu())
            queixa = captura.texto();
    }
    ~TabelaAberta() {
        if (def)
            mdb_free_tabledef(def);
    }
    TabelaAberta(const TabelaAberta&) = delete;
    TabelaAberta& operator=(const TabelaAberta&) = delete;

    // Check this before using def or coluna(): def may be null, or set although the library
    // complained while reading it.
    bool legivel() const { return def && queixa.isEmpty(); }
    MdbColumn* coluna(unsigned i) const { return static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i)); }
};

// Empty when the table's definition reads and a scan gives as many rows as
// the definition counts; else the reason.
QString verificaTabela(MdbCatalogEntry* entrada) {
    TabelaAberta t(entrada);
    if (!t.legivel())
        return QStringLiteral("definição ilegível: ") +
               (t.queixa.isEmpty() ? QStringLiteral("estrutura inválida") : motivoDaBiblioteca(t.queixa));
    CapturaBiblioteca captura;
    const unsigned lidas = captura([&] {
        unsigned n = 0;
        // Fetching goes on from the table's cursor, so the count is only right when it starts from
        // the first row.
        mdb_rewind_table(t.def);
        while (mdb_fetch_row(t.def))
            ++n;
        return n;
    });
    if (captura.escreveu())
        return motivoDaBiblioteca(captura.texto());
    // Any difference refuses the table, even when the library printed nothing. With 120 rows in
    // the definition and 118 fetched, the message gives both numbers.
    if (lidas != t.def->num_rows)
        return QStringLiteral("a tabela registra %1 linhas e só %2 puderam ser lidas").arg(t.def->num_rows).arg(lidas);
    return {};
}

// campo must come from the row just cracked, with its page still loaded in pg_buf. Yes/No is
// decided before the null test, since a No has its null flag set and would otherwise come out as
// null.
ValorAccess valorDe(MdbHandle* mdb, MdbColumn* col, const MdbField& campo) {
    if (col->col_type == MDB_BOOL)
        return ValorAccess::simNao(!campo.is_null); // Yes/No lives in the null mask: set means Yes
    if (campo.is_null)
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(mdb->pg_buf) + campo.start;
    switch (col->col_type) {
    case MDB_BYTE:
        return ValorAccess::inteiro(p[0]);
    case MDB_INT:
        return ValorAccess::inteiro(inteiroLE(p, 2));
    case MDB_LONGINT:
        return ValorAccess::inteiro(inteiroLE(p, 4));
    case MDB_MONEY:
        // Eight bytes holding a whole number of ten-thousandths, kept as an integer so that no
        // binary rounding enters.
        return ValorAccess::moeda(inteiroLE(p, 8));
    case MDB_FLOAT:
        return ValorAccess::duplo(double(mdb_get_single(mdb->pg_buf, campo.start)));
    case MDB_DOUBLE:
        return ValorAccess::duplo(mdb_get_double(mdb->pg_buf, campo.start));
    case MDB_DATETIME:
        return ValorAccess::dataHora(dataDeAccess(mdb_get_double(mdb->pg_buf, campo.start)));
    case MDB_TEXT:
    case MDB_MEMO:
        // A field present with size zero is empty text, distinct from the null returned above.
        if (campo.siz == 0)
            return ValorAccess::texto(QStringLiteral(""));
        return ValorAccess::texto(textoDe(mdb, campo.start, col->col_type, campo.siz));
    case MDB_NUMERIC: {
        // Kept as the library's decimal text, so its digits do not pass through a double.
        // comoTexto() gives it; escalado() and dinheiro() have no value for text.
        char* s = mdb_numeric_to_string(mdb, campo.start, col->col_scale, col->col_prec);
        QString t = QString::fromUtf8(s ? s : "");
        g_free(s);
        return ValorAccess::texto(t);
    }
    default:
        // Types without a case of their own keep their raw bytes. QByteArray copies them, which is
        // needed because the page buffer is overwritten as reading goes on.
        return ValorAccess::binario(QByteArray(reinterpret_cast<const char*>(p), campo.siz));
    }
}

} // namespace

// Defaulted here and not in the header because e_ owns an Estado, whose full definition stands
// above in this source; destroying or moving it needs the complete type.
LeitorAccess::LeitorAccess() = default;
LeitorAccess::~LeitorAccess() = default;
LeitorAccess::LeitorAccess(LeitorAccess&&) noexcept = default;
LeitorAccess& LeitorAccess::operator=(LeitorAccess&&) noexcept = default;

bool LeitorAccess::abre(const QString& caminho, Falha* falha) {
    // The previous file is closed first, so after a failed abre the reader is closed rather than
    // still on the old file. The new state stays in a local until all checks pass, and each early
    // return closes its handle through ~Estado.
    fecha();
    QFileInfo info(caminho);
    if (!info.exists() || !info.isFile()) {
        poeFalha(falha, QStringLiteral("Arquivo não encontrado: %1").arg(caminho));
        return false;
    }
    if (!info.isReadable()) {
        poeFalha(falha, QStringLiteral("Sem permissão para ler o arquivo %1.").arg(caminho));
        return false;
    }
    auto estado = std::make_unique<Estado>();
    CapturaBiblioteca captura;
    estado->mdb = captura([&] { return mdb_open(QFile::encodeName(caminho).constData(), MDB_NOFLAGS); });
    if (!estado->mdb) {
        poeFalha(falha, QStringLiteral("O arquivo %1 não é um banco de dados Access.").arg(caminho));
        return false;
    }
    // A Jet file is made of whole pages: anything else was cut short.
    const qint64 pagina = estado->mdb->fmt->pg_size;
    // With pages of 4096 bytes, a file of 10000 leaves a remainder of 1808 and is refused. Testing
    // for zero first also keeps the remainder from dividing by it.
    if (pagina <= 0 || info.size() % pagina != 0) {
        poeFalha(falha, textoDanificado(caminho, QStringLiteral("o arquivo foi cortado: %1 bytes não formam "
                                                                "páginas inteiras de %2 bytes")
                                                     .arg(info.size())
                                                     .arg(pagina)));
        return false;
    }
    // Every object of the catalogue, so that its count can be held against
    // the count the catalogue table keeps of itself.
    const bool leuCatalogo = captura([&] { return mdb_read_catalog(estado->mdb, MDB_ANY) != nullptr; });
    // The same capture also served mdb_open, so a complaint printed while opening counts here. It
    // is looked at before the plain result because it can name the reason.
    if (captura.escreveu()) {
        poeFalha(falha,
                 textoDanificado(caminho, QStringLiteral("catálogo ilegível: ") + motivoDaBiblioteca(captura.texto())));
        return false;
    }
    if (!leuCatalogo) {
        poeFalha(falha, QStringLiteral("O arquivo %1 não é um banco de dados Access ou está danificado.").arg(caminho));
        return false;
    }
    // A catalogue entry made by hand, just so that TabelaAberta can read the definition of the
    // catalogue table itself and its row count.
    MdbCatalogEntry objetos{};
    objetos.mdb = estado->mdb;
    objetos.object_type = MDB_TABLE;
    objetos.table_pg = 2; // the catalogue's own definition is always on page 2
    std::snprintf(objetos.object_name, sizeof objetos.object_name, "MSysObjects");
    {
        TabelaAberta catalogo(&objetos);
        // Comparable only because the catalogue was read with MDB_ANY: with user tables alone,
        // num_catalog would fall short of the rows registered. 40 registered against 38 read
        // refuses the file.
        if (!catalogo.legivel() || catalogo.def->num_rows != estado->mdb->num_catalog) {
            poeFalha(falha,
                     textoDanificado(
                         caminho, catalogo.legivel()
                                      ? QStringLiteral("catálogo ilegível: %1 objetos registrados, %2 lidos")
                                            .arg(catalogo.def->num_rows)
                                            .arg(estado->mdb->num_catalog)
                                      : QStringLiteral("catálogo ilegível: ") + motivoDaBiblioteca(catalogo.queixa)));
            return false;
        }
    }
    for (guint i = 0; i < estado->mdb->num_catalog; ++i) {
        auto* entrada = static_cast<MdbCatalogEntry*>(g_ptr_array_index(estado->mdb->catalog, i));
        // System tables are left out, so callers can neither list nor read them. The two appends
        // below go together to keep the lists aligned.
        if (entrada->object_type != MDB_TABLE || !mdb_is_user_table(entrada))
            continue;
        estado->tabelas << QString::fromUtf8(entrada->object_name);
        estado->entradas << entrada;
    }
    // Each user table is read through once here, so that a fault anywhere in
    // the file refuses the file before a caller reads only part of it.
    for (qsizetype i = 0; i < estado->tabelas.size(); ++i) {
        const QString motivo = verificaTabela(estado->entradas[i]);
        if (!motivo.isEmpty()) {
            poeFalha(falha, textoDanificado(caminho, QStringLiteral("tabela %1: %2").arg(estado->tabelas[i], motivo)));
            return false;
        }
    }
    // From here on the reader counts as open.
    e_ = std::move(estado);
    caminho_ = caminho;
    return true;
}

void LeitorAccess::fecha() {
    // Destroying the state closes the library handle and with it the catalogue entries. Does
    // nothing harmful on a reader already closed.
    e_.reset();
    caminho_.clear();
}

bool LeitorAccess::aberto() const {
    return e_ != nullptr;
}

QStringList LeitorAccess::tabelas() const {
    // An empty list can mean no open file or a file without user tables; aberto() tells them
    // apart.
    return e_ ? e_->tabelas : QStringList();
}

bool LeitorAccess::temTabela(const QString& tabela) const {
    return e_ && e_->entrada(tabela);
}

std::optional<QList<ColunaAccess>> LeitorAccess::colunas(const QString& tabela, Falha* falha) const {
    if (!e_) {
        poeFalha(falha, QStringLiteral("Nenhum arquivo Access aberto."));
        return std::nullopt;
    }
    MdbCatalogEntry* entrada = e_->entrada(tabela);
    if (!entrada) {
        poeFalha(falha, QStringLiteral("A tabela %1 não existe no arquivo %2.").arg(tabela, caminho_));
        return std::nullopt;
    }
    TabelaAberta t(entrada);
    if (!t.legivel()) {
        poeFalha(falha, textoDanificado(caminho_, definicaoIlegivel(tabela, t.queixa)));
        return std::nullopt;
    }
    QList<ColunaAccess> lista;
    for (unsigned i = 0; i < t.def->num_cols; ++i) {
        MdbColumn* c = t.coluna(i);
        // Columns keep the order of the definition. A Text column's size is halved from bytes to
        // characters, so 100 becomes 50; other sizes are given as stored.
        lista << ColunaAccess{QString::fromUtf8(c->name), tipoDe(c->col_type),
                              c->col_type == MDB_TEXT ? c->col_size / 2 : c->col_size};
    }
    return lista;
}

bool LeitorAccess::percorre(const QString& tabela, const QStringList& nomesColunas,
                            const std::function<bool(const LinhaAccess&)>& porLinha, Falha* falha) const {
    // False comes with a reason in falha; true means the table was read to its end or porLinha
    // asked to stop. Damage found midway can come after earlier batches were delivered, so a
    // caller must be ready to discard those rows.
    if (!e_) {
        poeFalha(falha, QStringLiteral("Nenhum arquivo Access aberto."));
        return false;
    }
    MdbCatalogEntry* entrada = e_->entrada(tabela);
    if (!entrada) {
        poeFalha(falha, QStringLiteral("A tabela %1 não existe no arquivo %2.").arg(tabela, caminho_));
        return false;
    }
    TabelaAberta t(entrada);
    // The row buffers below hold MDB_MAX_COLS entries, so a definition claiming more columns is
    // refused before any row is split.
    if (!t.legivel() || t.def->num_cols > MDB_MAX_COLS) {
        poeFalha(falha, textoDanificado(caminho_, definicaoIlegivel(tabela, t.queixa)));
        return false;
    }
    // Which table column feeds each position asked for.
    QList<unsigned> indices;
    // No names means all columns in the order of the definition. Otherwise each row follows the
    // order asked for, and a name given twice yields its value twice.
    if (nomesColunas.isEmpty()) {
        for (unsigned i = 0; i < t.def->num_cols; ++i)
            indices << i;
    } else {
        for (const QString& nome : nomesColunas) {
            // num_cols is one past the last index and stands for "not found".
            unsigned achou = t.def->num_cols;
            for (unsigned i = 0; i < t.def->num_cols; ++i)
                if (nome.compare(QString::fromUtf8(t.coluna(i)->name), Qt::CaseInsensitive) == 0) {
                    achou = i;
                    break;
                }
            if (achou == t.def->num_cols) {
                poeFalha(
                    falha,
                    QStringLiteral("A coluna %1 não existe na tabela %2 do arquivo %3.").arg(nome, tabela, caminho_));
                return false;
            }
            indices << achou;
        }
    }
    // Checked before reading, so the refusal comes with no row delivered. It also applies when no
    // names were given and the table has such a column.
    for (unsigned i : indices)
        if (t.coluna(i)->col_type == MDB_OLE) {
            poeFalha(falha, QStringLiteral("A coluna %1 da tabela %2 é de um tipo que não pode ser lido (Objeto OLE).")
                                .arg(QString::fromUtf8(t.coluna(i)->name), tabela));
            return false;
        }

    MdbHandle* mdb = e_->mdb;
    CapturaBiblioteca captura;
    captura([&] { mdb_rewind_table(t.def); });
    std::vector<MdbField> campos(MDB_MAX_COLS);
    // For each column number, where its field sits in campos for the current row. Both buffers are
    // reused from row to row.
    std::vector<int> porColuna(MDB_MAX_COLS, 0);
    const auto danificada = [&](const QString& motivo) {
        poeFalha(falha, textoDanificado(caminho_, QStringLiteral("tabela %1: %2").arg(tabela, motivo)));
        return false;
    };
    // Rows are read in batches under one capture, then given to the caller
    // outside it: swapping standard error per row would cost more than the read.
    constexpr int kLote = 256;
    QList<LinhaAccess> lote;
    lote.reserve(kLote);
    unsigned lidas = 0;
    bool fim = false;
    int linhaIlegivel = 0;
    // 600 rows come in batches of 256, 256 and 88; the fetch that fails in the third sets fim, and
    // those 88 are still delivered below.
    while (!fim) {
        lote.clear();
        captura([&] {
            while (lote.size() < kLote) {
                if (!mdb_fetch_row(t.def)) {
                    fim = true;
                    return;
                }
                // Counted before the row is split, so the number reported for an unreadable row
                // starts at 1.
                ++lidas;
                // The row just read is the one before the cursor, on the page still loaded.
                int inicio = 0;
                size_t tamanho = 0;
                int n = 0;
                // The order matters: mdb_find_row fills in the start and size that mdb_crack_row
                // then uses. Fewer fields than columns means an unreadable row, and accepting it
                // would leave positions of the previous row in porColuna.
                if (mdb_find_row(mdb, int(t.def->cur_row) - 1, &inicio, &tamanho) != 0 ||
                    (n = mdb_crack_row(t.def, inicio, tamanho, campos.data())) < int(t.def->num_cols)) {
                    linhaIlegivel = int(lidas);
                    fim = true;
                    return;
                }
                // fields name their column; do not rely on their order
                for (int j = 0; j < n; ++j)
                    if (campos[j].colnum >= 0 && unsigned(campos[j].colnum) < t.def->num_cols)
                        porColuna[campos[j].colnum] = j;
                LinhaAccess linha;
                linha.reserve(indices.size());
                // Converted inside the capture, since turning a field into text calls the library
                // again and may make it complain.
                for (unsigned i : indices)
                    linha << valorDe(mdb, t.coluna(i), campos[porColuna[i]]);
                lote << std::move(linha);
            }
        });
        // The library skips what it cannot read and says so: any line is a fault.
        if (captura.escreveu())
            return danificada(motivoDaBiblioteca(captura.texto()));
        // Looked at after the library's own lines, which say more. Either way the whole batch is
        // dropped, including good rows read before the bad one.
        if (linhaIlegivel > 0)
            return danificada(QStringLiteral("a linha %1 não pôde ser lida").arg(linhaIlegivel));
        // The capture's lock is not held while porLinha runs, and standard error is back in place.
        // A false from it ends the reading as a success and skips the row count below, which only
        // a full scan can satisfy.
        for (const LinhaAccess& linha : lote)
            if (!porLinha(linha))
                return true;
    }
    // A table that ends before the count its definition keeps lost pages.
    if (lidas != t.def->num_rows)
        return danificada(
            QStringLiteral("a tabela registra %1 linhas e só %2 puderam ser lidas").arg(t.def->num_rows).arg(lidas));
    return true;
}

std::optional<QList<LinhaAccess>> LeitorAccess::le(const QString& tabela, const QStringList& nomesColunas,
                                                   Falha* falha) const {
    QList<LinhaAccess> linhas;
    // The callback never stops early, so success means the whole table is in the list. On failure
    // the rows gathered so far are thrown away, and the caller never gets a partial table. All
    // rows are held in memory; percorre suits large tables better.
    if (!percorre(
            tabela, nomesColunas,
            [&](const LinhaAccess& l) {
                linhas << l;
                return true;
            },
            falha))
        return std::nullopt;
    return linhas;
}

} // namespace tarimo

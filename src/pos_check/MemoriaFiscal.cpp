/*
 * Turns the rows of three Access tables into typed lists, refusing the whole table at the first
 * value that cannot be converted. Each reader passes leTabela a column list and a lambda that
 * addresses those columns by position; leTabela walks the rows and hands each one to a single
 * Conversor, which remembers the first error. A list comes back only if the walk and all its
 * conversions succeeded. The rate and discount calculations stand apart from the reading and use
 * integers only, so no binary fraction affects their rounding.
 */
#include "pos_check/MemoriaFiscal.h"

#include <QRegularExpression>

namespace tarimo {

namespace {

const QString kCupons = QStringLiteral("CuponsFiscais");
const QString kItens = QStringLiteral("ItensPorCupom");
const QString kAliquotas = QStringLiteral("Aliquotas");

// Converts the values of one row, remembering the first column that did not
// hold what it must, so the file is refused naming it.
class Conversor {
public:
    Conversor(const QString& tabela, const QStringList& colunas) : tabela_(tabela), colunas_(colunas) {}

    // Must run before any conversion of a row. Only the address of the row is kept, so the
    // conversions are valid just while the reader's callback is running.
    void linha(const LinhaAccess& l, int numero) {
        l_ = &l;
        numero_ = numero;
    }

    qint64 inteiro(int c, bool obrigatorio = false) {
        const ValorAccess& v = (*l_)[c];
        if (v.nulo()) {
            if (obrigatorio)
                erro(c, QStringLiteral("está vazia"));
            return 0;
        }
        auto r = v.escalado(0);
        // Compares the value at scale 0 with the same value at scale 4 to detect a fraction: 12.4
        // gives 124000, which is no whole number times 10000, so it is refused. The fallback 1 is
        // not a multiple of 10000 either, so a value that cannot be scaled to 4 decimals is
        // refused too.
        if (!r || v.escalado(4).value_or(1) != *r * 10000)
            erro(c, QStringLiteral("não é um número inteiro"));
        return r.value_or(0);
    }
    qint64 decimal4(int c) {
        const ValorAccess& v = (*l_)[c];
        if (v.nulo())
            return 0;
        auto r = v.escalado(4);
        if (!r)
            erro(c, QStringLiteral("não é um número"));
        return r.value_or(0);
    }
    Dinheiro dinheiro(int c, bool* nulo = nullptr) {
        const ValorAccess& v = (*l_)[c];
        if (nulo)
            *nulo = v.nulo();
        if (v.nulo())
            return {};
        auto r = v.dinheiro();
        if (!r)
            erro(c, QStringLiteral("não é um valor"));
        return r.value_or(Dinheiro());
    }
    bool flag(int c) {
        const ValorAccess& v = (*l_)[c];
        if (v.nulo())
            return false;
        auto r = v.comoFlag();
        if (!r)
            erro(c, QStringLiteral("não é Sim/Não nem um número"));
        return r.value_or(false);
    }
    QDateTime data(int c) {
        const ValorAccess& v = (*l_)[c];
        auto r = v.comoDataHora();
        // Null has no early return here, unlike in the numeric conversions: a row without a date
        // is an error, and nulo() only chooses the wording.
        if (!r)
            erro(c, v.nulo() ? QStringLiteral("está vazia") : QStringLiteral("não é Data/Hora"));
        return r.value_or(QDateTime());
    }
    // Never refuses a value: what is not text is replaced by its description, so a code stored as
    // a number still gives a string.
    QString texto(int c) {
        const ValorAccess& v = (*l_)[c];
        if (v.nulo())
            return {};
        if (auto t = v.comoTexto())
            return *t;
        return v.descricao();
    }

    // Passing nullptr only asks whether an error exists; passing a Falha also copies the error
    // into it.
    bool falhou(Falha* falha) const {
        if (erro_.isEmpty())
            return false;
        if (falha) {
            falha->codigo = CodigoFalha::DadosUsuario;
            falha->texto = erro_;
            falha->origem = QStringLiteral("MemoriaFiscal");
        }
        return true;
    }

private:
    // Keeps the first error and ignores later ones. The conversion of the row goes on with default
    // values after an error, which is harmless because leTabela then discards the list.
    void erro(int c, const QString& motivo) {
        if (erro_.isEmpty())
            erro_ = QStringLiteral("A coluna %1 da tabela %2 %3 (linha %4).")
                        .arg(colunas_[c], tabela_, motivo)
                        .arg(numero_);
    }

    QString tabela_;
    QStringList colunas_;
    const LinhaAccess* l_ = nullptr;
    int numero_ = 0;
    QString erro_;
};

template <typename T, typename F>
std::optional<QList<T>> leTabela(const LeitorAccess& leitor, const QString& tabela, const QStringList& colunas,
                                 Falha* falha, F converte) {
    QList<T> lista;
    Conversor conv(tabela, colunas);
    int numero = 0;
    bool ok = leitor.percorre(
        tabela, colunas,
        [&](const LinhaAccess& l) {
            // Rows are numbered from 1, and this is the number quoted in the error message.
            conv.linha(l, ++numero);
            lista << converte(conv);
            return !conv.falhou(nullptr);
        },
        falha);
    if (!ok || conv.falhou(falha))
        return std::nullopt;
    return lista;
}

} // namespace

// Works on the digits of the text, without floating point: "17,00%" becomes 17 and "00", giving
// 1700; "12,5" gives 1250; "7.125" gives 712, raised to 713 by its third decimal. Empty text
// matches neither the number pattern nor the "F" test and ends as "040".
TributacaoItem InterpretaAliquota(const QString& texto) {
    QString t = texto;
    t.remove(u'%');
    t = t.trimmed();
    static const QRegularExpression numero(QStringLiteral("^\\d+([.,]\\d+)?$"));
    if (numero.match(t).hasMatch()) {
        t.replace(u',', u'.');
        // hundredths, half away from zero
        qsizetype ponto = t.indexOf(u'.');
        QString inteira = ponto < 0 ? t : t.left(ponto);
        QString dec = ponto < 0 ? QString() : t.mid(ponto + 1);
        // Limits the whole part to 12 digits so that the multiplication by 100 below stays well
        // inside qint64.
        if (inteira.size() > 12)
            return {QStringLiteral("040"), 0};
        qint64 c = inteira.toLongLong() * 100 + (dec.size() > 0 ? dec[0].digitValue() * 10 : 0) +
                   (dec.size() > 1 ? dec[1].digitValue() : 0);
        // The third decimal alone decides the rounding: 0.125 gives 13 and 0.1249 gives 12. The
        // pattern admits no sign, so rounding up is also rounding away from zero.
        if (dec.size() > 2 && dec[2].digitValue() >= 5)
            ++c;
        return {QStringLiteral("000"), c};
    }
    if (t.startsWith(u'F', Qt::CaseInsensitive))
        return {QStringLiteral("060"), 0};
    return {QStringLiteral("040"), 0};
}

// Example: a discount of 1,50 (150) on quantity 2 (20000) at 10,00 (100000) gives 150 x 10^10 / (2
// x 10^9) = 750, that is 7,50%.
qint64 PercentualDesconto(Dinheiro desconto, qint64 quantidade4, qint64 valorUnitario4) {
    if (quantidade4 == 0 || valorUnitario4 == 0)
        return 0;
    // (c/100) / (q/10^4) / (u/10^4) x 100 percent, in hundredths: c x 10^10 / (q x u)
    __int128 num = __int128(desconto.centavos()) * 10000000000LL;
    // The products need 128 bits: in 64 bits the numerator alone would overflow from about 922
    // million cents.
    __int128 den = __int128(quantidade4) * valorUnitario4;
    // The sign is taken before both operands are made positive, so the remainder test below rounds
    // the magnitude: -2.5 becomes -3, not -2.
    bool negativo = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;
    __int128 q = num / den, r = num % den;
    if (2 * r >= den)
        ++q;
    return qint64(negativo ? -q : q);
}

bool MemoriaFiscal::abre(const QString& caminho, Falha* falha) {
    return leitor_.abre(caminho, falha);
}

std::optional<QList<CupomMemoriaFiscal>> MemoriaFiscal::cupons(Falha* falha) const {
    // The lambda below reads by position in this list, so a column inserted or moved here requires
    // the same change in its indexes.
    const QStringList colunas{"contCOO",  "contCCF",       "HoraInicio", "CNPJ_CPFConsumidor", "Nome", "Endereco",
                              "SubTotal", "ValorDesconto", "Total",      "Cancelado"};
    return leTabela<CupomMemoriaFiscal>(leitor_, kCupons, colunas, falha, [](Conversor& c) {
        CupomMemoriaFiscal r;
        // A coupon without its COO refuses the table, while a null contCCF simply becomes 0.
        r.coo = c.inteiro(0, true);
        r.ccf = c.inteiro(1);
        r.horaInicio = c.data(2);
        r.cnpjCpf = c.texto(3);
        r.nome = c.texto(4);
        r.endereco = c.texto(5);
        r.subTotal = c.dinheiro(6);
        r.valorDesconto = c.dinheiro(7);
        // totalNulo keeps a null total distinguishable from a stored zero, since both give the
        // same Dinheiro.
        r.total = c.dinheiro(8, &r.totalNulo);
        r.cancelado = c.flag(9);
        return r;
    });
}

std::optional<QList<ItemMemoriaFiscal>> MemoriaFiscal::itens(Falha* falha) const {
    const QStringList colunas{"contCOOCupom",  "HoraInicioCupom", "Ordem",         "CodigoItem",         "Quantidade",
                              "ValorUnitario", "ValorTotal",      "ValorDesconto", "SituacaoTributaria", "Cancelado"};
    return leTabela<ItemMemoriaFiscal>(leitor_, kItens, colunas, falha, [](Conversor& c) {
        ItemMemoriaFiscal r;
        r.coo = c.inteiro(0, true);
        r.horaInicio = c.data(1);
        r.ordem = c.inteiro(2, true);
        r.codigoItem = c.inteiro(3);
        r.quantidade = c.decimal4(4);
        r.valorUnitario = c.decimal4(5);
        r.valorTotal = c.dinheiro(6);
        r.valorDesconto = c.dinheiro(7);
        // Trimmed here just as IDCodAliquota is in aliquotas(), so padding blanks do not make
        // equal codes differ.
        r.situacao = c.texto(8).trimmed();
        r.cancelado = c.flag(9);
        return r;
    });
}

std::optional<QList<AliquotaMemoriaFiscal>> MemoriaFiscal::aliquotas(Falha* falha) const {
    const QStringList colunas{"IDCodAliquota", "Aliquota"};
    return leTabela<AliquotaMemoriaFiscal>(leitor_, kAliquotas, colunas, falha, [](Conversor& c) {
        return AliquotaMemoriaFiscal{c.texto(0).trimmed(), c.texto(1)};
    });
}

} // namespace tarimo

#pragma once
// The fiscal memory file exported from a store's fiscal printer: an Access
// database with the tables CuponsFiscais, ItensPorCupom and Aliquotas, read by
// name into typed rows. The MFD check reads only the coupons; the import reads
// all three tables.
//
// Conversions, whatever numeric type the file uses for a column:
// - money to exact cents (a Double rounded to the nearest cent through its
//   shortest decimal text, Currency exact); null money is 0 with a flag where
//   it matters (Total);
// - quantities and unit values to 4 decimals;
// - counters and codes from Long, Integer or Double (whole numbers);
// - flags from Yes/No or a number (non-zero = true).
// A missing table or column that the operation needs refuses the file, naming it.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "core/dados/Dinheiro.h"
#include "core/dados/LeitorAccess.h"
#include "core/erros/Falha.h"

namespace tarimo {

struct CupomMemoriaFiscal {
    qint64 coo = 0;
    qint64 ccf = 0;
    QDateTime horaInicio; // wall clock, see ValorAccess::comoDataHora
    QString cnpjCpf, nome, endereco;
    Dinheiro subTotal, valorDesconto, total;
    bool totalNulo = false;
    bool cancelado = false;

    QDate dia() const { return horaInicio.date(); }
};

struct ItemMemoriaFiscal {
    qint64 coo = 0;
    QDateTime horaInicio;
    qint64 ordem = 0;
    qint64 codigoItem = 0;
    qint64 quantidade = 0;    // 4 decimals (1.25 -> 12500)
    qint64 valorUnitario = 0; // 4 decimals
    Dinheiro valorTotal, valorDesconto;
    QString situacao; // SituacaoTributaria
    bool cancelado = false;
};

struct AliquotaMemoriaFiscal {
    QString codigo;   // IDCodAliquota
    QString aliquota; // the rate text as stored
};

// The tax code of an item from its rate text: a number (percent signs and
// blanks removed; "17,00%", "12,5" and "12.5" alike, on any locale) is taxed
// ("000", the rate in hundredths); a code starting with "F" (any case) is tax
// substitution ("060", 0); anything else is "040", 0.
struct TributacaoItem {
    QString cdTribFc;
    qint64 taxaCentesimos = 0; // 17,00% -> 1700
};
TributacaoItem InterpretaAliquota(const QString& texto);

// Discount percentage of an item, in hundredths of a percent, rounded half
// away from zero: (discount / quantity) / unit value x 100. 0 when the
// quantity or the unit value is 0 (the percentage is undefined there).
qint64 PercentualDesconto(Dinheiro desconto, qint64 quantidade4, qint64 valorUnitario4);

class MemoriaFiscal {
public:
    // Opens the file read only; false with the reason.
    bool abre(const QString& caminho, Falha* falha = nullptr);
    const LeitorAccess& leitor() const { return leitor_; }

    // Each reads its whole table; nullopt with `falha` naming the missing
    // table or column, or a value that is not what the column must hold.
    std::optional<QList<CupomMemoriaFiscal>> cupons(Falha* falha = nullptr) const;
    std::optional<QList<ItemMemoriaFiscal>> itens(Falha* falha = nullptr) const;
    std::optional<QList<AliquotaMemoriaFiscal>> aliquotas(Falha* falha = nullptr) const;

private:
    LeitorAccess leitor_;
};

} // namespace tarimo

#pragma once
// The keyed day consolidation of a cash desk (PDV_VD_CONS_OPER_DIG), on the
// store connection: the day's net sales against the store's PDV_CONSLD_VD row,
// and the write of the keyed coupon range and value.
#include <QDate>
#include <optional>

#include "core/dados/Dinheiro.h"

namespace tarimo {

struct ConsolidacaoCaixa {
    qint32 nrCupomIni = 0;
    qint32 nrCupomFim = 0;
    Dinheiro vlrVdLiq;
};

struct MovimentoDia {
    bool lido = false;   // false: the reads failed (reported)
    Dinheiro somaVendas; // net of the active sales, null as 0
    std::optional<ConsolidacaoCaixa> consolidacao;
    // consolidation value (0 without one) minus the sales
    Dinheiro diferenca() const;
};

// Pesquisa_Movimento_Dia: company 1, the branch, the cash desk and the day.
MovimentoDia BuscaMovimentoDia(qint32 cdFilial, qint32 cdCx, const QDate& dia);

struct ConsolidacaoDigitada {
    qint32 cdFilial = 0;
    qint32 cdCx = 0;
    QDate dia;
    ConsolidacaoCaixa valores;
    qint32 cdUsu = 0;  // the logged-in user, recorded on insert
    QDate dataCadastro; // the central server's today, recorded on insert
};

// Writes the keyed consolidation in one store transaction: the day's row is
// updated when it exists and inserted when it does not, whatever the sign of
// the difference shown. Failures roll back; the caller shows the message.
bool GravaConsolidacao(const ConsolidacaoDigitada& c);

// The central server's today (the workstation's where the kind has no reading).
QDate DataCentral();

} // namespace tarimo

#pragma once
// The operator's totals of one store day (PDV_VD_CONS_OPER), read on the store
// connection: gross and net sales, discounts and each means of payment, summed
// exactly in cents.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/dados/Dinheiro.h"

namespace tarimo {

inline const QString MsgNenhumMovimento = QStringLiteral("Nenhum movimento encontrado!!");

struct TotaisOperador {
    qint32 cdUsu = 0;
    QString nmUsu;
    Dinheiro vendaBruta, descontos, vendaLiquida;
    Dinheiro dinheiro, cheque, cartoes, tickets, convenio, duplicatas, outros;

    // cash + cheques + cards + vouchers + agreement + trade bills + others
    Dinheiro totalRecebimentos() const;
};

// The operator's active sales (ST_VD <> 1) of company 1, the branch, the day
// and the given cash desks on the store connection. The operator is the sale's
// CD_USU_OPE, the same column the operator list is drawn from, so every listed
// operator finds his own sales. std::nullopt when there is no sale or the read
// failed (*ok false, reported by the data layer).
std::optional<TotaisOperador> BuscaTotaisOperador(qint32 cdFilial, const QList<qint32>& caixas, const QDate& dia,
                                                  qint32 cdOperador, bool* ok = nullptr);

} // namespace tarimo

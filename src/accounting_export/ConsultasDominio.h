#pragma once
// The statements of the Domínio export, one per record group, in the central
// database's dialect. Fixed program text only: the company, branch, dates and
// the branch's state enter as bound values, in the order listed beside each.
#include <QString>

#include "core/dados/Dialeto.h"

namespace tarimo::dominio {

// "coluna >= ? AND coluna < ?": the period binds its first day and the day
// after its last, so date-times of the last day count on every database.
QString CondicaoPeriodo(const QString& coluna);

struct ConsultasDominio {
    explicit ConsultasDominio(const Dialeto& d) : dialeto(d) {}
    const Dialeto& dialeto;

    // company, branch
    // The branch's CGC and state; with `comHora`, the server's moment too
    // (column AGORA), read in the same statement.
    QString filial(bool comHora = false) const;
    // (none)
    QString aliquotas() const;
    QString acumuladores() const;
    // company, branch, start, end+1 (invoices), company, branch, start, end+1
    // (complement), then company, branch, start, end+1 of the coupons unless
    // consumidorFinal; then company x3 for the detail joins
    QString participantes(bool consumidorFinal) const;
    // (company, branch, start, end+1) x 3
    QString produtos() const;
    QString unidades() const;
    // company, branch
    QString grupos() const;
    // company, start, end+1, branch, company, start, end+1, branch
    QString contas() const;
    QString historicos() const;
    QString centrosCusto() const;
    // company, branch
    QString impressoras() const;
    QString gruposContabeis() const;
    // company, branch, start, end+1
    QString notas() const;
    QString fechamentos() const;
    QString complementos() const;
    // company, branch, start, end+1: every coupon with every item
    QString cupons() const;
    // PostgreSQL: the coupons of one of `partes` interleaved sets of cash
    // desks' days ((cash desk + day of the period) modulo `partes`: the next
    // desk of a day, and the same desk the next day, are in the next set),
    // bound after the period as (first day, partes, part): each set read on a
    // connection of its own.
    QString cuponsDeUmaParte() const;
};

} // namespace tarimo::dominio

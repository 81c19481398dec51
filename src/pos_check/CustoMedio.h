#pragma once
// Average entry cost of products from the provisional entry invoices imported
// from their XML files, by branch and period, with the invoices behind one
// product of one branch. Reads only.
#include <QDate>
#include <QList>
#include <QString>

#include "core/dados/Dinheiro.h"

namespace tarimo {

enum class ValidacaoCustoMedio {
    Ok,
    SemFilial,
    DataInicialInvalida,
    DataInicialAntiga,
    DataFinalInvalida,
    InicialMaior
};

// "Nenhuma filial selecionada."... in the order the window checks them.
ValidacaoCustoMedio ValidaCustoMedio(const QList<qint32>& filiais, const QDate& inicio, const QDate& fim);
QString MensagemValidacao(ValidacaoCustoMedio v);

struct LinhaCustoMedio {
    qint32 filial = 0; // kept in a hidden column: the detail lists this branch's invoices
    qint32 produto = 0;
    QString descricao;
    Dinheiro medio;      // VLR_MEDIO: average over the items, per invoice unit, 2 decimals
    QString embalagem;   // "01 x 0012"
    QString unidades;    // units per purchase package, as read
    Dinheiro porUnidade; // medio / units per package, rounded to the cent
};

// One statement: averages and packaging together. Items with QTDE_PROD 0
// have no unit cost and are left out. false when the statement failed.
bool GeraCustoMedio(const QList<qint32>& filiais, const QDate& inicio, const QDate& fim,
                    QList<LinhaCustoMedio>& linhas);

struct NotaCustoMedio {
    qint32 fornecedor = 0;
    QString razao;
    qint32 nota = 0;
    QDate emissao;
};

bool DetalheCustoMedio(qint32 filial, qint32 produto, const QDate& inicio, const QDate& fim,
                       QList<NotaCustoMedio>& notas);

// Cents divided by a units text ("12.000", "1.5"), rounded half away from zero.
Dinheiro DivideUnidades(Dinheiro valor, const QString& unidades);

} // namespace tarimo

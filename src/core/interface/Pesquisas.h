#pragma once
// Ready-made searches of the generic search window: riders, operators,
// customers and suppliers. Each Pesquisa* fills its definition, opens the
// window modally and answers true when the user chose (mode 0) or confirmed
// (modes 1 and 2); the choice is then in estado().retornos or
// estado().itensMarcados. The Definicao* functions give the definitions alone,
// for windows that adjust them before opening.
#include <QString>
#include <QVariantList>

#include "core/interface/DefinicaoConsulta.h"

namespace tarimo {

// "Consulta motoqueiros": value 1 = rider code.
DefinicaoConsulta DefinicaoMotoqueiro(qint16 modo = 0);
bool PesquisaMotoqueiro(qint16 modo = 0);

// "Consulta Operadores" (mode 0): value 1 = user code, value 5 = name.
DefinicaoConsulta DefinicaoOperador();
bool PesquisaOperador();

// "Consulta de clientes" of the current company: value 1 = customer code.
// semCartaoAdministradora = 1: only customers without a row in
// RC_ADM_CARTAO_RC_CLI.
DefinicaoConsulta DefinicaoCliente(qint16 modo = 0, qint16 semCartaoAdministradora = 0);
bool PesquisaCliente(qint16 modo = 0, qint16 semCartaoAdministradora = 0);

// "Consulta Fornecedores" of the current company: value 1 = supplier code.
// modo 0 gives mode 0, anything else mode 1. Inactive suppliers only when
// asked. `condicaoExtra` is program text added with AND; its "?" placeholders
// take `parametrosExtra` in order.
DefinicaoConsulta DefinicaoFornecedor(qint16 modo = 0, bool incluiInativos = false,
                                      const QString& condicaoExtra = QString(),
                                      const QVariantList& parametrosExtra = {});
bool PesquisaFornecedor(qint16 modo = 0, bool incluiInativos = false, const QString& condicaoExtra = QString(),
                        const QVariantList& parametrosExtra = {});

} // namespace tarimo

/*
 * Joins the three build-time version numbers into one text: 2, 5 and 13 give "2.5.13".
 */
#include "core/configuracao/Versao.h"

namespace tarimo {

int versaoMajor() { return TARIMO_VERSAO_MAJOR; }
int versaoMinor() { return TARIMO_VERSAO_MINOR; }
int versaoRevisao() { return TARIMO_VERSAO_REVISAO; }

QString versaoTexto() {
    return QStringLiteral("%1.%2.%3").arg(versaoMajor()).arg(versaoMinor()).arg(versaoRevisao());
}

} // namespace tarimo

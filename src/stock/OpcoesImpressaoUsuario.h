#pragma once
// Where the print service keeps its options: the per-user settings written by
// FRM_IMP_PEDIDO_ON_LINE, and the "Impressao OnLine" keys of VELA2.ini.
#include <QString>

namespace tarimo {

inline const QString ChaveUsuarioImpressao = QStringLiteral("IMPRESSAO");
inline const QString SecaoSomenteOnLine = QStringLiteral("IMPRESSAO PEDIDO ELETRONICO");
inline const QString SecaoIniciarMinimizado = QStringLiteral("INICIAR MINIMIZADO");
inline const QString SecaoBloquearParametros = QStringLiteral("BLOQUEAR PARAMETROS");
inline const QString SecaoOrdenarPorCodigo = QStringLiteral("ORDENAR POR CÓDIGO");
inline const QString SecaoStatusImpressao = QStringLiteral("STATUS");
inline const QString SecaoPerfumariaUsuario = QStringLiteral("FRM_IMP_PEDIDO_ON_LINE\\CHKPERF");

} // namespace tarimo

// Provisional: replaced by the full classification.
#include "core/Falha.h"

#include <QSqlError>

namespace tarimo {

QString sqlStateDe(const QSqlError& erro) { return erro.nativeErrorCode(); }

Falha falhaDeSql(const QSqlError& erro, const QString& origem) {
    Falha f;
    f.codigo = CodigoFalha::Geral;
    f.texto = erro.text();
    f.origem = origem;
    f.sqlState = sqlStateDe(erro);
    return f;
}

} // namespace tarimo

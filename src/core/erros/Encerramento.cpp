#include "core/erros/Encerramento.h"

#include <QSqlDatabase>
#include <QStringList>
#include <cstdlib>

namespace tarimo {

namespace {
TratadorEncerramento& tratador() {
    static TratadorEncerramento t;
    return t;
}
} // namespace

void EncerraPrograma(int codigo) {
    if (auto& t = tratador()) {
        t(codigo);
        // a handler that returns would leave the caller running after an end
        throw ProgramaEncerrado(codigo);
    }
    for (const QString& nome : QSqlDatabase::connectionNames())
        QSqlDatabase::database(nome, false).close();
    std::exit(codigo);
}

TratadorEncerramento instalaTratadorEncerramento(TratadorEncerramento novo) {
    auto anterior = std::move(tratador());
    tratador() = std::move(novo);
    return anterior;
}

} // namespace tarimo

// Provisional: replaced by the full error capture.
#include "core/TrataErro.h"

namespace tarimo {

namespace {
// A static inside a function is created on first use, so it does not depend on the initialisation
// order of other files.
std::unique_ptr<JanelaErro>& atual() {
    static std::unique_ptr<JanelaErro> j;
    return j;
}
} // namespace

JanelaErro& janelaErro() {
    auto& j = atual();
    if (!j)
        j = janelaErroQt();
    return *j;
}

// Ownership moves both ways: the caller receives the earlier window, or null if none was set.
std::unique_ptr<JanelaErro> instalaJanelaErro(std::unique_ptr<JanelaErro> nova) {
    auto anterior = std::move(atual());
    atual() = std::move(nova);
    return anterior;
}

std::unique_ptr<JanelaErro> janelaErroQt() { return nullptr; }

QString ExplicacaoErro(qint32) { return {}; }

bool TrataErro(const Falha&, bool, bool, bool, bool*, bool, const QString&) { return false; }

} // namespace tarimo

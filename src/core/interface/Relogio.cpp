/*
 * Holds the one replaceable clock of the program; the system clock is created on first use if none
 * was installed.
 */
#include "core/interface/Relogio.h"

#include <QCoreApplication>

namespace tarimo {

namespace {

class RelogioSistema final : public Relogio {
public:
    QDateTime agora() override { return QDateTime::currentDateTime(); }
    void cedeInterface() override {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
};

std::unique_ptr<Relogio>& atual() {
    static std::unique_ptr<Relogio> r;
    return r;
}

} // namespace

Relogio& relogio() {
    auto& r = atual();
    if (!r)
        r = std::make_unique<RelogioSistema>();
    return *r;
}

// The caller receives the previous clock, or null if there was none. Installing null makes the
// next relogio() call create a system clock.
std::unique_ptr<Relogio> instalaRelogio(std::unique_ptr<Relogio> novo) {
    auto anterior = std::move(atual());
    atual() = std::move(novo);
    return anterior;
}

} // namespace tarimo

#pragma once
// The workstation clock and "yield to the user interface" in one place, so that
// file names with times and elapsed-time labels can be tested.
#include <QDateTime>
#include <memory>

namespace tarimo {

class Relogio {
public:
    virtual ~Relogio() = default;
    virtual QDateTime agora() = 0;
    virtual void cedeInterface() = 0;
};

Relogio& relogio();
std::unique_ptr<Relogio> instalaRelogio(std::unique_ptr<Relogio> novo);

// shorthands
inline QDateTime agora() { return relogio().agora(); }
inline void CedeInterface() { relogio().cedeInterface(); }

} // namespace tarimo

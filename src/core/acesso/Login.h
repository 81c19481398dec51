#pragma once
// The login: what OK of GLB_LOGIN does, what follows a successful login, and
// the one entry every window uses to ask for a user.
#include <QString>
#include <functional>

namespace tarimo {

// The product name of the SPED adjustments edition: after its login the SPED
// adjustments window opens.
inline const QString ProdutoSped = QStringLiteral("Tarimo SPED");

// How OK of the login window ended.
enum class ResultadoLogin {
    Entrou,      // user set in the shared state; the window closes
    FocoUsuario, // refused; focus the user box
    FocoSenha,   // wrong password; focus the password box
    Permanece,   // refused by the branch check; the window stays as it is
    Recusado,    // no right to the module: the window closes and the program ends
};

// Shown when a check of the login could not run (the failure itself was
// reported by the error window); the user is not let in.
inline const QString MsgLoginNaoVerificado =
    QStringLiteral("Não foi possível verificar o acesso do usuário. Login recusado.");

// OK of GLB_LOGIN for a typed user code and password. Shows its own messages.
// On success: release flag true, current user code and name set.
ResultadoLogin ConfirmaLogin(const QString& usuario, const QString& senha);

// After a successful login: the economic-group notice, and in the SPED edition
// the SPED adjustments window.
void AposLogin();

// The SPED edition's window, opened modally after its login. Set by the
// product's main (the core knows no subsystem).
void DefineJanelaSped(std::function<void()> abre);

// Shows GLB_LOGIN modally and ends the program when it closes without a
// successful login; otherwise runs AposLogin. Windows' "Mudar usuário" buttons
// call this too.
void MostraLogin();

} // namespace tarimo

#pragma once
// Company- and branch-level configuration values kept in the central database,
// and the catalogue of the system's windows (GLB_FRMS) to which access rights
// and settings are attached by name.
#include <QString>

class QWidget;

namespace tarimo {

// The value of a configuration key: PRC_FILIAL_CONFIG when `nivel` is non-zero
// (branch level), PRC_EMP_CONFIG when 0 (company level), for the current
// company. cdFilial 0 means the current branch (and is updated to it). Keys
// compare without regard to case or surrounding blanks. The key is also
// recorded once for the window in GLB_CHAVE_FRM. "" when there is no value.
QString BuscaConfig(const QString& nomeTela, const QString& chave, qint32 nivel, qint32& cdFilial);
QString BuscaConfig(const QString& nomeTela, const QString& chave, qint32 nivel);

// Registers a window in GLB_FRMS under its upper-cased name ("GLB_COMUM_" +
// sub-name for the shared window GLB_COMUM), or updates its caption when it
// changed other than in letter case. `telaLogin` marks the login window.
void RegistraTela(const QString& nomeTela, const QString& titulo, const QString& subNome = QString(),
                  bool telaLogin = false);
// The same for a window: its objectName and windowTitle.
void RegistraTela(const QWidget* janela, const QString& subNome = QString(), bool telaLogin = false);

} // namespace tarimo

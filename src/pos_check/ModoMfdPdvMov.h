#pragma once
// The MFD mode of PDV_MOV: the check box ChkCompararCuponsMFD switches the
// window to its third tab, where a fiscal memory file is compared with the
// head office's sales (ConferenciaMfd). Installed on the window by the object
// names of its controls, so the window's own code stays as it is.
#include <QObject>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace tarimo {

class Grade;

class ModoMfdPdvMov : public QObject {
    Q_OBJECT
public:
    // `janela` is PDV_MOV; the mode lives as long as it.
    explicit ModoMfdPdvMov(QWidget* janela);

    void alterna(bool marcado); // ChkCompararCuponsMFD
    void escolheArquivo();      // Cmd_Arq
    void analisa();             // CmdAnalisar

private:
    QWidget* janela_;
    QTabWidget* abas_ = nullptr;
    QCheckBox* chk_ = nullptr;
    QLabel* lblArq_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QLabel* lblTotPdv_ = nullptr;
    QLabel* lblTotTarimo_ = nullptr;
    Grade* grade_ = nullptr;
};

// Called once by PDV_MOV after its controls exist.
ModoMfdPdvMov* InstalaModoMfd(QWidget* janelaPdvMov);

} // namespace tarimo

#pragma once
// The corrective actions wired into PDV_MOV: the context menus of the fiscal
// and non-fiscal grids (built afresh from the current row on every click and
// shown through the dialog seam), the marks and rewritten cells after an
// action, the consolidation correction and its resend. Kept apart from the
// window's own file: the window only creates it.
#include <QObject>

namespace tarimo {

class Grade;
class JanelaPdvMov;
enum class AcaoCupom;

class AcoesPdvMov : public QObject {
    Q_OBJECT
public:
    explicit AcoesPdvMov(JanelaPdvMov* janela);

    // Right click on a grid: the menu of its current row, then the action.
    void menuFiscal();
    void menuNaoFiscal();
    // CMDCorrigirConsldVd and CmdReenviar.
    void corrigeConsolidacao();
    void reenviaConsolidacao();

private:
    void executa(Grade& grade, AcaoCupom acao, bool fiscal);
    void atualizaConsolidacao();

    JanelaPdvMov* janela_;
    Grade* fiscal_ = nullptr;
    Grade* naoFiscal_ = nullptr;
};

} // namespace tarimo

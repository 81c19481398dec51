#pragma once
// Tab 3 of FRM_PIS_COFINS, "Notas canceladas Protheus e não canceladas
// Tarimo": the outside ERP's cancellations beside their central twins
// (comparison layout), the list of cancellations made here (its own layout),
// the cancellation and its undo. Only rows with a central twin are selectable.
#include "sped/AbaSped.h"
#include "sped/CanceladasProtheus.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tarimo {

class AbaCanceladas : public AbaSped {
    // no Q_OBJECT: the tab only connects lambdas, and its engine types stay out of the shared moc unit
public:
    enum class Layout { Comparacao = 0, Feitos = 1 };

    AbaCanceladas(MolduraSped& moldura, QWidget* pai);

    TipoOcorrencia tipo() const override { return TipoOcorrencia::Canceladas; }
    Grade* grade() const override { return grade_; }
    SelecaoGrade* selecao() const override { return selecao_; }
    void Limpar() override;
    void tipoEscolhido() override;
    bool preparaPesquisa(QString& pergunta) override;
    void pesquisa() override;
    void grava() override;

    void FormataGradeCanceladas(Layout layout);
    Layout layout() const { return layout_; }
    // "Pesquisar somente canceladas".
    void BuscaCancelamentosFeitos();
    // Fill the grid from a search (also for tests).
    void mostra(const BuscaCanceladas& busca);
    void mostra(const QList<CancelamentoFeito>& feitos);
    // Desfazer cancelamento hidden, Cancelar unticked and enabled.
    void reiniciaOpcoes() override;
    bool aceita(int linha) const;

private:
    QList<NotaCentral> selecionadas(QList<int>& linhas) const;
    bool haLinhas() const;

    Grade* grade_ = nullptr;
    SelecaoGrade* selecao_ = nullptr;
    QCheckBox* chkTodos_ = nullptr;
    QCheckBox* chkFiltroData_ = nullptr;
    QCheckBox* chkStsNf_ = nullptr;
    QCheckBox* chkDesfCanc_ = nullptr;
    QPushButton* cmdPesqCanc_ = nullptr;
    QLabel* titProtheus_ = nullptr;
    QLabel* titTarimo_ = nullptr;
    Layout layout_ = Layout::Feitos;
    QList<NotaCanceladaErp> notas_;
    QList<CancelamentoFeito> feitos_;
};

} // namespace tarimo

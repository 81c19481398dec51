#pragma once
// Tab 4 of FRM_PIS_COFINS, "NF Entrada - Alteração de Série": incoming
// invoices with an access key held under a non-electronic series
// (FLEX_NOTA_SERIE), moved to an electronic series chosen by the user. The new
// series is checked against the electronic series before the question.
#include <optional>

#include "sped/AbaSped.h"
#include "sped/SerieEntrada.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tarimo {

class AbaSeries : public AbaSped {
    // no Q_OBJECT: the tab only connects lambdas, and its engine types stay out of the shared moc unit
public:
    AbaSeries(MolduraSped& moldura, QWidget* pai);

    TipoOcorrencia tipo() const override { return TipoOcorrencia::Series; }
    Grade* grade() const override { return grade_; }
    SelecaoGrade* selecao() const override { return selecao_; }
    void Limpar() override;
    bool preparaPesquisa(QString& pergunta) override;
    void pesquisa() override;
    void grava() override;

    // The series combo of the search (non-electronic series linked to keyed
    // invoices of the period and branches) and the electronic series combo.
    void Busca_Nf_Series();
    void Seta_Combos();
    void mostra(const QList<NotaSerie>& linhas);
    // The new series typed or chosen: its code when it is a registered
    // electronic series, else the refusal shown (before any question).
    std::optional<qint32> novaSerieEletronica();

private:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    QList<NotaSerie> selecionadas(QList<int>& linhas) const;

    Grade* grade_ = nullptr;
    SelecaoGrade* selecao_ = nullptr;
    QCheckBox* chkBuscaSerie_ = nullptr;
    QComboBox* cboSerie_ = nullptr;
    QLineEdit* mskCd_ = nullptr;
    QLineEdit* txtEspc_ = nullptr;
    QLabel* lblSerie_ = nullptr;
    QCheckBox* chkTodos_ = nullptr;
    QComboBox* cboNovaSerie_ = nullptr;
    QLineEdit* txtNovaSerie_ = nullptr;
    QList<NotaSerie> linhas_;
};

} // namespace tarimo

#pragma once
// Tab 2 of FRM_PIS_COFINS, "Notas sem chave eletrônica": the active invoices
// without access key (FLEX_CHAVE), the key look-up options, the save of the
// keys found or the daily integration run, and the right-click cancellation.
// A key that fails its check is painted with its reason and can never be
// selected (double click, Space or "Selecionar todos os registros").
#include "sped/AbaSped.h"
#include "sped/ChavesEletronicas.h"

class QCheckBox;

namespace tarimo {

inline const QString MsgDesejaCancelarNota = QStringLiteral("Deseja realizar o cancelamento da nota fiscal? ");
inline const QString TextoMenuCancelarNota = QStringLiteral("Cancelar nota fiscal");

class AbaChaves : public AbaSped {
    // no Q_OBJECT: the tab only connects lambdas, and its engine types stay out of the shared moc unit
public:
    AbaChaves(MolduraSped& moldura, QWidget* pai);

    TipoOcorrencia tipo() const override { return TipoOcorrencia::Chaves; }
    Grade* grade() const override { return grade_; }
    SelecaoGrade* selecao() const override { return selecao_; }
    void Limpar() override;
    bool preparaPesquisa(QString& pergunta) override;
    void pesquisa() override;
    void grava() override;

    // Fills the grid from a search (rows unselected, invalid keys painted).
    void mostra(const BuscaChaves& busca, OrigemChave origem);
    OrigemChave origemEscolhida() const;
    // The row of the search behind a grid row; nullptr outside the data rows.
    const NotaSemChave* nota(int linha) const;
    // The right click on the grid's current row.
    void menuCancelamento();
    // The grid's rule: a row may be selected.
    bool aceita(int linha) const;

private:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    QList<NotaSemChave> selecionadas(QList<int>* linhas = nullptr) const;

    Grade* grade_ = nullptr;
    SelecaoGrade* selecao_ = nullptr;
    QCheckBox* chkTodos_ = nullptr;
    QCheckBox* chkProtheus_ = nullptr;
    QCheckBox* chkTarimo_ = nullptr;
    QCheckBox* chkData_ = nullptr;
    QCheckBox* chkValor_ = nullptr;
    QList<NotaSemChave> notas_;
    OrigemChave origemBusca_ = OrigemChave::Nenhuma;
};

} // namespace tarimo

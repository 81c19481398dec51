#pragma once
// EST_PROD_TRANSF_CONF, "Estoque - Chek Out de mercadorias do ressuprimento":
// the operator reads the picked goods with a bar-code reader (a keyboard that
// types fast and ends with Enter) against a replenishment. The counting, the
// phases and every write live in ConferenciaRessuprimento; this window wires
// the controls, keys, colours, alerts and the clock to it.
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

#include "stock/ConferenciaRessuprimento.h"
#include "stock/ResolucaoCodigo.h"

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tarimo {

class Grade;
class Player;

class JanelaConferenciaRessuprimento : public QWidget {
    Q_OBJECT
public:
    explicit JanelaConferenciaRessuprimento(QWidget* pai = nullptr);
    ~JanelaConferenciaRessuprimento() override;

    // Opening: connection, clearing, login (replaceable for tests).
    void carrega();
    void defineLogin(std::function<void()> login) { login_ = std::move(login); }

    void Limpar();
    void CarregaRessuprimento();
    void AlternaLeitura(); // F12
    void LeProduto();
    void GravaChekOut(); // F2
    void GravaLacre();
    void ReaplicaFase(int linha);

    bool lendo() const { return lendo_; }
    ConferenciaRessuprimento& conferencia() { return conf_; }
    ResolucaoCodigo& resolucao() { return resolucao_; }
    // The player shared by every check-out window.
    static Player& player();

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void monta();
    bool teclaDaJanela(QKeyEvent* k);
    bool teclaCodigoProduto(QKeyEvent* k);
    void aplicaEstadoLeitura();
    void mostraItens();
    void preencheItens();
    void mostraValidados();
    void mostraFases();
    void AtualizaTotais();
    bool Valida(bool comMensagem);
    void SinalizaForaLista();
    void SinalizaQtdeMaior();
    void abrePainelAlteracao(qint32 cdProd);
    void fechaPainelAlteracao();
    void BuscaProdutoAlteracao();
    void AlteraQuantidade();
    void abrePainelLacre();
    void fechaPainelLacre();
    void retiraUm();
    void ZeraContagem(int linha);
    void tickRelogio();
    bool painelVisivel() const;
    Dinheiro quantidadeDigitada() const;

    ConferenciaRessuprimento conf_;
    ResolucaoCodigo resolucao_;
    std::function<void()> login_;
    bool lendo_ = false;
    bool emLeitura_ = false; // LeProduto running: keys wait their turn
    std::deque<std::unique_ptr<QKeyEvent>> teclasEmEspera_;

    QFrame* frame1_;
    QLineEdit *txtCdTransf_, *txtCdProd_, *txtQuant_;
    QLabel *lblDtTransf_, *lblStatus_, *lblCdFilial_, *lblNmFant_, *lblDsProd_, *lblInfIni_, *lblInf_;
    QLabel *lblForaLista_, *lblQtdeMaior_, *lblNrProd_, *lblQtProd_, *lblQtProdVal_, *lblTempo_;
    QComboBox* cboOrdenacao_;
    Grade *grade1_, *grade2_, *grade4_, *grade3_;
    QTimer *timer1_, *timer2_, *timer3_;
    QProgressBar* progresso_;
    QFrame* pfAlteracao_;
    QLineEdit *txtCdProdAlt_, *txtQuantAlt_;
    QLabel* lblDsProdAlt_;
    QFrame* pfLacre_;
    QLineEdit *txtLacre_, *txtQtdeVolume_;
    QLabel* lblQtLacre_;
    QPushButton *cmdGravar_, *cmdInfFechar_;
};

} // namespace tarimo

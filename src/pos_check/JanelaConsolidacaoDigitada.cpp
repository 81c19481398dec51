/*
 * Walks the operator from the choice of a branch to a saved day consolidation for one cash desk.
 * carrega() prepares the window, Conecta() opens the store and fills the cash desks from it, and
 * only then can Valida() pass for a search or a save. Two pieces of state tie the steps together:
 * the caption of cmdCon_ tells whether a store is connected, and estado().cdFilial holds the
 * branch that Conecta() took. Pesquisa_Movimento_Dia() and GravaConsolidacaoDigitada() both use
 * that stored branch.
 */
#include "pos_check/JanelaConsolidacaoDigitada.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/interface/Entrada.h"
#include "core/configuracao/Estado.h"
#include "core/acesso/Login.h"
#include "core/interface/Mensagens.h"
#include "core/configuracao/Versao.h"
#include "pos_check/ConsolidacaoDigitada.h"

namespace tarimo {

namespace {

// Same shape as cupom(0), so a reset box and a coupon number read as zero look alike.
const QString CupomZerado = QStringLiteral("000000");

// Pads to six digits, 42 becoming "000042". Six is a minimum width: 1234567 comes out whole, with
// its seven digits.
QString cupom(qint32 numero) {
    return QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
}

// The keyed value: Brazilian form first ("1.234,56"), then a plain decimal
// point ("12.50"); blank is 0.
std::optional<Dinheiro> valorDigitado(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return Dinheiro();
    // The order settles texts that both readers accept: the Brazilian reading wins. When neither
    // accepts the text the result is empty, which callers must tell apart from a keyed zero.
    if (auto v = Dinheiro::dePtBr(t))
        return v;
    return Dinheiro::deTexto(t);
}

// The parent owns the returned box. The object name is set here so that the three numeric boxes
// share one construction and one pair of key and selection helpers.
QLineEdit* caixaNumerica(const QString& nome, QWidget* pai) {
    auto* c = new QLineEdit(pai);
    c->setObjectName(nome);
    c->setAlignment(Qt::AlignRight);
    InstalaFiltraTecla(c, false);
    InstalaSelecionaTexto(c);
    return c;
}

} // namespace

// MostraLogin is just the default: a login set through defineLogin() must be in place before
// carrega() runs, since carrega() calls it as its last step.
JanelaConsolidacaoDigitada::JanelaConsolidacaoDigitada(QWidget* pai) : QWidget(pai), login_(MostraLogin) {
    setObjectName(QStringLiteral("PDV_VD_CONS_OPER_DIG"));
    setWindowTitle(TituloConsolidacaoDigitada);
    montaControles();
    InstalaEnterComoTab(this);
}

void JanelaConsolidacaoDigitada::montaControles() {
    auto* raiz = new QVBoxLayout(this);
    // The entry controls are children of this frame, so Libera_Frm() and Desabilita_Frm() switch
    // them together with one call. The version label belongs to the window and stays outside that
    // switch.
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    raiz->addWidget(frame_);
    auto* g = new QGridLayout(frame_);
    auto rotulo = [this](const QString& texto) { return new QLabel(texto, frame_); };

    g->addWidget(rotulo(QStringLiteral("Filial")), 0, 0);
    cboFiliais_ = new QComboBox(frame_);
    cboFiliais_->setObjectName(QStringLiteral("CBO_FILIAIS"));
    cboFiliais_->setToolTip(QStringLiteral("Relaçao de filias para conexao"));
    g->addWidget(cboFiliais_, 0, 1, 1, 2);
    cmdCon_ = new QPushButton(CaptionConectarDig, frame_);
    cmdCon_->setObjectName(QStringLiteral("Cmd_Con"));
    g->addWidget(cmdCon_, 0, 3);

    lblFilial_ = new QLabel(frame_);
    lblFilial_->setObjectName(QStringLiteral("LBL_FILIAL"));
    QFont grande = lblFilial_->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 6);
    lblFilial_->setFont(grande);
    g->addWidget(lblFilial_, 1, 0, 1, 4);

    g->addWidget(rotulo(QStringLiteral("Caixa")), 2, 0);
    cboCaixa_ = new QComboBox(frame_);
    cboCaixa_->setObjectName(QStringLiteral("CBO_CAIXA"));
    // the cash desk's name is read whole ("CAIXA 01 - ..."), never cut
    cboCaixa_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    g->addWidget(cboCaixa_, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Data Movimento")), 2, 2);
    mskDtMov_ = new QLineEdit(frame_);
    mskDtMov_->setObjectName(QStringLiteral("Msk_DT_MOV"));
    // The mask restricts the keys, not the date: an unfinished box still returns its text,
    // separators included. dia() then fails to parse it and Valida() refuses.
    mskDtMov_->setInputMask(QStringLiteral("99/99/9999"));
    InstalaFiltraTecla(mskDtMov_, false);
    InstalaSelecionaTexto(mskDtMov_);
    g->addWidget(mskDtMov_, 2, 3);
    cmdPesq_ = new QPushButton(QStringLiteral("&Pesquisar"), frame_);
    cmdPesq_->setObjectName(QStringLiteral("Cmd_Pesq"));
    g->addWidget(cmdPesq_, 2, 4);

    g->addWidget(rotulo(QStringLiteral("Cupom Inicial")), 3, 0);
    txtCupomIni_ = caixaNumerica(QStringLiteral("TXT_CUPOM_INI"), frame_);
    g->addWidget(txtCupomIni_, 3, 1);
    g->addWidget(rotulo(QStringLiteral("Cupom Final")), 3, 2);
    txtCupomFim_ = caixaNumerica(QStringLiteral("TXT_CUPOM_FIM"), frame_);
    g->addWidget(txtCupomFim_, 3, 3);
    g->addWidget(rotulo(QStringLiteral("Venda Líquida")), 4, 0);
    txtVlrVdLiq_ = caixaNumerica(QStringLiteral("TXT_VLR_VD_LIQ"), frame_);
    g->addWidget(txtVlrVdLiq_, 4, 1);

    g->addWidget(rotulo(QStringLiteral("Venda Líquida Informada")), 5, 0);
    lblVdLiquidaInf_ = new QLabel(frame_);
    lblVdLiquidaInf_->setObjectName(QStringLiteral("LBL_VD_LIQUIDA_INF"));
    lblVdLiquidaInf_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(lblVdLiquidaInf_, 5, 1);
    g->addWidget(rotulo(QStringLiteral("Diferença")), 5, 2);
    lblDif_ = new QLabel(frame_);
    lblDif_->setObjectName(QStringLiteral("LBL_DIF"));
    lblDif_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette vermelho = lblDif_->palette();
    vermelho.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblDif_->setPalette(vermelho);
    g->addWidget(lblDif_, 5, 3);

    cmdGravar_ = new QPushButton(QStringLiteral("&Gravar"), frame_);
    cmdGravar_->setObjectName(QStringLiteral("Cmd_Gravar"));
    g->addWidget(cmdGravar_, 6, 4);

    lblVersao_ = new QLabel(this);
    lblVersao_->setObjectName(QStringLiteral("LBL_VERSAO"));
    raiz->addWidget(lblVersao_);

    connect(cmdCon_, &QPushButton::clicked, this, &JanelaConsolidacaoDigitada::Conecta);
    connect(cmdPesq_, &QPushButton::clicked, this, &JanelaConsolidacaoDigitada::Pesquisa_Movimento_Dia);
    connect(cmdGravar_, &QPushButton::clicked, this, &JanelaConsolidacaoDigitada::GravaConsolidacaoDigitada);
    AoTerminarEdicao(txtVlrVdLiq_, this, [this] { formataValor(); });
}

// Central data comes first because the branch list is read from it, and the login comes last, over
// a window that is already filled.
void JanelaConsolidacaoDigitada::carrega() {
    move(0, 0);
    if (!conexaoCentral().isOpen())
        AbreConexao(conexaoCentral());
    CentralizaForm(this);
    lblVersao_->setText(QStringLiteral("Versão ") + versaoTexto());
    Limpar();
    CarregaDataCombo(cboFiliais_, QStringLiteral("PRC_FILIAL"), QStringLiteral("NM_FANT, CD_FILIAL"),
                     QStringLiteral("CD_EMP = 1 AND FILIAL_MTZ = 0"), QStringLiteral("NM_FANT"));
    // findData() gives -1 when branch 1 is not in the list, which leaves the combo with no choice;
    // filialEscolhida() then answers 0.
    cboFiliais_->setCurrentIndex(cboFiliais_->findData(1));
    // An empty function set through defineLogin() skips the login; calling it unchecked would
    // throw std::bad_function_call.
    if (login_)
        login_();
}

// Leaves the branch chosen and the cash desk list loaded, dropping just the desk selection, so
// after a save another desk of the same store can be keyed without connecting again.
void JanelaConsolidacaoDigitada::Limpar() {
    txtCupomIni_->setText(CupomZerado);
    txtCupomFim_->setText(CupomZerado);
    txtVlrVdLiq_->setText(QStringLiteral("0,00"));
    lblVdLiquidaInf_->setText(QStringLiteral("0,00"));
    lblDif_->setText(QStringLiteral("0,00"));
    cboCaixa_->setCurrentIndex(-1);
    lblFilial_->clear();
    mskDtMov_->clear();
}

// 0 stands for "no branch chosen", which is why Valida() refuses values up to 0. caixaEscolhido()
// follows the same convention.
qint32 JanelaConsolidacaoDigitada::filialEscolhida() const {
    return cboFiliais_->currentIndex() < 0 ? 0 : cboFiliais_->currentData().toInt();
}

qint32 JanelaConsolidacaoDigitada::caixaEscolhido() const {
    return cboCaixa_->currentIndex() < 0 ? 0 : cboCaixa_->currentData().toInt();
}

// An impossible day such as 31/02/2024 gives an invalid QDate rather than a neighbouring date, so
// isValid() is enough for the caller.
QDate JanelaConsolidacaoDigitada::dia() const {
    return QDate::fromString(mskDtMov_->text(), QStringLiteral("dd/MM/yyyy"));
}

// One button for both directions: with the connect caption it opens the chosen store, with another
// caption it closes the store and empties the form.
void JanelaConsolidacaoDigitada::Conecta() {
    CursorEspera();
    // Taken at the click, so a later change in the branch combo does not move searches and saves
    // away from the store that is connected.
    estado().cdFilial = qint16(filialEscolhida());
    if (cmdCon_->text() != CaptionConectarDig) {
        if (conexaoLoja().isOpen())
            conexaoLoja().close();
        cmdCon_->setText(CaptionConectarDig);
        cboCaixa_->clear();
        Limpar();
        CursorPadrao();
        return;
    }
    ResultadoSql filial;
    Executa_Select(filial, QStringLiteral("PRC_FILIAL"), QStringLiteral("CD_FILIAL, NM_FANT, IP_SERV_BD"),
                   QStringLiteral("CD_EMP = 1 AND CD_FILIAL = ?"), QString(), false, false, QString(), false,
                   ConexaoEscolhaCentral, {filialEscolhida()});
    if (filial.next()) {
        // Disabled until the attempt ends, so another click cannot start a second connection over
        // this one.
        cmdCon_->setEnabled(false);
        lblFilial_->setText(filial.value(1).toString().trimmed());
        if (ConectaPdvDsnDireto(filial.value(2).toString().trimmed(), filial.value(0))) {
            cboCaixa_->clear();
            ResultadoSql caixas;
            // The cash desks are read through the store connection, so this query must follow a
            // successful ConectaPdvDsnDireto().
            ExecutaConsulta(caixas,
                            QStringLiteral("SELECT NM_TERM, CD_CX FROM PDV_CX WHERE CD_EMP = 1 AND CD_FILIAL = ? "
                                           "ORDER BY NM_TERM"),
                            {filialEscolhida()}, ConexaoEscolhaLoja);
            while (caixas.next())
                cboCaixa_->addItem(caixas.value(0).toString().trimmed(), caixas.value(1).toInt());
            // Qt selects the first item added to an empty combo. Without this reset the first desk
            // would count as chosen and pass Valida().
            cboCaixa_->setCurrentIndex(-1);
            cmdCon_->setText(CaptionDesconectarDig);
        } else {
            MsgInconsistencia(QStringLiteral("Nao foi possivel conectar na filial!"));
            cmdCon_->setText(CaptionConectarDig);
        }
    }
    cmdCon_->setEnabled(true);
    CursorPadrao();
}

// Shared by search and save. It stops at the first thing lacking, in the order branch, day, cash
// desk, so one message shows at a time. The sales value is not looked at here; the save reads it
// separately.
bool JanelaConsolidacaoDigitada::Valida() {
    if (filialEscolhida() <= 0) {
        MsgInconsistencia(QStringLiteral("Informe a Filial!!"));
        return false;
    }
    if (!dia().isValid()) {
        MsgInconsistencia(QStringLiteral("Informe a data de Movimento"));
        return false;
    }
    if (caixaEscolhido() <= 0) {
        MsgInconsistencia(QStringLiteral("Informe o caixa!!"));
        return false;
    }
    return true;
}

void JanelaConsolidacaoDigitada::Pesquisa_Movimento_Dia() {
    if (!Valida())
        return;
    CursorEspera();
    const MovimentoDia m = BuscaMovimentoDia(estado().cdFilial, caixaEscolhido(), dia());
    CursorPadrao();
    // A failed read leaves the boxes as they were, instead of showing zeros that would look like a
    // day without sales.
    if (!m.lido)
        return;
    // The editable value starts from the sum of the sales, while the label below shows what the
    // stored consolidation says. Without a consolidation the coupons show 000000 and the informed
    // value 0,00.
    txtVlrVdLiq_->setText(m.somaVendas.ptBr());
    txtCupomIni_->setText(m.consolidacao ? cupom(m.consolidacao->nrCupomIni) : CupomZerado);
    txtCupomFim_->setText(m.consolidacao ? cupom(m.consolidacao->nrCupomFim) : CupomZerado);
    lblVdLiquidaInf_->setText(m.consolidacao ? m.consolidacao->vlrVdLiq.ptBr() : QStringLiteral("0,00"));
    lblDif_->setText(m.diferenca().ptBr());
}

// Rewrites the box in the form the rest of the window shows; a blank box becomes zero.
void JanelaConsolidacaoDigitada::formataValor() {
    txtVlrVdLiq_->setText(valorDigitado(txtVlrVdLiq_->text()).value_or(Dinheiro()).ptBr());
}

void JanelaConsolidacaoDigitada::GravaConsolidacaoDigitada() {
    if (!Valida())
        return;
    const std::optional<Dinheiro> valor = valorDigitado(txtVlrVdLiq_->text());
    if (!valor) {
        MsgInconsistencia(QStringLiteral("Informe a Venda Líquida"));
        DaFoco(txtVlrVdLiq_);
        return;
    }
    CursorEspera();
    ConsolidacaoDigitada c;
    // The program's current branch is the one Cmd_Con connected to.
    c.cdFilial = estado().cdFilial;
    c.cdCx = caixaEscolhido();
    c.dia = dia();
    // Punctuation is dropped before the conversion, which is decimal: "000042" gives 42, and a box
    // with no digits gives 0.
    c.valores.nrCupomIni = SoNumeros(txtCupomIni_->text()).toInt();
    c.valores.nrCupomFim = SoNumeros(txtCupomFim_->text()).toInt();
    c.valores.vlrVdLiq = *valor;
    c.cdUsu = estado().cdUsu;
    c.dataCadastro = DataCentral();
    // Success empties the form for the next desk. On failure the keyed values stay, so the
    // operator can try again without typing them anew.
    if (GravaConsolidacao(c)) {
        Limpar();
        CursorPadrao();
        return;
    }
    CursorPadrao();
    MsgTransacao();
}

void JanelaConsolidacaoDigitada::Gravar() {
    GravaConsolidacaoDigitada();
}

void JanelaConsolidacaoDigitada::Excluir() {
    MsgInconsistencia(QStringLiteral("Formulário não possue opção para exclusão!"));
}

// A save hands back the mode it was given whatever its outcome, because Gravar() returns nothing:
// 2 stays 2 and 4 stays 4. A mode such as 3 does nothing and gives 1.
int JanelaConsolidacaoDigitada::Acao_momento(int modo) {
    if (modo == 1) {
        Libera_Frm();
        return 2;
    }
    if (modo == 2 || modo == 4) {
        Desabilita_Frm();
        Gravar();
        Libera_Frm();
        return modo;
    }
    return 1;
}

void JanelaConsolidacaoDigitada::Libera_Frm() {
    frame_->setEnabled(true);
}

void JanelaConsolidacaoDigitada::Desabilita_Frm() {
    frame_->setEnabled(false);
}

void JanelaConsolidacaoDigitada::Fechar() {
    close();
}

} // namespace tarimo

/*
 * Shows the sales totals of one operator for one day, reached by narrowing down branch, cash desks
 * and operator. Each click handler first zeroes the figures and then refills the list below it, so
 * the totals on screen belong to the current selection. OperadorClick ends the chain by calling
 * Pesquisar, which validates, asks BuscaTotaisOperador for the sums and hands them to mostra. The
 * codes travel as item data of the lists and are read again from the selection each time. carrega
 * has to run before the window is shown, because it fills the branch list.
 */
#include "pos_check/JanelaValoresOperador.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Entrada.h"
#include "core/acesso/Filiais.h"
#include "core/interface/Mensagens.h"
#include "pos_check/ValoresOperador.h"

namespace tarimo {

namespace {

// One line of the totals frame. nome serves both as object name and as key in valores_, and mostra
// looks the label up by that same text, so a rename has to be made in both places.
struct LinhaValor {
    const char* nome;
    const char* legenda;
    bool vermelha;
};
// Order of the frame, top to bottom.
const LinhaValor LinhasValor[] = {
    {"LBL_VD_BRUTA", "Venda Bruta", false},      {"LBL_DESCONTOS", "Descontos", true},
    {"LBL_VD_LIQUIDA", "Venda Líquida", false},  {"LBL_DINHEIRO", "Dinheiro", false},
    {"LBL_CHEQUE", "Cheque", false},              {"LBL_CARTOES", "Cartões", false},
    {"LBL_TICKETS", "Vale Compra", false},        {"LBL_CONVENIO", "Convênio", false},
    {"LBL_DUPLICATAS", "Duplicatas", false},      {"LBL_OUTROS_VLR", "Outros Valores", false},
    {"LBL_TOT_RECEBIMENTOS", "Total Recebimentos", false},
};

// Returns the codes in list order, not in the order of clicking; an empty selection gives an empty
// list.
QList<qint32> codigosSelecionados(const QListWidget* lista) {
    QList<qint32> codigos;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->isSelected())
            codigos << lista->item(i)->data(Qt::UserRole).toInt();
    return codigos;
}

// MultiSelection makes a plain click toggle an entry. The cash desk list relies on that to take
// several desks; the branch and operator handlers go through SelecaoUnica to come back to one.
QListWidget* novaLista(const QString& nome, QWidget* pai) {
    auto* l = new QListWidget(pai);
    l->setObjectName(nome);
    l->setSelectionMode(QAbstractItemView::MultiSelection);
    return l;
}

} // namespace

JanelaValoresOperador::JanelaValoresOperador(qint32 cdFilialLoja, QWidget* pai)
    : QDialog(pai), cdFilialLoja_(cdFilialLoja) {
    setObjectName(QStringLiteral("PDV_VD_CONS_OPER"));
    setWindowTitle(TituloValoresOperador);
    montaControles();
    InstalaEnterComoTab(this);
}

void JanelaValoresOperador::montaControles() {
    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda, 1);

    auto rotulo = [this](const QString& texto) { return new QLabel(texto, this); };
    esquerda->addWidget(rotulo(QStringLiteral("Filiais")));
    lstFilial_ = novaLista(QStringLiteral("LST_FILIAL"), this);
    esquerda->addWidget(lstFilial_);
    esquerda->addWidget(rotulo(QStringLiteral("Data Movimento")));
    mskDtMov_ = new QLineEdit(this);
    mskDtMov_->setObjectName(QStringLiteral("Msk_DT_MOV"));
    mskDtMov_->setInputMask(QStringLiteral("99/99/9999"));
    mskDtMov_->setMaximumWidth(100);
    InstalaSelecionaTexto(mskDtMov_);
    esquerda->addWidget(mskDtMov_);
    esquerda->addWidget(rotulo(QStringLiteral("Pdvs")));
    lstCx_ = novaLista(QStringLiteral("LST_CX"), this);
    esquerda->addWidget(lstCx_);
    esquerda->addWidget(rotulo(QStringLiteral("Operadores")));
    lstOperadores_ = novaLista(QStringLiteral("LST_OPERADORES"), this);
    esquerda->addWidget(lstOperadores_);

    frmOperador_ = new QGroupBox(QStringLiteral("Operador: "), this);
    frmOperador_->setObjectName(QStringLiteral("FRM_OPERADOR"));
    auto* grade = new QGridLayout(frmOperador_);
    int linha = 0;
    // The table drives the frame: a new entry in LinhasValor gets its grid row, its object name
    // and its place in valores_ here, and needs only a matching call in mostra.
    for (const LinhaValor& l : LinhasValor) {
        auto* legenda = new QLabel(QString::fromUtf8(l.legenda), frmOperador_);
        auto* valor = new QLabel(frmOperador_);
        valor->setObjectName(QLatin1String(l.nome));
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont negrito = valor->font();
        negrito.setBold(true);
        valor->setFont(negrito);
        // Only the caption is red; the value keeps the normal text colour.
        if (l.vermelha) {
            QPalette vermelho = legenda->palette();
            vermelho.setColor(QPalette::WindowText, QColor(255, 0, 0));
            legenda->setPalette(vermelho);
        }
        grade->addWidget(legenda, linha, 0);
        grade->addWidget(valor, linha, 1);
        valores_.insert(QLatin1String(l.nome), valor);
        ++linha;
    }
    raiz->addWidget(frmOperador_, 1);

    connect(lstFilial_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { FilialClick(lstFilial_->row(i)); });
    connect(lstCx_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { CaixaClick(lstCx_->row(i)); });
    connect(lstOperadores_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { OperadorClick(lstOperadores_->row(i)); });
}

// The central connection has to be open before the branches are read. Limpar comes last and leaves
// the branch list alone, so the entries just loaded survive it.
void JanelaValoresOperador::carrega() {
    move(0, 0);
    if (!conexaoCentral().isOpen())
        AbreConexao(conexaoCentral());
    CarregaFiliais(lstFilial_, 0);
    Limpar();
}

// Also takes the operator's name out of the frame title, so that zeroed figures do not stand under
// the name of an earlier operator.
void JanelaValoresOperador::zeraValores() {
    for (QLabel* l : std::as_const(valores_))
        l->setText(QStringLiteral("0,00"));
    frmOperador_->setTitle(QStringLiteral("Operador: "));
}

// Desks and operators depend on the branch and date chosen, so they are emptied; the branch list
// is kept.
void JanelaValoresOperador::Limpar() {
    zeraValores();
    lstCx_->clear();
    lstOperadores_->clear();
    mskDtMov_->clear();
}

// Expects day, month and year in that order: "05/03/2024" is 5 March. A partly filled mask or an
// impossible day such as 31/02 gives an invalid QDate, which callers test with isValid.
QDate JanelaValoresOperador::dia() const {
    return QDate::fromString(mskDtMov_->text(), QStringLiteral("dd/MM/yyyy"));
}

// Lists the desks by NM_TERM with CD_CX as their code. The branch number is the single bound
// value, so condicaoExtra must not bring a placeholder of its own.
void JanelaValoresOperador::Carrega_Pdv_Cx_Filial(QListWidget* lista, qint32 cdFilial, bool selecionado,
                                                  const QString& condicaoExtra) {
    QString condicao = QStringLiteral("PDV_CX.CD_EMP = 1 AND PDV_CX.CD_FILIAL = ?");
    if (!condicaoExtra.isEmpty())
        condicao += QStringLiteral(" AND ") + condicaoExtra;
    CarregaLista(lista,
                 QStringLiteral("PDV_CX INNER JOIN PRC_FILIAL ON PDV_CX.CD_EMP = PRC_FILIAL.CD_EMP "
                                "AND PDV_CX.CD_FILIAL = PRC_FILIAL.CD_FILIAL"),
                 QStringLiteral("PDV_CX.NM_TERM"), QStringLiteral("PDV_CX.CD_CX"), condicao,
                 QStringLiteral("PDV_CX.NM_TERM"), selecionado, false, false, {cdFilial});
}

// Lists the users who appear as operator on sales of the given desks and day, leaving out sales
// whose ST_VD is 1. Without desks, or without a usable date, it returns with the list unchanged;
// CaixaClick has emptied it beforehand.
void JanelaValoresOperador::Carrega_Pdv_Cx_Oper(QListWidget* lista, qint32 cdFilial, const QList<qint32>& caixas,
                                                const QDate& data, bool selecionado, const QString& condicaoExtra) {
    if (caixas.isEmpty() || !data.isValid())
        return;
    // The day goes into the SQL as literal text, not as a bound value, so it takes no place in the
    // parameter list; an empty literal would leave the comparison unfinished.
    const QString literal = DataServidor(QVariant(data));
    if (literal.isEmpty())
        return;
    QString condicao = QStringLiteral("PDV_VD.CD_EMP = 1 AND PDV_VD.CD_FILIAL = ? AND PDV_VD.CD_CX IN ") +
                       MarcadoresIn(caixas.size()) + QStringLiteral(" AND PDV_VD.ST_VD <> 1 AND PDV_VD.DT_VD = ") +
                       literal;
    if (!condicaoExtra.isEmpty())
        condicao += QStringLiteral(" AND ") + condicaoExtra;
    // Values must follow the order of the placeholders: the branch first, then the desks. Three
    // desks make four values.
    QVariantList parametros{cdFilial};
    for (qint32 cx : caixas)
        parametros << cx;
    CarregaLista(lista, QStringLiteral("PDV_VD INNER JOIN GLB_USU ON PDV_VD.CD_USU_OPE = GLB_USU.CD_USU"),
                 QStringLiteral("GLB_USU.NM_USU"), QStringLiteral("GLB_USU.CD_USU"), condicao,
                 QStringLiteral("GLB_USU.NM_USU"), selecionado, false, false, parametros);
}

// The dependent lists are emptied before the selection is tested, so clearing the branch also
// clears its desks and operators.
void JanelaValoresOperador::FilialClick(int indice) {
    zeraValores();
    SelecaoUnica(lstFilial_, indice);
    lstCx_->clear();
    lstOperadores_->clear();
    if (lstFilial_->selectedItems().isEmpty())
        return;
    // The cash desks are those of the store the store connection serves.
    Carrega_Pdv_Cx_Filial(lstCx_, cdFilialLoja_);
    // Starts with no desk chosen; the operators are loaded by the first click on one.
    lstCx_->clearSelection();
}

// The index is ignored because several desks may be selected: every click rebuilds the operators
// from the whole selection. Deselecting the last desk leaves the operator list empty.
void JanelaValoresOperador::CaixaClick(int) {
    zeraValores();
    lstOperadores_->clear();
    const QList<qint32> caixas = codigosSelecionados(lstCx_);
    if (caixas.isEmpty())
        return;
    if (!dia().isValid()) {
        MsgAdvertencia(QStringLiteral("Informe uma data válida"));
        // Undoes the click, so that the desk has to be chosen again once the date is filled in and
        // the operators get loaded then.
        MarcaLista(lstCx_, false);
        DaFoco(mskDtMov_);
        return;
    }
    Carrega_Pdv_Cx_Oper(lstOperadores_, cdFilialLoja_, caixas, dia());
    lstOperadores_->clearSelection();
}

void JanelaValoresOperador::OperadorClick(int indice) {
    zeraValores();
    SelecaoUnica(lstOperadores_, indice);
    if (!lstOperadores_->selectedItems().isEmpty())
        Pesquisar();
}

// Stops at the first thing missing, in the order date, branch, desk, operator, so one message
// appears at a time.
bool JanelaValoresOperador::Valida() {
    if (!dia().isValid()) {
        MsgInconsistencia(QStringLiteral("Informe a data de Movimento"));
        return false;
    }
    if (lstFilial_->selectedItems().isEmpty()) {
        MsgInconsistencia(QStringLiteral("Informe a filial!!"));
        return false;
    }
    if (lstCx_->selectedItems().isEmpty()) {
        MsgInconsistencia(QStringLiteral("Informe o caixa!!"));
        return false;
    }
    if (lstOperadores_->selectedItems().isEmpty()) {
        MsgInconsistencia(QStringLiteral("Informe o operador!!"));
        return false;
    }
    return true;
}

void JanelaValoresOperador::Pesquisar() {
    if (!Valida())
        return;
    // Valida has made sure that both selections hold an entry, which the calls to first() below
    // depend on.
    const QList<qint32> filiais = codigosSelecionados(lstFilial_);
    const QList<qint32> operadores = codigosSelecionados(lstOperadores_);
    bool ok = true;
    const std::optional<TotaisOperador> t =
        BuscaTotaisOperador(filiais.first(), codigosSelecionados(lstCx_), dia(), operadores.first(), &ok);
    // No totals can mean two things: with ok still true the day has no movement and the user is
    // told so; with ok false the search itself failed, and that message would be wrong.
    if (!t) {
        zeraValores();
        if (ok)
            MsgInformacao(MsgNenhumMovimento);
        return;
    }
    mostra(*t);
}

void JanelaValoresOperador::mostra(const TotaisOperador& t) {
    frmOperador_->setTitle(QStringLiteral("Operador: ") + t.nmUsu);
    // value() gives a null pointer for an unknown key, so each name passed here must exist in
    // LinhasValor.
    auto poe = [this](const char* nome, Dinheiro v) { valores_.value(QLatin1String(nome))->setText(v.ptBr()); };
    poe("LBL_VD_BRUTA", t.vendaBruta);
    poe("LBL_DESCONTOS", t.descontos);
    poe("LBL_VD_LIQUIDA", t.vendaLiquida);
    poe("LBL_DINHEIRO", t.dinheiro);
    poe("LBL_CHEQUE", t.cheque);
    poe("LBL_CARTOES", t.cartoes);
    poe("LBL_TICKETS", t.tickets);
    poe("LBL_CONVENIO", t.convenio);
    poe("LBL_DUPLICATAS", t.duplicatas);
    poe("LBL_OUTROS_VLR", Dinheiro());
    poe("LBL_TOT_RECEBIMENTOS", t.totalRecebimentos());
}

void JanelaValoresOperador::Fechar() {
    reject();
}

// The window lives on the stack and ends with this call. It is loaded before being shown, so it
// appears with its branches already listed.
void AbreValoresOperador(QWidget* pai, qint32 cdFilialLoja) {
    JanelaValoresOperador janela(cdFilialLoja, pai);
    janela.carrega();
    dialogos().executaModal(janela);
}

} // namespace tarimo

/*
 * Builds the SPED adjustments dialog and drives its searches and saves. The filters and the chosen
 * occurrence type apply to all tabs; the missing summary maps are handled here, while the other
 * four types are delegated to AbaSped objects. The enum value, the Tipos row, the radio button and
 * the tab index share one order, and the delegated tabs sit one position lower in their own list.
 * After construction, carrega must succeed before the window is used, because it opens the central
 * connection and fills the lists. A search then validates, freezes the frame, asks and runs, and
 * only a search with rows enables the save.
 */
#include "core/interface/RotuloElidido.h"
#include "sped/JanelaSped.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/acesso/Filiais.h"
#include "core/acesso/JanelaLogin.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Versao.h"
#include "core/dados/Catalogo.h"
#include "core/dados/Dados.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Entrada.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "sped/AbasSped.h"
#include "sped/SelecaoGrade.h"

namespace tarimo {

namespace {

const QString ToolTipBotoes = QStringLiteral("Opção para copiar os registro no Grid podendo ser editado em planilha!");

// One entry per occurrence type, in enum order. `opcao` and `grade` become object names, while the
// captions go through UTF-8 because they hold accents. `grade`, `formato` and `pergunta` are read
// here for the maps only; the other types get their question from preparaPesquisa.
struct DefinicaoTipo {
    TipoOcorrencia tipo;
    const char* opcao;
    const char* textoOpcao;
    const char* aba;
    const char* grade;
    const char* formato;
    const char* pergunta;
};

// Tabs in the order of the tab control; the searches of tabs 1 to 4 and
// their grid layouts come with their corrections.
const DefinicaoTipo Tipos[] = {
    {TipoOcorrencia::Mapas, "OPT_Z_N_GRAVADA", "Mapas  não encontrados", "Mapas não Gravados", "FLEX_MAPAS_N",
     "^Filial  |^Data        |^Caixa  |>Valor descontos  |>Valor vendas       |Indice",
     "Deseja pesquisar registros de mapas não gravados?"},
    {TipoOcorrencia::Participantes, "OPT_PARTICIP", "Cadastro de Participante", "Participantes", "FLEX_PART", "^    ",
     nullptr},
    {TipoOcorrencia::Chaves, "OPT_CHAVE", "Chaves Eletrônicas", "Notas sem chave eletrônica", "FLEX_CHAVE", "^    ",
     "Deseja pesquisar registros de notas sem chave eletrônica?"},
    {TipoOcorrencia::Canceladas, "OPT_NF_CANC", "Notas canceladas Protheus",
     "Notas canceladas Protheus e não canceladas Tarimo", "FLEX_NOTA_CANC", "^    ",
     "Deseja pesquisar registros de notas Canceladas?"},
    {TipoOcorrencia::Series, "OPT_NF_SERIE", "Notas fiscais - Série", "NF Entrada - Alteração de Série",
     "FLEX_NOTA_SERIE", "^    ", "Deseja pesquisar Notas fiscais para alteração de Série?"},
};

const char* const PaginaAjuda =
    "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>Sped Pis Cofins - Mapas resumo"
    "</title></head><body>\n"
    "<h1>Mapas resumo não gravados</h1>\n"
    "<p>O SPED exige um mapa resumo (redução Z) para cada caixa e dia com vendas. Quando a redução de um caixa "
    "não chegou à Matriz, esta tela gera o mapa a partir do movimento de vendas.</p>\n"
    "<ol><li>Escolha o grupo econômico, as filiais e o período.</li>\n"
    "<li>Marque <b>Mapas não encontrados</b> e clique em <b>Pesquisar</b>.</li>\n"
    "<li>Marque os dias a gravar (duplo clique na linha ou <b>Selecionar todos os registros</b>).</li>\n"
    "<li>Clique em <b>Gravar</b>. Cada caixa é gravado em uma transação própria, dia a dia, continuando os "
    "contadores (COO, redução Z e grande total) do último mapa anterior do caixa.</li></ol>\n"
    "<p>Dias sem valor de venda não geram mapa. Um mapa gravado por outra estação depois da pesquisa é "
    "pulado e informado; os dias não gravados são listados com o motivo.</p>\n"
    "</body></html>\n";


} // namespace

// Returns a reference to one shared function object, so assigning to it replaces how the help page
// is opened for the whole program. fromUserInput accepts a web address as well as a plain file
// path, since the configured value may be either.
std::function<void(const QString&)>& abridorPaginaAjuda() {
    static std::function<void(const QString&)> f = [](const QString& endereco) {
        const QUrl url = QUrl::fromUserInput(endereco);
        QDesktopServices::openUrl(url);
    };
    return f;
}

// The address set in the ini file wins. Otherwise the built-in page is written to the user's data
// folder and the address of that file is returned.
QString EnderecoPaginaAjuda() {
    const QString configurada =
        LeIni(QStringLiteral("Outros Parametros"), QStringLiteral("Pagina Ajuda Sped"), estado().caminhoIni).trimmed();
    if (!configurada.isEmpty())
        return configurada;
    const QString pasta =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tarimo/ajuda");
    // Opening a file for writing does not create missing folders, so the path is made first.
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("/sped-mapas-resumo.html");
    QFile f(arquivo);
    const QByteArray conteudo(PaginaAjuda);
    // The page is written when it is absent or its size in bytes differs from the built-in text; a
    // file of equal size is kept as it is.
    if (!f.exists() || f.size() != conteudo.size()) {
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(conteudo);
        f.close();
    }
    // fromLocalFile builds a proper file address, whatever the system's path form.
    return QUrl::fromLocalFile(arquivo).toString();
}

void AbrePaginaAjuda() {
    CursorEspera();
    abridorPaginaAjuda()(EnderecoPaginaAjuda());
    CursorPadrao();
}

// Creates the widgets and connects them, leaving the group and branch lists empty; carrega fills
// them through Limpar once the database is open.
JanelaSped::JanelaSped(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FRM_PIS_COFINS"));
    setWindowTitle(TituloSped);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    auto* raiz = new QVBoxLayout(this);
    // Every control sits inside this frame, so disabling it blocks all input at once while the
    // dialog itself stays enabled.
    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    raiz->addWidget(frame_);
    auto* principal = new QVBoxLayout(frame_);

    auto* filtros = new QHBoxLayout;
    principal->addLayout(filtros);

    auto* caixaGrupos = new QVBoxLayout;
    auto* tituloGrupos = new QLabel(QStringLiteral("Grupos econômicos"), frame_);
    lstGrpEcon_ = new QListWidget(frame_);
    lstGrpEcon_->setObjectName(QStringLiteral("LST_GRP_ECON"));
    lstGrpEcon_->setToolTip(QStringLiteral("Grupos econômicos cadastrados"));
    TornaListaDeMarcar(lstGrpEcon_);
    caixaGrupos->addWidget(tituloGrupos);
    caixaGrupos->addWidget(lstGrpEcon_);
    filtros->addLayout(caixaGrupos);

    auto* caixaFiliais = new QVBoxLayout;
    chkTodasFiliais_ = new QCheckBox(QStringLiteral("Todas as filiais"), frame_);
    chkTodasFiliais_->setObjectName(QStringLiteral("CHK_TODAS_FILIAIS"));
    lstFilial_ = new QListWidget(frame_);
    lstFilial_->setObjectName(QStringLiteral("LST_FILIAL"));
    lstFilial_->setToolTip(QStringLiteral("Relação de filiais"));
    TornaListaDeMarcar(lstFilial_);
    caixaFiliais->addWidget(chkTodasFiliais_);
    caixaFiliais->addWidget(lstFilial_);
    filtros->addLayout(caixaFiliais);

    auto* frame2 = new QGroupBox(QStringLiteral("Período"), frame_);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* periodo = new QGridLayout(frame2);
    mskDtInicial_ = new QLineEdit(frame2);
    mskDtInicial_->setObjectName(QStringLiteral("MSK_DT_INICIAL"));
    mskDtInicial_->setToolTip(QStringLiteral("Data saída inicial"));
    mskDtFinal_ = new QLineEdit(frame2);
    mskDtFinal_->setObjectName(QStringLiteral("MSK_DT_FINAL"));
    mskDtFinal_->setToolTip(QStringLiteral("Data saída final"));
    // With this mask an untouched box reads "//" and not an empty text, so the dates are judged
    // through DataDigitada. The event filter lets corrigeData act when a box loses focus.
    for (QLineEdit* m : {mskDtInicial_, mskDtFinal_}) {
        m->setInputMask(QStringLiteral("99/99/9999"));
        InstalaSelecionaTexto(m);
        m->installEventFilter(this);
    }
    periodo->addWidget(new QLabel(QStringLiteral("Data Inicial"), frame2), 0, 0);
    periodo->addWidget(mskDtInicial_, 0, 1);
    periodo->addWidget(new QLabel(QStringLiteral("Data Final"), frame2), 1, 0);
    periodo->addWidget(mskDtFinal_, 1, 1);
    filtros->addWidget(frame2);

    auto* frame3 = new QGroupBox(QStringLiteral("Tipo de ocorrência"), frame_);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* tiposLayout = new QVBoxLayout(frame3);
    // tipo() looks up the checked button by position, so the buttons must be added in the order of
    // Tipos.
    for (const DefinicaoTipo& t : Tipos) {
        auto* o = new QRadioButton(QString::fromUtf8(t.textoOpcao), frame3);
        o->setObjectName(QString::fromLatin1(t.opcao));
        tiposLayout->addWidget(o);
        opcoes_ << o;
        const TipoOcorrencia tipo = t.tipo;
        // `clicked` comes only from the user; checking a button from code, as the constructor does
        // at its end, does not run tipoEscolhido.
        connect(o, &QRadioButton::clicked, this, [this, tipo] { tipoEscolhido(tipo); });
    }
    filtros->addWidget(frame3);

    auto* comandos = new QVBoxLayout;
    QFont negrito = font();
    negrito.setBold(true);
    cmdPesq_ = new QPushButton(QStringLiteral("Pesquisar"), frame_);
    cmdPesq_->setObjectName(QStringLiteral("CMD_PESQ"));
    cmdCorrige_ = new QPushButton(QStringLiteral("Gravar"), frame_);
    cmdCorrige_->setObjectName(QStringLiteral("CMD_CORRIGE"));
    for (QPushButton* b : {cmdPesq_, cmdCorrige_}) {
        b->setFont(negrito);
        b->setToolTip(ToolTipBotoes);
        comandos->addWidget(b);
    }
    btnLogar_ = new QPushButton(QStringLiteral("Mudar usuário"), frame_);
    btnLogar_->setObjectName(QStringLiteral("BTN_LOGAR"));
    btnLogar_->setToolTip(QStringLiteral("Opção para abrir a tela para mudança de usuário!"));
    cmdCopiar_ = new QPushButton(QStringLiteral("&Copiar"), frame_);
    cmdCopiar_->setObjectName(QStringLiteral("CMD_COPIAR"));
    comandos->addWidget(btnLogar_);
    comandos->addWidget(cmdCopiar_);
    comandos->addStretch();
    filtros->addLayout(comandos);

    ssTab_ = new QTabWidget(frame_);
    ssTab_->setObjectName(QStringLiteral("SSTab"));
    principal->addWidget(ssTab_, 1);
    {
        // tab 0, the missing summary maps, stays in the frame
        const DefinicaoTipo& t = Tipos[0];
        auto* aba = new QWidget(ssTab_);
        auto* l = new QVBoxLayout(aba);
        todosMapas_ = new QCheckBox(TextoSelecionarTodos, aba);
        todosMapas_->setObjectName(QStringLiteral("CHK_SEL_TODOS_FLEX_MAPAS_N"));
        gradeMapas_ = new Grade(aba);
        gradeMapas_->setObjectName(QString::fromLatin1(t.grade));
        gradeMapas_->defineFormato(QString::fromUtf8(t.formato));
        gradeMapas_->defineLargura(5, 0); // index into the rows read
        l->addWidget(todosMapas_);
        l->addWidget(gradeMapas_, 1);
        label14_ = new QLabel(QStringLiteral("Acesse a documentação que mostra como gravar estes registros no "
                                             "Tarimo. Clique aqui."),
                              aba);
        label14_->setObjectName(QStringLiteral("Label14"));
        label14_->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        label14_->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal, so the window's event filter watches for the mouse
        // release.
        label14_->installEventFilter(this);
        l->addWidget(label14_);
        ssTab_->addTab(aba, QString::fromUtf8(t.aba));
        selecaoMapas_ = new SelecaoGrade(*gradeMapas_);
        connect(todosMapas_, &QCheckBox::clicked, this,
                [this](bool marcado) { selecaoMapas_->selecionaTodos(marcado); });
        // The view counts data rows from 0 and the selection from 1, so a double click on the
        // first record toggles row 1.
        connect(gradeMapas_, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& i) { selecaoMapas_->alterna(i.row() + 1); });
    }
    // The order of creation must follow the enum from Participantes on, because aba() subtracts
    // one from the type: Canceladas is 3 and finds the third object, at position 2.
    abas_ << CriaAbaParticipantes(*this, ssTab_) << CriaAbaChaves(*this, ssTab_) << CriaAbaCanceladas(*this, ssTab_)
          << CriaAbaSeries(*this, ssTab_);
    // Position 0 of this list takes its title from Tipos[1], as the maps' tab was added before.
    for (qsizetype i = 0; i < abas_.size(); ++i)
        ssTab_->addTab(abas_[i], QString::fromUtf8(Tipos[i + 1].aba));

    pb_ = new QProgressBar(frame_);
    pb_->setObjectName(QStringLiteral("PB"));
    principal->addWidget(pb_);
    auto* rodape = new QHBoxLayout;
    lblInfo_ = new RotuloElidido(frame_);
    lblInfo_->setObjectName(QStringLiteral("LBL_INFO"));
    lblInfo_->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    lblTmp_ = new QLabel(frame_);
    lblTmp_->setObjectName(QStringLiteral("LBL_TMP"));
    lblTmp_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* label5 = new QLabel(QStringLiteral("Qtd. de registros:"), frame_);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label5->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lblQtd_ = new QLabel(frame_);
    lblQtd_->setObjectName(QStringLiteral("LBL_QTD"));
    lblQtd_->setFrameShape(QFrame::Box);
    lblQtd_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblQtd_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lblQtd_->setMinimumWidth(60);
    rodape->addWidget(lblInfo_, 1);
    rodape->addWidget(lblTmp_, 1);
    rodape->addWidget(label5);
    rodape->addWidget(lblQtd_);
    principal->addLayout(rodape);

    connect(lstGrpEcon_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { grupoClicado(lstGrpEcon_->row(item)); });
    connect(chkTodasFiliais_, &QCheckBox::clicked, this, [this](bool m) { MarcaLista(lstFilial_, m); });
    connect(cmdPesq_, &QPushButton::clicked, this, &JanelaSped::pesquisar);
    connect(cmdCorrige_, &QPushButton::clicked, this, &JanelaSped::gravar);
    connect(btnLogar_, &QPushButton::clicked, this, &JanelaSped::mudarUsuario);
    connect(cmdCopiar_, &QPushButton::clicked, this, &JanelaSped::copiar);

    InstalaEnterComoTab(this);
    // The maps are the starting type. No search has run yet, and Limpar will leave the save button
    // disabled.
    opcoes_.first()->setChecked(true);
    resize(1000, 640);
}

JanelaSped::~JanelaSped() = default;

// Call it once after construction. It answers false when the central connection is neither open
// nor can be opened, and then the lists were never loaded and the window must not be shown.
bool JanelaSped::carrega() {
    if (!conexaoCentral().isOpen() && !AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini")))
        return false;
    // The company is set in the shared state before Limpar loads the lists.
    estado().cdEmp = 1;
    // At 96 dpi a pixel is 15 twips, so the window goes to 253, 193 after whole-number division.
    move(3800 / 15, 2900 / 15); // twips at 96 dpi
    ssTab_->setCurrentIndex(0);
    setWindowTitle(TituloSped + QStringLiteral("  -  Versão ") + versaoTexto());
    // A missing or non-numeric entry gives branch 0.
    estado().cdFilial =
        qint16(LeIni(QStringLiteral("Outros Parametros"), QStringLiteral("Filial Default"), estado().caminhoIni)
                   .trimmed()
                   .toInt());
    RegistraTela(this);
    Limpar();
    return true;
}

// Puts the window back to its first state: on opening, after a user change and after a save of
// maps. It reads the database for the server's day and the lists, so the central connection must
// be open.
void JanelaSped::Limpar() {
    lblTmp_->clear();
    lblInfo_->clear();
    lblQtd_->clear();
    LimpaGrid(*gradeMapas_);
    // The selection is told after every change of the grid's rows, so it does not keep rows that
    // are gone.
    selecaoMapas_->aposBusca();
    todosMapas_->setChecked(false);
    mapas_.clear();
    chkTodasFiliais_->setChecked(false);
    mskDtInicial_->clear();
    mskDtFinal_->clear();
    // Kept as the replacement for an invalid date when a date box loses focus.
    dataServidor_ = DiaServidor();

    // The logged-in user stays the current one: the lists are the user's.
    lstGrpEcon_->clear();
    CarregaGruposEconomicos(lstGrpEcon_, estado().cdUsu, false);
    lstFilial_->clear();
    // The first group is marked and its branches are loaded. With no group the branch list stays
    // empty and Valida refuses the search.
    if (lstGrpEcon_->count() > 0) {
        MarcaItem(lstGrpEcon_->item(0), true);
        // NoUpdate moves the current row without changing the list's selection.
        lstGrpEcon_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        CarregaFiliais(lstFilial_, qint16(lstGrpEcon_->item(0)->data(Qt::UserRole).toInt()), true);
    }
    // Stays disabled until a search finds rows.
    cmdCorrige_->setEnabled(false);
    for (AbaSped* a : abas_)
        a->Limpar();
}

// Each call needs a Libera_Frm on every way out, or the window stays frozen.
void JanelaSped::Desabilita_Frm() {
    frame_->setEnabled(false);
}
void JanelaSped::Libera_Frm() {
    frame_->setEnabled(true);
}
void JanelaSped::Fechar() {
    close();
}

// Falls back to the maps if no button is checked, so callers always get a valid type.
TipoOcorrencia JanelaSped::tipo() const {
    for (qsizetype i = 0; i < opcoes_.size(); ++i)
        if (opcoes_[i]->isChecked())
            return Tipos[i].tipo;
    return TipoOcorrencia::Mapas;
}

// The maps have no tab object. The null answer is how pesquisar, gravar and tipoEscolhido know
// that the window itself must do the work.
AbaSped* JanelaSped::aba(TipoOcorrencia t) const {
    return t == TipoOcorrencia::Mapas ? nullptr : abas_.value(int(t) - 1);
}

Grade* JanelaSped::grade(TipoOcorrencia t) const {
    return t == TipoOcorrencia::Mapas ? gradeMapas_ : aba(t)->grade();
}
SelecaoGrade* JanelaSped::selecao(TipoOcorrencia t) const {
    return t == TipoOcorrencia::Mapas ? selecaoMapas_ : aba(t)->selecao();
}

// A snapshot of the filters as they stand, without validation: a bad date comes out invalid and a
// missing group comes out as 0.
FiltroSped JanelaSped::filtro() const {
    FiltroSped f;
    f.de = DataDigitada(mskDtInicial_->text());
    f.ate = DataDigitada(mskDtFinal_->text());
    f.filiais = filiaisMarcadas();
    f.grupo = grupoSelecionado();
    return f;
}

// Gives all branches in the list, each with its mark, where filiaisMarcadas gives just the marked
// ones.
QList<QPair<qint32, bool>> JanelaSped::entradasFiliais() const {
    QList<QPair<qint32, bool>> r;
    for (int i = 0; i < lstFilial_->count(); ++i)
        r << qMakePair(qint32(lstFilial_->item(i)->data(Qt::UserRole).toInt()), ItemMarcado(lstFilial_->item(i)));
    return r;
}

void JanelaSped::habilitaGravar(bool habilita) {
    cmdCorrige_->setEnabled(habilita);
}

bool JanelaSped::gravarHabilitado() const {
    return cmdCorrige_->isEnabled();
}

void JanelaSped::mostraAba(TipoOcorrencia t) {
    ssTab_->setCurrentIndex(int(t));
}

void JanelaSped::reiniciaCancelamento() {
    aba(TipoOcorrencia::Canceladas)->reiniciaOpcoes();
}

QList<qint32> JanelaSped::filiaisMarcadas() const {
    QList<qint32> r;
    for (int i = 0; i < lstFilial_->count(); ++i)
        if (ItemMarcado(lstFilial_->item(i)))
            r << lstFilial_->item(i)->data(Qt::UserRole).toInt();
    return r;
}

// Answers the code of the first marked group. Zero means none, and both Valida and grupoClicado
// rely on that.
qint32 JanelaSped::grupoSelecionado() const {
    for (int i = 0; i < lstGrpEcon_->count(); ++i)
        if (ItemMarcado(lstGrpEcon_->item(i)))
            return lstGrpEcon_->item(i)->data(Qt::UserRole).toInt();
    return 0;
}

// The old group's branches are removed first, so when no group is left marked the list stays empty
// and no branch of another group can be searched.
void JanelaSped::grupoClicado(int linha) {
    SelecaoUnica(lstGrpEcon_, linha);
    lstFilial_->clear();
    const qint32 grupo = grupoSelecionado();
    if (grupo == 0)
        return;
    CarregaFiliais(lstFilial_, qint16(grupo), true);
    // Setting the box from code emits no `clicked`, so MarcaLista does not run again over the
    // branches just loaded.
    chkTodasFiliais_->setChecked(true);
}

// Runs when the user picks a type. The save is disabled because rows on screen may belong to
// another type's search; a new search must enable it again.
void JanelaSped::tipoEscolhido(TipoOcorrencia t) {
    ssTab_->setEnabled(true);
    cmdPesq_->setEnabled(true);
    cmdCorrige_->setEnabled(false);
    // the count belonged to the other type's search
    lblQtd_->clear();
    ssTab_->setCurrentIndex(int(t));
    if (AbaSped* a = aba(t))
        a->tipoEscolhido();
    // Choosing the series type also resets the cancellation tab: its options first, then its grid,
    // and last the selection, which must see the emptied grid.
    if (t == TipoOcorrencia::Series) {
        reiniciaCancelamento();
        LimpaGrid(*grade(TipoOcorrencia::Canceladas));
        selecao(TipoOcorrencia::Canceladas)->aposBusca();
    }
}

// ValidaFiltrosSped decides and stops at the first problem; this method shows the message and then
// moves the focus to the field at fault. With "31/02/2013" as start date, the focus goes to the
// start box and later checks are not reported.
bool JanelaSped::Valida() {
    const auto recusa = ValidaFiltrosSped(mskDtInicial_->text(), mskDtFinal_->text(), !filiaisMarcadas().isEmpty(),
                                          grupoSelecionado() != 0);
    if (!recusa)
        return true;
    MsgInconsistencia(recusa->mensagem);
    switch (recusa->campo) {
    case CampoFiltro::DataInicial:
        DaFoco(mskDtInicial_);
        break;
    case CampoFiltro::DataFinal:
        DaFoco(mskDtFinal_);
        break;
    case CampoFiltro::Filiais:
        DaFoco(lstFilial_);
        break;
    case CampoFiltro::Grupo:
        DaFoco(lstGrpEcon_);
        break;
    }
    return false;
}

// A valid date is kept and rewritten in full form. Anything else, such as "31/02/2013" or an empty
// box, becomes the server's day read by the last Limpar.
void JanelaSped::corrigeData(QLineEdit* caixa) {
    QDate d = DataDigitada(caixa->text());
    if (!d.isValid())
        d = dataServidor_;
    caixa->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
}

// Both reactions are additions: the event still goes on to the base class, so the boxes and the
// label keep their normal behaviour.
bool JanelaSped::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() == QEvent::FocusOut && (alvo == mskDtInicial_ || alvo == mskDtFinal_))
        corrigeData(static_cast<QLineEdit*>(alvo));
    if (alvo == label14_ && evento->type() == QEvent::MouseButtonRelease)
        AbrePaginaAjuda();
    return QDialog::eventFilter(alvo, evento);
}

// Enables the save for a positive count only; at zero it leaves the button as the search set it.
// For 12 rows the box shows "12", or "0012" with `quatroDigitos`, and the message always uses four
// digits. Four is a minimum width, so 12345 appears whole.
void JanelaSped::mostraContagem(int quantidade, bool quatroDigitos) {
    if (quantidade == 0) {
        lblQtd_->clear();
        lblInfo_->setText(MsgSemRegistros);
        return;
    }
    lblQtd_->setText(quatroDigitos ? QStringLiteral("%1").arg(quantidade, 4, 10, QLatin1Char('0'))
                                   : QString::number(quantidade));
    lblInfo_->setText(QStringLiteral("%1 Registros localizados").arg(quantidade, 4, 10, QLatin1Char('0')));
    cmdCorrige_->setEnabled(true);
}

// Filters are checked before anything is frozen. From there on, every way out must restore both
// the frame and the cursor.
void JanelaSped::pesquisar() {
    if (!Valida())
        return;
    CursorEspera();
    Desabilita_Frm();
    const TipoOcorrencia t = tipo();
    // The limit depends on the end date, which is known to be valid only after Valida.
    if (RecusaLimiteGrupo3(grupoSelecionado(), DataDigitada(mskDtFinal_->text()), t)) {
        MsgInconsistencia(MsgLimiteGrupo3);
        // With the box emptied, the same period cannot be searched again until another end date is
        // given.
        mskDtFinal_->clear();
        CursorPadrao();
        Libera_Frm();
        return;
    }
    QString pergunta;
    AbaSped* a = aba(t);
    if (a) {
        // The tab may refuse the search here, and otherwise fills in the question to ask.
        if (!a->preparaPesquisa(pergunta)) {
            CursorPadrao();
            Libera_Frm();
            return;
        }
    } else {
        pergunta = QString::fromUtf8(Tipos[0].pergunta);
    }
    // An empty question means the tab wants no confirmation, and the search goes straight on.
    if (!pergunta.isEmpty() && !Pergunta(pergunta, true)) {
        CursorPadrao();
        Libera_Frm();
        return;
    }
    if (a)
        a->pesquisa();
    else
        BuscaMapasNaoGravados();
    Libera_Frm();
    CursorPadrao();
}

// The checked type decides what is saved, not the tab in view, since the user can look at another
// tab without changing the type.
void JanelaSped::gravar() {
    if (AbaSped* a = aba(tipo()))
        a->grava();
    else
        GravaMapasNaoGravados();
}

void JanelaSped::mudarUsuario() {
    {
        // The inner block destroys the login dialog before the window reloads. Limpar runs
        // whatever the outcome of the login, because the groups depend on the current user.
        JanelaLogin janela;
        janela.carrega();
        dialogos().executaModal(janela);
    }
    Limpar();
}

void JanelaSped::copiar() {
    // Copies the grid of the checked type, even while another tab is in view.
    CopiaGrid(*grade(tipo()));
}

// Old rows and their list are dropped before the read, so after a failure the grid is empty and
// the save stays disabled.
void JanelaSped::BuscaMapasNaoGravados() {
    cmdCorrige_->setEnabled(false);
    Grade& g = *grade(TipoOcorrencia::Mapas);
    LimpaGrid(g);
    mapas_.clear();
    ssTab_->setCurrentIndex(0);
    // The qualifier is needed: the member of the same name hides the free function that reads the
    // database.
    const bool ok = tarimo::BuscaMapasNaoGravados(DataDigitada(mskDtInicial_->text()),
                                                  DataDigitada(mskDtFinal_->text()), filiaisMarcadas(), mapas_);
    if (!ok) {
        mapas_.clear();
        selecao(TipoOcorrencia::Mapas)->aposBusca();
        return;
    }
    pb_->setMinimum(0);
    pb_->setValue(0);
    // A maximum of 0 with a minimum of 0 would turn the bar into a busy indicator, hence at least
    // 1.
    pb_->setMaximum(qMax(1, int(mapas_.size())));
    {
        // This object lives for the filling only; its block closes before the selection is told of
        // the new rows.
        PreenchimentoGrade preenchimento(g);
        for (qsizetype i = 0; i < mapas_.size(); ++i) {
            const DiaSemMapa& d = mapas_[i];
            // Branch 7 is shown as "007". The last, zero-width column holds the position in
            // `mapas_`, which the save reads to find the record again.
            g.adicionaLinha({QStringLiteral("%1").arg(d.filial, 3, 10, QLatin1Char('0')),
                             d.dia.toString(QStringLiteral("dd/MM/yyyy")),
                             QStringLiteral("%1").arg(d.caixa, 3, 10, QLatin1Char('0')), d.descontos.ptBr(),
                             d.vendas.ptBr(), QString::number(i)});
            pb_->setValue(int(i) + 1);
        }
    }
    selecao(TipoOcorrencia::Mapas)->aposBusca();
    pb_->setValue(0);
    // The count call with 0 clears the quantity and leaves the save disabled, as set at the start.
    if (mapas_.isEmpty()) {
        MsgNaoLocalizado();
        mostraContagem(0);
        return;
    }
    mostraContagem(int(mapas_.size()), true); // the maps' count reads "0000"
}

// Saves the days marked in the grid. Nothing changes if the user does not confirm; otherwise the
// window is reset at the end whatever the outcome.
void JanelaSped::GravaMapasNaoGravados() {
    SelecaoGrade& s = *selecao(TipoOcorrencia::Mapas);
    if (!s.confirmaGravacao())
        return;
    Grade& g = *grade(TipoOcorrencia::Mapas);
    QList<DiaSemMapa> escolhidos;
    // Rows lead to records through the index column and not through their position in the grid. A
    // text that is no number, or an index outside `mapas_`, is skipped.
    for (int linha : s.selecionadas()) {
        bool ok = false;
        const int i = g.texto(linha, 5).toInt(&ok);
        if (ok && i >= 0 && i < mapas_.size())
            escolhidos << mapas_[i];
    }
    lblTmp_->clear();
    // The frame is disabled before control is handed to the interface, here and after each step,
    // so no second save or search can start during the run.
    Desabilita_Frm();
    CursorEspera();
    CedeInterface();
    // The dates are read from the boxes now, as Limpar empties them at the end.
    lblInfo_->setText(QStringLiteral("Gerando Mapa Resumo com base no movimento de vendas: ") + mskDtInicial_->text() +
                      QStringLiteral(" a ") + mskDtFinal_->text());
    pb_->setMinimum(0);
    pb_->setMaximum(qMax(1, int(escolhidos.size())));
    // The chosen days were copied to a list of their own, so the run does not depend on the grid.
    // The callback receives how many are done and moves the bar.
    const ResultadoMapas r = tarimo::GravaMapasNaoGravados(escolhidos, [this](int feitos) {
        pb_->setValue(feitos);
        CedeInterface();
    });
    pb_->setValue(0);
    Libera_Frm();
    CursorPadrao();
    const MensagemMapas m = MensagemGravacaoMapas(r);
    switch (m.tipo) {
    case MensagemMapas::Tipo::Sucesso:
        MsgInformacao(m.texto);
        break;
    case MensagemMapas::Tipo::Parcial:
        MsgAdvertencia(m.texto);
        break;
    case MensagemMapas::Tipo::Nenhum:
        lblInfo_->clear();
        MsgTransacao();
        // MsgTransacao has already given the general failure, so the first line of the text is
        // dropped: from "A", "B", "C" on separate lines, "B" and "C" are shown.
        MsgAdvertencia(m.texto.section(QLatin1Char('\n'), 1, -1));
        break;
    }
    // Also runs after a partial or failed save. The rows read are discarded, so days still missing
    // must be searched again with the period filled in anew.
    Limpar();
    CedeInterface();
}

} // namespace tarimo

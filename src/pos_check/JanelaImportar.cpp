/*
 * Lets the user pick a fiscal memory file, prove that it can be read and import it for one branch
 * and cash desk. The enabled state of the buttons enforces the order: a path in the box enables
 * the connection button, conecta enables the import after a full trial read, and a change of path
 * takes that back. importa hands path, branch and cash desk to ImportaMemoriaFiscal, keeps the
 * outcome in resultado_ and turns it into the report text and one closing message.
 */
#include "pos_check/JanelaImportar.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Mensagens.h"
#include "core/interface/Relogio.h"
#include "pos_check/MemoriaFiscal.h"

namespace tarimo {

namespace {

// A whole number typed in a box, or -1.
qint32 numeroDe(const QLineEdit* caixa) {
    bool ok = false;
    const qint32 v = caixa->text().trimmed().toInt(&ok);
    // The upper limit is that of a signed 16-bit number. "12" gives 12 and "0" gives 0, while an
    // empty box, "abc", "-5" and "40000" all give -1, so one negative value stands for every
    // refusal.
    return ok && v >= 0 && v <= 32767 ? v : -1;
}

} // namespace

JanelaImportar::JanelaImportar(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("formImportar"));
    setWindowTitle(QStringLiteral("Importar"));
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* linhaOrigem = new QHBoxLayout;
    txtOrigem_ = new QLineEdit(this);
    txtOrigem_->setObjectName(QStringLiteral("txtOrigem"));
    cmdPesq_ = new QPushButton(QStringLiteral(". . ."), this);
    cmdPesq_->setObjectName(QStringLiteral("CMD_PESQ"));
    linhaOrigem->addWidget(txtOrigem_);
    linhaOrigem->addWidget(cmdPesq_);
    form->addRow(QStringLiteral("Origem do Arquivo - .mdb"), linhaOrigem);
    txtFilial_ = new QLineEdit(this);
    txtFilial_->setObjectName(QStringLiteral("TxtFilial"));
    form->addRow(QStringLiteral("Filial"), txtFilial_);
    txtCaixa_ = new QLineEdit(this);
    txtCaixa_->setObjectName(QStringLiteral("TxtCaixa"));
    form->addRow(QStringLiteral("Caixa"), txtCaixa_);
    raiz->addLayout(form);
    progBar_ = new QProgressBar(this);
    progBar_->setObjectName(QStringLiteral("ProgBar"));
    progBar_->setValue(0);
    raiz->addWidget(progBar_);
    relatorio_ = new QPlainTextEdit(this);
    relatorio_->setObjectName(QStringLiteral("TxtRelatorio"));
    relatorio_->setReadOnly(true);
    raiz->addWidget(relatorio_);
    auto* botoes = new QHBoxLayout;
    cmdConectar_ = new QPushButton(QStringLiteral("Cone&xão"), this);
    cmdConectar_->setObjectName(QStringLiteral("cmdConectar"));
    // Both action buttons start disabled: origemMudou opens this one and conecta opens the import.
    cmdConectar_->setEnabled(false);
    cmdImportar_ = new QPushButton(QStringLiteral("&Importar"), this);
    cmdImportar_->setObjectName(QStringLiteral("cmdImportar"));
    cmdImportar_->setEnabled(false);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    botoes->addStretch();
    botoes->addWidget(cmdConectar_);
    botoes->addWidget(cmdImportar_);
    botoes->addWidget(cmdCancelar_);
    raiz->addLayout(botoes);

    connect(cmdPesq_, &QPushButton::clicked, this, &JanelaImportar::pesquisaArquivo);
    // textChanged also fires for setText and clear, so a path from the file dialog and the
    // emptying after a failed read go through origemMudou just like typing.
    connect(txtOrigem_, &QLineEdit::textChanged, this, &JanelaImportar::origemMudou);
    connect(cmdConectar_, &QPushButton::clicked, this, &JanelaImportar::conecta);
    connect(cmdImportar_, &QPushButton::clicked, this, &JanelaImportar::importa);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 360);
}

void JanelaImportar::carrega() {
    txtFilial_->clear();
    txtCaixa_->clear();
    if (!conexaoCentral().isOpen())
        AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"));
}

void JanelaImportar::pesquisaArquivo() {
    const QString arquivo =
        dialogos().escolheArquivo(QStringLiteral("Selecione o arquivo de dados"),
                                  QCoreApplication::applicationDirPath(), QStringLiteral("Banco de Dados (*.mdb)"));
    // An empty name means the dialog was cancelled; the path already in the box is kept.
    if (!arquivo.isEmpty())
        txtOrigem_->setText(arquivo);
}

void JanelaImportar::origemMudou() {
    // a new file needs a new connection before it can be imported
    cmdImportar_->setEnabled(false);
    cmdConectar_->setEnabled(!txtOrigem_->text().isEmpty());
}

// A rehearsal of the import: nothing read here is kept, and importa later passes on just the path.
void JanelaImportar::conecta() {
    // The branch must be 1 or more, so 0 is refused together with -1. The cash desk test below is
    // < 0, because desk 0 is accepted.
    if (numeroDe(txtFilial_) <= 0) {
        MsgAdvertencia(QStringLiteral("Informe o numero da filial"));
        txtFilial_->setFocus();
        return;
    }
    if (numeroDe(txtCaixa_) < 0) {
        MsgAdvertencia(QStringLiteral("Informe o numero do caixa"));
        txtCaixa_->setFocus();
        return;
    }
    // The branch and cash desk are checked before the file is opened.
    const QString recusa = ValidaFilialCaixa(numeroDe(txtFilial_), numeroDe(txtCaixa_));
    if (!recusa.isEmpty()) {
        MsgAdvertencia(recusa);
        return;
    }
    MemoriaFiscal arquivo;
    Falha falha;
    // The chain stops at the first step that fails, so falha describes that step and the later
    // reads are not tried. Coupons, items and rates are all read now so that an unreadable table
    // shows up before the import is offered.
    if (!arquivo.abre(txtOrigem_->text(), &falha) || !arquivo.cupons(&falha) || !arquivo.itens(&falha) ||
        !arquivo.aliquotas(&falha)) {
        dialogos().mensagem(QStringLiteral("Erro"), QStringLiteral("%1\n%2").arg(falha.codigo).arg(falha.texto),
                            Icone::Erro);
        cmdImportar_->setEnabled(false);
        // Emptying the box runs origemMudou, which disables the connection button too; the user
        // has to give a path again.
        txtOrigem_->clear();
        txtOrigem_->setFocus();
        return;
    }
    cmdImportar_->setEnabled(true);
    cmdImportar_->setFocus();
}

void JanelaImportar::importa() {
    ParametrosImportacao p;
    p.arquivo = txtOrigem_->text();
    p.filial = numeroDe(txtFilial_);
    p.caixa = numeroDe(txtCaixa_);
    // Called by the engine during the run with the amount done and the total. It captures this, so
    // the window must outlive the import.
    p.progresso = [this](int feitos, int total) {
        progBar_->setMaximum(total);
        progBar_->setValue(feitos);
        CedeInterface();
    };
    // The progress callback yields to the interface in mid-import; with the buttons disabled, a
    // click handled there cannot start a second import or close the window through Cancelar.
    cmdConectar_->setEnabled(false);
    cmdImportar_->setEnabled(false);
    cmdCancelar_->setEnabled(false);
    CursorEspera();
    // Kept in the member because ultimoResultado hands it out after the run; the next import
    // replaces it.
    resultado_ = ImportaMemoriaFiscal(p);
    CursorPadrao();
    progBar_->setValue(0);
    cmdConectar_->setEnabled(true);
    cmdImportar_->setEnabled(true);
    cmdCancelar_->setEnabled(true);

    QStringList relatorio;
    // A line about item 2 of coupon 123 starts "Cupom 123", then the date, then " item 2:". When
    // l.item is 0 the item part is left out and the line speaks of the coupon as a whole.
    for (const LinhaImportacao& l : resultado_.linhas)
        relatorio << QStringLiteral("Cupom %1 %2%3: %4 - %5")
                         .arg(l.cupom)
                         .arg(l.data.toString(QStringLiteral("dd/MM/yyyy")),
                              l.item > 0 ? QStringLiteral(" item %1").arg(l.item) : QString(), l.situacao, l.motivo);
    // The totals are added just when gravou() says something was written; otherwise the report
    // holds the individual lines alone.
    if (resultado_.gravou())
        relatorio << QStringLiteral("Cupons lidos: %1; gravados: %2; já existentes: %3. Itens gravados: %4; já "
                                    "existentes: %5; recusados: %6. Valor gravado: %7.")
                         .arg(resultado_.cuponsLidos)
                         .arg(resultado_.cuponsGravados)
                         .arg(resultado_.cuponsExistentes)
                         .arg(resultado_.itensGravados)
                         .arg(resultado_.itensExistentes)
                         .arg(resultado_.itensRecusados)
                         .arg(resultado_.valorGravado.ptBr());
    relatorio_->setPlainText(relatorio.join(u'\n'));

    switch (resultado_.situacao) {
    case SituacaoImportacao::Confirmada:
    case SituacaoImportacao::Verificada:
        MsgInformacao(MsgImportacaoConcluida);
        break;
    case SituacaoImportacao::Recusada:
        MsgAdvertencia(resultado_.mensagem);
        break;
    case SituacaoImportacao::Falhou: {
        // Rolled back: never "concluded".
        Falha f = resultado_.falha;
        // f is a copy, so resultado_ keeps the failure as the engine gave it. A failure without a
        // code gets the general database code before it goes to TrataErro, and its text becomes
        // the engine's message.
        if (f.vazia())
            f.codigo = CodigoFalha::OutraFalhaBanco;
        f.texto = resultado_.mensagem;
        TrataErro(f, true, false, true);
        MsgTransacao();
        break;
    }
    }
}

} // namespace tarimo

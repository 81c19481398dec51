/*
 * Shows the branches and their cash desks' dates as a coloured tree and copies the same data as
 * text. Carrega_Emp_Filial does the work for both the first load and F6: it opens the central
 * connection if needed, reads all nodes into nos_, rebuilds the tree and closes the connection.
 * nos_ outlives the read because Copia builds its text from it and not from the tree items.
 */
#include "pos_check/JanelaControleData.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Mensagens.h"
#include "core/configuracao/Versao.h"

namespace tarimo {

namespace {

// An invalid QColor means "leave the item's default colour", and the caller tests for it.
// TituloInativo is looked up in the application palette, so it follows the current theme.
QColor corDo(CorNo cor) {
    switch (cor) {
    case CorNo::Vermelho:
        return QColor(255, 0, 0);
    case CorNo::Teal:
        return QColor(0, 128, 128);
    case CorNo::Preto:
        return QColor(0, 0, 0);
    case CorNo::Verde:
        return QColor(0, 255, 0);
    case CorNo::Azul:
        return QColor(0, 0, 255);
    case CorNo::TituloInativo:
        return QApplication::palette().color(QPalette::Inactive, QPalette::Highlight);
    case CorNo::Padrao:
        break;
    }
    return {};
}

} // namespace

QString TituloControleData() {
    return QStringLiteral("Controle de Data dos PDVS   (F6 - Para atualizar)") + QStringLiteral(" Versão ") +
           versaoTexto();
}

JanelaControleData::JanelaControleData(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("FRM_CONTROL_DATA"));
    setWindowTitle(TituloControleData());
    auto* raiz = new QVBoxLayout(this);
    lstEmpFilial_ = new QTreeWidget(this);
    lstEmpFilial_->setObjectName(QStringLiteral("LST_EMP_FILIAL"));
    lstEmpFilial_->setHeaderHidden(true);
    // The filter watches the tree alone, so F6 reloads only while the tree has the keyboard focus.
    lstEmpFilial_->installEventFilter(this);
    raiz->addWidget(lstEmpFilial_);
    cmdCopia_ = new QPushButton(QStringLiteral("Copiar"), this);
    cmdCopia_->setObjectName(QStringLiteral("Cmd_Copia"));
    raiz->addWidget(cmdCopia_);
    connect(cmdCopia_, &QPushButton::clicked, this, &JanelaControleData::Copia);
    resize(640, 480);
}

void JanelaControleData::carrega() {
    Carrega_Emp_Filial();
}

bool JanelaControleData::Carrega_Emp_Filial() {
    // Leaving before the clear keeps the previous tree and nos_ when the connection cannot be
    // opened.
    if (!conexaoCentral().isOpen() && !AbreConexao(conexaoCentral(), QStringLiteral("VELA2.INI")))
        return false;
    lstEmpFilial_->clear();
    CursorEspera();
    bool ok = false;
    nos_ = CarregaControleData(&ok);
    QHash<QString, QTreeWidgetItem*> itens;
    const QIcon empresa = style()->standardIcon(QStyle::SP_DirIcon);
    for (const NoControleData& no : std::as_const(nos_)) {
        QTreeWidgetItem* item = nullptr;
        if (no.chavePai.isEmpty()) {
            item = new QTreeWidgetItem(lstEmpFilial_);
            item->setIcon(0, empresa);
        } else {
            QTreeWidgetItem* pai = itens.value(no.chavePai);
            // A parent must come before its children in nos_. A node whose parent is not yet in
            // itens is left out, and since it is never inserted itself, its own children are left
            // out too.
            if (!pai)
                continue;
            item = new QTreeWidgetItem(pai);
        }
        item->setText(0, no.texto);
        item->setData(0, Qt::UserRole, no.chave);
        const QColor cor = corDo(no.cor);
        if (cor.isValid())
            item->setForeground(0, cor);
        if (no.negrito) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
        itens.insert(no.chave, item);
    }
    lstEmpFilial_->expandAll();
    CursorPadrao();
    // The window reads once and lets the connection go; F6 opens it again.
    if (conexaoCentral().isOpen())
        conexaoCentral().close();
    // The tree is built from whatever nodes came back, even when the read reported failure; only
    // this result tells the caller.
    return ok;
}

void JanelaControleData::Copia() {
    dialogos().copiaTexto(QString());
    dialogos().copiaTexto(TextoCopiaControleData(nos_));
    MsgInformacao(MsgDadosCopiados);
}

bool JanelaControleData::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == lstEmpFilial_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F6) {
        Carrega_Emp_Filial();
        // Returning true keeps F6 from reaching the tree; other events go on as usual.
        return true;
    }
    return QWidget::eventFilter(alvo, evento);
}

} // namespace tarimo

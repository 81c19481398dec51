/*
 * Connects the two coupon grids and the two consolidation buttons of the window to the actions on
 * a finished search. A context menu yields an action, which runs on a copy of the grid's rows; the
 * cells it changed, the rows it marked and the totals are then written back to the screen. Every
 * action takes its branch, cash desk and date from the filter kept with the last search, so a
 * search must come first and editing a filter box blocks the actions until the next one. Errors
 * raised while an action runs are caught at one point and shown in the error window.
 */
#include "pos_check/JanelaPdvMovAcoes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/erros/Encerramento.h"
#include "core/erros/Falha.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"
#include "core/erros/TrataErro.h"
#include "pos_check/AcoesCupom.h"
#include "pos_check/Conferencia.h"
#include "pos_check/JanelaPdvMov.h"

namespace tarimo {

namespace {

// The data rows of a grid as the action reads them (index 0 = grid row 1).
QList<QStringList> linhasDa(const Grade& g) {
    QList<QStringList> r;
    for (int l = 1; l < g.linhas(); ++l) {
        QStringList celulas;
        for (int c = 0; c < g.colunas(); ++c)
            celulas << g.texto(l, c);
        r << celulas;
    }
    return r;
}

// The keys of the last search, kept with its rows; nothing when a filter was
// edited since (said so).
std::optional<ContextoAcao> contextoDa(const JanelaPdvMov& j) {
    // Reads the kept filter, not the boxes, so an action cannot hit a different branch or day than
    // the rows on screen.
    const std::optional<FiltroConferencia> f = j.filtroPesquisado();
    if (!f) {
        MsgInconsistencia(MsgPesquiseNovamente);
        return std::nullopt;
    }
    return ContextoAcao{f->filial, f->caixa, f->data};
}

// Anything no procedure expected ends in the error window, never out of a
// click.
template <typename F>
void protegido(JanelaPdvMov* janela, F&& f) {
    try {
        f();
    } catch (const ProgramaEncerrado&) {
        // The end of the program has its own handler, placed first, so that it travels on instead
        // of being shown as an error.
        CursorPadrao();
        throw;
    } catch (const std::exception& e) {
        CursorPadrao();
        Falha falha;
        falha.codigo = CodigoFalha::OutraFalhaBanco;
        falha.texto = QString::fromLocal8Bit(e.what());
        falha.origem = janela->objectName();
        TrataErro(falha, true, false, false, nullptr, false, janela->objectName());
    }
}

} // namespace

// The window must already have built its controls, because they are looked up here by object name;
// one that is not found is simply left unconnected. The window is the parent and so deletes this
// object.
AcoesPdvMov::AcoesPdvMov(JanelaPdvMov* janela) : QObject(janela), janela_(janela) {
    setObjectName(QStringLiteral("AcoesPdvMov"));
    fiscal_ = janela->findChild<Grade*>(QStringLiteral("MSHFCuponsFiscais"));
    naoFiscal_ = janela->findChild<Grade*>(QStringLiteral("MSHFCuponsNaoFiscais"));
    // Without this policy Qt does not emit customContextMenuRequested.
    for (Grade* g : {fiscal_, naoFiscal_})
        if (g)
            g->setContextMenuPolicy(Qt::CustomContextMenu);
    if (fiscal_)
        connect(fiscal_, &Grade::customContextMenuRequested, this, [this] { menuFiscal(); });
    if (naoFiscal_)
        connect(naoFiscal_, &Grade::customContextMenuRequested, this, [this] { menuNaoFiscal(); });
    if (auto* b = janela->findChild<QPushButton*>(QStringLiteral("CMDCorrigirConsldVd")))
        connect(b, &QPushButton::clicked, this, &AcoesPdvMov::corrigeConsolidacao);
    if (auto* b = janela->findChild<QPushButton*>(QStringLiteral("CmdReenviar")))
        connect(b, &QPushButton::clicked, this, &AcoesPdvMov::reenviaConsolidacao);
}

void AcoesPdvMov::menuFiscal() {
    if (!fiscal_)
        return;
    // The right button does not move the selection: the row last selected.
    const int corrente = fiscal_->linhaCorrente();
    if (corrente < 1)
        return;
    if (!janela_->filtroPesquisado()) {
        MsgInconsistencia(MsgPesquiseNovamente);
        return;
    }
    // Grid row 5 is entry 4 of the list. An index past the end gives value() an empty row instead
    // of a crash.
    const std::optional<AcaoCupom> acao = EscolheAcao(MenuFiscal(linhasDa(*fiscal_).value(corrente - 1)));
    if (acao)
        executa(*fiscal_, *acao, true);
}

void AcoesPdvMov::menuNaoFiscal() {
    if (!naoFiscal_)
        return;
    const int corrente = naoFiscal_->linhaCorrente();
    if (corrente < 1)
        return;
    const std::optional<FiltroConferencia> pesquisado = janela_->filtroPesquisado();
    if (!pesquisado) {
        MsgInconsistencia(MsgPesquiseNovamente);
        return;
    }
    // This menu depends on the row and also on whether the search was made with a cash desk number
    // of zero or more.
    const std::optional<AcaoCupom> acao =
        EscolheAcao(MenuNaoFiscal(linhasDa(*naoFiscal_).value(corrente - 1), pesquisado->caixa >= 0));
    if (acao)
        executa(*naoFiscal_, *acao, false);
}

void AcoesPdvMov::executa(Grade& grade, AcaoCupom acao, bool fiscal) {
    protegido(janela_, [&] {
        const std::optional<ContextoAcao> contexto = contextoDa(*janela_);
        if (!contexto)
            return;
        QList<QStringList> linhas = linhasDa(grade);
        // The untouched copy shows afterwards which cells the action changed.
        const QList<QStringList> antes = linhas;
        // Rows keep their numbers while the walk yields to the interface.
        grade.bloqueiaOrdenacao(true);
        CursorEspera();
        ResultadoAcao r;
        try {
            r = ExecutaAcaoCupom(acao, linhas, grade.linhaCorrente() - 1, *contexto);
        } catch (...) {
            // Sorting must be released on failure too, or the grid would stay locked; protegido
            // then restores the cursor.
            grade.bloqueiaOrdenacao(false);
            throw;
        }
        grade.bloqueiaOrdenacao(false);
        CursorPadrao();
        // Indexes count data rows, so entry 0 goes to grid row 1. Only cells that differ are
        // written.
        for (int i : r.alteradas)
            for (int c = 0; c < linhas[i].size(); ++c)
                if (linhas[i][c] != antes[i].value(c))
                    grade.defineTexto(i + 1, c, linhas[i][c]);
        const QColor vermelho = janela_->corPendencia();
        // The added 1 also keeps entry 0 away from row 0, which Pinta_Row takes as the last row.
        for (int i : r.marcadas)
            JanelaPdvMov::Pinta_Row(grade, vermelho, i + 1);
        // The sums read the grid itself, so they must follow the writing of the changed cells.
        if (fiscal && r.recalculaTotais) {
            if (auto* l = janela_->findChild<QLabel*>(QStringLiteral("LBL_TOT_VD_LIQ")))
                l->setText(SomaColunaGrid(grade, ColunaFiscal::ValorPdv).ptBr());
            if (auto* l = janela_->findChild<QLabel*>(QStringLiteral("LBL_TOT_VD_TARIMO")))
                l->setText(SomaColunaGrid(grade, ColunaFiscal::ValorTarimo).ptBr());
        }
        // Comes last because the indexes above refer to the rows as they were before the list is
        // rebuilt.
        if (r.reconstroiNaoFiscal)
            janela_->Busca_Pdv_Vd_Nao_Fiscal();
    });
}

void AcoesPdvMov::atualizaConsolidacao() {
    const std::optional<FiltroConferencia> f = janela_->filtroPesquisado();
    if (!f)
        return;
    ConsolidacaoLoja c;
    // When the read fails, the value and the UUID already shown stay as they are.
    if (!LeConsolidacaoLoja(ContextoAcao{f->filial, f->caixa, f->data}, c))
        return;
    if (auto* l = janela_->findChild<QLabel*>(QStringLiteral("LBL_VLR_VENDA_LIQUIDA")))
        l->setText(c.valor.ptBr());
    if (auto* t = janela_->findChild<QPlainTextEdit*>(QStringLiteral("TXT_UUID")))
        t->setPlainText(c.uuid);
}

namespace {
QString uuidDa(JanelaPdvMov* j) {
    auto* t = j->findChild<QPlainTextEdit*>(QStringLiteral("TXT_UUID"));
    return t ? t->toPlainText() : QString();
}
} // namespace

void AcoesPdvMov::corrigeConsolidacao() {
    protegido(janela_, [&] {
        const std::optional<ContextoAcao> contexto = contextoDa(*janela_);
        // The boxes are read again only after a correction that was recorded; any other result
        // leaves them alone.
        if (contexto && CorrigeConsolidacao(*contexto, uuidDa(janela_)) == ResultadoCorrecao::Gravada)
            atualizaConsolidacao();
    });
}

void AcoesPdvMov::reenviaConsolidacao() {
    protegido(janela_, [&] {
        if (const std::optional<ContextoAcao> contexto = contextoDa(*janela_))
            ReenviaConsolidacao(*contexto, uuidDa(janela_));
    });
}

} // namespace tarimo

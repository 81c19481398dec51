#pragma once
// Tab 1 of FRM_PIS_COFINS, "Participantes": invoices with a missing, unknown
// or badly registered participant (FLEX_PART), participants without city
// (FLEX_PART_CID) and clients with a weak state registration
// (FLEX_PART_INSC_EST); the sub-options that choose the search, the floating
// code panel and the four saves. "Altera Participante" refuses an empty or
// unknown code, or a client on a supplier's invoice, before its question.
#include <optional>

#include "sped/AbaSped.h"
#include "sped/Participantes.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarimo {

inline const QString MsgSelecioneOpcao = QStringLiteral("Selecione uma opção para pesquisa.");
inline const QString MsgCidadeInvalida = QStringLiteral("Informe um código de cidade válido.");
inline const QString MsgInformeCidadeSemLocalizada =
    QStringLiteral("Informe o novo código da cidade: há participantes marcados sem cidade localizada.");
inline const QString TextoAvisoIsento = QStringLiteral(
    "Atenção!!! Ao gravar, todos os registros selecionados terão a Inscrição Estadual alterada para \"ISENTO\"");

// Where FLEX_PART keeps what the saves read.
namespace colpart {
inline constexpr int Filial = 1, Tipo = 2, Numero = 3, Valor = 4, CdPes = 5, Nome = 6, Documento = 7, NumeroErp = 8,
                     ValorErp = 9, CodigoErp = 10, NomeErp = 11, DocumentoErp = 12, CdNf = 13, DestOrig = 14,
                     Fantasia = 15, Pessoa = 16, Endereco = 17, NumeroEnd = 18, Bairro = 19, Cep = 20, Municipio = 21,
                     ErroDocumento = 22, Indice = 23;
}

class AbaParticipantes : public AbaSped {
    // no Q_OBJECT: the tab only connects lambdas, and its engine types stay out of the shared moc unit
public:
    enum class SubOpcao { Nenhuma, PorCodigo, Cidade, NaoLocalizados, InscricaoEstadual };

    AbaParticipantes(MolduraSped& moldura, QWidget* pai);

    TipoOcorrencia tipo() const override { return TipoOcorrencia::Participantes; }
    Grade* grade() const override;
    SelecaoGrade* selecao() const override;
    void Limpar() override;
    bool preparaPesquisa(QString& pergunta) override;
    void pesquisa() override;
    void grava() override;

    // The sub-option ticked, in the order the search tests them.
    SubOpcao subOpcao() const;
    Grade* gradePart() const { return gradePart_; }
    Grade* gradeCidade() const { return gradeCid_; }
    Grade* gradeInscricao() const { return gradeInsc_; }
    SelecaoGrade* selecaoPart() const { return selPart_; }
    SelecaoGrade* selecaoCidade() const { return selCid_; }
    SelecaoGrade* selecaoInscricao() const { return selInsc_; }

    // Fill the grids from the searches (rows unselected, documents failing
    // the check painted) and the labels with the counts.
    void mostra(const BuscaNotas& busca);
    void mostra(const BuscaSemCidade& busca);
    void mostra(const BuscaInscricao& busca);
    // FLEX_PART's rule.
    bool aceitaPart(int linha) const;
    // "Altera Participante": true when the code typed may go on the selected
    // invoices; otherwise the refusal was shown (empty or unknown code, an
    // invoice of another kind of participant).
    bool confereCodigoParaAlterar();

private:
    void contagem(int linhas, int localizados, int naoLocalizados, int ambiguos);
    template <typename T>
    QList<T> escolhidas(Grade& grade, SelecaoGrade& selecao, const QList<T>& linhas, int colunaIndice,
                        QList<int>& linhasGrade) const;
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void subOpcaoClicada(QCheckBox* caixa, bool marcada);
    void atualizaHabilitacao();
    void mostraGrade(SubOpcao sub);
    void mostraPainel(bool porCodigo);
    void tipoParticipanteEscolhido(bool cliente);
    bool confereCodigo(QLineEdit* caixa, QLabel* nome, bool cliente);
    void confereCidade();
    void escolheNaPesquisa(bool cliente);

    QCheckBox* chkPorCodigo_ = nullptr;
    QCheckBox* chkCidade_ = nullptr;
    QCheckBox* chkNaoLocaliz_ = nullptr;
    QCheckBox* chkInscEst_ = nullptr;
    QCheckBox* chkForZero_ = nullptr;
    QCheckBox* chkAltParticip_ = nullptr;
    QPushButton* cmdCod_ = nullptr;
    QCheckBox* chkTodos_ = nullptr;
    QLabel* lblNovoCid_ = nullptr;
    QLineEdit* txtCid_ = nullptr;
    QLabel* lblNomeCid_ = nullptr;
    QLabel* lblAvisoInsc_ = nullptr;
    QGroupBox* pfPart_ = nullptr;
    QGroupBox* frameTipo_ = nullptr;
    QRadioButton* optCliente_ = nullptr;
    QRadioButton* optFornecedor_ = nullptr;
    QLineEdit* txtCdCliente_ = nullptr;
    QLineEdit* txtCdForn_ = nullptr;
    QPushButton* cmdPesqCliente_ = nullptr;
    QPushButton* cmdPesqForn_ = nullptr;
    QLabel* lblCliente_ = nullptr;
    QLabel* lblFornecedor_ = nullptr;
    QLabel* lblNomeCliente_ = nullptr;
    QLabel* lblNomeForn_ = nullptr;
    QLabel* imgFecha_ = nullptr;
    Grade* gradePart_ = nullptr;
    Grade* gradeCid_ = nullptr;
    Grade* gradeInsc_ = nullptr;
    SelecaoGrade* selPart_ = nullptr;
    SelecaoGrade* selCid_ = nullptr;
    SelecaoGrade* selInsc_ = nullptr;
    QList<NotaParticipante> notas_;
    QList<ParticipanteSemCidade> semCidade_;
    QList<ClienteInscricao> inscricoes_;
};

} // namespace tarimo

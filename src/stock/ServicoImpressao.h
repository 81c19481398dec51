#pragma once
// The replenishment printing service's engine, shared by the window
// FRM_IMP_PEDIDO_ON_LINE and the command line: finds today's unprinted
// replenishments and prints each one as a picking list.
//
// Each replenishment is claimed, printed and marked in one transaction: its
// header row is locked without waiting (a row locked by another workstation is
// skipped), EST_PROD_TRANSF_IMP is read again, the list printed, and only once
// the printer accepted it the mark is inserted and the transaction committed.
// So two services never print the same list, and a list that did not print
// is never marked; a workstation that dies mid-print releases its lock with
// its connection.
#include <QList>
#include <QString>
#include <functional>

#include "stock/ListaSeparacao.h"

namespace tarimo {

inline const QString SecaoImpressaoOnLine = QStringLiteral("Impressao OnLine");
inline const QString ChaveImpressaoPerfumaria = QStringLiteral("Impressao Perfumaria");
inline const QString ChaveLinhasPerfumaria = QStringLiteral("Linhas perfumaria");
inline const QString ChaveImpressaoEnderecamento = QStringLiteral("Impressao Enderecamento");

struct OpcoesServicoImpressao {
    bool somenteOnLine = false;     // ChkImpressaoPedidoOnLine: kind 1 only
    bool perfumaria = false;        // ChkPerf: only replenishments of these lines
    QList<qint32> linhasPerfumaria; // CD_SC values
    bool ordenarPorCodigo = false;  // ChkOrdem
};

// "Linhas perfumaria": the whole numbers of the comma-separated list; other
// entries ignored; an empty setting is line 6.
QList<qint32> LeLinhasPerfumaria(const QString& configuracao);
// The configured design: "Impressao Enderecamento" 0 (or absent) is EST_039.
DesenhoLista DesenhoConfigurado();

struct ChaveRessuprimento {
    qint16 filial = 0;
    qint32 codigo = 0;
    bool operator==(const ChaveRessuprimento&) const = default;
};

// The statements, as text, for the database kind (tested as text for SQL
// Server; PostgreSQL runs them).
QString InstrucaoBuscaPendentes(const QString& tipoBanco, bool perfumaria, int quantidadeLinhas, bool somenteOnLine);
QString InstrucaoReservaCabecalho(const QString& tipoBanco);
QString InstrucaoItensLista(DesenhoLista desenho, bool perfumaria, bool ordenarPorCodigo);

// Prepares the central connection for polling, once after each opening: on
// PostgreSQL the session runs without parallel workers, whose start costs
// far more than the few index look-ups the poll needs every 6 seconds.
bool AjustaSessaoServico();

// Today's unprinted replenishments of company 1 ("today": DT_CAD from the
// server's midnight to the next), in one statement. *ok false when the search failed (reason in
// *erro).
QList<ChaveRessuprimento> BuscaRessuprimentosPendentes(const OpcoesServicoImpressao& opcoes, bool* ok,
                                                       QString* erro = nullptr);

// Where a list goes: a printer or a PDF folder.
class SaidaLista {
public:
    virtual ~SaidaLista() = default;
    // true only when the whole list was accepted.
    virtual bool imprime(const ChaveRessuprimento& chave, const QList<PaginaLista>& paginas, QString* erro) = 0;
};

// PASTA/ressuprimento_FFF_CCCCCC.pdf, written under a temporary name first.
class SaidaPdf final : public SaidaLista {
public:
    explicit SaidaPdf(const QString& pasta) : pasta_(pasta) {}
    bool imprime(const ChaveRessuprimento& chave, const QList<PaginaLista>& paginas, QString* erro) override;
    static QString nomeArquivo(const ChaveRessuprimento& chave);

private:
    QString pasta_;
};

// A printer of the workstation (empty name = the default one).
class SaidaImpressora final : public SaidaLista {
public:
    explicit SaidaImpressora(const QString& nome) : nome_(nome) {}
    bool imprime(const ChaveRessuprimento& chave, const QList<PaginaLista>& paginas, QString* erro) override;

private:
    QString nome_;
};

// The printer a service would use: the named one when it exists, else the
// default one; empty when there is none (*erro says why).
QString ImpressoraEscolhida(const QString& nome, QString* erro);

enum class SituacaoRessuprimento { Impresso, SemItens, EmOutraEstacao, Falhou };
// "impresso", "sem itens", "em outra estacao", "falhou".
QString TextoSituacao(SituacaoRessuprimento situacao);

struct ResultadoRessuprimento {
    ChaveRessuprimento chave;
    SituacaoRessuprimento situacao = SituacaoRessuprimento::Falhou;
    QString motivo;               // why it failed
    bool talvezDuplicado = false; // printed, but the mark was lost with the commit
};

// Claims, prints and marks one replenishment.
ResultadoRessuprimento ProcessaRessuprimento(const ChaveRessuprimento& chave, const OpcoesServicoImpressao& opcoes,
                                             DesenhoLista desenho, SaidaLista& saida);

struct ResultadoVerificacao {
    bool buscaOk = false;
    QString erroBusca;
    // The central connection is gone and could not be opened again (at the
    // start of this poll, or lost by its search): the next poll tries again.
    bool semConexao = false;
    // Lost at an earlier poll and opened again by this one.
    bool reconectou = false;
    QList<ResultadoRessuprimento> ressuprimentos;
    bool falhou() const;
};

// One poll: the central connection opened again when it was lost (with the
// settings it was opened with), then the search, then each replenishment in
// turn. `continua` is asked
// before each (false stops the poll between two lists); `concluido` hears of
// each as it ends.
ResultadoVerificacao ExecutaVerificacao(const OpcoesServicoImpressao& opcoes, SaidaLista& saida,
                                        const std::function<bool()>& continua = {},
                                        const std::function<void(const ResultadoRessuprimento&)>& concluido = {});

} // namespace tarimo

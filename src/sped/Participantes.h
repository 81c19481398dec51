#pragma once
// Participant corrections of the SPED files: invoices whose participant is not
// registered centrally (or has a given code), participants without a city,
// clients with a weak state registration, and the four saves that correct
// them. Widget-free: the adjustments window and the command-line check share
// it. The invoices are compared with the outside ERP's by batches (one
// statement per table and up to LoteErpParticipantes invoices), never one
// statement per row; an ERP invoice is matched by branch, number without
// leading zeros, period and (where the ERP keeps it comparable) the exact
// value, and an invoice matched by several ERP invoices takes nothing and is
// counted apart. Documents are compared as their letters and digits only, on
// both sides. Searches show nothing per row; saves write each occurrence in a
// transaction of its own (see GravacaoOcorrencias.h).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/dados/Dinheiro.h"
#include "sped/GravacaoOcorrencias.h"

namespace tarimo {

class Dialeto;

inline constexpr int LoteErpParticipantes = 500;

// DEST_ORIG of the movement nature.
inline constexpr qint16 DestOrigCliente = 0;
inline constexpr qint16 DestOrigFornecedor = 1;
inline constexpr qint16 DestOrigFilial = 2;

inline const QString MsgInformeCodigoPesquisa = QStringLiteral(" Informe um código para pesquisa");
inline const QString MsgNaoGravou = QStringLiteral("Não foi possível gravar o(s) registro(s).");
inline const QString PerguntaInscricaoIsento =
    QStringLiteral("Deseja realmente alterar a Inscrição Estadual deste(s) Cliente(s) para ISENTO ?");
inline const QString InscricaoIsento = QStringLiteral("ISENTO");

struct FiltroParticipantes {
    QDate de, ate;
    QList<qint32> filiais;
    bool somenteCodigoZero = false; // "Somente notas onde o Participante está com código = 0 "
    bool consultaErp = true;        // false: central rules only (the command-line check)
};

// "CLI", "FOR", "FIL" or "SEM" by DEST_ORIG.
QString SiglaParticipante(qint16 destOrig);
// CD_PES: the kind, "_" and the code ("CLI_123").
QString ChaveParticipante(qint16 destOrig, qint32 codigo);
// Letters and digits of a document, upper-cased: how documents are compared.
QString DocumentoSemPontuacao(const QString& documento);
// Municipality names compared: accents and case ignored, blanks squeezed.
QString NomeMunicipioComparavel(const QString& nome);

// One row of FLEX_PART: an invoice, its central participant and what the
// outside ERP knows of the same invoice.
struct NotaParticipante {
    qint32 filial = 0;
    bool entrada = true; // "ENT" / "SAI"
    qint32 numero = 0;
    Dinheiro valor; // VLR_TOT_PROD
    qint32 cdNf = 0;
    qint16 destOrig = -1;
    qint32 codigo = 0; // CD_FORN / CD_CLI as the search saw it
    QString nome;      // central name; empty when not registered
    QString documento; // central document ("00000000000" when none)

    // outside ERP
    bool achadoErp = false;
    bool ambiguoErp = false; // several ERP invoices matched: nothing taken
    QString numeroErp;
    Dinheiro valorErp;
    QString codigoErp; // the central code the ERP keeps
    QString nomeErp, documentoErp, fantasiaErp;
    qint16 pessoaErp = 0; // 1 company ("J")
    QString enderecoErp, bairroErp, cepErp, municipioErp;
    std::optional<qint32> cidadeErp; // central city of the ERP municipality; none when none or ambiguous
    bool documentoErpInvalido = false;

    QString tipoTexto() const { return entrada ? QStringLiteral("ENT") : QStringLiteral("SAI"); }
    QString chave() const { return ChaveParticipante(destOrig, codigo); }
    // Whether the row may be ticked: with "Altera Participante" or the zero
    // filter any row; otherwise only rows with an ERP invoice and a valid document.
    bool selecionavel(bool alteraOuCodigoZero) const;
};

struct BuscaNotas {
    bool ok = false;
    QList<NotaParticipante> linhas;
    int localizados = 0;    // found in the ERP
    int naoLocalizados = 0; // not found
    int ambiguos = 0;       // several ERP invoices: counted apart
};

// The unregistered participants of the period's invoices.
BuscaNotas BuscaParticipantesNaoLocalizados(const FiltroParticipantes& filtro);
// The invoices of one participant code (incoming CD_FORN, outgoing CD_CLI),
// every row looked up.
BuscaNotas BuscaParticipantesPorCodigo(const FiltroParticipantes& filtro, qint32 codigo);

// One row of FLEX_PART_CID.
struct ParticipanteSemCidade {
    QString tipo; // "CLI", "FOR", "FIL"
    qint32 codigo = 0;
    qint16 pessoa = 0;
    QString nome, documento;
    bool documentoInvalido = false;
    bool achadoErp = false;
    bool ambiguoErp = false; // the document is more than one ERP participant of the kind
    QString participanteErp, municipioErp;
    std::optional<qint32> cidade; // never 15 by default: none when not found
};
struct BuscaSemCidade {
    bool ok = false;
    QList<ParticipanteSemCidade> linhas;
    int localizados = 0, naoLocalizados = 0, ambiguos = 0;
};
BuscaSemCidade BuscaParticipantesCidadeInvalida(const FiltroParticipantes& filtro);

// One row of FLEX_PART_INSC_EST.
struct ClienteInscricao {
    qint32 codigo = 0;
    QString nome, documento;
    QString inscricao; // as stored ("" for null)
    bool inscricaoNula = false;
    qint16 pessoa = 0;
    bool documentoInvalido = false;
};
struct BuscaInscricao {
    bool ok = false;
    QList<ClienteInscricao> linhas;
};
// Clients of the period's invoices whose registration is null, blank or
// shorter than 11 characters and not "ISENTO".
BuscaInscricao BuscaInscricaoEstadual(const FiltroParticipantes& filtro);

// Registered participants of the period's invoices whose central document
// fails the CPF/CNPJ check, one row per participant (kind and code).
BuscaNotas BuscaDocumentosInvalidos(const FiltroParticipantes& filtro);

// City of a municipality name among the central cities: the only city whose
// municipality has that name (accents and case ignored); none when there is
// none or the name belongs to several cities (two states). One read of the
// central municipalities per call; give several names at once.
QList<std::optional<qint32>> BuscaCidadePorMunicipio(const QStringList& nomes);

// The name of a city (DS_CID) for the new-city box; nothing when the code is
// unknown. And the name of a client (RZ_CLI) or supplier (RZ_FORN) of company
// 1 for the code boxes of the participant panel; nothing when not registered.
std::optional<QString> NomeCidade(qint32 codigo);
std::optional<QString> NomeParticipante(qint16 destOrig, qint32 codigo);

// --- saves ------------------------------------------------------------------
// Told the number of occurrences handled so far, after each one.
using ProgressoGravacao = std::function<void(int)>;

// The city of each participant: `cidadeDigitada` when given (it must exist in
// GLB_CID), else the row's city; a row with neither fails. Branches are left
// alone and reported. The update requires the city still null or 0; each
// change logged in GLB_CID_ALT_PARTICIPANTE.
QList<ResultadoOcorrencia> GravaCidadeParticipante(const QList<ParticipanteSemCidade>& linhas,
                                                   std::optional<qint32> cidadeDigitada, qint32 usuario,
                                                   const ProgressoGravacao& progresso = {});

// "ISENTO" on each client whose registration is still as the search saw it,
// logged in RC_CLI_ALT_INSC_EST_ISENTO with the old value.
QList<ResultadoOcorrencia> GravaInscricaoIsento(const QList<ClienteInscricao>& linhas, qint32 usuario,
                                                const ProgressoGravacao& progresso = {});

// "Altera Participante": the reason to refuse the change before the question,
// or nothing. The code must be a registered client (novoTipo
// DestOrigCliente) or supplier, and every row's participant kind must be that
// kind. Reads the central database.
std::optional<QString> RecusaAlteraParticipante(const QList<NotaParticipante>& linhas, qint16 novoTipo,
                                                const QString& novoCodigo);
// Puts the code on the invoices whose participant is still the one seen,
// logged in EST_NF_ALT_PARTICIPANTE. Checks RecusaAlteraParticipante again and
// writes nothing when it refuses.
QList<ResultadoOcorrencia> AlteraParticipanteNotas(const QList<NotaParticipante>& linhas, qint16 novoTipo,
                                                   const QString& novoCodigo, qint32 usuario,
                                                   const ProgressoGravacao& progresso = {});

// The default save: the participant of each invoice is the central one whose
// document is the ERP's (branches by CGC); a client or supplier not found is
// registered from the ERP's data under a code drawn by ObtemProxRegistroLock.
// Rows without an ERP invoice, with an invalid ERP document or whose
// document is several central participants are refused.
QList<ResultadoOcorrencia> GravaParticipanteNotas(const QList<NotaParticipante>& linhas, qint32 usuario,
                                                  const ProgressoGravacao& progresso = {});

// --- statements (SQL text for a kind of database) ----------------------------
// The central invoice statement of the code-based searches; binds the dates
// and branches of each part, then the code when `porCodigo`.
QString InstrucaoNotasParticipantes(const Dialeto& d, qsizetype filiais, bool codigoZero, bool porCodigo);
QString InstrucaoParticipantesSemCidade(const Dialeto& d, qsizetype filiais);
QString InstrucaoInscricaoEstadual(const Dialeto& d, qsizetype filiais);
// The outside ERP's batch statements in its dialect: the invoices of one
// header table with their participants (binds the dates, the branches, then
// the numbers without leading zeros), and the suppliers then clients of some
// documents (binds the documents twice).
QString InstrucaoNotasErpLote(const Dialeto& erp, bool entrada, bool tabela100, bool clientes, qsizetype filiais,
                              qsizetype numeros);
QString InstrucaoParticipantesErpPorDocumento(const Dialeto& erp, qsizetype documentos);

} // namespace tarimo

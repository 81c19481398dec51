// Participant corrections on a real central database and the ERP stand-in:
// the central statements as SQL Server text, each search (unregistered
// participants, by code, without city, weak state registration) with its edge
// cases, and each save with its rows and logs, a concurrent change failing one
// occurrence, a killed backend leaving each occurrence whole, and two
// workstations drawing distinct codes.
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dialeto.h"
#include "sped/Participantes.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

// These text tests need no connection: the dialect object alone turns each builder into SQL Server
// text. The registration statement is compared whole, while the longer ones are checked by the
// fragments that depend on their arguments, so a change in wording elsewhere passes here and has
// to be caught by the database tests below.
TEST(ParticipantesTexto, InstrucoesCentraisSqlServer) {
    const auto d = criaDialeto(QStringLiteral("SQL SERVER"));
    // Two branches give two marks in each IN. Each half of the UNION binds its own dates and
    // branches, so eight values are bound in this order: date, date, branch, branch for incoming
    // invoices, then the same four for outgoing ones. UNION without ALL also drops repeats, so a
    // client with many invoices is listed once, whichever side they are on.
    EXPECT_EQ(
        InstrucaoInscricaoEstadual(*d, 2),
        QStringLiteral(
            "SELECT C.CD_CLI AS CD_PES, C.RZ_CLI AS NM_RAZAO, C.INSC_EST AS INSC_EST, C.CGC_CPF AS CPF_CGC, "
            "C.PESSOA AS PESSOA FROM EST_NF_ENT N INNER JOIN GLB_MOV_OP M ON M.CD_MOV_OP = N.CD_NT_MOV INNER "
            "JOIN RC_CLI C ON C.CD_EMP = N.CD_EMP AND C.CD_CLI = N.CD_FORN WHERE M.DEST_ORIG = 0 AND N.CD_EMP = 1 "
            "AND N.DT_ENT BETWEEN ? AND ? AND N.CD_FILIAL IN (?,?) AND (C.INSC_EST IS NULL OR UPPER(C.INSC_EST) "
            "<> 'ISENTO') UNION SELECT C.CD_CLI AS CD_PES, C.RZ_CLI AS NM_RAZAO, C.INSC_EST AS INSC_EST, "
            "C.CGC_CPF AS CPF_CGC, C.PESSOA AS PESSOA FROM EST_NF_SAI N INNER JOIN GLB_MOV_OP M ON M.CD_MOV_OP "
            "= N.CD_NT_MOV INNER JOIN RC_CLI C ON C.CD_EMP = N.CD_EMP AND C.CD_CLI = N.CD_CLI WHERE M.DEST_ORIG "
            "= 0 AND N.CD_EMP = 1 AND N.DT_EMI_NF BETWEEN ? AND ? AND N.CD_FILIAL IN (?,?) AND (C.INSC_EST IS "
            "NULL OR UPPER(C.INSC_EST) <> 'ISENTO') ORDER BY CD_PES, NM_RAZAO"));
    // Three branches with both optional conditions turned on, which shows how they combine: the
    // fixed code-0 condition comes first and the bound code comes last, after the branches. ACHADO
    // is 0 only for kinds 0, 1 and 2 with no matching record. Another kind falls to the ELSE and
    // counts as found, which keeps it out of the unregistered list.
    const QString notas = InstrucaoNotasParticipantes(*d, 3, true, true);
    EXPECT_TRUE(notas.startsWith(QStringLiteral(
        "SELECT DISTINCT 'ENT' AS TIPO, M.DEST_ORIG AS DEST_ORIG, N.CD_FORN AS COD_PES, CASE WHEN M.DEST_ORIG = 1 AND "
        "F.CD_FORN IS NOT NULL THEN 1 WHEN M.DEST_ORIG = 2 AND L.CD_FILIAL IS NOT NULL THEN 1 WHEN M.DEST_ORIG = 0 AND "
        "C.CD_CLI IS NOT NULL THEN 1 WHEN M.DEST_ORIG IN (0, 1, 2) THEN 0 ELSE 1 END AS ACHADO")));
    // The bound order matters here: dates, three branches, then the code. Each side of the UNION
    // ALL repeats the whole set, so a caller must bind it twice.
    EXPECT_TRUE(notas.contains(QStringLiteral(
        "WHERE N.CD_EMP = 1 AND N.DT_ENT BETWEEN ? AND ? AND N.CD_FILIAL IN (?,?,?) AND N.CD_FORN = 0 AND N.CD_FORN = "
        "? UNION ALL SELECT DISTINCT 'SAI'")));
    EXPECT_TRUE(notas.contains(QStringLiteral("ELSE 'SEM CLASSIFICACAO DESTINATARIO' END")));
    EXPECT_TRUE(notas.endsWith(QStringLiteral(
        "N.DT_EMI_NF BETWEEN ? AND ? AND N.CD_FILIAL IN (?,?,?) AND N.CD_CLI = 0 AND N.CD_CLI = ? ORDER BY "
        "CD_FILIAL, NM_RAZAO, CD_NF")));
    // With one branch, five UNIONs join six selects, and 18 marks fit two dates and one branch for
    // each of them (6 x 3). Adding a select or a condition changes both counts together.
    const QString cidade = InstrucaoParticipantesSemCidade(*d, 1);
    EXPECT_EQ(cidade.count(QStringLiteral(" UNION ")), 5);
    EXPECT_EQ(cidade.count(QLatin1Char('?')), 18);
    EXPECT_TRUE(cidade.contains(QStringLiteral("SELECT 'FIL' AS TIPO, 1 AS PESSOA, P.CD_FILIAL AS COD_PART")));
    // A city that is null and a city that is 0 both count as missing. Type and code after the name
    // make the order fixed when two participants share a name; the save test further down relies
    // on the list order.
    EXPECT_TRUE(cidade.endsWith(QStringLiteral("AND (P.CD_CID IS NULL OR P.CD_CID = 0) ORDER BY NOME_PART, TIPO, "
                                               "COD_PART")));
    // no statement needs what SQL Server lacks
    for (const QString& s : {notas, cidade})
        EXPECT_FALSE(s.contains(QStringLiteral("LIMIT")) || s.contains(QStringLiteral("ILIKE")));
}

// The ERP side is read in batches, with the numbers of branches and invoices giving the number of
// marks in each IN.
TEST(ParticipantesTexto, LotesDoErpSqlServer) {
    const auto d = criaDialeto(QStringLiteral("SQL SERVER"));
    // Branch and invoice numbers are compared without leading zeros. PATINDEX finds the first
    // character other than 0, so '000000300' starts at 7 and gives '300'. The added '.' guarantees
    // a match: '000' becomes '000.', starts at 4 and gives an empty text instead of failing to
    // find a position. DISTINCT on the branch map keeps a repeated mapping from doubling an
    // invoice. Dates are bound first, then the branch, then the two documents.
    EXPECT_EQ(
        InstrucaoNotasErpLote(*d, true, false, false, 1, 2),
        QStringLiteral(
            "SELECT SUBSTRING(LTRIM(RTRIM(Z.ZZ1_FILTRM)), PATINDEX('%[^0]%', LTRIM(RTRIM(Z.ZZ1_FILTRM)) + '.'), 50) AS "
            "FILIAL, F.F1_DOC AS NUM_NOTA, F.F1_VALMERC AS VLR_MERC, P.A2_XCODTRM AS COD_PART, P.A2_NOME AS "
            "NOME_PART, P.A2_CGC AS CGC_PART, P.A2_NREDUZ AS NM_FANT, P.A2_TIPO AS PESSOA, P.A2_END AS ENDERECO, "
            "P.A2_BAIRRO AS BAIRRO, P.A2_CEP AS CEP, P.A2_MUN AS MUNICIPIO FROM SF1010 F INNER JOIN (SELECT DISTINCT "
            "ZZ1_FILTRM, ZZ1_FILPRO FROM ZZ1010 Z1 WHERE LTRIM(RTRIM(Z1.D_E_L_E_T_)) = '') Z ON Z.ZZ1_FILPRO = "
            "F.F1_FILIAL INNER JOIN SA2010 P ON P.A2_COD = F.F1_FORNECE AND P.A2_LOJA = F.F1_LOJA AND "
            "LTRIM(RTRIM(P.D_E_L_E_T_)) = '' WHERE LTRIM(RTRIM(F.D_E_L_E_T_)) = '' AND F.F1_DTDIGIT BETWEEN ? AND ? "
            "AND SUBSTRING(LTRIM(RTRIM(Z.ZZ1_FILTRM)), PATINDEX('%[^0]%', LTRIM(RTRIM(Z.ZZ1_FILTRM)) + '.'), 50) IN "
            "(?) AND SUBSTRING(LTRIM(RTRIM(F.F1_DOC)), PATINDEX('%[^0]%', LTRIM(RTRIM(F.F1_DOC)) + '.'), 50) IN "
            "(?,?)"));
    // The outgoing form changes everything that depends on the side: header table, client table in
    // place of supplier, the column holding the central code, and issue date in place of entry
    // date. With these flags the header is read from SF2100.
    const QString saida100 = InstrucaoNotasErpLote(*d, false, true, true, 1, 1);
    EXPECT_TRUE(saida100.contains(QStringLiteral("P.A1_XCODANT AS COD_PART")));
    EXPECT_TRUE(saida100.contains(QStringLiteral("FROM SF2100 F ")));
    EXPECT_TRUE(saida100.contains(QStringLiteral("INNER JOIN SA1010 P ON P.A1_COD = F.F2_CLIENTE")));
    EXPECT_TRUE(saida100.contains(QStringLiteral("F.F2_EMISSAO BETWEEN ? AND ?")));
    // The column is stripped of punctuation and put in upper case inside the statement, so the
    // bound documents must arrive in that same form, as DocumentoSemPontuacao gives them. A
    // punctuated value would match nothing.
    const QString docs = InstrucaoParticipantesErpPorDocumento(*d, 2);
    EXPECT_TRUE(docs.contains(QStringLiteral(
        "UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(S.A2_CGC, '.', ''), '/', ''), '-', ''), ' ', ''), ',', '')) "
        "IN (?,?) UNION ALL SELECT 'CLI'")));
    // no function SQL Server 2012 lacks
    for (const QString& s : {saida100, docs})
        EXPECT_FALSE(s.contains(QStringLiteral(" TRIM(")) || s.contains(QStringLiteral("LTRIM(LTRIM")));
}

TEST(ParticipantesTexto, ChavesDocumentosEMunicipios) {
    // The prefix comes from the kind of participant, so supplier 7 and branch 7 get different
    // keys. A kind outside 0, 1 and 2 still gets a key, with SEM, and code 0 is accepted like
    // another number.
    EXPECT_EQ(ChaveParticipante(1, 123), QStringLiteral("FOR_123"));
    EXPECT_EQ(ChaveParticipante(0, 0), QStringLiteral("CLI_0"));
    EXPECT_EQ(ChaveParticipante(2, 7), QStringLiteral("FIL_7"));
    EXPECT_EQ(ChaveParticipante(9, 7), QStringLiteral("SEM_7"));
    EXPECT_EQ(DocumentoSemPontuacao(QStringLiteral(" 11.222.333/0001-81 ")), QStringLiteral("11222333000181"));
    // Letters are kept and put in upper case because a CNPJ may be alphanumeric; keeping digits
    // alone would turn different suppliers into the same document.
    EXPECT_EQ(DocumentoSemPontuacao(QStringLiteral("12.abc.345/01de-35")), QStringLiteral("12ABC34501DE35"));
    // Case, accents, outer spaces and repeated inner spaces must not separate two spellings of one
    // name, since the ERP gives the city as typed text and the central tables have their own
    // spelling.
    EXPECT_EQ(NomeMunicipioComparavel(QStringLiteral(" São  José ")),
              NomeMunicipioComparavel(QStringLiteral("SAO JOSE")));
    // The whole name has to match. Accepting a common beginning would give a participant the city
    // of another municipality.
    EXPECT_NE(NomeMunicipioComparavel(QStringLiteral("São José dos Pinhais")),
              NomeMunicipioComparavel(QStringLiteral("SAO JOSE")));
}

namespace {

// Both ends of the period belong to it in the statements, which use BETWEEN. The seeded invoice
// 310, dated 2024-04-11, is there to fall outside.
const QDate De(2024, 3, 1), Ate(2024, 3, 31);

// Fixture with one central and one ERP database. The rows are made so that each invoice number
// stands for one case, and the tests refer to invoices by these numbers; changing a seeded row can
// therefore alter the expected lists and counts of several tests at once.
class ParticipantesBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("par")};
    BancoTeste erp{Modelo::Erp, QStringLiteral("pae")};

    // Runs before each test, so the codes below can be exact: the greatest supplier code is 503,
    // which makes 504 the next one drawn. The global state says PostgreSQL here, unlike the text
    // tests, which build their SQL Server dialect directly.
    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        erp.abre(NomeConexaoErp);
        // Operations 10, 20, 30 and 40 mean supplier, client, branch and a kind outside the three.
        // SAO JOSE exists in SC and SP so that a name alone cannot decide the city. Supplier 502
        // has city 0 and 503 has null, the two forms of a missing city. Clients 909, 910, 911 and
        // 913 have a short, null, lower-case exempt and blank state registration.
        central.executa(QStringLiteral(
            "insert into prc_filial (cd_emp, cd_filial, nm_fant, rz_filial, cgc, sts_filial) values "
            "(1, 7, 'SETE', 'FILIAL SETE', '11.444.777/0001-61', 0), (1, 999, 'NOVE', 'FILIAL 999', null, 0);"
            "insert into glb_mov_op (cd_mov_op, dest_orig) values (10, 1), (20, 0), (30, 2), (40, 5);"
            "insert into glb_cid (cd_cid, ds_cid, uf) values (15, 'PADRAO', 'PR'), (100, 'CURITIBA', 'PR'), "
            "(200, 'SAO JOSE', 'SC'), (201, 'SAO JOSE', 'SP'), (300, 'LONDRINA', 'PR');"
            "insert into glb_municipio (cd_municipio, ds_municipio, uf) values (1, 'Curitiba', 'PR'), "
            "(2, 'São José', 'SC'), (3, 'SAO JOSE', 'SP'), (4, 'Londrina', 'PR'), (5, 'Curitibanos', 'SC');"
            "insert into glb_cid_glb_municipio values (100, 1), (200, 2), (201, 3), (300, 4), (15, 5);"
            "insert into pg_forn (cd_emp, cd_forn, rz_forn, cgc_cpf, pessoa, cd_cid) values "
            "(1, 501, 'FORNECEDOR UM', '11.222.333/0001-81', 1, 100), (1, 502, 'SEM CIDADE', '11444777000161', 1, 0),"
            "(1, 503, 'DOC RUIM', '123', 1, null);"
            "insert into rc_cli (cd_emp, cd_cli, rz_cli, cgc_cpf, pessoa, cd_cid, insc_est) values "
            "(1, 909, 'CLIENTE NOVE', '529.982.247-25', 0, 100, '123'), (1, 910, 'SEM IE', '11144477735', 0, 300, "
            "null),"
            "(1, 911, 'ISENTO', '11144477735', 0, 300, 'isento'), (1, 912, 'IE BOA', '11144477735', 0, 300, "
            "'12345678901'), (1, 913, 'EM BRANCO', '11144477735', 0, 0, ' ');"
            // incoming: unregistered supplier whose ERP document is registered
            // as 501 with punctuation; code 0 with an alphanumeric CNPJ
            // supplier new centrally; a bad ERP document; two ERP twins; a
            // registered one; a value a cent off; an outgoing client; branch 999
            "insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, cd_forn, cd_nt_mov, vlr_tot_prod) values "
            "(1, 7, 1, 300, '2024-03-10', 777, 10, 1234.56), (1, 7, 2, 301, '2024-03-10', 0, 10, 50),"
            "(1, 7, 3, 302, '2024-03-10', 778, 10, 10), (1, 7, 4, 303, '2024-03-10', 779, 10, 20),"
            "(1, 7, 5, 304, '2024-03-10', 501, 10, 30), (1, 7, 6, 305, '2024-03-10', 780, 10, 1234.56),"
            "(1, 7, 7, 306, '2024-03-11', 502, 10, 1), (1, 7, 8, 307, '2024-03-11', 503, 10, 1),"
            "(1, 7, 9, 308, '2024-03-11', 7, 30, 1), (1, 7, 10, 309, '2024-03-11', 910, 20, 1),"
            "(1, 7, 20, 310, '2024-04-11', 781, 10, 1);"
            "insert into est_nf_sai (cd_emp, cd_filial, cd_nf, nf_nf, dt_emi_nf, cd_cli, cd_nt_mov, vlr_tot_prod) "
            "values (1, 7, 11, 120, '2024-03-04', 888, 20, 10), (1, 999, 12, 77, '2024-03-06', 889, 20, 12.34),"
            "(1, 7, 13, 121, '2024-03-04', 909, 20, 10), (1, 7, 14, 122, '2024-03-04', 911, 20, 10),"
            "(1, 7, 15, 123, '2024-03-04', 913, 20, 10), (1, 7, 16, 124, '2024-03-04', 0, 40, 10)"));
        // The ERP keeps the same facts in other forms: invoice numbers padded to nine digits,
        // dates as yyyymmdd text, branch 7 as '0107' through zz1010, and documents without
        // punctuation. Invoice 303 appears twice with different suppliers, 305 has 1234.50 against
        // 1234.56 centrally, and 120 has 99 against 10, yet is still expected to be found.
        erp.executa(QStringLiteral(
            "insert into zz1010 (zz1_filtrm, zz1_filpro, d_e_l_e_t_) values ('7', '0107', ' '), ('999', '0999', ' ');"
            "insert into sa2010 (a2_cod, a2_nome, a2_nreduz, a2_cgc, a2_tipo, a2_end, a2_bairro, a2_cep, a2_mun, "
            "a2_xcodtrm) values "
            "('000002', 'FORNECEDOR UM', 'UM', '11222333000181', 'J', 'RUA A', 'CENTRO', '80000000', 'CURITIBA', "
            "'501'),"
            "('000003', 'ALFA NOVO LTDA', 'ALFA', '12ABC34501DE35', 'J', ' RUA B ', 'BATEL', '80000001', 'São José', "
            "''),"
            "('000004', 'RUIM', 'RUIM', '11111111111111', 'J', 'X', 'X', 'X', 'CURITIBA', ''),"
            "('000005', 'GEMEO', 'G', '11444777000161', 'J', 'X', 'X', 'X', 'curitiba', ''),"
            "('000006', 'OUTRO', 'O', '99888777000100', 'J', 'X', 'X', 'X', 'CURITIBA', '');"
            "insert into sa1010 (a1_cod, a1_nome, a1_cgc, a1_pessoa, a1_mun, a1_xcodant) values "
            "('000009', 'CLIENTE NOVE', '52998224725', 'F', 'LONDRINA', '909'),"
            "('000010', 'CLIENTE 999', '11144477735', 'F', 'Londrina', '');"
            "insert into sf1010 (f1_filial, f1_doc, f1_fornece, f1_valmerc, f1_dtdigit) values "
            "('0107', '000000300', '000002', 1234.56, '20240310'), ('0107', '000000301', '000003', 50, '20240310'),"
            "('0107', '000000302', '000004', 10, '20240310'), ('0107', '000000303', '000005', 20, '20240310'),"
            "('0107', '000000303', '000006', 20, '20240310'), ('0107', '000000305', '000002', 1234.50, '20240310');"
            "insert into sf2010 (f2_filial, f2_doc, f2_cliente, f2_valmerc, f2_emissao) values "
            "('0107', '000000120', '000009', 99, '20240304');"
            "insert into sf2100 (f2_filial, f2_doc, f2_cliente, f2_valmerc, f2_emissao) values "
            "('0999', '000000077', '000010', 12.34, '20240306')"));
    }
    // Googletest calls this before the fixture's members are destroyed, so the connections are
    // closed while both database objects still exist.
    void TearDown() override {
        conexaoErp().close();
        conexaoCentral().close();
    }

    FiltroParticipantes filtro() const { return {De, Ate, {7, 999}, false}; }
    // Finds a line by the printed invoice number and returns the address of the item inside the
    // given list, so the list must outlive the pointer. It gives null when the number is absent;
    // many tests dereference the result at once and so depend on the seeded invoice being listed.
    static const NotaParticipante* nota(const QList<NotaParticipante>& l, qint32 numero) {
        for (const NotaParticipante& n : l)
            if (n.numero == numero)
                return &n;
        return nullptr;
    }
    // Reads the participant code now stored on an invoice. cdNf is the row's key, not the printed
    // number: invoice 300 is row 1 and invoice 120 is row 11. The code column follows the table,
    // supplier for incoming and client for outgoing.
    QString cd(const QString& tabela, int cdNf) {
        return central.valor(QStringLiteral("select %1 from %2 where cd_nf = %3")
                                 .arg(tabela == QLatin1String("est_nf_ent") ? "cd_forn" : "cd_cli", tabela)
                                 .arg(cdNf));
    }
};

} // namespace

// The main search: invoices whose participant has no central record, each matched against the ERP
// to propose a code, document, address and city.
TEST_F(ParticipantesBanco, NaoLocalizadosComOErp) {
    const BuscaNotas b = BuscaParticipantesNaoLocalizados(filtro());
    ASSERT_TRUE(b.ok);
    // An empty cidade means that no city may be proposed, which is different from a city with code
    // 0.
    struct Caso {
        qint32 numero;
        bool achado, ambiguo, docInvalido;
        const char* codigoErp;
        std::optional<qint32> cidade;
    };
    // A match may be incomplete and still count as found: 301 has no city and 302 has a document
    // that fails validation. The proposed code is filled only where the ERP record carries a
    // central one, as for 300 and 120; for 301 it is empty and the save has to register the
    // supplier.
    const QList<Caso> casos{
        {300, true, false, false, "501", 100},        // registered under a punctuated document
        {301, true, false, false, "", std::nullopt},  // São José is in two states: no city
        {302, true, false, true, "", 100},            // bad ERP document
        {303, false, true, false, "", std::nullopt},  // two ERP invoices: ambiguous
        {305, false, false, false, "", std::nullopt}, // value a cent off: not found
        {120, true, false, false, "909", 300},        // outgoing, value not compared
        {77, true, false, false, "", 300},            // branch 999 in SF2100, by value
    };
    // The equal size together with the lookup of each case makes the check exact: no listed line
    // is left without a case.
    EXPECT_EQ(b.linhas.size(), casos.size());
    for (const Caso& c : casos) {
        const NotaParticipante* n = nota(b.linhas, c.numero);
        // Stops the test before the null pointer would be read below.
        ASSERT_NE(n, nullptr) << c.numero;
        EXPECT_EQ(n->achadoErp, c.achado) << c.numero;
        EXPECT_EQ(n->ambiguoErp, c.ambiguo) << c.numero;
        EXPECT_EQ(n->documentoErpInvalido, c.docInvalido) << c.numero;
        EXPECT_EQ(n->codigoErp, QString::fromUtf8(c.codigoErp)) << c.numero;
        EXPECT_EQ(n->cidadeErp, c.cidade) << c.numero;
        EXPECT_TRUE(n->nome.isEmpty());
        // Without the argument set, a line can be chosen only when the ERP gave one match with a
        // valid document, so 302, 303 and 305 are closed. With it set, all seven lines can be
        // chosen.
        EXPECT_EQ(n->selecionavel(false), c.achado && !c.docInvalido) << c.numero;
        EXPECT_TRUE(n->selecionavel(true));
    }
    // The three counters split the seven lines without overlap: 5 + 1 + 1. Invoice 302 is among
    // the five because a bad document does not undo the match.
    EXPECT_EQ(b.localizados, 5);
    EXPECT_EQ(b.ambiguos, 1);
    EXPECT_EQ(b.naoLocalizados, 1);
    const NotaParticipante* alfa = nota(b.linhas, 301);
    // The key uses the code on the central invoice, which is 0 here, not the code that a save
    // would give. Different suppliers still at code 0 therefore share this key.
    EXPECT_EQ(alfa->chave(), QStringLiteral("FOR_0"));
    // The ERP holds ' RUA B ' with outer spaces; they are removed before the value can reach the
    // central record.
    EXPECT_EQ(alfa->enderecoErp, QStringLiteral("RUA B"));
    // The ERP's letter J becomes 1, the value that the central tables use for a company.
    EXPECT_EQ(alfa->pessoaErp, 1);
    // The value is held in whole cents, so 50 becomes 5000 and comparison with the ERP does not
    // depend on binary fractions.
    EXPECT_EQ(alfa->valor, Dinheiro::deCentavos(5000));
    // registered, other-kind and out-of-period invoices are not listed
    for (qint32 n : {304, 306, 308, 310, 124})
        EXPECT_EQ(nota(b.linhas, n), nullptr) << n;
    // the zero filter keeps the code-0 invoices only
    FiltroParticipantes z = filtro();
    // Invoice 124 also has code 0 but stays out, because its operation is of kind 5 and counts as
    // found.
    z.somenteCodigoZero = true;
    const BuscaNotas zb = BuscaParticipantesNaoLocalizados(z);
    ASSERT_EQ(zb.linhas.size(), 1);
    EXPECT_EQ(zb.linhas.first().numero, 301);
    // A search that merely finds problems in the data must not show an error to the user.
    EXPECT_EQ(roteiroErro().mostradas.size(), 0);
}

TEST_F(ParticipantesBanco, NomesDaCidadeEDoParticipante) {
    EXPECT_EQ(NomeCidade(300), QStringLiteral("LONDRINA"));
    // There is no city 301, and the absence comes back as an empty optional, not as an empty name.
    EXPECT_EQ(NomeCidade(301), std::nullopt);
    EXPECT_EQ(NomeParticipante(DestOrigCliente, 909), QStringLiteral("CLIENTE NOVE"));
    EXPECT_EQ(NomeParticipante(DestOrigFornecedor, 501), QStringLiteral("FORNECEDOR UM"));
    // The kind chooses the table. Code 909 exists as a client, so looking for it as a supplier
    // must find nothing.
    EXPECT_EQ(NomeParticipante(DestOrigFornecedor, 909), std::nullopt);
    // Branch 7 does exist, but this lookup gives no name for the branch kind.
    EXPECT_EQ(NomeParticipante(DestOrigFilial, 7), std::nullopt);
}

// Searching by code drops the condition of being unregistered: 501 has a central record and its
// invoice 304 is listed with the name filled. The ERP has no invoice 304, so the line counts as
// not found there, which is independent of the central record.
TEST_F(ParticipantesBanco, PorCodigoListaRegistradosTambem) {
    const BuscaNotas b = BuscaParticipantesPorCodigo(filtro(), 501);
    ASSERT_TRUE(b.ok);
    ASSERT_EQ(b.linhas.size(), 1);
    EXPECT_EQ(b.linhas.first().numero, 304);
    EXPECT_EQ(b.linhas.first().nome, QStringLiteral("FORNECEDOR UM"));
    EXPECT_FALSE(b.linhas.first().achadoErp);
    EXPECT_EQ(b.naoLocalizados, 1);
}

// Saves what the ERP proposed, one occurrence at a time. Results come back in the order of the
// chosen lines, so r[0] to r[4] are invoices 300, 301, 302, 303 and 120, and r[5] is the repeated
// 301.
TEST_F(ParticipantesBanco, GravaParticipanteDasNotas) {
    const BuscaNotas b = BuscaParticipantesNaoLocalizados(filtro());
    QList<NotaParticipante> escolhidas;
    for (qint32 n : {300, 301, 302, 303, 120})
        escolhidas << *nota(b.linhas, n);
    // The copy still carries code 0 from the search, while by its turn the row already holds 504.
    // The save compares the two and refuses, so a repeated line writes no second change or log.
    escolhidas << *nota(b.linhas, 301); // the same invoice twice: the second finds it changed
    estado().cdUsu = 33;
    const QList<ResultadoOcorrencia> r = GravaParticipanteNotas(escolhidas, 33);
    ASSERT_EQ(r.size(), 6);
    EXPECT_TRUE(r[0].gravado) << r[0].motivo.toStdString();
    EXPECT_TRUE(r[1].gravado) << r[1].motivo.toStdString();
    EXPECT_FALSE(r[2].gravado);
    EXPECT_EQ(r[2].motivo, QStringLiteral("CPF ou CNPJ inválido"));
    // Invoice 303 has two candidates in the ERP, and neither may be picked on its own.
    EXPECT_FALSE(r[3].gravado);
    EXPECT_TRUE(r[4].gravado) << r[4].motivo.toStdString();
    EXPECT_FALSE(r[5].gravado);
    EXPECT_EQ(r[5].motivo, MsgAlteradaOutroUsuario);
    // documents compared without punctuation: 300 takes 501, 120 takes 909
    EXPECT_EQ(cd("est_nf_ent", 1), QStringLiteral("501"));
    EXPECT_EQ(cd("est_nf_sai", 11), QStringLiteral("909"));
    // the alphanumeric supplier registered once under the next code, no city
    EXPECT_EQ(central.valor(QStringLiteral("select cd_forn || '/' || rz_forn || '/' || cgc_cpf || '/' || "
                                           "coalesce(cd_cid::text, 'null') || '/' || end_forn || '/' || cd_filial "
                                           "|| '/' || cd_usu from pg_forn where cgc_cpf = '12ABC34501DE35'")),
              QStringLiteral("504/ALFA NOVO LTDA/12ABC34501DE35/null/RUA B/7/33"));
    // The invoice must point to the supplier just registered: greatest code 503 plus one gives
    // 504.
    EXPECT_EQ(cd("est_nf_ent", 2), QStringLiteral("504"));
    // A refused occurrence leaves its old code on the invoice.
    EXPECT_EQ(cd("est_nf_ent", 3), QStringLiteral("778"));
    // One log row for each saved occurrence, in the order of saving, and none for the three
    // refused. The second field is 0 for incoming and 1 for outgoing, the third is the kind of
    // participant, and old and new codes are both kept, so the change can be traced back.
    EXPECT_EQ(central.valor(QStringLiteral(
                  "select string_agg(cd_nf || ':' || tipo || ':' || dest_orig || ':' || cod_atual || '>' || novo_cod "
                  "|| ':' || cd_usu || ':' || (dt_cad = current_date), ',' order by cd_log) from "
                  "est_nf_alt_participante")),
              QStringLiteral("1:0:1:777>501:33:true,2:0:1:0>504:33:true,11:1:0:888>909:33:true"));
    // Three saved and three refused make a partial result. The text lists the refused ones with
    // their reasons and pads the branch to three digits.
    EXPECT_EQ(MensagemDaGravacao(r).tipo, MensagemGravacao::Tipo::Parcial);
    EXPECT_TRUE(MensagemDaGravacao(r).texto.startsWith(QStringLiteral("3 registro(s) gravado(s); 3 não gravado(s):\n"
                                                                      "Filial 007 Nota 302: CPF ou CNPJ inválido")));
}

// Changes the chosen invoices to a code typed by the user, first through the refusals and then
// through a change made by someone else midway.
TEST_F(ParticipantesBanco, AlteraParticipanteRecusasEConcorrencia) {
    const BuscaNotas b = BuscaParticipantesNaoLocalizados(filtro());
    const QList<NotaParticipante> fornecedores{*nota(b.linhas, 300), *nota(b.linhas, 302), *nota(b.linhas, 303)};
    // The text is looked for inside the message, so a case may give only the part that tells it
    // apart.
    struct Recusa {
        QList<NotaParticipante> linhas;
        qint16 tipo;
        const char* codigo;
        const char* texto;
    };
    // An empty code, one with letters and 0 get the same request for a code; 999 is a proper
    // number with no supplier behind it. The last two cases mix kinds: client code for supplier
    // invoices and the reverse, which would otherwise write a code belonging to another table.
    const QList<Recusa> recusas{
        {fornecedores, DestOrigFornecedor, "", "Informe o código do fornecedor."},
        {fornecedores, DestOrigFornecedor, "5x", "Informe o código do fornecedor."},
        {fornecedores, DestOrigFornecedor, "0", "Informe o código do fornecedor."},
        {fornecedores, DestOrigFornecedor, "999", "Registro solicitado não localizado."},
        {fornecedores, DestOrigCliente, "909", "não é de cliente"},
        {{*nota(b.linhas, 120)}, DestOrigFornecedor, "501", "não é de fornecedor"},
    };
    // Each case goes through both the check and the save. The save has to refuse by itself, so
    // that a caller that skips the check writes nothing either.
    for (const Recusa& c : recusas) {
        const auto r = RecusaAlteraParticipante(c.linhas, c.tipo, QString::fromUtf8(c.codigo));
        ASSERT_TRUE(r.has_value()) << c.codigo;
        EXPECT_TRUE(r->contains(QString::fromUtf8(c.texto))) << r->toStdString();
        for (const ResultadoOcorrencia& x : AlteraParticipanteNotas(c.linhas, c.tipo, QString::fromUtf8(c.codigo), 1))
            EXPECT_FALSE(x.gravado);
    }
    // Not one refused attempt may leave a log row, since a log without a change would be false
    // history.
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from est_nf_alt_participante")), QStringLiteral("0"));

    // another user changes invoice 302 after the first occurrence was written
    const QList<ResultadoOcorrencia> r =
        AlteraParticipanteNotas(fornecedores, DestOrigFornecedor, QStringLiteral("501"), 5, [&](int feitas) {
            // The callback gets the number of occurrences done. At 1, invoice 300 is written and
            // 302 is still to come, so the search's code 778 no longer agrees with the 503 stored
            // now.
            if (feitas == 1)
                central.executa(QStringLiteral("update est_nf_ent set cd_forn = 503 where cd_nf = 3"));
        });
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0].gravado);
    EXPECT_FALSE(r[1].gravado);
    EXPECT_EQ(r[1].motivo, MsgAlteradaOutroUsuario);
    // The refusal of 302 does not stop the list. Invoice 303 is ambiguous in the ERP, but a typed
    // code does not depend on that match.
    EXPECT_TRUE(r[2].gravado);
    // Row 3 keeps the 503 written in between; saving over it with 501 would lose the other change.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_nf || ':' || cd_forn, ',' order by cd_nf) from "
                                           "est_nf_ent where cd_nf in (1, 3, 4)")),
              QStringLiteral("1:501,3:503,4:501"));
    // The logged old codes are 777 and 779. Row 3 has no entry because nothing was changed for it.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_nf || ':' || cod_atual || '>' || novo_cod, ',' "
                                           "order by cd_log) from est_nf_alt_participante")),
              QStringLiteral("1:777>501,4:779>501"));
}

TEST_F(ParticipantesBanco, ConexaoDerrubadaEntreOcorrenciasDeixaCadaUmaInteira) {
    // the backend dies while logging the second invoice, after its update
    central.executa(QStringLiteral(
        "create function derruba() returns trigger language plpgsql as $$ begin "
        "if new.cd_nf = 3 then perform pg_terminate_backend(pg_backend_pid()); end if; return new; end $$;"
        "create trigger derruba before insert on est_nf_alt_participante for each row execute function derruba();"));
    // The trigger acts only on log rows for cd_nf 3, which is invoice 302, so the search and the
    // first occurrence run normally.
    const BuscaNotas b = BuscaParticipantesNaoLocalizados(filtro());
    const QList<NotaParticipante> l{*nota(b.linhas, 300), *nota(b.linhas, 302), *nota(b.linhas, 303)};
    const QList<ResultadoOcorrencia> r = AlteraParticipanteNotas(l, DestOrigFornecedor, QStringLiteral("501"), 5);
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0].gravado);
    EXPECT_FALSE(r[1].gravado);
    EXPECT_TRUE(r[2].gravado) << r[2].motivo.toStdString(); // the connection is opened again
    // Row 3 is back at 778: its update was in the same transaction as the failed log, and
    // PostgreSQL undoes an open transaction when its backend ends. Row 1 was already committed and
    // is not touched by the loss.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_nf || ':' || cd_forn, ',' order by cd_nf) from "
                                           "est_nf_ent where cd_nf in (1, 3, 4)")),
              QStringLiteral("1:501,3:778,4:501"));
    // Invoice and log agree row by row: 1 and 4 have both the change and the entry, 3 has neither.
    // Splitting the update and the log into separate transactions would break this.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_nf::text, ',' order by cd_log) from "
                                           "est_nf_alt_participante")),
              QStringLiteral("1,4"));
}

TEST_F(ParticipantesBanco, DuasEstacoesTiramCodigosDistintos) {
    // each workstation registers a different new supplier; the insert is
    // slow, so without the table lock both would read the same greatest code
    central.executa(
        QStringLiteral("create function devagar() returns trigger language plpgsql as $$ begin perform pg_sleep(0.4); "
                       "return new; end $$;"
                       "create trigger devagar before insert on pg_forn for each row execute function devagar();"));
    // The search runs once, before the second thread starts, and both saves begin from this same
    // stale picture of the supplier codes.
    const BuscaNotas b = BuscaParticipantesNaoLocalizados(filtro());
    NotaParticipante a = *nota(b.linhas, 301);
    NotaParticipante c = a;
    c.cdNf = 2; // same invoice row would collide: give the second its own invoice
    // The new row starts at code 0, the same current code that the copied line carries; with
    // another value the save would refuse it as changed.
    central.executa(QStringLiteral("insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, cd_forn, "
                                   "cd_nt_mov, vlr_tot_prod) values (1, 7, 30, 401, '2024-03-10', 0, 10, 50)"));
    c.cdNf = 30;
    // The document must differ from the first one. With the same document the second save would
    // find the supplier already registered and would draw no code at all.
    c.documentoErp = QStringLiteral("33444555000181");
    c.nomeErp = QStringLiteral("SEGUNDA ESTACAO");
    // Each list is written by one thread only and read after the join, so no lock is needed around
    // them.
    QList<ResultadoOcorrencia> ra, rc;
    std::thread outra([&] {
        // Qt allows a connection to be used only in the thread that created it. The suffix has to
        // be set before the connection is opened, because the name used next is read after it.
        usaConexoesNestaLinha(QStringLiteral("_b"));
        central.abre(nomeConexaoCentral());
        rc = GravaParticipanteNotas({c}, 2);
        // Closed before the name is removed, since Qt expects no open use of a connection at that
        // point.
        conexaoCentral().close();
        // the connection belongs to this thread: removed here, not by the fixture
        QSqlDatabase::removeDatabase(nomeConexaoCentral());
        // The suffix is cleared last: the removal above still needs it to find this thread's
        // connection name.
        usaConexoesNestaLinha(QString());
    });
    // The two saves run side by side with no fixed order, and the slow insert makes them overlap.
    // Either may win, so the checks below look at the set of codes and not at who received which.
    ra = GravaParticipanteNotas({a}, 1);
    // The thread holds references to local variables, so it must end before they are read or leave
    // scope.
    outra.join();
    ASSERT_EQ(ra.size(), 1);
    ASSERT_EQ(rc.size(), 1);
    EXPECT_TRUE(ra[0].gravado) << ra[0].motivo.toStdString();
    EXPECT_TRUE(rc[0].gravado) << rc[0].motivo.toStdString();
    // No gap and no repeat after 503: whoever waited read the greatest code again after the other
    // had finished. Reading it before the lock would give 504 twice.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_forn::text, ',' order by cd_forn) from pg_forn "
                                           "where cd_forn > 503")),
              QStringLiteral("504,505"));
    // Each invoice also has to receive the code of its own supplier, not a shared one.
    EXPECT_EQ(central.valor(QStringLiteral("select count(distinct cd_forn) from est_nf_ent where cd_nf in (2, 30)")),
              QStringLiteral("2"));
}

// Finds participants of the period's invoices without a city, proposes one through the document in
// the ERP, and saves it in two ways: the proposal of each line, then one typed city for all.
TEST_F(ParticipantesBanco, CidadeBuscaEGravacao) {
    const BuscaSemCidade b = BuscaParticipantesCidadeInvalida(filtro());
    ASSERT_TRUE(b.ok);
    struct Caso {
        const char* tipo;
        qint32 codigo;
        bool docInvalido, achado;
        std::optional<qint32> cidade;
    };
    // 502's ERP supplier is in "curitiba"; 503's document fails (no city 15);
    // the branch's CNPJ is that supplier's; 913 is an ERP client in "Londrina"
    const QList<Caso> casos{{"FOR", 503, true, false, std::nullopt},
                            {"CLI", 913, false, true, 300},
                            {"FIL", 7, false, true, 100},
                            {"FOR", 502, false, true, 100}};
    // Four participants qualify: 503 with null, 502 and 913 with 0, and branch 7 through the
    // branch-kind invoice 308. The size has to be exact because the lookup alone would not notice
    // an extra line.
    ASSERT_EQ(b.linhas.size(), casos.size());
    for (const Caso& c : casos) {
        // Type and code are needed together, since each type has its own numbering.
        const auto it = std::find_if(b.linhas.begin(), b.linhas.end(), [&](const ParticipanteSemCidade& s) {
            return s.tipo == QLatin1String(c.tipo) && s.codigo == c.codigo;
        });
        ASSERT_NE(it, b.linhas.end()) << c.codigo;
        EXPECT_EQ(it->documentoInvalido, c.docInvalido) << c.codigo;
        EXPECT_EQ(it->achadoErp, c.achado) << c.codigo;
        EXPECT_EQ(it->cidade, c.cidade) << c.codigo;
    }
    EXPECT_EQ(b.localizados, 3);
    EXPECT_EQ(b.naoLocalizados, 1);

    // With no typed city, each line uses the city found for it, so a line without one has nothing
    // to save.
    const QList<ResultadoOcorrencia> r = GravaCidadeParticipante(b.linhas, std::nullopt, 8);
    int gravados = 0;
    for (const ResultadoOcorrencia& x : r)
        gravados += x.gravado;
    EXPECT_EQ(gravados, 2); // 503 has no city, the branch is left alone
    EXPECT_EQ(central.valor(QStringLiteral("select cd_cid from pg_forn where cd_forn = 502")), QStringLiteral("100"));
    // The -1 stands for null in the comparison, showing that the city was left null and not turned
    // into 0.
    EXPECT_EQ(central.valor(QStringLiteral("select coalesce(cd_cid, -1) from pg_forn where cd_forn = 503")),
              QStringLiteral("-1"));
    // The first field is 0 for a client and 1 for a supplier. Client 913 comes first because the
    // save follows the search's order by name: EM BRANCO before SEM CIDADE.
    EXPECT_EQ(central.valor(QStringLiteral(
                  "select string_agg(tipo || ':' || cd_part || ':' || cd_cid_antes || '>' "
                  "|| cd_cid_nova || ':' || cd_usu, ',' order by cd_log) from glb_cid_alt_participante")),
              QStringLiteral("0:913:0>300:8,1:502:0>100:8"));

    // a typed city: must exist; then it goes on every client and supplier,
    // and a second save finds the rows already changed
    EXPECT_EQ(GravaCidadeParticipante(b.linhas, 77777, 8).first().motivo,
              QStringLiteral("Informe um código de cidade válido."));
    // The lines still carry the cities read before the first save. Supplier 503 is unchanged since
    // then, so it accepts 300; 913 and 502 already received a city and are refused. The branch has
    // its own reason, so the user does not take it for a concurrent change.
    const QList<ResultadoOcorrencia> t = GravaCidadeParticipante(b.linhas, 300, 8);
    QStringList motivos;
    for (const ResultadoOcorrencia& x : t)
        motivos << (x.gravado ? QStringLiteral("ok") : x.motivo);
    EXPECT_EQ(motivos, (QStringList{"ok", MsgAlteradaOutroUsuario, "filial: cidade não alterada aqui",
                                    MsgAlteradaOutroUsuario}));
    EXPECT_EQ(central.valor(QStringLiteral("select cd_cid from pg_forn where cd_forn = 503")), QStringLiteral("300"));
    // Two entries from the first save and one for 503; the unknown city 77777 added none.
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from glb_cid_alt_participante")), QStringLiteral("3"));
}

// Lists clients whose state registration is weak and marks the chosen ones as exempt. Client 910
// comes from an incoming invoice, 909 and 913 from outgoing ones, so both halves of the statement
// are used.
TEST_F(ParticipantesBanco, InscricaoEstadualBuscaEGravacao) {
    const BuscaInscricao b = BuscaInscricaoEstadual(filtro());
    ASSERT_TRUE(b.ok);
    // Null and blank are written differently on purpose. The search has to tell them apart,
    // because the save compares the stored value with the one read and logs it as it was.
    QStringList vistos;
    for (const ClienteInscricao& c : b.linhas)
        vistos << QStringLiteral("%1:%2:%3")
                      .arg(c.codigo)
                      .arg(c.inscricaoNula ? "null" : c.inscricao)
                      .arg(c.documentoInvalido);
    // short, null and blank listed; "isento" and an 11-character one are not
    EXPECT_EQ(vistos, (QStringList{"909:123:0", "910:null:0", "913: :0"}));

    // The search read '123' and the row now holds '9', which stands for another user correcting
    // the registration before the save.
    central.executa(QStringLiteral("update rc_cli set insc_est = '9' where cd_cli = 909"));
    const QList<ResultadoOcorrencia> r = GravaInscricaoIsento(b.linhas, 4);
    EXPECT_FALSE(r[0].gravado);
    EXPECT_EQ(r[0].motivo, MsgAlteradaOutroUsuario);
    // The value read was null. In SQL an equality test with null is not true, so the save's
    // comparison must treat null apart or this client could not be changed.
    EXPECT_TRUE(r[1].gravado);
    EXPECT_TRUE(r[2].gravado);
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_cli || ':' || insc_est, ',' order by cd_cli) from "
                                           "rc_cli where cd_cli in (909, 910, 913)")),
              QStringLiteral("909:9,910:ISENTO,913:ISENTO"));
    // The log keeps the former value exactly, null for 910 and one space for 913, and has no entry
    // for the refused 909.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_cli || ':' || coalesce(insc_est, 'null') || ':' || "
                                           "cd_usu, ',' order by cd_log) from rc_cli_alt_insc_est_isento")),
              QStringLiteral("910:null:4,913: :4"));
    // Only 909 is left, with its '9'. The other two now hold ISENTO, which the search leaves out.
    EXPECT_TRUE(BuscaInscricaoEstadual(filtro()).linhas.size() == 1);
}

// Checks the view that gives an outgoing invoice its participant's name, chosen by the kind of
// operation.
TEST_F(ParticipantesBanco, VisaoDeSaidaComParticipantePorTipo) {
    // Invoice row 13 gets two items so that a join that multiplies or loses rows would show; rows
    // 11 and 16 have one each.
    central.executa(QStringLiteral("insert into est_nf_sai_it (cd_emp, cd_filial, cd_nf, cd_it, cd_prod) values (1, 7, "
                                   "13, 1, 1), (1, 7, 13, 2, 2),"
                                   "(1, 7, 11, 1, 1), (1, 7, 16, 1, 1)"));
    // DISTINCT folds the items into one line per invoice. An unregistered client (888) and a kind
    // outside the three (row 16) must keep their line with a null name, shown as '-'; an inner
    // join would drop them.
    EXPECT_EQ(central.valor(QStringLiteral(
                  "select string_agg(cd_nf || ':' || cd_dest || ':' || coalesce(nm_dest, '-'), ',' order by cd_nf) "
                  "from (select distinct cd_nf, cd_dest, nm_dest from v_est_nf_sai) v")),
              QStringLiteral("11:888:-,13:909:CLIENTE NOVE,16:0:-"));
    // the accounting export's item rows are still one per item
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from v_est_nf_sai where cd_nf = 13")), QStringLiteral("2"));
}

TEST(GravacaoMensagem, TodosAlgunsNenhum) {
    // A result with a branch is named by branch and invoice; one with branch 0 is a participant
    // and is named by its key.
    QList<ResultadoOcorrencia> r{{0, 7, "300", true, {}}, {1, 0, "FOR_5", true, {}}};
    EXPECT_EQ(MensagemDaGravacao(r).tipo, MensagemGravacao::Tipo::Sucesso);
    EXPECT_EQ(MensagemDaGravacao(r).texto, MsgGravadoSucesso);
    r[1].gravado = false;
    r[1].motivo = QStringLiteral("motivo");
    // One saved and one refused gives the partial text, which counts both but lists only the
    // refused one.
    EXPECT_EQ(MensagemDaGravacao(r).texto,
              QStringLiteral("1 registro(s) gravado(s); 1 não gravado(s):\nParticipante FOR_5: motivo"));
    r[0].gravado = false;
    r[0].motivo = MsgAlteradaOutroUsuario;
    // With nothing saved the message changes its type and heading, and the reasons follow in the
    // order of the results.
    EXPECT_EQ(MensagemDaGravacao(r).tipo, MensagemGravacao::Tipo::Nenhum);
    EXPECT_EQ(MensagemDaGravacao(r).texto, QStringLiteral("Transação não efetuada!\nFilial 007 Nota 300: alterada por "
                                                          "outro usuário\nParticipante FOR_5: motivo"));
}

// Two invoices of one new supplier are saved in a single call: the first registers the supplier
// and the second has to find that record by its document.
TEST_F(ParticipantesBanco, DuasNotasDoMesmoNovoFornecedorCadastramUmaVez) {
    central.executa(QStringLiteral("insert into est_nf_ent (cd_emp, cd_filial, cd_nf, nr_nf, dt_ent, cd_forn, "
                                   "cd_nt_mov, vlr_tot_prod) values (1, 7, 31, 402, '2024-03-12', 0, 10, 50)"));
    const BuscaNotas b = BuscaParticipantesNaoLocalizados(filtro());
    // The ERP has no invoice 402, so the search gives no supplier for it. The line is made from
    // 301, keeping its ERP data and current code 0, and only the row key and number are changed.
    NotaParticipante outra = *nota(b.linhas, 301);
    outra.cdNf = 31;
    outra.numero = 402;
    const QList<ResultadoOcorrencia> r = GravaParticipanteNotas({*nota(b.linhas, 301), outra}, 1);
    EXPECT_TRUE(r[0].gravado && r[1].gravado);
    // A second registration would leave two codes for one document. The count must be 1 even
    // though both lines were read before the supplier existed.
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from pg_forn where cgc_cpf = '12ABC34501DE35'")),
              QStringLiteral("1"));
    // Both rows end with 504, the code drawn by the first save and reused by the second.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(cd_nf || ':' || cd_forn, ',' order by cd_nf) from "
                                           "est_nf_ent where cd_nf in (2, 31)")),
              QStringLiteral("2:504,31:504"));
}

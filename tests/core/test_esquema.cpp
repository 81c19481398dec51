// The central and store schemas under db/ and the demo data generator of
// db/demo: what the POS check reads exists with its keys, the undefined views
// answer as the check expects, the generator is deterministic and plants the
// differences its README lists.
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

#include "core/configuracao/Conexao.h"
#include "support/BancoTeste.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// One expected table, written as string literals so that the long lists below stay readable. The
// names are in upper case and are lowered before comparing, since PostgreSQL folds unquoted names
// to lower case.
struct Tabela {
    const char* nome;
    const char* colunas;  // comma-separated, as the program names them
    const char* chave;    // primary key columns in order, empty when none is required
};

// Every column (table.column) and every primary key (table -> columns in
// order) of the public schema, in two psql calls.
void confereTabelas(const BancoTeste& banco, const std::vector<Tabela>& tabelas) {
    // One "table.column" per line, for example "pdv_cx.cd_cx", so a column can be looked up as a
    // single string. Empty parts are skipped because the output may end with a line break.
    const QStringList colunas =
        psql(banco.nome(), QStringLiteral("SELECT table_name || '.' || column_name FROM information_schema.columns "
                                          "WHERE table_schema = 'public';"))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QMap<QString, QString> chaves;
    // unnest WITH ORDINALITY numbers the index columns, and the aggregate sorts by that number.
    // Without it the columns could come back in another order than the key's. A line looks like
    // "pdv_cx|cd_emp,cd_filial,cd_cx"; regclass leaves out the schema for tables on the search
    // path, which gives the bare name used for the lookup.
    const QString linhas = psql(
        banco.nome(), QStringLiteral("SELECT i.indrelid::regclass::text || '|' || string_agg(a.attname::text, ',' ORDER "
                                     "BY k.ord) FROM pg_index i CROSS JOIN unnest(i.indkey) WITH ORDINALITY k(attnum, "
                                     "ord) JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
                                     "WHERE i.indisprimary GROUP BY i.indrelid;"));
    // The part before the first bar is the table and the rest is the column list.
    for (const QString& l : linhas.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        chaves.insert(l.section(QLatin1Char('|'), 0, 0), l.section(QLatin1Char('|'), 1));

    for (const Tabela& t : tabelas) {
        const QString nome = QString::fromLatin1(t.nome).toLower();
        // The check goes one way: a listed column must exist, but extra columns in the schema are
        // not reported. A missing one does not stop the loop, so one run shows them all. Spaces
        // around a name are trimmed, as the lists are pieced together from several literals.
        for (const QString& c : QString::fromLatin1(t.colunas).split(QLatin1Char(',')))
            EXPECT_TRUE(colunas.contains(nome + QLatin1Char('.') + c.trimmed().toLower()))
                << t.nome << "." << c.toStdString();
        // An empty key means that none is demanded, so a table that has one still passes.
        // Otherwise the order counts: "cd_emp,cd_filial" does not match "cd_filial,cd_emp". A
        // table without a primary key yields an empty string from the map and fails.
        if (*t.chave) {
            EXPECT_EQ(chaves.value(nome), QString::fromLatin1(t.chave).toLower()) << t.nome;
        }
    }
}

// TARIMO_RAIZ is joined to the path by the compiler, so the build must define it as a quoted
// string.
QString arquivoDemo(const char* nome) { return QStringLiteral(TARIMO_RAIZ "/db/demo/") + QString::fromLatin1(nome); }

// Runs a generator of db/demo with psql variables.
void gera(const BancoTeste& banco, const char* arquivo, const QString& variaveis) {
    bool ok = false;
    // The variables come first because the script reads them once \i includes it; the input is,
    // for example, "\set escala 12" and then the \i line. Each variable line must end with its own
    // line break. arg() applies to the \i literal alone, so a percent sign in the variables is
    // left as it is.
    const QString saida = psql(banco.nome(), variaveis + QStringLiteral("\\i '%1'\n").arg(arquivoDemo(arquivo)), &ok);
    // A fatal check in a helper ends the helper but not the test that called it, so later checks
    // of that test still run on whatever was loaded.
    ASSERT_TRUE(ok) << arquivo << ": " << saida.toStdString();
}

// md5 of every user table's rows in a fixed order, keyed by table.
QMap<QString, QString> impressao(const BancoTeste& banco) {
    // The table names arrive as a single comma-separated line, so the new tables of a schema are
    // covered without changing this code.
    const QStringList tabelas =
        banco.valor(QStringLiteral("SELECT string_agg(tablename::text, ',' ORDER BY tablename) FROM pg_tables "
                                   "WHERE schemaname = 'public';"))
            .split(QLatin1Char(','));
    QString sql;
    // Adds one query per table, so that a single psql call fetches them all. Rows are turned into
    // text and sorted by it, which makes the hash independent of the order in which they are
    // stored. On an empty table string_agg gives null, and coalesce turns that into an empty
    // string so that the hash is not null. arg() fills both places where the table name stands.
    for (const QString& t : tabelas)
        sql += QStringLiteral("SELECT '%1', count(*), md5(coalesce(string_agg(x::text, '|' ORDER BY x::text), '')) "
                              "FROM %1 x;\n")
                   .arg(t);
    QMap<QString, QString> r;
    // A line is table, row count and hash with bars between them. The first part becomes the key
    // and the value keeps the rest, such as "1080|" and the hash, so tests can cut the row count
    // out of it.
    for (const QString& linha : psql(banco.nome(), sql).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        r.insert(linha.section(QLatin1Char('|'), 0, 0), linha.section(QLatin1Char('|'), 1));
    return r;
}

} // namespace

TEST(Esquema, CentralTemOQueAConferenciaDoPdvLe) {
    BancoTeste banco(Modelo::Central);
    // Rows with an empty last field check the columns alone. That covers views such as
    // V_QUITACOES, which cannot have a primary key, as well as tables for which no key is
    // demanded.
    confereTabelas(banco, {
        {"PRC_FILIAL", "CD_EMP,CD_FILIAL,RZ_FILIAL,NM_FANT,TEL,FILIAL_MTZ,NM_FILIAL_LISTA,ORDEM_LST_FILIAL,"
                       "STS_FILIAL,ESPECIE_FILIAL,FLAG_OPERADOR_LOG,IP_SERV_BD", "cd_emp,cd_filial"},
        {"PRC_FILIAL_CONFIG", "CD_EMP,CD_FILIAL,CD_CHAVE,VALOR", "cd_emp,cd_filial,cd_chave"},
        {"PRC_EMP_CONFIG", "CD_EMP,CD_CHAVE,VALOR", "cd_emp,cd_chave"},
        {"PRC_EMP", "CD_EMP,RZ_EMP", "cd_emp"},
        {"PDV_CX", "CD_EMP,CD_FILIAL,CD_CX,NM_TERM,STS_PDV,NR_SERIE_IMP", "cd_emp,cd_filial,cd_cx"},
        {"PDV_VD_CUPONS", "CD_EMP,CD_FILIAL,CD_CX,NR_ECF,DT_VD,TP_CUPOM,VLR_LIQ_VD,ST_VD,NR_ECF_UUID",
         "cd_emp,cd_filial,cd_cx,nr_ecf,dt_vd,tp_cupom"},
        {"PDV_VD", "CD_EMP,CD_FILIAL,CD_VD,CD_CX,NR_ECF,DT_VD,HR_VD,ST_VD,NR_ECF_UUID,CD_USU_CANCEL,DT_ULT_ALT,"
                   "VLR_LIQ_VD,VLR_VD,VLR_TOT_PROD,VLR_DINH,VLR_DESC,VLR_DESC_ITENS,VLR_CHQS,VLR_CARTAO,VLR_TICKETS,"
                   "VLR_DUP,VLR_CONV,CD_CLI,CD_ADM_CARTAO,CD_NF,CD_USU,CD_USU_OPE,CD_LANC_CHQ,ST_IMPORT,NR_ORC,"
                   "NR_AUTORIZACAO,DT_VD_ADM,CANCEL_TEF,VLR_SAQUE_CARTAO,QT_PARC_CONV,VLR_NCC,CGC_CPF,DT_CAD",
         "cd_emp,cd_filial,cd_vd"},
        {"PDV_VD_IT", "CD_EMP,CD_FILIAL,CD_VD,CD_IT,CD_PROD,QT_IT,QT_EST_ANT,VLR_IT,TX_DESC,ST_IT,CD_VEND,VLR_PMZ,"
                      "VLR_CUSTO,PERC_APLIC,COEF_PMZ,VLR_DESC_TOT_RAT,TOT_IT,CD_TRIB_FC,TX_ICMS_IT,TX_RED_IT,DT_VD,VLR_PMC",
         "cd_emp,cd_filial,cd_vd,cd_it"},
        {"PDV_CONSLD_VD_CUPOM_PENDENCIA", "CD_EMP,FLAG_CONSOLIDADO,CD_FILIAL,DT_VD,NR_ECF,CD_CX,CD_USU,DT_CAD,"
                                          "TP_CUPOM,NR_ECF_UUID,RECEIPT_URI", ""},
        {"PDV_CONSLD_VD", "CD_EMP,CD_FILIAL,CD_CX,DT_MOV,NR_CUPOM_INI,NR_CUPOM_FIM,VLR_VD_LIQ,CD_USU,DT_CAD,VL_SERV,"
                          "VL_RECEB,NR_ECF_UUID", "cd_emp,cd_filial,cd_cx,dt_mov"},
        {"PDV_VD_CANCEL", "CD_VD,CD_EMP,CD_FILIAL,CD_USU,DT_CONSD,RECEIPT,CANCEL_UUID", ""},
        {"PDV_VD_FECHA_MOV", "CD_EMP,CD_FILIAL,DT_MOV,BLQ_ALT_FECHA", "cd_emp,cd_filial,dt_mov"},
        {"PDV_CUPOM_NAO_FISCAL", "CD_EMP,CD_FILIAL,CD_CTR,NR_COO,DT_CUPOM,CD_CX,NR_ECF_UUID,ST_CUPOM", ""},
        {"V_QUITACOES", "CD_FILIAL,CD_CX,NR_COO,NR_FATURA,VLR_TOT_CUPOM,SITUACAO", ""},
        {"PDV_VD_IT_REC", "CD_EMP,CD_FILIAL,CD_VD,CD_IT", "cd_emp,cd_filial,cd_vd,cd_it"},
        {"V_PDV_VD_IT", "CD_EMP,CD_FILIAL,CD_VD,TOT_IT", ""},
        {"RC_CLI_CREDIARIO", "CD_EMP,CD_CLI,DT_ULT_FECHA,VLR_DEB_CRED", ""},
        {"RC_CLI", "CD_EMP,CD_CLI,CD_FILIAL,RZ_CLI,NM_FANT,CGC_CPF,CD_CID,CONS_FINAL", "cd_emp,cd_cli"},
        {"RC_CLI_CONV_RC_CLI", "CD_EMP,CD_CONV,CD_CLI,STS_CRED", ""},
        {"RC_CLI_CONV", "CD_EMP,CD_CONV,DS_CONV,TP_CONV,CONV_HABILITADO", "cd_emp,cd_conv"},
        {"PDV_VERSAO", "CD_EMP,CD_FILIAL,CD_CX,TP_SOFT,VERSAO", ""},
        {"PDV_DT_MOV", "CD_EMP,CD_FILIAL,CD_CX,DT_MOV,ST_CX", "cd_emp,cd_filial,cd_cx"},
        {"LAVANDA_CUPOM", "ID,FILIAL,CAIXA,NUMERO,DATA,TIPO,TEXTO,FLAG_PROCESSADO", "id"},
        {"EST_NF_ENT_DANFE_PROVISORIO", "CD_CTR,CD_EMP,CD_FILIAL,CD_FORN,NR_NF,DT_EMIS_NF", "cd_ctr"},
        {"EST_NF_ENT_DANFE_PROVISORIO_ITENS", "CD_CTR,CD_EMP,CD_PROD,QTDE_PROD,VLR_PROD_TOTAL,VLR_PROD_DESC,"
                                              "VLR_PROD_ICMS,VLR_PROD_BASE_ST,VLR_PROD_ICMS_ST", ""},
        {"EST_PROD", "CD_EMP,CD_PROD,DS_PROD,FLAG_PROD_KIT,APRES_EMB_CP,APRES_QT_CP", "cd_emp,cd_prod"},
        {"EST_PROD_FORN", "CD_EMP,CD_PROD,CD_FORN,APRES_EMB_CP,APRES_QT_CP", ""},
        {"PG_FORN", "CD_EMP,CD_FORN,RZ_FORN,NM_FANT,CGC_CPF,CD_CID,STS_FORN,FLAG_NAO_CONVERTER_EMBALAGEM", ""},
        {"GLB_USU", "CD_USU,NM_USU,SENHA,SIT", "cd_usu"},
        {"GLB_GRP_USU", "CD_GRP,TD_PRIV,STS_GRP", "cd_grp"},
        {"GLB_USU_GRP", "CD_USU,CD_GRP", ""},
        {"GLB_PROCD", "CD_GRP,CD_FRM,PROCD,STS_PROCD", ""},
        {"GLB_PROCD_OUTR", "CD_OUTR_PROCD,DS_OUTR_PROCD", "cd_outr_procd"},
        {"GLB_GRP_USU_AUTR", "CD_GRP,CD_PROCD,TP_PROCD", ""},
        {"GLB_USU_AUDITORIA", "CD_USU,ACAO_FRM,MAQUINA,SISTEMA,VERSAO", ""},
        {"GLB_USU_FILIAL", "CD_EMP,CD_FILIAL,CD_USU", "cd_emp,cd_filial,cd_usu"},
        {"GLB_FRMS", "CD_FRM,NM_FRM,DS_CAPTION,TP_FRM,QT_ACESSOS,DT_ULT_ALT", "cd_frm"},
        {"GLB_CHAVE_FRM", "CD_FRM,CD_CHAVE,TIPO_PARAMETRO", "cd_frm,cd_chave"},
        {"PRC_GRP_ECON_PRC_FILIAL", "CD_EMP,CD_FILIAL,CD_GRP_ECON", ""},
        {"V_PRC_FILIAL_DEPOSITO", "CD_EMP,CD_FILIAL,CD_FILIAL_DEPO,CD_CTR_DEPO", ""},
    });
}

TEST(Esquema, LojaTemOQueAConferenciaDoPdvLe) {
    BancoTeste banco(Modelo::Loja);
    // Tables with the same name as at the head office are listed again because the two sides
    // differ. PDV_VD has CD_CONV, FLAG_CONSOLIDADO and CANCEL_UUID in this list and not in the
    // central one, and PDV_CUPOM_NAO_FISCAL must have a key here while the central list asks for
    // none.
    confereTabelas(banco, {
        {"PDV_VD", "CD_VD,DT_VD,NR_ECF,VLR_LIQ_VD,ST_VD,NR_ECF_UUID,CD_USU_CANCEL,VLR_CONV,CD_CONV,CD_CLI,CD_CX,"
                   "CD_EMP,CD_FILIAL,FLAG_CONSOLIDADO,CANCEL_UUID,CD_USU,CD_USU_OPE,VLR_VD,VLR_DESC,VLR_DESC_ITENS,"
                   "VLR_DINH,VLR_CARTAO,VLR_CHQS,VLR_DUP,VLR_TICKETS", "cd_emp,cd_filial,cd_vd"},
        {"PDV_VD_IT", "CD_EMP,CD_FILIAL,CD_VD,CD_IT,CD_PROD,VLR_IT,QT_IT,ST_IT,VLR_DESC_IT,TIPO_IMPOSTO",
         "cd_emp,cd_filial,cd_vd,cd_it"},
        {"EST_PROD_CPL", "CD_EMP,CD_FILIAL,CD_PROD,TP_PROD", "cd_emp,cd_filial,cd_prod"},
        {"PDV_CONSLD_VD", "CD_EMP,CD_FILIAL,CD_CX,DT_MOV,NR_CUPOM_INI,NR_CUPOM_FIM,VLR_VD_LIQ,CD_USU,DT_CAD,NR_ECF_UUID",
         "cd_emp,cd_filial,cd_cx,dt_mov"},
        {"PDV_CUPOM_NAO_FISCAL", "CD_CTR,CD_EMP,CD_FILIAL,CD_CX,NR_COO,DT_CUPOM,VLR_TO_CUPOM,VLR_CARTAO,ST_CUPOM,"
                                 "NR_ECF_UUID,TP_CUPOM_NAO_FISCAL,FLAG_CONSOLIDADO", "cd_emp,cd_filial,cd_ctr"},
        {"PDV_CUPOM_NAO_FISCAL_REC_FATURA", "CD_EMP,CD_FILIAL,CD_CX,CD_CTR,NRFATURA,VLR_TOT_RECBTO", ""},
        {"PDV_VD_ORC", "CD_EMP,CD_FILIAL,CD_VD,CD_ORC", ""},
        {"EST_ORC_GLB_MEDICO", "CD_EMP,CD_FILIAL,NR_ORC,CD_MEDICO_REC", ""},
        {"EST_PROD", "CD_EMP,CD_PROD,DS_PROD", "cd_emp,cd_prod"},
        {"GLB_USU", "CD_USU,NM_USU", "cd_usu"},
        {"PDV_CX", "CD_EMP,CD_FILIAL,CD_CX,NM_TERM", "cd_emp,cd_filial,cd_cx"},
        {"RC_CLI", "CD_EMP,CD_CLI,RZ_CLI", ""},
        {"RC_CLI_CREDIARIO", "CD_EMP,CD_CLI,DT_ULT_FECHA,VLR_DEB_CRED", ""},
    });
}

// The program's inserts leave out the columns they do not name, so the
// defaults must make a valid row (the pending record names no CD_EMP).
TEST(Esquema, InsercoesParciaisTomamOsPadroes) {
    BancoTeste banco(Modelo::Central);
    // The first two rows differ only in nr_ecf_uuid, which the second leaves out, so the table
    // must accept two pending records for one coupon. getdate() is not a PostgreSQL built-in; the
    // schema has to supply it for these statements to run.
    banco.executa(QStringLiteral(
        "INSERT INTO pdv_consld_vd_cupom_pendencia (flag_consolidado, cd_filial, dt_vd, nr_ecf, cd_cx, cd_usu, dt_cad, "
        "tp_cupom, nr_ecf_uuid) VALUES (1, 2, '2026-11-10', 1234, 1, 1, getdate(), 0, 'X');"
        "INSERT INTO pdv_consld_vd_cupom_pendencia (flag_consolidado, cd_filial, dt_vd, nr_ecf, cd_cx, cd_usu, dt_cad, "
        "tp_cupom) VALUES (1, 2, '2026-11-10', 1234, 1, 1, getdate(), 0);"
        "INSERT INTO pdv_consld_vd (cd_emp, cd_filial, cd_cx, dt_mov, dt_cad) VALUES (1, 2, 1, '2026-11-10', "
        "current_date);"
        "INSERT INTO pdv_vd_cancel (cd_vd, cd_emp, cd_filial, cd_usu, dt_consd) VALUES (9, 1, 2, 7, getdate());"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT count(*) || '/' || min(cd_emp) FROM pdv_consld_vd_cupom_pendencia;")),
              QStringLiteral("2/1"));
    // The columns left out must give 0 and 0.00, while nr_ecf_uuid stays null. It goes through
    // coalesce because joining a null with || would make the whole result null.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT nr_cupom_ini || '/' || vlr_vd_liq || '/' || coalesce(nr_ecf_uuid, "
                                         "'nulo') FROM pdv_consld_vd;")),
              QStringLiteral("0/0.00/nulo"));
}

// V_QUITACOES gives the amount settled for a coupon's invoice, 0 once the
// coupon is cancelled at the head office; V_PDV_VD_IT leaves cancelled items out.
TEST(Esquema, VisoesDeQuitacoesEItens) {
    BancoTeste banco(Modelo::Central);
    // Coupon 700 is active and 701 cancelled, with one invoice each. The sale has two items with
    // status 1 and one with status 2, whose large amount would stand out if it were summed.
    banco.executa(QStringLiteral(
        "INSERT INTO pdv_cupom_nao_fiscal (cd_emp, cd_filial, cd_ctr, cd_cx, nr_coo, dt_cupom, st_cupom) VALUES "
        "(1, 2, 50, 1, 700, '2026-11-10', 0), (1, 2, 51, 1, 701, '2026-11-10', 1);"
        "INSERT INTO pdv_cupom_nao_fiscal_rec_fatura (cd_emp, cd_filial, cd_ctr, nrfatura, vlr_tot_recbto) VALUES "
        "(1, 2, 50, 'F-1', 12.34), (1, 2, 51, 'F-2', 50.00);"
        "INSERT INTO pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, tot_it, st_it) VALUES "
        "(1, 2, 9, 1, 10.00, 1), (1, 2, 9, 2, 5.50, 1), (1, 2, 9, 3, 99.00, 2);"));
    // Both coupons stay in the view. The cancelled one keeps its invoice number, but its 50.00
    // turns into 0.00 and its state changes.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT string_agg(nr_coo || ':' || nr_fatura || ':' || vlr_tot_cupom || ':' "
                                         "|| situacao, ' ' ORDER BY nr_coo) FROM v_quitacoes WHERE cd_filial = 2 AND "
                                         "cd_cx = 1;")),
              QStringLiteral("700:F-1:12.34:QUITADA 701:F-2:0.00:ESTORNADA"));
    // 10.00 + 5.50 = 15.50; the cancelled item would have made it 114.50.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT sum(tot_it) FROM v_pdv_vd_it WHERE cd_vd = 9;")), QStringLiteral("15.50"));
}

TEST(DemoGerador, MesmaEntradaMesmasLinhas) {
    // The scale is the number of coupons per cash desk and day. The counts at the end of the test
    // depend on it.
    const QString vars = QStringLiteral("\\set escala 12\n");
    // Two separate databases for each side: one is filled once and the other twice, so the
    // comparison covers both equal output and a harmless second run.
    BancoTeste centralA(Modelo::Central), centralB(Modelo::Central), lojaA(Modelo::Loja), lojaB(Modelo::Loja);
    gera(centralA, "gera_central.sql", vars);
    gera(centralB, "gera_central.sql", vars);
    gera(centralB, "gera_central.sql", vars);  // a second run over filled tables changes nothing
    // The store generator also needs the branch, as a store database holds the data of one branch.
    gera(lojaA, "gera_loja.sql", vars + QStringLiteral("\\set filial 2\n"));
    gera(lojaB, "gera_loja.sql", vars + QStringLiteral("\\set filial 2\n"));
    // The second run for the store side, matching the one done above for the head office.
    gera(lojaB, "gera_loja.sql", vars + QStringLiteral("\\set filial 2\n"));

    const auto ca = impressao(centralA), cb = impressao(centralB), la = impressao(lojaA), lb = impressao(lojaB);
    // The maps hold the row count and hash of each table, so one changed value in a row is enough
    // to fail, and the key shows the table.
    EXPECT_EQ(ca, cb);
    EXPECT_EQ(la, lb);
    // 5 cash desks x 30 days x 12 coupons at the stores; two never reached the head office.
    EXPECT_EQ(ca.value(QStringLiteral("pdv_vd_cupons")).section(QLatin1Char('|'), 0, 0).toInt(),
              5 * 30 * 12 + 5 * 30 * 4 - 2 - 2);
    // 30 days x 12 coupons make 360 sales per cash desk, and 1080 is three times that. The number
    // is the first part of the value, before the hash.
    EXPECT_EQ(la.value(QStringLiteral("pdv_vd")).section(QLatin1Char('|'), 0, 0), QStringLiteral("1080"));
}

// The differences that db/demo/README.md lists for branch 2, cash desk 1,
// 10/11/2026, seen the way the POS check looks them up: the store's coupons
// (copied over as VALUES) against the head office's tables.
TEST(DemoGerador, DiferencasPlantadasAparecemNaConferencia) {
    // Twelve coupons per day are enough for the ten examined below; a smaller scale would leave
    // some of them out.
    const QString vars = QStringLiteral("\\set escala 12\n");
    BancoTeste central(Modelo::Central), loja(Modelo::Loja);
    gera(central, "gera_central.sql", vars);
    gera(loja, "gera_loja.sql", vars + QStringLiteral("\\set filial 2\n"));

    // Turns the store's coupons into the body of a VALUES list, since one query cannot read both
    // databases. %L quotes a value as an SQL literal and writes NULL for a null, while %s prints
    // it bare. The first entry begins with (1109, '2026-11-10'::date, and the others follow in
    // order of number.
    const QString valores = loja.valor(QStringLiteral(
        "SELECT string_agg(format('(%s, %L::date, %s, %L, %s, %s)', nr_ecf, dt_vd, st_vd, nr_ecf_uuid, "
        "vlr_conv, cd_conv), ',' ORDER BY nr_ecf) FROM pdv_vd WHERE cd_emp = 1 AND cd_filial = 2 AND cd_cx = 1 "
        "AND dt_vd = '2026-11-10' AND nr_ecf > 0;"));
    // An empty list would make the next statement invalid SQL, so the test stops here with a
    // clearer failure.
    ASSERT_FALSE(valores.isEmpty());
    // The first matching WHEN wins, so the order is part of the check: a missing coupon comes
    // before a missing sale, then a differing UUID, a pending record, the status and last the conv
    // values. The LEFT JOINs keep store coupons with no match, and coalesce turns the nulls they
    // bring into values that can be compared. Subtracting 1108 numbers the coupons from 1, and the
    // last WHERE keeps the first ten of the twelve.
    const QString situacoes = central.valor(QStringLiteral(
        "SELECT string_agg(s, ' ' ORDER BY nr_ecf) FROM ("
        " SELECT l.nr_ecf, (l.nr_ecf - 1108)::text || ':' ||"
        "  CASE WHEN c.nr_ecf IS NULL THEN 'nao_encontrado'"
        "       WHEN coalesce(v.nr_ecf_uuid, '') = '' AND coalesce(v.cd_vd, 0) = 0 THEN 'falta_gravacao'"
        "       WHEN coalesce(v.nr_ecf_uuid, '') = '' OR v.nr_ecf_uuid <> l.uuid THEN 'equalizar'"
        "       WHEN p.nr_ecf IS NOT NULL THEN 'pendente'"
        "       WHEN (l.st = 0) <> (c.st_vd = 0) THEN 'status_' || l.st || c.st_vd"
        "       WHEN l.vlr_conv > 0 AND l.cd_conv = 0 THEN 'sem_convenio'"
        "       ELSE 'ok' END AS s"
        " FROM (VALUES %1) l(nr_ecf, dt_vd, st, uuid, vlr_conv, cd_conv)"
        " LEFT JOIN pdv_vd_cupons c ON c.cd_emp = 1 AND c.cd_filial = 2 AND c.cd_cx = 1 AND c.nr_ecf = l.nr_ecf"
        "  AND c.dt_vd = l.dt_vd AND c.tp_cupom = 0"
        " LEFT JOIN pdv_vd v ON v.cd_emp = c.cd_emp AND v.cd_filial = c.cd_filial AND v.nr_ecf = c.nr_ecf"
        "  AND v.cd_cx = c.cd_cx AND v.dt_vd = c.dt_vd"
        " LEFT JOIN pdv_consld_vd_cupom_pendencia p ON p.cd_emp = c.cd_emp AND p.cd_filial = c.cd_filial"
        "  AND p.nr_ecf = c.nr_ecf AND p.cd_cx = c.cd_cx AND p.dt_vd = c.dt_vd AND p.tp_cupom = c.tp_cupom"
        " WHERE l.nr_ecf <= 1108 + 10) x;")
                                                .arg(valores));
    // In the status entries the first digit is the store's and the second the head office's:
    // coupon 3 is 1 there and 0 here, coupon 8 the reverse. Coupons 1 and 10 are plain matches and
    // show that the query does not flag everything. The prescription difference of coupon 10 is
    // not seen by this query and is checked separately below.
    EXPECT_EQ(situacoes, QStringLiteral("1:ok 2:nao_encontrado 3:status_10 4:pendente 5:equalizar 6:equalizar "
                                        "7:falta_gravacao 8:status_01 9:sem_convenio 10:ok"));
    // The day's head-office consolidation is missing; the store has its own.
    EXPECT_EQ(central.valor(QStringLiteral("SELECT count(*) FROM pdv_consld_vd WHERE cd_filial = 2 AND cd_cx = 1 AND "
                                           "dt_mov = '2026-11-10';")),
              QStringLiteral("0"));
    // The same count on the store side; 1 also shows that the day was not consolidated twice.
    EXPECT_EQ(loja.valor(QStringLiteral("SELECT count(*) FROM pdv_consld_vd WHERE cd_filial = 2 AND cd_cx = 1 AND "
                                        "dt_mov = '2026-11-10';")),
              QStringLiteral("1"));
    // Coupon 10's prescription lacks item 2 at the head office.
    EXPECT_EQ(central.valor(QStringLiteral("SELECT string_agg(r.cd_it::text, ',' ORDER BY r.cd_it) FROM pdv_vd v "
                                           "JOIN pdv_vd_it_rec r USING (cd_emp, cd_filial, cd_vd) WHERE v.cd_filial = 2 "
                                           "AND v.cd_cx = 1 AND v.dt_vd = '2026-11-10';")),
              QStringLiteral("1,3"));
    // Non-fiscal: the first is missing, the second cancelled only at the head
    // office, the fourth settled one invoice of two; 20/11 of branch 3 is blocked.
    EXPECT_EQ(central.valor(QStringLiteral("SELECT string_agg(nr_coo || ':' || st_cupom, ' ' ORDER BY nr_coo) FROM "
                                           "pdv_cupom_nao_fiscal WHERE cd_filial = 2 AND cd_cx = 1 AND dt_cupom = "
                                           "'2026-11-10';")),
              QStringLiteral("500038:1 500039:0 500040:0"));
    // The invoice rows are tied to their coupon by cd_ctr, so the coupon number has to be reached
    // through the join. cd_cx exists in both tables and needs the prefix.
    EXPECT_EQ(loja.valor(QStringLiteral("SELECT count(*) FROM pdv_cupom_nao_fiscal_rec_fatura f JOIN pdv_cupom_nao_fiscal"
                                        " n USING (cd_emp, cd_filial, cd_ctr) WHERE n.nr_coo = 500040 AND n.dt_cupom = "
                                        "'2026-11-10' AND n.cd_cx = 1;")),
              QStringLiteral("2"));
    // The view gives one row per settled invoice, so 1 here against 2 at the store is the planted
    // gap.
    EXPECT_EQ(central.valor(QStringLiteral("SELECT count(*) FROM v_quitacoes WHERE cd_filial = 2 AND cd_cx = 1 AND nr_coo "
                                           "= 500040 AND dt_cupom = '2026-11-10';")),
              QStringLiteral("1"));
    // There is no filter on branch or date, so a second blocked day would show up in the list and
    // fail the test.
    EXPECT_EQ(central.valor(QStringLiteral("SELECT string_agg(cd_filial || ':' || dt_mov, ' ') FROM pdv_vd_fecha_mov "
                                           "WHERE blq_alt_fecha <> 0;")),
              QStringLiteral("3:2026-11-20"));
}

// The demo user logs in with "DEMO": its stored password must be the core's
// scrambled form.
TEST(DemoGerador, SenhaDoUsuarioDemoDecodificaComoOPrograma) {
    BancoTeste central(Modelo::Central);
    // The users do not depend on the volume of sales, so the smallest scale keeps the test quick.
    gera(central, "gera_central.sql", QStringLiteral("\\set escala 1\n"));
    const QString senha = central.valor(QStringLiteral("SELECT senha FROM glb_usu WHERE cd_usu = 10;"));
    EXPECT_EQ(DecodificaTexto(senha), QStringLiteral("DEMO"));
    // Encoding is checked as well as decoding: it must give exactly the stored text, so the
    // generator and the program have to produce the same form and not merely one that can be read
    // back.
    EXPECT_EQ(CodificaTexto(QStringLiteral("DEMO")), senha);
    // Seven characters: the shift cycle of six wraps.
    EXPECT_EQ(DecodificaTexto(central.valor(QStringLiteral("SELECT senha FROM glb_usu WHERE cd_usu = 12;"))),
              QStringLiteral("INATIVO"));
}

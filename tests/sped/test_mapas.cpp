// Missing summary maps on a real central database: the search, the maps built
// from the sales movement with the previous map's counters carried over, the
// skipped and refused days, a map made elsewhere after the search, a failing
// cash desk that leaves the others written and a killed backend that leaves a
// cash desk's chain all or nothing.
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dialeto.h"
#include "sped/MapasResumo.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

// Checks first the SQL texts and the user message with no database, then the search and the saving
// of missing summary maps on a PostgreSQL central database filled by the fixture. Each database
// test follows one path: busca() lists the days without a map, GravaMapasNaoGravados() writes
// them, and the rows are read back and compared with the returned counts and reasons. The maps of
// one cash desk form a chain, where each takes its opening counters from the one before. The
// failure tests install a trigger and queue the answer to the error prompt before saving, because
// the save consumes that answer while it runs.
TEST(MapasTexto, InstrucoesDaBuscaEDaView) {
    // The argument is the number of branches, so 2 gives two marks in the IN list. The left join
    // with M.CD_FILIAL IS NULL is what keeps only the days that have no map.
    EXPECT_EQ(InstrucaoMapasNaoGravados(2),
              QStringLiteral(
                  "SELECT V.CD_FILIAL, V.DT_VD, V.CD_CX, SUM(V.VLR_VD) AS VLR_VENDA, SUM(V.VLR_DESC_ITENS) AS VLR_DESC "
                  "FROM PDV_VD V LEFT JOIN PDV_MAPA_RESUMO M ON M.CD_EMP = V.CD_EMP AND M.CD_FILIAL = V.CD_FILIAL "
                  "AND M.DT_ECF = V.DT_VD AND M.CD_CX = V.CD_CX WHERE V.DT_VD >= ? AND V.DT_VD <= ? "
                  "AND V.CD_FILIAL IN (?,?) AND M.CD_FILIAL IS NULL AND V.CD_EMP = 1 "
                  "GROUP BY V.CD_FILIAL, V.DT_VD, V.CD_CX ORDER BY V.CD_FILIAL, V.DT_VD, V.CD_CX"));
    // Only the end of the text is compared, which leaves the column list free to change. The order
    // by day and then by rate agrees with the ascending complement rows checked further down.
    EXPECT_TRUE(InstrucaoLeituraMapaView(3).endsWith(
        QStringLiteral("FROM V_PDV_VD_MAPA_RESUMO_CX WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CX = ? "
                       "AND DT_MOV IN (?,?,?) ORDER BY DT_MOV, TX_ICMS_IT")));
    // SQL Server reads both without waiting on locks and sets the level back
    const auto leitura = criaDialeto(QStringLiteral("SQL SERVER"))->leituraSemBloqueio(InstrucaoLeituraMapaView(1));
    EXPECT_EQ(leitura.antes, QStringList{QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")});
    // The isolation level belongs to the session, so without this second statement later reads on
    // the same connection would also see uncommitted rows.
    EXPECT_EQ(leitura.depois, QStringList{QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED")});
}

TEST(MapasTexto, MensagemDeTodosAlgunsENenhum) {
    ResultadoMapas r;
    r.gravados = 3;
    // With nothing in naoGravados the message carries no count, even though three maps were
    // written.
    EXPECT_EQ(MensagemGravacaoMapas(r).texto, QStringLiteral("Mapa(s) resumo gerado(s) com sucesso."));
    // The values go in the order branch, cash desk, day, reason. The message pads the first two to
    // three digits, so 8 becomes 008 and 1 becomes 001.
    r.naoGravados.append({8, 1, QDate(2024, 3, 4), QStringLiteral("motivo")});
    const MensagemMapas parcial = MensagemGravacaoMapas(r);
    EXPECT_EQ(parcial.tipo, MensagemMapas::Tipo::Parcial);
    EXPECT_EQ(parcial.texto,
              QStringLiteral("3 mapa(s) gravado(s); 1 não gravado(s):\nFilial 008, caixa 001, dia 04/03/2024: motivo"));
    // The refused entry stays in the list, so the change from Parcial to Nenhum comes from the
    // zero count alone.
    r.gravados = 0;
    EXPECT_EQ(MensagemGravacaoMapas(r).tipo, MensagemMapas::Tipo::Nenhum);
    EXPECT_TRUE(MensagemGravacaoMapas(r).texto.startsWith(QStringLiteral("Transação não efetuada!")));
}

namespace {

// 37 distinct rates on one coupon of branch 8, cash desk 1, 04/03/2024.
QString trintaESeteAliquotas() {
    // The rate and the item code both come from i, so no two items share a rate. The 37 items of
    // 1.00 add up to the 37.00 of coupon 32, and 37 is one more than the 36 quoted in the refusal.
    QStringList itens;
    for (int i = 1; i <= 37; ++i)
        itens << QStringLiteral("(1, 8, 32, %1, 1.00, '000', %2, 1)").arg(i).arg(i);
    return QStringLiteral("insert into pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, tot_it, cd_trib_fc, tx_icms_it, "
                          "st_it) values ") +
           itens.join(QLatin1Char(','));
}

// GoogleTest builds a new fixture, and with it a new BancoTeste, for each test. Two tests create a
// function named recusa() with a plain create, which would collide in a shared database.
class MapasBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("map")};

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        // This user code comes back as cd_usu, the last field compared in the map of 04/03.
        estado().cdUsu = 33;
        // The search and the save take no connection as argument, so the central one must be open
        // under its name before a test calls them.
        central.abre(NomeConexaoCentral);
        // The coupon of 01/03 belongs to a day that already has its map and must stay out of the
        // search. The existing map has cd_ctr 5 and ends at 1500, so the next map of desk 1 is
        // expected with code 6 and opening counter 1501.
        central.executa(
            QStringLiteral(
                // branch 7 desk 1: a map on 01/03 ending at 1500 and 10.000,00
                "insert into pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr, cd_cx, dt_ecf, cont_red_z, cont_ord_op_fin,"
                " vlr_gt_fin, cont_reinicio) values (1, 7, 5, 1, '2024-03-01', 20, 1500, 10000.00, 2);"
                "insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, vlr_vd, vlr_desc_itens, st_vd)"
                " values (1, 7, 1, 1, 1499, '2024-03-01', 70, 0, 0),"
                // 04/03: 100,00 active (1,00 discount) + 10,00 cancelled; 02 and 03/03 without sales
                " (1, 7, 2, 1, 1501, '2024-03-04', 100.00, 1.00, 0), (1, 7, 3, 1, 1502, '2024-03-04', 10.00, 0, 1),"
                // 05/03: a day of 0,50, exempt only (rate 0)
                " (1, 7, 4, 1, 1503, '2024-03-05', 0.50, 0, 0),"
                // desk 2: its first map; desk 3: a day of 0,00
                " (1, 7, 5, 2, 7, '2024-03-04', 20.00, 0, 0), (1, 7, 6, 3, 3, '2024-03-04', 0, 0, 0),"
                // branch 8 desk 1: 03/03 fine, 04/03 with 37 rates, 05/03 after it
                " (1, 8, 31, 1, 10, '2024-03-03', 5.00, 0, 0), (1, 8, 32, 1, 11, '2024-03-04', 37.00, 0, 0),"
                " (1, 8, 33, 1, 12, '2024-03-05', 4.00, 0, 0),"
                // outside the period
                " (1, 7, 9, 1, 1600, '2024-04-01', 9.00, 0, 0);"
                "insert into pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, tot_it, cd_trib_fc, tx_icms_it, st_it) values"
                " (1, 7, 2, 1, 60.00, '000', 18, 1), (1, 7, 2, 2, 40.00, '000', 12, 1),"
                " (1, 7, 4, 1, 0.50, '040', 0, 1), (1, 7, 5, 1, 20.00, '000', 18, 1),"
                " (1, 8, 31, 1, 5.00, '000', 17, 1), (1, 8, 33, 1, 4.00, '000', 17, 1);") +
            trintaESeteAliquotas());
    }

    QList<DiaSemMapa> busca() {
        QList<DiaSemMapa> dias;
        // ASSERT_TRUE cannot be used in a function that returns a value. After a failed search the
        // test therefore goes on with whatever the list holds.
        EXPECT_TRUE(BuscaMapasNaoGravados(QDate(2024, 3, 1), QDate(2024, 3, 31), {7, 8}, dias));
        return dias;
    }
    // The column text is pasted into the select, so it may be an expression such as count(*),
    // which gives 0 when there is no map. With || a single null column makes the whole result
    // null. The text must not contain a percent sign followed by a digit, because the next arg()
    // would fill it.
    QString mapa(int filial, int caixa, const char* dia, const char* colunas) {
        return central.valor(QStringLiteral("select %1 from pdv_mapa_resumo where cd_emp = 1 and cd_filial = %2 "
                                            "and cd_cx = %3 and dt_ecf = '%4'")
                                 .arg(QString::fromLatin1(colunas))
                                 .arg(filial)
                                 .arg(caixa)
                                 .arg(QString::fromLatin1(dia)));
    }
};

} // namespace

TEST_F(MapasBanco, BuscaListaOsDiasSemMapa) {
    const QList<DiaSemMapa> dias = busca();
    QStringList vistos;
    for (const DiaSemMapa& d : dias)
        vistos << QStringLiteral("%1/%2/%3/%4/%5")
                      .arg(d.filial)
                      .arg(d.dia.toString(Qt::ISODate))
                      .arg(d.caixa)
                      .arg(d.vendas.ptBr(), d.descontos.ptBr());
    // The 110,00 of desk 1 is 100,00 active plus 10,00 cancelled, so the search counts cancelled
    // coupons too. The day of 0,00 is listed here and left out only when saving.
    EXPECT_EQ(vistos, (QStringList{"7/2024-03-04/1/110,00/1,00", "7/2024-03-04/2/20,00/0,00",
                                   "7/2024-03-04/3/0,00/0,00", "7/2024-03-05/1/0,50/0,00", "8/2024-03-03/1/5,00/0,00",
                                   "8/2024-03-04/1/37,00/0,00", "8/2024-03-05/1/4,00/0,00"}));
}

TEST_F(MapasBanco, GravaComContinuidadeERecusaODiaDe37Aliquotas) {
    const ResultadoMapas r = GravaMapasNaoGravados(busca());
    // The search gives seven days: four are written, two are refused and the day of 0,00 enters
    // neither count.
    EXPECT_EQ(r.gravados, 4);
    ASSERT_EQ(r.naoGravados.size(), 2);
    EXPECT_EQ(r.naoGravados[0].dia, QDate(2024, 3, 4));
    EXPECT_TRUE(r.naoGravados[0].motivo.contains(QStringLiteral("36")));
    // The day after the refused one is refused as well, since its opening counters would have to
    // come from a map that does not exist.
    EXPECT_EQ(r.naoGravados[1].dia, QDate(2024, 3, 5));
    EXPECT_EQ(MensagemGravacaoMapas(r).tipo, MensagemMapas::Tipo::Parcial);

    // continues the map of 01/03 across the days without sales
    EXPECT_EQ(mapa(7, 1, "2024-03-04",
                   "cd_ctr||'|'||cont_red_z||'|'||cont_ord_op_ini||'|'||cont_ord_op_fin||'|'||coo_reducao_z||'|'||"
                   "cont_reinicio||'|'||vlr_gt_ini||'|'||vlr_gt_fin||'|'||vlr_vend_bruta||'|'||vlr_desc||'|'||"
                   "vlr_canc||'|'||vlr_contab||'|'||vlr_icms||'|'||cd_usu"),
              QStringLiteral("6|21|1501|1502|1503|2|10000.00|10111.00|111.00|1.00|10.00|100.00|15.60|33"));
    // rates in ascending order, indices from 0, ICMS kind
    EXPECT_EQ(central.valor(QStringLiteral(
                  "select string_agg(tx_icms||'='||base_calc||'@'||cd_totalizador_parcial||'/'||tipo_imposto, ' ' "
                  "order by cd_totalizador_parcial) from pdv_mapa_resumo_cpl where cd_filial = 7 and cd_ctr = 6")),
              QStringLiteral("12.00=40.00@0/0 18.00=60.00@1/0"));
    // the day of 0,50 continues the map just built; rate 0 only: no complement
    EXPECT_EQ(mapa(7, 1, "2024-03-05",
                   "cd_ctr||'|'||cont_red_z||'|'||cont_ord_op_ini||'|'||vlr_gt_ini||'|'||"
                   "vlr_gt_fin||'|'||vlr_isentas"),
              QStringLiteral("7|22|1503|10111.00|10111.50|0.50"));
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from pdv_mapa_resumo_cpl where cd_filial = 7 and "
                                           "cd_ctr = 7")),
              QStringLiteral("0"));
    // a first map starts from zero
    EXPECT_EQ(mapa(7, 2, "2024-03-04",
                   "cont_red_z||'|'||cont_ord_op_ini||'|'||cont_reinicio||'|'||vlr_gt_ini||'|'||vlr_gt_fin"),
              QStringLiteral("0|0|0|0.00|20.00"));
    // 0,00 skipped; branch 8: the day before the refused one written, the one after not
    EXPECT_EQ(mapa(7, 3, "2024-03-04", "count(*)"), QStringLiteral("0"));
    // No order is given to string_agg because a single row is expected. A map wrongly written for
    // 04/03 or 05/03 would show as a second date.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(dt_ecf::text, ',') from pdv_mapa_resumo "
                                           "where cd_filial = 8")),
              QStringLiteral("2024-03-03"));
    // a second search finds only what was refused and the 0,00 day
    EXPECT_EQ(busca().size(), 3);
}

TEST_F(MapasBanco, MapaFeitoEmOutraEstacaoDepoisDaBuscaEPulado) {
    const QList<DiaSemMapa> dias = busca();
    // The row goes in after the search, so dias still contains desk 2. Its code 50 is far above
    // the 5 of desk 1, which shows that the next code follows the highest of the branch and not
    // that of the desk.
    central.executa(QStringLiteral("insert into pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr, cd_cx, dt_ecf, "
                                   "cont_ord_op_fin, vlr_gt_fin) values (1, 7, 50, 2, '2024-03-04', 7, 20)"));
    const ResultadoMapas r = GravaMapasNaoGravados(dias);
    // Written are the two days of branch 7 desk 1 and 03/03 of branch 8.
    EXPECT_EQ(r.gravados, 3);
    bool relatado = false;
    // The list also holds the two refused days of branch 8, so the entry is looked up by branch,
    // desk and reason instead of by position.
    for (const MapaNaoGravado& n : r.naoGravados)
        relatado |= n.filial == 7 && n.caixa == 2 && n.motivo.contains(QStringLiteral("outra estação"));
    EXPECT_TRUE(relatado);
    EXPECT_EQ(mapa(7, 2, "2024-03-04", "count(*)"), QStringLiteral("1"));
    // codes drawn after the one made elsewhere
    EXPECT_EQ(mapa(7, 1, "2024-03-04", "cd_ctr"), QStringLiteral("51"));
}

TEST_F(MapasBanco, CaixaQueFalhaDeixaOsOutrosGravados) {
    central.executa(QStringLiteral(
        "create function recusa() returns trigger language plpgsql as $$ begin "
        "if new.cd_filial = 7 and new.cd_cx = 1 then raise exception 'recusado'; end if; return new; end $$;"
        "create trigger recusa before insert on pdv_mapa_resumo for each row execute function recusa();"));
    // One answer is queued for one expected prompt. Cancelling gives up the chain of this desk and
    // lets the save go on with the others.
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    const ResultadoMapas r = GravaMapasNaoGravados(busca());
    // Desk 1 has two days to write but asks only once, because the failure is handled for the
    // chain and not for each map.
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_EQ(r.gravados, 2); // 7/2 and 8 on 03/03
    EXPECT_EQ(mapa(7, 2, "2024-03-04", "count(*)"), QStringLiteral("1"));
    // The one row left is the map of 01/03 from SetUp, inserted before the trigger existed.
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from pdv_mapa_resumo where cd_filial = 7 and cd_cx = 1")),
              QStringLiteral("1"));
    // The refused days of branch 8 are in the same list, so only those of desk 1 are counted, one
    // for each true comparison.
    int doCaixa1 = 0;
    for (const MapaNaoGravado& n : r.naoGravados)
        doCaixa1 += n.filial == 7 && n.caixa == 1;
    EXPECT_EQ(doCaixa1, 2);
}

TEST_F(MapasBanco, RepetirRefazACadeiaInteira) {
    // the first try fails after the map row went in (a sequence is not rolled
    // back, so the second try goes through): the repeat writes each map once
    central.executa(QStringLiteral(
        "create sequence tentativas;"
        "create function recusa() returns trigger language plpgsql as $$ begin "
        "if nextval('tentativas') = 1 then raise exception 'recusado'; end if; return new; end $$;"
        "create trigger recusa before insert on pdv_mapa_resumo_cpl for each statement execute function recusa();"));
    // Only desk 1 is kept, so the first complement insert, the one that the sequence makes fail,
    // is certain to belong to its map of 04/03.
    QList<DiaSemMapa> dias;
    for (const DiaSemMapa& d : busca())
        if (d.filial == 7 && d.caixa == 1)
            dias << d;
    roteiroErro().escolhas.enqueue(QStringLiteral("REPETIR"));
    const ResultadoMapas r = GravaMapasNaoGravados(dias);
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_EQ(r.gravados, 2);
    EXPECT_TRUE(r.naoGravados.isEmpty());
    // The lowest code is still 6, the one after the existing 5, so the attempt that was rolled
    // back used up no code.
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) || '/' || min(cd_ctr) from pdv_mapa_resumo "
                                           "where cd_filial = 7 and cd_cx = 1 and dt_ecf > '2024-03-01'")),
              QStringLiteral("2/6"));
}

TEST_F(MapasBanco, ConexaoDerrubadaNoMeioDeixaACadeiaSemNada) {
    // the backend is killed while writing the second rate row of 04/03
    central.executa(QStringLiteral(
        "create function derruba() returns trigger language plpgsql as $$ begin "
        "if new.tx_icms = 18 then perform pg_terminate_backend(pg_backend_pid()); end if; return new; end $$;"
        "create trigger derruba before insert on pdv_mapa_resumo_cpl for each row execute function derruba();"));
    // Rates are written in ascending order, so when 18 kills the backend the map row and the 12%
    // row of 04/03 have already been sent. That makes the rollback worth checking.
    QList<DiaSemMapa> dias;
    for (const DiaSemMapa& d : busca())
        if (d.filial == 7 && d.caixa == 1)
            dias << d;
    ASSERT_EQ(dias.size(), 2);
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    const ResultadoMapas r = GravaMapasNaoGravados(dias);
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
    EXPECT_EQ(r.gravados, 0);
    EXPECT_EQ(r.naoGravados.size(), 2);
    // Only the map of 01/03 from SetUp is left.
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from pdv_mapa_resumo where cd_filial = 7")),
              QStringLiteral("1"));
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from pdv_mapa_resumo_cpl")), QStringLiteral("0"));

    // the next save, same process, no restart: the whole chain
    central.executa(QStringLiteral("drop trigger derruba on pdv_mapa_resumo_cpl"));
    // The prompt of the first save is removed so that the check below sees only prompts of the
    // second.
    roteiroErro().mostradas.clear();
    // The same list is used without a new search. It is still valid because the failed save left
    // no map behind.
    const ResultadoMapas deNovo = GravaMapasNaoGravados(dias);
    EXPECT_TRUE(roteiroErro().mostradas.isEmpty());
    EXPECT_EQ(deNovo.gravados, 2);
    EXPECT_TRUE(deNovo.naoGravados.isEmpty());
    EXPECT_EQ(central.valor(QStringLiteral("select count(*) from pdv_mapa_resumo where cd_filial = 7")),
              QStringLiteral("3"));
}

// The MFD check on a real central database and the fixture file: found and
// missing coupons, cancellations on either side, item totals against net
// values in exact cents, a day the head office never received, a day without
// file coupons.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "pos_check/ConferenciaMfd.h"
#include "support/BancoTeste.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

class ConferenciaMfdBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("mfd")};
    QTemporaryDir dir;

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
    }
    void TearDown() override { conexaoCentral().close(); }

    QString copia(const char* nome) {
        const QString destino = dir.filePath(QString::fromUtf8(nome));
        QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/") + QString::fromUtf8(nome), destino);
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
        return destino;
    }

    // A head-office sale of branch 7, cash desk 2 with one item of `itens`.
    void venda(int cdVd, int nrEcf, const char* valor, const char* itens, int st = 0, const char* dia = "2026-11-10") {
        central.executa(QStringLiteral("insert into pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, nr_ecf, dt_vd, "
                                       "vlr_liq_vd, st_vd) values (1, 7, %1, 2, %2, '%5', %3, %4);"
                                       "insert into pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, tot_it, st_it) values "
                                       "(1, 7, %1, 1, %6, 1), (1, 7, %1, 2, 99, 2)")
                            .arg(cdVd)
                            .arg(nrEcf)
                            .arg(QString::fromLatin1(valor))
                            .arg(st)
                            .arg(QString::fromLatin1(dia), QString::fromLatin1(itens)));
    }

    FiltroMfd filtro(QDate dia, const char* arquivo = "memoria_fiscal.mdb") {
        FiltroMfd f;
        f.filial = 7;
        f.caixa = 2;
        f.data = dia;
        f.arquivo = copia(arquivo);
        return f;
    }
};

} // namespace

TEST_F(ConferenciaMfdBanco, LinhasDoDiaComDiferencasEmCentavosExatos) {
    venda(11, 1001, "21.90", "21.90");
    venda(12, 1002, "30.00", "37.42");                  // items match Total, net value does not
    venda(14, 1004, "61.40", "61.40");                  // cancelled in the file, active here
    venda(15, 1005, "8.00", "10.00", 2);                // active in the file, cancelled here (any non-zero)
    venda(16, 1006, "42.85", "40.00");                  // item total differs
    venda(17, 1003, "27.99", "27.99", 0, "2026-11-09"); // another day does not count
    const ResultadoMfd r = ConfereMfd(filtro(QDate(2026, 11, 10)));
    ASSERT_EQ(r.situacao, Situacao::Ok) << r.mensagem.toStdString();
    ASSERT_EQ(r.linhas.size(), 6);
    const QList<QStringList> esperadas = {
        {"", "1001", "10/11/2026", "21,90", "Ativo", "21,90", "Ativo", "0,00", "", ""},
        {"", "1002", "10/11/2026", "37,42", "Ativo", "30,00", "Ativo", "7,42", "", ""},
        {"", "1003", "10/11/2026", "27,99", "Ativo", "0,00", "", "0,00", "Nao encontrado", ""},
        {"", "1004", "10/11/2026", "0,00", "Cancelado", "61,40", "Ativo", "0,00", "", ""},
        // the sale's own values make the difference, also when cancelled here:
        // a cancelled sale has no valid items, so Total - 0
        {"", "1005", "10/11/2026", "10,00", "Ativo", "0,00", "Cancelado", "10,00", "", ""},
        {"", "1006", "10/11/2026", "42,85", "Ativo", "42,85", "Ativo", "2,85", "", ""},
    };
    const QList<bool> pintadas = {false, true, false, false, true, true};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.linhas[i].celulas.join(u';'), esperadas[i].join(u';')) << i;
        EXPECT_EQ(r.linhas[i].pintada, pintadas[i]) << i;
    }
    EXPECT_EQ(r.totalPdv.ptBr(), "140,16");
    EXPECT_EQ(r.totalTarimo.ptBr(), "156,15");
    EXPECT_EQ(r.pintadas(), 3);
    EXPECT_EQ(r.naoEncontradas(), 1);
}

// A day that never reached the head office must not look clean.
TEST_F(ConferenciaMfdBanco, DiaSemVendasNaMatrizListaTudoComoNaoEncontrado) {
    const ResultadoMfd r = ConfereMfd(filtro(QDate(2026, 11, 11)));
    ASSERT_EQ(r.situacao, Situacao::Ok);
    ASSERT_EQ(r.linhas.size(), 4);
    for (const LinhaMfd& l : r.linhas)
        EXPECT_EQ(l.celulas[ColunaMfd::Informacao], "Nao encontrado");
    // 1008 has a null Total (0,00); 1009, cancelled in the file and missing
    // here, shows what the printer recorded
    EXPECT_EQ(r.linhas[1].celulas[ColunaMfd::ValorPdv], "0,00");
    EXPECT_EQ(r.linhas[2].celulas[ColunaMfd::ValorPdv], "54,40");
    EXPECT_EQ(r.linhas[2].celulas[ColunaMfd::StatusLoja], "Cancelado");
    EXPECT_EQ(r.totalPdv.ptBr(), "99,48");
    EXPECT_EQ(r.totalTarimo.ptBr(), "0,00");

    const ResultadoMfd vazio = ConfereMfd(filtro(QDate(2026, 11, 12)));
    EXPECT_TRUE(vazio.semCuponsNoDia);
    EXPECT_TRUE(vazio.linhas.isEmpty());
}

// The check reads only the coupon table, and Currency files give the same rows.
TEST_F(ConferenciaMfdBanco, ArquivoSemItensECurrency) {
    venda(11, 1001, "21.90", "21.90");
    ResultadoMfd r = ConfereMfd(filtro(QDate(2026, 11, 10), "memoria_fiscal_sem_itens.mdb"));
    ASSERT_EQ(r.situacao, Situacao::Ok) << r.mensagem.toStdString();
    EXPECT_EQ(r.linhas.size(), 2);
    r = ConfereMfd(filtro(QDate(2026, 11, 10), "memoria_fiscal_currency.mdb"));
    ASSERT_EQ(r.linhas.size(), 6);
    EXPECT_FALSE(r.linhas[0].pintada);
    EXPECT_EQ(r.totalPdv.ptBr(), "201,56"); // 1004, cancelled in the file, is not here: its 61,40 counts

    FiltroMfd f = filtro(QDate(2026, 11, 10));
    f.arquivo = dir.filePath("nao_existe.mdb");
    r = ConfereMfd(f);
    EXPECT_EQ(r.situacao, Situacao::Falha);
    EXPECT_TRUE(r.mensagem.contains("Arquivo não encontrado"));
}

TEST(ConferenciaMfd, ValidacaoEFormato) {
    FiltroMfd f;
    EXPECT_EQ(ValidaFiltroMfd(f), ValidacaoMfd::FilialInvalida);
    f.filial = 3;
    EXPECT_EQ(ValidaFiltroMfd(f), ValidacaoMfd::CaixaInvalido);
    f.caixa = 0;
    EXPECT_EQ(ValidaFiltroMfd(f), ValidacaoMfd::SemArquivo);
    f.arquivo = "x.mdb";
    EXPECT_EQ(ValidaFiltroMfd(f), ValidacaoMfd::DataInvalida);
    f.data = QDate(2026, 11, 10);
    EXPECT_EQ(ValidaFiltroMfd(f), ValidacaoMfd::Ok);
    const FormatoConferencia fmt = FormatoMfd();
    EXPECT_EQ(fmt.cabecalhos.size(), 10);
    EXPECT_EQ(fmt.ocultas, QList<int>{0});
    EXPECT_TRUE(fmt.formato.startsWith("|Cupom     |>Data"));
}

// Curve parameters from the Access fixture into the parameter groups of a real
// central database: the three bands, look-alike groups left untouched, the
// "POLO ESP" point, a band the file does not have.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Transacao.h"
#include "imports/ImportacaoCurva.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Lines and groups matching the fixture, with look-alikes that a LIKE would hit
// first (lower codes).
const QString GruposCurva = QStringLiteral(
    "insert into est_arv_merc_linha (cd_arv_merc_linha, ds_arv_merc_linha) values (1, 'MEDICAMENTOS'),"
    " (2, 'PERFUMARIA'), (3, 'HIGIENE PESSOAL'), (4, 'LINHA_ESPECIAL'), (5, 'DESCONTO 10%');"
    "insert into est_arv_md_f_grp_param (cd_grp_param, ds_grp_param) values"
    " (1, 'MEDICAMENTOS - A -  VENDAS 10'), (2, 'MEDICAMENTOS - B -  VENDAS 10'), (3, 'PERFUMARIA - A -  VENDAS 10'),"
    " (4, 'MEDICAMENTOS - A -  VENDAS 20'), (5, 'PERFUMARIA - B -  VENDAS 20'),"
    " (6, 'LINHAXESPECIAL - C -  VENDAS 20'), (7, 'LINHA_ESPECIAL - C -  VENDAS 20'),"
    " (8, 'DESCONTO 10ABC - D -  VENDAS 20'), (9, 'DESCONTO 10% - D -  VENDAS 20'),"
    " (10, 'MEDICAMENTOS - AA -  VENDAS POLO ESP.'), (11, 'MEDICAMENTOS - AA -  VENDAS POLO ESP');");

// Gives each test its own copy of the Access file. QFile::copy carries the permissions over, so a
// read-only fixture would give a read-only copy; they are set explicitly for that reason. The path
// is good only while d exists, as the folder is deleted with it.
QString copiaFixture(const QTemporaryDir& d) {
    const QString destino = d.filePath(QStringLiteral("curva.mdb"));
    QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/curva_parametros.mdb"), destino);
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    return destino;
}

// SetUp opens the central database, fills it with GruposCurva and opens the copied Access file.
// Tests then pass leitor to an ImportacaoCurva, band by band, and read the outcome from
// ResultadoCurva and grupos().
class CurvaBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("icv")};
    // Declared before leitor, so the reader is destroyed first and the folder is removed only
    // after it.
    QTemporaryDir pasta;
    LeitorAccess leitor;

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        central.executa(GruposCurva);
        Falha f;
        ASSERT_TRUE(leitor.abre(copiaFixture(pasta), &f)) << f.texto.toStdString();
    }
    void TearDown() override { conexaoCentral().close(); }

    // All groups in one string, as code=emax/eseg. The cast to float8 drops trailing zeros, so
    // 12.5000 reads 12.5; groups that were not touched show 0/0.
    QString grupos() const {
        return central.valor(QStringLiteral("select string_agg(cd_grp_param || '=' || emax::float8 || '/' || "
                                            "eseg::float8, ' ' order by cd_grp_param) from est_arv_md_f_grp_param"));
    }
};

} // namespace

TEST_F(CurvaBanco, TresFaixasSemTocarNosParecidos) {
    EXPECT_EQ(FaixasDoArquivo(leitor), (QStringList{"10", "20", "POLO ESP"}));
    ResultadoCurva r;
    {
        // The three bands share one transaction and one result, so the counts below are totals
        // over all of them. Without confirma the updates would not be kept.
        Transacao t(conexaoCentral());
        ImportacaoCurva imp(conexaoCentral());
        // The spaces around 10 are trimmed, as the refusals list the band as plain 10.
        for (const QString& f : {QStringLiteral(" 10 "), QStringLiteral("20"), QStringLiteral("POLO ESP")})
            ASSERT_TRUE(imp.importa(leitor, f, r)) << imp.falha().texto.toStdString();
        ASSERT_TRUE(t.confirma());
    }
    EXPECT_EQ(r.lidas, 16);
    EXPECT_EQ(r.atualizadas, 8);
    EXPECT_EQ(r.recusadas, 8);
    // Groups 6, 8 and 11 must stay at 0/0. Read as LIKE patterns, "_" would match the X in 6 and
    // "%" the ABC in 8; 11 lacks the final point that the POLO ESP description carries, so 10 is
    // updated instead.
    EXPECT_EQ(grupos(), QStringLiteral("1=12.5/3.25 2=10/2.5 3=8.75/2 4=14/3.5 5=9.5/2.25 6=0/0 7=5.5/1.1 8=0/0 "
                                       "9=3/0.75 10=20/5.5 11=0/0"));
    QStringList recusas;
    for (const OcorrenciaCurva& o : r.linhas)
        if (o.situacao != QLatin1String("ATUALIZADO"))
            recusas << o.faixa + '|' + o.linha + '|' + o.situacao;
    // Two reasons are kept apart: GENERICOS is not among the lines at all, while HIGIENE PESSOAL
    // is a known line with no group for that curve and band.
    EXPECT_EQ(
        recusas,
        (QStringList{"10|GENERICOS|LINHA NAO ENCONTRADA", "10|GENERICOS|LINHA NAO ENCONTRADA",
                     "10|HIGIENE PESSOAL|GRUPO NAO ENCONTRADO", "20|HIGIENE PESSOAL|GRUPO NAO ENCONTRADO",
                     "POLO ESP|DESCONTO 10%|GRUPO NAO ENCONTRADO", "POLO ESP|GENERICOS|LINHA NAO ENCONTRADA",
                     "POLO ESP|HIGIENE PESSOAL|GRUPO NAO ENCONTRADO", "POLO ESP|LINHA_ESPECIAL|GRUPO NAO ENCONTRADO"}));
}

TEST_F(CurvaBanco, FaixaForaDoArquivoNaoComeca) {
    ResultadoCurva r;
    Transacao t(conexaoCentral());
    ImportacaoCurva imp(conexaoCentral());
    EXPECT_FALSE(imp.importa(leitor, QStringLiteral("30"), r));
    EXPECT_EQ(imp.falha().texto, QStringLiteral("Tabela Vendas-30 não encontrada no arquivo."));
    // The band becomes part of a table name, so text that tries to close the name and add SQL has
    // to fail like any unknown band, before a row is read.
    EXPECT_FALSE(imp.importa(leitor, QStringLiteral("10]; DROP TABLE x"), r));
    EXPECT_EQ(r.lidas, 0);
}

TEST(Curva, DescricaoEDecimais) {
    // The curve letter loses its trailing space, while the double space before VENDAS is part of
    // the stored description and must be reproduced.
    EXPECT_EQ(DescricaoGrupoParametro("PERFUMARIA", "B ", "20"), QStringLiteral("PERFUMARIA - B -  VENDAS 20"));
    EXPECT_EQ(DescricaoGrupoParametro("X", "A", "POLO ESP"), QStringLiteral("X - A -  VENDAS POLO ESP."));
    // 9.95 has no exact binary form; the text must be the short decimal, not the long expansion of
    // the double.
    EXPECT_EQ(DecimalExato(ValorAccess::duplo(9.95)), QStringLiteral("9.95"));
    EXPECT_EQ(DecimalExato(ValorAccess::duplo(1.1)), QStringLiteral("1.1"));
    // The currency value is a whole number of ten-thousandths: -219000 gives -21.9000, with all
    // four decimals kept.
    EXPECT_EQ(DecimalExato(ValorAccess::moeda(-219000)), QStringLiteral("-21.9000"));
    EXPECT_EQ(DecimalExato(ValorAccess::inteiro(7)), QStringLiteral("7"));
    EXPECT_EQ(DecimalExato(ValorAccess()), QString());
}

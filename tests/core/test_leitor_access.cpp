// The Access reader on the fixture files: tables, column types, typed values
// (Double and Currency giving the same exact figures), dates, flags, null
// against zero-length text, and its failures.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/dados/Dinheiro.h"
#include "core/dados/LeitorAccess.h"
#include "support/AccessDanificado.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Each test reads its own copy: the shared fixtures are never opened in place.
class LeitorAccessTeste : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this directory starts empty and is
    // deleted, copies included, when the test ends.
    QTemporaryDir dir;

    // Returns the path of the test's own copy of a fixture. The copy is made on the first call; a
    // second call with the same name in one test gives back the same file, with whatever was done
    // to it since.
    QString copia(const char* nome) {
        QString origem = QStringLiteral(TARIMO_FIXTURES "/access/") + QString::fromUtf8(nome);
        QString destino = dir.filePath(QString::fromUtf8(nome));
        if (!QFile::exists(destino)) {
            EXPECT_TRUE(QFile::copy(origem, destino)) << origem.toStdString();
        }
        // QFile::copy hands the source's permissions on to the copy, so a read-only fixture would
        // give a read-only copy. Owner read and write are set here whatever the source had.
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
        return destino;
    }

    // EXPECT is used because ASSERT needs a function returning void. A failed open is therefore
    // recorded, but the test goes on with a reader that has no file.
    LeitorAccess abre(const char* nome) {
        LeitorAccess l;
        Falha f;
        EXPECT_TRUE(l.abre(copia(nome), &f)) << f.texto.toStdString();
        return l;
    }

    // Reads a table into memory. An empty column list asks for the whole row, as the Aliquotas
    // check relies on. A failed read is recorded and comes back as an empty list, so a caller that
    // indexes rows has to assert the size first.
    static QList<LinhaAccess> linhas(const LeitorAccess& l, const QString& tabela, const QStringList& colunas = {}) {
        Falha f;
        auto r = l.le(tabela, colunas, &f);
        EXPECT_TRUE(r.has_value()) << f.texto.toStdString();
        return r.value_or(QList<LinhaAccess>());
    }
};

// A value with no money reading fails the test and counts as 0. Where a column may hold null, the
// caller has to test nulo() before calling this.
qint64 centavos(const ValorAccess& v) {
    auto d = v.dinheiro();
    EXPECT_TRUE(d.has_value()) << v.descricao().toStdString();
    return d ? d->centavos() : 0;
}

// The tests address cells by their position in this list: 0 is contCOO, 1 HoraInicio, 4 SubTotal,
// 6 Total, 7 Cancelado. Reordering or inserting a name shifts those indexes.
const QStringList kColunasCupom{"contCOO",       "HoraInicio", "CNPJ_CPFConsumidor", "Nome", "SubTotal",
                                "ValorDesconto", "Total",      "Cancelado"};
// Positions used below: 3 Quantidade, 4 ValorUnitario, 5 ValorTotal, 6 ValorDesconto, 7
// SituacaoTributaria, 8 Cancelado. They are not the positions in the table itself, where
// Quantidade is at index 4.
const QStringList kColunasItem{"contCOOCupom",  "HoraInicioCupom",    "Ordem",
                               "Quantidade",    "ValorUnitario",      "ValorTotal",
                               "ValorDesconto", "SituacaoTributaria", "Cancelado"};

} // namespace

TEST_F(LeitorAccessTeste, ListaTabelasEColunasComSeusTipos) {
    LeitorAccess l = abre("memoria_fiscal.mdb");
    EXPECT_EQ(l.tabelas(), (QStringList{"CuponsFiscais", "ItensPorCupom", "Aliquotas"}));
    EXPECT_TRUE(l.temTabela("cuponsfiscais"));
    // MSysObjects is the catalogue Access keeps inside its own files; it must not be offered as a
    // user table.
    EXPECT_FALSE(l.temTabela("MSysObjects"));

    auto cols = l.colunas("CuponsFiscais");
    ASSERT_TRUE(cols.has_value());
    // Fatal on a mismatch, because the loop below indexes ten entries without checking.
    ASSERT_EQ(cols->size(), 10);
    struct Esperado {
        const char* nome;
        TipoAccess tipo;
    };
    const Esperado esperados[] = {{"contCOO", TipoAccess::InteiroLongo}, {"contCCF", TipoAccess::InteiroLongo},
                                  {"HoraInicio", TipoAccess::DataHora},  {"CNPJ_CPFConsumidor", TipoAccess::Texto},
                                  {"Nome", TipoAccess::Texto},           {"Endereco", TipoAccess::Texto},
                                  {"SubTotal", TipoAccess::Duplo},       {"ValorDesconto", TipoAccess::Duplo},
                                  {"Total", TipoAccess::Duplo},          {"Cancelado", TipoAccess::SimNao}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ((*cols)[i].nome, QString::fromUtf8(esperados[i].nome));
        EXPECT_EQ((*cols)[i].tipo, esperados[i].tipo) << esperados[i].nome;
    }
    EXPECT_EQ((*cols)[3].tamanho, 20);
    EXPECT_EQ(nomeTipoAccess(TipoAccess::Moeda), QStringLiteral("Moeda"));

    LeitorAccess c = abre("memoria_fiscal_currency.mdb");
    auto itens = c.colunas("ItensPorCupom");
    ASSERT_TRUE(itens.has_value());
    // These indexes run over the table's full column list, not over kColunasItem.
    EXPECT_EQ((*itens)[4].tipo, TipoAccess::Duplo); // Quantidade stays Double
    EXPECT_EQ((*itens)[5].tipo, TipoAccess::Moeda);
    EXPECT_EQ((*itens)[6].tipo, TipoAccess::Moeda);
}

TEST_F(LeitorAccessTeste, LeCuponsComDatasNulosTextosVaziosEFlags) {
    LeitorAccess l = abre("memoria_fiscal.mdb");
    auto cupons = linhas(l, "CuponsFiscais", kColunasCupom);
    ASSERT_EQ(cupons.size(), 10);

    const LinhaAccess& c1 = cupons[0];
    EXPECT_EQ(c1[0].comoInteiro(), 1001);
    EXPECT_EQ(c1[1].comoDataHora()->date(), QDate(2026, 11, 10));
    EXPECT_EQ(c1[1].comoDataHora()->time(), QTime(8, 15, 32));
    EXPECT_TRUE(c1[2].nulo());
    EXPECT_TRUE(c1[3].nulo());
    EXPECT_EQ(c1[7].comoSimNao(), false);

    const LinhaAccess& c2 = cupons[1];
    EXPECT_EQ(c2[2].comoTexto(), QStringLiteral("111.444.777-35"));
    EXPECT_EQ(c2[3].comoTexto(), QStringLiteral("MARIA DA SILVA"));

    // zero-length text is not null
    const LinhaAccess& c3 = cupons[2];
    // In Qt a null QString compares equal to an empty one, so the type is checked first: it is
    // what separates zero-length text from null.
    ASSERT_EQ(c3[3].tipo(), ValorAccess::Tipo::Texto);
    EXPECT_EQ(c3[3].comoTexto(), QStringLiteral(""));

    EXPECT_EQ(cupons[3][7].comoSimNao(), true); // 1004 cancelled
    EXPECT_TRUE(cupons[7][6].nulo());           // 1008 Total NULL
    EXPECT_EQ(centavos(cupons[7][4]), 2650);    // its SubTotal is there
    EXPECT_EQ(cupons[9][1].comoDataHora()->time(), QTime(17, 29, 16));

    // the README's day figures
    qint64 total10 = 0, ativos10 = 0, total11 = 0, ativos11 = 0;
    int cancelados = 0;
    for (const LinhaAccess& c : cupons) {
        bool dia10 = c[1].comoDataHora()->date() == QDate(2026, 11, 10);
        // Coupon 1008 has a null Total. It counts as zero here, since passing it to centavos would
        // fail the test.
        qint64 t = c[6].nulo() ? 0 : centavos(c[6]);
        // comoFlag also accepts numbers, zero being false, but gives nothing for text. The
        // dereference needs a column that holds a flag.
        bool cancelado = *c[7].comoFlag();
        cancelados += cancelado;
        (dia10 ? total10 : total11) += t;
        (dia10 ? ativos10 : ativos11) += cancelado ? 0 : t;
    }
    // Figures are in cents. On the 10th, 201.56 less 140.16 leaves 61.40 cancelled; on the 11th,
    // 99.48 less 45.08 leaves 54.40. With two cancelled coupons in all, that is one on each day.
    EXPECT_EQ(total10, 20156);
    EXPECT_EQ(ativos10, 14016);
    EXPECT_EQ(total11, 9948);
    EXPECT_EQ(ativos11, 4508);
    EXPECT_EQ(cancelados, 2);
}

// Currency holds exact values; the Double file holds the nearest doubles. Both
// must give the same cents and 4-decimal figures in every row.
TEST_F(LeitorAccessTeste, DoubleECurrencyDaoOsMesmosValoresExatos) {
    LeitorAccess d = abre("memoria_fiscal.mdb");
    LeitorAccess m = abre("memoria_fiscal_currency.mdb");
    for (const auto& [tabela, colunas] : {std::pair{QStringLiteral("CuponsFiscais"), kColunasCupom},
                                          std::pair{QStringLiteral("ItensPorCupom"), kColunasItem}}) {
        auto ld = linhas(d, tabela, colunas);
        auto lm = linhas(m, tabela, colunas);
        ASSERT_EQ(ld.size(), lm.size());
        for (qsizetype i = 0; i < ld.size(); ++i)
            for (qsizetype k = 0; k < colunas.size(); ++k) {
                const ValorAccess& a = ld[i][k];
                const ValorAccess& b = lm[i][k];
                EXPECT_EQ(a.nulo(), b.nulo()) << tabela.toStdString() << i << colunas[k].toStdString();
                // Double cells are compared as integers scaled to four decimals, because the two
                // types need not print alike. All other cells, nulls included, are compared by
                // their description.
                if (a.tipo() == ValorAccess::Tipo::Duplo && !b.nulo())
                    EXPECT_EQ(a.escalado(4), b.escalado(4)) << tabela.toStdString() << i << colunas[k].toStdString();
                else
                    EXPECT_EQ(a.descricao(), b.descricao()) << tabela.toStdString() << i << colunas[k].toStdString();
            }
    }
    // COO 1006 item 1: 9.95 stored as the nearest double and as exact Currency
    auto itensD = linhas(d, "ItensPorCupom", {"ValorUnitario"});
    auto itensM = linhas(m, "ItensPorCupom", {"ValorUnitario"});
    ASSERT_EQ(itensD.size(), 26);
    // In binary floating point 9.95 * 100 falls just below 995, so cutting off the decimals would
    // give 994. The next check shows that dinheiro() rounds to 995.
    EXPECT_NE(*itensD[12][0].comoDuplo() * 100, 995.0);
    EXPECT_EQ(itensD[12][0].dinheiro()->centavos(), 995);
    // Currency is held as a whole number of ten-thousandths, so 9.95 is 99500.
    EXPECT_EQ(itensM[12][0].comoMoeda(), 99500);
    EXPECT_EQ(itensM[12][0].descricao(), QStringLiteral("9.9500"));
    EXPECT_EQ(itensM[12][0].dinheiro()->ptBr(), QStringLiteral("9,95"));
}

TEST_F(LeitorAccessTeste, ItensESuasFlags) {
    LeitorAccess l = abre("memoria_fiscal.mdb");
    auto itens = linhas(l, "ItensPorCupom", kColunasItem);
    ASSERT_EQ(itens.size(), 26);
    int cancelados = 0, comDesconto = 0;
    qint64 descontos = 0;
    // The product check works on integers: quantity in ten-thousandths times price in cents,
    // divided by 10000, gives cents. A quantity of 1.25 at 2.00 is 12500 * 200 / 10000 = 250.
    // Integer division drops any fraction of a cent.
    for (const LinhaAccess& i : itens) {
        cancelados += *i[8].comoSimNao();
        qint64 d = centavos(i[6]);
        comDesconto += d != 0;
        descontos += d;
        // ValorTotal = Quantidade x ValorUnitario exactly
        EXPECT_EQ(*i[3].escalado(4) * *i[4].escalado(2) / 10000, centavos(i[5]));
    }
    EXPECT_EQ(cancelados, 1);
    EXPECT_EQ(comDesconto, 2);
    EXPECT_EQ(descontos, 249);
    // With one cancelled item in the table, this row of coupon 1003 must be that item.
    EXPECT_EQ(itens[6][0].comoInteiro(), 1003);
    EXPECT_EQ(itens[6][8].comoSimNao(), true);
    EXPECT_EQ(itens[11][3].escalado(4), 12500); // quantity 1.25
    EXPECT_EQ(itens[13][7].comoTexto(), QStringLiteral("T4"));

    auto aliquotas = linhas(l, "Aliquotas");
    ASSERT_EQ(aliquotas.size(), 7);
    EXPECT_EQ(aliquotas[0][0].comoTexto(), QStringLiteral("T1"));
    EXPECT_EQ(aliquotas[0][1].comoTexto(), QStringLiteral("17,00%"));
}

// An empty table and an absent one are different results: the first reads successfully with zero
// rows, the second gives no value and a reason naming the table. The file without items still
// opens.
TEST_F(LeitorAccessTeste, ArquivoVazioESemTabelaDeItens) {
    LeitorAccess v = abre("memoria_fiscal_vazia.mdb");
    for (const char* t : {"CuponsFiscais", "ItensPorCupom", "Aliquotas"})
        EXPECT_EQ(linhas(v, t).size(), 0) << t;

    LeitorAccess s = abre("memoria_fiscal_sem_itens.mdb");
    EXPECT_EQ(s.tabelas(), (QStringList{"CuponsFiscais", "Aliquotas"}));
    EXPECT_EQ(linhas(s, "CuponsFiscais").size(), 2);
    Falha f;
    EXPECT_FALSE(s.le("ItensPorCupom", {}, &f).has_value());
    EXPECT_TRUE(f.texto.contains("ItensPorCupom")) << f.texto.toStdString();
    EXPECT_FALSE(s.colunas("ItensPorCupom").has_value());
}

TEST_F(LeitorAccessTeste, NomesComHifenEBrancoETextoComBrancoFinal) {
    LeitorAccess l = abre("curva_parametros.mdb");
    EXPECT_EQ(l.tabelas(), (QStringList{"Vendas-10", "Vendas-20", "Vendas-POLO ESP"}));
    auto v20 = linhas(l, "Vendas-20", {"LINHA", "CURVA", "EMAX", "ESEG"});
    ASSERT_EQ(v20.size(), 5);
    // The blank at the end is part of the stored value and must survive the read; code comparing
    // curve letters gets "B " and not "B".
    EXPECT_EQ(v20[1][1].comoTexto(), QStringLiteral("B "));
    EXPECT_EQ(v20[3][0].comoTexto(), QStringLiteral("LINHA_ESPECIAL"));
    EXPECT_EQ(v20[4][0].comoTexto(), QStringLiteral("DESCONTO 10%"));
    EXPECT_EQ(v20[3][3].escalado(2), 110);
    EXPECT_EQ(linhas(l, "Vendas-POLO ESP").size(), 5);
    EXPECT_EQ(linhas(l, "Vendas-10").size(), 6);
}

TEST_F(LeitorAccessTeste, Falhas) {
    LeitorAccess l;
    Falha f;
    EXPECT_FALSE(l.abre(dir.filePath("nao_existe.mdb"), &f));
    EXPECT_TRUE(f.texto.startsWith(QStringLiteral("Arquivo não encontrado"))) << f.texto.toStdString();
    EXPECT_FALSE(l.aberto());

    QFile texto(dir.filePath("texto.mdb"));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write(QByteArray(8192, 'x'));
    texto.close();
    // Cleared before each attempt, so that a text left by the previous failure cannot satisfy the
    // next check.
    f = {};
    EXPECT_FALSE(l.abre(texto.fileName(), &f));
    EXPECT_TRUE(f.texto.contains(QStringLiteral("não é um banco de dados Access"))) << f.texto.toStdString();

    // The reader that has just refused two files is used again here: a failed open must not
    // prevent a later one.
    ASSERT_TRUE(l.abre(copia("memoria_fiscal.mdb"), &f));
    f = {};
    EXPECT_FALSE(l.le("Cupons", {}, &f).has_value());
    EXPECT_TRUE(f.texto.contains(QStringLiteral("A tabela Cupons não existe"))) << f.texto.toStdString();
    f = {};
    // One unknown column refuses the whole read, even though contCOO exists.
    EXPECT_FALSE(l.le("CuponsFiscais", {"contCOO", "Valor"}, &f).has_value());
    EXPECT_TRUE(f.texto.contains(QStringLiteral("A coluna Valor não existe na tabela CuponsFiscais")))
        << f.texto.toStdString();
}

TEST_F(LeitorAccessTeste, ColunasPedidasNaOrdemPedidaEParadaAntecipada) {
    LeitorAccess l = abre("memoria_fiscal.mdb");
    // Column names match without regard to case, and cells come back in the order asked for: index
    // 0 is the Total and index 1 the contCOO, the reverse of their order in the table.
    auto r = linhas(l, "CuponsFiscais", {"total", "CONTCOO"});
    ASSERT_EQ(r.size(), 10);
    EXPECT_EQ(r[0][1].comoInteiro(), 1001);
    EXPECT_EQ(r[0][0].dinheiro()->centavos(), 2190);
    int lidas = 0;
    // The callback returns true for rows 1 and 2 and false for row 3, which stops the walk.
    // Stopping on request is not a failure, so percorre still returns true.
    EXPECT_TRUE(l.percorre("CuponsFiscais", {"contCOO"}, [&](const LinhaAccess&) { return ++lidas < 3; }));
    EXPECT_EQ(lidas, 3);
}

TEST_F(LeitorAccessTeste, ArquivoGrandeConfereComOsTotais) {
    LeitorAccess l = abre("memoria_fiscal_grande.mdb");
    qint64 total = 0, ativos = 0;
    int cupons = 0, cancelados = 0;
    // Rows are handled one at a time through the callback instead of being gathered in a list. It
    // must return true to go on; centavos would fail the test on a null Total.
    ASSERT_TRUE(l.percorre("CuponsFiscais", {"Total", "Cancelado"}, [&](const LinhaAccess& c) {
        ++cupons;
        qint64 t = centavos(c[0]);
        total += t;
        bool canc = *c[1].comoFlag();
        cancelados += canc;
        ativos += canc ? 0 : t;
        return true;
    }));
    EXPECT_EQ(cupons, 5000);
    EXPECT_EQ(cancelados, 107);
    // In cents: 1,511,680.68 in all and 1,475,575.57 without the 107 cancelled coupons.
    EXPECT_EQ(total, 151168068);
    EXPECT_EQ(ativos, 147557557);
    int itens = 0, itensCancelados = 0;
    ASSERT_TRUE(l.percorre("ItensPorCupom", {"Cancelado"}, [&](const LinhaAccess& i) {
        ++itens;
        itensCancelados += *i[0].comoSimNao();
        return true;
    }));
    EXPECT_EQ(itens, 20000);
    EXPECT_EQ(itensCancelados, 196);
}

// Rounding to a number of decimals: half away from zero, exact for Currency.
TEST(ValorAccessEscalado, Tabela) {
    struct Caso {
        ValorAccess v;
        int casas;
        std::optional<qint64> esperado;
    };
    // escalado(n) gives the value times 10 to the n as an integer. moeda(-55) is -0.0055, or -0.55
    // cents, which rounds to -1; moeda(49) is 0.49 cents and rounds to 0; moeda(12345) at six
    // decimals is 1.2345 * 1000000 = 1234500. Null, text (even "12") and a result too large for
    // qint64 give no value.
    const Caso casos[] = {
        {ValorAccess::duplo(9.949999999999999), 2, 995},
        {ValorAccess::duplo(99.90000000000001), 2, 9990},
        {ValorAccess::duplo(0.005), 2, 1},
        {ValorAccess::duplo(-0.005), 2, -1},
        {ValorAccess::duplo(1.25), 1, 13},
        {ValorAccess::duplo(1e300), 2, std::nullopt},
        {ValorAccess::moeda(219000), 2, 2190},
        {ValorAccess::moeda(-55), 2, -1},
        {ValorAccess::moeda(49), 2, 0},
        {ValorAccess::moeda(12345), 6, 1234500},
        {ValorAccess::inteiro(-7), 2, -700},
        {ValorAccess::texto("12"), 2, std::nullopt},
        {ValorAccess(), 2, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.v.escalado(c.casas), c.esperado) << c.v.descricao().toStdString() << " " << c.casas;
    EXPECT_EQ(ValorAccess::duplo(2.0).comoFlag(), true);
    EXPECT_EQ(ValorAccess::inteiro(0).comoFlag(), false);
    EXPECT_EQ(ValorAccess::texto("S").comoFlag(), std::nullopt);
}

namespace {

// Standard error of this process, sent to a file while alive: what the
// library would have shown the user.
class ErroPadraoDoTeste {
public:
    // Keeps a duplicate of the real standard error, then points its descriptor at the file, so
    // output written straight to the descriptor is caught too. The flush first sends earlier
    // buffered text to its proper place.
    explicit ErroPadraoDoTeste(const QString& caminho) : arquivo_(caminho) {
        fflush(stderr);
        salvo_ = dup(STDERR_FILENO);
        if (arquivo_.open(QIODevice::ReadWrite | QIODevice::Truncate))
            dup2(arquivo_.handle(), STDERR_FILENO);
    }
    // Covers the paths that never reach texto(), such as a fatal assertion leaving the scope
    // early.
    ~ErroPadraoDoTeste() { restaura(); }
    // Ends the capture before reading: anything written to standard error after this call goes to
    // the real one.
    QString texto() {
        restaura();
        // Descriptors joined by dup2 share one file position, so the captured writes have moved it
        // forward; reading has to start again from the beginning.
        arquivo_.seek(0);
        return QString::fromLocal8Bit(arquivo_.readAll());
    }

private:
    void restaura() {
        // salvo_ at -1 means already restored, so the destructor does nothing after texto() and
        // the saved descriptor is closed once.
        if (salvo_ >= 0) {
            fflush(stderr);
            dup2(salvo_, STDERR_FILENO);
            close(salvo_);
            salvo_ = -1;
        }
    }
    QFile arquivo_;
    int salvo_ = -1;
};

} // namespace

// Any damage fails the whole read with one Portuguese reason naming the file,
// whatever table is read afterwards, and the library's own lines stay off
// standard error.
TEST_F(LeitorAccessTeste, ArquivoDanificadoRecusaALeituraInteira) {
    for (const char* fixture : {"memoria_fiscal.mdb", "curva_parametros.mdb"}) {
        const QString origem = QStringLiteral(TARIMO_FIXTURES "/access/") + QString::fromUtf8(fixture);
        const QList<DanoAccess> danos = DanosAccess(origem);
        ASSERT_GE(danos.size(), 14) << fixture; // four per table, three tables, the catalogue, a cut at the end
        for (const DanoAccess& dano : danos) {
            SCOPED_TRACE(std::string(fixture) + ": " + dano.descricao.toStdString());
            const QString caminho = dir.filePath(QStringLiteral("danificado.mdb"));
            ASSERT_TRUE(AplicaDanoAccess(origem, caminho, dano));
            // Created before the reader, so that messages printed while opening the file are
            // caught as well.
            ErroPadraoDoTeste erro(dir.filePath(QStringLiteral("stderr.txt")));
            LeitorAccess l;
            Falha f;
            // The first failure turns this false, and && then skips further reads, so f keeps the
            // reason of that first failure.
            bool leuTudo = l.abre(caminho, &f);
            for (const QString& t : l.tabelas())
                leuTudo = leuTudo && l.le(t, {}, &f).has_value();
            const QString escrito = erro.texto();
            EXPECT_FALSE(leuTudo);
            EXPECT_TRUE(f.texto.startsWith(QStringLiteral("Arquivo Access danificado: %1 (").arg(caminho)))
                << f.texto.toStdString();
            EXPECT_TRUE(f.texto.endsWith(u')')) << f.texto.toStdString();
            EXPECT_FALSE(TemLinhaDaBibliotecaAccess(f.texto)) << f.texto.toStdString();
            EXPECT_TRUE(escrito.isEmpty()) << escrito.toStdString();
        }
    }
    // a table whose rows were lost names itself and its two counts
    const QString origem = QStringLiteral(TARIMO_FIXTURES "/access/memoria_fiscal.mdb");
    // A missing table or an empty page list gives 0 through the two defaults, which the assertion
    // below turns into a clear stop.
    const int pagina = PaginasDeDadosAccess(origem).value(QStringLiteral("ItensPorCupom")).value(0);
    ASSERT_GT(pagina, 0);
    const QString caminho = dir.filePath(QStringLiteral("itens.mdb"));
    ASSERT_TRUE(AplicaDanoAccess(origem, caminho, {QString(), QString(), DanoAccess::Tipo::ZeraPagina, pagina}));
    LeitorAccess l;
    Falha f;
    // The lost rows are already noticed on opening, before any table is asked for.
    EXPECT_FALSE(l.abre(caminho, &f));
    EXPECT_TRUE(f.texto.contains(QStringLiteral("tabela ItensPorCupom: "))) << f.texto.toStdString();

    // random bytes over the whole file are no Access file at all
    QFile aleatorio(dir.filePath(QStringLiteral("aleatorio.mdb")));
    ASSERT_TRUE(aleatorio.open(QIODevice::WriteOnly));
    QByteArray bytes(147456, '\0');
    // Each byte is computed from its index, so the file looks random but is the same on every run.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 2654435761u) >> 13);
    aleatorio.write(bytes);
    aleatorio.close();
    f = {};
    // This must be refused as not being an Access database, a different reason from the damaged
    // file above.
    EXPECT_FALSE(l.abre(aleatorio.fileName(), &f));
    EXPECT_TRUE(f.texto.contains(QStringLiteral("não é um banco de dados Access"))) << f.texto.toStdString();
}

// The print service's engine on a real central database: what a poll finds,
// what it marks, the picking lists it lays out and the PDF it writes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QFont>
#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ApoioRessuprimento.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "stock/ListaSeparacao.h"
#include "stock/ServicoImpressao.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Keeps the order of the search, so comparisons also check the sequence in which replenishments
// are handled.
QList<qint32> codigos(const QList<ChaveRessuprimento>& l) {
    QList<qint32> r;
    for (const ChaveRessuprimento& c : l)
        r << c.codigo;
    return r;
}

// Keeps what it was given; fails when told to.
class SaidaMemoria final : public SaidaLista {
public:
    // Whole pages are kept, so tests can inspect the layout once the poll is over.
    QList<std::pair<ChaveRessuprimento, QList<PaginaLista>>> impressos;
    bool recusa = false;
    bool imprime(const ChaveRessuprimento& c, const QList<PaginaLista>& p, QString* erro) override {
        if (recusa) {
            *erro = QStringLiteral("impressora desligada");
            return false;
        }
        impressos.append({c, p});
        return true;
    }
};

class ServicoImpressaoBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("imp")};
    PastaWindowsTeste windows;

    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        // Matches the cd_emp = 1 that marcados filters by.
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        PreencheRessuprimentos(central);
    }
    void TearDown() override { conexaoCentral().close(); }

    // Gives the marked codes as one ascending string, such as "1 4 6". The order by inside the
    // aggregate makes the text stable whatever order the marks were inserted in.
    QString marcados() const {
        return central.valor(QStringLiteral(
            "select string_agg(cd_ctr::text, ' ' order by cd_ctr) from est_prod_transf_imp where cd_emp = 1"));
    }
};

TEST_F(ServicoImpressaoBanco, FiltrosDaBusca) {
    struct Caso {
        const char* nome;
        OpcoesServicoImpressao opcoes;
        QList<qint32> esperado;
    };
    const QList<Caso> casos = {
        {"todos de hoje", {}, {1, 2, 4, 5}},
        {"somente on-line", {true, false, {}, false}, {1, 4}},
        {"perfumaria linha 6", {false, true, {6}, false}, {5}},
        {"perfumaria sem lista vale 6", {false, true, {}, false}, {5}},
        {"perfumaria linhas 2 e 6", {false, true, {2, 6}, false}, {1, 5}},
        {"perfumaria e on-line", {true, true, {2, 6}, false}, {1}},
        {"perfumaria linha sem ressuprimento", {false, true, {7}, false}, {}},
    };
    for (const Caso& c : casos) {
        // Starts false so that the search has to set it. It separates a search that failed from
        // one that found nothing: the last case expects an empty list with ok true.
        bool ok = false;
        EXPECT_EQ(codigos(BuscaRessuprimentosPendentes(c.opcoes, &ok)), c.esperado) << c.nome;
        EXPECT_TRUE(ok) << c.nome;
    }
}

TEST_F(ServicoImpressaoBanco, LinhasPerfumariaSoNumerosInteiros) {
    EXPECT_EQ(LeLinhasPerfumaria(QString()), QList<qint32>{6});
    EXPECT_EQ(LeLinhasPerfumaria(QStringLiteral("  ")), QList<qint32>{6});
    // The text is split at commas and a piece counts only if all of it is a whole number. Of the
    // seven pieces, 6, 12 and 3 remain; "6) or 1=1 --" is dropped entirely and does not yield a
    // second 6.
    EXPECT_EQ(LeLinhasPerfumaria(QStringLiteral("6, 12,x,1.5,6) or 1=1 --,,3")), (QList<qint32>{6, 12, 3}));
}

TEST_F(ServicoImpressaoBanco, VerificacaoImprimeMarcaENaoRepete) {
    SaidaMemoria saida;
    // Default options take all of today's pending replenishments: 1, 2, 4 and 5.
    const ResultadoVerificacao v = ExecutaVerificacao({}, saida);
    ASSERT_TRUE(v.buscaOk);
    QList<std::pair<qint32, SituacaoRessuprimento>> r;
    for (const ResultadoRessuprimento& x : v.ressuprimentos)
        r.append({x.chave.codigo, x.situacao});
    // Replenishment 4 has no items. That is an outcome of its own and not a failure, so falhou
    // stays false below.
    const QList<std::pair<qint32, SituacaoRessuprimento>> esperado = {{1, SituacaoRessuprimento::Impresso},
                                                                      {2, SituacaoRessuprimento::Impresso},
                                                                      {4, SituacaoRessuprimento::SemItens},
                                                                      {5, SituacaoRessuprimento::Impresso}};
    EXPECT_EQ(r, esperado);
    EXPECT_FALSE(v.falhou());
    // Three lists printed but four replenishments marked: the one without items is marked too, or
    // each later poll would find it again. The 6 was marked by the fixture beforehand.
    ASSERT_EQ(saida.impressos.size(), 3);
    EXPECT_EQ(marcados(), QStringLiteral("1 2 4 5 6"));

    // Replenishment 1 by description: AAS before DIPIRONA; 24 of 12 a box.
    const PaginaLista& p = saida.impressos[0].second.first();
    // Fields are found by name and come back in row order, so the same index in different columns
    // belongs to the same product: 0 is AAS, 1 is DIPIRONA.
    const auto descricoes = p.campos(QStringLiteral("txtDS_PROD"));
    ASSERT_EQ(descricoes.size(), 2);
    EXPECT_EQ(descricoes[0]->texto, QStringLiteral("AAS 100MG"));
    EXPECT_EQ(descricoes[1]->texto, QStringLiteral("DIPIRONA 500MG"));
    EXPECT_EQ(p.campos(QStringLiteral("txtCD_BARRA"))[1]->texto, QStringLiteral("7891000000011"));
    EXPECT_EQ(p.campos(QStringLiteral("txtQTDE_CX"))[1]->texto, QStringLiteral("2"));
    // A box count is bold when there are full boxes to pick, which makes 24 units at 12 a box
    // stand out as 2.
    EXPECT_TRUE(p.campos(QStringLiteral("txtQTDE_CX"))[1]->negrito);
    EXPECT_FALSE(p.campos(QStringLiteral("txtQTDE_CX"))[0]->negrito);
    EXPECT_EQ(p.campo(QStringLiteral("LBL_ORIGEM"))->texto, QStringLiteral("Origem  : MATRIZ"));
    EXPECT_EQ(p.campo(QStringLiteral("LBL_DESTINO"))->texto, QStringLiteral("Destino : LOJA CINCO"));
    EXPECT_EQ(p.campo(QStringLiteral("txtTIPO_TRANSFERENCIA"))->texto,
              QStringLiteral("LIBERAÇÃO DE SOLICITAÇÃO (ON-LINE)"));
    // The total adds units over both rows, 24 of them DIPIRONA, and not boxes.
    EXPECT_EQ(p.campo(QStringLiteral("txtTotal"))->texto, QStringLiteral("27"));

    // A fresh output shows that nothing new was printed. The search itself succeeds and is empty,
    // because the first poll's marks exclude everything.
    SaidaMemoria depois;
    const ResultadoVerificacao v2 = ExecutaVerificacao({}, depois);
    EXPECT_TRUE(v2.buscaOk);
    EXPECT_TRUE(v2.ressuprimentos.isEmpty());
    EXPECT_TRUE(depois.impressos.isEmpty());
}

TEST_F(ServicoImpressaoBanco, ImpressaoQueFalhaNaoMarcaEVaiNaProxima) {
    SaidaMemoria saida;
    saida.recusa = true;
    // The on-line filter leaves 1, which has items, and 4, which has none.
    const ResultadoVerificacao v = ExecutaVerificacao({true, false, {}, false}, saida);
    ASSERT_EQ(v.ressuprimentos.size(), 2);
    EXPECT_EQ(v.ressuprimentos[0].situacao, SituacaoRessuprimento::Falhou);
    EXPECT_EQ(v.ressuprimentos[0].motivo, QStringLiteral("impressora desligada"));
    // The output refused before printing, so a retry cannot produce a second copy.
    EXPECT_FALSE(v.ressuprimentos[0].talvezDuplicado);
    // The poll carries on after a failure. This one never reaches the printer, so it is marked
    // even while the printer refuses.
    EXPECT_EQ(v.ressuprimentos[1].situacao, SituacaoRessuprimento::SemItens);
    EXPECT_TRUE(v.falhou());
    EXPECT_EQ(marcados(), QStringLiteral("4 6"));

    saida.recusa = false;
    const ResultadoVerificacao v2 = ExecutaVerificacao({true, false, {}, false}, saida);
    // Replenishment 4 was marked in the first round, so just the failed one comes back.
    ASSERT_EQ(v2.ressuprimentos.size(), 1);
    EXPECT_EQ(v2.ressuprimentos[0].situacao, SituacaoRessuprimento::Impresso);
    EXPECT_EQ(marcados(), QStringLiteral("1 4 6"));
}

TEST_F(ServicoImpressaoBanco, PerfumariaOrdenaPorCodigoEEnderecamentoPorPrateleira) {
    // Address layout, configured in VELA2.ini.
    QFile ini(windows.ini());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Impressao OnLine]\r\nImpressao Enderecamento=1\r\n");
    // Closing flushes the text to disk before DesenhoConfigurado reads the file.
    ini.close();
    EXPECT_EQ(DesenhoConfigurado(), DesenhoLista::Est039A);
    SaidaMemoria saida;
    ExecutaVerificacao({true, false, {}, false}, saida);
    // Replenishment 4 is on-line too but has no items, so a single list comes out.
    ASSERT_EQ(saida.impressos.size(), 1);
    const PaginaLista& p = saida.impressos[0].second.first();
    // Shelf PRAT 1 (AAS) before PRAT 2 (DIPIRONA), each with its group header.
    const auto prateleiras = p.campos(QStringLiteral("txtDS_PRT"));
    ASSERT_EQ(prateleiras.size(), 2);
    EXPECT_EQ(prateleiras[0]->texto, QStringLiteral("PRAT 1"));
    EXPECT_TRUE(prateleiras[0]->negrito);
    // Product codes are padded to five digits, so 102 prints as 00102.
    EXPECT_EQ(p.campos(QStringLiteral("txtCD_PROD"))[0]->texto, QStringLiteral("00102"));
    EXPECT_EQ(p.campo(QStringLiteral("lblRelatorio"))->texto, QStringLiteral("EST_039A"));
    // Open box: the count shows "00", never bold.
    EXPECT_EQ(p.campos(QStringLiteral("txtQTDE_CX"))[1]->texto, QStringLiteral("00"));
    EXPECT_FALSE(p.campos(QStringLiteral("txtQTDE_CX"))[1]->negrito);
}

TEST_F(ServicoImpressaoBanco, PdfLidoComoTexto) {
    QTemporaryDir pasta;
    SaidaPdf saida(pasta.path());
    // The mode of a new file depends on the process umask: 0666 without the 022 bits gives the
    // 0644 expected below. It is set here so the result doesn't depend on who runs the tests, and
    // restored at once because it applies to the whole process.
    const mode_t antes = ::umask(022);
    ExecutaVerificacao({true, false, {}, false}, saida);
    ::umask(antes);
    // The replenishment code is padded to six digits, as it is on the page.
    const QString arquivo = pasta.filePath(QStringLiteral("ressuprimento_001_000001.pdf"));
    ASSERT_TRUE(QFile::exists(arquivo));
    // the user's ordinary mode: a printing account of the group reads the folder
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would make this
    // fail.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ressuprimento_001_000001.pdf"});
    QProcess p;
    // -layout keeps the columns side by side and the final "-" sends the text to standard output.
    // A program that cannot be started makes waitForFinished return false, hence the message
    // there.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000)) << "pdftotext (poppler-utils) ausente";
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // The layout option pads columns with spaces, so simplified() reduces each run of whitespace
    // to one space on both sides before comparing.
    for (const char* esperado : {"TRANSFERÊNCIA DE MERCADORIAS", "Transferência : 000001", "Origem : MATRIZ",
                                 "Cod. Barras", "Descrição Produto", "***LINHAS - DIVERSAS***", "DIPIRONA 500MG",
                                 "7891000000011", "Total Solicitado:", "EST_039", "Pagina 1"})
        EXPECT_TRUE(texto.simplified().contains(QString::fromUtf8(esperado).simplified())) << esperado;
}

TEST(ServicoImpressaoTexto, ReservaSemEsperaPorBanco) {
    // READPAST here and SKIP LOCKED below pass over a row that another session has locked instead
    // of waiting for it. A station that gets no row back knows it could not reserve the
    // replenishment and is not held up.
    EXPECT_EQ(InstrucaoReservaCabecalho(QStringLiteral("SQLSERVER")),
              QStringLiteral("SELECT CD_CTR FROM EST_PROD_TRANSF WITH (UPDLOCK, ROWLOCK, READPAST)"
                             " WHERE CD_EMP = 1 AND CD_FILIAL = ? AND CD_CTR = ?"));
    EXPECT_TRUE(
        InstrucaoReservaCabecalho(QStringLiteral("POSTGRESQL")).endsWith(QStringLiteral(" FOR UPDATE SKIP LOCKED")));
    // The line list is bound, one placeholder per line.
    EXPECT_TRUE(InstrucaoBuscaPendentes("POSTGRESQL", true, 3, true).contains(QStringLiteral("S.CD_SC IN (?,?,?)")));
    // Today is a half-open range, from midnight up to but not including the next midnight, so any
    // time of day is covered without converting the column.
    EXPECT_TRUE(InstrucaoBuscaPendentes("SQLSERVER", false, 0, false)
                    .contains(QStringLiteral("T.DT_CAD >= CAST(GETDATE() AS DATE) AND T.DT_CAD < DATEADD(DAY, 1, "
                                             "CAST(GETDATE() AS DATE))")));
}

// ---------------------------------------------------------------------------
// The page model alone.

ItemLista item(qint32 codigo, const QString& descricao, const QString& prateleira, const QString& caixas,
               const QString& fechada = QString()) {
    ItemLista i;
    i.cdProd = codigo;
    // Quantities arrive as database text with a decimal point and three places. The two differ on
    // purpose, so a test can tell which one a field was built from.
    i.qtSol = QStringLiteral("1234.000");
    i.qtAt = QStringLiteral("1000.500");
    i.qtdeCx = caixas;
    i.dsProd = descricao;
    i.dsUn = QStringLiteral("UN");
    i.dsSigla = QStringLiteral("A");
    i.dsPrt = prateleira;
    i.dsGvt = QStringLiteral("G01");
    // Empty by default, which the shelf layout treats as an open box.
    i.caixaFechada = fechada;
    return i;
}

// Code 42 shows the padding to 000042, and transfer type 0 becomes "RESSUPRIMENTO AUTOMÁTICO" in
// the header.
CabecalhoLista cabecalho() {
    return {42, QStringLiteral("15/12/2026 09:30"), QStringLiteral("MATRIZ"), QStringLiteral("LOJA"),
            TextoTipoTransferencia(0)};
}

TEST(ListaSeparacao, Est039GrupoTotalENegrito) {
    const QList<PaginaLista> pags =
        MontaListaSeparacao(DesenhoLista::Est039, cabecalho(),
                            {item(7, "X", "P1", "0.000"), item(8, "Y", "P1", "2.400"), item(9, "Z", "P1", "")});
    ASSERT_EQ(pags.size(), 1);
    const PaginaLista& p = pags[0];
    EXPECT_EQ(p.campo("lblTitulo")->texto, QStringLiteral("TRANSFERÊNCIA DE MERCADORIAS"));
    EXPECT_EQ(p.campo("LBL_DATA")->texto, QStringLiteral("Data emissão: 15/12/2026 09:30"));
    EXPECT_EQ(p.campo("LBL_TRANSF")->texto, QStringLiteral("Transferência : 000042"));
    EXPECT_EQ(p.campo("txtTIPO_TRANSFERENCIA")->texto, QStringLiteral("RESSUPRIMENTO AUTOMÁTICO"));
    QStringList titulos;
    // The lbl prefix also covers the page title and the total's caption. Sharing the height of
    // lblCD_PROD is what singles out the column headings, and they are compared in page order.
    for (const TextoPagina& t : p.textos)
        if (t.campo.startsWith("lbl") && t.caixa.y() == p.campo("lblCD_PROD")->caixa.y()) {
            titulos << t.texto;
            EXPECT_TRUE(t.negrito);
        }
    EXPECT_EQ(titulos, (QStringList{"Cod. Barras", "Código", "Descrição Produto", "Un", "CV", "Separar", "Fabricante",
                                    "Caixa"}));
    EXPECT_EQ(p.campo("txtDS_SC")->texto, QStringLiteral("***LINHAS - DIVERSAS***"));
    EXPECT_EQ(p.campos("txtCD_PROD")[0]->texto, QStringLiteral("00007"));
    // "1234.000" loses its zero decimals and gains a dot for thousands.
    EXPECT_EQ(p.campos("txtQT_SOL")[0]->texto, QStringLiteral("1.234"));
    const auto caixas = p.campos("txtQTDE_CX");
    // The three rows cover the bold rule: "0.000" is plain, "2.400" is bold and prints as 2,4 with
    // a decimal comma, and an empty count is plain.
    EXPECT_FALSE(caixas[0]->negrito);
    EXPECT_TRUE(caixas[1]->negrito);
    EXPECT_EQ(caixas[1]->texto, QStringLiteral("2,4"));
    EXPECT_FALSE(caixas[2]->negrito);
    EXPECT_EQ(p.campo("lblTotal")->texto, QStringLiteral("Total Solicitado:"));
    // The sum, 3001.5, is rounded once at the end; rounding each row first would give 3 × 1001 =
    // 3003. It adds qtAt, while the column checked above prints qtSol.
    EXPECT_EQ(p.campo("txtTotal")->texto, QStringLiteral("3.002")); // 3 × 1000,5 rounded
    EXPECT_EQ(p.campo("lblRelatorio")->texto, QStringLiteral("EST_039"));
    EXPECT_EQ(p.campo("LBL_PAG")->texto, QStringLiteral("Pagina 1"));
}

TEST(ListaSeparacao, Est039AAgrupaPorPrateleiraECaixaFechada) {
    const QList<PaginaLista> pags =
        MontaListaSeparacao(DesenhoLista::Est039A, cabecalho(),
                            {item(1, "A", "P1", "2.600", "CAIXA FECHADA"), item(2, "B", "P1", "0.400", "CAIXA FECHADA"),
                             item(3, "C", "P2", "5.000")});
    const PaginaLista& p = pags[0];
    const auto prateleiras = p.campos("txtDS_PRT");
    // Three rows give two headers, since A and B share shelf P1.
    ASSERT_EQ(prateleiras.size(), 2);
    EXPECT_EQ(prateleiras[1]->texto, QStringLiteral("P2"));
    // A closed-box count is rounded and padded to two digits, so 2.600 prints as 03. An open box
    // prints 00 whatever its count, here 5.000.
    const auto caixas = p.campos("txtQTDE_CX");
    EXPECT_EQ(caixas[0]->texto, QStringLiteral("03"));
    EXPECT_TRUE(caixas[0]->negrito);
    EXPECT_EQ(caixas[1]->texto, QStringLiteral("00")); // rounds to 0: not bold
    EXPECT_FALSE(caixas[1]->negrito);
    EXPECT_EQ(caixas[2]->texto, QStringLiteral("00")); // open box
    EXPECT_FALSE(caixas[2]->negrito);
    QStringList titulos;
    for (const TextoPagina& t : p.textos)
        if (t.campo.startsWith("lbl") && t.caixa.y() == p.campo("lblCD_PROD")->caixa.y())
            titulos << t.texto;
    EXPECT_EQ(titulos,
              (QStringList{"Código", "Descrição produto", "Caixa", "Un", "Qte", "Endereço", "EAN", "Fabricante"}));
    // The shelf group header comes before its rows.
    EXPECT_LT(prateleiras[1]->caixa.y(), p.campos("txtCD_PROD")[2]->caixa.y());
    // Together with the check before it, this places the P2 header between the last P1 row and the
    // first P2 row.
    EXPECT_GT(prateleiras[1]->caixa.y(), p.campos("txtCD_PROD")[1]->caixa.y());
}

// A laboratory's usual name fits its column at the printed size, and a shelf
// that goes on over a page break is named again at the top of the next page.
TEST(ListaSeparacao, Est039AFabricanteCabeEPrateleiraRepetida) {
    QList<ItemLista> itens;
    // Seventy rows on P1 and ten on P2 make the page break fall inside P1, the case where the
    // shelf must be named again.
    for (int i = 1; i <= 80; ++i) {
        ItemLista it = item(i, QStringLiteral("PRODUTO %1").arg(i), i <= 70 ? "P1" : "P2", "0");
        it.nmFabric = QStringLiteral("LABORATORIO ALFA LTDA");
        it.cdBarra = QStringLiteral("7891234567895");
        itens << it;
    }
    const QList<PaginaLista> pags = MontaListaSeparacao(DesenhoLista::Est039A, cabecalho(), itens);
    ASSERT_EQ(pags.size(), 2);
    // the size DesenhaListaSeparacao draws with, in tenths of a millimetre
    for (const char* campo : {"txtNM_FABRIC", "txtCD_BARRA", "lblNM_FABRIC", "lblQTDE_CX"}) {
        const TextoPagina* t = pags[0].campo(QString::fromLatin1(campo));
        ASSERT_NE(t, nullptr) << campo;
        QFont f(QStringLiteral("DejaVu Sans"));
        // One pixel stands for a tenth of a millimetre: points × 25.4 / 72 gives millimetres, and
        // × 10 gives pixels, so 8 points become 28. The box width is multiplied by 10 below to
        // compare in the same unit. setPixelSize needs a value above zero, hence the qMax.
        f.setPixelSize(qMax(1, qRound(t->pontos * 25.4 / 72.0 * 10)));
        f.setBold(t->negrito);
        EXPECT_LE(QFontMetricsF(f).horizontalAdvance(t->texto), t->caixa.width() * 10) << campo;
        // Keeps a margin of 10 mm at the right edge of the page.
        EXPECT_LE(t->caixa.right(), LarguraPaginaMm - 10) << campo;
    }
    const auto topo = pags[1].campos("txtDS_PRT");
    // One header is the repeated P1 at the top, the other is P2 where it really starts.
    ASSERT_EQ(topo.size(), 2);
    EXPECT_EQ(topo[0]->texto, QStringLiteral("P1"));
    EXPECT_LT(topo[0]->caixa.y(), pags[1].campos("txtCD_PROD")[0]->caixa.y());
    EXPECT_EQ(topo[1]->texto, QStringLiteral("P2"));
}

TEST(ListaSeparacao, DuasPaginas) {
    QList<ItemLista> itens;
    for (int i = 1; i <= 80; ++i)
        itens << item(i, QStringLiteral("PRODUTO %1").arg(i), "P1", "0");
    const QList<PaginaLista> pags = MontaListaSeparacao(DesenhoLista::Est039, cabecalho(), itens);
    ASSERT_EQ(pags.size(), 2);
    int linhas = 0;
    for (int n = 0; n < 2; ++n) {
        const PaginaLista& p = pags[n];
        EXPECT_EQ(p.campo("LBL_PAG")->texto, QStringLiteral("Pagina %1").arg(n + 1));
        ASSERT_NE(p.campo("LBL_TRANSF"), nullptr);
        ASSERT_NE(p.campo("lblCD_PROD"), nullptr);
        // The title belongs to the first page and the total to the last, while the transfer number
        // and column headings appear on both.
        EXPECT_EQ(p.campo("lblTitulo") != nullptr, n == 0);
        EXPECT_EQ(p.campo("txtTotal") != nullptr, n == 1);
        for (const TextoPagina* t : p.campos("txtCD_PROD")) {
            // Rows must end above the page number, or the last ones would print over the footer.
            EXPECT_LE(t->caixa.bottom(), p.campo("LBL_PAG")->caixa.top());
            ++linhas;
        }
    }
    // Counted over both pages, so a row lost or repeated at the break would show.
    EXPECT_EQ(linhas, 80);
    // 80 × 1000.5 = 80040: the total covers the whole list and not just the rows of the last page.
    EXPECT_EQ(pags[1].campo("txtTotal")->texto, QStringLiteral("80.040"));
}

} // namespace

namespace {

// Prints, then the connection dies before the mark: the one double left.
class SaidaQueDerrubaAConexao final : public SaidaLista {
public:
    // The test must set this before processing starts, as imprime uses it directly.
    const BancoTeste* banco = nullptr;
    bool imprime(const ChaveRessuprimento&, const QList<PaginaLista>&, QString*) override {
        // Ends every other session on this database and spares the one running the statement, so
        // marcados can still be read afterwards.
        banco->executa(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity"
                                      " where datname = current_database() and pid <> pg_backend_pid()"));
        // Reporting success moves the failure to the step after printing, when the mark is
        // written.
        return true;
    }
};

TEST_F(ServicoImpressaoBanco, MarcaPerdidaDepoisDeImprimirEhAvisada) {
    SaidaQueDerrubaAConexao saida;
    saida.banco = &central;
    // Called directly with one key instead of through a poll, so nothing else is processed on the
    // broken connection.
    const ResultadoRessuprimento r = ProcessaRessuprimento({1, 1}, {}, DesenhoLista::Est039, saida);
    EXPECT_EQ(r.situacao, SituacaoRessuprimento::Falhou);
    // Paper may already be out, unlike the refused print, where this flag stays false. The reason
    // must warn that the list can come out again.
    EXPECT_TRUE(r.talvezDuplicado);
    EXPECT_TRUE(r.motivo.contains(QStringLiteral("poderá ser impresso novamente"))) << r.motivo.toStdString();
    // Only the fixture's own mark is there, so replenishment 1 is still pending for the next poll.
    EXPECT_EQ(marcados(), QStringLiteral("6"));
}

} // namespace

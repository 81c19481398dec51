// The POS date tree on a real central database: which branches get children,
// the version lines and their defaults, the cash desk lines, keys, colours,
// bold, the copied text with several companies, and the window around it.
#include <QFont>
#include <QPushButton>
#include <QSet>
#include <memory>
#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/erros/TrataErro.h"
#include "pos_check/ControleData.h"
#include "pos_check/JanelaControleData.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// The tree arrives as a flat list in which each node names its parent by key. The tests pick out
// the children of one key and compare them in list order, so a change in the order of the nodes
// breaks them as well as a change in their text.
class ControleDataBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("ctd")};

    // In pdv_versao, cd_cx 0 holds rows for the branch as a whole and other numbers belong to one
    // cash desk. The 7.77.777 row is for branch 3 of company 2, which has no such branch in
    // prc_filial; it must not leak into branch 3 of company 1, which is expected to show only
    // defaults.
    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        // The current company is 1, yet the tests expect the branches of company 2 too: the tree
        // is not limited to the current company.
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
        // Company 1: branch 2 with versions, 3 without versions (cash desk 2 with
        // a blank serial), 4 with no printer serial at all. Company 2: branch 9.
        central.executa(QStringLiteral(
            "insert into prc_emp (cd_emp, rz_emp) values (1, 'REDE UM'), (2, 'REDE DOIS');"
            "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (1, 2, 'LOJA DOIS'), (1, 3, 'LOJA TRES'),"
            " (1, 4, 'LOJA QUATRO'), (2, 9, 'OUTRA');"
            "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nr_serie_imp) values (1, 2, 1, 'BE0912'),"
            " (1, 2, 2, '   '), (1, 2, 3, null), (1, 3, 1, ' X 1 '), (1, 3, 2, ''), (1, 4, 1, null), (1, 4, 2, '  ');"
            "insert into pdv_dt_mov (cd_emp, cd_filial, cd_cx, dt_mov, st_cx) values (1, 2, 1, '2026-12-14', 1),"
            " (1, 2, 2, '2026-12-14', 1), (1, 2, 3, '2026-12-14', 1), (1, 3, 1, '2026-12-05', 2),"
            " (1, 3, 2, '2026-12-05', 1), (1, 4, 1, '2026-12-01', 1), (1, 4, 2, '2026-12-01', 0);"
            "insert into pdv_versao (cd_emp, cd_filial, cd_cx, tp_soft, versao) values (1, 2, 0, 2, '9.1.0'),"
            " (1, 2, 0, 1, '2.05.010'), (1, 2, 1, 1, '2.05.011'), (1, 2, 1, 4, '1.00.002'),"
            " (1, 2, 0, 3, '13/12/2026 22:00'), (2, 3, 1, 1, '7.77.777');"));
    }
    void TearDown() override { conexaoCentral().close(); }

    // The result points into the list passed in, so that list must outlive it and stay unchanged.
    // Keep the loaded list in a variable, as the tests do; a temporary would leave dangling
    // pointers.
    static QList<const NoControleData*> filhos(const QList<NoControleData>& a, const QString& chavePai) {
        QList<const NoControleData*> r;
        for (const NoControleData& n : a)
            if (n.chavePai == chavePai)
                r << &n;
        return r;
    }
    static QStringList textos(const QList<const NoControleData*>& nos) {
        QStringList r;
        for (const NoControleData* n : nos)
            r << n->texto;
        return r;
    }
};

TEST_F(ControleDataBanco, EmpresasEFiliaisComChavesENegrito) {
    // Starts as false so that the assertion passes only if the load itself sets it to true. The
    // failure test starts from true for the same reason.
    bool ok = false;
    const QList<NoControleData> a = CarregaControleData(&ok);
    ASSERT_TRUE(ok);
    // Companies have an empty parent key, which a null QString matches.
    const auto empresas = filhos(a, QString());
    ASSERT_EQ(empresas.size(), 2);
    // The single quotes are part of the key. A company key is its code and an E, while a branch
    // key is two digits of company and two of branch, as in '0104'.
    EXPECT_EQ(empresas[0]->chave, QStringLiteral("'1E'"));
    EXPECT_EQ(empresas[0]->texto, QStringLiteral("REDE UM"));
    EXPECT_EQ(empresas[1]->chave, QStringLiteral("'2E'"));
    EXPECT_FALSE(empresas[0]->negrito);
    // The branches come in code order 2, 3, 4; sorting by name would put LOJA QUATRO before LOJA
    // TRES.
    EXPECT_EQ(textos(filhos(a, QStringLiteral("'1E'"))),
              (QStringList{QStringLiteral("LOJA DOIS"), QStringLiteral("LOJA TRES"), QStringLiteral("LOJA QUATRO")}));
    EXPECT_EQ(textos(filhos(a, QStringLiteral("'2E'"))), QStringList{QStringLiteral("OUTRA")});
    for (const NoControleData& n : a) {
        if (n.nivel != NivelNo::Empresa) {
            EXPECT_TRUE(n.negrito) << n.texto.toStdString();
        }
    }
    // Cash desks without a printer serial (null, empty or blanks) leave the branch bare.
    EXPECT_TRUE(filhos(a, QStringLiteral("'0104'")).isEmpty());
    // Branch 9 has no cash desk row at all, which must end the same way as having desks without a
    // serial.
    EXPECT_TRUE(filhos(a, QStringLiteral("'0209'")).isEmpty());
}

TEST_F(ControleDataBanco, FilialSemVersoesMostraOsCincoPadroesEFechadoLeituraZ) {
    bool ok = false;
    const QList<NoControleData> a = CarregaControleData(&ok);
    ASSERT_TRUE(ok);
    // Cash desk 2 has an empty serial, so it gives no line although it has a movement date. What
    // remains is five version lines plus two lines for desk 1, whose serial ' X 1 ' counts despite
    // its outer blanks.
    const auto nos = filhos(a, QStringLiteral("'0103'"));
    EXPECT_EQ(textos(nos), (QStringList{
                               QStringLiteral("Versão Banco de Dados.: 0.0.0"),
                               QStringLiteral("Versão Pdv Nf.: 0.00.000"),
                               QStringLiteral("Versão SNGPC.: 0.00.000"),
                               QStringLiteral("Versão DllNotas.: 0.00.000"),
                               QStringLiteral("Versão Motoqueiro.: 0.00.000"),
                               QStringLiteral("1 - Data: 05/12/2026 - Status Caixa: Fechado Emitido Leitura Z"),
                               QStringLiteral("Versão Pdv.: 001 - 0.00.000"),
                           }));
    // Must stop the test on a wrong size, since the loop below indexes the seven colours by node
    // position.
    ASSERT_EQ(nos.size(), 7);
    const QList<CorNo> cores{CorNo::Vermelho, CorNo::Teal,   CorNo::Preto, CorNo::Verde,
                                 CorNo::Preto,    CorNo::Padrao, CorNo::Azul};
    for (int i = 0; i < nos.size(); ++i)
        EXPECT_EQ(nos[i]->cor, cores[i]) << i;
    // Below a branch the keys use three digits for the branch code, unlike the branch's own key. A
    // version line's key also contains its whole text, so it changes with the version.
    EXPECT_EQ(nos[0]->chave, QStringLiteral("'01003Versão Banco de Dados.: 0.0.0'"));
    // Company 01, branch 003, cash desk 01. The desk's version line extends this key but still
    // hangs from the branch, as a sibling of the date line.
    EXPECT_EQ(nos[5]->chave, QStringLiteral("'0100301'"));
    EXPECT_EQ(nos[6]->chave, QStringLiteral("'0100301Versão Pdv.: 001 - 0.00.000'"));
}

TEST_F(ControleDataBanco, FilialComVersoesUsaAPrimeiraLinhaEncontrada) {
    bool ok = false;
    const QList<NoControleData> a = CarregaControleData(&ok);
    ASSERT_TRUE(ok);
    // Two rows of type 1 exist, and the branch line takes the one of cash desk 0 while the desk's
    // own line shows 2.05.011. Type 4 exists only at desk 1 and is used for the branch line all
    // the same. Desks 2 and 3 have a blank and a null serial and are left out.
    const auto nos = filhos(a, QStringLiteral("'0102'"));
    EXPECT_EQ(textos(nos), (QStringList{
                               QStringLiteral("Versão Banco de Dados.: 9.1.0"),
                               QStringLiteral("Versão Pdv Nf.: 2.05.010"),
                               QStringLiteral("Versão SNGPC.: 1.00.002"),
                               QStringLiteral("Versão DllNotas.: 0.00.000"),
                               QStringLiteral("Versão Motoqueiro.: 0.00.000"),
                               QStringLiteral("Ùltima Carga de Dados Recebida.: 13/12/2026 22:00"),
                               QStringLiteral("1 - Data: 14/12/2026 - Status Caixa: Aberto"),
                               QStringLiteral("Versão Pdv.: 001 - 2.05.011"),
                           }));
    ASSERT_EQ(nos.size(), 8);
    // The line for the last data load has no default: it appears only when a type 3 row exists.
    // That is why this branch has eight lines and branch 3 has seven, and why the desk lines start
    // one position later here.
    EXPECT_EQ(nos[5]->cor, CorNo::TituloInativo);
}

TEST_F(ControleDataBanco, CopiaDaUmaLinhaPorFilialDeCadaEmpresa) {
    bool ok = false;
    const QList<NoControleData> a = CarregaControleData(&ok);
    ASSERT_TRUE(ok);
    const QString t = TextoCopiaControleData(a);
    const QStringList linhas = t.split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 5) << t.toStdString(); // four lines and the empty rest after the last CR LF
    EXPECT_TRUE(linhas[4].isEmpty());
    // Only the start is compared here; the next line checks a whole row, with the branch name
    // first and a tab before each child.
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("LOJA DOIS\tVersão Banco de Dados.: 9.1.0\t")));
    EXPECT_EQ(linhas[1], QStringLiteral("LOJA TRES\tVersão Banco de Dados.: 0.0.0\tVersão Pdv Nf.: 0.00.000\t"
                                        "Versão SNGPC.: 0.00.000\tVersão DllNotas.: 0.00.000\t"
                                        "Versão Motoqueiro.: 0.00.000\t"
                                        "1 - Data: 05/12/2026 - Status Caixa: Fechado Emitido Leitura Z\t"
                                        "Versão Pdv.: 001 - 0.00.000"));
    // A branch without children gives just its name, with no tab after it.
    EXPECT_EQ(linhas[2], QStringLiteral("LOJA QUATRO"));
    // The second company's branch has its own line; company names are not copied.
    EXPECT_EQ(linhas[3], QStringLiteral("OUTRA"));
    EXPECT_FALSE(t.contains(QStringLiteral("REDE")));
}

TEST_F(ControleDataBanco, ChaveRepetidaPulaONoEContinua) {
    // Branch 2 of company 2 has no cash desk of its own: it lists none of
    // company 1's branch 2, and no key repeats.
    central.executa(QStringLiteral("insert into prc_filial (cd_emp, cd_filial, nm_fant) values (2, 2, 'DOIS B')"));
    bool ok = false;
    const QList<NoControleData> a = CarregaControleData(&ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(textos(filhos(a, QStringLiteral("'2E'"))), (QStringList{QStringLiteral("DOIS B"), QStringLiteral("OUTRA")}));
    // Only the branch code matches company 1's branch 2, so any line found here would come from a
    // lookup that ignores the company.
    EXPECT_TRUE(filhos(a, QStringLiteral("'0202'")).isEmpty());
    EXPECT_EQ(filhos(a, QStringLiteral("'0102'")).size(), 8);
    // One set for the whole tree, because a key must be unique across all levels and companies,
    // not just among siblings.
    QSet<QString> chaves;
    for (const NoControleData& n : a) {
        EXPECT_FALSE(chaves.contains(n.chave)) << n.chave.toStdString();
        chaves.insert(n.chave);
    }
}

// The same branch code in two companies: each branch shows its own company's
// cash desks and versions, under keys that carry the company.
TEST_F(ControleDataBanco, MesmaFilialEmDuasEmpresasMostraOsCaixasDeCadaUma) {
    // The only version row is type 1 at cash desk 1, so 3.00.000 must appear twice: in the
    // branch's Pdv Nf line and in the desk's own version line.
    central.executa(QStringLiteral(
        "insert into prc_filial (cd_emp, cd_filial, nm_fant) values (2, 2, 'DOIS B');"
        "insert into pdv_cx (cd_emp, cd_filial, cd_cx, nr_serie_imp) values (2, 2, 1, 'ZZ01');"
        "insert into pdv_dt_mov (cd_emp, cd_filial, cd_cx, dt_mov, st_cx) values (2, 2, 1, '2026-12-10', 2);"
        "insert into pdv_versao (cd_emp, cd_filial, cd_cx, tp_soft, versao) values (2, 2, 1, 1, '3.00.000')"));
    bool ok = false;
    const QList<NoControleData> a = CarregaControleData(&ok);
    ASSERT_TRUE(ok);
    const QStringList dois = textos(filhos(a, QStringLiteral("'0202'")));
    EXPECT_TRUE(dois.contains(QStringLiteral("Versão Pdv Nf.: 3.00.000"))) << dois.join('|').toStdString();
    EXPECT_TRUE(dois.contains(QStringLiteral("1 - Data: 10/12/2026 - Status Caixa: Fechado Emitido Leitura Z")));
    EXPECT_TRUE(dois.contains(QStringLiteral("Versão Pdv.: 001 - 3.00.000")));
    EXPECT_FALSE(dois.contains(QStringLiteral("Versão Pdv Nf.: 2.05.010")));
    const QStringList um = textos(filhos(a, QStringLiteral("'0102'")));
    EXPECT_TRUE(um.contains(QStringLiteral("Versão Pdv Nf.: 2.05.010")));
    EXPECT_TRUE(um.contains(QStringLiteral("1 - Data: 14/12/2026 - Status Caixa: Aberto")));
    // Both branches 2 have default lines with identical text, such as DllNotas 0.00.000, so only
    // the company digits keep these keys apart.
    QSet<QString> chaves;
    for (const NoControleData& n : a) {
        EXPECT_FALSE(chaves.contains(n.chave)) << n.chave.toStdString();
        chaves.insert(n.chave);
    }
}

TEST_F(ControleDataBanco, FalhaDeLeituraVaiAJanelaDeErroEDeixaAArvoreVazia) {
    central.executa(QStringLiteral("drop table pdv_versao"));
    // The answer must be queued before the load, which raises the error window during the read and
    // takes its reply from here.
    roteiroErro().escolhas.enqueue(QStringLiteral("CANCELAR"));
    bool ok = true;
    const QList<NoControleData> a = CarregaControleData(&ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(a.isEmpty());
    // Exactly one window: after CANCELAR the read is not tried again.
    EXPECT_EQ(roteiroErro().mostradas.size(), 1);
}

// An error window that mends the database before answering Repeat.
class JanelaErroQueConserta final : public JanelaErro {
public:
    // Keeps only a reference, so the window must not stay installed after the fixture's database
    // is gone.
    explicit JanelaErroQueConserta(const BancoTeste& banco) : banco_(banco) {}
    int vezes = 0;
    // Creates the table empty, with no check for an existing one, so it is meant to be shown only
    // once per test. The count lets the test confirm that.
    QString mostra(const DadosJanelaErro&) override {
        ++vezes;
        banco_.executa(QStringLiteral("create table pdv_versao (cd_emp smallint, cd_filial smallint, cd_cx smallint,"
                                      " tp_soft smallint, versao varchar(40))"));
        return QStringLiteral("REPETIR");
    }

private:
    const BancoTeste& banco_;
};

TEST_F(ControleDataBanco, RepetirRefazALeituraQueFalhou) {
    central.executa(QStringLiteral("drop table pdv_versao"));
    auto janela = std::make_unique<JanelaErroQueConserta>(central);
    // Ownership moves into instalaJanelaErro on the next line; this plain pointer is kept to read
    // the counter afterwards.
    JanelaErroQueConserta* conserta = janela.get();
    auto anterior = instalaJanelaErro(std::move(janela));
    bool ok = false;
    const QList<NoControleData> a = CarregaControleData(&ok);
    EXPECT_EQ(conserta->vezes, 1);
    // Put back before ASSERT_TRUE, which leaves the test at once on failure and would otherwise
    // keep this window installed for later tests. The counter is read before this call because the
    // replaced window is returned and dropped here.
    instalaJanelaErro(std::move(anterior));
    ASSERT_TRUE(ok);
    // Read again after Repeat: branch 3 now shows the five default lines.
    EXPECT_EQ(filhos(a, QStringLiteral("'0103'")).size(), 7);
}

TEST_F(ControleDataBanco, JanelaRecarregaComF6ECopia) {
    JanelaControleData janela;
    EXPECT_EQ(janela.objectName(), QStringLiteral("FRM_CONTROL_DATA"));
    EXPECT_TRUE(janela.windowTitle().startsWith(QStringLiteral("Controle de Data dos PDVS   (F6 - Para atualizar) Versão ")));
    ASSERT_TRUE(janela.Carrega_Emp_Filial());
    auto* arvore = janela.findChild<QTreeWidget*>(QStringLiteral("LST_EMP_FILIAL"));
    ASSERT_NE(arvore, nullptr);
    ASSERT_EQ(arvore->topLevelItemCount(), 2);
    // Second branch of the first company, which is branch 3 with its seven default lines.
    QTreeWidgetItem* loja3 = arvore->topLevelItem(0)->child(1);
    ASSERT_EQ(loja3->childCount(), 7);
    EXPECT_EQ(loja3->data(0, Qt::UserRole).toString(), QStringLiteral("'0103'"));
    EXPECT_TRUE(loja3->font(0).bold());
    EXPECT_FALSE(arvore->topLevelItem(0)->font(0).bold());
    // CorNo::Vermelho on the database version and CorNo::Azul on the desk version, as they reach
    // the screen.
    EXPECT_EQ(loja3->child(0)->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(loja3->child(6)->foreground(0).color(), QColor(0, 0, 255));

    // F6 in the tree reloads what changed meanwhile.
    ASSERT_FALSE(conexaoCentral().isOpen()); // the window lets it go after reading
    // The test needs the connection open again for its own insert.
    central.abre(NomeConexaoCentral);
    central.executa(QStringLiteral("insert into prc_filial (cd_emp, cd_filial, nm_fant) values (2, 10, 'NOVA')"));
    QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    // sendEvent delivers the key before it returns and does not take ownership, so an event on the
    // stack is enough and the reloaded tree can be checked at once.
    QApplication::sendEvent(arvore, &f6);
    // Looked up again from the tree, since items fetched before the reload cannot be relied on.
    ASSERT_EQ(arvore->topLevelItem(1)->childCount(), 2);
    EXPECT_FALSE(conexaoCentral().isOpen());

    // Emptied first so that the text checked below can only come from this click.
    roteiro().areaTransferencia.clear();
    janela.findChild<QPushButton*>(QStringLiteral("Cmd_Copia"))->click();
    // Both branches of company 2 have no children, so each is a bare name; the new branch 10
    // follows branch 9.
    EXPECT_TRUE(roteiro().areaTransferencia.endsWith(QStringLiteral("OUTRA\r\nNOVA\r\n")));
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Os dados já foram copiados para a memória."));
}

} // namespace

// The import windows driven by their controls' names on real databases.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "imports/JanelaImportaClientes.h"
#include "imports/JanelaImportaCurva.h"
#include "support/BancoTeste.h"
#include "support/RegistroProgresso.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// The windows use the process-wide state and the named central connection, so SetUp fills the
// first and opens the second before a window is built. Dialog answers and messages go through the
// script object, which the tests read back.
class JanelasImportacao : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("jim")};
    QTemporaryDir tmp;
    void SetUp() override {
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        central.abre(NomeConexaoCentral);
    }
    void TearDown() override { conexaoCentral().close(); }
    // A control that is absent, or has another type than T, gives null and a failure naming it.
    // EXPECT is used because a fatal assertion cannot stand in a function that returns a value.
    template <typename T> T* controle(QWidget& j, const char* nome) {
        T* c = j.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
};

} // namespace

TEST_F(JanelasImportacao, ClientesComLinhasRecusadasNumaMensagem) {
    QByteArray conteudo;
    for (int i = 1; i <= 23; ++i)
        conteudo += QStringLiteral("%1;%2;1;RUA;;B;X;SP;0;;1;;\n")
                        .arg(i)
                        .arg(i == 2 ? QStringLiteral("OK") : QString(61, QLatin1Char('N')))
                        .toUtf8();
    const QString caminho = tmp.filePath("c.csv");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();

    JanelaImportaClientes j;
    ASSERT_TRUE(j.carrega());
    // Clicked before a path is set, to check that the window asks for the file and does not start.
    controle<QPushButton>(j, "CmdImportar")->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Escolha o arquivo."));
    // The path is queued first because the click on CmdArq takes its answer from this queue.
    roteiro().arquivos.enqueue(caminho);
    controle<QPushButton>(j, "CmdArq")->click();
    EXPECT_EQ(controle<QLineEdit>(j, "txt_caminho")->text(), caminho);
    controle<QPushButton>(j, "CmdImportar")->click();
    EXPECT_EQ(controle<QLabel>(j, "LBL_INFO")->text(), QStringLiteral("Importação realizada com sucesso."));
    EXPECT_EQ(controle<QLabel>(j, "LBL_TOT_REG")->text(), QStringLiteral("23 Registros no arquivo."));
    EXPECT_EQ(controle<QLabel>(j, "LBL_LOG")->text(), QStringLiteral("0 Alterados, 1 novos e 0 Gerados Log"));
    const QString m = roteiro().ultimoTexto();
    EXPECT_TRUE(m.startsWith(QStringLiteral("22 linha(s) recusada(s):"))) << m.toStdString();
    // The message lists at most 20 refused lines and sums up the others: 22 - 20 leaves the 2 in
    // its last line.
    EXPECT_EQ(m.count(QStringLiteral("Linha ")), 20);
    EXPECT_TRUE(m.endsWith(QStringLiteral("... e mais 2.")));
    EXPECT_EQ(central.valor("select count(*) from rc_cli"), "1");
}

// Typed letters reach the data boxes in upper case, but a path keeps its own.
TEST_F(JanelasImportacao, CaminhoDigitadoMantemAsMinusculas) {
    JanelaImportaClientes j;
    ASSERT_TRUE(j.carrega());
    auto* caminho = controle<QLineEdit>(j, "txt_caminho");
    caminho->setFocus();
    for (const QChar c : QStringLiteral("/tmp/Clientes.csv")) {
        // The key code is 0 and the letter travels in the event's text. Sending the event, unlike
        // setText, passes through the event filters, where a change to upper case could take
        // place.
        QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(caminho, &tecla);
    }
    EXPECT_EQ(caminho->text(), QStringLiteral("/tmp/Clientes.csv"));
}

TEST_F(JanelasImportacao, CurvaConectaImportaEFaixaInexistente) {
    central.executa(QStringLiteral(
        "insert into est_arv_merc_linha (cd_arv_merc_linha, ds_arv_merc_linha) values (1, 'MEDICAMENTOS');"
        "insert into est_arv_md_f_grp_param (cd_grp_param, ds_grp_param) values"
        " (1, 'MEDICAMENTOS - A -  VENDAS 10');"));
    const QString mdb = tmp.filePath("curva.mdb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/curva_parametros.mdb"), mdb));
    JanelaImportaCurva j;
    ASSERT_TRUE(j.carrega());
    auto* conectar = controle<QPushButton>(j, "cmdConectar");
    auto* importar = controle<QPushButton>(j, "cmdImportar");
    // The buttons open in steps: a path enables cmdConectar, and a successful connection enables
    // cmdImportar.
    EXPECT_FALSE(conectar->isEnabled());
    controle<QLineEdit>(j, "txtOrigem")->setText(mdb);
    EXPECT_TRUE(conectar->isEnabled());
    conectar->click();
    ASSERT_TRUE(importar->isEnabled());
    importar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Informe a faixa de vendas"));
    controle<QLineEdit>(j, "TxtVendas")->setText(QStringLiteral("30"));
    importar->click();
    // A missing table gives two messages, the cause and then the failed transaction, so the first
    // is looked for in the whole list and the second as the last text.
    EXPECT_TRUE(roteiro().textos().contains(QStringLiteral("Tabela Vendas-30 não encontrada no arquivo.")));
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Transação não efetuada!"));
    // The spaces must be trimmed for the band to match both the table and the group whose
    // description ends in VENDAS 10.
    controle<QLineEdit>(j, "TxtVendas")->setText(QStringLiteral(" 10 "));
    importar->click();
    EXPECT_EQ(roteiro().ultimoTexto(), QStringLiteral("Importação concluida."));
    EXPECT_EQ(central.valor("select emax || '/' || eseg from est_arv_md_f_grp_param"),
              QStringLiteral("12.5000/3.2500"));
}

// Both imports move their bar a line at a time and leave it at its minimum.
TEST_F(JanelasImportacao, ProgressoAvancaPorLinha) {
    QByteArray conteudo;
    for (int i = 1; i <= 5; ++i)
        conteudo += QStringLiteral("%1;CLIENTE %1;1;RUA;;B;X;SP;0;;1;;\n").arg(i).toUtf8();
    const QString caminho = tmp.filePath("p.csv");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    {
        JanelaImportaClientes j;
        ASSERT_TRUE(j.carrega());
        // Declared after the window, so it is destroyed before the bar it watches.
        RegistroProgresso r(controle<QProgressBar>(j, "ProgressBar1"));
        controle<QLineEdit>(j, "txt_caminho")->setText(caminho);
        controle<QPushButton>(j, "CmdImportar")->click();
        // Fatal, because the bar's movements say nothing about an import that did not finish.
        ASSERT_EQ(controle<QLabel>(j, "LBL_INFO")->text(), QStringLiteral("Importação realizada com sucesso."));
        r.confere("clientes");
    }

    central.executa(QStringLiteral(
        "insert into est_arv_merc_linha (cd_arv_merc_linha, ds_arv_merc_linha) values (1, 'MEDICAMENTOS');"
        "insert into est_arv_md_f_grp_param (cd_grp_param, ds_grp_param) values"
        " (1, 'MEDICAMENTOS - A -  VENDAS 10');"));
    const QString mdb = tmp.filePath("curva.mdb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/curva_parametros.mdb"), mdb));
    JanelaImportaCurva j;
    ASSERT_TRUE(j.carrega());
    // Attached before connecting, so it also sees what the connection step does to the bar.
    RegistroProgresso r(controle<QProgressBar>(j, "ProgBar"));
    controle<QLineEdit>(j, "txtOrigem")->setText(mdb);
    controle<QPushButton>(j, "cmdConectar")->click();
    controle<QLineEdit>(j, "TxtVendas")->setText(QStringLiteral("10"));
    controle<QPushButton>(j, "cmdImportar")->click();
    ASSERT_EQ(roteiro().ultimoTexto(), QStringLiteral("Importação concluida."));
    r.confere("curva");
}

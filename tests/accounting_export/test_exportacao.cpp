// The export run on a real central database: byte-exact files for the
// two-day fixture with the options off and on, and the faults a run must
// not hide (a required null, two closings of one day, a branch without a
// state, a killed backend), each leaving no new file and an older one intact.
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ApoioDominio.h"
#include "accounting_export/ArquivoDominio.h"
#include "accounting_export/ExportacaoDominio.h"
#include "core/configuracao/Estado.h"
#include "core/dados/Dialeto.h"
#include "core/dados/LeitorSequencial.h"
#include "support/BancoTeste.h"

using namespace tarimo;
using namespace tarimo::dominio;
using namespace tarimo::teste;

namespace {

// Stands in the expected 0140 lines for a date that is not known when they are written;
// arquivoEsperado swaps it for the server's current date just before comparing.
const QString Hoje = QStringLiteral("%HOJE%");

// --- expected lines, from the layout's rules ------------------------------------

QStringList linhasCabecalho() {
    // The first argument of linha is the number of fields and the map gives values by position
    // counted from 1, with positions left out staying empty. This call yields
    // "|0000|12345678000290|".
    return {linha(2, {{1, "0000"}, {2, "12345678000290"}})};
}

// Five records are expected: three clients as 0010 with 27 fields, then two 0020 records with 29.
// The last one is another branch of the same company, present because invoice 501 is a transfer to
// it.
QStringList linhasParticipantes() {
    const std::map<int, QString> fixos = {{19, "30/06/2011"}, {22, "N"}, {23, "7"}, {24, "N"}, {26, "00"}, {27, "CNF"}};
    // std::map::insert leaves existing keys alone, so a value given by the caller wins over the
    // same position in fixos. Position 1 is assigned afterwards and is therefore always the record
    // type.
    auto cliente = [&](std::map<int, QString> v) {
        v.insert(fixos.begin(), fixos.end());
        v[1] = "0010";
        return linha(27, v);
    };
    return {
        cliente({{2, "12345678909"},
                 {3, "JOSÉ DA SILVA"},
                 {4, "JOSÉ DA SI"},
                 {5, "RUA C, 5"},
                 {8, "MOOCA"},
                 {9, "3550308"},
                 {10, "SP"},
                 {12, "03100-000"},
                 {13, "ISENTO"},
                 {16, "11"},
                 {17, "99998888"},
                 {25, "N"}}),
        cliente({{2, "98765432000110"},
                 {3, "ACME COMERCIO"},
                 {4, "ACME COMER"},
                 {9, "3304557"},
                 {10, "RJ"},
                 {13, "555"},
                 {16, "0"},
                 {25, "S"}}),
        cliente({{2, "00000000000"}, {3, "CONSUMIDOR"}, {4, "CONSUMIDOR"}, {16, "0"}, {25, "N"}}),
        linha(29, {{1, "0020"},
                   {2, "11222333000144"},
                   {3, "LABORATORIO XYZ SA"},
                   {4, "XYZ FARMAC"},
                   {5, "AV D, 9"},
                   {8, "IPIRANGA"},
                   {9, "3550308"},
                   {10, "SP"},
                   {12, "04200-000"},
                   {13, "777"},
                   {17, "1155556666"},
                   {18, "1155557777"},
                   {19, "30/06/2011"},
                   {22, "N"},
                   {23, "7"},
                   {24, "N"},
                   {25, "N"},
                   {26, "00"},
                   {29, "nf@xyz.com.br"}}),
        linha(29, {{1, "0020"},
                   {2, "12345678000370"},
                   {3, "DROGARIA TARIMO LTDA"},
                   {4, "TARIMO LOJ"},
                   {5, "RUA B, 200"},
                   {8, "VILA"},
                   {9, "3550308"},
                   {10, "SP"},
                   {12, "02000-000"},
                   {13, "333"},
                   {14, "444"},
                   {17, "1144445555"},
                   {18, "1144446666"},
                   {19, "01/02/2012"},
                   {22, "N"},
                   {23, "7"},
                   {24, "N"},
                   {25, "N"},
                   {26, "00"},
                   {29, "loja3@tarimo.com.br"}}),
    };
}

// Product 1001 is expected twice because it is sold at two rates: 12 in the invoice items and 18
// in the coupon items. Each product record is followed by its own 0110, 0120 and 0140 lines.
QStringList linhasProdutos() {
    // The same 0110 line follows each product, so it is built once and repeated in the list.
    const QString l0110 = linha(31, {{1, "0110"},
                                     {2, "Vigência inicial"},
                                     {4, "01"},
                                     {5, "01"},
                                     {7, "N"},
                                     {11, "N"},
                                     {17, "S"},
                                     {18, "0"},
                                     {21, "N"},
                                     {25, "N"}});
    // These positions are assigned after the caller's map arrives, so unlike the client records
    // they overwrite whatever was passed. Values that differ between products must stay out of
    // this list.
    auto produto = [&](std::map<int, QString> v) {
        v[1] = "0100";
        v[11] = "S";
        v[12] = "M";
        v[16] = "N";
        v[24] = "M";
        v[33] = "N";
        v[37] = "N";
        v[75] = "03/01/2011";
        return linha(78, v);
    };
    // Only the rate differs between the two records of product 1001, which makes the repetition in
    // the list below deliberate.
    const auto dipirona = [&](const char* aliquota) {
        return produto({{2, "1001"},
                        {3, "DIPIRONA 500MG"},
                        {5, "30049099"},
                        {7, "7890000000028"},
                        {9, "1"},
                        {10, "CX"},
                        {15, "1"},
                        {18, "4,25"},
                        {19, "000"},
                        {20, aliquota}});
    };
    // In each 0140 line the last value is the quantity times the unit value: 12 x 4,25 = 51, and
    // 3,5 x 1 = 3,5. Products with quantity 0 still get the line, with a total of 0.
    return {
        dipirona("12"),
        l0110,
        "|0120|CX|10|",
        "|0140|" + Hoje + "|12|4,25|51|",
        dipirona("18"),
        l0110,
        "|0120|CX|10|",
        "|0140|" + Hoje + "|12|4,25|51|",
        produto({{2, "1002"},
                 {3, "SORO FISIOLOGICO"},
                 {9, "1"},
                 {10, "UN"},
                 {15, "1"},
                 {18, "2,1"},
                 {19, "060"},
                 {20, "0"}}),
        l0110,
        "|0120|UN|1|",
        "|0140|" + Hoje + "|0|2,1|0|",
        produto({{2, "1003"},
                 {3, "APLICAÇÃO INJETÁVEL"},
                 {9, "11"},
                 {10, "UN"},
                 {15, "0"},
                 {18, "0"},
                 {19, "000"},
                 {20, "5"}}),
        l0110,
        "|0120|UN|1|",
        "|0140|" + Hoje + "|0|0|0|",
        produto({{2, "1004"},
                 {3, "PROTETOR SOLAR"},
                 {5, "33049990"},
                 {9, "1"},
                 {10, "UN"},
                 {18, "18,333"},
                 {19, "000"},
                 {20, "17,5"}}),
        l0110,
        "|0120|UN|1|",
        "|0140|" + Hoje + "|0|18,333|0|",
        produto({{2, "1005"}, {3, "LUVA"}, {9, "8"}, {10, "UN"}, {18, "1"}, {19, "040"}, {20, "0"}}),
        l0110,
        "|0120|UN|1,5|",
        "|0140|" + Hoje + "|3,5|1|3,5|",
    };
}

// Builds the registration records 0150 to 0420 in ascending order of type. The options add the
// 0200 and 0240 records, each at its place in that order.
QStringList linhasCadastros(bool todas) {
    QStringList r = {"|0150|CX|CX|", "|0150|UN|UN|", "|0160|1|PRODUTOS PARA REVENDA|", "|0160|11|SERVIÇOS|"};
    // The same name is expected under two account codes, 101 and 199, so accounts are listed by
    // code and not merged by name.
    if (todas)
        r << linha(12, {{1, "0200"}, {2, "101"}, {5, "JOSÉ DA SILVA"}, {6, "10/05/2020"}})
          << linha(12, {{1, "0200"}, {2, "160"}, {5, "ACME COMERCIO"}, {6, "02/01/2019"}})
          << linha(12, {{1, "0200"}, {2, "199"}, {5, "JOSÉ DA SILVA"}, {6, "10/05/2020"}})
          << linha(12, {{1, "0200"}, {2, "270"}, {5, "LABORATORIO XYZ SA"}, {6, "04/03/2018"}});
    r << "|0220|1|VENDA A VISTA|"
      << "|0220|2|VENDA A PRAZO|";
    // A second test of the same flag is needed because 0240 has to come after the 0220 lines and
    // before the 0300 ones; adding it with the 0200 records would break the order.
    if (todas)
        r << "|0240|10|LOJA 2|1|";
    r << "|0300|BE0101|CAIXA 01|1|MP-4200|"
      << "|0300|BE0202|CAIXA 02|1|MP-4200|"
      << "|0300|BE0303|CAIXA 03|1|MP-2100|"
      << "|0420|1|VAREJO|";
    return r;
}

// Each invoice is a 2000 record followed by one 2020 with the tax totals and then a 2030 per item.
// In the first, items of 30 and 20 at 12 % carry 3,6 and 2,4 of tax, which the 2020 line repeats
// as 50 and 6. The expected lines do not depend on the options, so the function takes no flag.
QStringList linhasNotas() {
    // Position 57 holds a single blank and not an empty field, a difference that a byte-exact
    // comparison notices.
    auto nota = [](std::map<int, QString> v) {
        v[1] = "2000";
        v[40] = "1";
        v[52] = "0";
        v[53] = "0";
        v[57] = " ";
        return linha(58, v);
    };
    // Only the record type and position 7 are common to the items; the rest of the 69 positions
    // come from the caller or stay empty.
    auto item = [](std::map<int, QString> v) {
        v[1] = "2030";
        v[7] = "1";
        return linha(69, v);
    };
    return {
        // 500 of series 1: the "|" of the observation became a blank.
        nota({{2, "1"},
              {3, "98765432000110"},
              {4, "2"},
              {5, "6.102"},
              {7, "RJ"},
              {9, "500"},
              {10, "NFE"},
              {11, "500"},
              {12, "02/11/2026"},
              {13, "02/11/2026"},
              {14, "55"},
              {16, "ENTREGA  A B "},
              {17, "3304557"},
              {18, "F"},
              {28, "5"},
              {31, "50"},
              {32, "0"},
              {43, "555"},
              {45, "12345"}}),
        linha(11, {{1, "2020"}, {3, "50"}, {4, "12"}, {5, "6"}, {6, "0"}, {7, "0"}, {8, "55"}}),
        item({{2, "1001"},
              {3, "3"},
              {4, "30"},
              {8, "02/11/2026"},
              {9, "000"},
              {10, "30"},
              {11, "0"},
              {12, "30"},
              {13, "0"},
              {14, "12"},
              {23, "3,6"},
              {24, "0"},
              {27, "10"}}),
        item({{2, "1001"},
              {3, "2"},
              {4, "20"},
              {8, "02/11/2026"},
              {9, "000"},
              {10, "20"},
              {11, "0"},
              {12, "20"},
              {13, "0"},
              {14, "12"},
              {23, "2,4"},
              {24, "0"},
              {27, "10"}}),
        // 500 of series 2: another invoice, no accumulator for its CFOP.
        nota({{2, "2"},
              {3, "11222333000144"},
              {4, "0"},
              {5, "5.202"},
              {7, "SP"},
              {9, "500"},
              {10, "NFE"},
              {11, "500"},
              {12, "02/11/2026"},
              {13, "03/11/2026"},
              {14, "33"},
              {16, "   "},
              {17, "3550308"},
              {18, "C"},
              {28, "0"},
              {31, "30"},
              {32, "0"},
              {43, "777"},
              {44, "ISENTO"}}),
        linha(11, {{1, "2020"}, {3, "0"}, {4, "0"}, {5, "0"}, {6, "0"}, {7, "0"}, {8, "33"}}),
        item({{2, "1002"},
              {3, "3"},
              {4, "30"},
              {5, "3"},
              {6, "30"},
              {8, "02/11/2026"},
              {9, "060"},
              {10, "30"},
              {11, "0"},
              {12, "0"},
              {13, "0"},
              {14, "0"},
              {23, "0"},
              {24, "0"},
              {27, "10"}}),
        nota({{2, "1"},
              {3, "12345678000370"},
              {4, "0"},
              {5, "5.152"},
              {7, "SP"},
              {9, "501"},
              {10, "NFE"},
              {11, "501"},
              {12, "03/11/2026"},
              {13, "03/11/2026"},
              {14, "10"},
              {16, "TRANSFERENCIA   "},
              {17, "3550308"},
              {18, "C"},
              {28, "0"},
              {31, "10"},
              {32, "0"},
              {43, "333"},
              {44, "444"}}),
        linha(11, {{1, "2020"}, {3, "0"}, {4, "0"}, {5, "0"}, {6, "0"}, {7, "0"}, {8, "10"}}),
        item({{2, "1002"},
              {3, "1"},
              {4, "10"},
              {8, "03/11/2026"},
              {9, "060"},
              {10, "10"},
              {11, "0"},
              {12, "0"},
              {13, "0"},
              {14, "0"},
              {23, "0"},
              {24, "0"},
              {27, "10"}}),
    };
}

// With cf on, the coupons go under the final consumer: the document in the 4700 lines becomes
// zeros, and sales that were out of state turn into sales in the state. Amounts and rates are the
// same in both forms.
QStringList linhasReducoes(bool cf) {
    // Out of state unless the coupons go under the final consumer.
    const QString fora102 = cf ? "5.102" : "6.102";
    // The first value of a 4015 line changes together with the CFOP: 2 goes with 6.102 and 1 with
    // 5.102. For that reason the details and items below use these two variables instead of
    // literals.
    const QString accFora = cf ? "1" : "2";
    // Fills what the coupon items share. The map is taken by value, so the defaults added here do
    // not reach the caller's list.
    auto item = [](std::map<int, QString> v) {
        v[1] = "4710";
        v[37] = "0";
        // Positions 24 and 25 default to "0" only when the caller left them out. The exempt item
        // of coupon 102 passes 2,5 in position 24, and a plain assignment would erase it.
        if (!v.count(24))
            v[24] = "0";
        if (!v.count(25))
            v[25] = "0";
        return linha(38, v);
    };
    const QString cpf = cf ? "00000000000" : "12345678909";
    // The closing's lines come first and its coupons after them. At 17,5 % the 40 gives 7 and at
    // 18 % the 20 gives 3,6; together they are the base 60 of the 4020 lines, where 1,65 % is 0,99
    // and 7,6 % is 4,56. Coupon 101 adds 20 and 5,5 to 25,5. A closing without sales, as for desk
    // 2, has a single 4010 line with N and no 4015. Desk 1 opens the second day at 1088, where the
    // first ended, and the service's 30 takes it to 1118.
    QStringList r = {
        "|4000|BE0101|2|02/11/2026|41|100|105|2|1|1|1000|1088|",
        "|4010|T|40|17,5|7|",
        "|4015|" + accFora + "|" + fora102 + "|40|7|",
        "|4010|T|20|18|3,6|",
        "|4015|1|5.102|20|3,6|",
        "|4010|F|5,5|0|0|",
        "|4015|3|5.405|5,5|0|",
        "|4010|I|2,5|0|0|",
        "|4015|" + accFora + "|" + fora102 + "|2,5|0|",
        "|4010|CAN-T|20|0|0|",
        "|4015|7|5.102|20|0|",
        "|4010|DT|0,5|0|0|",
        "|4015|8|" + fora102 + "|0,5|0|",
        "|4020|4|60|60|1,65|0,99|2,5|0|1|5.102|",
        "|4020|5|60|60|7,6|4,56|2,5|0|1|5.102|",
        "|4700|101|" + cpf + "|25,5|0|25,5|0|",
        item({{2, "1001"},
              {3, "2"},
              {5, "CX"},
              {6, "10"},
              {7, "20"},
              {8, "0"},
              {10, "20"},
              {11, "T"},
              {12, "5.102"},
              {13, "000"},
              {14, "20"},
              {15, "18"},
              {16, "3,6"},
              {31, "2"},
              {32, "10"},
              {33, "0,33"},
              {34, "2"},
              {35, "10"},
              {36, "0,33"}}),
        item({{2, "1002"},
              {3, "1"},
              {5, "UN"},
              {6, "5,5"},
              {7, "5,5"},
              {8, "0"},
              {10, "5,5"},
              {11, "F"},
              {12, "5.405"},
              {13, "060"},
              {15, "0"},
              {16, "0"}}),
        "|4700|102|" + QString(cf ? "00000000000" : "98765432000110") + "|42,5|0,5|42|0|",
        item({{2, "1004"},
              {3, "1"},
              {5, "UN"},
              {6, "40"},
              {7, "40"},
              {8, "0"},
              {10, "40"},
              {11, "T"},
              {12, fora102},
              {13, "000"},
              {14, "40"},
              {15, "17,5"},
              {16, "7"},
              {31, "1"},
              {32, "40"},
              {33, "0,66"},
              {34, "1"},
              {35, "40"},
              {36, "0,66"}}),
        item({{2, "1005"},
              {3, "1"},
              {5, "UN"},
              {6, "3"},
              {7, "3"},
              {8, "0,5"},
              {10, "2,5"},
              {11, "I"},
              {12, fora102},
              {13, "040"},
              {15, "0"},
              {16, "0"},
              {24, "2,5"}}),
        // A cancelled coupon: status "2", items from the cancelled ones.
        "|4700|103|" + cpf + "|10|0|10|2|",
        item({{2, "1001"}, {3, "1"},   {4, "1"},   {5, "CX"},     {6, "10"},   {7, "10"},  {8, "0"},
              {9, "10"},   {10, "10"}, {11, "T"},  {12, "5.102"}, {13, "000"}, {14, "10"}, {15, "18"},
              {16, "0"},   {31, "1"},  {32, "10"}, {33, "0,165"}, {34, "1"},   {35, "10"}, {36, "0,165"}}),
        "|4000|BE0202|1|02/11/2026|17|50|50|0|2|2|500|500|",
        "|4010|N|0|0|0|",
        "|4000|BE0101|2|03/11/2026|42|106|107|0|1|3|1088|1118|",
        "|4010|S|30|0|30|",
    };
    // The service's client has no city: a counter sale, in the branch's state.
    r << "|4015|1|5.102|30|1,5|";
    // The service is taxed at 5 %, so 30 gives 1,5 both in the detail line and in the item. The
    // client's document is zeros here even with the options off.
    r << "|4700|201|00000000000|30|0|30|0|"
      << item({{2, "1003"},
               {3, "1"},
               {5, "UN"},
               {6, "30"},
               {7, "30"},
               {8, "0"},
               {10, "30"},
               {11, "T"},
               {12, "5.102"},
               {13, "000"},
               {14, "30"},
               {15, "5"},
               {16, "1,5"}});
    return r;
}

// Joins the sections in the order the file must have. Products enter only with the options on,
// while the registration and closing sections receive the flag and decide for themselves what
// changes. The last line also ends in CRLF, so that ending is added after the join.
QByteArray arquivoEsperado(bool todas) {
    QStringList l = linhasCabecalho() + linhasParticipantes();
    if (todas)
        l += linhasProdutos();
    l += linhasCadastros(todas) + linhasNotas() + linhasReducoes(todas);
    QString texto = l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // The date is asked of the server because some tests shift the local clock on purpose; taking
    // it locally would make the expected 0140 lines wrong there.
    texto.replace(Hoje, hojeDoServidor().toString(QStringLiteral("dd/MM/yyyy")));
    // Every character of the fixture is in Latin-1, which Windows-1252 extends.
    return texto.toLatin1();
}

// A readable diff of two files, line by line.
std::string diferenca(const QByteArray& obtido, const QByteArray& esperado) {
    // Splitting at LF leaves the CR at the end of each piece, so a line that lost only its CR
    // still shows up as different.
    const QList<QByteArray> a = obtido.split('\n'), b = esperado.split('\n');
    std::string r;
    // The loop runs to the longer of the two files. value(i) gives an empty array past the end,
    // where indexing would be out of range, so surplus lines appear against an empty side. Lines
    // are numbered from 1 in the report.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            r += "linha " + std::to_string(i + 1) + "\n  obtido:   " + a.value(i).toStdString() +
                 "\n  esperado: " + b.value(i).toStdString() + "\n";
    return r;
}

// Runs the export inside the test process on a connection to a fresh database filled with the
// fixture. Most tests change the data through central, call exporta and compare the result and the
// file. Tests of failure call arquivoAntigo before the run and confereSemArquivoNovo after it.
// Those that must act in the middle of a run build their own ExportacaoDominio and set its
// progresso callback.
class ExportacaoBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("dom")};
    QTemporaryDir pasta;
    QSqlDatabase conexao;

    void SetUp() override {
        // The database type is part of the process-wide state, so it is set before any connection
        // is opened and matches the PostgreSQL dialect passed to the export.
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.executa(textoFixture());
        const QSqlDatabase base = central.abre(QStringLiteral("dominio_base"));
        Falha f;
        // The export works on a second connection made from the base one under its own name, which
        // is then fetched by that name. If this fails the test body does not run.
        ASSERT_TRUE(ConexaoSequencial(base, QStringLiteral("dominio_teste"), &f)) << f.texto.toStdString();
        conexao = QSqlDatabase::database(QStringLiteral("dominio_teste"));
    }
    void TearDown() override {
        conexao.close();
        // Passing false asks for the registered connection as it is; the default would try to open
        // it if it were closed.
        QSqlDatabase::database(QStringLiteral("dominio_base"), false).close();
    }
    // The default name is repeated as a literal in confereSemArquivoNovo, so the two have to
    // change together.
    QString caminho(const char* nome = "D021120261200.txt") const { return pasta.filePath(QLatin1String(nome)); }
    // A new ExportacaoDominio is made per call, so nothing is carried from one run to the next
    // except the connection and the data. The output object stays with the caller.
    ResultadoDominio exporta(const OpcoesDominio& o, ArquivoDominio& a) {
        ExportacaoDominio e(conexao, dialetoPostgres());
        return e.executa(o, a);
    }
    // An older file under the final name, to show that a failure leaves it alone.
    void arquivoAntigo() {
        QFile f(caminho());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo\r\n");
    }
    // Needs arquivoAntigo to have run, as the old content is what it looks for. Callers still hold
    // their ArquivoDominio at this point, so a temporary file must already be gone when executa
    // returns and not only when that object is destroyed.
    void confereSemArquivoNovo() {
        EXPECT_EQ(leArquivo(caminho()), QByteArray("antigo\r\n"));
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"D021120261200.txt"})
            << "temporary file left behind";
    }
};

TEST_F(ExportacaoBanco, ArquivoExatoComOpcoesDesligadasELigadas) {
    RelogioDeslocado adiante(3); // field 2 of 0140 is the server's date
    // Both rounds use the same path, so the second also shows that a run replaces the file
    // published by the first.
    for (bool todas : {false, true}) {
        SCOPED_TRACE(todas ? "opções ligadas" : "opções desligadas");
        ArquivoDominio arquivo(caminho());
        const ResultadoDominio r = exporta(opcoesFixture(todas), arquivo);
        ASSERT_TRUE(r.publicado) << r.erro.toStdString();
        const QByteArray obtido = leArquivo(caminho());
        const QByteArray esperado = arquivoEsperado(todas);
        EXPECT_EQ(obtido, esperado) << diferenca(obtido, esperado);
        // The "|" of an observation and the desk-day without a closing.
        ASSERT_EQ(r.avisos.size(), 2) << r.avisos.join('\n').toStdString();
        // The order of the warnings is fixed by these indexes: invoices are reported before desks
        // without a closing.
        EXPECT_TRUE(r.avisos[0].contains(QLatin1String("registro 2000, campo 16")));
        EXPECT_TRUE(r.avisos[1].contains(QLatin1String("Caixa 3 em 03/11/2026: 1 cupom")));
    }
}

TEST_F(ExportacaoBanco, MesmaQuantidadeDeInstrucoesParaUmOuTresDias) {
    // Adds a third day with one closing and one coupon. The coupon's 2 matches the step from 1118
    // to 1120, so the new day has real movement to read.
    central.executa(QStringLiteral(
        "INSERT INTO pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr, cd_cx, dt_ecf, vlr_gt_ini, vlr_gt_fin) VALUES "
        "(1, 2, 9, 1, '2026-11-04', 1118, 1120);"
        "INSERT INTO pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, cd_cli, nr_ecf, dt_vd, st_vd, vlr_vd, vlr_desc_itens) "
        "VALUES (1, 2, 9, 1, 50, 301, '2026-11-04', 0, 2, 0);"
        "INSERT INTO pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it, vlr_it, tot_it, cd_trib_fc, "
        "tx_icms_it) VALUES (1, 2, 9, 1, 1002, 1, 2, 2, '060', 0);"));
    int contagens[2];
    // The two rounds differ only in the end date. If something were queried once per day or per
    // closing, the longer period would need more statements.
    for (int i = 0; i < 2; ++i) {
        OpcoesDominio o = opcoesFixture(true);
        o.fim = i == 0 ? QDate(2026, 11, 2) : QDate(2026, 11, 4);
        ArquivoDominio arquivo(caminho());
        const ResultadoDominio r = exporta(o, arquivo);
        ASSERT_TRUE(r.publicado) << r.erro.toStdString();
        contagens[i] = r.instrucoes;
    }
    // Equality is the point of the test; the exact number checked next has to be updated whenever
    // the export gains or loses a statement.
    EXPECT_EQ(contagens[0], contagens[1]);
    // The coupons come in three parts, each a statement of its own connection.
    EXPECT_EQ(contagens[1], 18);
}

TEST_F(ExportacaoBanco, NuloObrigatorioEncerraSemArquivo) {
    arquivoAntigo();
    // One item of coupon 102 loses its tax rate, a value the 4710 record cannot go without. The
    // failure therefore comes late, after earlier sections have been read.
    central.executa(QStringLiteral("UPDATE pdv_vd_it SET tx_icms_it = NULL WHERE cd_vd = 2 AND cd_it = 1;"));
    ArquivoDominio arquivo(caminho());
    const ResultadoDominio r = exporta(opcoesFixture(false), arquivo);
    EXPECT_FALSE(r.publicado);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("Registro 4710: a coluna TX_ICMS_IT está vazia (cupom 102 do caixa 1 "
                                               "em 02/11/2026)")))
        << r.erro.toStdString();
    confereSemArquivoNovo();
}

// A coupon whose client or product unit is missing is not dropped: optional
// fields go empty, a required one ends the run naming the coupon.
TEST_F(ExportacaoBanco, CupomSemClienteNaoSome) {
    // The client of coupon 102 disappears while the sale keeps its code. The 4700 line must
    // remain, with the document empty between two separators and the amounts unchanged.
    central.executa(QStringLiteral("DELETE FROM rc_cli WHERE cd_cli = 60;"));
    ArquivoDominio arquivo(caminho());
    const ResultadoDominio r = exporta(opcoesFixture(false), arquivo);
    ASSERT_TRUE(r.publicado) << r.erro.toStdString();
    EXPECT_TRUE(leArquivo(caminho()).contains("\r\n|4700|102||42,5|0,5|42|0|\r\n"));

    // The unit is required in a 4710 line, so here the missing row ends the run. Coupon 101 is
    // named because it is the first to use that unit.
    central.executa(QStringLiteral("DELETE FROM est_prod_un_med WHERE cd_ctr_un = 2;"));
    // Another file name keeps the file published by the first half out of the second.
    ArquivoDominio outro(caminho("D021120261201.txt"));
    const ResultadoDominio r2 = exporta(opcoesFixture(false), outro);
    EXPECT_FALSE(r2.publicado);
    EXPECT_TRUE(r2.erro.contains(QStringLiteral("Registro 4710: a coluna DS_UN está vazia (cupom 101")))
        << r2.erro.toStdString();
}

TEST_F(ExportacaoBanco, DuasReducoesDoMesmoCaixaEDiaSaoRecusadas) {
    arquivoAntigo();
    // Control 7 repeats the desk and day of control 1. The error must give both controls so that
    // the user can tell which rows collide.
    central.executa(QStringLiteral("INSERT INTO pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr, cd_cx, dt_ecf, vlr_gt_ini, "
                                   "vlr_gt_fin) VALUES (1, 2, 7, 1, '2026-11-02', 0, 1);"));
    ArquivoDominio arquivo(caminho());
    const ResultadoDominio r = exporta(opcoesFixture(false), arquivo);
    EXPECT_FALSE(r.publicado);
    EXPECT_TRUE(r.erro.contains(QLatin1String("caixa 1 em 02/11/2026 (controles 1 e 7)"))) << r.erro.toStdString();
    confereSemArquivoNovo();
}

TEST_F(ExportacaoBanco, FilialSemUfERecusada) {
    // The state of a branch is reached through its city, so clearing the city code is enough to
    // leave it without one.
    central.executa(QStringLiteral("UPDATE prc_filial SET cd_cid = NULL WHERE cd_filial = 2;"));
    ArquivoDominio arquivo(caminho());
    const ResultadoDominio r = exporta(opcoesFixture(false), arquivo);
    EXPECT_FALSE(r.publicado);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("não tem UF"))) << r.erro.toStdString();
    // No older file was placed here, so the check is simply that nothing exists under the final
    // name.
    EXPECT_FALSE(QFile::exists(caminho()));
}

// Two closings of a desk with its own exact rate: the 17,5 % items stay with
// their rate and the 18 % ones are not counted twice.
TEST_F(ExportacaoBanco, AliquotaQuebradaSelecionaSoOsSeusItens) {
    ArquivoDominio arquivo(caminho());
    ASSERT_TRUE(exporta(opcoesFixture(false), arquivo).publicado);
    const QByteArray a = leArquivo(caminho());
    // Both closings carry the letter T, so the rate alone separates them. If the 17,5 % line took
    // all T items its detail would show 60 instead of 40, and the 20 at 18 % would appear again
    // under its own rate.
    EXPECT_TRUE(a.contains("|4010|T|40|17,5|7|\r\n|4015|2|6.102|40|7|\r\n|4010|T|20|18|3,6|\r\n|4015|1|5.102|20|3,6|"));
}

TEST_F(ExportacaoBanco, BackendDerrubadoNoMeioNaoPublica) {
    arquivoAntigo();
    ArquivoDominio arquivo(caminho());
    // The export object is built here instead of through exporta because the callback has to be
    // set before executa.
    ExportacaoDominio e(conexao, dialetoPostgres());
    bool derrubado = false;
    // The callback runs inside the export, so the connection is cut between two of its steps. The
    // flag is raised first and keeps later notices from repeating the kill.
    e.progresso = [&](const PassoDominio& p) {
        if (!derrubado && p.etapa.startsWith(QLatin1String("Exportando notas"))) {
            derrubado = true;
            // All sessions of this database are ended except the one that runs the statement, so
            // central can still be used afterwards.
            central.executa(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                           "current_database() AND pid <> pg_backend_pid();"));
        }
    };
    const ResultadoDominio r = e.executa(opcoesFixture(false), arquivo);
    // If the stage text changed, the callback would never fire and the run would simply publish;
    // this tells such a case apart from a real failure.
    EXPECT_TRUE(derrubado);
    EXPECT_FALSE(r.publicado);
    EXPECT_TRUE(r.erro.startsWith(QLatin1String("Falha ao ler"))) << r.erro.toStdString();
    confereSemArquivoNovo();
}

// A sale the stores send while the run reads the period belongs to the next
// run: the closings, their coupons and the rest come from one snapshot, so
// the file is the fixture's own and the run after it has the new coupon.
TEST_F(ExportacaoBanco, VendaQueChegaDuranteAExportacaoFicaParaAProxima) {
    RelogioDeslocado adiante(3); // field 2 of 0140 is the server's date
    ExportacaoDominio e(conexao, dialetoPostgres());
    bool inserida = false;
    // The sale is inserted at the participants stage, before the closings and coupons are written.
    // Without a common snapshot coupon 109 would slip into this file.
    e.progresso = [&](const PassoDominio& p) {
        if (!inserida && p.etapa.startsWith(QLatin1String("Exportando Clientes"))) {
            inserida = true;
            central.executa(QStringLiteral(
                "INSERT INTO pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, cd_cli, nr_ecf, dt_vd, st_vd, vlr_vd, "
                "vlr_desc_itens) VALUES (1, 2, 900, 1, 50, 109, '2026-11-02', 0, 7.00, 0);"
                "INSERT INTO pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it, vlr_it, vlr_desc_it, st_it, "
                "tot_it, cd_trib_fc, tx_icms_it, dt_vd) VALUES (1, 2, 900, 1, 1001, 1, 7, 0, 1, 7, '000', 18, "
                "'2026-11-02');"));
        }
    };
    {
        // The block destroys the first output object before its file is removed and a second one
        // is created for the same path.
        ArquivoDominio arquivo(caminho());
        const ResultadoDominio r = e.executa(opcoesFixture(true), arquivo);
        ASSERT_TRUE(inserida);
        ASSERT_TRUE(r.publicado) << r.erro.toStdString();
        const QByteArray obtido = leArquivo(caminho());
        // Comparing with the fixture's whole expected file is stronger than looking for coupon
        // 109: totals, products and participants must be unaffected as well.
        EXPECT_EQ(obtido, arquivoEsperado(true)) << diferenca(obtido, arquivoEsperado(true));
    }
    // Removing the first file makes sure that the content read below was written by the second
    // run.
    ASSERT_TRUE(QFile::remove(caminho()));
    ArquivoDominio arquivo(caminho());
    const ResultadoDominio r = exporta(opcoesFixture(true), arquivo);
    ASSERT_TRUE(r.publicado) << r.erro.toStdString();
    EXPECT_TRUE(leArquivo(caminho()).contains("|4700|109|")) << leArquivo(caminho()).toStdString();
    // The connection is back to the server's defaults: the next statement may write.
    QSqlQuery q(conexao);
    // These settings belong to the session, so a value left behind by the run would affect
    // whatever uses the same connection next.
    ASSERT_TRUE(q.exec(QStringLiteral("SHOW default_transaction_read_only")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("off"));
    ASSERT_TRUE(q.exec(QStringLiteral("SHOW default_transaction_isolation")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("read committed"));
}

// A server that takes no more connections for this login: the coupons are
// read on the run's own connection, and the file is the same.
TEST_F(ExportacaoBanco, SemConexoesAMaisOsCuponsVemPelaPrincipal) {
    RelogioDeslocado adiante(3); // field 2 of 0140 is the server's date
    // Roles belong to the whole PostgreSQL server and not to one database, so the process id keeps
    // test programs running at the same time from sharing one. A leftover with the same name is
    // dropped before the role is created.
    const QString papel = QStringLiteral("dominio_so_uma_%1").arg(QCoreApplication::applicationPid());
    central.executa(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD 'uma-conexao'; "
                                   "GRANT pg_read_all_data TO %1;")
                        .arg(papel));
    {
        // The connection objects live only inside this block. Qt wants no QSqlDatabase copy in use
        // when a connection is removed, and the removal follows right after it.
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("dominio_papel"));
        QString cadeia = central.stringOdbc();
        // Only the user and password parts of the usual connection string are exchanged, so server
        // and database stay those of the fixture. The password is matched between braces up to the
        // first closing one.
        cadeia.replace(QRegularExpression(QStringLiteral("UID=[^;]*;PWD=\\{[^}]*\\};")),
                       QStringLiteral("UID=%1;PWD={uma-conexao};").arg(papel));
        base.setDatabaseName(cadeia);
        ASSERT_TRUE(base.open()) << base.lastError().text().toStdString();
        Falha f;
        // Both connections have to be open before the role loses its login. PostgreSQL checks that
        // right when a session starts, so these two go on working while any further one is
        // refused.
        ASSERT_TRUE(ConexaoSequencial(base, QStringLiteral("dominio_papel_seq"), &f)) << f.texto.toStdString();
        // From here the login opens nothing new; what is open stays.
        central.executa(QStringLiteral("ALTER ROLE %1 NOLOGIN;").arg(papel));
        ExportacaoDominio e(QSqlDatabase::database(QStringLiteral("dominio_papel_seq")), dialetoPostgres());
        ArquivoDominio arquivo(caminho());
        const ResultadoDominio r = e.executa(opcoesFixture(true), arquivo);
        ASSERT_TRUE(r.publicado) << r.erro.toStdString();
        const QByteArray obtido = leArquivo(caminho());
        // Reading the coupons in a single pass must not change a byte compared with the three-part
        // reading.
        EXPECT_EQ(obtido, arquivoEsperado(true)) << diferenca(obtido, arquivoEsperado(true));
        // The coupons in one statement instead of three.
        EXPECT_EQ(r.instrucoes, 16);
        // The sequential connection was made from base, so it is closed first and base after it.
        QSqlDatabase::database(QStringLiteral("dominio_papel_seq"), false).close();
        base.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dominio_papel_seq"));
    QSqlDatabase::removeDatabase(QStringLiteral("dominio_papel"));
    // Dropping the test database would not take the role with it, so it is removed explicitly.
    central.executa(QStringLiteral("DROP ROLE %1;").arg(papel));
}

TEST_F(ExportacaoBanco, CancelarNaoPublica) {
    arquivoAntigo();
    ArquivoDominio arquivo(caminho());
    ExportacaoDominio e(conexao, dialetoPostgres());
    // The cancel request comes from inside the run, at the first notice of the closings. In the
    // file's order participants and invoices come earlier, so the run is interrupted with part of
    // its work done.
    e.progresso = [&](const PassoDominio& p) {
        if (p.etapa.startsWith(QStringLiteral("Exportando Reduções")))
            e.cancela();
    };
    const ResultadoDominio r = e.executa(opcoesFixture(false), arquivo);
    EXPECT_FALSE(r.publicado);
    // A cancelled run is reported through the same field as an error, with this exact text.
    EXPECT_EQ(r.erro, QStringLiteral("Exportação cancelada."));
    confereSemArquivoNovo();
}

// Counter sales: a closing of two rates whose coupons have no client, a
// client that is not registered and a client without a city. Every one is a
// sale in the branch's state, so the 4015 details and the 4710 items meet
// the closing's 4010 lines.
TEST_F(ExportacaoBanco, VendaDeBalcaoFicaNoEstadoDaFilial) {
    // The rates are chosen to add up: coupons 401 and 403 give 20 each for the 40 at 12 %, and
    // coupon 402 gives the 30 at 18 %. Their clients are null, a code that is not registered and
    // one without a city. The total 70 is also the step from 500 to 570.
    central.executa(QStringLiteral(
        "INSERT INTO pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr, cd_cx, dt_ecf, cont_red_z, cont_ord_op_ini, "
        "cont_ord_op_fin, cont_reinicio, vlr_gt_ini, vlr_gt_fin, vlr_desc, vlr_canc, vlr_issqn, vlr_desc_issqn, "
        "vlr_cancel_issqn, vlr_n_trib, vlr_isentas, vlr_base_icms_subs) VALUES "
        "(1, 2, 20, 2, '2026-11-04', 18, 51, 53, 1, 500, 570, 0, 0, 0, 0, 0, 0, 0, 0);"
        "INSERT INTO pdv_mapa_resumo_cpl (cd_emp, cd_filial, cd_ctr, cd_totalizador_parcial, tipo_imposto, tx_icms, "
        "base_calc) VALUES (1, 2, 20, 0, 0, 12, 40), (1, 2, 20, 1, 0, 18, 30);"
        "INSERT INTO pdv_vd (cd_emp, cd_filial, cd_vd, cd_cx, cd_cli, nr_ecf, dt_vd, st_vd, vlr_vd, vlr_desc_itens) "
        "VALUES (1, 2, 20, 2, NULL, 401, '2026-11-04', 0, 20, 0), (1, 2, 21, 2, 77, 402, '2026-11-04', 0, 30, 0), "
        "(1, 2, 22, 2, 99, 403, '2026-11-04', 0, 20, 0);"
        "INSERT INTO pdv_vd_it (cd_emp, cd_filial, cd_vd, cd_it, cd_prod, qt_it, vlr_it, vlr_desc_it, tot_it, st_it, "
        "cd_trib_fc, tx_icms_it, dt_vd) VALUES (1, 2, 20, 1, 1001, 2, 10, 0, 20, 1, '000', 12, '2026-11-04'), "
        "(1, 2, 21, 1, 1004, 1, 30, 0, 30, 1, '000', 18, '2026-11-04'), "
        "(1, 2, 22, 1, 1001, 2, 10, 0, 20, 1, '000', 12, '2026-11-04');"));
    OpcoesDominio o = opcoesFixture(false);
    // A single new day keeps the fixture's own movement out of the result, so the whole tail of
    // the file can be compared.
    o.inicio = o.fim = QDate(2026, 11, 4);
    ArquivoDominio arquivo(caminho());
    const ResultadoDominio r = exporta(o, arquivo);
    ASSERT_TRUE(r.publicado) << r.erro.toStdString();
    // Coupons 401 and 403 sell the same item, so the line is built once and expected twice. Its
    // tax is 12 % of 20, or 2,4, and 1,65 % of 20 gives the 0,33.
    const QString dipirona = linha(38, {{1, "4710"},  {2, "1001"},  {3, "2"},     {5, "CX"},    {6, "10"},
                                        {7, "20"},    {8, "0"},     {10, "20"},   {11, "T"},    {12, "5.102"},
                                        {13, "000"},  {14, "20"},   {15, "12"},   {16, "2,4"},  {24, "0"},
                                        {25, "0"},    {31, "2"},    {32, "10"},   {33, "0,33"}, {34, "2"},
                                        {35, "10"},   {36, "0,33"}, {37, "0"}});
    // The details meet the closing at both rates: 40 at 12 % gives 4,8 and 30 at 18 % gives 5,4.
    // The 4020 base is 70, with 1,155 at 1,65 % and 5,32 at 7,6 %. The document is empty for no
    // client and for an unregistered one, while the client without a city keeps the zeros of its
    // registration.
    const QStringList esperado = {
        "|4000|BE0202|1|04/11/2026|18|51|53|0|2|20|500|570|",
        "|4010|T|40|12|4,8|",
        "|4015|1|5.102|40|4,8|",
        "|4010|T|30|18|5,4|",
        "|4015|1|5.102|30|5,4|",
        "|4020|4|70|70|1,65|1,155|0|0|1|5.102|",
        "|4020|5|70|70|7,6|5,32|0|0|1|5.102|",
        "|4700|401||20|0|20|0|",
        dipirona,
        "|4700|402||30|0|30|0|",
        linha(38, {{1, "4710"},  {2, "1004"},  {3, "1"},      {5, "UN"},   {6, "30"},   {7, "30"},
                   {8, "0"},     {10, "30"},   {11, "T"},     {12, "5.102"}, {13, "000"}, {14, "30"},
                   {15, "18"},   {16, "5,4"},  {24, "0"},     {25, "0"},   {31, "1"},   {32, "30"},
                   {33, "0,495"}, {34, "1"},   {35, "30"},    {36, "0,495"}, {37, "0"}}),
        "|4700|403|00000000000|20|0|20|0|",
        dipirona,
    };
    const QString texto = QString::fromLatin1(leArquivo(caminho()));
    // Everything from the first 4000 record to the end is compared; the registration sections
    // before it are covered by the exact-file test.
    const QString movimento = texto.mid(texto.indexOf(QLatin1String("|4000|")));
    EXPECT_EQ(movimento, esperado.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join('\n').toStdString();
    // One row per rate is expected, and in both the out-of-state part must be zero because counter
    // sales count as sales in the branch's state.
    ASSERT_EQ(r.conciliacao.size(), 2);
    for (const LinhaConciliacao& l : r.conciliacao) {
        EXPECT_TRUE(l.confere());
        EXPECT_TRUE(l.foraEstado.zero());
    }
}

// The table of the fixture: every closing's value against its details and
// items; then a closing whose 18 % total is off by 5 is named in a warning.
TEST_F(ExportacaoBanco, ConciliacaoPorDiaCaixaEAliquota) {
    {
        ArquivoDominio arquivo(caminho());
        const ResultadoDominio r = exporta(opcoesFixture(false), arquivo);
        ASSERT_TRUE(r.publicado) << r.erro.toStdString();
        // The columns are day, desk, situation, rate, closing, in the state, outside, items and
        // difference. For 17,5 % the closing's 40 equals 0 + 40 and the items' 40, so the
        // difference is empty. The cancelled total shows no items value and still counts as
        // agreeing.
        const QList<QStringList> esperado = {
            {"02/11/2026", "1", "T", "17,5", "40", "0", "40", "40", ""},
            {"02/11/2026", "1", "T", "18", "20", "20", "0", "20", ""},
            {"02/11/2026", "1", "F", "", "5,5", "5,5", "0", "5,5", ""},
            {"02/11/2026", "1", "I", "", "2,5", "0", "2,5", "2,5", ""},
            {"02/11/2026", "1", "CAN-T", "", "20", "20", "0", "", ""},
            {"02/11/2026", "1", "DT", "", "0,5", "0", "0,5", "0,5", ""},
            {"03/11/2026", "1", "S", "", "30", "30", "0", "30", ""},
        };
        EXPECT_EQ(LinhasConciliacao(r.conciliacao), esperado);
        // Six items come from two each in coupons 101 and 102 and one each in 103 and 201. Seven
        // details are the six of the first day plus the service of the second.
        EXPECT_EQ(r.linhasPorTipo.value("4710"), 6);
        EXPECT_EQ(r.linhasPorTipo.value("4015"), 7);
    }
    // The closing's value goes from 20 to 25 while the coupons stay as they are, so details and
    // items are both 5 short.
    central.executa(QStringLiteral("UPDATE pdv_mapa_resumo_cpl SET base_calc = 25 WHERE cd_ctr = 1 AND tx_icms = 18;"));
    ArquivoDominio arquivo(caminho("D021120261201.txt"));
    const ResultadoDominio r = exporta(opcoesFixture(false), arquivo);
    // A total that does not agree is a warning and not a blocker, so the file must still be
    // published.
    ASSERT_TRUE(r.publicado) << r.erro.toStdString();
    EXPECT_TRUE(r.avisos.contains(QStringLiteral("Totais do caixa 1 em 02/11/2026, situação T alíquota 18 %: redução Z "
                                                 "(4010) 25; detalhe (4015) 20; itens (4710) 20.")))
        << r.avisos.join('\n').toStdString();
    // Row 1 is the 18 % line, second in the table above. The difference is the exported value
    // minus the closing's: 20 - 25 = -5 for both records.
    EXPECT_EQ(LinhasConciliacao(r.conciliacao).value(1).last(), QStringLiteral("4015 -5, 4710 -5"));
}

// One pass lists every blocker of the period, of every kind, and writes nothing.
TEST_F(ExportacaoBanco, VerificarListaTodosOsBloqueios) {
    // Four unrelated faults are planted: a supplier without a city, a null discount, a second
    // closing for one desk and day, and a branch without a state. In a normal run the last two are
    // each enough to stop the export.
    central.executa(QStringLiteral(
        "UPDATE pg_forn SET cd_cid = NULL WHERE cd_forn = 70;"
        "UPDATE pdv_vd SET vlr_desc_itens = NULL WHERE cd_vd = 2;"
        "INSERT INTO pdv_mapa_resumo (cd_emp, cd_filial, cd_ctr, cd_cx, dt_ecf, vlr_gt_ini, vlr_gt_fin) VALUES "
        "(1, 2, 7, 1, '2026-11-02', 0, 0);"
        "UPDATE prc_filial SET cd_cid = NULL WHERE cd_filial = 2;"));
    OpcoesDominio o = opcoesFixture(false);
    o.verificar = true;
    ArquivoDominio arquivo(caminho());
    const ResultadoDominio r = exporta(o, arquivo);
    // In this mode the faults are kept in bloqueios and erro stays empty, so an empty erro must
    // not be read as a published file.
    EXPECT_FALSE(r.publicado);
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    // The comparison covers the order too: the list follows the order in which the run meets the
    // faults, with the branch first and the coupon last, and not the order of the statements
    // above.
    const QStringList esperados = {
        "A filial 002 não tem UF cadastrada (cidade da filial).",
        "Mais de uma redução Z para o mesmo caixa e dia: caixa 1 em 02/11/2026 (controles 1 e 7).",
        "Registro 0020: fornecedor 70 sem cidade (a coluna COD_MUNICIPIO_SINTEGRA está vazia).",
        "Registro 4700: a coluna VLR_DESC está vazia (cupom 102 do caixa 1 em 02/11/2026).",
    };
    EXPECT_EQ(r.bloqueios, esperados);
    EXPECT_GT(r.linhasPorTipo.value("4710"), 0); // the run went on to the end
    // An ArquivoDominio was created for the path and passed to the run, yet not even a temporary
    // file may remain.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportacaoBanco, PeriodoInvertidoAvisa) {
    OpcoesDominio o = opcoesFixture(false);
    // Only the two dates are exchanged; branch and options stay as in the fixture.
    std::swap(o.inicio, o.fim);
    ArquivoDominio arquivo(caminho());
    const ResultadoDominio r = exporta(o, arquivo);
    ASSERT_TRUE(r.publicado) << r.erro.toStdString();
    ASSERT_FALSE(r.avisos.isEmpty());
    EXPECT_TRUE(r.avisos[0].startsWith(QStringLiteral("Período invertido"))) << r.avisos[0].toStdString();
    // Counts cannot be negative, so a sum of 0 means that none of the three record types was
    // written. The file is published all the same.
    EXPECT_EQ(r.linhasPorTipo.value("2000") + r.linhasPorTipo.value("4000") + r.linhasPorTipo.value("0010"), 0);
}

// The bar follows the rows: participants from 1 to count + 1, products and
// invoices row by row, each closing's coupons from 0 to count of count + 1.
TEST_F(ExportacaoBanco, ProgressoAcompanhaAsLinhas) {
    ExportacaoDominio e(conexao, dialetoPostgres());
    std::map<QString, PassoDominio> ultimo;
    std::map<QString, int> primeiroValor;
    // For each stage text the first value is stored once, while the last notice replaces the one
    // before it. A stage that was never announced gives default values when looked up, so it shows
    // as a failed comparison.
    e.progresso = [&](const PassoDominio& p) {
        if (!primeiroValor.count(p.etapa))
            primeiroValor[p.etapa] = p.valor;
        ultimo[p.etapa] = p;
    };
    ArquivoDominio arquivo(caminho());
    ASSERT_TRUE(e.executa(opcoesFixture(true), arquivo).publicado);
    const QString clientes = QStringLiteral("Exportando Clientes e fornecedores...");
    EXPECT_EQ(primeiroValor[clientes], 1);
    // The fixture has five participants, so the stage ends at 5 + 1 = 6 and fills its maximum.
    EXPECT_EQ(ultimo[clientes].valor, 6);
    EXPECT_EQ(ultimo[clientes].maximo, 6);
    // Six rows are read although there are five products, because product 1001 counts once for
    // each of its two rates.
    EXPECT_EQ(ultimo["Exportando produtos..."].valor, 6);
    EXPECT_EQ(ultimo["Exportando produtos..."].maximo, 6);
    // The rows counted here are invoice items: three invoices hold 2 + 1 + 1 = 4 of them.
    EXPECT_EQ(ultimo["Exportando notas fiscais..."].valor, 4);
    EXPECT_EQ(ultimo["Exportando notas fiscais..."].maximo, 4);
    // Day and desk are part of the stage text, so each closing has its own entry in the maps. This
    // one is the first day of the period, as the dia check below confirms.
    const QString dia2 = QStringLiteral("Exportando Reduções Z.  Filial: 002 Data: 02/11/2026 Caixa: 1");
    EXPECT_EQ(primeiroValor[dia2], 0);
    // The closing has three coupons, 101 to 103, so the value stops at 3 of 4 and the bar is not
    // full when the coupons end.
    EXPECT_EQ(ultimo[dia2].valor, 3);
    EXPECT_EQ(ultimo[dia2].maximo, 4);
    EXPECT_EQ(ultimo[dia2].dia, 1);
    EXPECT_EQ(ultimo[dia2].dias, 2);
    EXPECT_EQ(ultimo["Exportando Reduções Z.  Filial: 002 Data: 03/11/2026 Caixa: 1"].dia, 2);
}

} // namespace

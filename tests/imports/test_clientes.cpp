// Customer-file import on a real central database: the file's rules, the
// mends (re-import, names with apostrophes, empty documents, failing lines
// leaving nothing), both encodings, and the batched engine against a plain
// line-by-line reference on a file with repeats.
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "imports/ArquivoClientes.h"
#include "imports/ExecucaoClientes.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

using namespace tarimo;
using namespace tarimo::teste;

namespace {

// Builds one 13-field customer line: card, name, number 100, street, complement, district, city,
// state, postal code, document and three phones, the last two empty. The parameters take the
// document before the city, while the file has the city in field 7 and the document in field 10.
// Nothing is escaped, so a semicolon inside an argument would shift the fields after it.
QByteArray linha(const QString& cartao, const QString& nome, const QString& cpf, const QString& cidade = "SAO PAULO",
                 const QString& telefone = "11 5555-0000") {
    return QStringLiteral("%1;%2;100;RUA A;APTO 1;CENTRO;%3;SP;01000-000;%4;%5;;\n")
        .arg(cartao, nome, cidade, cpf, telefone)
        .toUtf8();
}

const QByteArray Cabecalho = "Numero Cartao;Pessoa;Numero_Endereco;Logradouro;Complemento;Bairro;cidade;UF;CEP;CPF;"
                             "Telefone1;Telefone2;Telefone3\n";

// Gives each test its own central database with three known cities, and runs the importer over
// bytes held in memory. Tests fill `rc_cli` through `central`, call `importa`, then read the
// stored rows back with `v`, so they check what reached the database as well as the counters
// returned.
class ClientesBanco : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("icl")};

    void SetUp() override {
        // The type and company are shared program state, set before the import runs. Company 1 has
        // to agree with the `cd_emp` of 1 in the rows the tests insert, or those customers would
        // not be matched.
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        estado().cdEmp = 1;
        // Opened under the central connection's name because `importa` and `TearDown` reach the
        // database through `conexaoCentral()`, not through the `central` member.
        central.abre(NomeConexaoCentral);
        central.executa(QStringLiteral("insert into glb_cid (cd_cid, ds_cid, uf) values (3550308, 'SAO PAULO', 'SP'),"
                                       " (3304557, 'RIO DE JANEIRO', 'RJ'), (3106200, 'SÃO JOSÉ', 'SC');"));
    }
    // GoogleTest runs `TearDown` before it destroys the fixture's members, so the connection is
    // closed while `central` still exists.
    void TearDown() override { conexaoCentral().close(); }

    // Parses the bytes and imports them in one call. With `verificar` the lines are tried and then
    // rolled back; `lote` is the number of lines per batch, which tests lower to make a small file
    // span several batches.
    ExecucaoClientes importa(const QByteArray& conteudo, bool verificar = false, int lote = 100,
                             CodificacaoArquivo c = CodificacaoArquivo::Automatica) {
        return ImportaArquivoClientes(conexaoCentral(), LeConteudoClientes(conteudo, c), verificar, {}, lote);
    }
    QString v(const QString& sql) const { return central.valor(sql); }
};

} // namespace

// Follows each way of finding a customer (document, card, name) and the defaults a new one gets,
// then imports the same file again to check that nothing is duplicated.
TEST_F(ClientesBanco, OitoLinhasTresConhecidasCabecalhoCidadeDocumentos) {
    // The highest code is 12, so new customers start at 13. Customer 11 starts with two cards, of
    // which the file mentions only 9002.
    central.executa(QStringLiteral(
        "insert into rc_cli (cd_emp, cd_cli, rz_cli, cgc_cpf, pessoa, cd_tp_cli) values"
        " (1, 10, 'ANA', '52998224725', 0, 1), (1, 11, 'BRUNO', null, 0, 0), (1, 12, 'CARLA', null, 0, 0);"
        "insert into rc_cli_fideli_cartao (cd_emp, cd_cli, nr_cartao) values (1, 11, '9002'), (1, 11, '9999');"));
    QByteArray f = Cabecalho;
    f += linha("9001", "Ana Souza", "529.982.247-25");        // by document
    f += linha("9002", "Bruno", "");                          // by card
    f += linha("9003", "carla", "");                          // by name
    f += linha("9004", "DIEGO", "123.456.789-00");            // wrong check digit
    f += linha("9005", "EMPRESA LTDA", "11.222.333/0001-81"); // company
    f += linha("9006", "NOVA ERA", "12.ABC.345/01DE-35");     // alphanumeric CNPJ
    f += linha("9007", "FABIO", "987.654.321-00", "CIDADE NENHUMA");
    f += linha("9008", "GIL", "");
    const ExecucaoClientes x = importa(f);
    ASSERT_EQ(x.fim, FimImportacao::Confirmada) << x.falha.texto.toStdString();
    EXPECT_EQ(x.resultado.alterados, 3);
    EXPECT_EQ(x.resultado.novos, 5);
    EXPECT_EQ(x.resultado.recusados, 0);
    // Eight customer lines plus the header, which is the one ignored line.
    EXPECT_EQ(x.arquivo.linhas, 9);
    EXPECT_EQ(x.arquivo.ignoradas, 1);
    // The address joins street, number and complement: RUA A, 100 and APTO 1 become "RUA A 100
    // APTO 1". The name is stored in capitals in both name columns, and the first phone goes to
    // both `tel` and `telefone1`.
    EXPECT_EQ(
        v("select rz_cli || '|' || nm_fant || '|' || cd_cid || '|' || end_cli || '|' || bairro || '|' || cep "
          "|| '|' || tel || '|' || telefone1 from rc_cli where cd_cli = 10"),
        QStringLiteral("ANA SOUZA|ANA SOUZA|3550308|RUA A 100 APTO 1|CENTRO|01000-000|11 5555-0000|11 5555-0000"));
    // cards: each customer keeps only the line's card
    EXPECT_EQ(v("select string_agg(nr_cartao, ',' order by nr_cartao) from rc_cli_fideli_cartao where cd_cli = 11"),
              QStringLiteral("9002"));
    // Customer 12 had no card; being found by name is enough to receive the line's card.
    EXPECT_EQ(v("select count(*) from rc_cli_fideli_cartao where cd_cli = 12 and nr_cartao = '9003'"), "1");
    // new customers: codes after the highest, wrong CPF stored empty, companies
    EXPECT_EQ(v("select coalesce(cgc_cpf, '-') || '|' || pessoa || '|' || cd_tp_cli from rc_cli where rz_cli = "
                "'DIEGO'"),
              QStringLiteral("-|0|0"));
    // DIEGO is the first new customer and takes 13, so this one takes 14. The punctuation of the
    // document is dropped before storing, and a company gets `pessoa` 1 and `cd_tp_cli` 2.
    EXPECT_EQ(v("select cd_cli || '|' || cgc_cpf || '|' || pessoa || '|' || cd_tp_cli from rc_cli where rz_cli = "
                "'EMPRESA LTDA'"),
              QStringLiteral("14|11222333000181|1|2"));
    // Only the separators go: the letters of an alphanumeric CNPJ are part of the number and must
    // survive.
    EXPECT_EQ(v("select cgc_cpf || '|' || pessoa || '|' || cd_tp_cli from rc_cli where rz_cli = 'NOVA ERA'"),
              QStringLiteral("12ABC34501DE35|1|2"));
    // 3333 is the code stored when the city name is not in `glb_cid`; the line is still imported,
    // with a notice.
    EXPECT_EQ(v("select cd_cid from rc_cli where rz_cli = 'FABIO'"), "3333");
    EXPECT_EQ(v("select cd_cid || '|' || cd_cid_cob || '|' || insc_est || '|' || cd_usu from rc_cli where rz_cli = "
                "'GIL'"),
              QStringLiteral("3550308|3550308|ISENTO|1"));
    // notes: the wrong CPF and the unknown city
    QStringList avisos;
    for (const OcorrenciaCliente& o : x.resultado.ocorrencias)
        avisos << QStringLiteral("%1 %2").arg(o.linha).arg(o.situacao);
    EXPECT_EQ(avisos, (QStringList{"5 AVISO", "8 AVISO"}));

    // the same file again changes every customer, one card each
    const ExecucaoClientes y = importa(f);
    ASSERT_EQ(y.fim, FimImportacao::Confirmada);
    // The five customers created by the first run are found this time, even DIEGO, whose document
    // was not stored but whose card was.
    EXPECT_EQ(y.resultado.alterados, 8);
    EXPECT_EQ(y.resultado.novos, 0);
    EXPECT_EQ(v("select count(*) from rc_cli"), "8");
    // Eight cards over eight distinct customers means each has exactly one: a second import
    // replaces the card instead of adding to it.
    EXPECT_EQ(v("select count(*) from rc_cli_fideli_cartao"), "8");
    EXPECT_EQ(v("select count(distinct cd_cli) from rc_cli_fideli_cartao"), "8");
}

// Checks name matching once the apostrophe is removed, the choice between equal names, and that an
// empty document in the file does not erase a stored one.
TEST_F(ClientesBanco, NomeComApostrofoEDocumentoVazioNaAtualizacao) {
    central.executa(
        QStringLiteral("insert into rc_cli (cd_emp, cd_cli, rz_cli, cgc_cpf, pessoa, cd_tp_cli) values"
                       " (1, 5, 'MARIA DAVILA', '11222333000181', 1, 2), (1, 7, 'MARIA DAVILA', null, 0, 0),"
                       " (1, 6, 'JOSE', '12345678909', 0, 1);"));
    QByteArray f;
    f += linha("31", "Maria D'Avila", "");      // name as stored, lowest code of the equal names
    f += linha("32", "José", "");               // no match: new
    f += linha("33", "JOSE", "123.456.789-09"); // document, name kept from the line
    f += linha("34", "JOSE", "");               // by name now; empty document keeps the stored one
    const ExecucaoClientes x = importa(f);
    ASSERT_EQ(x.fim, FimImportacao::Confirmada);
    EXPECT_EQ(x.resultado.alterados, 3);
    EXPECT_EQ(x.resultado.novos, 1);
    EXPECT_EQ(v("select count(*) from rc_cli where rz_cli = 'MARIA DAVILA'"), "2");
    // Customer 5 was matched by a line with no document, so number, `pessoa` and `cd_tp_cli` must
    // all stay as they were. Resetting just the last two would leave a CNPJ marked as a person.
    EXPECT_EQ(v("select cgc_cpf || '|' || pessoa || '|' || cd_tp_cli from rc_cli where cd_cli = 5"),
              QStringLiteral("11222333000181|1|2"));
    EXPECT_EQ(v("select cgc_cpf || '|' || pessoa || '|' || cd_tp_cli from rc_cli where cd_cli = 6"),
              QStringLiteral("12345678909|0|1"));
    // The row was inserted without `dt_cad`, so a value here shows that the update stamps the
    // date.
    EXPECT_EQ(v("select dt_cad is not null from rc_cli where cd_cli = 5"), "t");
    // a re-import of the same file creates nothing more
    const ExecucaoClientes y = importa(f);
    EXPECT_EQ(y.resultado.novos, 0);
    EXPECT_EQ(v("select count(*) from rc_cli"), "4");
}

TEST_F(ClientesBanco, AspasChavesVirgulasEBarrasSaoDados) {
    // a batch's values travel as lists: separators, quotes, braces and the
    // word NULL inside a value must come back exactly, and be found again
    QByteArray f;
    // Besides the separators, this line has a district that is literally the word NULL and an
    // empty third phone, so the two cases can be told apart after storing.
    f += QByteArray("7,1;Ana \"Bia\", {C} \\D;1;RUA {X};\"Y\";NULL;SAO PAULO;SP;01000-000;;1,2;\\;;\n");
    f += QByteArray("7,2;Rui;1;RUA A;;;SAO PAULO;SP;;;;;\n");
    const ExecucaoClientes x = importa(f);
    ASSERT_EQ(x.fim, FimImportacao::Confirmada) << x.falha.texto.toStdString();
    EXPECT_EQ(x.resultado.novos, 2);
    const QString sql = QStringLiteral(
        "select rz_cli || '|' || end_cli || '|' || bairro || '|' || telefone1 || '|' || telefone2 || '|' || "
        "coalesce(telefone3, '<nulo>') || '|' || nr_cartao from rc_cli join rc_cli_fideli_cartao using (cd_emp, "
        "cd_cli) where cd_cli = 1");
    // The district comes back as the text NULL, while the empty third phone is a real null and
    // shows as `<nulo>`. Without the `coalesce` that null would turn the whole concatenation into
    // null.
    const QString esperado = QStringLiteral("ANA \"BIA\", {C} \\D|RUA {X} 1 \"Y\"|NULL|1,2|\\|<nulo>|7,1");
    EXPECT_EQ(v(sql), esperado);
    // Empty fields are stored as null, not as empty strings. The cast makes PostgreSQL spell the
    // result "true"; the uncast boolean in the previous test arrives as "t".
    EXPECT_EQ(v("select (bairro is null and cep is null and cgc_cpf is null)::text from rc_cli where cd_cli = 2"),
              "true");
    // found again by card and by name: nothing new, nothing changed
    const ExecucaoClientes y = importa(f);
    ASSERT_EQ(y.fim, FimImportacao::Confirmada);
    EXPECT_EQ(y.resultado.novos, 0);
    EXPECT_EQ(y.resultado.alterados, 2);
    EXPECT_EQ(v(sql), esperado);
    EXPECT_EQ(v("select count(*) from rc_cli"), "2");
}

// A refused line must take its customer down with it, and must neither spoil its batch nor be
// found by later lines.
TEST_F(ClientesBanco, LinhaQueFalhaNaoDeixaNadaEAsOutrasFicam) {
    // the card insert of one line fails on the server: its customer must not stay
    central.executa(QStringLiteral(
        "create function recusa_cartao() returns trigger language plpgsql as $$ begin "
        "if new.nr_cartao = '666' then raise exception 'cartao recusado'; end if; return new; end $$;"
        "create trigger recusa_cartao before insert on rc_cli_fideli_cartao for each row execute function "
        "recusa_cartao();"));
    QByteArray f;
    f += linha("1", "PRIMEIRO", "");
    f += linha("666", "SEGUNDO", "529.982.247-25");
    f += linha("3", "TERCEIRO", "");
    f += linha("4", "SEGUNDO", "");                     // would have found the refused line's customer
    f += linha("5", QString(61, QLatin1Char('X')), ""); // too long for RZ_CLI
    // Batches of three put the refused card in the middle of the first batch, between two good
    // lines, and the second SEGUNDO in the next batch, where a remembered but undone customer
    // would wrongly match.
    const ExecucaoClientes x = importa(f, false, 3);
    ASSERT_EQ(x.fim, FimImportacao::Confirmada);
    EXPECT_EQ(x.resultado.novos, 3);
    EXPECT_EQ(x.resultado.recusados, 2);
    ASSERT_EQ(x.resultado.ocorrencias.size(), 2);
    EXPECT_EQ(x.resultado.ocorrencias[0].linha, 2);
    EXPECT_EQ(x.resultado.ocorrencias[0].situacao, QStringLiteral("RECUSADA"));
    EXPECT_TRUE(x.resultado.ocorrencias[0].motivo.contains(QStringLiteral("cartao recusado")));
    EXPECT_EQ(x.resultado.ocorrencias[1].linha, 5);
    // The refused line uses up no code: TERCEIRO takes 2, and the later SEGUNDO is created as 3.
    EXPECT_EQ(v("select string_agg(cd_cli || ':' || rz_cli, ',' order by cd_cli) from rc_cli"),
              QStringLiteral("1:PRIMEIRO,2:TERCEIRO,3:SEGUNDO"));
    // Only the refused line carried this document, so finding it would mean that its customer was
    // left behind.
    EXPECT_EQ(v("select count(*) from rc_cli where cgc_cpf = '52998224725'"), "0");
    EXPECT_EQ(v("select string_agg(cd_cli || ':' || nr_cartao, ',' order by cd_cli) from rc_cli_fideli_cartao"),
              QStringLiteral("1:1,2:3,3:4"));
}

// A line with too few fields stops a real import before anything is stored. Verification still
// tries the complete lines and lists the short ones, but also stores nothing.
TEST_F(ClientesBanco, LinhaCurtaParaOArquivoEVerificarNaoGrava) {
    QByteArray f = linha("1", "UM", "");
    f += "2;DOIS;1;RUA;;B;SAO PAULO;SP;0;;1;2\n"; // 12 fields
    f += linha("3", "TRES", "");
    const ExecucaoClientes x = importa(f);
    EXPECT_EQ(x.fim, FimImportacao::Estrutura);
    EXPECT_EQ(x.falha.texto, QStringLiteral("Linha 2 com menos de 13 campos."));
    EXPECT_EQ(v("select count(*) from rc_cli"), "0");
    const ExecucaoClientes y = importa(f, true);
    EXPECT_EQ(y.fim, FimImportacao::Estrutura);
    // `curtas` holds the file line numbers of the short lines, not their count.
    EXPECT_EQ(y.arquivo.curtas, QList<int>{2});
    EXPECT_EQ(y.resultado.novos, 2); // tried, then rolled back
    EXPECT_EQ(v("select count(*) from rc_cli"), "0");
    // A well-formed file in verify mode ends as `Verificada` instead of `Confirmada`; the counter
    // says what would be created, and the table stays empty.
    const ExecucaoClientes z = importa(linha("1", "UM", ""), true);
    EXPECT_EQ(z.fim, FimImportacao::Verificada);
    EXPECT_EQ(z.resultado.novos, 1);
    EXPECT_EQ(v("select count(*) from rc_cli"), "0");
}

// Imports one customer as UTF-8 with a byte order mark and then as Windows-1252, leaving the
// encoding to detection. When editing the escaped bytes, remember that a C++ `\x` escape swallows
// every hex digit after it, so a letter from A to F must not follow one directly.
TEST_F(ClientesBanco, DuasCodificacoes) {
    const QString nome = QStringLiteral("JOÃO “ZÉ” D'ÁVILA");
    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + linha("1", nome, "", QStringLiteral("São José"));
    QByteArray cp1252 = linha("2", QStringLiteral("JOAO @ZE@ DAVILA"), "", QStringLiteral("SAO JOSE"));
    // the same text in Windows-1252: Ã 0xC3, “ 0x93, ” 0x94, É 0xC9, Á 0xC1, ã 0xE3, é 0xE9
    cp1252 =
        QByteArray("2;JO\xC3O \x93Z\xC9\x94 D'\xC1VILA;100;RUA A;APTO 1;CENTRO;S\xE3o Jos\xE9;SP;01000-000;;1;;\n");
    const ExecucaoClientes a = importa(utf8);
    ASSERT_EQ(a.fim, FimImportacao::Confirmada);
    EXPECT_EQ(a.arquivo.codificacao, QStringLiteral("utf-8"));
    const ExecucaoClientes b = importa(cp1252);
    ASSERT_EQ(b.fim, FimImportacao::Confirmada);
    EXPECT_EQ(b.arquivo.codificacao, QStringLiteral("windows-1252"));
    // both lines give the same stored name, so the second finds the first
    EXPECT_EQ(b.resultado.alterados, 1);
    // The apostrophe is dropped but the curly quotes stay. The city code shows that "São José" is
    // matched to SÃO JOSÉ, so capitals are applied to accented letters too.
    EXPECT_EQ(v("select rz_cli || '|' || cd_cid from rc_cli"), QStringLiteral("JOÃO “ZÉ” DÁVILA|3106200"));
    // forcing UTF-8 on Windows-1252 bytes reads nothing
    EXPECT_EQ(importa(cp1252, false, 100, CodificacaoArquivo::Utf8).fim, FimImportacao::Arquivo);
}

namespace {

// The plain reading of the import: every line looked up and written on its
// own, in its own savepoint.
void referencia(QSqlDatabase c, const QList<LinhaCliente>& linhas) {
    QSqlQuery q(c);
    // SAVEPOINT works only inside a transaction. `ASSERT_TRUE` returns from this function alone,
    // which is why it has to return void and why the calling test carries on.
    ASSERT_TRUE(c.transaction());
    // Runs one statement with positional values and returns the first column of the first row, or
    // an invalid value if there is none. Failures are thrown as the server's text so that the
    // `catch` below can undo the whole line.
    auto um = [&](const QString& sql, const QVariantList& v) -> QVariant {
        q.prepare(sql);
        for (const QVariant& x : v)
            q.addBindValue(x);
        if (!q.exec())
            throw QString(q.lastError().text());
        return q.isSelect() && q.next() ? q.value(0) : QVariant();
    };
    // Turns empty text into a typed null, so that the reference stores null where the importer
    // does.
    auto t = [](const QString& s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); };
    int n = 0;
    for (const LinhaCliente& l : linhas) {
        QSqlQuery(c).exec(QStringLiteral("SAVEPOINT r%1").arg(++n));
        try {
            // `min` always returns one row, null when no city matches, which selects the fallback
            // 3333.
            const QVariant cid = um(QStringLiteral("select min(cd_cid) from glb_cid where ds_cid = ?"), {l.cidade});
            const int cidade = cid.isNull() ? 3333 : cid.toInt();
            int codigo = 0;
            // Document, then card, then name: each search runs only if the earlier ones found
            // nothing. A null `min` converts to 0, so 0 means not found, and among several matches
            // the lowest code wins.
            if (!l.documento.vazio())
                codigo = um(QStringLiteral("select min(cd_cli) from rc_cli where cd_emp = 1 and cgc_cpf = ?"),
                            {l.documento.numero})
                             .toInt();
            if (!codigo && !l.cartao.isEmpty())
                codigo = um(QStringLiteral("select min(cd_cli) from rc_cli_fideli_cartao where cd_emp = 1 and "
                                           "nr_cartao = ?"),
                            {l.cartao})
                             .toInt();
            if (!codigo && !l.nome.isEmpty())
                codigo = um(QStringLiteral("select min(cd_cli) from rc_cli where cd_emp = 1 and rz_cli = ?"), {l.nome})
                             .toInt();
            if (codigo) {
                um(QStringLiteral("update rc_cli set rz_cli = ?, nm_fant = ?, cd_cid = ?, cd_cid_cob = ?, cep = ?, "
                                  "tel = ?, telefone1 = ?, telefone2 = ?, telefone3 = ?, end_cli = ?, bairro = ?, "
                                  "dt_cad = current_date where cd_emp = 1 and cd_cli = ?"),
                   {t(l.nome), t(l.nome), cidade, cidade, t(l.cep), t(l.telefone1), t(l.telefone1), t(l.telefone2),
                    t(l.telefone3), t(l.endereco), t(l.bairro), codigo});
                // Kept apart from the main update so that a line without a document leaves the
                // stored number, `pessoa` and `cd_tp_cli` untouched.
                if (!l.documento.vazio())
                    um(QStringLiteral("update rc_cli set cgc_cpf = ?, pessoa = ?, cd_tp_cli = ? where cd_emp = 1 "
                                      "and cd_cli = ?"),
                       {l.documento.numero, int(l.documento.pessoa), int(l.documento.tipo), codigo});
            } else {
                // Reads the highest code afresh for each new customer, so it sees earlier lines of
                // this transaction. A code whose line was rolled back is given out again, starting
                // from 1 in an empty table.
                codigo = um(QStringLiteral("select coalesce(max(cd_cli), 0) + 1 from rc_cli"), {}).toInt();
                um(QStringLiteral("insert into rc_cli (cd_emp, cd_filial, cd_cli, rz_cli, nm_fant, cgc_cpf, pessoa, "
                                  "cd_tp_cli, cd_cid, cd_cid_cob, cep, tel, telefone1, telefone2, telefone3, "
                                  "end_cli, bairro, dt_cad, insc_muni, insc_est, cd_usu) values (1, 1, ?, ?, ?, ?, "
                                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, current_date, 'ISENTO', 'ISENTO', 1)"),
                   {codigo, t(l.nome), t(l.nome), t(l.documento.numero), int(l.documento.pessoa), int(l.documento.tipo),
                    cidade, cidade, t(l.cep), t(l.telefone1), t(l.telefone1), t(l.telefone2), t(l.telefone3),
                    t(l.endereco), t(l.bairro)});
            }
            if (!l.cartao.isEmpty()) {
                // Old cards go first so that the customer ends with only this line's card. If the
                // insert is then refused, the savepoint also brings the deleted cards back.
                um(QStringLiteral("delete from rc_cli_fideli_cartao where cd_emp = 1 and cd_cli = ?"), {codigo});
                um(QStringLiteral("insert into rc_cli_fideli_cartao (cd_emp, cd_cli, cd_usu, dt_cad, nr_cartao) "
                                  "values (1, ?, 1, current_date, ?)"),
                   {codigo, l.cartao});
            }
            QSqlQuery(c).exec(QStringLiteral("RELEASE SAVEPOINT r%1").arg(n));
        } catch (const QString&) {
            // After an error PostgreSQL rejects further statements until a rollback. Going back to
            // this line's savepoint clears that state and undoes the customer already written,
            // while earlier lines stay.
            QSqlQuery(c).exec(QStringLiteral("ROLLBACK TO SAVEPOINT r%1").arg(n));
        }
    }
    ASSERT_TRUE(c.commit());
}

} // namespace

// Imports one generated file twice, in batches of 17 into `central` and line by line into `outro`,
// and requires the same customers, codes and cards in both.
TEST_F(ClientesBanco, LotesIguaisAReferenciaLinhaALinha) {
    BancoTeste outro{Modelo::Central, QStringLiteral("iclr")};
    // Codes 8 and 9 share both the name CLIENTE 5 and card 79, so the lowest-code rule is
    // exercised for names and for cards. The postal code X is replaced by the line's own whenever
    // a customer is updated.
    const QString base = QStringLiteral(
        "insert into glb_cid (cd_cid, ds_cid, uf) values (3550308, 'SAO PAULO', 'SP'), (3304557, 'RIO DE JANEIRO', "
        "'RJ');"
        "insert into rc_cli (cd_emp, cd_cli, rz_cli, cgc_cpf, pessoa, cd_tp_cli, cep) values"
        " (1, 3, 'CLIENTE 3', '12345678909', 0, 1, 'X'), (1, 8, 'CLIENTE 5', null, 0, 0, 'X'),"
        " (1, 9, 'CLIENTE 5', '98765432100', 0, 1, 'X'), (1, 20, 'CLIENTE 7', '11144477735', 0, 1, 'X');"
        "insert into rc_cli_fideli_cartao (cd_emp, cd_cli, nr_cartao) values (1, 3, '74'), (1, 8, '79'), (1, 9, '79');"
        "create function recusa_cartao() returns trigger language plpgsql as $$ begin "
        "if new.nr_cartao = '713' then raise exception 'cartao recusado'; end if; return new; end $$;"
        "create trigger recusa_cartao before insert on rc_cli_fideli_cartao for each row execute function "
        "recusa_cartao();");
    outro.executa(base);
    // Cuts the text at the first semicolon, which removes the city insert. That insert therefore
    // has to stay the first statement of `base`.
    central.executa(QString(base).section(QLatin1Char(';'), 1)); // glb_cid already filled by SetUp
    // Repeats of documents, cards and names across and inside batches, valid
    // and invalid documents, empty cards, cities known and unknown, and a card
    // the server refuses.
    const QStringList documentos = {"",
                                    "123.456.789-09",
                                    "987.654.321-00",
                                    "111.444.777-35",
                                    "390.533.447-05",
                                    "246.813.579-28",
                                    "11.222.333/0001-81",
                                    "12.ABC.345/01DE-35",
                                    "529.982.247-26"};
    // A fixed seed repeats the same sequence of draws, so a difference between the two imports can
    // be reproduced.
    QRandomGenerator g(20261215);
    QByteArray f = Cabecalho;
    for (int i = 0; i < 240; ++i) {
        // One line in five has no card. The others range from 70 to 79 and from 710 to 715, which
        // covers the stored cards 74 and 79 and the refused 713.
        const QString cartao = g.bounded(5) == 0 ? QString() : QStringLiteral("7%1").arg(g.bounded(16));
        const QString nome = QStringLiteral("Cliente %1").arg(g.bounded(12));
        // The phone carries the line's index, so a customer reached by several lines shows which
        // one was applied last. OUTRA is in neither database and leads to the fallback city.
        f += linha(cartao, nome, documentos.at(g.bounded(documentos.size())),
                   g.bounded(4) == 0 ? QStringLiteral("RIO DE JANEIRO") : QStringLiteral("OUTRA"),
                   QStringLiteral("T%1").arg(i));
    }
    const ArquivoClientes arquivo = LeConteudoClientes(f, CodificacaoArquivo::Automatica);
    // a line without a card number is no customer line
    QList<LinhaCliente> linhasLidas;
    // Collects the parsed lines so that the reference works on the same input as the importer;
    // returning true asks for the next batch. The 50 here has no bearing on the batch size under
    // test.
    ASSERT_TRUE(PercorreClientes(arquivo, 50, [&](const QList<LinhaCliente>& lote) {
        linhasLidas << lote;
        return true;
    }));
    const qsizetype comCartao = linhasLidas.size();
    EXPECT_EQ(comCartao, arquivo.linhasDeCliente);
    // About four fifths of 240 lines, some 192, should have a card. The lower bound guards against
    // a comparison over too few lines to mean anything.
    ASSERT_GT(comCartao, 150);
    const ExecucaoClientes x = ImportaArquivoClientes(conexaoCentral(), arquivo, false, {}, 17);
    ASSERT_EQ(x.fim, FimImportacao::Confirmada) << x.falha.texto.toStdString();
    // Makes sure card 713 was really drawn, otherwise the comparison would not cover lines undone
    // inside a batch.
    EXPECT_GT(x.resultado.recusados, 0);
    try {
        referencia(outro.abre(QStringLiteral("referencia")), linhasLidas);
    } catch (const QString& e) {
        FAIL() << e.toStdString();
    }

    // Ordering by code makes both texts line up row by row, and including the code means that
    // customers must also be created in the same order.
    const QString clientes = QStringLiteral(
        "select cd_cli, rz_cli, nm_fant, cgc_cpf, pessoa, cd_tp_cli, cd_cid, cd_cid_cob, cep, tel, telefone1, "
        "telefone2, telefone3, end_cli, bairro, dt_cad from rc_cli order by cd_cli");
    const QString cartoes =
        QStringLiteral("select cd_cli, nr_cartao, dt_cad from rc_cli_fideli_cartao order by cd_cli, nr_cartao");
    // Casting the whole row to text keeps a null distinct from an empty string, and joining the
    // rows turns each table into a single value to compare.
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(t::text, E'\\n') from (%1) t").arg(clientes)),
              outro.valor(QStringLiteral("select string_agg(t::text, E'\\n') from (%1) t").arg(clientes)));
    EXPECT_EQ(central.valor(QStringLiteral("select string_agg(t::text, E'\\n') from (%1) t").arg(cartoes)),
              outro.valor(QStringLiteral("select string_agg(t::text, E'\\n') from (%1) t").arg(cartoes)));
    // Each line with a card must be counted exactly once, as new, changed or refused.
    EXPECT_EQ(x.resultado.novos + x.resultado.alterados + x.resultado.recusados, comCartao);
    // Qt wants no live copy of a connection when its name is removed; the one handed to
    // `referencia` was a temporary and is gone by now.
    QSqlDatabase::removeDatabase(QStringLiteral("referencia"));
}

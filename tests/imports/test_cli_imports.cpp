// The three command lines end to end: configuration file, data source, small
// fixtures, reports and exit codes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/AccessDanificado.h"
#include "support/BancoTeste.h"
#include "support/ProgramaTeste.h"
#include "support/Roteiro.h"

using namespace tarimo::teste;

namespace {

// Runs the import and script programs as separate processes against a small central database and
// checks what a user or a calling script would see. The fixture creates the database, a data
// source and the configuration file that leads the programs to it; each test then writes its
// input, calls roda() and looks at the exit code, the report on standard output, the messages on
// standard error and finally the tables. Exit 0 means all went through, 1 that lines were refused
// or none was imported, and 2 that the run could not be carried out.
class ImportsCli : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("clim")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
    ServidorTeste s = servidorTeste();
    QTemporaryDir tmp;

    void SetUp() override {
        // The data source takes its name from the end of the database's name, which ties it to
        // this test's database.
        const QString dsn = QStringLiteral("TARIMO_IMP_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        ASSERT_TRUE(pasta.escreveCentral(dsn));
        // The starting point for the counts below: one known city, and one customer, ANA with code
        // 4. A file line for Ana therefore counts as altered, and the next new customer gets code
        // 5.
        central.executa(QStringLiteral("insert into glb_cid (cd_cid, ds_cid) values (1, 'SAO PAULO');"
                                       "insert into rc_cli (cd_emp, cd_cli, rz_cli) values (1, 4, 'ANA');"));
    }

    // Runs one program and returns its exit code and both outputs. The child starts from this
    // process's environment; a home is given only where the default output folder matters.
    Execucao roda(const QString& programa, const QStringList& argumentos, const QString& home = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!home.isEmpty()) {
            env.insert(QStringLiteral("HOME"), home);
            // Set along with HOME because an XDG_CONFIG_HOME already in the environment would win
            // over it, and the folders would be looked up in the real user's settings.
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        }
        const Execucao e = RodaPrograma(QStringLiteral(TARIMO_BIN_DIR "/") + programa, argumentos, env);
        // No run may print the database password. The isEmpty() test comes first because every
        // string contains the empty string, so a server without a password would fail each run.
        EXPECT_FALSE(!s.senha.isEmpty() && (e.saida.contains(s.senha) || e.erro.contains(s.senha)));
        return e;
    }
    // Writes the bytes exactly as given, with no text conversion, so encodings and line ends reach
    // the program untouched. The file closes on return, which flushes it before the program
    // starts.
    QString arquivo(const QString& nome, const QByteArray& conteudo) {
        const QString c = tmp.filePath(nome);
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return c;
    }
};

// \xE9 is é in Windows-1252 but cannot stand before a semicolon in UTF-8, so this one byte decides
// the encoding the report names. José's city is absent from the table.
const QByteArray Clientes = "Numero Cartao;Pessoa;Numero_Endereco;Logradouro;Complemento;Bairro;cidade;UF;CEP;CPF;"
                            "Telefone1;Telefone2;Telefone3\r\n"
                            "10;Ana;1;RUA;;B;SAO PAULO;SP;0;;1;;\r\n"
                            "11;Jos\xE9;2;RUA;;B;LUGAR NENHUM;SP;0;529.982.247-25;1;;\r\n";

} // namespace

TEST_F(ImportsCli, ClientesVerificarGravarERecusas) {
    const QString f = arquivo("clientes.csv", Clientes);
    Execucao e = roda("tarimo-importa-clientes", {f, "--verificar"});
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_EQ(e.saida, QStringLiteral("Linha;Situacao;Motivo\n3;AVISO;Cidade não encontrada: LUGAR NENHUM (gravada "
                                      "3333)\n#lidas=3\n#novos=1\n#alterados=1\n#recusados=0\n#ignorados=1\n"
                                      "#codificacao=windows-1252\n"));
    // --verificar reports the counts of a real run but leaves the table as it was.
    EXPECT_EQ(central.valor("select count(*) from rc_cli"), "1");

    e = roda("tarimo-importa-clientes", {f});
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_TRUE(e.erro.contains(QStringLiteral("Importação realizada com sucesso.")));
    // Ana was matched to the existing customer and kept code 4 instead of being added a second
    // time; the \xE9 was stored as a real É.
    EXPECT_EQ(central.valor("select string_agg(cd_cli || ':' || rz_cli, ',' order by cd_cli) from rc_cli"),
              QStringLiteral("4:ANA,5:JOSÉ"));

    // a name too long for its column refuses its line: exit 1, the rest written
    const QString longo =
        arquivo("longo.csv", QByteArray("12;") + QByteArray(70, 'N') +
                                 ";1;RUA;;B;SAO PAULO;SP;0;;1;;\n13;MARIA;1;RUA;;B;SAO PAULO;SP;0;;1;;\n");
    e = roda("tarimo-importa-clientes", {longo, "--codificacao", "utf-8"});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("1;RECUSADA;Campo Pessoa com 70 caracteres (máximo 60)\n")))
        << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains(QStringLiteral("#recusados=1\n")));
    EXPECT_EQ(central.valor("select count(*) from rc_cli where rz_cli = 'MARIA'"), "1");
}

TEST_F(ImportsCli, ClientesNadaGravadoSaiCom2) {
    const QString curto = arquivo("curto.csv", "1;A;1;R;;B;C;SP;0;;1;;\n2;B;1;R;;B;C\n3;C;1;R;;B;C;SP\n");
    Execucao e = roda("tarimo-importa-clientes", {curto});
    EXPECT_EQ(e.codigo, 2);
    // The import names the first short line and writes nothing, not even the good line before it.
    // --verificar goes on to the end and lists both short lines.
    EXPECT_TRUE(e.erro.contains(QStringLiteral("Linha 2 com menos de 13 campos.")));
    e = roda("tarimo-importa-clientes", {curto, "--verificar"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("2;ESTRUTURA;")) && e.saida.contains(QStringLiteral("3;ESTRUTURA;")));
    EXPECT_EQ(central.valor("select count(*) from rc_cli"), "1");
    EXPECT_EQ(roda("tarimo-importa-clientes", {tmp.filePath("nao_existe.csv")}).codigo, 2);
    EXPECT_EQ(roda("tarimo-importa-clientes", {curto, "--codificacao", "latin1"}).codigo, 2);
    EXPECT_EQ(roda("tarimo-importa-clientes", {}).codigo, 2);
    // Kept for last: without the configuration file every run ends with 2, and the cases above
    // would pass for the wrong reason.
    QFile::remove(pasta.ini());
    EXPECT_EQ(roda("tarimo-importa-clientes", {arquivo("ok.csv", "1;A;1;R;;B;C;SP;0;;1;;\n")}).codigo, 2);
}

TEST_F(ImportsCli, CurvaTodasAsFaixasEFaixaDesconhecida) {
    const QString mdb = tmp.filePath("curva.mdb");
    // The program works on a copy, so the shared fixture cannot be changed by a test.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/curva_parametros.mdb"), mdb));
    // Groups are found by a name built from line, curve and band, such as "MEDICAMENTOS - A -
    // VENDAS 20", with two spaces before VENDAS. Group 2 is a decoy: an underscore matches any
    // character in an SQL LIKE, so a search by pattern for LINHA_ESPECIAL would also hit
    // LINHAXESPECIAL.
    central.executa(QStringLiteral(
        "insert into est_arv_merc_linha (cd_arv_merc_linha, ds_arv_merc_linha) values (1, 'MEDICAMENTOS'), (2, "
        "'LINHA_ESPECIAL');"
        "insert into est_arv_md_f_grp_param (cd_grp_param, ds_grp_param) values (1, 'MEDICAMENTOS - A -  VENDAS 20'),"
        " (2, 'LINHAXESPECIAL - C -  VENDAS 20'), (3, 'LINHA_ESPECIAL - C -  VENDAS 20');"));
    Execucao e = roda("tarimo-importa-curva", {mdb, "--faixa", "20", "--verificar"});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.saida.startsWith(QStringLiteral("Faixa;Linha;Curva;Situacao;Grupo\n20;DESCONTO 10%;D;LINHA NAO "
                                                  "ENCONTRADA;DESCONTO 10% - D -  VENDAS 20\n")))
        << e.saida.toStdString();
    // 5 read = 2 altered + 3 refused. Those refusals are what makes the exit code 1.
    EXPECT_TRUE(e.saida.endsWith(QStringLiteral("#faixas=1\n#lidas=5\n#alterados=2\n#recusados=3\n")));
    EXPECT_EQ(central.valor("select sum(emax) from est_arv_md_f_grp_param"), "0.0000");

    // Without --faixa the three bands of the file are read, 16 rows in all. Still only two are
    // altered, because the groups created above belong to band 20 alone.
    e = roda("tarimo-importa-curva", {mdb});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.saida.contains(QStringLiteral("#faixas=3\n#lidas=16\n#alterados=2\n")));
    // The zeros in the middle are the decoy group, left untouched.
    EXPECT_EQ(central.valor("select string_agg(emax || '/' || eseg, ' ' order by cd_grp_param) from "
                            "est_arv_md_f_grp_param"),
              QStringLiteral("14.0000/3.5000 0.0000/0.0000 5.5000/1.1000"));

    // A band with no table in the file stops the run with 2, unlike a row without a group, which
    // is only refused.
    e = roda("tarimo-importa-curva", {mdb, "--faixa", "30"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_TRUE(e.erro.contains(QStringLiteral("Tabela Vendas-30 não encontrada no arquivo.")));
    EXPECT_EQ(roda("tarimo-importa-curva", {tmp.filePath("nada.mdb")}).codigo, 2);
}

// A NUL byte or an overlong line refuses that line only; a stray byte in a
// UTF-8 file is named, not silently turning the whole file into Windows-1252.
TEST_F(ImportsCli, ClientesLinhasRecusadasPeloArquivoEByteSolto) {
    QByteArray conteudo = "10;Ana;1;RUA;;B;SAO PAULO;SP;0;;1;;\n";
    // The NUL is added as a char of its own: inside the literal it would end the string, and the
    // rest of the line would be lost.
    conteudo += QByteArray("11;Be") + '\0' + QByteArray("to;1;RUA;;B;SAO PAULO;SP;0;;1;;\n");
    // 70 KB in a single field, past the 64 KB a line may have.
    conteudo += "12;" + QByteArray(70 * 1024, 'X') + ";1;RUA;;B;SAO PAULO;SP;0;;1;;\n";
    conteudo += "13;Jos\xC3\xA9;1;RUA;;B;SAO PAULO;SP;0;;1;;\n";
    // \xE1 followed by c is not valid UTF-8, while the é two bytes long on the line before is. The
    // literal is split because the c would otherwise be taken as one more hex digit of the escape.
    conteudo += "14;Ign\xE1"
                "cio;1;RUA;;B;SAO PAULO;SP;0;;1;;\n";
    const Execucao e = roda("tarimo-importa-clientes", {arquivo("mistura.csv", conteudo)});
    EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    EXPECT_EQ(e.saida, QStringLiteral("Linha;Situacao;Motivo\n"
                                      "2;RECUSADA;Linha com caractere nulo (o arquivo não é texto?).\n"
                                      "3;RECUSADA;Linha com mais de 64 KB.\n"
                                      "5;AVISO;Linha fora do padrão UTF-8 do arquivo, lida como Windows-1252: confira "
                                      "os acentos.\n"
                                      "#lidas=5\n#novos=2\n#alterados=1\n#recusados=2\n#ignorados=0\n"
                                      "#codificacao=utf-8\n"))
        << e.saida.toStdString();
    EXPECT_EQ(central.valor("select string_agg(rz_cli, ',' order by cd_cli) from rc_cli"),
              QStringLiteral("ANA,JOSÉ,IGNÁCIO"));
}

// What is no customer file at all never reports success: random bytes, an
// Access file, an endless device, a folder; memory stays bounded, so a
// device without an end is refused at once and a file of zeros line by line.
TEST_F(ImportsCli, ClientesArquivoQueNaoETexto) {
    QByteArray aleatorio(64 * 1024, '\0');
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator gerador(23);
    for (char& c : aleatorio)
        c = char(gerador.bounded(256));
    const QString mdb = tmp.filePath("memoria.mdb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARIMO_FIXTURES "/access/memoria_fiscal.mdb"), mdb));
    struct Caso {
        QString arquivo;
        int codigo;
        QString mensagem;
    };
    // Content that can be read but yields no customer ends with 1; a path that is not a regular
    // file ends with 2. The 3 MB of zeros hold no line end, so they are one single refused line. A
    // header alone refuses nothing, yet it is no success either, as nothing was imported.
    const QList<Caso> casos = {
        {arquivo("aleatorio.csv", aleatorio), 1, "Nenhuma linha foi importada: "},
        {mdb, 1, "O arquivo não parece ser um arquivo de texto."},
        {arquivo("zeros.csv", QByteArray(3 * 1024 * 1024, '\0')), 1,
         "Nenhuma linha foi importada: 1 linha(s) recusada(s)"},
        {arquivo("cabecalho.csv", "Numero Cartao;Pessoa\n"), 1,
         "Nenhuma linha foi importada: 0 linha(s) recusada(s), 1 ignorada(s)."},
        {"/dev/zero", 2, "O caminho /dev/zero não é um arquivo comum."},
        {tmp.path(), 2, "é uma pasta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        const Execucao e = roda("tarimo-importa-clientes", {c.arquivo});
        EXPECT_EQ(e.codigo, c.codigo) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.contains(c.mensagem)) << e.erro.toStdString();
        EXPECT_FALSE(e.erro.contains(QStringLiteral("sucesso"))) << e.erro.toStdString();
    }
    EXPECT_EQ(central.valor("select count(*) from rc_cli"), "1");
}

// A damaged curve file updates nothing, for one band or all, whichever table
// the damage hit.
TEST_F(ImportsCli, CurvaDeArquivoDanificadoNaoAlteraNada) {
    // One group in band 20 and one in band 10: if the bands were written as they were read, damage
    // met in a later band would leave an earlier one already updated.
    central.executa(QStringLiteral(
        "insert into est_arv_merc_linha (cd_arv_merc_linha, ds_arv_merc_linha) values (1, 'MEDICAMENTOS');"
        "insert into est_arv_md_f_grp_param (cd_grp_param, ds_grp_param) values (1, 'MEDICAMENTOS - A -  VENDAS 20'),"
        " (2, 'MEDICAMENTOS - A -  VENDAS 10')"));
    const QString origem = QStringLiteral(TARIMO_FIXTURES "/access/curva_parametros.mdb");
    const QString danificado = tmp.filePath(QStringLiteral("danificado.mdb"));
    const QList<DanoAccess> danos = DanosAccess(origem);
    for (qsizetype i = 0; i < danos.size(); ++i) {
        const DanoAccess& dano = danos[i];
        // every band, or the one band, in turn
        {
            // Odd positions ask for band 20 alone, even ones for the whole file. Either way the
            // run must end with 2.
            const QStringList faixa = i % 2 ? QStringList{"--faixa", "20"} : QStringList();
            SCOPED_TRACE(dano.descricao.toStdString() + " " + faixa.join(' ').toStdString());
            ASSERT_TRUE(AplicaDanoAccess(origem, danificado, dano));
            const Execucao e = roda("tarimo-importa-curva", QStringList{danificado} + faixa);
            EXPECT_EQ(e.codigo, 2);
            EXPECT_TRUE(e.erro.contains(QStringLiteral("Arquivo Access danificado: %1 (").arg(danificado)))
                << e.erro.toStdString();
            // The user gets the program's own message, without the lines the Access library
            // prints.
            EXPECT_FALSE(TemLinhaDaBibliotecaAccess(e.erro)) << e.erro.toStdString();
            // The table is not reset between damages, so the sum has to stay at zero through the
            // whole loop.
            EXPECT_EQ(central.valor("select sum(emax) + sum(eseg) from est_arv_md_f_grp_param"), "0.0000");
        }
    }
}

TEST_F(ImportsCli, GeraScriptArquivoSaidaPadraoEFalhas) {
    central.executa("create table tab_script (codigo integer, valor numeric(12,2), nome varchar(30))");
    // "-" sends the script to standard output, where it must stand alone: the comparison is with
    // the entire output.
    Execucao e = roda("tarimo-gera-script", {"TAB_SCRIPT", "--saida", "-"});
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_EQ(e.saida, QStringLiteral("CREATE TABLE tab_script(codigo numeric(10,0) DEFAULT 0,valor numeric(12,2) "
                                      "DEFAULT 0,nome character varying(30));\n"));
    // without --saida: TAB_SCRIPT.sql in the home folder when there is no Documents folder
    const QString home = tmp.filePath("casa");
    // The new home is empty, with neither a Documents folder nor settings naming one.
    QDir().mkpath(home);
    e = roda("tarimo-gera-script", {"TAB_SCRIPT"}, home);
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_TRUE(QFile::exists(home + "/TAB_SCRIPT.sql"));
    // never through a symbolic link, dangling or not: the link's target stays as it was
    const QString alvo = arquivo("alvo.sql", "original");
    const QString link = tmp.filePath("link.sql"), pendente = tmp.filePath("pendente.sql");
    ASSERT_TRUE(QFile::link(alvo, link));
    // This link points to a file that does not exist. An existence check follows the link and
    // answers no, so a program relying on it alone would take the path as free and create the
    // target.
    ASSERT_TRUE(QFile::link(tmp.filePath("criado.sql"), pendente));
    for (const QString& destino : {link, pendente}) {
        e = roda("tarimo-gera-script", {"TAB_SCRIPT", "--saida", destino});
        EXPECT_EQ(e.codigo, 2) << destino.toStdString();
        EXPECT_TRUE(e.erro.contains(QStringLiteral("é um link simbólico"))) << e.erro.toStdString();
    }
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "original");
    }
    EXPECT_FALSE(QFile::exists(tmp.filePath("criado.sql")));
    EXPECT_EQ(roda("tarimo-gera-script", {"nao_existe", "--saida", "-"}).codigo, 2);
    // The name is refused for itself: with "-" as the output no file would be written under it.
    EXPECT_EQ(roda("tarimo-gera-script", {"../x", "--saida", "-"}).codigo, 2);
    EXPECT_FALSE(QFile::exists(tmp.filePath("x.sql")));
}

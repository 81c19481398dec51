/*
 * Builds access keys with a valid check digit and gives tests a fixture with two filled databases.
 * SetUp registers a data source for each database, writes both sections of the configuration file,
 * opens the central connection, fills the tables and opens the ERP connection last, because that
 * needs the file. The partners match across the databases: supplier 501 and clients 909 and 910 of
 * the central appear as cross-reference codes in the ERP rows. A derived fixture calls this SetUp
 * first and then adds its own rows.
 */
#pragma once
// Central and outside ERP stand-in databases for the key and cancellation
// engines, both opened as the window opens them, and access keys built with
// their check digit.
#include <QDate>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "support/BancoTeste.h"

namespace tarimo::teste {

// A key of 44 digits: state 41, the issue month, the emitter, model 55, the
// series and number, emission type 1, a code, and the check digit.
inline QString ChaveTeste(const QDate& emissao, const QString& emitente, int serie, int numero,
                          const QString& codigo = QStringLiteral("12345678")) {
    QString k = QStringLiteral("41") + emissao.toString(QStringLiteral("yyMM")) + emitente + QStringLiteral("55") +
                QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0')) +
                QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("1") + codigo;
    // Weights run 2 to 9 from the rightmost digit and then start again at 2. For February 2024,
    // CnpjFornecedor, series 1, number 4712 and the default code the sum is 508, the remainder 2
    // and the digit 9. Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so
    // both become 0.
    int soma = 0, peso = 2;
    for (int i = int(k.size()) - 1; i >= 0; --i) {
        soma += (k.at(i).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return k + QString::number(resto < 2 ? 0 : 11 - resto);
}

inline const QString CnpjFilial2 = QStringLiteral("11444777000161");
// Branches 5 and 7 are both inserted with this number, so it does not identify a single branch.
inline const QString CnpjFilial5 = QStringLiteral("45332895000108");
inline const QString CnpjFilial999 = QStringLiteral("07203105000197");
inline const QString CnpjFornecedor = QStringLiteral("33400054000101");

class BancosChaves : public ::testing::Test {
protected:
    BancoTeste central{Modelo::Central, QStringLiteral("chv")};
    BancoTeste erp{Modelo::Erp, QStringLiteral("chverp")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
    ServidorTeste s = servidorTeste();

    void SetUp() override {
        const QString dsnCentral = QStringLiteral("TARIMO_C_%1").arg(central.nome().right(6));
        const QString dsnErp = QStringLiteral("TARIMO_E_%1").arg(erp.nome().right(6));
        fonte.adiciona(dsnCentral, central.nome());
        fonte.adiciona(dsnErp, erp.nome(), QStringLiteral("nao-e-esta"));
        QFile ini(pasta.ini());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The multi-argument arg() fills the markers in one pass, so a password that contains
        // something like %2 is not expanded again.
        ini.write(QStringLiteral("[Banco de Dados]\nNome=postgresql\nServidor=%1\nArquivo Dados=%2\nUser Name=%3\n"
                                 "Password=%4\nConexao=\n[ERP Externo]\nNome=POSTGRESQL\nServidor=%1\n"
                                 "Arquivo Dados=%5\nUser Name=%6\nPassword=%7\n")
                      .arg(s.host, dsnCentral, s.usuario, s.senha, dsnErp, qEnvironmentVariable("TARIMO_PG_ERP_USER"),
                           qEnvironmentVariable("TARIMO_PG_ERP_PASSWORD"))
                      .toUtf8());
        ini.close();
        estado().tipoBanco = QStringLiteral("POSTGRESQL");
        central.abre(NomeConexaoCentral);
        estado().cdEmp = 1;
        // The upsert overwrites only the name and number of a branch that already exists; its
        // other columns, status included, keep their values.
        central.executa(
            QStringLiteral(
                "insert into prc_filial (cd_emp, cd_filial, rz_filial, cgc) values (1, 2, 'FILIAL DOIS', '%1'),"
                " (1, 5, 'FILIAL CINCO', '%2'), (1, 7, 'FILIAL SETE', '%2'), (1, 999, 'FILIAL 999', '%3')"
                " on conflict (cd_emp, cd_filial) do update set rz_filial = excluded.rz_filial, cgc = excluded.cgc;"
                "insert into glb_mov_op (cd_mov_op, dest_orig) values (10, 1), (20, 0), (30, 2);"
                "insert into est_nf_serie (cd_nf_serie, cd_emp, serie, tp_sr_nfe) values (1, 1, '1', 1), (2, 1, 'U', "
                "1);"
                "insert into pg_forn (cd_emp, cd_forn, rz_forn, cgc_cpf) values (1, 501, 'FORNECEDOR UM', '%4');"
                "insert into rc_cli (cd_emp, cd_cli, rz_cli, cgc_cpf) values (1, 909, 'CLIENTE NOVE', '52998224725'),"
                " (1, 910, 'CLIENTE DEZ', '52998224725');")
                .arg(CnpjFilial2, CnpjFilial5, CnpjFilial999, CnpjFornecedor));
        // Branch 7 gets no row in zz1010, so it has no ERP counterpart here.
        erp.executa(
            QStringLiteral(
                "insert into zz1010 (zz1_filtrm, zz1_filpro) values ('2', '0102'), ('5', '0105'), ('999', '0999');"
                "insert into sa2010 (a2_cod, a2_nome, a2_cgc, a2_xcodtrm) values ('000001', 'FORNECEDOR UM', '%1', "
                "'501');"
                "insert into sa1010 (a1_cod, a1_nome, a1_cgc, a1_xcodant) values"
                " ('000009', 'CLIENTE NOVE', '52998224725', '909'), ('000010', 'CLIENTE DEZ', '52998224725', '910');")
                .arg(CnpjFornecedor));
        ASSERT_TRUE(AbreConexaoErp());
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the connections close while
        // the databases and data sources still exist.
        conexaoErp().close();
        conexaoCentral().close();
    }
    // Ends the central connection's backend from outside, as a server restart would.
    void derrubaConexao() const {
        // The query spares its own session, and count() makes it terminate every other one on the
        // database while returning a single row.
        central.valor(QStringLiteral("select count(pg_terminate_backend(pid)) from pg_stat_activity where datname = "
                                     "current_database() and pid <> pg_backend_pid()"));
    }
};

} // namespace tarimo::teste

#pragma once
// The demo month (db/demo's generators, default scale: November 2026, stores
// 2 and 3) on the throwaway cluster, with the configuration file and data
// source that the command line and the windows read.
#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "support/BancoTeste.h"

namespace tarimo::teste {

class MesDemonstracao {
public:
    BancoTeste central{Modelo::Central, QStringLiteral("mdc")};
    BancoTeste loja02{Modelo::Loja, QStringLiteral("md2")};
    BancoTeste loja03{Modelo::Loja, QStringLiteral("md3")};
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
    ServidorTeste s = servidorTeste();

    // Fills the databases and writes VELA2.ini; false (with a test failure)
    // when a generator failed.
    bool prepara() {
        const QString raiz = QStringLiteral(TARIMO_RAIZ "/db/demo/");
        // The generator reads the stores' password from the environment, as
        // the demo script passes it.
        qputenv("TARIMO_DEMO_SENHA", s.senha.toUtf8());
        bool ok = false;
        const QString saida = psql(central.nome(),
                                   QStringLiteral("\\set loja_servidor %1\n\\set loja_porta %2\n\\set loja_usuario %3\n"
                                                  "\\set banco_loja02 %4\n\\set banco_loja03 %5\n\\i '%6'\n")
                                       .arg(s.host, s.porta, s.usuario, loja02.nome(), loja03.nome(),
                                            raiz + QStringLiteral("gera_central.sql")),
                                   &ok);
        qunsetenv("TARIMO_DEMO_SENHA");
        EXPECT_TRUE(ok) << saida.toStdString();
        for (const auto& [banco, filial] : {std::pair{&loja02, 2}, std::pair{&loja03, 3}}) {
            bool okLoja = false;
            const QString s2 = psql(banco->nome(), QStringLiteral("\\set filial %1\n\\i '%2'\n")
                                                       .arg(filial)
                                                       .arg(raiz + QStringLiteral("gera_loja.sql")),
                                    &okLoja);
            EXPECT_TRUE(okLoja) << s2.toStdString();
            ok = ok && okLoja;
        }
        const QString dsn = QStringLiteral("TARIMO_MES_%1").arg(central.nome().right(6));
        fonte.adiciona(dsn, central.nome());
        return pasta.escreveCentral(dsn) && ok;
    }
};

} // namespace tarimo::teste

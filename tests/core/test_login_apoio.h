#pragma once
// A central database reached the way a workstation reaches it: a data source,
// a VELA2.ini in a temporary Windows folder (with the secret of the password
// of the day unless told otherwise) and the central connection opened by
// AbreConexao.
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "support/BancoTeste.h"
#include "support/Roteiro.h"

namespace tarimo::teste {

inline const QString SegredoTeste = QStringLiteral("segredo da instalação de teste");

class AmbienteLogin {
public:
    explicit AmbienteLogin(const QString& prefixo, bool comSegredo = true) : banco(Modelo::Central, prefixo) {
        // data source names are limited to 32 characters
        const QString dsn = QStringLiteral("TL_") + banco.nome().right(24).toUpper();
        fonte.adiciona(dsn, banco.nome());
        QString ini = QStringLiteral("[Banco de Dados]\nNome=POSTGRESQL\nServidor=127.0.0.1\nArquivo Dados=%1\n"
                                     "User Name=postgres\nPassword=\nConexao=0\nSecurity=0\n\n"
                                     "[Outros Parametros]\nFilial Default=1\n")
                          .arg(dsn);
        if (comSegredo)
            ini += QStringLiteral("\n[Seguranca]\nSegredo Senha Dia=%1\n").arg(SegredoTeste);
        QFile f(pasta.ini());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(ini.toUtf8());
        f.close();
        estado().tituloPrograma = QStringLiteral("Tarimo Teste");
        estado().produto = QStringLiteral("Tarimo Retaguarda");
        estado().cdEmp = 1;
        estado().cdFilial = 1;
        EXPECT_TRUE(AbreConexao(conexaoCentral()));
    }
    ~AmbienteLogin() { conexaoCentral().close(); }

    QString valor(const QString& sql) const { return banco.valor(sql); }
    void executa(const QString& sql) const { banco.executa(sql); }
    // "cd_usu|acao_frm" of every audit row, in order
    QStringList auditoria() const {
        const QString t = banco.valor(QStringLiteral(
            "select coalesce(string_agg(cd_usu || '|' || acao_frm, ';' order by nr_seq), '') from glb_usu_auditoria"));
        return t.isEmpty() ? QStringList() : t.split(QLatin1Char(';'));
    }

    BancoTeste banco;
    FonteDadosTeste fonte;
    PastaWindowsTeste pasta;
};

} // namespace tarimo::teste

#include <QSqlError>
#include <QSqlQuery>

namespace tarimo::teste {

// A user with its password stored scrambled, as GLB_USU holds it.
inline void criaUsuario(qint32 codigo, const QString& nome, const QString& senha, int sit = 0) {
    QSqlQuery q(conexaoCentral());
    q.prepare(QStringLiteral("insert into glb_usu (cd_usu, nm_usu, senha, sit) values (?, ?, ?, ?)"));
    q.addBindValue(codigo);
    q.addBindValue(nome);
    q.addBindValue(senha.isNull() ? QVariant() : QVariant(CodificaTexto(senha)));
    q.addBindValue(sit);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

} // namespace tarimo::teste

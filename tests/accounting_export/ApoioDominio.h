#pragma once
// Shared pieces of the Domínio export tests: the two-day fixture of branch 2
// on a throwaway central database and the expected lines written by hand.
#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QString>
#include <map>

#include "accounting_export/ExportacaoDominio.h"
#include "support/BancoTeste.h"

namespace tarimo::teste {

// "|f1|f2|...|fn|" with n fields; those not given are empty.
inline QString linha(int campos, const std::map<int, QString>& valores) {
    QString r = QStringLiteral("|");
    for (int i = 1; i <= campos; ++i) {
        const auto it = valores.find(i);
        r += (it == valores.end() ? QString() : it->second) + QLatin1Char('|');
    }
    return r;
}

inline QString textoFixture() {
    QFile f(QStringLiteral(TARIMO_RAIZ "/tests/accounting_export/fixture_dominio.sql"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

inline QByteArray leArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The fixture's options for 02/11/2026 to 03/11/2026.
inline dominio::OpcoesDominio opcoesFixture(bool todas) {
    dominio::OpcoesDominio o;
    o.filial = 2;
    o.inicio = QDate(2026, 11, 2);
    o.fim = QDate(2026, 11, 3);
    o.produtos = o.unidades = o.contas = o.centroCusto = o.consumidorFinal = todas;
    return o;
}

} // namespace tarimo::teste

#include "riders/Comum.h"

#include <QLineEdit>
#include <QRegularExpression>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Versao.h"

namespace tarimo {

qint32 FilialDefault() {
    const QString v = LeIni(QStringLiteral("Outros Parametros"), QStringLiteral("Filial Default"),
                            DiretorioWindows() + QStringLiteral("/VELA2.ini"));
    bool ok = false;
    const qint32 filial = v.trimmed().toInt(&ok);
    return ok && filial > 0 && filial <= 32767 ? filial : 0;
}

QString VersaoMotoqueiros() {
    return versaoTexto();
}

QLineEdit* CriaCaixaData(const QString& nome) {
    auto* caixa = new QLineEdit;
    caixa->setObjectName(nome);
    caixa->setInputMask(QStringLiteral("99/99/9999"));
    caixa->setMaximumWidth(100);
    return caixa;
}

QDate DataDaCaixa(const QLineEdit* caixa) {
    return QDate::fromString(caixa->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

std::optional<qint32> CodigoMotoqueiro(const QString& texto) {
    static const QRegularExpression digitos(QStringLiteral("^\\d{1,9}$"));
    const QString t = texto.trimmed();
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

} // namespace tarimo

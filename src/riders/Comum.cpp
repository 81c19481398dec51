/*
 * Turns loose input (an ini entry, a masked box, a nullable column, a typed code) into checked
 * values for the riders' windows, with 0, an invalid date or nullopt standing for unusable input.
 */
#include "riders/Comum.h"

#include <QLineEdit>
#include <QRegularExpression>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Versao.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Grade.h"
#include "core/interface/Mensagens.h"

namespace tarimo {

// Accepts 1 to 32767 only: "12" gives 12, while "40000", "abc" or an absent entry gives 0.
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

// An unfilled mask reads as "//", which does not parse, so an empty box yields an invalid date.
QDate DataDaCaixa(const QLineEdit* caixa) {
    return QDate::fromString(caixa->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Zero values give an empty string, so callers must rule out an empty list before building an IN
// clause.
QString MarcadoresLista(qsizetype quantos) {
    QStringList m;
    for (qsizetype i = 0; i < quantos; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

QDateTime MomentoLido(const QVariant& valor) {
    return valor.isNull() ? QDateTime() : valor.toDateTime();
}

void CopiaGradeParaPlanilha(Grade& grade) {
    dialogos().copiaTexto(TextoGrid(grade));
    MsgInformacao(QStringLiteral("Os dados foram copiados para memória ! Você já pode descarregar no Excel !"));
}

std::optional<qint32> CodigoMotoqueiro(const QString& texto) {
    // Nine digits at most, since 999999999 still fits in 32 bits and toInt cannot overflow.
    static const QRegularExpression digitos(QStringLiteral("^\\d{1,9}$"));
    const QString t = texto.trimmed();
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

} // namespace tarimo

/*
 * Derives the password of the day from a date and a shared secret, and keeps that secret in an INI
 * file. The same date and secret give the same password, so it can be recomputed wherever both are
 * known. The Security key tells whether the stored secret is scrambled, and reading a plain one
 * rewrites it.
 */
#include "core/acesso/SenhaDia.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMessageAuthenticationCode>

#include "core/configuracao/Conexao.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"

namespace tarimo {

namespace {

const QString ChaveSecurity = QStringLiteral("Security");

// An absolute path is used as given and a relative one goes through CaminhoArquivoIni; with no
// argument, the shared state's path comes before the default.
QString arquivoDoSegredo(const QString& arquivoIni) {
    if (!arquivoIni.isEmpty())
        return QFileInfo(arquivoIni).isAbsolute() ? arquivoIni : CaminhoArquivoIni(arquivoIni);
    if (!estado().caminhoIni.isEmpty())
        return estado().caminhoIni;
    return CaminhoArquivoIni();
}

// Reads big-endian: bytes 1 and 2 give 1 * 256 + 2 = 258. Up to 8 bytes fit, and the range must
// lie inside the array.
quint64 inteiroDe(const QByteArray& bytes, int inicio, int quantidade) {
    quint64 v = 0;
    for (int i = 0; i < quantidade; ++i)
        v = (v << 8) | quint8(bytes.at(inicio + i));
    return v;
}

bool gravaSegredo(const QString& codificado, const QString& arquivo, QString* erro) {
    if (!QFileInfo::exists(arquivo)) {
        QFile novo(arquivo);
        if (novo.open(QIODevice::WriteOnly))
            novo.close();
    }
    // Applied before the secret is written and again after, so both the new file and the written
    // one are covered.
    RestringeAoDono(arquivo);
    // Both keys go in one call because Security = 1 is what makes SegredoSenhaDia decode the
    // value.
    if (!GravaIniChaves(SecaoSeguranca, {{ChaveSegredoSenhaDia, codificado}, {ChaveSecurity, QStringLiteral("1")}},
                        arquivo, erro))
        return false;
    RestringeAoDono(arquivo);
    return true;
}

} // namespace

QString SenhaDoDia(const QDate& data, const QString& segredo) {
    if (!data.isValid() || segredo.trimmed().isEmpty())
        return {};
    const QByteArray mensagem = "tarimo-senha-dia:" + data.toString(Qt::ISODate).toLatin1();
    const QByteArray mac = QMessageAuthenticationCode::hash(mensagem, segredo.toUtf8(), QCryptographicHash::Sha256);

    // Bytes 1 and 2 give 258, and 258 % 36 = 6 picks the letter at index 6.
    const int posicao = int(inteiroDe(mac, 0, 2) % 36);
    const QChar letra = QLatin1Char(AlfabetoSenhaDia[posicao]);
    // Between 6 and 10 digits: a byte of 13 gives 6 + 3 = 9, and base becomes 100000000.
    const int digitos = 6 + int(quint8(mac.at(2)) % 5);
    quint64 base = 1;
    for (int i = 1; i < digitos; ++i)
        base *= 10;
    // base .. 10*base - 1: exactly `digitos` digits
    const quint64 numero = base + inteiroDe(mac, 3, 8) % (9 * base);
    const QString texto = QString::number(numero);
    return (quint8(mac.at(11)) & 1) ? texto + letra : letra + texto;
}

QString SegredoSenhaDia(const QString& arquivoIni) {
    const QString arquivo = arquivoDoSegredo(arquivoIni);
    if (!QFileInfo::exists(arquivo))
        return {};
    const QString lido = LeIni(SecaoSeguranca, ChaveSegredoSenhaDia, arquivo);
    if (lido.isEmpty())
        return {};
    bool ok = false;
    // A missing or non-numeric Security fails the conversion and counts as 0, meaning a plain
    // secret.
    const int security = LeIni(SecaoSeguranca, ChaveSecurity, arquivo).trimmed().toInt(&ok);
    if (ok && security != 0)
        return DecodificaTexto(lido).trimmed();
    // A plain secret, put there by hand: scrambled in place now. When the file
    // cannot be written the secret still serves this run.
    gravaSegredo(CodificaTexto(lido), arquivo, nullptr);
    return lido.trimmed();
}

bool GravaSegredoSenhaDia(const QString& segredo, const QString& arquivoIni, QString* erro) {
    return gravaSegredo(CodificaTexto(segredo.trimmed()), arquivoDoSegredo(arquivoIni), erro);
}

} // namespace tarimo

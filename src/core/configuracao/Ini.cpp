// Profile files read and written the way the Windows profile service does it:
// sections and keys matched case-insensitively, the first match wins, values
// trimmed and freed of one pair of surrounding quotes, at most 127 characters
// returned. A write changes one line (or adds the key or the section) and
// leaves every other byte of the file alone, so comments, blank lines, order
// and foreign sections survive.
#include "core/configuracao/Ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "core/configuracao/Conexao.h"

namespace tarimo {

namespace {

// What a 128-character buffer of the profile service can return.
constexpr int TamanhoMaximoValor = 127;

struct Linha {
    QByteArray bytes; // without the line break
    QByteArray fim;   // "\r\n", "\n" or "" (last line without a break)
};

// The file as lines of bytes. Files written by older tools may be Latin-1:
// such a file is decoded and written back as Latin-1, so its other lines keep
// their bytes.
struct ArquivoIni {
    QList<Linha> linhas;
    bool latin1 = false;
    QByteArray quebra = "\n";

    QString texto(qsizetype i) const {
        QByteArray b = linhas[i].bytes;
        if (i == 0 && !latin1 && b.startsWith("\xEF\xBB\xBF"))
            b.remove(0, 3);
        return latin1 ? QString::fromLatin1(b) : QString::fromUtf8(b);
    }
    QByteArray codifica(const QString& s) const { return latin1 ? s.toLatin1() : s.toUtf8(); }
};

bool carrega(const QString& arquivo, ArquivoIni& ini, QString* erro) {
    QFile f(arquivo);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(arquivo);
        return false;
    }
    const QByteArray tudo = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decodificado = utf8.decode(tudo);
    Q_UNUSED(decodificado);
    ini.latin1 = utf8.hasError();

    qsizetype inicio = 0;
    while (inicio < tudo.size()) {
        const qsizetype nl = tudo.indexOf('\n', inicio);
        Linha l;
        if (nl < 0) {
            l.bytes = tudo.mid(inicio);
            inicio = tudo.size();
        } else {
            qsizetype fimTexto = nl;
            if (fimTexto > inicio && tudo[fimTexto - 1] == '\r') {
                --fimTexto;
                l.fim = "\r\n";
                ini.quebra = "\r\n";
            } else {
                l.fim = "\n";
            }
            l.bytes = tudo.mid(inicio, fimTexto - inicio);
            inicio = nl + 1;
        }
        ini.linhas.append(l);
    }
    return true;
}

// Section name when the line is a section header.
bool ehSecao(const QString& linha, QString* nome) {
    const QString t = linha.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype fecha = t.indexOf(QLatin1Char(']'));
    *nome = (fecha < 0 ? t.mid(1) : t.mid(1, fecha - 1)).trimmed();
    return true;
}

bool mesmoNome(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// First line of the first matching section (the header), or -1; *fim gets the
// index after its last line.
qsizetype achaSecao(const ArquivoIni& ini, const QString& secao, qsizetype* fim) {
    qsizetype achada = -1;
    for (qsizetype i = 0; i < ini.linhas.size(); ++i) {
        QString nome;
        if (!ehSecao(ini.texto(i), &nome))
            continue;
        if (achada >= 0) {
            *fim = i;
            return achada;
        }
        if (mesmoNome(nome, secao))
            achada = i;
    }
    *fim = ini.linhas.size();
    return achada;
}

qsizetype achaChave(const ArquivoIni& ini, qsizetype secao, qsizetype fim, const QString& chave, qsizetype* igual) {
    for (qsizetype i = secao + 1; i < fim; ++i) {
        const QString s = ini.texto(i);
        const qsizetype eq = s.indexOf(QLatin1Char('='));
        if (eq > 0 && mesmoNome(s.left(eq), chave)) {
            *igual = eq;
            return i;
        }
    }
    return -1;
}

QString valorLido(const QString& bruto) {
    QString v = bruto.trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// The value as it goes into the file: line breaks would start new keys, so they
// become blanks; values the reader would trim or unquote are quoted, so that
// what is read back is what was written.
QString valorGravado(QString v) {
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (v.isEmpty())
        return v;
    const bool bordaBranca = v.front().isSpace() || v.back().isSpace();
    const bool entreAspas =
        v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front();
    if (bordaBranca || entreAspas)
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

void garanteQuebraFinal(ArquivoIni& ini) {
    if (!ini.linhas.isEmpty() && ini.linhas.last().fim.isEmpty())
        ini.linhas.last().fim = ini.quebra;
}

void gravaNaMemoria(ArquivoIni& ini, const QString& secao, const QString& chave, const QString& valor) {
    const QString valorFinal = valorGravado(valor);
    qsizetype fim = 0;
    const qsizetype s = achaSecao(ini, secao, &fim);
    if (s < 0) {
        garanteQuebraFinal(ini);
        ini.linhas.append({ini.codifica(QLatin1Char('[') + secao + QLatin1Char(']')), ini.quebra});
        ini.linhas.append({ini.codifica(chave + QLatin1Char('=') + valorFinal), ini.quebra});
        return;
    }
    qsizetype eq = 0;
    const qsizetype k = achaChave(ini, s, fim, chave, &eq);
    if (k >= 0) {
        // keep the key as the file spells it
        ini.linhas[k].bytes = ini.codifica(ini.texto(k).left(eq) + QLatin1Char('=') + valorFinal);
        return;
    }
    // after the section's last non-blank line, before the blank lines that
    // separate it from the next one
    qsizetype apos = s;
    for (qsizetype i = s + 1; i < fim; ++i)
        if (!ini.texto(i).trimmed().isEmpty())
            apos = i;
    if (ini.linhas[apos].fim.isEmpty())
        ini.linhas[apos].fim = ini.quebra;
    ini.linhas.insert(apos + 1, {ini.codifica(chave + QLatin1Char('=') + valorFinal), ini.quebra});
}

bool salva(const ArquivoIni& ini, const QString& arquivo, QString* erro) {
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo de configuração %1.").arg(arquivo);
        return false;
    }
    for (const Linha& l : ini.linhas) {
        f.write(l.bytes);
        f.write(l.fim);
    }
    if (!f.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo de configuração %1.").arg(arquivo);
        return false;
    }
    return true;
}

} // namespace

QString DiretorioWindows() {
    QString pasta = qEnvironmentVariable("TARIMO_WINDIR");
    if (pasta.isEmpty()) {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        pasta = config + QStringLiteral("/tarimo");
    }
    pasta = QDir::cleanPath(pasta);
    if (!QFileInfo::exists(pasta) && QDir().mkpath(pasta))
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return pasta;
}

QString CaminhoArquivoIni(const QString& nome) {
    const QString pasta = DiretorioWindows();
    QString n = nome.trimmed();
    while (n.startsWith(QLatin1Char('/')) || n.startsWith(QLatin1Char('\\')))
        n.remove(0, 1);
    if (n.isEmpty())
        n = QStringLiteral("VELA2.INI");
    if (!n.contains(QLatin1Char('/'))) {
        const QStringList existentes = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& e : existentes)
            if (e.compare(n, Qt::CaseInsensitive) == 0)
                return pasta + QLatin1Char('/') + e;
    }
    return pasta + QLatin1Char('/') + n;
}

QString LeIni(const QString& secao, const QString& chave, const QString& arquivo) {
    ArquivoIni ini;
    if (secao.isEmpty() || chave.isEmpty() || !carrega(arquivo, ini, nullptr))
        return {};
    qsizetype fim = 0;
    const qsizetype s = achaSecao(ini, secao, &fim);
    if (s < 0)
        return {};
    qsizetype eq = 0;
    const qsizetype k = achaChave(ini, s, fim, chave, &eq);
    if (k < 0)
        return {};
    return valorLido(ini.texto(k).mid(eq + 1)).left(TamanhoMaximoValor);
}

bool GravaIniChaves(const QString& secao, const ParesIni& pares, const QString& arquivo, QString* erro) {
    if (secao.trimmed().isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Seção do arquivo de configuração não informada.");
        return false;
    }
    // Programs of the installation share the file: serialise read-modify-write
    // among ours. A lock that cannot be had in time does not stop the write.
    QLockFile trava(arquivo + QStringLiteral(".lock"));
    trava.setStaleLockTime(10000);
    (void)trava.tryLock(2000);

    ArquivoIni ini;
    if (!carrega(arquivo, ini, erro))
        return false;
    for (const auto& [chave, valor] : pares) {
        if (chave.trimmed().isEmpty() || chave.contains(QLatin1Char('=')) || chave.contains(QLatin1Char('\n')) ||
            chave.contains(QLatin1Char('\r'))) {
            if (erro)
                *erro = QStringLiteral("Chave inválida para o arquivo de configuração.");
            return false;
        }
        gravaNaMemoria(ini, secao, chave, valor);
    }
    return salva(ini, arquivo, erro);
}

void GravaIni(const QString& secao, const QString& chave, const QString& valor, const QString& arquivo) {
    GravaIniChaves(secao, {{chave, valor}}, arquivo);
}

bool RestringeAoDono(const QString& arquivo) {
    return QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace tarimo

// `--aba mfd`: the fiscal memory file check of one cash desk's day, with no
// store connection. Kept apart from the other tabs' printing on purpose: it
// has its own columns, paint and totals.
#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include "core/interface/Mensagens.h"
#include "pos_check/ConferenciaComando.h"

using namespace tarimo;

namespace {

QString campo(const QString& c) {
    if (!c.contains(QLatin1Char(';')))
        return c;
    QString q = c;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

qint32 numero(const QString& t, qint32 vazio) {
    if (t.trimmed().isEmpty())
        return vazio;
    bool ok = false;
    const qint32 v = t.trimmed().toInt(&ok);
    return ok && v >= 0 && v <= 32767 ? v : vazio;
}

} // namespace

int ConfereMfdLinhaComando(const QStringList& filiais, const QString& caixa, const QString& data,
                           const QString& arquivo, bool csv) {
    FiltroMfd f;
    f.filial = filiais.size() == 1 ? numero(filiais.first(), 0) : 0;
    f.caixa = numero(caixa, -1);
    static const QRegularExpression mascara(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (mascara.match(data.trimmed()).hasMatch())
        f.data = QDate::fromString(data.trimmed(), QStringLiteral("dd/MM/yyyy"));
    f.arquivo = arquivo;
    switch (ValidaFiltroMfd(f)) {
    case ValidacaoMfd::FilialInvalida:
        MsgInformacao(MsgSelecioneFilial);
        return 2;
    case ValidacaoMfd::CaixaInvalido:
        MsgInformacao(MsgSelecioneCaixa);
        return 2;
    case ValidacaoMfd::SemArquivo:
        MsgInformacao(MsgSelecioneArquivoMfd);
        return 2;
    case ValidacaoMfd::DataInvalida:
        MsgDataInvalida();
        return 2;
    case ValidacaoMfd::Ok:
        break;
    }
    QTextStream erro(stderr);
    bool aberta = false;
    const ResultadoMfd r = ConferenciaMfdLinhaComando(
        f, [&erro](const QString& texto) { erro << texto << Qt::endl; }, &aberta);
    if (!aberta)
        return 2;
    if (r.situacao != Situacao::Ok) {
        if (!r.mensagem.isEmpty())
            erro << r.mensagem << Qt::endl;
        return 2;
    }
    if (r.semCuponsNoDia)
        MsgInformacao(QStringLiteral("Nenhum cupom da memória fiscal no dia %1.").arg(data.trimmed()));

    QTextStream saida(stdout);
    const FormatoConferencia formato = FormatoMfd();
    QStringList cabecalhos = formato.cabecalhos;
    cabecalhos[0] = QStringLiteral("Chave");
    cabecalhos << QStringLiteral("Pintura");
    QList<QStringList> linhas;
    for (const LinhaMfd& l : r.linhas)
        linhas << (QStringList(l.celulas) << (l.pintada ? QStringLiteral("divergente") : QString()));
    if (csv) {
        QStringList c;
        for (const QString& h : cabecalhos)
            c << campo(h);
        saida << c.join(u';') << '\n';
        for (const QStringList& l : linhas) {
            QStringList v;
            for (const QString& x : l)
                v << campo(x);
            saida << v.join(u';') << '\n';
        }
        saida << "#total_pdv=" << r.totalPdv.ptBr() << '\n' << "#total_tarimo=" << r.totalTarimo.ptBr() << '\n';
    } else {
        QList<int> largura;
        for (int i = 0; i < cabecalhos.size(); ++i) {
            int w = int(cabecalhos[i].size());
            for (const QStringList& l : linhas)
                w = std::max(w, int(l.value(i).size()));
            largura << w;
        }
        const QString alinhamentos = QStringLiteral(" <>><><><><");
        auto imprime = [&](const QStringList& l) {
            QStringList partes;
            for (int i = 1; i < cabecalhos.size(); ++i)
                partes << (alinhamentos[i] == u'>' ? l.value(i).rightJustified(largura[i])
                                                   : l.value(i).leftJustified(largura[i]));
            saida << partes.join(QStringLiteral("  ")).trimmed() << '\n';
        };
        imprime(cabecalhos);
        for (const QStringList& l : linhas)
            imprime(l);
        saida << "\ntotal_pdv: " << r.totalPdv.ptBr() << "\ntotal_tarimo: " << r.totalTarimo.ptBr() << '\n';
    }
    saida.flush();
    return r.pintadas() > 0 || r.naoEncontradas() > 0 ? 1 : 0;
}

/*
 * Copies the EMAX and ESEG values of one band's Access table into EST_ARV_MD_F_GRP_PARAM. The free
 * functions list the bands, build the description that serves as the look-up key of a group, and
 * turn Access values into decimal text. importa reads and sorts the rows, resolves lines and
 * groups with one SELECT each, judges the rows in memory and writes the accepted values with a
 * single UPDATE. Its statements go through executa, which fills falha_ when one fails.
 */
#include "imports/ImportacaoCurva.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSqlQuery>
#include <algorithm>

#include "core/dados/InstrucaoRegistrada.h"
#include "core/configuracao/Estado.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

const QString Prefixo = QStringLiteral("Vendas-");

// Gives "?,?,?" for 3. Zero gives an empty text, which would leave "IN ()", so importa calls it
// only with names to look up.
QString marcadores(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

} // namespace

QStringList FaixasDoArquivo(const LeitorAccess& arquivo) {
    QStringList faixas;
    // A table called just "Vendas-" is skipped, since its band would be empty and importa refuses
    // an empty band.
    for (const QString& t : arquivo.tabelas())
        if (t.startsWith(Prefixo, Qt::CaseInsensitive) && t.size() > Prefixo.size())
            faixas << t.mid(Prefixo.size());
    return faixas;
}

// The text must equal DS_GRP_PARAM character by character, including the two spaces before VENDAS:
// "LEITE", " A " and "01" give "LEITE - A -  VENDAS 01". Only the curve is trimmed here, so
// callers pass the line name already trimmed.
QString DescricaoGrupoParametro(const QString& linha, const QString& curva, const QString& faixa) {
    QString d =
        linha + QStringLiteral(" - ") + curva.trimmed() + QStringLiteral(" - ") + QStringLiteral(" VENDAS ") + faixa;
    if (faixa == QLatin1String("POLO ESP"))
        d += QLatin1Char('.');
    return d;
}

QString DecimalExato(const ValorAccess& v) {
    if (const auto d = v.comoDuplo())
        return QString::number(*d, 'g', QLocale::FloatingPointShortest);
    if (const auto i = v.comoInteiro())
        return QString::number(*i);
    // Currency arrives as an integer scaled by 10,000. The sign is written apart because -5000 /
    // 10000 is 0 and would lose it: -5000 gives "-0.5000". The fraction is padded to four digits,
    // so 50 gives "0.0050" and not "0.50".
    if (const auto m = v.comoMoeda()) {
        const qint64 a = *m < 0 ? -*m : *m;
        return QStringLiteral("%1%2.%3")
            .arg(*m < 0 ? QStringLiteral("-") : QString())
            .arg(a / 10000)
            .arg(a % 10000, 4, 10, QLatin1Char('0'));
    }
    // importa reports an empty text as "VALOR NULO".
    return {};
}

ImportacaoCurva::ImportacaoCurva(QSqlDatabase conexao) : conexao_(std::move(conexao)) {}

// Appends the first two columns of each row to linhas, so a SELECT run with it must return two,
// and a caller reusing the list clears it first.
bool ImportacaoCurva::executa(const QString& sql, const QVariantList& valores, QList<QVariantList>* linhas) {
    estado().ultimaInstrucao = sql;
    QSqlQuery q(conexao_);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant& v : valores)
            q.addBindValue(v);
        ok = ExecutaPreparadaRegistrada(q);
    }
    // A failed prepare ends here too, because ok is then still false and nothing was executed.
    if (!ok) {
        falha_ = falhaDeSql(q, QStringLiteral("formImportaCurva"));
        return false;
    }
    AnotaInstrucao(sql, QStringLiteral("formImportaCurva"));
    if (linhas)
        while (q.next())
            *linhas << QVariantList{q.value(0), q.value(1)};
    return true;
}

// r is added to, never reset, and is filled before the UPDATE runs. When that statement fails, r
// already counts rows as updated, so its figures hold only if the result is true.
bool ImportacaoCurva::importa(const LeitorAccess& arquivo, const QString& faixaDigitada, ResultadoCurva& r,
                              const std::function<void(int, int)>& progresso) {
    const QString faixa = faixaDigitada.trimmed();
    // the table name comes from the file's own list, never from the typed text
    QString tabela;
    for (const QString& t : arquivo.tabelas())
        if (t.compare(Prefixo + faixa, Qt::CaseInsensitive) == 0)
            tabela = t;
    // The empty band is tested apart because it would match a table called just "Vendas-".
    if (faixa.isEmpty() || tabela.isEmpty()) {
        falha_ = {CodigoFalha::DadosUsuario, MsgTabelaNaoEncontrada(faixa), QStringLiteral("formImportaCurva"), {}};
        return false;
    }
    Falha f;
    // The order of this list fixes the indexes used below: 0 LINHA, 1 CURVA, 2 EMAX, 3 ESEG.
    auto lidas = arquivo.le(
        tabela, {QStringLiteral("LINHA"), QStringLiteral("CURVA"), QStringLiteral("EMAX"), QStringLiteral("ESEG")}, &f);
    if (!lidas) {
        falha_ = f;
        return false;
    }
    QList<LinhaAccess> linhas = *lidas;
    // Stable, so rows of the same line keep the order they were read in; that order decides which
    // of two rows for one group is last.
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaAccess& a, const LinhaAccess& b) {
        return a.at(0).comoTexto().value_or(QString()) < b.at(0).comoTexto().value_or(QString());
    });

    // one look-up of the lines and one of the groups for the whole table
    QStringList nomes, descricoes;
    for (const LinhaAccess& l : linhas) {
        // The name is trimmed exactly as in the row loop below; a difference between the two would
        // make existing lines look unknown.
        const QString nome = l.at(0).comoTexto().value_or(QString()).trimmed();
        if (!nomes.contains(nome))
            nomes << nome;
        const QString d = DescricaoGrupoParametro(nome, l.at(1).comoTexto().value_or(QString()), faixa);
        if (!descricoes.contains(d))
            descricoes << d;
    }
    QList<QVariantList> achadas;
    QSet<QString> linhasExistentes;
    QHash<QString, qint32> grupos;
    // An empty table skips both look-ups and ends in success with nothing written.
    if (!nomes.isEmpty()) {
        QVariantList v;
        for (const QString& n : nomes)
            v << n;
        if (!executa(QStringLiteral("SELECT DS_ARV_MERC_LINHA, CD_ARV_MERC_LINHA FROM EST_ARV_MERC_LINHA WHERE "
                                    "DS_ARV_MERC_LINHA IN (%1)")
                         .arg(marcadores(v.size())),
                     v, &achadas))
            return false;
        // A null code reads as 0 and does not count as an existing line.
        for (const QVariantList& a : achadas)
            if (a.at(1).toInt() > 0)
                linhasExistentes.insert(a.at(0).toString());
        v.clear();
        // Without this the line rows would be read as groups as well.
        achadas.clear();
        for (const QString& d : descricoes)
            v << d;
        // equality, never LIKE: "_" and "%" in a description are plain characters
        if (!executa(QStringLiteral("SELECT DS_GRP_PARAM, CD_GRP_PARAM FROM EST_ARV_MD_F_GRP_PARAM WHERE "
                                    "DS_GRP_PARAM IN (%1)")
                         .arg(marcadores(v.size())),
                     v, &achadas))
            return false;
        for (const QVariantList& a : achadas) {
            const qint32 c = a.at(1).toInt();
            auto it = grupos.find(a.at(0).toString());
            // When several groups share a description the lowest positive code is kept: 12, 0 and
            // 7 give 7.
            if (c > 0 && (it == grupos.end() || c < *it))
                grupos.insert(a.at(0).toString(), c);
        }
    }

    QMap<qint32, std::pair<QString, QString>> valores; // group -> EMAX, ESEG (the last row wins)
    int feitas = 0;
    for (const LinhaAccess& l : linhas) {
        ++r.lidas;
        OcorrenciaCurva o;
        o.faixa = faixa;
        o.linha = l.at(0).comoTexto().value_or(QString());
        o.curva = l.at(1).comoTexto().value_or(QString());
        o.grupo = DescricaoGrupoParametro(o.linha.trimmed(), o.curva, faixa);
        const QString emax = DecimalExato(l.at(2)), eseg = DecimalExato(l.at(3));
        // The first failing test names the situation, so a row with an unknown line and a null
        // EMAX is reported for the line.
        if (!linhasExistentes.contains(o.linha.trimmed())) {
            o.situacao = QStringLiteral("LINHA NAO ENCONTRADA");
        } else if (!grupos.contains(o.grupo)) {
            o.situacao = QStringLiteral("GRUPO NAO ENCONTRADO");
        } else if (emax.isEmpty() || eseg.isEmpty()) {
            o.situacao = QStringLiteral("VALOR NULO");
        } else {
            o.situacao = QStringLiteral("ATUALIZADO");
            // Two rows for group 7 both count as updated, but only one tuple for 7 reaches the
            // UPDATE, which therefore never has two candidates for a row.
            valores.insert(grupos.value(o.grupo), {emax, eseg});
        }
        o.situacao == QLatin1String("ATUALIZADO") ? ++r.atualizadas : ++r.recusadas;
        r.linhas << o;
        if (progresso)
            progresso(++feitas, int(linhas.size()));
    }
    // VALUES without a tuple is not valid SQL. Having every row refused is still a success; r
    // tells the caller.
    if (valores.isEmpty())
        return true;
    QStringList tuplas;
    QVariantList v;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        // A parameter inside VALUES has no column to take its type from, so each is cast. The
        // decimals travel as text and become DECIMAL on the server, without passing through a
        // binary float.
        tuplas << QStringLiteral("(CAST(? AS INTEGER), CAST(? AS DECIMAL(38,10)), CAST(? AS DECIMAL(38,10)))");
        // Bound in the order of the tuple's placeholders: code, EMAX, ESEG.
        v << it.key() << it->first << it->second;
    }
    return executa(QStringLiteral("UPDATE EST_ARV_MD_F_GRP_PARAM SET EMAX = V.EMAX, ESEG = V.ESEG FROM (VALUES ") +
                       tuplas.join(QStringLiteral(", ")) +
                       QStringLiteral(") AS V(CD_GRP_PARAM, EMAX, ESEG) WHERE EST_ARV_MD_F_GRP_PARAM.CD_GRP_PARAM = "
                                      "V.CD_GRP_PARAM"),
                   v);
}

} // namespace tarimo

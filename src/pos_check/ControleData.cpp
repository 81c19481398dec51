/*
 * Turns four central database reads into a flat list of tree nodes and offers that list as colours
 * and as copy text. CarregaControleData reads everything first, indexes versions and cash desks by
 * company and branch, and then walks companies, branches, version lines and cash desks in that
 * order. Arvore collects the nodes and drops repeated keys. TextoCopiaControleData depends on the
 * resulting order, since it expects a branch before the nodes under it.
 */
#include "pos_check/ControleData.h"

#include <QDate>
#include <QHash>
#include <tuple>
#include <QMap>
#include <QSet>

#include <QSqlQuery>

#include "core/dados/InstrucaoRegistrada.h"
#include "core/configuracao/Conexoes.h"
#include "core/dados/Dados.h"
#include "core/configuracao/Estado.h"
#include "core/erros/Falha.h"
#include "core/erros/TrataErro.h"
#include "core/dados/FormasSqlServer.h"

namespace tarimo {

namespace {

struct Versao {
    qint32 cdFilial, cdCx, tpSoft;
    QString versao;
};

struct LinhaVersao {
    qint32 tpSoft;
    const char* prefixo;
    const char* padrao; // nullptr: no line without a row
    CorNo cor;
};

// Order of the lines under a branch.
const LinhaVersao LinhasVersao[] = {
    {2, "Versão Banco de Dados.: ", "0.0.0", CorNo::Vermelho},
    {1, "Versão Pdv Nf.: ", "0.00.000", CorNo::Teal},
    {4, "Versão SNGPC.: ", "0.00.000", CorNo::Preto},
    {5, "Versão DllNotas.: ", "0.00.000", CorNo::Verde},
    {6, "Versão Motoqueiro.: ", "0.00.000", CorNo::Preto},
    {3, "Ùltima Carga de Dados Recebida.: ", nullptr, CorNo::TituloInativo},
};

// Pads with zeros but never cuts: 7 at width 3 gives "007", and 123 at width 2 stays "123".
QString digitos(qint64 valor, int largura) {
    return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0'));
}

QString aspas(const QString& texto) {
    return QLatin1Char('\'') + texto + QLatin1Char('\'');
}

class Arvore {
public:
    QList<NoControleData> nos;
    // The first node with a key wins. The key is recorded before the node is moved into the list,
    // because the move may empty it.
    void adiciona(NoControleData no) {
        if (chaves_.contains(no.chave))
            return; // a repeated key is skipped, as the tree refuses it
        chaves_.insert(no.chave);
        nos << std::move(no);
    }

private:
    QSet<QString> chaves_;
};

// One read of the tree on the central connection. A failure goes to the
// error window with Cancel and Repeat; Repeat runs the same read again.
bool le(ResultadoSql& resultado, const QString& sql) {
    const QString tela = QStringLiteral("FRM_CONTROL_DATA");
    for (;;) {
        // Each attempt gets a fresh query, and the precision policy has to be set before the
        // statement runs.
        QSqlQuery consulta(conexaoCentral());
        consulta.setNumericalPrecisionPolicy(QSql::HighPrecision);
        estado().ultimaInstrucao = sql;
        if (ExecutaRegistrada(consulta, sql)) {
            AnotaInstrucao(sql, tela);
            resultado.carrega(consulta);
            return true;
        }
        // True from TrataErro means Repeat and goes round the loop again; false ends the read and,
        // through the caller, the whole load.
        if (!TrataErro(falhaDeSql(consulta, tela), true, true, false, nullptr, false, tela))
            return false;
    }
}

} // namespace

QList<NoControleData> CarregaControleData(bool* ok) {
    // Cleared first and set again only at the very end, so each early return reports failure.
    if (ok)
        *ok = false;
    ResultadoSql empresas, filiais, caixas, versoes;
    if (!le(empresas, QStringLiteral("SELECT CD_EMP, RZ_EMP FROM PRC_EMP ORDER BY CD_EMP")))
        return {};
    if (!le(filiais, QStringLiteral("SELECT CD_EMP, CD_FILIAL, NM_FANT FROM PRC_FILIAL ORDER BY CD_EMP, CD_FILIAL")))
        return {};
    // Cash desks with a fiscal printer serial (blanks removed, null as "").
    // Every company's cash desks and versions: a branch code repeats across
    // companies, so the company is part of every key below.
    if (!le(caixas, QStringLiteral("SELECT PDV_DT_MOV.CD_FILIAL, PDV_DT_MOV.CD_CX, PDV_DT_MOV.DT_MOV, "
                                   "PDV_DT_MOV.ST_CX, PDV_DT_MOV.CD_EMP FROM PDV_DT_MOV INNER JOIN PDV_CX "
                                   "ON PDV_DT_MOV.CD_EMP = PDV_CX.CD_EMP "
                                   "AND PDV_DT_MOV.CD_FILIAL = PDV_CX.CD_FILIAL "
                                   "AND PDV_DT_MOV.CD_CX = PDV_CX.CD_CX "
                                   "WHERE REPLACE(COALESCE(PDV_CX.NR_SERIE_IMP, ''), ' ', '') <> '' "
                                   "ORDER BY PDV_DT_MOV.CD_EMP, PDV_DT_MOV.CD_FILIAL, PDV_DT_MOV.CD_CX")))
        return {};
    if (!le(versoes, QStringLiteral("SELECT CD_FILIAL, CD_CX, TP_SOFT, VERSAO, CD_EMP FROM PDV_VERSAO "
                                    "ORDER BY CD_EMP, CD_FILIAL, CD_CX, TP_SOFT")))
        return {};

    // First version per company, branch and kind, and per company, branch and
    // cash desk.
    using Chave3 = std::tuple<qint32, qint32, qint32>;
    // The first row per key is kept, so the result depends on the ORDER BY of the select.
    // versaoTipo takes the version from the lowest cash desk that has that kind, and versaoCaixa
    // takes the one with the lowest TP_SOFT of the desk.
    QMap<Chave3, QString> versaoTipo, versaoCaixa;
    while (versoes.next()) {
        const qint32 emp = versoes.value(4).toInt();
        const Versao v{versoes.value(0).toInt(), versoes.value(1).toInt(), versoes.value(2).toInt(),
                       versoes.value(3).toString().trimmed()};
        if (!versaoTipo.contains({emp, v.cdFilial, v.tpSoft}))
            versaoTipo.insert({emp, v.cdFilial, v.tpSoft}, v.versao);
        if (!versaoCaixa.contains({emp, v.cdFilial, v.cdCx}))
            versaoCaixa.insert({emp, v.cdFilial, v.cdCx}, v.versao);
    }
    struct Caixa {
        qint32 cdCx;
        QDate dtMov;
        qint32 stCx;
    };
    QMap<QPair<qint32, qint32>, QList<Caixa>> caixasFilial;
    while (caixas.next()) {
        const QVariant dt = caixas.value(2);
        // When the value does not convert directly, its first ten characters are tried as an ISO
        // date, which drops a time part. If that fails too, the date stays invalid and prints as
        // empty text.
        QDate data = dt.toDate();
        if (!data.isValid())
            data = QDate::fromString(dt.toString().left(10), Qt::ISODate);
        caixasFilial[{caixas.value(4).toInt(), caixas.value(0).toInt()}]
            << Caixa{caixas.value(1).toInt(), data, caixas.value(3).toInt()};
    }

    Arvore arvore;
    while (empresas.next()) {
        const qint32 cdEmp = empresas.value(0).toInt();
        const QString chaveEmpresa = aspas(QString::number(cdEmp) + QLatin1Char('E'));
        arvore.adiciona(
            {chaveEmpresa, {}, empresas.value(1).toString().trimmed(), NivelNo::Empresa, CorNo::Padrao, false});
        // The branch rows are walked once per company, so they must be rewound here; otherwise the
        // second company would find none left.
        filiais.first();
        for (bool ha = filiais.isValid(); ha; ha = filiais.next()) {
            if (filiais.value(0).toInt() != cdEmp)
                continue;
            const qint32 cdFilial = filiais.value(1).toInt();
            // Company 1 has the key '1E' and its branch 7 has '0107', quotes included. The letter
            // keeps company keys apart from the numeric ones.
            const QString chaveFilial = aspas(digitos(cdEmp, 2) + digitos(cdFilial, 2));
            arvore.adiciona({chaveFilial, chaveEmpresa, filiais.value(2).toString().trimmed(), NivelNo::Filial,
                             CorNo::Padrao, true});
            // A branch with no cash desk in the list keeps its own node but gets no version lines.
            const QList<Caixa> lista = caixasFilial.value({cdEmp, cdFilial});
            if (lista.isEmpty())
                continue;
            // Keys below the branch use three digits for it: company 1, branch 7 gives "01007",
            // and its cash desk 2 gives "0100702".
            const QString filial3 = digitos(cdEmp, 2) + digitos(cdFilial, 3);
            for (const LinhaVersao& l : LinhasVersao) {
                const auto achada = versaoTipo.constFind({cdEmp, cdFilial, l.tpSoft});
                // Only kind 3 has no default text, so its line is left out when the branch has no
                // such row. A missing kind 1 still shows "Versão Pdv Nf.: 0.00.000".
                if (achada == versaoTipo.constEnd() && !l.padrao)
                    continue;
                const QString texto = QString::fromUtf8(l.prefixo) +
                                      (achada != versaoTipo.constEnd() ? *achada : QString::fromUtf8(l.padrao));
                arvore.adiciona({aspas(filial3 + texto), chaveFilial, texto, NivelNo::Versao, l.cor, true});
            }
            // Several movement rows for one cash desk produce the same key, so only the first of
            // them appears.
            for (const Caixa& c : lista) {
                const QString chaveCaixa = filial3 + digitos(c.cdCx, 2);
                // Status 1 reads as open, and any other value, a null included, as closed.
                const QString linha =
                    QString::number(c.cdCx) + QStringLiteral(" - Data: ") +
                    c.dtMov.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - Status Caixa: ") +
                    (c.stCx == 1 ? QStringLiteral("Aberto") : QStringLiteral("Fechado Emitido Leitura Z"));
                arvore.adiciona({aspas(chaveCaixa), chaveFilial, linha, NivelNo::Caixa, CorNo::Padrao, true});
                const QString versao = QStringLiteral("Versão Pdv.: ") + digitos(c.cdCx, 3) + QStringLiteral(" - ") +
                                       versaoCaixa.value({cdEmp, cdFilial, c.cdCx}, QStringLiteral("0.00.000"));
                // This hangs from the branch, not from the cash desk, so both nodes are siblings
                // and the copy text picks up both.
                arvore.adiciona(
                    {aspas(chaveCaixa + versao), chaveFilial, versao, NivelNo::VersaoCaixa, CorNo::Azul, true});
            }
        }
    }
    if (ok)
        *ok = true;
    return arvore.nos;
}

bool CarregaArvoreControleData(ArvoreControleData& arvore) {
    bool ok = false;
    // The target is replaced even on failure, and is then empty.
    arvore = CarregaControleData(&ok);
    return ok;
}

int rgbCorNoData(CorNoData cor) {
    switch (cor) {
    case CorNo::Vermelho:
        return 0xFF0000;
    case CorNo::Teal:
        return 0x008080;
    case CorNo::Preto:
        return 0x000000;
    case CorNo::Verde:
        return 0x00FF00;
    case CorNo::Azul:
        return 0x0000FF;
    case CorNo::Padrao:
    case CorNo::TituloInativo:
        break;
    }
    return -1;
}

// filialAtual is null until the first branch, which tells whether a line is open and needs its CR
// LF. Branch A with nodes x and y, then branch B with none, gives A, TAB, x, TAB, y, CR LF, B, CR
// LF. Without any branch the text is empty.
QString TextoCopiaControleData(const QList<NoControleData>& nos) {
    QString texto;
    QString filialAtual;
    for (const NoControleData& no : nos) {
        if (no.nivel == NivelNo::Empresa)
            continue;
        if (no.nivel == NivelNo::Filial) {
            if (!filialAtual.isNull())
                texto += QStringLiteral("\r\n");
            filialAtual = no.chave;
            texto += no.texto;
        } else if (no.chavePai == filialAtual) {
            texto += QLatin1Char('\t') + no.texto;
        }
    }
    if (!filialAtual.isNull())
        texto += QStringLiteral("\r\n");
    return texto;
}

} // namespace tarimo

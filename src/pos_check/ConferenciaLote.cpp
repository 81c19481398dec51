#include "pos_check/ConferenciaLote.h"

#include "core/dados/Dados.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Mensagens.h"

namespace tarimo {

namespace {

// Column of "Encontrado" in each list.
int colunaEncontrado(Aba aba) {
    return aba == Aba::Recebimentos ? 6 : 8;
}

} // namespace

QList<qint32> CaixasAtivos(qint32 filial, bool* ok) {
    ResultadoSql r;
    Executa_Select(r, QStringLiteral("PDV_CX"), QStringLiteral("CD_CX"),
                   QStringLiteral("CD_EMP = 1 AND CD_FILIAL = ? AND STS_PDV = 0"), QStringLiteral("CD_CX"), false,
                   false, QString(), false, ConexaoEscolhaCentral, {filial});
    *ok = r.executado();
    QList<qint32> lista;
    while (r.next())
        lista << r.value(0).toInt();
    return lista;
}

namespace {

void erro(const QString& texto) {
    dialogos().mensagem(QString(), texto, Icone::Erro);
}

} // namespace

int LinhasDivergentes(Aba aba, const ResultadoLista& r) {
    const int encontrado = colunaEncontrado(aba);
    int n = 0;
    for (const LinhaConferencia& l : r.linhas) {
        bool diverge = l.celulas.value(encontrado) == TextoNaoImportadoMatriz || l.pintura == Pintura::Vermelho;
        if (aba == Aba::NaoFiscal)
            diverge = diverge || l.celulas.value(5).trimmed() != l.celulas.value(7).trimmed();
        n += diverge ? 1 : 0;
    }
    return n;
}

bool ListaDiverge(Aba aba, const ResultadoLista& r) {
    bool diverge = LinhasDivergentes(aba, r) > 0;
    for (int i = 1; i < r.totais.size(); ++i)
        diverge = diverge || r.totais[i].valor != r.totais[0].valor;
    return diverge;
}

bool FiscalDiverge(const ResultadoFiscal& r) {
    return r.faltando || r.cancelamentoDivergente || r.pendentes || r.uuidDivergente || r.totalLoja != r.totalMatriz ||
           r.cuponsMatriz != r.linhas.size();
}

ConferenciaLote::ConferenciaLote(const QList<ParametrosLoja>& lojas, const QDate& de, const QDate& ate, AbasLote abas)
    : lojas_(lojas), de_(de), ate_(ate), abas_(abas) {}

ResultadoLote ConferenciaLote::executa() {
    ResultadoLote res;
    res.cabecalhos = QStringList{"Filial",
                                 "Caixa",
                                 "Data",
                                 "Cupons loja",
                                 "Cupons matriz",
                                 "Faltando",
                                 "Cancelamento divergente",
                                 "Pendentes",
                                 "UUID divergente",
                                 "Total loja",
                                 "Total matriz",
                                 "Consolidacao loja",
                                 "Nao fiscais divergentes",
                                 "Recebimentos divergentes",
                                 "Receitas divergentes",
                                 "Situacao"};
    res.direita = {true, true, false, true, true, true, true, true, true, true, true, true, true, true, true, false};
    const int colunas = int(res.cabecalhos.size());
    auto linhaVazia = [&](const QString& filial, qint32 caixa, const QString& dia, const QString& situacao) {
        QStringList l(colunas);
        l[0] = filial;
        l[1] = QString::number(caixa);
        l[2] = dia;
        l[colunas - 1] = situacao;
        return l;
    };

    for (const ParametrosLoja& p : lojas_) {
        const QString filial = QStringLiteral("%1").arg(p.cdFilial, 3, 10, QLatin1Char('0'));
        bool ok = false;
        const QList<qint32> caixas = CaixasAtivos(p.cdFilial, &ok);
        if (!ok) {
            res.houveFalha = true;
            continue;
        }
        // Every branch starts from its own values; a branch without a
        // complete set or unreachable is reported on its lines.
        QString motivo;
        if (!p.completos()) {
            erro(QStringLiteral("Filial ") + filial + QStringLiteral(": ") + MsgParametrosLojaNaoEncontrados);
            motivo = QStringLiteral("SEM CONFIGURACAO");
        } else if (!ConectaBancoLoja(p.servidor, p.usuario, p.senha, p.banco, p.porta())) {
            erro(QStringLiteral("Filial ") + filial + QStringLiteral(": ") + MsgNaoConectouFilial);
            motivo = QStringLiteral("SEM CONEXAO");
        }
        for (qint32 caixa : caixas) {
            for (QDate dia = de_; dia <= ate_; dia = dia.addDays(1)) {
                const QString diaTexto = dia.toString(QStringLiteral("dd/MM/yyyy"));
                ++res.verificados;
                if (!motivo.isEmpty()) {
                    ++res.falhas;
                    res.houveFalha = true;
                    res.linhas << linhaVazia(filial, caixa, diaTexto, motivo);
                    continue;
                }
                if (progresso_)
                    progresso_(p.cdFilial, caixa, dia);
                FiltroConferencia f;
                f.filial = p.cdFilial;
                f.caixa = caixa;
                f.data = dia;
                QStringList l = linhaVazia(filial, caixa, diaTexto, QString());
                bool falhou = false, diverge = false;
                if (abas_.fiscal) {
                    const ResultadoFiscal r = ConfereFiscal(f);
                    falhou = r.situacao != Situacao::Ok;
                    if (!falhou) {
                        diverge = FiscalDiverge(r);
                        l[3] = QString::number(r.linhas.size());
                        l[4] = QString::number(r.cuponsMatriz);
                        l[5] = QString::number(r.faltando);
                        l[6] = QString::number(r.cancelamentoDivergente);
                        l[7] = QString::number(r.pendentes);
                        l[8] = QString::number(r.uuidDivergente);
                        l[9] = r.totalLoja.ptBr();
                        l[10] = r.totalMatriz.ptBr();
                        l[11] = r.consolidacaoValor.ptBr();
                    }
                }
                const struct {
                    bool pedida;
                    Aba aba;
                    int coluna;
                } listas[] = {{abas_.naoFiscal, Aba::NaoFiscal, 12},
                              {abas_.recebimentos, Aba::Recebimentos, 13},
                              {abas_.receitas, Aba::Receitas, 14}};
                for (const auto& lista : listas) {
                    if (!lista.pedida || falhou)
                        continue;
                    const ResultadoLista r = lista.aba == Aba::NaoFiscal      ? ConfereNaoFiscal(f)
                                             : lista.aba == Aba::Recebimentos ? ConfereRecebimentos(f)
                                                                              : ConfereReceitas(f);
                    falhou = r.situacao != Situacao::Ok;
                    if (falhou)
                        break;
                    const int n = LinhasDivergentes(lista.aba, r);
                    l[lista.coluna] = QString::number(n);
                    diverge = diverge || ListaDiverge(lista.aba, r);
                }
                if (falhou) {
                    ++res.falhas;
                    res.houveFalha = true;
                    res.linhas << linhaVazia(filial, caixa, diaTexto, QStringLiteral("ERRO"));
                    continue;
                }
                diverge ? ++res.divergentes : ++res.iguais;
                l[colunas - 1] = diverge ? QStringLiteral("DIVERGENTE") : QStringLiteral("OK");
                res.linhas << l;
            }
        }
        DesconectaBancoLoja();
    }
    return res;
}

} // namespace tarimo

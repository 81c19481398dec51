// Read-only check of what would spoil the SPED PIS/COFINS files of an economic
// group over a period: the same searches as the adjustments window, without a
// login and without writing anything. Meant to be scheduled.
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <cstdlib>
#include <unistd.h>

#include "core/interface/Terminal.h"
#include "core/configuracao/Inicio.h"
#include "core/configuracao/Conexao.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/erros/Encerramento.h"
#include "core/erros/TrataErro.h"
#include "core/interface/Dialogos.h"
#include "core/interface/Mensagens.h"
#include "sped/FiltrosSped.h"
#include "sped/MapasResumo.h"

using namespace tarimo;

namespace {

constexpr int SaidaNada = 0;
constexpr int SaidaOcorrencias = 1;
constexpr int SaidaErro = 2;

QTextStream& saida() { return saidaTerminal(); }
QTextStream& erro() { return erroTerminal(); }

void falha(const QString& texto) {
    erro() << texto << Qt::endl;
}

const QString Uso = QStringLiteral(
    "Uso:\n"
    "  tarimo-sped-verifica --grupo N --de DD/MM/AAAA --ate DD/MM/AAAA [--filial N]...\n"
    "                       [--tipo mapas|participantes|chaves|canceladas|series]... [--formato csv|texto]\n"
    "Sem --filial: todas as filiais ativas do grupo. Sem --tipo: todos os tipos disponíveis (mapas).\n"
    "Saída: 0 nada encontrado, 1 ocorrências encontradas, 2 erro.");

const QStringList TiposConhecidos{"mapas", "participantes", "chaves", "canceladas", "series"};
const QStringList TiposDisponiveis{"mapas"};

struct Argumentos {
    QString grupo, de, ate;
    QStringList filiais, tipos;
    QString formato = QStringLiteral("texto");
    bool ajuda = false;
};

bool leArgumentos(const QStringList& a, Argumentos& r) {
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        if (op == QLatin1String("--help") || op == QLatin1String("-h")) {
            r.ajuda = true;
            return true;
        }
        static const QStringList comValor = {"--grupo", "--de", "--ate", "--filial", "--tipo", "--formato"};
        if (!comValor.contains(op) || i + 1 >= a.size()) {
            falha(QStringLiteral("Argumento inválido: ") + op + QLatin1Char('\n') + Uso);
            return false;
        }
        const QString v = a[++i];
        if (op == QLatin1String("--grupo"))
            r.grupo = v;
        else if (op == QLatin1String("--de"))
            r.de = v;
        else if (op == QLatin1String("--ate"))
            r.ate = v;
        else if (op == QLatin1String("--filial"))
            r.filiais << v;
        else if (op == QLatin1String("--tipo"))
            r.tipos << v;
        else
            r.formato = v;
    }
    if (r.formato != QLatin1String("csv") && r.formato != QLatin1String("texto")) {
        falha(QStringLiteral("Formato inválido: ") + r.formato + QStringLiteral(" (use csv ou texto)"));
        return false;
    }
    for (const QString& t : std::as_const(r.tipos)) {
        if (!TiposConhecidos.contains(t)) {
            falha(QStringLiteral("Tipo inválido: ") + t +
                  QStringLiteral(" (use mapas, participantes, chaves, canceladas ou series)"));
            return false;
        }
        if (!TiposDisponiveis.contains(t)) {
            falha(QStringLiteral("Tipo ainda não disponível nesta versão: ") + t);
            return false;
        }
    }
    if (r.tipos.isEmpty())
        r.tipos = TiposDisponiveis;
    r.tipos.removeDuplicates();
    return true;
}

std::optional<qint32> codigo(const QString& texto) {
    bool ok = false;
    const qint32 v = texto.trimmed().toInt(&ok);
    if (!ok || v <= 0 || v > 32767)
        return std::nullopt;
    return v;
}

// "1234,56": the decimal comma, no grouping.
QString valorCsv(const Dinheiro& d) {
    return d.ptBr().remove(QLatin1Char('.'));
}

const QStringList Cabecalho{"Ocorrencia", "Filial", "Data",         "Caixa",     "Tipo",
                            "Numero",     "Valor",  "Participante", "Documento", "Detalhe"};

void imprime(const QList<QStringList>& linhas, const QMap<QString, int>& contagem, const QStringList& tipos, bool csv) {
    if (csv) {
        saida() << Cabecalho.join(QLatin1Char(';')) << '\n';
        for (const QStringList& l : linhas) {
            QStringList c;
            for (const QString& v : l)
                c << tarimo::CampoCsv(v);
            saida() << c.join(QLatin1Char(';')) << '\n';
        }
    } else {
        QList<qsizetype> larguras;
        for (const QString& h : Cabecalho)
            larguras << h.size();
        for (const QStringList& l : linhas)
            for (qsizetype i = 0; i < l.size(); ++i)
                larguras[i] = qMax(larguras[i], l[i].size());
        auto linha = [&](const QStringList& l) {
            QStringList c;
            for (qsizetype i = 0; i < l.size(); ++i)
                c << (i == 6 ? l[i].rightJustified(larguras[i]) : l[i].leftJustified(larguras[i]));
            saida() << c.join(QStringLiteral("  ")).trimmed() << '\n';
        };
        linha(Cabecalho);
        for (const QStringList& l : linhas)
            linha(l);
        saida() << '\n';
    }
    for (const QString& t : tipos)
        saida() << QStringLiteral("#%1=%2\n").arg(t).arg(contagem.value(t));
    saida().flush();
}

int verifica(const Argumentos& a) {
    const auto recusa = ValidaFiltrosSped(a.de, a.ate, true, !a.grupo.trimmed().isEmpty());
    if (recusa) {
        MsgInconsistencia(recusa->mensagem);
        return SaidaErro;
    }
    const auto grupo = codigo(a.grupo);
    if (!grupo) {
        falha(QStringLiteral("Grupo econômico inválido: ") + a.grupo);
        return SaidaErro;
    }
    QList<qint32> pedidas;
    for (const QString& f : a.filiais) {
        const auto c = codigo(f);
        if (!c) {
            falha(QStringLiteral("Filial inválida: ") + f);
            return SaidaErro;
        }
        pedidas << *c;
    }
    const QDate de = DataDigitada(a.de), ate = DataDigitada(a.ate);
    for (const QString& t : a.tipos) {
        Q_UNUSED(t);
        if (RecusaLimiteGrupo3(*grupo, ate, TipoOcorrencia::Mapas)) {
            MsgInconsistencia(MsgLimiteGrupo3);
            return SaidaErro;
        }
    }

    const QString ini = DiretorioWindows() + QStringLiteral("/VELA2.ini");
    if (!QFileInfo::exists(ini)) {
        falha(QStringLiteral("Arquivo de configuração não encontrado: ") + ini);
        return SaidaErro;
    }
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        falha(QStringLiteral("Não foi possível abrir a conexão com o banco de dados central."));
        return SaidaErro;
    }
    estado().cdEmp = 1;
    QList<qint32> filiais;
    bool grupoAtivo = false;
    if (!FiliaisAtivasDoGrupo(*grupo, filiais, &grupoAtivo))
        return SaidaErro;
    if (!grupoAtivo) {
        falha(QStringLiteral("Grupo econômico %1 não cadastrado ou inativo.").arg(*grupo));
        return SaidaErro;
    }
    if (!pedidas.isEmpty()) {
        for (qint32 f : pedidas)
            if (!filiais.contains(f)) {
                falha(QStringLiteral("Filial %1 não é uma filial ativa do grupo econômico %2.")
                          .arg(f, 3, 10, QLatin1Char('0'))
                          .arg(*grupo));
                return SaidaErro;
            }
        filiais = pedidas;
    }
    if (filiais.isEmpty()) {
        MsgInconsistencia(MsgEscolhaFilial);
        return SaidaErro;
    }

    QList<QStringList> linhas;
    QMap<QString, int> contagem;
    if (a.tipos.contains(QStringLiteral("mapas"))) {
        QList<DiaSemMapa> dias;
        if (!BuscaMapasNaoGravados(de, ate, filiais, dias))
            return SaidaErro;
        for (const DiaSemMapa& d : dias)
            linhas << QStringList{QStringLiteral("MAPA_NAO_GRAVADO"),
                                  QStringLiteral("%1").arg(d.filial, 3, 10, QLatin1Char('0')),
                                  d.dia.toString(QStringLiteral("dd/MM/yyyy")),
                                  QStringLiteral("%1").arg(d.caixa, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("mapas"),
                                  QString(),
                                  valorCsv(d.vendas),
                                  QString(),
                                  QString(),
                                  QStringLiteral("descontos ") + valorCsv(d.descontos)};
        contagem.insert(QStringLiteral("mapas"), int(dias.size()));
    }
    imprime(linhas, contagem, a.tipos, a.formato == QLatin1String("csv"));
    return linhas.isEmpty() ? SaidaNada : SaidaOcorrencias;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tarimo::IniciaProduto(QStringLiteral(TARIMO_PRODUTO), QStringLiteral("Sped Pis Cofins"));
    InstalaSeamsTerminal(SaidaErro);

    Argumentos a;
    if (!leArgumentos(app.arguments(), a))
        return SaidaErro;
    if (a.ajuda) {
        saida() << Uso << '\n';
        return SaidaNada;
    }
    const int resultado = verifica(a);
    conexaoCentral().close();
    return resultado;
}

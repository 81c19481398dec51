/*
 * Turns a request typed on the command line into rows of text, one per occurrence found. The
 * request passes a chain of refusals before any search: kinds, filters and codes are judged as
 * typed, then the settings and the central connection, then the group and its branches, and last
 * the ERP connection. The searches are entries of one table; each has the same signature, appends
 * to a list handed to it and answers false when a read fails. The result keeps ok false until the
 * last chosen kind has finished, so rows present in a result that is not ok are a partial run.
 */
#include "sped/VerificacaoSped.h"

#include "core/configuracao/Conexao.h"
#include "core/configuracao/ConexaoErp.h"
#include "core/configuracao/Conexoes.h"
#include "core/configuracao/Estado.h"
#include "core/configuracao/Ini.h"
#include "core/dados/Dados.h"
#include "core/dados/Dinheiro.h"
#include "core/interface/Terminal.h"
#include "sped/ChavesVerificacao.h"
#include "sped/MapasResumo.h"
#include "sped/Participantes.h"
#include "sped/SerieEntrada.h"

#include <optional>

namespace tarimo {

namespace {

// A participant's wrong document is said in the occurrence's own detail.
const QString MarcaDocumentoInvalido = QStringLiteral(" (CPF ou CNPJ inválido)");

// Blanks around the number are ignored and the range is 1 to 32767, the largest signed 16-bit
// value: " 12 " gives 12, while "0", "-3", "40000", "12a" and an empty text give nothing. Used for
// the group and for each branch.
std::optional<qint32> codigo(const QString& texto) {
    bool ok = false;
    const qint32 v = texto.trimmed().toInt(&ok);
    if (!ok || v <= 0 || v > 32767)
        return std::nullopt;
    return v;
}

// Rows are appended to whatever the list holds; false means the search failed, and then nothing
// was added.
bool VerificaMapas(const FiltroVerificacao& f, QList<LinhaVerificacao>& linhas) {
    QList<DiaSemMapa> dias;
    if (!BuscaMapasNaoGravados(f.de, f.ate, f.filiais, dias))
        return false;
    for (const DiaSemMapa& d : dias) {
        LinhaVerificacao l;
        l.ocorrencia = QStringLiteral("MAPA_NAO_GRAVADO");
        l.filial = FilialVerificacao(d.filial);
        l.data = d.dia.toString(QStringLiteral("dd/MM/yyyy"));
        // Three is the least width, filled with zeros on the left: 7 becomes "007", and 1234 stays
        // whole.
        l.caixa = QStringLiteral("%1").arg(d.caixa, 3, 10, QLatin1Char('0'));
        l.tipo = QStringLiteral("mapas");
        l.valor = ValorVerificacao(d.vendas);
        l.detalhe = QStringLiteral("descontos ") + ValorVerificacao(d.descontos);
        linhas << l;
    }
    return true;
}

// Central rules only: the outside ERP is not read by this kind.
bool VerificaParticipantes(const FiltroVerificacao& f, QList<LinhaVerificacao>& linhas) {
    // The values follow the order of the fields in FiltroParticipantes, so a field put in the
    // middle of that struct shifts them. The last two set somenteCodigoZero and consultaErp to
    // false; the same filter then serves the four searches below.
    FiltroParticipantes p{f.de, f.ate, f.filiais, false, false};
    const BuscaNotas naoCadastrados = BuscaParticipantesNaoLocalizados(p);
    if (!naoCadastrados.ok)
        return false;
    for (const NotaParticipante& n : naoCadastrados.linhas) {
        LinhaVerificacao l;
        l.ocorrencia = QStringLiteral("PARTICIPANTE_NAO_CADASTRADO");
        l.filial = FilialVerificacao(n.filial);
        l.tipo = n.tipoTexto();
        l.numero = QString::number(n.numero);
        l.valor = ValorVerificacao(n.valor);
        l.participante = n.chave();
        linhas << l;
    }
    const BuscaSemCidade semCidade = BuscaParticipantesCidadeInvalida(p);
    if (!semCidade.ok)
        return false;
    // One row per participant rather than per invoice, so branch, date, number and value stay
    // empty in the report.
    for (const ParticipanteSemCidade& s : semCidade.linhas) {
        LinhaVerificacao l;
        l.ocorrencia = QStringLiteral("PARTICIPANTE_SEM_CIDADE");
        l.tipo = s.tipo;
        // The row holds its kind as text and not as DEST_ORIG, so the key is put together here in
        // the form ChaveParticipante gives: "CLI" and 123 make "CLI_123".
        l.participante = s.tipo + QLatin1Char('_') + QString::number(s.codigo);
        l.documento = s.documento;
        l.detalhe = s.nome + (s.documentoInvalido ? MarcaDocumentoInvalido : QString());
        linhas << l;
    }
    const BuscaInscricao inscricao = BuscaInscricaoEstadual(p);
    if (!inscricao.ok)
        return false;
    for (const ClienteInscricao& c : inscricao.linhas) {
        LinhaVerificacao l;
        l.ocorrencia = QStringLiteral("INSCRICAO_ESTADUAL");
        l.tipo = QStringLiteral("CLI");
        l.participante = ChaveParticipante(DestOrigCliente, c.codigo);
        l.documento = c.documento;
        // A null and a registration of blanks are told the same way, as blank; anything else is
        // shown trimmed after the label, so " 123 " ends as "inscrição estadual 123".
        l.detalhe = c.inscricaoNula || c.inscricao.trimmed().isEmpty()
                        ? QStringLiteral("inscrição estadual em branco")
                        : QStringLiteral("inscrição estadual ") + c.inscricao.trimmed();
        if (c.documentoInvalido)
            l.detalhe += MarcaDocumentoInvalido;
        linhas << l;
    }
    const BuscaNotas documentos = BuscaDocumentosInvalidos(p);
    if (!documentos.ok)
        return false;
    for (const NotaParticipante& n : documentos.linhas) {
        LinhaVerificacao l;
        l.ocorrencia = QStringLiteral("DOCUMENTO_INVALIDO");
        l.tipo = SiglaParticipante(n.destOrig);
        l.participante = n.chave();
        l.documento = n.documento;
        l.detalhe = n.nome;
        linhas << l;
    }
    return true;
}

// Works in two steps: the series found in the period, then one invoice search for each of them.
// The rows therefore come grouped by series, in the order of the shown text, and a failure in a
// later series returns false with the earlier rows already in the list.
bool VerificaSeries(const FiltroVerificacao& f, QList<LinhaVerificacao>& linhas) {
    const FiltroSerie filtro{f.de, f.ate, f.filiais};
    QList<SerieNf> series;
    if (!SeriesNaoEletronicasComChave(filtro, series))
        return false;
    for (const SerieNf& s : std::as_const(series)) {
        const BuscaSerie b = BuscaNotasSerie(filtro, s.codigo);
        if (!b.ok)
            return false;
        for (const NotaSerie& n : b.linhas) {
            LinhaVerificacao l;
            l.ocorrencia = QStringLiteral("SERIE_NAO_ELETRONICA");
            l.filial = FilialVerificacao(n.filial);
            l.data = n.data.toString(QStringLiteral("dd/MM/yyyy"));
            l.tipo = QStringLiteral("ENT");
            l.numero = QString::number(n.numero);
            l.valor = ValorVerificacao(n.valor);
            // Here the column receives the name and code as the search built them, not a key such
            // as "CLI_123" as in the participant checks.
            l.participante = n.destinatario;
            l.detalhe = QStringLiteral("série %1 (código %2), chave %3").arg(s.texto).arg(s.codigo).arg(n.chave);
            linhas << l;
        }
    }
    return true;
}

// Closes what the run opened, whatever way it ends.
struct FechaConexoes {
    // Runs at every return after the guard is declared, also when opening the central connection
    // failed. The ERP connection is closed on condition because many runs do not open it.
    ~FechaConexoes() {
        if (conexaoErp().isOpen())
            conexaoErp().close();
        conexaoCentral().close();
    }
};

} // namespace

// Ten titles that must keep the order of LinhaVerificacao::campos(), since rows and header are
// matched by position alone.
const QStringList& CabecalhoVerificacao() {
    static const QStringList c{"Ocorrencia", "Filial", "Data",         "Caixa",     "Tipo",
                               "Numero",     "Valor",  "Participante", "Documento", "Detalhe"};
    return c;
}

const QStringList& TiposConhecidosVerificacao() {
    static const QStringList t{"mapas", "participantes", "chaves", "canceladas", "series"};
    return t;
}

// executa keeps pointers to these entries during a run, which holds because the list is built once
// and is constant.
const QList<TipoVerificacao>& TiposVerificacao() {
    // One entry per kind that can run, in report order.
    static const QList<TipoVerificacao> tipos{
        {QStringLiteral("mapas"), TipoOcorrencia::Mapas, false, VerificaMapas},
        {QStringLiteral("participantes"), TipoOcorrencia::Participantes, false, VerificaParticipantes},
        {QStringLiteral("chaves"), TipoOcorrencia::Chaves, false, VerificaChaves},
        {QStringLiteral("canceladas"), TipoOcorrencia::Canceladas, true, VerificaCanceladas},
        {QStringLiteral("series"), TipoOcorrencia::Series, false, VerificaSeries},
    };
    return tipos;
}

// ptBr groups the thousands with dots, so removing them leaves the decimal comma alone: "1.234,56"
// becomes "1234,56".
QString ValorVerificacao(const Dinheiro& valor) {
    return valor.ptBr().remove(QLatin1Char('.'));
}

QString FilialVerificacao(qint32 filial) {
    return QStringLiteral("%1").arg(filial, 3, 10, QLatin1Char('0'));
}

// Each early return leaves ok false. Where erro is also empty, the called function is taken to
// have reported the failure itself; the other exits set the text to be shown.
ResultadoVerificacao VerificacaoSped::executa(const PedidoVerificacao& p) {
    ResultadoVerificacao r;
    QList<const TipoVerificacao*> escolhidos;
    // Without a kind named, every kind; those that read the outside ERP only
    // where this workstation has its settings, so a scheduled check of the
    // central rules does not fail for want of them (said on standard error).
    const bool erpNoIni = p.tipos.isEmpty() && ErpNoArquivoIni(CaminhoArquivoIni(QStringLiteral("VELA2.ini")));
    // The walk goes over the table and not over the names asked for, so the run follows the
    // table's order and a name given twice runs once: "series", "mapas" runs mapas first.
    for (const TipoVerificacao& t : TiposVerificacao()) {
        if (!p.tipos.isEmpty()) {
            if (p.tipos.contains(t.nome))
                escolhidos << &t;
        } else if (!t.precisaErp || erpNoIni) {
            escolhidos << &t;
        } else {
            r.avisos << QStringLiteral("Tipo %1 não verificado: %2").arg(t.nome, MsgErpNaoConfigurado);
        }
    }
    // One name without a table entry refuses the whole run, even beside valid ones, and before a
    // connection is opened.
    for (const QString& t : p.tipos) {
        const bool registrado = std::any_of(TiposVerificacao().begin(), TiposVerificacao().end(),
                                            [&](const TipoVerificacao& k) { return k.nome == t; });
        if (!registrado) {
            r.erro = QStringLiteral("Tipo ainda não disponível nesta versão: ") + t;
            return r;
        }
    }

    if (const auto recusa = ValidaFiltrosSped(p.de, p.ate, true, !p.grupo.trimmed().isEmpty())) {
        r.erro = recusa->mensagem;
        return r;
    }
    const auto grupo = codigo(p.grupo);
    if (!grupo) {
        r.erro = QStringLiteral("Grupo econômico inválido: ") + p.grupo;
        return r;
    }
    QList<qint32> pedidas;
    for (const QString& f : p.filiais) {
        const auto c = codigo(f);
        if (!c) {
            r.erro = QStringLiteral("Filial inválida: ") + f;
            return r;
        }
        pedidas << *c;
    }
    FiltroVerificacao filtro;
    filtro.grupo = *grupo;
    filtro.de = DataDigitada(p.de);
    filtro.ate = DataDigitada(p.ate);
    // A single kind over the limit stops the run; the others are not run without it.
    for (const TipoVerificacao* t : std::as_const(escolhidos))
        if (RecusaLimiteGrupo3(*grupo, filtro.ate, t->ocorrencia)) {
            r.erro = MsgLimiteGrupo3;
            return r;
        }

    if (!ConfiguracaoPresente(QStringLiteral("VELA2.ini")))
        return r;
    // Declared before the opening, so that the returns below need no closing code of their own.
    FechaConexoes fecha;
    if (!AbreConexao(conexaoCentral(), QStringLiteral("VELA2.ini"))) {
        r.erro = QStringLiteral("Não foi possível abrir a conexão com o banco de dados central.");
        return r;
    }
    // Shared program state, set before the branches are looked up and left at 1 when the run ends.
    estado().cdEmp = 1;
    bool grupoAtivo = false;
    // Fills the filter with the group's active branches. The separate flag tells an unknown or
    // inactive group from an active one that has no branches, which is refused further down.
    if (!FiliaisAtivasDoGrupo(*grupo, filtro.filiais, &grupoAtivo))
        return r;
    if (!grupoAtivo) {
        r.erro = QStringLiteral("Grupo econômico %1 não cadastrado ou inativo.").arg(*grupo);
        return r;
    }
    // Requested branches must all be among the active ones; then they replace the group's list.
    // With 1, 2 and 3 active and 2 asked for, the searches receive 2 alone.
    if (!pedidas.isEmpty()) {
        for (qint32 f : std::as_const(pedidas))
            if (!filtro.filiais.contains(f)) {
                // a code that names no branch at all is said so
                ResultadoSql cadastro;
                // A false here may be a missing row or a failed statement, hence the executado()
                // test before the message is chosen.
                const bool existe = ExecutaConsulta(
                    cadastro, QStringLiteral("SELECT CD_FILIAL FROM PRC_FILIAL WHERE CD_EMP = 1 AND CD_FILIAL = ?"),
                    {f});
                if (!cadastro.executado())
                    return r;
                r.erro = existe ? QStringLiteral("Filial %1 não é uma filial ativa do grupo econômico %2.")
                                      .arg(FilialVerificacao(f))
                                      .arg(*grupo)
                                : QStringLiteral("Filial %1 não cadastrada.").arg(FilialVerificacao(f));
                return r;
            }
        filtro.filiais = pedidas;
    }
    // Reached with an empty list when no branch was asked for and the group has none active.
    if (filtro.filiais.isEmpty()) {
        r.erro = MsgEscolhaFilial;
        return r;
    }
    // Opened last, so a request refused for its group or branches does not touch the ERP.
    const bool precisaErp =
        std::any_of(escolhidos.begin(), escolhidos.end(), [](const TipoVerificacao* t) { return t->precisaErp; });
    if (precisaErp && !AbreConexaoErp())
        return r;

    // Each kind gets a fresh list, so one that fails half way adds none of its rows to the result.
    // A kind that finds nothing still enters the count with 0, which sets it apart from one that
    // did not run.
    for (const TipoVerificacao* t : std::as_const(escolhidos)) {
        QList<LinhaVerificacao> linhas;
        if (!t->busca(filtro, linhas))
            return r;
        r.tipos << t->nome;
        r.contagem.insert(t->nome, int(linhas.size()));
        r.linhas << linhas;
    }
    r.ok = true;
    return r;
}

} // namespace tarimo

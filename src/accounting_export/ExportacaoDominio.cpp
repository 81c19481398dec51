#include "accounting_export/ExportacaoDominio.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <map>
#include <vector>

#include "accounting_export/ConsultasDominio.h"
#include "accounting_export/Registros.h"
#include "core/dados/LeitorSequencial.h"

namespace tarimo::dominio {

QString NomeArquivoDominio(const QDateTime& momento) {
    return QStringLiteral("D") + momento.toString(QStringLiteral("ddMMyyyyHHmm")) + QStringLiteral(".txt");
}

namespace {

// Ends the run; the text says why.
struct Interrompe {
    QString motivo;
};

class LinhaLeitor final : public LinhaFonte {
public:
    explicit LinhaLeitor(const LeitorSequencial& l) : l_(l) {}
    QVariant valor(const QString& coluna) const override { return l_.valor(coluna); }

private:
    const LeitorSequencial& l_;
};

using ChaveDia = std::pair<QDate, int>; // day, cash desk

QString textoDia(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// A row of the items' summary of one cash desk's day.
struct ResumoItem {
    QString trib;
    Decimal aliquota;
    bool servico = false;
    int estado = 2; // 0 in the branch's state, 1 outside, 2 client without a city
    bool pisCofins = false;
    Decimal total, totalAliquota, desconto;
};

struct Fechamento {
    LinhaMapa linha;
    QDate dia;
    int caixa = 0;
    qint64 controle = 0;
};

Decimal decimal(const QVariant& v) {
    return Decimal::deVariant(v).value_or(Decimal());
}

bool semMovimento(const Fechamento& f) {
    return decimal(f.linha.valor(QStringLiteral("VLR_GT_FIN"))) == decimal(f.linha.valor(QStringLiteral("VLR_GT_INI")));
}

class Execucao {
public:
    Execucao(QSqlDatabase c, const Dialeto& d, qint16 empresa, const OpcoesDominio& o, ArquivoDominio& a,
             const std::function<void(const QString&, int, int)>& p, const bool& cancelado)
        : leitor_(c, d), sql_(d), empresa_(empresa), o_(o), arquivo_(a), progresso_(p), cancelado_(cancelado) {
        reg_.unidades = o.unidades;
        reg_.fixarUn = o.fixarUn;
        reg_.consumidorFinal = o.consumidorFinal;
        dias_ = o.inicio.isValid() && o.fim.isValid() ? int(std::max<qint64>(1, o.inicio.daysTo(o.fim) + 1)) : 1;
        relogio_.start();
    }

    void roda();
    int instrucoes() const { return leitor_.instrucoes(); }

private:
    // --- reading -------------------------------------------------------------
    void abre(const QString& grupo, const QString& sql, const QVariantList& parametros) {
        grupo_ = grupo;
        if (!leitor_.abre(sql, parametros))
            throw Interrompe{QStringLiteral("Falha ao ler %1: %2").arg(grupo, leitor_.falha().texto)};
    }
    bool proxima() {
        if (leitor_.proxima())
            return true;
        if (!leitor_.falha().vazia())
            throw Interrompe{QStringLiteral("Falha ao ler %1: %2").arg(grupo_, leitor_.falha().texto)};
        leitor_.fecha();
        return false;
    }
    QVariantList periodo() const { return {o_.inicio, o_.fim.addDays(1)}; }
    QVariantList empresaFilialPeriodo() const { return QVariantList{empresa_, o_.filial} + periodo(); }

    // --- writing -------------------------------------------------------------
    void escreve(const QStringList& campos) {
        if (!arquivo_.escreve(campos))
            throw Interrompe{arquivo_.erro()};
    }
    // Builds and writes one record; a required null names the record, the
    // column and the document.
    template <typename F> void registro(const char* tipo, const std::function<QString()>& documento, F&& monta) {
        QStringList campos;
        try {
            campos = monta();
        } catch (const ValorNulo& v) {
            throw Interrompe{QStringLiteral("Registro %1: a coluna %2 está vazia (%3).")
                                 .arg(QLatin1String(tipo), v.coluna, documento())};
        }
        escreve(campos);
    }

    void etapa(const QString& texto) {
        etapa_ = texto;
        informa(0, true);
    }
    void informa(int valor, bool sempre = false) {
        if (!sempre && relogio_.elapsed() < 100)
            return;
        relogio_.restart();
        if (progresso_)
            progresso_(etapa_, std::min(valor, dias_), dias_);
        if (cancelado_)
            throw Interrompe{QStringLiteral("Exportação cancelada.")};
    }
    int diaDoPeriodo(const QDate& d) const { return o_.inicio.isValid() ? int(o_.inicio.daysTo(d)) + 1 : 0; }

    qint32 acumulador(const QString& cfop, bool cancelamento, bool desconto) const {
        if (cancelamento)
            return acumuladorCancelamento_;
        if (desconto)
            return acumuladorDesconto_;
        return acumuladoresCfop_.value(cfop, 0);
    }

    // --- groups ----------------------------------------------------------------
    void leConsultasIniciais();
    void leFechamentos();
    void participantes();
    void produtos();
    void cadastrosSimples();
    void notas();
    void reducoes();
    void escreveFechamento(const Fechamento& f);

    LeitorSequencial leitor_;
    ConsultasDominio sql_;
    qint16 empresa_;
    const OpcoesDominio& o_;
    ArquivoDominio& arquivo_;
    const std::function<void(const QString&, int, int)>& progresso_;
    const bool& cancelado_;
    OpcoesRegistro reg_;
    QElapsedTimer relogio_;
    QString etapa_, grupo_;
    int dias_ = 1;

    QVariant cgc_;
    QString uf_;
    QDate dataServidor_;
    Decimal pis_, cofins_;
    QHash<QString, qint32> acumuladoresCfop_;
    qint32 acumuladorCancelamento_ = 0, acumuladorDesconto_ = 0;

    std::vector<Fechamento> fechamentos_;
    std::map<ChaveDia, qint64> cancelamentos_;
    QHash<qint64, QList<std::pair<Decimal, Decimal>>> complementos_; // control -> (rate, base)
    std::map<ChaveDia, QList<ResumoItem>> resumo_;
};

void Execucao::leConsultasIniciais() {
    abre(
        QStringLiteral("a filial"),
        sql_.filial(true),
        {empresa_, o_.filial});
    if (!proxima())
        throw Interrompe{QStringLiteral("Filial %1 não encontrada.").arg(o_.filial, 3, 10, QLatin1Char('0'))};
    cgc_ = leitor_.valor(QStringLiteral("CGC"));
    uf_ = Texto(leitor_.valor(QStringLiteral("UF"))).trimmed();
    const QVariant agora = leitor_.valor(QStringLiteral("AGORA"));
    dataServidor_ = agora.typeId() == QMetaType::QDateTime ? agora.toDateTime().date()
                                                           : QDate::fromString(agora.toString().left(10), Qt::ISODate);
    while (proxima()) {
    }
    // Without the branch's state every sale would count as interstate.
    if (uf_.isEmpty())
        throw Interrompe{QStringLiteral("A filial %1 não tem UF cadastrada (cidade da filial).")
                             .arg(o_.filial, 3, 10, QLatin1Char('0'))};

    abre(QStringLiteral("as alíquotas de PIS e COFINS"), sql_.aliquotas(), {});
    while (proxima()) {
        const int tipo = leitor_.valor(0).toInt();
        const Decimal taxa = decimal(leitor_.valor(1));
        (tipo == 1 ? pis_ : cofins_) = taxa;
    }

    abre(QStringLiteral("os acumuladores"), sql_.acumuladores(), {});
    while (proxima()) {
        // Rows come by code: the first one seen is the lowest.
        const qint32 codigo = leitor_.valor(0).toInt();
        const QString cfop = Texto(leitor_.valor(1)).trimmed();
        if (!cfop.isEmpty() && !acumuladoresCfop_.contains(cfop))
            acumuladoresCfop_.insert(cfop, codigo);
        if (leitor_.valor(2).toInt() == 1 && acumuladorCancelamento_ == 0)
            acumuladorCancelamento_ = codigo;
        if (leitor_.valor(3).toInt() == 1 && acumuladorDesconto_ == 0)
            acumuladorDesconto_ = codigo;
    }
}

void Execucao::leFechamentos() {
    abre(QStringLiteral("as reduções Z"), sql_.fechamentos(), empresaFilialPeriodo());
    const QStringList colunas = {"CD_CTR",
                                 "CD_CX",
                                 "DT_ECF",
                                 "CONT_RED_Z",
                                 "CONT_ORD_OP_INI",
                                 "CONT_ORD_OP_FIN",
                                 "CONT_REINICIO",
                                 "VLR_GT_INI",
                                 "VLR_GT_FIN",
                                 "VLR_DESC",
                                 "VLR_CANC",
                                 "VLR_ISSQN",
                                 "VLR_DESC_ISSQN",
                                 "VLR_CANCEL_ISSQN",
                                 "VLR_N_TRIB",
                                 "VLR_ISENTAS",
                                 "VLR_BASE_ICMS_SUBS",
                                 "NR_SERIE_IMP"};
    while (proxima()) {
        Fechamento f;
        for (int i = 0; i < colunas.size(); ++i)
            f.linha.mapa().insert(colunas[i], leitor_.valor(i));
        f.controle = leitor_.valor(0).toLongLong();
        f.caixa = leitor_.valor(1).toInt();
        f.dia = leitor_.valor(2).toDate();
        fechamentos_.push_back(std::move(f));
    }
    // Two closings of one cash desk's day would send its coupons twice.
    QStringList repetidos;
    for (size_t i = 1; i < fechamentos_.size(); ++i) {
        const Fechamento& a = fechamentos_[i - 1];
        const Fechamento& b = fechamentos_[i];
        if (a.dia == b.dia && a.caixa == b.caixa)
            repetidos << QStringLiteral("caixa %1 em %2 (controles %3 e %4)")
                             .arg(a.caixa)
                             .arg(textoDia(a.dia))
                             .arg(a.controle)
                             .arg(b.controle);
    }
    if (!repetidos.isEmpty())
        throw Interrompe{QStringLiteral("Mais de uma redução Z para o mesmo caixa e dia: ") +
                         repetidos.join(QStringLiteral("; ")) + QLatin1Char('.')};

    abre(QStringLiteral("os cancelamentos"), sql_.cancelamentos(), empresaFilialPeriodo());
    while (proxima())
        cancelamentos_[{leitor_.valor(0).toDate(), leitor_.valor(1).toInt()}] = leitor_.valor(2).toLongLong();

    abre(QStringLiteral("os totalizadores das reduções Z"), sql_.complementos(), empresaFilialPeriodo());
    while (proxima())
        complementos_[leitor_.valor(0).toLongLong()].append({decimal(leitor_.valor(1)), decimal(leitor_.valor(2))});

    abre(QStringLiteral("o resumo dos itens vendidos"), sql_.resumoItens(), QVariantList{uf_} + empresaFilialPeriodo());
    while (proxima()) {
        ResumoItem r;
        r.trib = Texto(leitor_.valor(2));
        r.aliquota = decimal(leitor_.valor(3));
        r.servico = leitor_.valor(4).toInt() == 1;
        r.estado = leitor_.valor(5).toInt();
        r.pisCofins = leitor_.valor(6).toInt() == 1;
        r.total = decimal(leitor_.valor(7));
        r.totalAliquota = decimal(leitor_.valor(8));
        r.desconto = decimal(leitor_.valor(9));
        resumo_[{leitor_.valor(0).toDate(), leitor_.valor(1).toInt()}].append(r);
    }
}

void Execucao::participantes() {
    etapa(QStringLiteral("Exportando Clientes e fornecedores..."));
    QVariantList p = empresaFilialPeriodo() + empresaFilialPeriodo();
    if (!o_.consumidorFinal)
        p += empresaFilialPeriodo();
    p << empresa_ << empresa_ << empresa_;
    abre(QStringLiteral("os participantes"), sql_.participantes(o_.consumidorFinal), p);
    const LinhaLeitor f(leitor_);
    while (proxima()) {
        const int tipo = leitor_.valor(0).toInt();
        const QString codigo = Texto(leitor_.valor(1));
        const char* nomes[] = {"cliente", "fornecedor", "filial"};
        const std::function<QString()> doc = [&] { return QLatin1String(nomes[tipo]) + QLatin1Char(' ') + codigo; };
        if (tipo == 0)
            registro("0010", doc, [&] { return Registro0010(f); });
        else if (tipo == 1)
            registro("0020", doc, [&] { return Registro0020Fornecedor(f); });
        else
            registro("0020", doc, [&] { return Registro0020Filial(f); });
        informa(0);
    }
}

void Execucao::produtos() {
    etapa(QStringLiteral("Exportando produtos..."));
    QVariantList p;
    for (int i = 0; i < 3; ++i)
        p << empresa_ << o_.inicio << o_.fim.addDays(1) << o_.filial;
    abre(QStringLiteral("os produtos"), sql_.produtos(), p);
    const LinhaLeitor f(leitor_);
    while (proxima()) {
        const std::function<QString()> doc = [&] {
            return QStringLiteral("produto ") + Texto(leitor_.valor(QStringLiteral("CD_PROD")));
        };
        registro("0100", doc, [&] { return Registro0100(f, reg_); });
        escreve(Registro0110());
        if (o_.unidades)
            registro("0120", doc, [&] { return Registro0120(f); });
        registro("0140", doc, [&] { return Registro0140(f, dataServidor_); });
        informa(0);
    }
}

void Execucao::cadastrosSimples() {
    const LinhaLeitor f(leitor_);
    const auto grupo = [&](const char* tipo, const QString& nome, const QString& sql, const QVariantList& p,
                           const std::function<QStringList()>& monta) {
        abre(nome, sql, p);
        int n = 0;
        while (proxima()) {
            ++n;
            registro(
                tipo, [&] { return QStringLiteral("linha %1 de %2").arg(n).arg(nome); }, monta);
        }
    };
    grupo("0150", QStringLiteral("as unidades de medida"), sql_.unidades(), {}, [&] { return Registro0150(f); });
    grupo("0160", QStringLiteral("os grupos de produtos"), sql_.grupos(), {empresa_, o_.filial},
          [&] { return Registro0160(f); });
    if (o_.contas) {
        QVariantList p;
        p << empresa_ << o_.inicio << o_.fim.addDays(1) << o_.filial << empresa_ << o_.inicio << o_.fim.addDays(1)
          << o_.filial;
        grupo("0200", QStringLiteral("as contas contábeis"), sql_.contas(), p, [&] { return Registro0200(f); });
    }
    grupo("0220", QStringLiteral("os históricos contábeis"), sql_.historicos(), {}, [&] { return Registro0220(f); });
    if (o_.centroCusto)
        grupo("0240", QStringLiteral("os centros de custo"), sql_.centrosCusto(), {}, [&] { return Registro0240(f); });
    grupo("0300", QStringLiteral("as impressoras fiscais"), sql_.impressoras(), {empresa_, o_.filial},
          [&] { return Registro0300(f); });
    grupo("0420", QStringLiteral("os grupos contábeis"), sql_.gruposContabeis(), {}, [&] { return Registro0420(f); });
}

void Execucao::notas() {
    etapa(QStringLiteral("Exportando notas fiscais..."));
    abre(QStringLiteral("as notas fiscais"), sql_.notas(), empresaFilialPeriodo());
    const LinhaLeitor f(leitor_);
    QVariant notaAtual;
    while (proxima()) {
        const QVariant cdNf = leitor_.valor(QStringLiteral("CD_NF"));
        const std::function<QString()> doc = [&] {
            return QStringLiteral("nota %1 série %2")
                .arg(Texto(leitor_.valor(QStringLiteral("NF_NF"))), Texto(leitor_.valor(QStringLiteral("SERIE"))));
        };
        // A new invoice whenever its key changes: two series may share a number.
        if (!notaAtual.isValid() || cdNf != notaAtual) {
            notaAtual = cdNf;
            const qint32 acc = acumulador(Texto(leitor_.valor(QStringLiteral("CD_NT_OP_FC"))), false, false);
            registro("2000", doc, [&] { return Registro2000(f, acc); });
            registro("2020", doc, [&] { return Registro2020(f); });
        }
        registro("2030", doc, [&] { return Registro2030(f); });
        informa(diaDoPeriodo(leitor_.valor(QStringLiteral("DT_EMI_NF")).toDate()));
    }
}

void Execucao::escreveFechamento(const Fechamento& fe) {
    const ChaveDia chave{fe.dia, fe.caixa};
    const std::function<QString()> doc = [&] {
        return QStringLiteral("redução Z do caixa %1 em %2").arg(fe.caixa).arg(textoDia(fe.dia));
    };
    const auto cancel = cancelamentos_.find(chave);
    registro("4000", doc, [&] { return Registro4000(fe.linha, cancel == cancelamentos_.end() ? 0 : cancel->second); });
    if (semMovimento(fe)) {
        // The day had no movement: the fixed line and nothing more.
        escreve(Registro4010SemMovimento());
        return;
    }

    const QList<ResumoItem> itens = resumo_.count(chave) ? resumo_.at(chave) : QList<ResumoItem>();
    const auto valorFechamento = [&](const char* coluna) { return decimal(fe.linha.valor(QLatin1String(coluna))); };

    // Details by CFOP of one situation: in the branch's state, then outside.
    const auto detalhe = [&](const QString& letra, const std::function<bool(const ResumoItem&)>& filtro,
                             bool comImposto, bool usaDesconto, bool substituicao) {
        Decimal det[2], imp[2];
        for (const ResumoItem& r : itens) {
            if (!filtro(r))
                continue;
            int lado = o_.consumidorFinal ? 0 : r.estado;
            if (lado > 1)
                continue; // a client without a city is in neither
            det[lado] = det[lado] + (usaDesconto ? r.desconto : r.total);
            if (comImposto)
                imp[lado] = imp[lado] + r.totalAliquota.centesimo();
        }
        const QString cfops[2] = {substituicao ? QStringLiteral("5.405") : QStringLiteral("5.102"),
                                  substituicao ? QStringLiteral("6.405") : QStringLiteral("6.102")};
        for (int lado = 0; lado < 2; ++lado)
            if (det[lado].positivo() || imp[lado].positivo())
                escreve(Registro4015(
                    acumulador(cfops[lado], letra.startsWith(QLatin1String("CAN")), letra.startsWith(QLatin1Char('D'))),
                    cfops[lado], det[lado], imp[lado]));
    };

    // Taxed: one 4010 per rate of the closing; its details take exactly
    // that rate.
    for (const auto& [aliquota, base] : complementos_.value(fe.controle)) {
        if (!base.positivo())
            continue;
        escreve(Registro4010(QStringLiteral("T"), base, aliquota, (base * aliquota).centesimo()));
        const Decimal taxa = aliquota;
        detalhe(
            QStringLiteral("T"),
            [&](const ResumoItem& r) { return r.trib == QLatin1String("000") && r.aliquota == taxa; }, true, false,
            false);
    }
    const Decimal servicos = valorFechamento("VLR_ISSQN");
    if (servicos.positivo()) {
        escreve(Registro4010(QStringLiteral("S"), servicos, Decimal(), servicos));
        detalhe(
            QStringLiteral("S"), [](const ResumoItem& r) { return r.servico; }, true, false, false);
    }
    const Decimal substituicao = valorFechamento("VLR_BASE_ICMS_SUBS");
    if (substituicao.positivo()) {
        escreve(Registro4010(QStringLiteral("F"), substituicao, Decimal(), Decimal()));
        detalhe(
            QStringLiteral("F"),
            [](const ResumoItem& r) { return r.trib == QLatin1String("010") || r.trib == QLatin1String("060"); }, false,
            false, true);
    }
    const Decimal isentas = valorFechamento("VLR_ISENTAS");
    if (isentas.positivo()) {
        escreve(Registro4010(QStringLiteral("I"), isentas, Decimal(), Decimal()));
        detalhe(
            QStringLiteral("I"), [](const ResumoItem& r) { return r.trib == QLatin1String("040"); }, false, false,
            false);
    }
    const Decimal naoTributadas = valorFechamento("VLR_N_TRIB");
    if (naoTributadas.positivo()) {
        escreve(Registro4010(QStringLiteral("N"), naoTributadas, Decimal(), Decimal()));
        detalhe(
            QStringLiteral("N"), [](const ResumoItem& r) { return r.trib == QLatin1String("041"); }, false, false,
            false);
    }
    const Decimal cancelamentos = valorFechamento("VLR_CANC");
    if (cancelamentos.positivo()) {
        escreve(Registro4010(QStringLiteral("CAN-T"), cancelamentos, Decimal(), Decimal()));
        escreve(Registro4015(acumulador(QStringLiteral("5.102"), true, false), QStringLiteral("5.102"), cancelamentos,
                             Decimal()));
    }
    const Decimal cancelServicos = valorFechamento("VLR_CANCEL_ISSQN");
    if (cancelServicos.positivo())
        escreve(Registro4010(QStringLiteral("CAN-S"), cancelServicos, Decimal(), Decimal()));
    const Decimal descServicos = valorFechamento("VLR_DESC_ISSQN");
    if (descServicos.positivo())
        escreve(Registro4010(QStringLiteral("DS"), descServicos, Decimal(), Decimal()));
    const Decimal descontos = valorFechamento("VLR_DESC");
    if (descontos.positivo()) {
        escreve(Registro4010(QStringLiteral("DT"), descontos, Decimal(), Decimal()));
        detalhe(
            QStringLiteral("DT"), [](const ResumoItem&) { return true; }, false, true, false);
    }

    // PIS and COFINS of the closing.
    Decimal basePis;
    for (const ResumoItem& r : itens)
        if (r.pisCofins)
            basePis = basePis + r.total;
    if (basePis.positivo()) {
        const qint32 acc = acumulador(QStringLiteral("5.102"), false, false);
        registro("4020", doc, [&] {
            const QString isentasTexto = NumeroObrigatorio(fe.linha, QStringLiteral("VLR_ISENTAS"));
            const QString naoTribTexto = NumeroObrigatorio(fe.linha, QStringLiteral("VLR_N_TRIB"));
            return Registro4020(QStringLiteral("4"), basePis, pis_, isentasTexto, naoTribTexto, acc);
        });
        registro("4020", doc, [&] {
            return Registro4020(QStringLiteral("5"), basePis, cofins_,
                                NumeroObrigatorio(fe.linha, QStringLiteral("VLR_ISENTAS")),
                                NumeroObrigatorio(fe.linha, QStringLiteral("VLR_N_TRIB")), acc);
        });
    }
}

void Execucao::reducoes() {
    etapa(QStringLiteral("Exportando Reduções Z..."));
    abre(QStringLiteral("os cupons fiscais"), sql_.cupons(), empresaFilialPeriodo());
    const LinhaLeitor f(leitor_);
    bool temLinha = proxima();
    const auto chaveLinha = [&]() -> ChaveDia { return {leitor_.valor(0).toDate(), leitor_.valor(1).toInt()}; };
    std::map<ChaveDia, int> semReducao;
    // Skips every row of the current cash desk's day; coupons are counted.
    const auto pulaDia = [&](bool avisa) {
        const ChaveDia chave = chaveLinha();
        QVariant cupom;
        while (temLinha && chaveLinha() == chave) {
            const QVariant cdVd = leitor_.valor(3);
            if (cdVd != cupom) {
                cupom = cdVd;
                if (avisa)
                    ++semReducao[chave];
            }
            temLinha = proxima();
        }
    };

    for (const Fechamento& fe : fechamentos_) {
        const ChaveDia chave{fe.dia, fe.caixa};
        while (temLinha && chaveLinha() < chave)
            pulaDia(true);
        escreveFechamento(fe);
        if (semMovimento(fe)) {
            if (temLinha && chaveLinha() == chave)
                pulaDia(false);
            continue;
        }
        if (temLinha && chaveLinha() == chave)
            etapa(QStringLiteral("Exportando Reduções Z.  Filial: %1 Data: %2 Caixa: %3")
                      .arg(o_.filial, 3, 10, QLatin1Char('0'))
                      .arg(textoDia(fe.dia))
                      .arg(fe.caixa));
        while (temLinha && chaveLinha() == chave) {
            const QVariant cdVd = leitor_.valor(3);
            const QString nrEcf = Texto(leitor_.valor(2));
            const std::function<QString()> doc = [&] {
                return QStringLiteral("cupom %1 do caixa %2 em %3").arg(nrEcf).arg(fe.caixa).arg(textoDia(fe.dia));
            };
            const bool cancelado = decimal(leitor_.valor(QStringLiteral("SITUACAO"))).compara(Decimal()) != 0;
            registro("4700", doc, [&] { return Registro4700(f, reg_); });
            while (temLinha && chaveLinha() == chave && leitor_.valor(3) == cdVd) {
                if (!leitor_.valor(QStringLiteral("CD_IT")).isNull())
                    registro("4710", doc, [&] { return Registro4710(f, cancelado, reg_, uf_, pis_); });
                temLinha = proxima();
            }
            informa(diaDoPeriodo(fe.dia));
        }
    }
    while (temLinha)
        pulaDia(true);
    for (const auto& [chave, cupons] : semReducao)
        arquivo_.aviso(QStringLiteral("Caixa %1 em %2: %3 cupom(ns) com vendas sem redução Z; não exportados.")
                           .arg(chave.second)
                           .arg(textoDia(chave.first))
                           .arg(cupons));
}

void Execucao::roda() {
    etapa(QStringLiteral("Exportando registros..."));
    leConsultasIniciais();
    leFechamentos();
    escreve(Registro0000(cgc_));
    participantes();
    if (o_.produtos)
        produtos();
    cadastrosSimples();
    notas();
    reducoes();
}

} // namespace

ExportacaoDominio::ExportacaoDominio(QSqlDatabase conexao, const Dialeto& dialeto, qint16 empresa)
    : conexao_(conexao), dialeto_(dialeto), empresa_(empresa) {}

ResultadoDominio ExportacaoDominio::executa(const OpcoesDominio& opcoes, ArquivoDominio& arquivo) {
    ResultadoDominio r;
    r.caminho = arquivo.caminho();
    cancelado_ = false;
    if (!arquivo.abre()) {
        r.erro = arquivo.erro();
        return r;
    }
    Execucao e(conexao_, dialeto_, empresa_, opcoes, arquivo, progresso, cancelado_);
    try {
        e.roda();
    } catch (const Interrompe& i) {
        arquivo.descarta();
        r.erro = i.motivo;
        r.instrucoes = e.instrucoes();
        return r;
    }
    r.instrucoes = e.instrucoes();
    r.linhas = arquivo.linhas();
    if (!arquivo.publica()) {
        r.erro = arquivo.erro();
        return r;
    }
    r.publicado = true;
    r.avisos = arquivo.avisos();
    return r;
}

} // namespace tarimo::dominio

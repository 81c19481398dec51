/*
 * Writes the batch's result to a text stream, as CSV or as an aligned report. The constructor
 * writes the CSV header, `adiciona` takes the stores one by one and `conclui` ends the output, so
 * it must come last. CSV rows go straight out; in the text form divergent desk-days are printed at
 * once, while those not checked are gathered in `falhas_` for the end. With `completo_`, the text
 * form also puts every desk-day in a temporary file, which `conclui` copies after the summary.
 */
#include "pos_check/RelatorioLote.h"

#include <QDir>
#include <QTemporaryFile>

#include "core/interface/Terminal.h"

namespace tarimo {

namespace {

namespace C = ColunaLote;

// Columns of the text table: the counts by situation are in the lines under
// each divergent desk-day, where they come with their coupon numbers.
struct ColunaTexto {
    // Position of the value in a desk-day's `linha`.
    int coluna;
    const char* titulo;
    // Minimum width in characters; 0 leaves the value as it is, which suits the last column.
    int largura;
    bool direita;
};
// Header and rows both walk this table, so its order is the printed order and the two stay
// aligned.
const ColunaTexto ColunasTexto[] = {
    {C::Filial, "Filial", 6, false},           {C::Caixa, "Caixa", 5, true},
    {C::Data, "Data", 10, false},              {C::CuponsLoja, "Cupons loja", 11, true},
    {C::CuponsMatriz, "Cupons matriz", 13, true}, {C::TotalLoja, "Total loja", 12, true},
    {C::TotalMatriz, "Total matriz", 12, true}, {C::ValorIssqn, "ISSQN", 10, true},
    {C::ConsolidacaoLoja, "Consolidacao", 12, true}, {C::Situacao, "Situacao", 0, false},
};

// Pads but does not cut: "7" at width 5 to the right gets four spaces before it, while a value
// that is too long pushes the rest of its line along.
QString ajusta(const QString& v, int largura, bool direita) {
    if (largura == 0)
        return v;
    return direita ? v.rightJustified(largura) : v.leftJustified(largura);
}

// The coupons of a desk-day, one line per situation, wrapped at the width.
QStringList linhasCupons(const QList<CuponsLote>& cupons) {
    const QString recuo = QStringLiteral("    ");
    QStringList linhas;
    for (const CuponsLote& c : cupons) {
        QString l = recuo + c.aba + QStringLiteral(" - ") + c.rotulo + QStringLiteral(": ");
        // A situation with no coupon numbers shows only how many there are.
        if (c.numeros.isEmpty()) {
            linhas << l + QString::number(c.quantidade);
            continue;
        }
        for (int i = 0; i < c.numeros.size(); ++i) {
            // The comma belongs to the number, so it counts towards the width and cannot begin a
            // line.
            const QString n = c.numeros[i] + (i + 1 < c.numeros.size() ? QStringLiteral(",") : QString());
            // The 1 is the separating space. The second test is false on a fresh continuation
            // line, which is exactly the double indent: a number wider than the line is then
            // printed there anyway, instead of leaving an empty line before it.
            if (l.size() + 1 + n.size() > RelatorioLote::Colunas && l.size() > recuo.size() * 2) {
                linhas << l.trimmed().prepend(recuo);
                l = recuo + recuo;
            }
            // The label and its colon already end in a space, so the first number adds no second
            // one.
            if (!l.endsWith(QLatin1Char(' ')))
                l += QLatin1Char(' ');
            l += n;
        }
        linhas << l;
    }
    return linhas;
}

} // namespace

QString CabecalhoTextoLote() {
    QStringList partes;
    for (const ColunaTexto& c : ColunasTexto)
        partes << ajusta(QString::fromLatin1(c.titulo), c.largura, c.direita);
    return partes.join(QStringLiteral("  ")).trimmed();
}

QString LinhaTextoLote(const QStringList& linha) {
    QStringList partes;
    // Only the row's text is at hand, so a failure is recognised by an empty coupon count together
    // with a situation that is neither of the two fixed words. value() gives an empty string for a
    // missing column, so a short row is accepted.
    const bool falhou = linha.value(C::CuponsLoja).isEmpty() && linha.value(C::Situacao) != QLatin1String("OK") &&
                        linha.value(C::Situacao) != QLatin1String("DIVERGENTE");
    for (const ColunaTexto& c : ColunasTexto) {
        // A desk-day not checked has nothing but its reason to show.
        if (falhou && c.coluna > C::Data && c.coluna != C::Situacao)
            continue;
        partes << ajusta(linha.value(c.coluna), c.largura, c.direita);
    }
    return partes.join(QStringLiteral("  ")).trimmed();
}

QString ResumoLote(const ResultadoLote& r) {
    return QStringLiteral("Resumo: %1 caixa(s)/dia verificados, %2 OK, %3 divergente(s), %4 sem conexão ou com erro.")
        .arg(r.verificados)
        .arg(r.iguais)
        .arg(r.divergentes)
        .arg(r.falhas);
}

RelatorioLote::RelatorioLote(QTextStream& saida, Forma forma, bool completo)
    : saida_(saida), forma_(forma), completo_(completo) {
    // Written here so that a run without stores still has its header. `completo_` has no effect in
    // this form, which lists every desk-day anyway.
    if (forma_ == Forma::Csv) {
        QStringList c;
        for (const QString& t : CabecalhosLote())
            c << CampoCsv(t);
        saida_ << c.join(QLatin1Char(';')) << '\n';
        return;
    }
    if (completo_) {
        todas_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tarimo-conferencia-XXXXXX"));
        // A failure to open is not reported here: `todasTexto_` stays null and `conclui` turns
        // that into the error.
        if (todas_->open()) {
            todasTexto_ = std::make_unique<QTextStream>(todas_.get());
            todasTexto_->setEncoding(QStringConverter::Utf8);
        }
    }
}

RelatorioLote::~RelatorioLote() = default;

// Called before each divergent row but prints once, so a run without divergences has no empty
// table.
void RelatorioLote::cabecalhoTexto() {
    if (cabecalho_)
        return;
    cabecalho_ = true;
    saida_ << QStringLiteral("Caixas/dia divergentes\n\n") << CabecalhoTextoLote() << '\n';
}

void RelatorioLote::adiciona(const LojaLote& loja) {
    if (forma_ == Forma::Csv) {
        for (const CaixaDiaLote& d : loja.dias) {
            QStringList c;
            for (const QString& v : d.linha)
                c << CampoCsv(v);
            saida_ << c.join(QLatin1Char(';')) << '\n';
        }
        // Flushed store by store, so the output can be followed during the run and an interrupted
        // run keeps what was done.
        saida_.flush();
        return;
    }
    // The stores not checked: one line each, however many desk-days.
    QMap<QString, int> motivos;
    for (const CaixaDiaLote& d : loja.dias) {
        // Before the tests below, so that OK and failed desk-days are kept as well.
        if (todasTexto_)
            *todasTexto_ << LinhaTextoLote(d.linha) << '\n';
        if (d.situacao == SituacaoLote::Falha) {
            // A new reason starts at 0: thirty desk-days with the same reason become one line with
            // 30.
            ++motivos[d.motivo];
            continue;
        }
        if (d.situacao != SituacaoLote::Divergente)
            continue;
        cabecalhoTexto();
        ++divergentes_;
        saida_ << LinhaTextoLote(d.linha) << '\n';
        for (const QString& l : linhasCupons(d.cupons))
            saida_ << l << '\n';
    }
    const QString filial = QStringLiteral("%1").arg(loja.filial, 3, 10, QLatin1Char('0'));
    for (auto it = motivos.cbegin(); it != motivos.cend(); ++it)
        falhas_ << QStringLiteral("Filial %1 %2: %3 caixa(s)/dia %4").arg(filial, loja.nome).arg(it.value()).arg(it.key());
    // Added besides the lines per reason, for a store whose cash desks could not be read at all.
    if (loja.falhou)
        falhas_ << QStringLiteral("Filial %1 %2: caixas não lidos (ERRO)").arg(filial, loja.nome);
    saida_.flush();
}

bool RelatorioLote::conclui(const ResultadoLote& r, QString* erro) {
    if (forma_ == Forma::Csv) {
        // The totals follow the rows as lines starting with #, which a reader of the CSV must tell
        // apart from data.
        saida_ << QStringLiteral("#verificados=%1\n#ok=%2\n#divergentes=%3\n#falhas=%4\n")
                      .arg(r.verificados)
                      .arg(r.iguais)
                      .arg(r.divergentes)
                      .arg(r.falhas);
        if (r.cancelado)
            saida_ << QStringLiteral("#interrompido=sim\n");
        saida_.flush();
        return true;
    }
    if (divergentes_ == 0)
        saida_ << QStringLiteral("Nenhum caixa/dia divergente.\n");
    if (!falhas_.isEmpty()) {
        saida_ << QStringLiteral("\nNão conferidos\n\n");
        for (const QString& l : std::as_const(falhas_))
            saida_ << l << '\n';
    }
    saida_ << '\n' << ResumoLote(r) << '\n';
    if (r.cancelado)
        saida_ << QStringLiteral("Conferência interrompida: as lojas seguintes não foram conferidas.\n");
    bool ok = true;
    if (completo_) {
        // Null here means that the temporary file could not be opened.
        if (!todasTexto_) {
            ok = false;
        } else {
            todasTexto_->flush();
            // Checked after the flush, when a failed write of buffered rows shows, then rewound
            // for reading.
            ok = todasTexto_->status() == QTextStream::Ok && todas_->seek(0);
            if (ok) {
                saida_ << QStringLiteral("\nTodos os caixas/dia\n\n") << CabecalhoTextoLote() << '\n';
                saida_.flush();
                QTextStream volta(todas_.get());
                volta.setEncoding(QStringConverter::Utf8);
                // Copied in blocks of up to 65536 characters, so a long run is not loaded whole.
                while (!volta.atEnd())
                    saida_ << volta.read(1 << 16);
            }
        }
        // `erro` may be null here. The report above has already been written, so only the complete
        // list is lost when this fails.
        if (!ok && erro)
            *erro = QStringLiteral("--completo: não foi possível guardar as linhas na pasta temporária %1.")
                        .arg(QDir::toNativeSeparators(QDir::tempPath()));
    }
    saida_.flush();
    return ok;
}

} // namespace tarimo

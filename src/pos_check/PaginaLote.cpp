/*
 * Builds the batch's HTML page in stages, so that the rows and details of a long run stay on disk.
 * `abre` checks the destination and opens two temporary parts; `adiciona` appends a table row to
 * the first and, for days with a desk that is not OK, a JSON entry to the second, keeping a small
 * summary of the store; `conclui` joins heading, rows, ranking, details and script in a third
 * temporary file and moves it to the final name. `Dados` carries this state between the calls,
 * which must come in that order. Rows and details are tied only by position: the script finds a
 * cell's entry by its row and day number.
 */
#include "pos_check/PaginaLote.h"

#include "core/servicos/ArquivoSaida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarimo {

namespace {

// Indexed by the number of the SituacaoLote value, in the order Ok, Divergente, Falha. `Estilo`
// repeats the three colours as --ok, --dv and --fl, so a change here must be made there too.
const char* const Cores[] = {"#cdebc5", "#f39c12", "#5d6d7e"};


// For text placed in markup, such as store names and options. Text for the details goes through
// `json` instead, because HTML entities are not decoded inside a script element.
QString html(const QString& t) {
    return t.toHtmlEscaped();
}

// A JSON string that may sit inside a <script> element.
QString json(const QString& t) {
    QString r;
    r.reserve(t.size() + 2);
    r += QLatin1Char('"');
    for (const QChar c : t) {
        switch (c.unicode()) {
        case '"':
            r += QStringLiteral("\\\"");
            break;
        case '\\':
            r += QStringLiteral("\\\\");
            break;
        case '<':
            r += QStringLiteral("\\u003c");
            break;
        case '>':
            r += QStringLiteral("\\u003e");
            break;
        case '&':
            r += QStringLiteral("\\u0026");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    r += QLatin1Char('"');
    return r;
}

// `motivo` is used only for a desk-day that could not be checked; the other two situations have
// fixed words.
QString textoSituacao(SituacaoLote s, const QString& motivo) {
    switch (s) {
    case SituacaoLote::Ok:
        return QStringLiteral("OK");
    case SituacaoLote::Divergente:
        return QStringLiteral("DIVERGENTE");
    case SituacaoLote::Falha:
        return motivo;
    }
    return QString();
}

// The classes s0, s1 and s2 are the number of the situation, as `adiciona` writes it; v marks a
// day without any desk. Print rules hide the panel, undo the sticky header and force exact
// colours, because browsers tend to drop backgrounds on paper and here the background carries the
// situation.
const char* const Estilo = R"CSS(
:root{--ok:#cdebc5;--dv:#f39c12;--fl:#5d6d7e}
*{box-sizing:border-box}
body{font:13px/1.35 "DejaVu Sans",Arial,sans-serif;margin:16px;color:#222;background:#fff}
h1{font-size:18px;margin:0 0 4px}
.meta{color:#555;margin:0 0 10px}
.meta b{color:#222}
.aviso{background:#fdecea;border:1px solid #e74c3c;padding:6px 10px;margin:0 0 10px}
.totais{display:flex;flex-wrap:wrap;gap:8px;margin:0 0 12px;padding:0;list-style:none}
.totais li{border:1px solid #bbb;padding:4px 10px;border-radius:3px}
.totais i,.leg i{display:inline-block;width:12px;height:12px;vertical-align:-2px;margin-right:5px;border:1px solid #888}
.s0{background:var(--ok)}.s1{background:var(--dv)}.s2{background:var(--fl);color:#fff}
.v{background:#fff}
.area{overflow:auto;max-width:100%}
#grade{border-collapse:collapse;table-layout:fixed;font-size:11px}
#grade th,#grade td{border:1px solid #fff;padding:0;text-align:center;height:18px}
#grade thead th{background:#eee;font-weight:normal;width:24px;position:sticky;top:0}
#grade thead th.fs{background:#ddd}
#grade tbody th{text-align:left;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;max-width:190px;
 width:190px;padding:0 6px 0 2px;font-weight:normal;background:#f6f6f6}
#grade thead th:first-child{width:190px;text-align:left;padding-left:2px}
#grade td{width:24px;cursor:pointer;font-weight:bold}
#grade td.fixo{outline:2px solid #000;outline-offset:-2px}
#painel{position:fixed;right:12px;bottom:12px;width:420px;max-height:60vh;overflow:auto;background:#fff;
 border:1px solid #888;box-shadow:0 2px 8px rgba(0,0,0,.25);padding:8px 12px;font-size:12px}
#painel h2{font-size:14px;margin:0 0 6px}
#painel h3{font-size:13px;margin:8px 0 2px}
#painel ul{margin:0;padding-left:18px}
#painel .dica{color:#666}
h2.secao{font-size:15px;margin:18px 0 6px}
#ranking{border-collapse:collapse}
#ranking th,#ranking td{border:1px solid #ccc;padding:2px 8px}
#ranking td{text-align:right}#ranking td:first-child{text-align:left}
@page{size:A4 landscape;margin:8mm}
@media print{
 body{margin:0;font-size:9px}
 #painel{display:none}
 .area{overflow:visible}
 #grade{font-size:7px}
 #grade th,#grade td{height:11px}
 #grade thead th{position:static}
 #grade tbody th{width:120px;max-width:120px}
 #grade thead th:first-child{width:120px}
 #grade td,#grade thead th{width:auto}
 tr{break-inside:avoid}
 *{-webkit-print-color-adjust:exact;print-color-adjust:exact}
}
)CSS";

// `mostra` builds the key from the row's index in the table body and the cell's column less one,
// the store name being column 0. A missing key means that all desks were OK. Texts go in through
// textContent or text nodes, so data is not read as markup. `fixo` holds the clicked cell: while
// it is set, hovering changes nothing, and a second click on it releases it. The array positions
// read here (cx[0] to cx[2], g[0] to g[3]) must match what `adiciona` writes.
const char* const Roteiro = R"JS(
(function(){
'use strict';
var dados=JSON.parse(document.getElementById('detalhes').textContent||'{}');
var grade=document.getElementById('grade');
var painel=document.getElementById('painel');
var dias=grade.tHead.rows[0].cells;
var fixo=null;
function el(tag,texto,classe){var e=document.createElement(tag);if(texto!==undefined)e.textContent=texto;if(classe)e.className=classe;return e;}
function mostra(td){
 var tr=td.parentNode,r=tr.sectionRowIndex,c=td.cellIndex-1;
 var chave=r+'-'+c,d=dados[chave];
 painel.textContent='';
 painel.appendChild(el('h2',tr.cells[0].textContent+' \u2014 '+dias[td.cellIndex].title));
 if(td.classList.contains('v')){painel.appendChild(el('p','Sem caixa ativo.','dica'));return;}
 if(!d){painel.appendChild(el('p','Todos os caixas OK.','dica'));return;}
 d.c.forEach(function(cx){
  painel.appendChild(el('h3','CAIXA '+(cx[0]<10?'0':'')+cx[0]+' \u2014 '+cx[1]));
  if(!cx[2].length)return;
  var ul=el('ul');
  cx[2].forEach(function(g){
   var li=el('li');
   li.appendChild(el('b',g[0]+' \u2014 '+g[1]+': '));
   li.appendChild(document.createTextNode(g[2].length?g[2].join(', '):String(g[3])));
   ul.appendChild(li);
  });
  painel.appendChild(ul);
 });
 if(d.ok.length)painel.appendChild(el('p','Caixas OK: '+d.ok.join(', '),'dica'));
}
grade.addEventListener('mouseover',function(e){
 if(fixo)return;var td=e.target.closest('td');if(td)mostra(td);
});
grade.addEventListener('click',function(e){
 var td=e.target.closest('td');if(!td)return;
 if(fixo)fixo.classList.remove('fixo');
 if(fixo===td){fixo=null;return;}
 fixo=td;td.classList.add('fixo');mostra(td);
});
})();
)JS";

// What the ranking needs of a store once its LojaLote is gone. `divergentes` and `falhas` count
// desk-days, `diasDivergentes` counts days: two desks differing on one day give 2 and 1.
struct ResumoLoja {
    qint32 filial = 0;
    QString nome;
    int divergentes = 0, falhas = 0, diasDivergentes = 0;
};

} // namespace

// The value is used as an index without a range check, so a new situation needs its colour in
// `Cores` first.
QString CorSituacaoPagina(SituacaoLote s) {
    return QString::fromLatin1(Cores[int(s)]);
}

QString MotivoDestinoPagina(const QString& caminho, bool substituir) {
    const QFileInfo f(caminho);
    const QString nome = QDir::toNativeSeparators(caminho);
    // Tested first because exists() and isDir() follow a link: one that points nowhere would look
    // like a free name.
    if (f.isSymLink())
        return QStringLiteral("%1: é um link simbólico; a página não é gravada através dele.").arg(nome);
    // A folder is refused even with `substituir`.
    if (f.exists() && f.isDir())
        return QStringLiteral("%1: é uma pasta.").arg(nome);
    if (f.exists() && !substituir)
        return QStringLiteral("%1: o arquivo já existe (use --substituir para trocá-lo).").arg(nome);
    // absolutePath() is the containing folder, resolved against the current directory when
    // `caminho` is relative.
    const QFileInfo pasta(f.absolutePath());
    if (!pasta.exists())
        return QStringLiteral("%1: pasta não encontrada.").arg(QDir::toNativeSeparators(f.absolutePath()));
    if (!pasta.isDir())
        return QStringLiteral("%1: não é uma pasta.").arg(QDir::toNativeSeparators(f.absolutePath()));
    return QString();
}

struct PaginaLote::Dados {
    CabecalhoPagina cabecalho;
    QList<QDate> dias;
    // Each stream is declared after the files, so it is destroyed before them: a QTextStream
    // flushes to its device on destruction and needs it alive.
    std::unique_ptr<QTemporaryFile> grade, detalhes;
    std::unique_ptr<QTextStream> gradeTexto, detalhesTexto;
    QList<ResumoLoja> lojas;
    // Index of the next table row, the first half of a detail key.
    int linha = 0;
    // Decides whether a comma goes before the next entry; JSON allows none at the start or end.
    bool primeiroDetalhe = true;
};

// The path is made absolute here, so a later change of current directory does not move the page.
PaginaLote::PaginaLote(const QString& caminho, bool substituir)
    : caminho_(QFileInfo(caminho).absoluteFilePath()), substituir_(substituir), d_(std::make_unique<Dados>()) {}

// Defined here, where `Dados` is complete, as the unique_ptr needs in order to delete it.
PaginaLote::~PaginaLote() = default;

// `erro` must not be null: it is written even on success, when it ends up empty.
bool PaginaLote::abre(const CabecalhoPagina& cabecalho, QString* erro) {
    *erro = MotivoDestinoPagina(caminho_, substituir_);
    if (!erro->isEmpty())
        return false;
    d_->cabecalho = cabecalho;
    // Both ends are included: 1 to 3 March gives three columns. An invalid or later `de` gives
    // none.
    for (QDate d = cabecalho.de; d.isValid() && d <= cabecalho.ate; d = d.addDays(1))
        d_->dias << d;
    // The parts are kept beside the page: the same disk that must hold it.
    const QString modelo = QFileInfo(caminho_).absolutePath() + QStringLiteral("/.") +
                           QFileInfo(caminho_).completeBaseName() + QStringLiteral(".XXXXXX.parte");
    for (auto* par : {&d_->grade, &d_->detalhes}) {
        *par = std::make_unique<QTemporaryFile>(modelo);
        if (!(*par)->open()) {
            *erro = QStringLiteral("%1: não foi possível gravar na pasta (%2).")
                        .arg(QDir::toNativeSeparators(caminho_), (*par)->errorString());
            return false;
        }
    }
    // Created only once both files are open, so a non-null `gradeTexto` also tells `adiciona` and
    // `conclui` that `abre` succeeded.
    d_->gradeTexto = std::make_unique<QTextStream>(d_->grade.get());
    d_->detalhesTexto = std::make_unique<QTextStream>(d_->detalhes.get());
    d_->gradeTexto->setEncoding(QStringConverter::Utf8);
    d_->detalhesTexto->setEncoding(QStringConverter::Utf8);
    return true;
}

void PaginaLote::adiciona(const LojaLote& loja) {
    if (!d_->gradeTexto)
        return;
    ResumoLoja resumo;
    resumo.filial = loja.filial;
    resumo.nome = loja.nome;
    const int n = int(d_->dias.size());
    // Per day: worst situation (-1: no cash desk), divergent desks, and the
    // desks that are not OK with what differs.
    QList<int> pior(n, -1), divergentes(n, 0);
    // Points into `loja.dias`, which outlives these lists because they are used only within this
    // call.
    QList<QList<const CaixaDiaLote*>> naoOk(n);
    QList<QList<qint32>> ok(n);
    for (const CaixaDiaLote& d : loja.dias) {
        // Column of the day: with `de` on 1 March, 4 March gives 3. Days outside the period are
        // left out of the grid and of the store's counts.
        const int i = int(d_->cabecalho.de.daysTo(d.dia));
        if (i < 0 || i >= n)
            continue;
        // Relies on the situations being numbered from best to worst.
        pior[i] = std::max(pior[i], int(d.situacao));
        if (d.situacao == SituacaoLote::Ok) {
            ok[i] << d.caixa;
            continue;
        }
        naoOk[i] << &d;
        if (d.situacao == SituacaoLote::Divergente) {
            ++divergentes[i];
            ++resumo.divergentes;
        } else {
            ++resumo.falhas;
        }
    }
    QTextStream& g = *d_->gradeTexto;
    const QString filial = QStringLiteral("%1").arg(loja.filial, 3, 10, QLatin1Char('0'));
    g << "<tr><th>" << filial << ' ' << html(loja.nome) << "</th>";
    for (int i = 0; i < n; ++i) {
        if (divergentes[i] > 0)
            ++resumo.diasDivergentes;
        // No desk on this day. The class v is what makes the script say so instead of reporting
        // all desks OK.
        if (pior[i] < 0) {
            g << "<td class=v></td>";
            continue;
        }
        // Colour and number are independent: one desk OK, two divergent and one failed give class
        // s2 with the number 2. A cell with failures alone is coloured but empty.
        g << "<td class=s" << pior[i] << '>';
        if (divergentes[i] > 0)
            g << divergentes[i];
        g << "</td>";
        // A day with only OK desks gets no entry; the script takes the missing key to mean that.
        if (naoOk[i].isEmpty())
            continue;
        QTextStream& x = *d_->detalhesTexto;
        // The key is row and column from zero: the second store's third day is "1-2".
        x << (d_->primeiroDetalhe ? "" : ",\n") << '"' << d_->linha << '-' << i << "\":{\"c\":[";
        d_->primeiroDetalhe = false;
        for (int k = 0; k < naoOk[i].size(); ++k) {
            const CaixaDiaLote& cd = *naoOk[i][k];
            // One desk is [number, situation text, groups].
            x << (k ? "," : "") << '[' << cd.caixa << ',' << json(textoSituacao(cd.situacao, cd.motivo)) << ",[";
            for (int j = 0; j < cd.cupons.size(); ++j) {
                const CuponsLote& c = cd.cupons[j];
                // One group is [tab, label, coupon numbers, quantity]; the script shows the
                // quantity only when the list of numbers is empty.
                x << (j ? "," : "") << '[' << json(c.aba) << ',' << json(c.rotulo) << ",[";
                for (int m = 0; m < c.numeros.size(); ++m)
                    x << (m ? "," : "") << json(c.numeros[m]);
                x << "]," << c.quantidade << ']';
            }
            x << "]]";
        }
        x << "],\"ok\":[";
        for (int k = 0; k < ok[i].size(); ++k)
            x << (k ? "," : "") << ok[i][k];
        x << "]}";
    }
    g << "</tr>\n";
    // Advances for every row written, with or without details, to stay equal to the row's index in
    // the browser.
    ++d_->linha;
    d_->lojas << resumo;
}

namespace {

// Copies a part into the page in chunks.
bool copia(QTemporaryFile& parte, QTextStream& texto, QFile& destino) {
    // The stream may still hold text in its buffer; it must reach the file before the file is read
    // back, and a failed write shows in the status only then.
    texto.flush();
    if (texto.status() != QTextStream::Ok || !parte.seek(0))
        return false;
    char bloco[1 << 16];
    for (;;) {
        const qint64 lidos = parte.read(bloco, sizeof bloco);
        if (lidos < 0)
            return false;
        // Zero bytes is the end of the part and the only successful way out; a negative count is a
        // read error.
        if (lidos == 0)
            return true;
        if (destino.write(bloco, lidos) != lidos)
            return false;
    }
}

} // namespace

bool PaginaLote::conclui(const ResultadoLote& r, QString* erro) {
    const QString nome = QDir::toNativeSeparators(caminho_);
    if (!d_->gradeTexto) {
        *erro = QStringLiteral("%1: a página não foi aberta.").arg(nome);
        return false;
    }
    // In the destination's own folder, because a rename or hard link cannot cross file systems.
    // While the page still has its temporary name, every early return lets the destructor delete
    // it.
    QTemporaryFile pagina(QFileInfo(caminho_).absolutePath() + QStringLiteral("/.") +
                          QFileInfo(caminho_).completeBaseName() + QStringLiteral(".XXXXXX.html.parte"));
    if (!pagina.open()) {
        *erro = QStringLiteral("%1: não foi possível gravar na pasta (%2).").arg(nome, pagina.errorString());
        return false;
    }
    // The user's umask, as for any file the user writes (a temporary file is
    // private).
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    ::fchmod(pagina.handle(), 0666 & ~mascara);

    const CabecalhoPagina& c = d_->cabecalho;
    const QString de = c.de.toString(QStringLiteral("dd/MM/yyyy")), ate = c.ate.toString(QStringLiteral("dd/MM/yyyy"));
    QString topo;
    QTextStream t(&topo);
    t << "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      << "<title>Conferência de movimento de lojas x Matriz — " << de << " a " << ate << "</title>"
      << "<style>" << Estilo << "</style></head><body>\n";
    t << "<h1>Conferência de movimento de lojas x Matriz</h1>\n";
    t << "<p class=meta>Período: <b>" << de << " a " << ate << "</b> · Executada em <b>"
      << html(c.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))) << "</b> · Lojas: <b>" << d_->lojas.size()
      << "</b> · Opções: <b>" << html(c.opcoes.isEmpty() ? QStringLiteral("(nenhuma)") : c.opcoes) << "</b></p>\n";
    if (r.cancelado)
        t << "<p class=aviso>Conferência interrompida: as lojas seguintes não foram conferidas.</p>\n";
    t << "<ul class=totais id=totais>"
      << "<li>Caixas/dia verificados: <b id=t-verificados>" << r.verificados << "</b></li>"
      << "<li><i class=s0></i>OK: <b id=t-ok>" << r.iguais << "</b></li>"
      << "<li><i class=s1></i>DIVERGENTE: <b id=t-divergentes>" << r.divergentes << "</b></li>"
      << "<li><i class=s2></i>SEM CONEXAO / ERRO: <b id=t-falhas>" << r.falhas << "</b></li></ul>\n";
    t << "<p class=meta>Cada célula: a pior situação dos caixas da loja no dia e, em negrito, quantos caixas "
         "divergem. Passe o mouse ou clique numa célula para ver os cupons por caixa e aba.</p>\n";
    // The script reads the date from the header cell with the same index as the clicked cell, so
    // header and rows must have the same columns.
    t << "<div class=area><table id=grade><thead><tr><th title=\"\">Filial</th>";
    for (const QDate& d : std::as_const(d_->dias)) {
        // Qt counts Monday as 1, so 6 and 7 are the weekend.
        const bool fimDeSemana = d.dayOfWeek() >= 6;
        t << "<th" << (fimDeSemana ? " class=fs" : "") << " title=\"" << d.toString(QStringLiteral("dd/MM/yyyy"))
          << "\">" << d.toString(QStringLiteral("dd")) << "</th>";
    }
    t << "</tr></thead><tbody>\n";
    t.flush();
    // Compared in bytes of UTF-8, since accented letters take more than one. After the first
    // failure `ok` stays false and the later steps are skipped.
    bool ok = pagina.write(topo.toUtf8()) == topo.toUtf8().size();
    ok = ok && copia(*d_->grade, *d_->gradeTexto, pagina);

    // Stores ranked by divergent desk-days, then by desk-days not checked.
    QList<ResumoLoja> ranking;
    // Stores with failures but no divergence are ranked too; those without either are left out.
    for (const ResumoLoja& l : std::as_const(d_->lojas))
        if (l.divergentes > 0 || l.falhas > 0)
            ranking << l;
    // For example, store 5 with 3 divergent and 0 failed, store 2 with 3 and 1, and store 9 with 0
    // and 40 come out as 2, 5, 9.
    std::stable_sort(ranking.begin(), ranking.end(), [](const ResumoLoja& a, const ResumoLoja& b) {
        if (a.divergentes != b.divergentes)
            return a.divergentes > b.divergentes;
        if (a.falhas != b.falhas)
            return a.falhas > b.falhas;
        return a.filial < b.filial;
    });
    QString fim;
    QTextStream f(&fim);
    f << "</tbody></table></div>\n<h2 class=secao>Lojas por caixas/dia divergentes</h2>\n";
    if (ranking.isEmpty()) {
        f << "<p>Nenhuma loja com divergência.</p>\n";
    } else {
        f << "<table id=ranking><thead><tr><th>Filial</th><th>Caixas/dia divergentes</th>"
             "<th>Dias com divergência</th><th>Caixas/dia sem conexão ou com erro</th></tr></thead><tbody>\n";
        for (const ResumoLoja& l : std::as_const(ranking))
            f << "<tr><td>" << QStringLiteral("%1").arg(l.filial, 3, 10, QLatin1Char('0')) << ' ' << html(l.nome)
              << "</td><td>" << l.divergentes << "</td><td>" << l.diasDivergentes << "</td><td>" << l.falhas
              << "</td></tr>\n";
        f << "</tbody></table>\n";
    }
    // The script element is left open after the first brace: the details part, a bare list of
    // entries, is copied in next and `rodape` closes both.
    f << "<aside id=painel><p class=dica>Passe o mouse ou clique numa célula da grade.</p></aside>\n"
      << "<script type=\"application/json\" id=detalhes>{";
    f.flush();
    ok = ok && pagina.write(fim.toUtf8()) == fim.toUtf8().size();
    ok = ok && copia(*d_->detalhes, *d_->detalhesTexto, pagina);
    // The script comes last in the body, so the grid, panel and details already exist when it runs
    // and it need not wait for a load event.
    const QByteArray rodape = QByteArray("}</script>\n<script>") + Roteiro + "</script>\n</body></html>\n";
    // The data is forced to disk before the rename, so the final name is not given to a page that
    // exists only in memory.
    ok = ok && pagina.write(rodape) == rodape.size() && pagina.flush() && ::fsync(pagina.handle()) == 0;
    if (!ok) {
        *erro = QStringLiteral("%1: não foi possível gravar a página (%2).").arg(nome, MotivoGravacao(errno));
        return false;
    }
    // Checked again at the last moment: a link or file made during the run
    // is not written through nor replaced.
    *erro = MotivoDestinoPagina(caminho_, substituir_);
    if (!erro->isEmpty())
        return false;
    const QByteArray origem = QFile::encodeName(pagina.fileName()), destino = QFile::encodeName(caminho_);
    int rc = 0;
    // rename() swaps the old page for the new in one step; a reader finds one or the other, not a
    // half-written file.
    if (substituir_) {
        rc = std::rename(origem.constData(), destino.constData());
    } else {
        // Never replaces: an existing name fails with EEXIST. Where the
        // file system has no such rename, a hard link does the same.
        rc = ::renameat2(AT_FDCWD, origem.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE);
        // EINVAL is a file system without the no-replace flag, ENOSYS a kernel without the call.
        // Other errors, EEXIST among them, go straight to the message.
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // link() also fails with EEXIST on a taken name. Once it succeeds the page has two
            // names, and the temporary one is dropped.
            rc = ::link(origem.constData(), destino.constData());
            if (rc == 0)
                ::unlink(origem.constData());
        }
    }
    if (rc != 0) {
        // Saved at once, because building the message may change errno.
        const int codigo = errno;
        *erro = codigo == EEXIST
                    ? QStringLiteral("%1: o arquivo já existe (use --substituir para trocá-lo).").arg(nome)
                    : QStringLiteral("%1: não foi possível gravar a página (%2).").arg(nome, MotivoGravacao(codigo));
        return false;
    }
    return true;
}

} // namespace tarimo

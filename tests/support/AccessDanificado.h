#pragma once
// Damaged copies of the Access fixtures, made at test time: a data page of a
// table zeroed or filled with random bytes, the file cut short at a page
// boundary or inside a page. The fixtures themselves are never touched.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tarimo::teste {

// The data pages of each user table of an intact file, by table name.
QMap<QString, QList<int>> PaginasDeDadosAccess(const QString& caminho);

// The first data page of the catalogue (the rows naming every object); 0 when none.
int PaginaDoCatalogoAccess(const QString& caminho);

struct DanoAccess {
    QString descricao; // for the test's trace: "zerada a página 30 (CuponsFiscais)"
    QString tabela;    // the table whose rows are lost; empty when the whole file is hit
    enum class Tipo { ZeraPagina, PaginaAleatoria, Corta } tipo = Tipo::ZeraPagina;
    qint64 posicao = 0; // page number, or the length the file is cut to
};

// For every user table of `fixture`: its first data page zeroed, the same page
// filled with random bytes, the file cut where that page starts and 100 bytes
// into it; the catalogue's first data page zeroed; and the file cut in the
// middle of its last page.
QList<DanoAccess> DanosAccess(const QString& fixture);

// Copies `fixture` to `destino` (writable) and applies `dano`; false when a
// step fails.
bool AplicaDanoAccess(const QString& fixture, const QString& destino, const DanoAccess& dano);

// Lines that the Access library writes on standard error; none may reach the user.
bool TemLinhaDaBibliotecaAccess(const QString& texto);

} // namespace tarimo::teste

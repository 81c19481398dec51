/*
 * Finds which pages of an Access file hold the rows of each user table, turns them into a list of
 * possible damages, and applies one damage to a fresh copy. The page numbers are read from the
 * intact fixture and hold for the copy because copying keeps every byte in its place. A test walks
 * the list and makes one copy per entry. A separate text check recognises the diagnostics of the
 * Access library in captured output.
 */
#include "support/AccessDanificado.h"

#include <QFile>
#include <QRandomGenerator>

#include <glib.h>

#include <mdbtools.h>

namespace tarimo::teste {

namespace {
constexpr qint64 kPagina = 4096; // Jet 4 pages
}

QMap<QString, QList<int>> PaginasDeDadosAccess(const QString& caminho) {
    QMap<QString, QList<int>> paginas;
    MdbHandle* mdb = mdb_open(QFile::encodeName(caminho).constData(), MDB_NOFLAGS);
    if (!mdb)
        return paginas;
    // A data page carries only the page number of its owner's definition, so this map leads from
    // that number back to the table name.
    QMap<guint32, QString> donos;
    if (mdb_read_catalog(mdb, MDB_TABLE))
        for (guint i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type == MDB_TABLE && mdb_is_user_table(e))
                donos.insert(guint32(e->table_pg), QString::fromUtf8(e->object_name));
        }
    // The division drops an incomplete page at the end. The loop starts at 1 because page 0 is the
    // file's header and never holds rows.
    const qint64 total = QFile(caminho).size() / kPagina;
    for (qint64 p = 1; p < total; ++p) {
        // Byte 0 is the page type, 0x01 for data; a page that cannot be read whole is passed over.
        if (mdb_read_pg(mdb, p) != kPagina || mdb->pg_buf[0] != 0x01)
            continue;
        // Pages whose owner is not in the map, such as those of system tables, are left out.
        const guint32 dono = mdb_get_int32(mdb->pg_buf, 4);
        if (donos.contains(dono))
            paginas[donos.value(dono)] << int(p);
    }
    mdb_close(mdb);
    return paginas;
}

// Reads the raw file, eight bytes per page, without mdbtools. The search starts at page 1, so 0 is
// free to mean "none".
int PaginaDoCatalogoAccess(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (qint64 p = 1; p < f.size() / kPagina; ++p) {
        f.seek(p * kPagina);
        const QByteArray cabecalho = f.read(8);
        // a data page (0x01) owned by the definition on page 2
        if (cabecalho.size() == 8 && cabecalho[0] == 0x01 && cabecalho[4] == 0x02 && cabecalho[5] == 0 &&
            cabecalho[6] == 0 && cabecalho[7] == 0)
            return int(p);
    }
    return 0;
}

QList<DanoAccess> DanosAccess(const QString& fixture) {
    QList<DanoAccess> danos;
    const auto paginas = PaginasDeDadosAccess(fixture);
    for (auto it = paginas.begin(); it != paginas.end(); ++it) {
        // A table enters the map only when a page is appended to it, so the list is not empty
        // here. A table without data pages gets no damages.
        const int p = it.value().first();
        const QString t = it.key();
        // The position is a page number for the first two and a length in bytes for the cuts: page
        // 30 gives 30, 30, 122880 (30 * 4096) and 122980.
        danos << DanoAccess{QStringLiteral("zerada a página %1 (%2)").arg(p).arg(t), t, DanoAccess::Tipo::ZeraPagina, p}
              << DanoAccess{QStringLiteral("bytes aleatórios na página %1 (%2)").arg(p).arg(t), t,
                            DanoAccess::Tipo::PaginaAleatoria, p}
              << DanoAccess{QStringLiteral("cortado no início da página %1 (%2)").arg(p).arg(t), t,
                            DanoAccess::Tipo::Corta, p * kPagina}
              << DanoAccess{QStringLiteral("cortado dentro da página %1 (%2)").arg(p).arg(t), t,
                            DanoAccess::Tipo::Corta, p * kPagina + 100};
    }
    // the catalogue's own rows: every table of the file is lost with them
    if (const int p = PaginaDoCatalogoAccess(fixture); p > 0)
        danos << DanoAccess{QStringLiteral("zerada a página %1 (catálogo)").arg(p), QString(),
                            DanoAccess::Tipo::ZeraPagina, p};
    const qint64 tamanho = QFile(fixture).size();
    // Half a page is 2048 bytes, so a file of 40 pages (163840 bytes) is cut to 161792 and keeps
    // 39 whole pages.
    danos << DanoAccess{QStringLiteral("cortado no meio da última página"), QString(), DanoAccess::Tipo::Corta,
                        tamanho - kPagina / 2};
    return danos;
}

bool AplicaDanoAccess(const QString& fixture, const QString& destino, const DanoAccess& dano) {
    // QFile::copy refuses to overwrite, so an earlier copy goes first. The copy also takes over
    // the fixture's permissions, which may be read-only, hence the explicit owner write.
    QFile::remove(destino);
    if (!QFile::copy(fixture, destino) || !QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    QFile f(destino);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    switch (dano.tipo) {
    case DanoAccess::Tipo::ZeraPagina:
        return f.seek(dano.posicao * kPagina) && f.write(QByteArray(kPagina, '\0')) == kPagina;
    case DanoAccess::Tipo::PaginaAleatoria: {
        // The seed depends on the page alone: page 30 gives 30 * 7919 + 17 = 237587.
        QRandomGenerator gerador(quint32(dano.posicao) * 7919u + 17u); // the same bytes on every run
        QByteArray bytes(kPagina, '\0');
        for (char& c : bytes)
            c = char(gerador.bounded(256));
        bytes[0] = char(0x5A); // never the mark of a data page
        return f.seek(dano.posicao * kPagina) && f.write(bytes) == kPagina;
    }
    case DanoAccess::Tipo::Corta:
        return f.resize(dano.posicao);
    }
    return false;
}

bool TemLinhaDaBibliotecaAccess(const QString& texto) {
    // One mark anywhere in the text is enough. The comparison is case sensitive, which is why both
    // spellings of "warning" are listed.
    for (const char* marca :
         {"beyond EOF", "doesn't match", "Oops", "brute force", "mdb_read_table", "Unable to", "Warning", "warning"})
        if (texto.contains(QLatin1String(marca)))
            return true;
    return false;
}

} // namespace tarimo::teste

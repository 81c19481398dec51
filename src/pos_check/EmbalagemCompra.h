#pragma once
// The purchase packaging of a product: how many packages of how many units
// ("01 x 0012"), from a preset text, the product's own presentation or a
// supplier's.
#include <QString>

namespace tarimo {

struct EmbalagemCompra {
    QString texto;    // packages (two digits) + " x " + units (four digits); empty when none
    QString unidades; // units per package as read ("12", "12.000", "1.5"); empty when none
};

// `preset`: "packages|units" given by the caller (no database access when no
// supplier is given); `fornecedor` 0 or less: none; `semConversao` 1 lets a
// supplier flagged FLAG_NAO_CONVERTER_EMBALAGEM count as 1 x 1;
// `unidadesDesejadas` above 0 keeps only the supplier presentations with that
// many units. Reads the current company's rows on the central connection.
EmbalagemCompra BuscaEmbalagemCompra(qint32 produto, const QString& preset = QString(), qint32 fornecedor = 0,
                                     int semConversao = 0, double unidadesDesejadas = 0);

// "01 x 0012" from packages and units as read (0 counts as 1; units rounded).
QString TextoEmbalagem(const QString& embalagens, const QString& unidades);

} // namespace tarimo

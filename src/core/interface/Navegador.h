#pragma once
// The request to open a document (a page the program wrote) in the desktop's
// browser, as a seam: tests install their own and nothing is opened.
#include <QString>
#include <functional>

namespace tarimo {

// true when the desktop took the request.
using AbreDocumento = std::function<bool(const QString& arquivo)>;
AbreDocumento& abridorDocumento();
inline bool AbreNoNavegador(const QString& arquivo) { return abridorDocumento()(arquivo); }

} // namespace tarimo

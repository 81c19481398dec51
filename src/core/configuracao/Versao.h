#pragma once
#include <QString>

namespace tarimo {

int versaoMajor();
int versaoMinor();
int versaoRevisao();
// "major.minor.revision", as the question boxes show it
QString versaoTexto();

} // namespace tarimo

#pragma once
// The correction tabs of FRM_PIS_COFINS, made without their headers: each
// tab's header brings its engine's types, and the frame needs none of them.
#include "sped/AbaSped.h"

namespace tarimo {

AbaSped* CriaAbaParticipantes(MolduraSped& moldura, QWidget* pai);
AbaSped* CriaAbaChaves(MolduraSped& moldura, QWidget* pai);
AbaSped* CriaAbaCanceladas(MolduraSped& moldura, QWidget* pai);
AbaSped* CriaAbaSeries(MolduraSped& moldura, QWidget* pai);

} // namespace tarimo

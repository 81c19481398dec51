#pragma once
// A small central database of replenishments for the print service's tests.
#include <QString>

#include "support/BancoTeste.h"

namespace tarimo::teste {

// Branch 1 (MATRIZ) sends to branch 5 (LOJA CINCO). Replenishments of branch 1:
//   1 today, kind 1: products 101 (24 asked, 24 to send, 12 a box) and 102
//   2 today, kind 0: product 103, closed box
//   3 yesterday, kind 1: product 101
//   4 today, kind 1: product 104 only, which has no merchandise-tree link
//   5 today, kind 0, perfumery line 6: product 101
//   6 today, kind 1, already printed
void PreencheRessuprimentos(const BancoTeste& banco);

// Today's replenishment `codigo` of branch 1 with `itens` products
// (1001, 1002, ...), kind 1.
void AcrescentaRessuprimentoGrande(const BancoTeste& banco, int codigo, int itens);

} // namespace tarimo::teste

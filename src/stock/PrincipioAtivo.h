#pragma once
// Merge of two active principles: every product of company 1 linked to the
// principle to remove ends linked to the principle to keep, and the removed
// principle is deleted, all in one transaction on the central connection.
#include <QString>

namespace tarimo {

inline const QString MsgPrincipioInvalido = QStringLiteral("Princípio inválido");
inline const QString MsgPrincipiosIguais = QStringLiteral("Informe princípios diferentes.");
inline const QString MsgPrincipioAlterado = QStringLiteral("Princípio alterado.");
inline const QString MsgOperacaoNaoConcluida = QStringLiteral("Operação não concluída.");
inline const QString PerguntaIniciarTransacao = QStringLiteral("Deseja iniciar transação?");

// A typed principle code: digits only (blanks around are ignored); 0 when the
// text is empty, holds anything else or does not fit.
qint32 LeCodigoPrincipio(const QString& texto);

// true when the code names a principle of EST_PROD_PRINC_ATIVOS.
bool PrincipioExiste(qint32 codigo);

enum class ResultadoUniaoPrincipio { Unido, Falhou };

// Runs the merge. Links of products already linked to the kept principle are
// dropped first (the update would duplicate their key), then the other links
// move, then the principle goes. Anything failing rolls everything back: a
// still-referenced principle is reported with the referential message; other
// failures go to the error window, whose Repeat runs the whole merge again.
ResultadoUniaoPrincipio UnePrincipios(qint32 manter, qint32 retirar);

} // namespace tarimo

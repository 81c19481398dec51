#pragma once
// The LAVANDA check: coupons a store's POS wrote as printed text into
// LAVANDA_CUPOM beside the head office's sales, free of widgets. Two selects
// (the coupons, then the head office's sales of that branch and day), matched
// in memory; never one look-up per coupon.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/dados/Dinheiro.h"
#include "pos_check/Conferencia.h"

namespace tarimo {

inline const QString MsgDataInvalidaLavanda = QStringLiteral("Data invalida!");
inline const QString MenuReprocessarCupom = QStringLiteral("Reprocessar cupom");
inline const QString PerguntaReprocessarCupom = QStringLiteral("Deseja reprocessar o cupom ");
inline const QString TextoNaoImportadoMatrizMinusculo = QStringLiteral("Não importado matriz");

struct FiltroLavanda {
    qint32 filial = 0;
    qint32 caixa = -1; // < 0: every cash desk
    qint32 cupomIni = 0;
    qint32 cupomFim = 0;
    QDate data;
};

namespace ColunaLavanda {
inline constexpr int Id = 0, Cupom = 1, Data = 2, Caixa = 3, ValorPdv = 4, StatusLoja = 5, ValorTarimo = 6,
                     StatusTarimo = 7, Encontrado = 8, CdVdTarimo = 9;
}

struct LinhaLavanda {
    QStringList celulas;
    bool diferente = false; // the two values differ: painted in columns 0 to 7
};

struct ResultadoLavanda {
    Situacao situacao = Situacao::Ok;
    QList<LinhaLavanda> linhas;
    Dinheiro totalPdv, totalTarimo;
};

// The coupon value from its printed text: the 13 characters that start 47
// characters after the first "VS28050", trimmed, read with one decimal
// separator (point or comma); a text without the marker, too short or not a
// number gives 0,00.
Dinheiro ValorCupomLavanda(const QString& texto);

FormatoConferencia FormatoLavanda();
ResultadoLavanda ConfereLavanda(const FiltroLavanda& filtro);
// flag_processado = 0 for the coupon; false when the update failed (already
// reported by the data-access layer).
bool ReprocessaCupomLavanda(qint64 id);

} // namespace tarimo

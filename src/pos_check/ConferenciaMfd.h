#pragma once
// The MFD check: the coupons of one day of a fiscal memory file beside the
// head office's sales of that branch, cash desk and day, free of widgets (the
// MFD tab of PDV_MOV and `tarimo-conferencia --aba mfd` show the same rows).
// One scan of the file's coupon table and one head-office select; values are
// compared in exact cents.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/dados/Dinheiro.h"
#include "pos_check/Conferencia.h"

namespace tarimo {

inline const QString MsgSelecioneFilial = QStringLiteral("Selecione uma filial.");
inline const QString MsgSelecioneCaixa = QStringLiteral("Selecione um caixa.");
inline const QString MsgSelecioneArquivoMfd = QStringLiteral("Selecione um arquivo de memória fiscal.");
inline const QString MsgConsultandoDiferencas = QStringLiteral("Consultando diferenças, aguarde...");
inline const QString LegendaMfd = QStringLiteral("Cupom fiscal com divergência de valores entre MFD e Tarimo");

struct FiltroMfd {
    qint32 filial = 0;
    qint32 caixa = -1; // < 0: none chosen
    QDate data;        // invalid: no valid day typed
    QString arquivo;
};

enum class ValidacaoMfd { Ok, FilialInvalida, CaixaInvalido, SemArquivo, DataInvalida };
ValidacaoMfd ValidaFiltroMfd(const FiltroMfd& filtro);

namespace ColunaMfd {
inline constexpr int Chave = 0, Cupom = 1, Data = 2, ValorPdv = 3, StatusLoja = 4, ValorTarimo = 5, StatusTarimo = 6,
                     Diferenca = 7, Informacao = 8, CdVdTarimo = 9;
}

struct LinhaMfd {
    QStringList celulas;  // the 10 cells as the grid shows them
    bool pintada = false; // legend colour and bold: the values differ
    bool encontrado = false;
};

struct ResultadoMfd {
    Situacao situacao = Situacao::Ok;
    QString mensagem;            // why the file could not be read
    bool semCuponsNoDia = false; // the file has no coupon on that day
    QList<LinhaMfd> linhas;
    Dinheiro totalPdv, totalTarimo; // LBL_TOT_VD_LIQ_MFD, LBL_TOT_VD_TARIMO_MFD

    int pintadas() const;
    int naoEncontradas() const;
};

FormatoConferencia FormatoMfd();

// The central connection must be open.
ResultadoMfd ConfereMfd(const FiltroMfd& filtro);

} // namespace tarimo

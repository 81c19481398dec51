#pragma once
// Import of a fiscal memory file into the head office's sales (PDV_VD,
// PDV_VD_IT) for one branch and cash desk, free of widgets: the window
// formImportar and the command line tarimo-importa-memoria-fiscal share it.
//
// A coupon is (contCOO, HoraInicio); its items are those with the same pair
// and a rate in Aliquotas (an item without one is refused and listed). A sale
// already at the head office (same branch, cash desk, day and NR_ECF) is kept
// untouched and only its missing items are written. The whole run is one
// transaction on the central connection: the existing sales and items of the
// file's days are read with one statement each, new sale codes count on from
// the branch's highest CD_VD read once, and rows go in multi-row statements.
// A sale code taken meanwhile by another writer fails the insert and rolls
// the whole run back (a re-run is safe).
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "core/dados/Dinheiro.h"
#include "core/erros/Falha.h"

namespace tarimo {

inline const QString MsgImportacaoConcluida = QStringLiteral("Importação concluida.");
inline const QString MsgSemConsumidorFinal =
    QStringLiteral("Codigo do consumidor final nao definido nos paremetros no Tarimo Config.");

struct ParametrosImportacao {
    QString arquivo;
    qint32 filial = 0;
    qint32 caixa = -1;
    // Runs everything and rolls it back (a dry run with the same report).
    bool verificar = false;
    // Called as coupons are written: (done, total).
    std::function<void(int, int)> progresso;
};

// A line of the report: a refused item, or a coupon already at the head
// office (item 0).
struct LinhaImportacao {
    qint64 cupom = 0;
    QDate data;
    qint64 item = 0;
    QString situacao;
    QString motivo;
};

enum class SituacaoImportacao {
    Confirmada, // committed
    Verificada, // dry run: everything ran and was rolled back
    Recusada,   // nothing written: arguments, branch, cash desk, file, default customer
    Falhou,     // nothing written: a database failure rolled the run back
};

struct ResultadoImportacao {
    SituacaoImportacao situacao = SituacaoImportacao::Recusada;
    QString mensagem; // why nothing was written
    Falha falha;      // the database failure, when that was the reason
    int cuponsLidos = 0;
    int cuponsGravados = 0;
    int cuponsExistentes = 0;
    int itensGravados = 0;
    int itensExistentes = 0;
    int itensRecusados = 0;
    Dinheiro valorGravado; // sum of VLR_LIQ_VD written
    qint32 cliente = 0;
    QList<LinhaImportacao> linhas;

    bool gravou() const {
        return situacao == SituacaoImportacao::Confirmada || situacao == SituacaoImportacao::Verificada;
    }
};

// The branch must be in PRC_FILIAL and the cash desk in PDV_CX (company 1);
// empty when both are, else the message.
QString ValidaFilialCaixa(qint32 filial, qint32 caixa);

// The final-consumer customer: the first RC_CLI with CONS_FINAL = 1 of
// company 1, created (code ProximoCodigo, name CONSUMIDOR FINAL) when there is
// none; 0 when it could not be read or created.
qint32 Busca_Cli_Cons_Final();
// CD_CLI_PADRAO of PDV_VD at branch level, then company level; else the
// final consumer.
qint32 ClientePadraoImportacao(qint32 filial);

ResultadoImportacao ImportaMemoriaFiscal(const ParametrosImportacao& parametros);

} // namespace tarimo

#pragma once
// Departures of the riders: registering one for a store sale, the open
// departures of a rider, the 72-hour limit for closing them, returns saved
// together, deleting one, and the program version row of the riders' module.
// Widget-free: messages and questions go through the dialog seam, the windows
// only wire their controls here.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

#include "core/dados/Dinheiro.h"

namespace tarimo {

inline constexpr qint32 TipoSoftMotoqueiros = 6;
inline constexpr qint32 ProcedimentoEntregaAtrasada = 81;
inline constexpr int DiasPrazoFechamento = 3;

// The server's clock as an SQL expression of the central database's kind.
QString RelogioServidorSql();
// The server's current date and time; invalid when the read failed.
QDateTime MomentoServidor();

// PDV_VERSAO row of the riders' module for the branch (inserted or updated).
bool GravaVersao(qint32 filial, const QString& versao);

// --- registering a departure ----------------------------------------------

struct VendaLoja {
    QDate dtVd;
    QDateTime momento; // DT_VD with the time of HR_VD
    qint32 nrOrc = 0;  // 0: no quote (null or 0 at the store)
    Dinheiro vlrLiqVd; // exact, as read from the store
};

struct PedidoSaida {
    qint32 filial = 0;
    qint32 cdMot = 0;
    qint32 cdCx = 0;
    qint32 nrEcf = 0;
    QDate dataVenda;
    // Called as soon as the sale is found, before any question, so that the
    // window shows the coupon's value and quote while the user answers.
    std::function<void(const VendaLoja&)> aoEncontrarVenda;
};

enum class ResultadoSaida {
    Gravada,
    SemConexaoLoja,     // classified message shown
    VendaNaoEncontrada, // focus: cash desk
    NaoAutorizada,      // over 24 hours, No or no release; focus: coupon
    CaixaInvalido,      // focus: cash desk
    CupomInvalido,      // focus: coupon
    SemOrcamento,       // focus: coupon
    NaoConfirmada,      // the save question answered No
    JaCadastrada,       // the sale already has a departure: dates in `informacao`
    Falhou,             // a database step failed (reported, rolled back)
};

struct RespostaSaida {
    ResultadoSaida resultado = ResultadoSaida::Falhou;
    std::optional<VendaLoja> venda; // when the sale was found
    QString informacao;             // "Data Saída: ..." / "Data Retorno: ..."
};

// Opens the store connection of the branch through its data source
// ("PDV_LJ" + two digits). A failure is told with a classified message.
bool ConectaLojaEntrega(qint32 filial);

// The sale at the store; std::nullopt when not found. *ok false on a failure.
std::optional<VendaLoja> BuscaVendaLoja(qint32 filial, qint32 cdCx, qint32 nrEcf, const QDate& data,
                                        bool* ok = nullptr);

// The whole save of MOTOQ_ENTREG after its input was checked: store link,
// sale, 24-hour rule (against the server's clock at this moment), cash desk,
// quote, the question, the repeated-sale check and the insert. The version
// written is `versao`.
RespostaSaida RegistraSaida(const PedidoSaida& pedido, const QString& versao);

// --- open departures and returns --------------------------------------------

struct SaidaAberta {
    qint32 cdMov = 0;
    qint32 cdCx = 0;
    qint32 nrEcf = 0;
    QDateTime dtSaida;
};
// Open departures of a rider at the branch, by departure code. *ok false on a failure.
QList<SaidaAberta> SaidasAbertas(qint32 filial, qint32 cdMot, bool* ok = nullptr);

// true when a departure of that date may still be closed on `hoje` (the
// server's date): at most 3 days before.
bool DentroPrazoFechamento(const QDate& saida, const QDate& hoje);

// Closes the departures together in one transaction, each only while still
// open (a return recorded elsewhere keeps its time). Returns how many were
// closed, -1 when the save failed and was rolled back.
int GravaRetornos(qint32 filial, const QList<qint32>& codigos, const QString& versao);

// Deletes one departure in a transaction.
bool ExcluiSaida(qint32 filial, qint32 cdMov);

} // namespace tarimo

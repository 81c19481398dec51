#pragma once
// The check-out of a replenishment against the picked goods, without widgets:
// what is still to check, what is settled, the phases of the replenishment,
// the counts of the open phase, seals and volumes, the alteration of a
// quantity to send, the final confirmation. The window EST_PROD_TRANSF_CONF
// shows these lists and forwards the operator's keys here.
//
// Every read writes its phase (opened on the first read), its item, the
// phase's end time and the removal of non-positive counts in one transaction
// (on PostgreSQL an ordinary read of an open phase is one statement, atomic by
// itself): the lists change only after it committed. The phase code is drawn and the
// phase inserted under a table lock, so two workstations never share a code.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

#include "core/dados/Dinheiro.h"
#include "core/erros/Falha.h"

namespace tarimo {

class ResultadoSql;

enum class EstadoItem { Validado = 0, Pendente = 1, ForaDaLista = 2 };

struct ItemConferencia {
    qint32 cdProd = 0;
    QString cdBarra;  // first bar code, or the product code for rows added while reading
    QString endereco; // shelf "." drawer
    QString dsProd;
    Dinheiro qtAt;   // quantity to send
    Dinheiro qtConf; // counted in this phase
    Dinheiro qtEst;  // stock of the sending branch
    EstadoItem estado = EstadoItem::Pendente;
};

struct FaseConferencia {
    qint32 cdCtrFases = 0;
    qint32 cdControle = 0;
    int ordem = 0;
    QString usuario;
    bool confirmada = false;
    QString tempo; // "HH:mm:ss"
};

struct CabecalhoRessuprimento {
    qint32 cdFilDest = 0;
    QString nmFant;
    QDate dtTransf;
    int status = 0;
};

class ConferenciaRessuprimento {
public:
    enum class Resultado { Ok, NaoEncontrado, Faturado, Falhou, SemFase, Validado };

    explicit ConferenciaRessuprimento(const QString& nomeConexao = QString());

    // --- loading ------------------------------------------------------------
    // Loads the replenishment of the current company and branch. Every load
    // but the re-apply's closes the open phase and empties the settled list.
    Resultado carrega(qint32 codigo, bool ordemEndereco, bool reaplicando = false);
    void limpa(); // no replenishment, no phase
    qint32 codigo() const { return codigo_; }
    const CabecalhoRessuprimento& cabecalho() const { return cabecalho_; }
    bool faturado() const { return faturado_; }
    bool faseConfirmada() const { return faseConfirmada_; }
    bool liberado() const { return !fases_.isEmpty() && fases_.first().confirmada; }
    static QString DescricaoStatus(int status);
    // The items' statement of a load (PostgreSQL form or the general one),
    // without its ordering; its values are company, branch and replenishment.
    static QString InstrucaoItens(bool postgres);

    const QList<ItemConferencia>& pendentes() const { return pendentes_; }
    const QList<ItemConferencia>& validados() const { return validados_; }
    const QList<FaseConferencia>& fases() const { return fases_; }

    // --- the open phase -----------------------------------------------------
    qint32 fase() const { return fase_; }
    qint32 controle() const { return controle_; }
    const QDateTime& inicioFase() const { return inicioFase_; }

    // --- reading ------------------------------------------------------------
    // Counts `quantidade` (add) or sets it (set mode) for the product, in one
    // transaction. Falhou: nothing changed (the caller shows "Erro na confirmação!").
    Resultado confirmaProduto(qint32 cdProd, const QString& dsProd, Dinheiro quantidade, bool definir = false);
    // Delete on a row: one unit less (only with an open phase; a row showing 0
    // does nothing). SemFase without a phase.
    Resultado retiraUm(qint32 cdProd);
    // Sets the phase's count of the product to 0.
    Resultado zeraContagem(qint32 cdProd);

    // --- totals and validation ---------------------------------------------
    Dinheiro somaPedida() const;    // sum of quantities to send of the settled list
    Dinheiro somaConferida() const; // sum of counts of the settled list
    bool temForaDaLista() const;
    bool temQtdeMaior() const;
    // Valida without the database part.
    bool listasLiberam() const;
    // The replenishment's total to send against the open phase's total count.
    bool confereQuantidades();

    // Saves the check-out: confirmation row and last end time in one transaction.
    Resultado gravaChekOut();

    // --- alteration of a quantity to send ----------------------------------
    // Description of the product when it is an item of the loaded replenishment.
    Resultado buscaProdutoAlteracao(qint32 cdProd, QString* descricao);
    // Header and item in one transaction, only while the replenishment is not
    // invoiced in the database (Faturado otherwise, nothing written).
    Resultado alteraQuantidade(qint32 cdProd, Dinheiro quantidade);

    // --- seals and volumes --------------------------------------------------
    bool leLacres(int* volumes, QStringList* lacres);
    bool gravaLacre(int volumes, const QString& lacre);

    // --- phases ---------------------------------------------------------------
    // Loads again and applies the counts of the given phase (its own control
    // identity) as the counts of the open phase.
    Resultado reaplicaFase(qint32 cdCtrFases, qint32 cdControle, bool ordemEndereco);

    // Reads on PostgreSQL write in one statement and the load reaches every
    // table per item; this makes both take the general way (a transaction of
    // plain statements, one portable select), as on other databases.
    void defineSemInstrucaoUnica(bool sem) { semInstrucaoUnica_ = sem; }

    const Falha& falha() const { return falha_; }
    // Statements run so far (reads and writes), for the benchmark and tests.
    int instrucoes() const { return instrucoes_; }

    // Called after each settled/unsettled row move (progress, painting).
    std::function<void(int posicao, int total)> progresso;

private:
    QSqlDatabase conexao() const;
    // Runs a prepared statement; its rows go to `resultado`, or are read by
    // `leitor` straight from the cursor.
    bool roda(const QString& sql, const QVariantList& valores, ResultadoSql* resultado = nullptr,
              int* afetadas = nullptr, const std::function<void(QSqlQuery&)>& leitor = {});
    bool formaPostgres() const;
    bool abreFase();
    bool gravaItemFase(qint32 cdProd, Dinheiro quantidade, bool definir);
    bool atualizaFimFase();
    void aplicaContagem(qint32 cdProd, const QString& dsProd, Dinheiro conta, bool definir);
    void carregaFases();
    int posicaoPendente(qint32 cdProd) const;
    int posicaoValidado(qint32 cdProd) const;
    Dinheiro contagemGravada(qint32 cdProd);

    // Statements stay prepared between reads (one round trip each).
    QHash<QString, QSqlQuery> preparadas_;
    QString nomeConexao_;
    qint32 codigo_ = 0;
    CabecalhoRessuprimento cabecalho_;
    bool faturado_ = false;
    bool faseConfirmada_ = false;
    QList<ItemConferencia> pendentes_;
    QList<ItemConferencia> validados_;
    QList<FaseConferencia> fases_;
    qint32 fase_ = 0;
    qint32 controle_ = 0;
    QDateTime inicioFase_;
    Falha falha_;
    int instrucoes_ = 0;
    bool semInstrucaoUnica_ = false;
};

} // namespace tarimo

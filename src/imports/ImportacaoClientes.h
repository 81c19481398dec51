#pragma once
// Merges the customer lines of a file into the customer master (RC_CLI) and
// the loyalty cards (RC_CLI_FIDELI_CARTAO), inside a transaction the caller
// opened on the connection.
//
// Each line sees every earlier line of the file, exactly as if the lines ran
// one by one: a customer is found by document, then card, then name (the
// lowest code when several match), updated or created, and the line's card
// becomes its only card. The work is done in batches of lines: the keys of a
// batch are looked up with one statement per key kind, the cities are read
// once, the next code is read once and counted on, and the writes are
// multi-row statements. When a batch's writes fail, the batch is undone and
// redone line by line, each line in its own savepoint, so exactly the failing
// lines are refused and nothing of them stays.
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

#include "core/erros/Falha.h"
#include "imports/ArquivoClientes.h"

namespace tarimo {

struct ResultadoClientes {
    int novos = 0;
    int alterados = 0;
    int recusados = 0;
    QList<OcorrenciaCliente> ocorrencias; // in line order
};

// City code given when the file's city is not in GLB_CID.
inline constexpr qint32 CidadeNaoEncontrada = 3333;

class ImportacaoClientes {
public:
    // tamanhoLote 0: the kind's own (1,000 lines on PostgreSQL, 100 elsewhere).
    explicit ImportacaoClientes(QSqlDatabase conexao, int tamanhoLote = 0);

    // Reads the cities, the next code, the server's date and the column sizes.
    // false: falha() tells why.
    bool prepara();

    // Imports the lines inside the caller's open transaction. `progresso` is
    // called after each line with the number of lines done (a batch's lines
    // are reported once the batch is written). false: a look-up
    // failed (falha()); the caller rolls back.
    bool importa(const QList<LinhaCliente>& linhas, ResultadoClientes& resultado,
                 const std::function<void(int)>& progresso = {});

    const Falha& falha() const { return falha_; }

private:
    struct Cliente { // what this run made of a customer
        QString nome;
        std::optional<QString> documento; // nullopt: as stored before the run
        std::optional<QString> cartao;    // nullopt: cards as stored before the run
    };
    struct Mudanca {
        qint32 codigo;
        std::optional<Cliente> antes;
    };
    struct Decisao {
        int indice = 0; // into the batch
        bool recusada = false;
        bool novo = false;
        QString motivoRecusa;
        QList<OcorrenciaCliente> avisos;
    };
    struct Escrita; // the pending statements of a batch or line

    bool buscaChaves(const QList<LinhaCliente>& lote);
    qint32 procura(int tipo, const QString& chave) const;
    void defineCliente(qint32 codigo, const Cliente& c);
    void desfazMudancas(qsizetype ate);
    Decisao decide(const LinhaCliente& l, int indice, Escrita& e);
    bool escreve(const Escrita& e);
    bool escreveEmColunas(const Escrita& e);
    bool executa(const QString& sql, const QVariantList& valores);
    bool atualizaEstatisticas();
    bool pontoSalvamento(const QString& nome);
    void voltaPontoSalvamento(const QString& nome);
    void liberaPontoSalvamento(const QString& nome);
    void registra(const Decisao& d, const LinhaCliente& l, ResultadoClientes& r);

    QSqlDatabase conexao_;
    int pedido_;
    int tamanhoLote_ = 100;
    Falha falha_;
    QHash<QString, qint32> cidades_;
    QHash<QString, int> tamanhos_; // column -> size (rc_cli and the card number)
    QDate hoje_;
    qint32 proximo_ = 1;
    int pontos_ = 0;
    bool postgres_ = false;
    qint64 escritas_ = 0;          // customer rows this run wrote
    qint64 proximaAnalise_ = 1000; // when the planner's statistics are refreshed

    // keys as stored (before this batch's writes): key -> codes, per kind
    QHash<QString, QList<qint32>> armazenados_[3];
    // what this run changed, with reverse indexes per key kind
    QHash<qint32, Cliente> tocados_;
    QHash<QString, QList<qint32>> indices_[3]; // a code at most once a key
    QList<Mudanca> mudancas_;
};

} // namespace tarimo

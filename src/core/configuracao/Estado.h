#pragma once
// Program-wide state: one instance for the whole run, filled step by step
// (connection settings by AbreConexao, company and branch by the first window,
// user by the login).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <array>

namespace tarimo {

struct Estado {
    // current company, branch and user
    qint16 cdEmp = 0;
    qint16 cdFilial = 0;
    qint32 cdUsu = 0;
    QString nmUsu;

    // product identity (set by each product's main)
    QString produto;        // product name, a build setting of each executable
    QString tituloPrograma; // program title, used in log file names

    // central database settings, always held decoded
    QString caminhoIni;
    QString tipoBanco;
    QString servidor;
    QString arquivoDados;
    QString usuario;
    QString senha;
    qint16 flagOdbc = 0;

    // connection string of the last connection built (as the system writes it)
    QString stringConexao;

    // SQL dialect values of the central database
    QString delimitadorDataAbre = QStringLiteral("'");
    QString delimitadorDataFecha = QStringLiteral("'");
    QString formatoData;
    QString concatenacao;

    // data access
    QString ultimaInstrucao;
    QString tabelas, colunas, condicao, ordenacao;
    QStringList nomesColunas;
    QVariantList valores;

    // error window and release
    QString escolhaErro;
    bool liberado = false;
    QString usuarioLiberacao; // code typed by the supervisor of the last release (GLB_SENHA)
    QString versaoBD;

    // generic search window
    QList<QVariantList> itensMarcados;
    std::array<QVariant, 5> retornos;
};

Estado& estado();
// A worker thread of a batch works on a state of its own (a copy taken before
// it starts), so that the statement it runs and its connection strings never
// race with other threads; nullptr goes back to the program-wide state.
void usaEstadoNestaLinha(Estado* proprio);

// Restores a fresh state (tests start each case from here).
void reiniciaEstado();

} // namespace tarimo

#pragma once
// Ends the server process of a writer at a chosen statement, as a network cut
// or a server restart would, whatever program (this test or one it runs)
// does the writing.
//
// A session of its own locks the table that statement touches, waits in the
// server until some other session of the database blocks on that lock,
// terminates it (pg_terminate_backend) and lets the lock go. Everything the
// writer did before that statement, in its transaction, dies with it.
#include <QProcess>
#include <QString>
#include <memory>

#include "support/BancoTeste.h"

namespace tarimo::teste {

class DerrubadaNaInstrucao {
public:
    // modo: the lock taken on `tabela`. EXCLUSIVE stops inserts, updates,
    // deletes and SELECT ... FOR UPDATE (plain reads go through); ACCESS
    // EXCLUSIVE stops reads too. Returns once the lock is held.
    DerrubadaNaInstrucao(const BancoTeste& banco, const QString& tabela,
                         const QString& modo = QStringLiteral("EXCLUSIVE"), int esperaSegundos = 20);
    ~DerrubadaNaInstrucao();
    DerrubadaNaInstrucao(const DerrubadaNaInstrucao&) = delete;
    DerrubadaNaInstrucao& operator=(const DerrubadaNaInstrucao&) = delete;

    // Waits for the watching session to end: true when it terminated a
    // session blocked on the lock (false: nobody came within the wait).
    bool derrubou();
    // Gives up now (no session was terminated) and releases the lock.
    void desiste();

private:
    std::unique_ptr<QProcess> processo_;
    bool terminou_ = false;
    bool derrubou_ = false;
};

} // namespace tarimo::teste

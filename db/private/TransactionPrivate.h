#pragma once

// Private to db/*.cpp.

#include "Fb.h"

#include <db/Transaction.h>

#include <vector>

namespace db {

// What became of a transaction's writes.
enum class WorkOutcome {
    Committed,
    RolledBack, // given up by the owner
    NotStored,  // a commit that failed, or work a broken connection took away
};

// What runs in a transaction and must let go of it before it ends (open cursors), or of the
// attachment before that ends (prepared statements), or waits for its commit (a posted row).
class TransactionClient
{
public:
    virtual void transactionEnding() noexcept = 0;
    virtual void attachmentEnding() noexcept = 0;
    virtual void workEnded(WorkOutcome) noexcept {}
    virtual void connectionLost() noexcept {} // before transactionEnding, when it is the cause

protected:
    ~TransactionClient() = default;
};

struct Transaction::Private
{
    Private(Database &db, TransactionOptions opts, QString txName)
        : database(db)
        , options(std::move(opts))
        , name(std::move(txName))
    {
    }

    Database &database;
    TransactionOptions options;
    QString name;
    fb::Ref<fb::ITransaction> transaction;
    std::vector<TransactionClient *> clients; // used by the transaction's own thread only
    // A statement that may have written ran since the start or the last commit/rollback.
    bool wrote = false;
    // The connection broke while this transaction held written, uncommitted work: the next
    // use says so once (Error, ConnectionFault::WorkLost).
    bool lostWork = false;

    // The transaction, started with its options when inactive.
    fb::ITransaction *handle();
    fb::IAttachment *attachment() const;
    void addClient(TransactionClient *client);
    void removeClient(TransactionClient *client);
    void endClients() noexcept;
    void endAttachment() noexcept; // clients let go of their statements
    // Rolls back without throwing (destructor, detach of the database).
    void rollbackQuietly() noexcept;
    // The attachment is gone: cursors, statements and the transaction are let go of here.
    void attachmentLost() noexcept;
    // Throws the WorkLost error once when the connection took unsaved work with it.
    void reportLostWork();
    void workEnded(WorkOutcome outcome) noexcept;
    // A commit (or commit retaining) failed with e: the clients hear it was not stored. Written
    // work that met a broken connection has an unknown outcome: the commit may have reached
    // the server. That is thrown as ConnectionFault::Unknown, and the transaction is let go of,
    // never reported lost later. Must be called inside the catch of e.
    [[noreturn]] void commitFailed(const Error &e);
};

} // namespace db

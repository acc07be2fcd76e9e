#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace db {

class Database;

enum class Isolation {
    Snapshot,               // concurrency: sees the database as it was at start
    ReadCommitted,          // read committed, record version
    ReadCommittedNoVersion, // read committed, no record version
    Consistency,            // table stability
};

// How long a writing transaction of the GUI thread waits for another seat's lock before the
// conflict is reported (the user reads "... an einem anderen Arbeitsplatz bearbeitet ...").
inline constexpr int kSperrWartezeit = 5;

struct TransactionOptions
{
    Isolation isolation = Isolation::Snapshot;
    bool wait = true;
    std::optional<int> lockTimeoutSeconds; // only with wait
    bool readOnly = false;
};

// Many transactions may run on one Database at once. A transaction that is destroyed while
// active rolls back; rollback of an inactive transaction does nothing. Statements run on an
// inactive transaction start it with its options.
class Transaction
{
public:
    explicit Transaction(Database &database, TransactionOptions options = {},
                         QString name = {});
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void start();
    void commit();
    void commitRetaining();   // commits, keeps the context (open cursors stay usable)
    void rollback();
    void rollbackRetaining(); // undoes, keeps the context
    [[nodiscard]] bool isActive() const;

    void setOptions(const TransactionOptions &options); // takes effect at the next start
    [[nodiscard]] const TransactionOptions &options() const;
    [[nodiscard]] const QString &name() const; // e.g. "TAStammdaten", for the log
    [[nodiscard]] Database &database() const;

    struct Private;
    [[nodiscard]] Private *impl() const { return d.get(); } // for db/ internals only

private:
    std::unique_ptr<Private> d;
};

} // namespace db

#pragma once

// Private to db/*.cpp.

#include "Fb.h"
#include "Watchdog.h"

#include <db/Database.h>
#include <db/Transaction.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace db {

struct Database::Private
{
    fb::Ref<fb::IProvider> provider;
    fb::Ref<fb::IAttachment> attachment;
    QString path;
    Credentials credentials;

    // The transactions on this database (they may live in other threads) and the other
    // borrowers (events). Each must be gone before the Database dies.
    std::mutex mutex;
    std::vector<Transaction::Private *> transactions;
    std::atomic<int> borrowers{0};

    Timeouts timeouts;
    std::function<void()> afterReconnect;
    std::function<void(const QString &)> notice;
    std::unique_ptr<Watchdog> watchdog; // server attachments only
    std::atomic<bool> lost{false};
    std::mutex reconnectMutex;

    // The attachment (attached again first when the connection was lost), or db::Error when
    // the database is not attached or cannot be reached.
    fb::IAttachment *handle(const char *operation);
    // When the connection was lost: lets go of the dead attachment, its transactions and
    // statements, without asking the server (the transactions note unsaved work).
    void dropIfLost() noexcept;

    // Runs one call on the attachment under the watchdog. A failure that shows the connection
    // lost (or that the watchdog ended) marks the database lost; the next handle() reattaches.
    template <typename Call> decltype(auto) supervised(Call &&call)
    {
        const Watchdog::Call watched(watchdog.get());
        try {
            return call();
        } catch (const Error &e) {
            // Asked for every failure: a call the watchdog cut may report a stale status of
            // the attachment (an earlier statement's error) instead of the broken socket.
            if (watchdog && watchdog->takeAborted())
                throw noAnswer(e);
            if (e.isConnectionLost())
                lost = true;
            throw;
        }
    }

private:
    [[nodiscard]] Error noAnswer(const Error &e);
    void attachAgain(const char *operation);
};

} // namespace db

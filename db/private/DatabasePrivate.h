#pragma once

// Private to db/*.cpp.

#include "Fb.h"

#include <db/Database.h>
#include <db/Transaction.h>

#include <atomic>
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

    // The attachment, or db::Error when the database is not attached.
    fb::IAttachment *handle(const char *operation) const;
};

} // namespace db

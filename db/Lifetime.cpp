#include "private/Lifetime.h"

#include "private/Fb.h"

namespace db::detail {

long heldFirebirdReferences()
{
    return fb::heldReferences.load();
}

namespace {

using namespace fb;

// Takes one extra reference, makes the call, drops the extra reference: when that destroyed
// the object, the call had released the caller's reference. Otherwise the caller's reference
// is released here, so that the probe itself leaks nothing.
template <typename T, typename Call> bool releases(T *object, Call &&call)
{
    object->addRef();
    call(object);
    if (object->release() == 0)
        return true;
    object->release();
    return false;
}

class Nothing final : public IEventCallbackImpl<Nothing, ThrowStatusWrapper>
{
public:
    void addRef() override { }
    int release() override { return 1; }
    void eventCallbackFunction(unsigned, const unsigned char *) override { }
};

} // namespace

namespace {

ReleaseRules probe(const QString &path)
{
    ReleaseRules rules;
    Status status;
    Ref<IProvider> provider(master()->getDispatcher());
    const QByteArray file = path.toUtf8();
    IAttachment *att = provider->createDatabase(&status, file.constData(), 0, nullptr);

    ITransaction *tra = att->startTransaction(&status, 0, nullptr);
    rules.transactionCommit = releases(tra, [&](ITransaction *t) { t->commit(&status); });
    tra = att->startTransaction(&status, 0, nullptr);
    rules.transactionRollback = releases(tra, [&](ITransaction *t) { t->rollback(&status); });

    tra = att->startTransaction(&status, 0, nullptr);
    const char *sql = "SELECT 1 FROM RDB$DATABASE";
    IStatement *stmt
        = att->prepare(&status, tra, 0, sql, SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
    IResultSet *rs = stmt->openCursor(&status, tra, nullptr, nullptr, nullptr, 0);
    rules.resultSetClose = releases(rs, [&](IResultSet *r) { r->close(&status); });
    rules.statementFree = releases(stmt, [&](IStatement *s) { s->free(&status); });

    ISC_QUAD id{};
    IBlob *blob = att->createBlob(&status, tra, &id, 0, nullptr);
    rules.blobClose = releases(blob, [&](IBlob *b) { b->close(&status); });
    blob = att->createBlob(&status, tra, &id, 0, nullptr);
    rules.blobCancel = releases(blob, [&](IBlob *b) { b->cancel(&status); });
    tra->commit(&status); // released by commit, as the probe above has just shown (or not)
    if (!rules.transactionCommit)
        tra->release();

    Nothing callback;
    const unsigned char epb[] = {1, 5, 'P', 'R', 'O', 'B', 'E', 0, 0, 0, 0};
    IEvents *events = att->queEvents(&status, &callback, sizeof epb, epb);
    // The first call comes at once; a cancelled or fired registration is the same to release.
    rules.eventsCancel = releases(events, [&](IEvents *e) {
        try {
            e->cancel(&status);
        } catch (const FbException &) {
        }
    });

    rules.attachmentDetach = releases(att, [&](IAttachment *a) { a->detach(&status); });
    att = provider->attachDatabase(&status, file.constData(), 0, nullptr);
    rules.attachmentDrop = releases(att, [&](IAttachment *a) { a->dropDatabase(&status); });

    IService *service = provider->attachServiceManager(&status, "service_mgr", 0, nullptr);
    rules.serviceDetach = releases(service, [&](IService *s) { s->detach(&status); });
    return rules;
}

} // namespace

ReleaseRules probeReleaseRules(const QString &path)
{
    return guard("Freigaberegeln prüfen", [&] { return probe(path); });
}

} // namespace db::detail

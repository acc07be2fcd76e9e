#include "Events.h"

#include "Database.h"
#include "private/DatabasePrivate.h"
#include "private/EventBlock.h"

#include <common/HVDebug.h>

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace db {

struct Events::Private
{
    Private(Events *owner, Database &db, QStringList eventNames)
        : q(owner)
        , database(db)
        , names(std::move(eventNames))
    {
    }

    Events *q;
    Database &database;
    QStringList names;
    std::unique_ptr<detail::EventBlock> block;
    fb::Ref<fb::IEvents> events;
    class Callback;
    Callback *callback = nullptr; // our reference
    quint64 generation = 0;
    bool baseline = true;

    void queue();
    void deliver(quint64 deliveryGeneration);
};

// Runs on Firebird's event thread. It only keeps the engine's updated block and asks the
// owner's thread to deliver; the owner re-queues from there. Reference counted, in case the
// engine keeps a reference after the owner has let go.
class Events::Private::Callback final
    : public fb::IEventCallbackImpl<Callback, fb::ThrowStatusWrapper>
{
public:
    Callback(Events *owner, quint64 generation)
        : m_owner(owner)
        , m_generation(generation)
    {
    }

    void addRef() override { ++m_references; }
    int release() override
    {
        if (--m_references == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

    void eventCallbackFunction(unsigned length, const unsigned char *events) override;

    // The owner is going: waits for a call in progress; later calls do nothing.
    void detach()
    {
        const std::lock_guard lock(m_mutex);
        m_owner = nullptr;
    }

    // The first call of a registration reports the counts as they stand. Waiting for it here
    // (it comes at once) fixes the baseline before anyone can post: a baseline taken later,
    // by a delivery, would swallow what was posted in between. False after the time-out; the
    // first call then comes as a delivery that only sets the baseline.
    bool waitForBaseline(QByteArray &result)
    {
        std::unique_lock lock(m_mutex);
        m_baselineArrived.wait_for(
            lock, std::chrono::seconds(10), [this] { return m_hasBaseline; });
        m_awaitingBaseline = false;
        result = m_result;
        return m_hasBaseline;
    }

    // The block of the last call; the next call asks for a delivery again.
    QByteArray takeResult()
    {
        const std::lock_guard lock(m_mutex);
        m_deliveryPosted = false;
        return m_result;
    }

private:
    ~Callback() override = default;

    std::atomic<int> m_references{1};
    std::mutex m_mutex;
    Events *m_owner;
    const quint64 m_generation;
    QByteArray m_result;
    bool m_deliveryPosted = false;
    bool m_awaitingBaseline = true;
    bool m_hasBaseline = false;
    std::condition_variable m_baselineArrived;
};

void Events::Private::Callback::eventCallbackFunction(unsigned length, const unsigned char *events)
{
    const std::lock_guard lock(m_mutex);
    if (!m_owner || !events)
        return;
    m_result = QByteArray(reinterpret_cast<const char *>(events), qsizetype(length));
    if (m_awaitingBaseline) {
        m_hasBaseline = true;
        m_baselineArrived.notify_all();
        return;
    }
    if (m_deliveryPosted)
        return;
    m_deliveryPosted = true;
    Events *owner = m_owner;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        owner, [owner, generation] { owner->d->deliver(generation); }, Qt::QueuedConnection);
}

void Events::Private::queue()
{
    fb::IAttachment *attachment = database.impl()->handle("Ereignisse anmelden");
    fb::Status status;
    // The fired registration goes first: the remote client reuses its slot for the next one,
    // and letting the old one go afterwards would cancel the new registration with it.
    events.reset();
    fb::guard("Ereignisse anmelden", [&] {
        events.reset(attachment->queEvents(&status, callback, unsigned(block->buffer().size()),
            reinterpret_cast<const unsigned char *>(block->buffer().constData())));
    });
}

void Events::Private::deliver(quint64 deliveryGeneration)
{
    if (!callback || deliveryGeneration != generation)
        return; // a delivery of a registration that has been cancelled since
    const QByteArray result = callback->takeResult();
    const QList<int> counts = block->update(
        reinterpret_cast<const unsigned char *>(result.constData()), unsigned(result.size()));
    // Each registration fires once; queue again with the counts seen so far, so that nothing
    // posted meanwhile is lost.
    try {
        queue();
    } catch (const Error &e) {
        // The connection broke (the client fires the registration when it does): this runs
        // from the event loop, so nothing may escape. Registering again after the reconnect
        // brings the events back.
        DebugMsg(std::string("Ereignisse anmelden: ") + e.what());
        return;
    }
    if (baseline) {
        baseline = false; // the first call only reports the counts as they stand
        return;
    }
    const QPointer<Events> alive(q);
    for (qsizetype i = 0; i < counts.size() && alive; ++i) {
        if (counts.at(i) > 0)
            Q_EMIT q->eventPosted(names.at(i), counts.at(i));
    }
}

Events::Events(Database &database, const QStringList &names, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, database, names))
{
    ++database.impl()->borrowers;
}

Events::~Events()
{
    unregisterEvents();
    --d->database.impl()->borrowers;
}

void Events::registerEvents()
{
    if (d->callback)
        return;
    d->block = std::make_unique<detail::EventBlock>(d->names);
    d->baseline = true;
    d->callback = new Private::Callback(this, ++d->generation);
    try {
        d->queue();
        QByteArray result;
        if (d->callback->waitForBaseline(result)) {
            d->block->update(reinterpret_cast<const unsigned char *>(result.constData()),
                unsigned(result.size()));
            d->baseline = false;
            d->queue();
        }
    } catch (...) {
        d->events.reset();
        d->callback->detach();
        d->callback->release();
        d->callback = nullptr;
        throw;
    }
}

void Events::unregisterEvents()
{
    if (!d->callback)
        return;
    try {
        fb::Status status;
        d->events.end([&](fb::IEvents *e) { e->cancel(&status); });
    } catch (const fb::FbException &) {
        d->events.reset(); // already fired, or the attachment is gone
    }
    // Cancelled before the callback object may die; a call still running finishes first.
    d->callback->detach();
    d->callback->release();
    d->callback = nullptr;
    ++d->generation;
}

bool Events::isRegistered() const
{
    return d->callback != nullptr;
}

const QStringList &Events::names() const
{
    return d->names;
}

} // namespace db

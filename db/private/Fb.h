#pragma once

// Private to db/*.cpp: the Firebird OO API and the few helpers every unit needs.

#include <db/Error.h>

#include <QByteArray>
#include <QString>

#include <firebird/Interface.h>

#include <atomic>
#include <utility>

namespace db::fb {

using namespace Firebird;

IMaster *master();
IUtil *util();

// Owns one reference of a Firebird interface. Firebird 3 has two kinds: IReferenceCounted
// (attachment, transaction, statement, result set, blob, events, service, metadata) ends
// with release(); IDisposable (status, XPB builder) with dispose().
//
// The trap: in the Firebird 3 headers the calls that end an object's life on the server
// (ITransaction::commit/rollback, IAttachment::detach/dropDatabase, IResultSet::close,
// IStatement::free, IBlob::close/cancel, IEvents::cancel, IService::detach) also release the
// interface when they succeed. Firebird 4 renamed those to deprecated*() and made the new ones
// leave the reference alone. So such calls go through end(): on success the handle forgets
// the pointer without releasing it, on failure it keeps the reference for release() later.
// References held by Ref handles right now, for the tests that show nothing is leaked.
inline std::atomic<long> heldReferences{0};

template <typename T> class Ref
{
public:
    Ref() = default;
    explicit Ref(T *ptr)
        : m_ptr(ptr)
    {
        if (ptr)
            ++heldReferences;
    }
    ~Ref() { reset(); }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    Ref(Ref &&other) noexcept
        : m_ptr(std::exchange(other.m_ptr, nullptr))
    {
    }
    Ref &operator=(Ref &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_ptr = std::exchange(other.m_ptr, nullptr);
        }
        return *this;
    }

    [[nodiscard]] T *get() const { return m_ptr; }
    T *operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    void reset(T *ptr = nullptr)
    {
        if (m_ptr) {
            if constexpr (std::is_base_of_v<IReferenceCounted, T>)
                m_ptr->release();
            else
                m_ptr->dispose();
            --heldReferences;
        }
        if (ptr)
            ++heldReferences;
        m_ptr = ptr;
    }

    // Runs a call that releases the interface when it succeeds (see above).
    template <typename Call> void end(Call &&call)
    {
        if (!m_ptr)
            return;
        call(m_ptr);
        m_ptr = nullptr;
        --heldReferences;
    }

private:
    T *m_ptr = nullptr;
};

// A status for one or more calls: ThrowStatusWrapper over a status of our own, disposed at
// the end. Calls made through it throw FbException, which toError() turns into db::Error.
class Status
{
public:
    Status()
        : m_status(master()->getStatus())
        , m_wrapper(m_status)
    {
    }
    ~Status() { m_status->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    ThrowStatusWrapper *operator&() { return &m_wrapper; }
    ThrowStatusWrapper *get() { return &m_wrapper; }

private:
    IStatus *m_status;
    ThrowStatusWrapper m_wrapper;
};

// The parts of a failed call's status vector, and the error built from it. With the
// attachment, a NOT NULL violation also gets its constraint's name from the catalogue.
Error::Status readStatus(const IStatus *status);
Error toError(const FbException &e, const QString &operation, const QString &sql = {},
    IAttachment *attachment = nullptr);

// Runs Firebird calls; a failure comes out as db::Error naming the operation (and the SQL).
template <typename Call>
decltype(auto) guard(
    const char *operation, Call &&call, const QString &sql = {}, IAttachment *attachment = nullptr)
{
    try {
        return call();
    } catch (const FbException &e) {
        throw toError(e, QString::fromUtf8(operation), sql, attachment);
    }
}

// Latin-1 bytes for the wire; text that ISO8859_1 cannot hold throws db::Error.
QByteArray toLatin1(const QString &text, const QString &operation);

// Connection character set of every attachment.
inline constexpr const char *connectionCharset = "ISO8859_1";

} // namespace db::fb

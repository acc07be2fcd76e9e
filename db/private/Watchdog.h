#pragma once

// Private to db/*.cpp: ends a call on a server attachment that the server does not answer.

#include "Fb.h"

#include <db/Database.h>

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace db {

// A Firebird 3 client waits for a server's answer without limit once it is connected: the
// connect time-out covers only the first packets, and a server whose process is stopped (or a
// network that drops packets without a reset) leaves the socket open, its kernel even answers
// TCP keep-alives. So a thread of its own watches the calls: when one has waited longer than
// answerSeconds, the server is asked for a new connection (the service manager, bounded by
// probeSeconds). A server that is busy takes it at once and the call goes on waiting; one that
// does not answer gets the attachment's socket closed (cancelOperation fb_cancel_abort, which
// the remote client does locally), so the waiting call fails with a network error.
class Watchdog
{
public:
    Watchdog(QString host, Credentials credentials, Database::Timeouts timeouts);
    ~Watchdog(); // stops the thread (a probe still running is left to end on its own)
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // The attachment to end when the server does not answer; nullptr stops watching. Holds a
    // reference of its own, so the object outlives a detach that raced with an abort.
    void watch(fb::IAttachment *attachment);

    void enter() noexcept; // a call on the attachment starts
    void leave() noexcept; // ... and ends
    // True once after the watchdog ended the attachment's calls.
    bool takeAborted() noexcept;

    // Brackets one call.
    class Call
    {
    public:
        explicit Call(Watchdog *watchdog)
            : m_watchdog(watchdog)
        {
            if (m_watchdog)
                m_watchdog->enter();
        }
        ~Call()
        {
            if (m_watchdog)
                m_watchdog->leave();
        }
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

    private:
        Watchdog *m_watchdog;
    };

private:
    void run();
    [[nodiscard]] bool serverAnswers() const;

    const QString m_host;
    const Credentials m_credentials;
    const Database::Timeouts m_timeouts;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    fb::Ref<fb::IAttachment> m_watched;
    std::atomic<int> m_active{0};
    std::atomic<long long> m_lastProgressMs{0};
    std::atomic<bool> m_aborted{false};
    std::thread m_thread;
};

// The host part of a server path ("host:path", "host/port:path"), empty for a file.
[[nodiscard]] QString serverHostOf(const QString &path);

} // namespace db

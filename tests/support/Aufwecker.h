#pragma once

#include <support/FirebirdServer.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Continues a stopped server after a while whatever the test does, so that a call that waits
// for the server without end (the fault under test) ends the test instead of hanging it.
class Aufwecker
{
public:
    Aufwecker(FirebirdServer &server, std::chrono::seconds nach)
        : m_thread([this, &server, nach] {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait_for(lock, nach, [this] { return m_ende; }))
                server.resume();
        })
    {
    }
    ~Aufwecker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ende = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Aufwecker(const Aufwecker &) = delete;
    Aufwecker &operator=(const Aufwecker &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ende = false;
    std::thread m_thread;
};

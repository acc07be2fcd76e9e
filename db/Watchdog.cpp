#include "private/Watchdog.h"

#include <common/HVDebug.h>

#include <ibase.h>

#include <chrono>
#include <future>
#include <memory>

namespace db {

namespace {

long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void log(const QString &text)
{
    DebugMsg(text.toUtf8().toStdString());
}

} // namespace

QString serverHostOf(const QString &path)
{
    const qsizetype colon = path.indexOf(QLatin1Char(':'));
    // A path, or a drive letter ("C:"): a file of the embedded engine.
    if (colon <= 1 || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('.')))
        return {};
    return path.left(colon);
}

Watchdog::Watchdog(QString host, Credentials credentials, Database::Timeouts timeouts)
    : m_host(std::move(host))
    , m_credentials(std::move(credentials))
    , m_timeouts(timeouts)
{
    m_lastProgressMs = nowMs();
    m_thread = std::thread([this] { run(); });
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_watched.reset();
    }
    m_wake.notify_all();
    m_thread.join();
}

void Watchdog::watch(fb::IAttachment *attachment)
{
    const std::lock_guard lock(m_mutex);
    if (attachment)
        attachment->addRef();
    m_watched.reset(attachment);
    m_aborted = false;
}

void Watchdog::enter() noexcept
{
    m_lastProgressMs = nowMs();
    ++m_active;
}

void Watchdog::leave() noexcept
{
    --m_active;
    m_lastProgressMs = nowMs();
}

bool Watchdog::takeAborted() noexcept
{
    return m_aborted.exchange(false);
}

// The probe runs in a thread of its own that may outlive the watchdog: connecting to a host
// that has gone from the network can take the kernel's SYN retries, longer than we wait.
bool Watchdog::serverAnswers() const
{
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> result = answer->get_future();
    const QByteArray name = (m_host + QStringLiteral(":service_mgr")).toUtf8();
    const QByteArray user = m_credentials.user.toUtf8();
    const QByteArray password = m_credentials.password.toUtf8();
    const int seconds = m_timeouts.probeSeconds;
    // Plain interface pointers: the probe may still run when a test counts the references
    // that Ref handles hold.
    std::thread([answer, name, user, password, seconds] {
        bool answers = false;
        fb::IProvider *provider = fb::master()->getDispatcher();
        fb::IXpbBuilder *spb = nullptr;
        try {
            fb::Status status;
            spb = fb::util()->getXpbBuilder(&status, fb::IXpbBuilder::SPB_ATTACH, nullptr, 0);
            spb->insertTag(&status, isc_spb_utf8_filename);
            if (!user.isEmpty())
                spb->insertBytes(&status, isc_spb_user_name, user.constData(), unsigned(user.size()));
            if (!password.isEmpty()) {
                spb->insertBytes(
                    &status, isc_spb_password, password.constData(), unsigned(password.size()));
            }
            spb->insertInt(&status, isc_spb_connect_timeout, seconds);
            fb::IService *service = provider->attachServiceManager(&status, name.constData(),
                spb->getBufferLength(&status), spb->getBuffer(&status));
            answers = true;
            try {
                service->detach(&status); // releases the interface when it succeeds
            } catch (const fb::FbException &) {
                service->release();
            }
        } catch (const fb::FbException &e) {
            // A refused login is an answer too; only the network, or the connect time-out
            // (which the client reports as a rejected connection), says the server is silent.
            const long code = fb::readStatus(e.getStatus()).gdsCode;
            answers = !Error::isConnectionLostCode(code) && code != isc_connect_reject;
        } catch (...) {
        }
        if (spb)
            spb->dispose();
        provider->release();
        answer->set_value(answers);
    }).detach();
    if (result.wait_for(std::chrono::seconds(seconds + 2)) != std::future_status::ready)
        return false;
    return result.get();
}

void Watchdog::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_wake.wait_for(lock, std::chrono::milliseconds(200));
        const long long limit = 1000LL * m_timeouts.answerSeconds;
        if (m_stopping || !m_watched || m_active == 0 || nowMs() - m_lastProgressMs < limit)
            continue;
        lock.unlock();
        const bool answers = serverAnswers();
        lock.lock();
        if (m_stopping || !m_watched || m_active == 0 || nowMs() - m_lastProgressMs < limit)
            continue; // the call has ended meanwhile
        if (answers) {
            m_lastProgressMs = nowMs(); // busy, not gone: wait another round
            continue;
        }
        log(QStringLiteral("Der Datenbank-Server %1 antwortet seit %2 s nicht: Verbindung wird "
                           "getrennt")
                .arg(m_host)
                .arg((nowMs() - m_lastProgressMs) / 1000));
        m_aborted = true;
        try {
            fb::Status status;
            m_watched->cancelOperation(&status, fb_cancel_abort);
        } catch (const fb::FbException &e) {
            log(QStringLiteral("Verbindung trennen: ")
                + fb::readStatus(e.getStatus()).engineText);
        }
        m_lastProgressMs = nowMs();
    }
}

} // namespace db

/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Qt signal beenden(). blockieren() and the constructor
 * share the set from signale(), because a signal has to be blocked to wait for the descriptor
 * instead of taking its usual action.
 */
#include "BeendenSignal.h"

#include <common/HVDebug.h>
#include <controls/Meldungen.h>

#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t signale()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void BeendenSignal::blockieren()
{
    const sigset_t set = signale();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

BeendenSignal::BeendenSignal(QObject *parent)
    : QObject(parent)
{
    const sigset_t set = signale();
    m_fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    // Without a descriptor the object stays idle and does not emit beenden().
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info;
        bool gekommen = false;
        // The non-blocking reads empty the descriptor, so several waiting signals lead to a single
        // beenden().
        while (::read(m_fd, &info, sizeof info) == sizeof info)
            gekommen = true;
        if (gekommen) {
            DebugMsgAlways("Signal zum Beenden erhalten");
            SetzeProgrammEndet(); // from now on no box waits for an answer
            Q_EMIT beenden();
        }
    });
}

BeendenSignal::~BeendenSignal()
{
    // The notifier goes first, so that it does not watch a closed descriptor.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

#include "moc_BeendenSignal.cpp"

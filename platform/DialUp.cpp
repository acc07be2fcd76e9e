/*
 * Holds the parts of dial-up handling that do not depend on the backend: hanging up with a wait,
 * the state texts and the choice of backend. HangUpConn() reaches the system only through the
 * virtual auflegen() and verbindungsStatus(), so an installed backend decides when the wait ends.
 */
#include "DialUp.h"

#include "DialUpLinux.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

DialUp *installiert = nullptr;

constexpr std::array<std::pair<int, const char16_t *>, 28> kZustaende{{
    {0, u"Öffne Port"},
    {1, u"Port geöffnet"},
    {2, u"Verbinde mit Gerät"},
    {3, u"mit Gerät verbunden"},
    {4, u"Alle Geräte verbunden"},
    {5, u"Netzwerkanmeldung..."},
    {6, u"Netzwerkanmeldung: notify"},
    {7, u"Netzwerkanmeldung: erneuter Versuch"},
    {8, u"Authentication: callback"},
    {9, u"Authentication: change password"},
    {10, u"Authentication: projecting"},
    {11, u"Authentication: link speed"},
    {12, u"Authentication: acknowledge"},
    {13, u"Authentication: reauthenticate"},
    {14, u"Netzwerkanmeldung erfolgreich"},
    {15, u"Preparing for callback"},
    {16, u"Warte auf Reset des Modems"},
    {17, u"Waiting for callback"},
    {18, u"Projected"},
    {19, u"Starte Netzwerkanmeldung"},
    {20, u"Callback complete"},
    {21, u"Anmeldung am Netzwerk"},
    {4096, u"Interactive"},
    {4097, u"Retry Authentication"},
    {4098, u"Callback set by caller"},
    {4099, u"Password expired"},
    {8192, u"Verbunden"},
    {8193, u"Getrennt"},
}};

} // namespace

DialUp::~DialUp() = default;

int DialUp::HangUp()
{
    return HangUpConn(m_handle);
}

int DialUp::HangUpConn(quintptr handle, std::chrono::milliseconds frist)
{
    const int ergebnis = auflegen(handle);
    if (ergebnis != 0)
        return ergebnis;
    const QDeadlineTimer ende(frist);
    // Waits while the status call still returns 0. processEvents() runs queued events meanwhile,
    // so other handlers of the program can be entered before this returns. The result stays 0 even
    // when the time runs out.
    while (verbindungsStatus(handle) == 0 && !ende.hasExpired()) {
        QThread::yieldCurrentThread();
        QCoreApplication::processEvents();
    }
    return ergebnis;
}

QString DialUp::StatusStringDE(int zustand, int fehler) const
{
    // An error outranks the state, and its text is cut to 100 characters.
    if (fehler != 0)
        return fehlerText(fehler).left(100);
    for (const auto &[nummer, text] : kZustaende) {
        if (nummer == zustand)
            return QString::fromUtf16(text);
    }
    return {};
}

DialUp &DialUp::current()
{
    static DialUpLinux system;
    // The installed pointer is not owned, so a backend has to be taken out again before it is
    // destroyed.
    return installiert ? *installiert : system;
}

DialUp *DialUp::install(DialUp *dialUp)
{
    DialUp *vorher = installiert;
    installiert = dialUp;
    return vorher;
}

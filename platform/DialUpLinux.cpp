/*
 * Answers each dial-up request at once without touching the system: the lists come back empty with
 * success, while calls about an entry or a connection return an error code.
 */
#include "DialUpLinux.h"

using namespace Qt::StringLiterals;

QString DialUpLinux::nichtVerfuegbar() const
{
    return u"Auf diesem System gibt es keine DFÜ-Verbindungen: HV Bovaro geht über die "
           u"bestehende Netzwerkverbindung ins Internet."_s;
}

int DialUpLinux::GetEntries(QStringList &eintraege)
{
    eintraege.clear();
    return 0;
}

int DialUpLinux::GetConnections(QList<AktiveVerbindung> &verbindungen)
{
    verbindungen.clear();
    return 0;
}

int DialUpLinux::GetEntryUserName(const QString &, QString &)
{
    return kEintragFehlt;
}

int DialUpLinux::GetEntryPassword(const QString &, QString &)
{
    return kEintragFehlt;
}

int DialUpLinux::Dial(const QString &, const QString &, const QString &)
{
    // The error is reported before Dial() returns, so OnError runs inside the caller's own call.
    if (OnError)
        OnError(kEintragFehlt, fehlerText(kEintragFehlt));
    return kEintragFehlt;
}

QString DialUpLinux::fehlerText(int code) const
{
    if (code == kUngueltigesHandle)
        return u"Die Verbindung besteht nicht."_s;
    return u"Auf diesem System gibt es keine DFÜ-Verbindungen."_s;
}

int DialUpLinux::auflegen(quintptr)
{
    // A code other than 0 makes HangUpConn() return straight away, without entering its wait.
    return kUngueltigesHandle;
}

int DialUpLinux::verbindungsStatus(quintptr)
{
    return kUngueltigesHandle;
}

/*
 * Attaches the program to its database and turns a failure into a German reason.
 * ZerlegeDatenbankname splits the name into host, port and path, and ConnectDatabase makes a first
 * attempt through verbinde. For a server it may then wait for the port, have the administrator
 * account create a missing user and try a second time. The reason travels through these steps in
 * one string, which a later failure replaces or extends, and is shown at the end if the caller
 * wants a message.
 */
#include "DatenbankVerbindung.h"

#include "FWarten.h"

#include <common/HVDebug.h>
#include <controls/Meldungen.h>
#include <controls/TextTools.h>
#include <db/Error.h>
#include <db/Service.h>

#include <QApplication>
#include <QFileInfo>

namespace {

// Engine codes the messages tell apart.
constexpr long kNetworkError = 335544721; // isc_network_error
constexpr long kUnavailable = 335544375; // isc_unavailable
constexpr long kLogin = 335544472; // isc_login
// The connect time-out ran out: the server took the connection and did not answer.
constexpr long kConnectReject = 335544421; // isc_connect_reject

// The first %s takes the database name, the second the reason.
const QString kMeldung
    = QStringLiteral("Zur Datenbank\n>> %s <<\nkonnte nicht verbunden werden.\n\n%s");

void log(const QString &text)
{
    DebugMsg(text.toUtf8().toStdString());
}

bool stummerServer(const db::Error &e)
{
    return e.status().gdsCode == kConnectReject;
}

// Covers the silent server too: a connect time-out satisfies both this test and stummerServer.
bool keinServer(const db::Error &e)
{
    const long code = e.status().gdsCode;
    return code == kNetworkError || code == kUnavailable || code == kConnectReject;
}

// Chooses the reason after a failed attach. For a local file the state of the file is examined
// first and the engine's code is quoted only when the file exists and has both rights; for a
// server the engine's code decides.
QString grundFuer(const db::Error &e, const DatenbankOrt &ort, const DatenbankVerbindung &v)
{
    if (!ort.istServer()) {
        const QFileInfo datei(ort.pfad);
        if (!datei.exists())
            return QStringLiteral("Die Datei ist nicht vorhanden.");
        if (!datei.isReadable() || !datei.isWritable()) {
            return QStringLiteral("Die Datei darf nicht gelesen oder nicht beschrieben werden.\n"
                                  "Prüfen Sie die Zugriffsrechte der Datei.");
        }
        return QStringLiteral("Die Datei wird von einem anderen Programm verwendet\n"
                              "oder ist keine gültige Datenbank (Fehler-Code %1).")
            .arg(e.status().gdsCode);
    }
    if (keinServer(e)) {
        return QStringLiteral("Der Datenbank-Server %1 antwortet nicht auf Port %2.")
            .arg(ort.host)
            .arg(ort.port);
    }
    if (e.status().gdsCode == kLogin) {
        return QStringLiteral("Die Anmeldung als Benutzer %1 wurde abgelehnt.")
            .arg(v.benutzer.user);
    }
    return QStringLiteral("Die Datenbank meldet einen Fehler (Fehler-Code %1).")
        .arg(e.status().gdsCode);
}

// One attempt; the engine's text goes to the log, the German reason to grund.
bool verbinde(db::Database &datenbank, const DatenbankOrt &ort, const DatenbankVerbindung &v,
    QString &grund, bool &serverFehlt, bool *stumm = nullptr)
{
    try {
        datenbank.attach(v.datenbankname, v.benutzer);
        return true;
    } catch (const db::Error &e) {
        log(QStringLiteral("Verbindung zu %1: %2")
                .arg(v.datenbankname, QString::fromLocal8Bit(e.what())));
        // The outputs are written on failure only. A second failed attempt replaces the first
        // reason, so the message tells the latest one; after a success the old values remain and
        // must not be read.
        grund = grundFuer(e, ort, v);
        serverFehlt = keinServer(e);
        if (stumm)
            *stumm = stummerServer(e);
        return false;
    }
}

bool zeigeWartefenster(const QString &host, int port)
{
    // Without an active window, as can happen at program start, the parent is null and the wait
    // window stands alone.
    TfrmWarten warten(host, port, QApplication::activeWindow());
    return warten.exec() == QDialog::Accepted;
}

// The program's own user on the server, created by the administrator when it is missing.
bool benutzerAnlegen(const DatenbankOrt &ort, const DatenbankVerbindung &v, QString &grund)
{
    try {
        // The standard port is left out of the host text: port 3050 on "hof" gives "hof", port
        // 3051 gives "hof/3051".
        const QString host
            = ort.port == 3050 ? ort.host : ort.host + QLatin1Char('/') + QString::number(ort.port);
        db::Service service({.host = host, .user = v.admin.user, .password = v.admin.password});
        // An existing user is left as it is, password included. If the login was refused because
        // of a wrong password, the second attempt therefore fails again.
        if (!service.userExists(v.benutzer.user)) {
            log(QStringLiteral("Datenbank-Benutzer %1 wird angelegt").arg(v.benutzer.user));
            service.addUser({.name = v.benutzer.user, .password = v.benutzer.password});
        }
        return true;
    } catch (const db::Error &e) {
        log(QStringLiteral("Benutzerverwaltung auf %1: %2")
                .arg(ort.host, QString::fromLocal8Bit(e.what())));
        // Appended, because grund already holds the reason of the first attempt and the message
        // should show both.
        grund += QStringLiteral("\n\nDer Benutzer %1 konnte auf dem Datenbank-Server\n"
                                "nicht geprüft oder angelegt werden.")
                     .arg(v.benutzer.user);
        return false;
    }
}

} // namespace

// Splits at the first colon: "hof/3051:/daten/x.fdb" gives host "hof", port 3051 and path
// "/daten/x.fdb". Without a colon indexOf returns -1, and in "C:\x.fdb" the colon is at 1, so both
// stay whole as a path with an empty host.
DatenbankOrt ZerlegeDatenbankname(const QString &name)
{
    DatenbankOrt ort;
    ort.pfad = name;
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // A path, or a drive letter ("C:"): the embedded engine.
    if (colon <= 1 || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return ort;
    QString host = name.left(colon);
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        bool ok = false;
        const QString text = host.mid(slash + 1);
        const int port = text.toInt(&ok);
        // "hof/0:x", "hof/65536:x" and "hof/abc:x" are refused, and so is "hof/:x". For that last
        // one the stored text must be empty but not null, because ConnectDatabase recognises a
        // refused port by isNull().
        if (ok && port > 0 && port < 65536)
            ort.port = port;
        else
            ort.falscherPort = text.isNull() ? QStringLiteral("") : text;
        host = host.left(slash);
    }
    ort.host = host;
    // Later colons stay in the path, so "hof:C:\x.fdb" keeps "C:\x.fdb" for the server.
    ort.pfad = name.mid(colon + 1);
    return ort;
}

bool ConnectDatabase(db::Database &datenbank, const DatenbankVerbindung &verbindung,
    bool meldungZeigen, const ServerWarten &warten)
{
    const DatenbankOrt ort = ZerlegeDatenbankname(verbindung.datenbankname);
    QString grund;
    bool serverFehlt = false;
    // Tested before the first attach, so a name with a bad port leads to no connection attempt at
    // all.
    if (!ort.falscherPort.isNull()) {
        log(QStringLiteral("Ungültige Portnummer im Datenbanknamen: ") + verbindung.datenbankname);
        if (meldungZeigen) {
            ZeigeFehler(FormatText(kMeldung,
                {verbindung.datenbankname,
                    QStringLiteral("Die Portnummer \"%1\" in der Einstellung Datenbankname ist "
                                   "ungültig (erlaubt sind 1 bis 65535).")
                        .arg(ort.falscherPort)}));
        }
        return false;
    }
    bool stumm = false;
    if (verbinde(datenbank, ort, verbindung, grund, serverFehlt, &stumm))
        return true;
    // The server took the connection and answered nothing for the whole connect time-out: that
    // is the start's one deadline, not one of several steps that each wait as long.
    if (ort.istServer() && !stumm) {
        // The conditional yields a temporary in either case, and the const reference keeps it
        // alive to the end of this block.
        const ServerWarten &warte = warten ? warten : ServerWarten(zeigeWartefenster);
        // Waiting makes sense only when the server could not be reached. A refused login leaves
        // serverFehlt false, so warte is skipped and the user check follows at once.
        const bool erreichbar = !serverFehlt || warte(ort.host, ort.port);
        // The order matters: the user check needs a reachable server, and the second attempt needs
        // the user. When one step fails the rest are skipped, and grund keeps what was known up to
        // then.
        if (erreichbar && benutzerAnlegen(ort, verbindung, grund)
            && verbinde(datenbank, ort, verbindung, grund, serverFehlt)) {
            return true;
        }
    }
    if (meldungZeigen)
        ZeigeFehler(FormatText(kMeldung, {verbindung.datenbankname, grund}));
    return false;
}

/*
 * Registers the dialog for sent insemination reports with the main window and fills the
 * BesMeldungMailSenden hook, through which a report is mailed without its caller knowing the
 * sending form.
 */
#include "BesMeldungMail.h"
#include "ExchangeOeffner.h"
#include "FBesamungsmeldungSenden.h"
#include "FGesendeteBesamungsmeldungen.h"

#include <core/mainwindow/Openers.h>

namespace {

// The mail's server with the port and encryption choice of the report's station.
TMailServer mailServer(const TBesMeldungMail &m)
{
    TMailServer server = MailServerDerStation(m.station);
    server.Host = m.server.trimmed();
    server.Username = m.benutzer;
    server.Password = m.passwort;
    return server;
}

} // namespace

// Until this has run, the hook does not lead to TfrmBesamungsmeldungSenden.
void RegistriereBesGesendetOeffner()
{
    RegistriereDialog<TfrmGesendeteBesamungsmeldungen>(Dialog::GesendeteBesamungsmeldungen);
    BesMeldungMailSenden = [](const TBesMeldungMail &m) {
        return TfrmBesamungsmeldungSenden::Senden(m.owner, m.text, m.anhang, m.anhangName, m.von,
            m.an, m.betreff, mailServer(m), m.benutzerAbfragen);
    };
}

#include "BesMeldungMail.h"
#include "ExchangeOeffner.h"
#include "FBesamungsmeldungSenden.h"
#include "FGesendeteBesamungsmeldungen.h"

#include <core/Grundeinstellungen.h>
#include <core/Openers.h>

namespace {

// The mail's server with the port and encryption choice of the station that names this server
// (both belong to the server, so any station using it gives the same).
TMailServer mailServer(const TBesMeldungMail &m)
{
    TMailServer server;
    const QStringList codes = Einstellungen->GetEigenbesamungStationen().split(u';');
    for (const QString &code : codes) {
        const TMailServer s = MailServerDerStation(code);
        if (!code.isEmpty() && s.Host.compare(m.server.trimmed(), Qt::CaseInsensitive) == 0) {
            server = s;
            break;
        }
    }
    server.Host = m.server.trimmed();
    server.Username = m.benutzer;
    server.Password = m.passwort;
    return server;
}

} // namespace

void RegistriereBesGesendetOeffner()
{
    RegistriereDialog<TfrmGesendeteBesamungsmeldungen>(Dialog::GesendeteBesamungsmeldungen);
    BesMeldungMailSenden = [](const TBesMeldungMail &m) {
        return TfrmBesamungsmeldungSenden::Senden(m.owner, m.text, m.anhang, m.anhangName, m.von,
            m.an, m.betreff, mailServer(m), m.benutzerAbfragen);
    };
}

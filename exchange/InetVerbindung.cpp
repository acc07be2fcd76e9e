/*
 * Brings up the internet connection that a transfer needs and then signals the owner through
 * OnStart. Start chooses the way from the current settings: go ahead at once over the network, use
 * a dial-up connection that is already up, or dial one. Dialling ends asynchronously: the handlers
 * set in verbinde receive the outcome and call starte on success. m_gewaehlt remembers that this
 * object dialled, which decides whether Trennen hangs up.
 */
#include "InetVerbindung.h"

#include <controls/Meldungen.h>
#include <core/data/Grundeinstellungen.h>
#include <platform/DialUp.h>

using namespace Qt::StringLiterals;

namespace {

TInetVerbindung::Wahl ausEinstellungen()
{
    TInetVerbindung::Wahl w;
    w.netzwerk = Einstellungen->GetValueBool(sDFUNetzwerk);
    w.autoVerbinden = Einstellungen->GetValueBool(sDFUAutoVerbinden);
    w.verbindung = Einstellungen->GetValueString(sDFUVerbindung);
    return w;
}

} // namespace

TInetVerbindung::TInetVerbindung(QWidget *fenster)
    : TInetVerbindung(fenster, DialUp::current(), ausEinstellungen)
{
}

TInetVerbindung::TInetVerbindung(
    QWidget *fenster, DialUp &dialUp, std::function<Wahl()> einstellungen)
    : m_dialUp(dialUp)
    , m_einstellungen(std::move(einstellungen))
{
    verbinde(fenster);
}

TInetVerbindung::~TInetVerbindung()
{
    // The dial-up backend outlives this object: leave it without our handlers.
    m_dialUp.OnDialing = {};
    m_dialUp.OnConnect = {};
    m_dialUp.OnNotConnected = {};
    m_dialUp.OnError = {};
    m_dialUp.OnAsyncEvent = {};
}

// The handlers capture this, which is why the destructor has to take them out again. They are set
// before the early return below, so they are in place even without a phone book.
void TInetVerbindung::verbinde(QWidget *)
{
    m_dialUp.OnDialing = [this] { protokoll(u"Wähle ...."_s, paVerbindung); };
    m_dialUp.OnConnect = [this] {
        protokoll(u"Verbunden zum Internet"_s, paVerbindung);
        starte();
    };
    m_dialUp.OnNotConnected
        = [this](int, const QString &) { protokoll(u"Nicht verbunden"_s, paVerbindung); };
    m_dialUp.OnError = [this](int, const QString &) {
        protokoll(u"Fehler bei verbinden zum Internet"_s, paFehler);
    };
    m_dialUp.OnAsyncEvent = [this](int zustand, int fehler, const QString &text) {
        // The error code is looked at before the state, so an event that carries an error does not
        // start a transfer even if its state says connected.
        if (fehler != 0) {
            protokoll(u"Fehler: "_s + text, paFehler);
            if (ZeigeMeldung(
                    u"Fehler: "_s + text + u"\nSoll die Internetverbindung beendet werden?"_s,
                    MsgDlgType::Error, MsgDlgBtn::Yes | MsgDlgBtn::No)
                == ModalResult::Yes)
                m_dialUp.HangUp();
        } else if (zustand == DialUp::kVerbunden) {
            protokoll(u"Verbunden zum Internet"_s, paVerbindung);
            starte();
        } else {
            protokoll(text, paVerbindung);
        }
    };
    const Wahl wahl = m_einstellungen();
    if (!wahl.netzwerk || !m_dialUp.verfuegbar())
        return;
    QStringList eintraege;
    try {
        if (m_dialUp.GetEntries(eintraege) == 0) {
            // Sorted and deduplicated in a local list; m_verbindungen stays empty if the call
            // reports an error or throws.
            eintraege.sort();
            eintraege.removeDuplicates();
            m_verbindungen = eintraege;
        }
    } catch (const std::exception &) {
        // The exception ends here, so the object is still usable and Start then works with an
        // empty list.
        ZeigeFehler(u"Konnte die DFÜ Verbindungen nicht auslesen.\nRichten Sie entweder eine DFÜ "
                    u"Verbindung ein, oder\ndeaktivieren Sie in den Grundeinstellungen im "
                    u"Abschnitt\n>HI-Tier< die Einstellung >DFÜ-Netzwerk<, wenn Sie\neine andere "
                    u"Verbindung ins Internet haben!"_s);
    }
}

void TInetVerbindung::protokoll(const QString &text, TProtokollArt art)
{
    if (OnProtokoll)
        OnProtokoll(text, art);
}

void TInetVerbindung::starte()
{
    if (OnStart)
        OnStart();
}

// Starts the transfer over a connection that is already up and tells whether there was one. The
// flag is cleared first, so the result of an earlier Start does not count.
bool TInetVerbindung::aktiveVerbindungStarten()
{
    m_verbinde = false;
    QList<DialUp::AktiveVerbindung> aktive;
    m_dialUp.GetConnections(aktive);
    for (const DialUp::AktiveVerbindung &v : std::as_const(aktive)) {
        // Only the first connected one starts the transfer.
        if (v.zustand == DialUp::kVerbunden && !m_verbinde) {
            m_verbinde = true;
            starte();
        }
    }
    return m_verbinde;
}

void TInetVerbindung::Start()
{
    // Read afresh on every Start, so a change made since construction takes effect. The list of
    // entries, in contrast, dates from construction.
    const Wahl wahl = m_einstellungen();
    // Without a dial-up service (Linux) the network is the connection, whatever the settings
    // brought from another system say.
    if (!wahl.netzwerk || !m_dialUp.verfuegbar()) {
        starte();
        return;
    }
    if (!wahl.autoVerbinden) {
        if (!aktiveVerbindungStarten())
            ZeigeInfo(u"Stellen Sie manuell eine Internetverbindung her,\noder wählen Sie "
                      u">automatisch Verbinden< aus"_s);
        return;
    }
    if (m_verbindungen.isEmpty()) {
        ZeigeFehler(u"Es ist keine Verbindung eingestellt.\nSie müssen zuerst eine "
                    u"Internetverbindung\nim DFÜ-Netzwerk definieren."_s);
        return;
    }
    // Dialling comes last: a connection that is already up is used even if it is not the chosen
    // entry.
    if (!aktiveVerbindungStarten())
        einwaehlen(wahl);
}

void TInetVerbindung::einwaehlen(const Wahl &wahl)
{
    // Starts as false, so without an OnPrepare handler nothing is dialled.
    bool weiter = false;
    if (OnPrepare)
        OnPrepare(weiter);
    if (!weiter)
        return;
    QString benutzer, passwort;
    // A failed lookup must not leave half a value behind; the login dialog then starts with an
    // empty field.
    if (m_dialUp.GetEntryUserName(wahl.verbindung, benutzer) != 0)
        benutzer.clear();
    if (m_dialUp.GetEntryPassword(wahl.verbindung, passwort) != 0)
        passwort.clear();
    if (!OnAnmeldung || !OnAnmeldung(wahl.verbindung, benutzer, passwort))
        return;
    // Set before dialling, so that Trennen also hangs up an attempt that has not finished yet.
    m_gewaehlt = true;
    m_dialUp.Dial(wahl.verbindung, benutzer, passwort);
}

void TInetVerbindung::Trennen()
{
    // Only a connection dialled here; one that was up before Start stays up.
    if (m_gewaehlt)
        m_dialUp.HangUp();
    // Cleared so that a second call leaves alone a connection the user has made in the meantime.
    m_gewaehlt = false;
}

/*
 * Checks when TInetVerbindung starts a transfer, dials, or hangs up. A fake phone book stands in
 * for the system's dial-up service and records dials and hang-ups, while Fixture builds the object
 * under test and answers its callbacks for settings, preparation and login. Dialling only begins
 * in Start: the test itself then reports progress through OnAsyncEvent, and the transfer starts
 * when the connected state arrives. Trennen ends just those connections that were dialled here.
 */
#include <exchange/InetVerbindung.h>
#include <platform/DialUpLinux.h>
#include <support/ScriptedResponder.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A system with a phone book: entries, active connections, and a record of dials and hang-ups.
class Telefonbuch final : public DialUp
{
public:
    QStringList eintraege;
    QList<AktiveVerbindung> aktive;
    QStringList gewaehlt; // "entry user password"
    int aufgelegt = 0;

    bool verfuegbar() const override { return true; }
    int GetEntries(QStringList &e) override
    {
        e = eintraege;
        return 0;
    }
    int GetConnections(QList<AktiveVerbindung> &a) override
    {
        a = aktive;
        return 0;
    }
    int GetEntryUserName(const QString &, QString &wert) override
    {
        wert = u"gespeichert"_s;
        return 0;
    }
    // The user name is stored but the password is not, so the login callback has to supply one.
    int GetEntryPassword(const QString &, QString &) override { return kEintragFehlt; }
    // Records the request and returns success at once, without a connection. Setting the handle
    // makes the dial count as under way, so that it can be hung up later.
    int Dial(const QString &eintrag, const QString &benutzer, const QString &passwort) override
    {
        gewaehlt << eintrag + u' ' + benutzer + u' ' + passwort;
        m_handle = 5;
        if (OnDialing)
            OnDialing();
        return 0;
    }
    QString fehlerText(int code) const override { return u"Fehler %1"_s.arg(code); }

protected:
    int auflegen(quintptr) override
    {
        ++aufgelegt;
        return 0;
    }
    // Reports the handle as gone, the state a line is in once it has been hung up.
    int verbindungsStatus(quintptr) override { return kUngueltigesHandle; }
};

// Holds the settings and the scripted answers, and counts starts. The callbacks refer to this
// object, so it has to outlive what neu returns; declaring it first in a test ensures that.
struct Fixture
{
    Telefonbuch dialUp;
    TInetVerbindung::Wahl wahl{.netzwerk = true, .autoVerbinden = true, .verbindung = u"T-DSL"_s};
    int starts = 0;
    QStringList log;
    bool vorbereitet = true;
    bool angemeldet = true;

    std::unique_ptr<TInetVerbindung> neu(DialUp &d)
    {
        // The settings are handed over as a function, not as a copy, so the object reads the
        // values that wahl has at that moment.
        auto v = std::make_unique<TInetVerbindung>(nullptr, d, [this] { return wahl; });
        v->OnStart = [this] { ++starts; };
        v->OnProtokoll = [this](const QString &text, TProtokollArt) { log << text; };
        v->OnPrepare = [this](bool &weiter) { weiter = vorbereitet; };
        v->OnAnmeldung = [this](const QString &, QString &benutzer, QString &passwort) {
            benutzer = u"eingetippt"_s;
            passwort = u"geheim"_s;
            return angemeldet;
        };
        return v;
    }
};

TEST(InetVerbindung, OnLinuxTheNetworkIsTheConnection)
{
    Fixture f;
    DialUpLinux ohneDfu;
    auto v = f.neu(ohneDfu); // the settings still say dial-up, as brought from another system
    EXPECT_TRUE(v->Verbindungen().isEmpty());
    v->Start();
    v->Start();
    // With no dial-up available there is no state to wait for: each call of Start begins a
    // transfer directly.
    EXPECT_EQ(f.starts, 2);
    v->Trennen();
}

TEST(InetVerbindung, WithoutDialUpSettingTheTransferStartsAtOnce)
{
    Fixture f;
    // The phone book does have an entry, but with this setting off it is neither listed nor
    // dialled.
    f.wahl.netzwerk = false;
    f.dialUp.eintraege = {u"T-DSL"_s};
    auto v = f.neu(f.dialUp);
    EXPECT_TRUE(v->Verbindungen().isEmpty());
    v->Start();
    EXPECT_EQ(f.starts, 1);
    v->Trennen();
    EXPECT_EQ(f.dialUp.aufgelegt, 0);
}

TEST(InetVerbindung, AConnectionAlreadyUpStartsOnceAndStaysUp)
{
    Fixture f;
    f.dialUp.eintraege = {u"T-DSL"_s, u"Arcor"_s, u"T-DSL"_s};
    f.dialUp.aktive = {
        {1, DialUp::kVerbunden, u"T-DSL"_s, {}, {}}, {2, DialUp::kVerbunden, u"Arcor"_s, {}, {}}};
    auto v = f.neu(f.dialUp);
    // Three entries give two names: the list is sorted and the duplicate T-DSL dropped.
    EXPECT_EQ(v->Verbindungen(), (QStringList{u"Arcor"_s, u"T-DSL"_s}));
    v->Start();
    // Two connections are up, yet the transfer starts once.
    EXPECT_EQ(f.starts, 1);
    EXPECT_TRUE(f.dialUp.gewaehlt.isEmpty());
    v->Trennen();
    // The line was up before Start, so it is not this object's to close.
    EXPECT_EQ(f.dialUp.aufgelegt, 0);
}

TEST(InetVerbindung, DialsTheEntryAndStartsWhenConnected)
{
    Fixture f;
    f.dialUp.eintraege = {u"T-DSL"_s};
    auto v = f.neu(f.dialUp);
    v->Start();
    // A user name stored with the entry is what the dialog shows first; the backend decides.
    EXPECT_EQ(f.dialUp.gewaehlt, QStringList{u"T-DSL eingetippt geheim"_s});
    // Dial has returned success, but the line is not up yet; starting now would send into nothing.
    EXPECT_EQ(f.starts, 0);
    // An intermediate state adds "Öffne Port" to the log and starts nothing; the connected state
    // on the next line does.
    f.dialUp.OnAsyncEvent(0, 0, f.dialUp.StatusStringDE(0, 0));
    f.dialUp.OnAsyncEvent(DialUp::kVerbunden, 0, f.dialUp.StatusStringDE(DialUp::kVerbunden, 0));
    EXPECT_EQ(f.starts, 1);
    EXPECT_EQ(f.log, (QStringList{u"Wähle ...."_s, u"Öffne Port"_s, u"Verbunden zum Internet"_s}));
    v->Trennen();
    // This connection was dialled here, so Trennen hangs it up, unlike one found already active.
    EXPECT_EQ(f.dialUp.aufgelegt, 1);
}

TEST(InetVerbindung, ADialErrorOffersToHangUp)
{
    Fixture f;
    f.dialUp.eintraege = {u"T-DSL"_s};
    auto v = f.neu(f.dialUp);
    v->Start();
    ScriptedResponder boxen;
    boxen.press(MsgDlgBtn::Yes);
    // Any error code other than 0 counts, whatever the state. The box takes its text from
    // fehlerText, which gives "Fehler: Fehler 691", and the Yes queued above leads to the hang-up.
    f.dialUp.OnAsyncEvent(5, 691, f.dialUp.StatusStringDE(5, 691));
    EXPECT_EQ(boxen.texts(),
        QStringList{u"Fehler: Fehler 691\nSoll die Internetverbindung beendet werden?"_s});
    EXPECT_EQ(f.dialUp.aufgelegt, 1);
    EXPECT_EQ(f.starts, 0);
}

TEST(InetVerbindung, NothingHappensWithoutEntryPreparationOrLogin)
{
    struct Fall
    {
        const char *name;
        bool eintrag, autoVerbinden, vorbereitet, angemeldet;
        QString box;
    };
    // Each case breaks one condition and keeps the others. The first two are told to the user; the
    // last two come from the caller's own refusal and stay silent, shown by an empty box text.
    const Fall faelle[] = {
        {"kein Eintrag", false, true, true, true,
            u"Es ist keine Verbindung eingestellt.\nSie müssen zuerst eine Internetverbindung\nim "
            u"DFÜ-Netzwerk definieren."_s},
        {"nicht automatisch", true, false, true, true,
            u"Stellen Sie manuell eine Internetverbindung her,\noder wählen Sie >automatisch "
            u"Verbinden< aus"_s},
        {"Vorbereitung sagt nein", true, true, false, true, {}},
        {"Anmeldung abgebrochen", true, true, true, false, {}},
    };
    for (const Fall &c : faelle) {
        SCOPED_TRACE(c.name);
        Fixture f;
        if (c.eintrag)
            f.dialUp.eintraege = {u"T-DSL"_s};
        f.wahl.autoVerbinden = c.autoVerbinden;
        f.vorbereitet = c.vorbereitet;
        f.angemeldet = c.angemeldet;
        auto v = f.neu(f.dialUp);
        ScriptedResponder boxen;
        v->Start();
        EXPECT_EQ(boxen.texts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(f.starts, 0);
        EXPECT_TRUE(f.dialUp.gewaehlt.isEmpty());
    }
}

} // namespace

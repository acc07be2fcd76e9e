// The edit cycle of the master-data dialogs, step by step on a real database: what each step
// saves and commits, what it asks, what the record and the list show afterwards.
#include <controls/MessageRequest.h>
#include <controls/SilentAbort.h>
#include <core/StammdatenZyklus.h>
#include <core/Validierungsfehler.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <support/QtPrinters.h>
#include <support/ScriptedResponder.h>
#include <support/TestDatabase.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Declared ahead because Schritt's action takes the fixture by reference, while the fixture in
// turn needs Ablauf, and so Schritt, as its parameter type.
class StammdatenZyklusTest;

// One step of the cycle and what holds after it.
struct Schritt
{
    // Goes into the failure trace, so a failed check names the step it belongs to.
    const char *was;
    std::function<void(StammdatenZyklusTest &)> tun;
    // The count is exact: a box too many fails the step just as an answer left over does.
    std::vector<MsgDlgBtn> antworten; // the boxes the step asks, answered in order
    bool abgebrochen = false; // the step ended with SilentAbort (told the farmer already)
    QStringList gespeichert; // T_MEDIKAMENTE as another connection sees it
    db::DataSetState zustand = db::DataSetState::Browse;
    QString gezeigt; // the record's name ("" for no record)
    QString titel; // the list group's title
    bool schliessenErlaubt = false; // forceClose afterwards
};

// Steps run one after another on one fixture. Each starts from the record, list and database the
// step before left behind, so their order is part of the test.
struct Ablauf
{
    // Becomes part of the test's name, so it has to be unique in the table and made of characters
    // GoogleTest accepts there, without blanks.
    const char *name;
    std::vector<Schritt> schritte;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Ablauf. Without it the parameter would be printed as raw bytes.
void PrintTo(const Ablauf &ablauf, std::ostream *os)
{
    *os << ablauf.name;
}

class StammdatenZyklusTest : public ::testing::TestWithParam<Ablauf>
{
public:
    // A new record with this name (empty: the check before the post fails).
    void neu(const QString &name)
    {
        // Leaves the data set in Insert with nothing posted; the other columns get their values
        // from onNewRecord.
        datensatz.append();
        datensatz.setValue(u"BEZEICHNUNG"_s, db::Value(name));
    }
    void aendere(const QString &name)
    {
        // Leaves the changed name unposted in Edit. It is also called on a record that is still in
        // Edit from the step before.
        datensatz.edit();
        datensatz.setValue(u"BEZEICHNUNG"_s, db::Value(name));
    }
    void zeige(const QString &name) { zyklus.Zeige(idVon(name)); }
    // The deletion goes through the data set itself; NachLoeschen then has to follow, and after
    // both the table expects the row gone for other connections and the next one shown.
    void loesche()
    {
        datensatz.remove();
        zyklus.NachLoeschen();
    }
    // Keeps the answer in a member, because a step's action returns nothing and its lambda checks
    // the result afterwards.
    void schliesse() { geschlossen = zyklus.Schliessen(); }

    // Looks the name up through the admin connection, so it finds committed names: while "Alt neu"
    // is still being edited, the database knows that record as "Alt".
    int idVon(const QString &name)
    {
        db::Transaction t(m_datenbank.admin());
        db::Query q(t, u"SELECT ID FROM T_MEDIKAMENTE WHERE BEZEICHNUNG = :N"_s);
        q.setParam(u"N"_s, db::Value(name));
        return db::Field({}, q.scalar()).asInt(0);
    }

    QStringList gespeichert()
    {
        // A new transaction on a second connection for each call: it sees what the cycle has
        // committed up to now, and not what was merely posted.
        db::Transaction t(m_datenbank.admin());
        db::Query q(t, u"SELECT BEZEICHNUNG FROM T_MEDIKAMENTE ORDER BY BEZEICHNUNG"_s);
        q.execute();
        QStringList namen;
        while (q.next())
            namen.append(q.field(0).asString());
        return namen;
    }

    void SetUp() override
    {
        // The parameter in the condition has to carry the name given to the cycle below,
        // MEDIKAMENT, since the cycle picks the record to show by it.
        datensatz.setTable({.table = u"T_MEDIKAMENTE"_s,
            .columns
            = {u"BEZEICHNUNG"_s, u"WMILCH"_s, u"WMILCHKALB"_s, u"WFLEISCH"_s, u"ANZEIGEN"_s},
            .where = u"ID = :MEDIKAMENT"_s,
            .generator = u"G_MEDIKAMENTE"_s});
        // neu() sets just the name, so the remaining columns of a new record come from here.
        datensatz.onNewRecord = [](db::DataSet &ds) {
            ds.setValue(u"WMILCH"_s, db::Value(0));
            ds.setValue(u"WMILCHKALB"_s, db::Value(0));
            ds.setValue(u"WFLEISCH"_s, db::Value(0));
            ds.setValue(u"ANZEIGEN"_s, u"T"_s);
        };
        // The check steps aside while the cycle has validating set. Otherwise it stops a post
        // whose name is empty or all blanks and hands over the field that should get the focus.
        datensatz.beforePost = [this](db::DataSet &ds) {
            if (zyklus.validating)
                return;
            if (ds.field(u"BEZEICHNUNG"_s).asString().trimmed().isEmpty())
                throw Validierungsfehler(u"Bezeichnung fehlt."_s, feld);
        };
        // Sorting by name makes the expected rows predictable: "Alt" comes before "Bestand", so it
        // is shown first, and deleting it leads to "Bestand".
        liste.setSql({.select = u"SELECT ID, BEZEICHNUNG FROM T_MEDIKAMENTE "
                                "ORDER BY BEZEICHNUNG NULLS LAST"_s});
        liste.setKeyFields({u"ID"_s});

        auto *layout = new QVBoxLayout(&fenster);
        layout->addWidget(gruppe);
        layout->addWidget(feld);
        fenster.show();
        fenster.activateWindow();
        // A widget gets the keyboard focus only in an active window; without this wait the focus
        // check in the test body could find no widget at all.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));

        // Two records the farmer has already.
        {
            db::Transaction t(m_datenbank.admin());
            for (const QString &name : {u"Alt"_s, u"Bestand"_s}) {
                // The IDs come from the generator the data set uses for new records too, so a
                // record added later cannot collide with these two.
                db::Query q(t,
                    u"INSERT INTO T_MEDIKAMENTE (ID, BEZEICHNUNG, WMILCH, WMILCHKALB, "
                    "WFLEISCH, ANZEIGEN) VALUES (GEN_ID(G_MEDIKAMENTE, 1), :N, 0, 0, 0, "
                    "'T')"_s);
                q.setParam(u"N"_s, db::Value(name));
                q.execute();
            }
            // The cycle works on another connection and sees these rows only once they are
            // committed.
            t.commit();
        }
        ta.start();
        // Group and unit have to be set before the list is loaded, as the loaded count appears in
        // the group's title. The unit brings its own leading blank: two rows read "2
        // Medikament(e)".
        zyklus.listenGruppe = gruppe;
        zyklus.einheit = u" Medikament(e)"_s;
        zyklus.LadeListe();
        zyklus.ZeigeListenZeile();
    }

    // Also runs after the flow that has already called Freigeben itself, so a second call has to
    // be harmless.
    void TearDown() override { zyklus.Freigeben(); }

    // Public: the steps of the table below act on them.

    TestDatabase m_datenbank;
    // Runs as the program's user, apart from the admin connection used for checking. The
    // declaration order matters: the data sets take this transaction and the cycle takes all
    // three, so each must be built before its users and destroyed after them.
    db::Transaction ta{m_datenbank.programUser(),
        {.isolation = db::Isolation::ReadCommitted, .lockTimeoutSeconds = 10}};
    db::DataSet datensatz{ta};
    db::DataSet liste{ta};
    TStammdatenZyklus zyklus{
        datensatz, ta, liste, u"MEDIKAMENT"_s, u" Neues verwerfen?"_s, u"Bearbeitung verwerfen?"_s};
    QWidget fenster;
    // Group and field are children of fenster, which deletes them; they must not be deleted here
    // as well.
    QGroupBox *gruppe = new QGroupBox(&fenster);
    QLineEdit *feld = new QLineEdit(&fenster);
    bool geschlossen = false;
};

// The text thrown by beforePost; the first box of a failing step has to begin with it.
const QString kPruefung = u"Bezeichnung fehlt."_s;

TEST_P(StammdatenZyklusTest, JederSchrittSpeichertFragtUndZeigtWieVorgesehen)
{
    // For each step: script the answers, run the action, then compare stored rows, data set, list
    // and cycle with the table. EXPECT checks let the flow go on, so one wrong step can make later
    // ones fail too.
    for (const Schritt &s : GetParam().schritte) {
        SCOPED_TRACE(s.was);
        // A responder of its own for each step, so that shown boxes and leftover answers are
        // counted for this step alone.
        ScriptedResponder boxen;
        for (const MsgDlgBtn b : s.antworten)
            boxen.press(b);
        bool abgebrochen = false;
        try {
            // Only SilentAbort is an expected way out; any other exception leaves the loop and
            // fails the test.
            s.tun(*this);
        } catch (const SilentAbort &) {
            abgebrochen = true;
        }
        EXPECT_EQ(abgebrochen, s.abgebrochen);
        EXPECT_EQ(boxen.shown().size(), qsizetype(s.antworten.size()))
            << boxen.texts().join(u'|').toStdString();
        EXPECT_EQ(boxen.pending(), 0);
        EXPECT_EQ(gespeichert(), s.gespeichert);
        EXPECT_EQ(datensatz.state(), s.zustand);
        // A closed or empty data set has no field to read and counts as "", which is how the table
        // writes "no record".
        EXPECT_EQ(datensatz.isOpen() && !datensatz.isEmpty()
                ? datensatz.field(u"BEZEICHNUNG"_s).asString()
                : QString(),
            s.gezeigt);
        EXPECT_EQ(gruppe->title(), s.titel);
        EXPECT_EQ(zyklus.forceClose, s.schliessenErlaubt);
        // The flag has to be down again even after an aborted step; left up, it would make
        // beforePost skip the check from then on.
        EXPECT_FALSE(zyklus.validating);
        // In this table boxes appear just where the name check failed, so a step with answers must
        // have shown that message first and put the focus on the field.
        if (!s.antworten.empty()) {
            EXPECT_TRUE(boxen.texts().value(0).startsWith(kPruefung));
            EXPECT_EQ(QApplication::focusWidget(), feld); // the field the check names
        }
        // The list stands on the record shown.
        if (!s.gezeigt.isEmpty() && s.zustand == db::DataSetState::Browse) {
            // Compared in Browse only: during an edit the record already reads "Alt neu" while the
            // list still has the stored "Alt".
            EXPECT_EQ(liste.field(u"BEZEICHNUNG"_s).asString(), s.gezeigt);
        }
    }
}

// What SetUp stores, in the sort order gespeichert() returns. It stands before the table because
// the table copies it while being initialised.
const QStringList kBestand{u"Alt"_s, u"Bestand"_s};
using enum db::DataSetState;

// The columns follow the members of Schritt: label, action, answers, aborted, stored names, state,
// shown name, list title and, where given, whether forceClose is set. Discarding while saving
// counts as aborted, discarding while closing does not.
const Ablauf kAblaeufe[] = {
    {"NeuGespeichertUndGezeigt",
        {
            {"zu Beginn die erste Zeile", [](auto &) {}, {}, false, kBestand, Browse, u"Alt"_s,
                u"2 Medikament(e)"_s},
            {"neu begonnen: nichts gespeichert", [](auto &t) { t.neu(u"Penicillin"_s); }, {}, false,
                kBestand, Insert, u"Penicillin"_s, u"2 Medikament(e)"_s},
            {"gespeichert: sofort festgeschrieben, Liste neu und auf ihm",
                [](auto &t) { t.zyklus.SpeichereUndLade(false); }, {}, false,
                {u"Alt"_s, u"Bestand"_s, u"Penicillin"_s}, Browse, u"Penicillin"_s,
                u"3 Medikament(e)"_s},
            {"ein zweites Speichern ohne Änderung tut nichts",
                [](auto &t) { t.zyklus.SpeichereUndLade(false); }, {}, false,
                {u"Alt"_s, u"Bestand"_s, u"Penicillin"_s}, Browse, u"Penicillin"_s,
                u"3 Medikament(e)"_s},
        }},
    {"AnderesZeigenSpeichertErst",
        {
            {"geändert", [](auto &t) { t.aendere(u"Alt neu"_s); }, {}, false, kBestand, Edit,
                u"Alt neu"_s, u"2 Medikament(e)"_s},
            {"dasselbe noch einmal zeigen: nichts geschieht",
                [](auto &t) { t.zyklus.Zeige(t.zyklus.AktuelleId()); }, {}, false, kBestand, Edit,
                u"Alt neu"_s, u"2 Medikament(e)"_s},
            {"ein anderes zeigen: erst gespeichert", [](auto &t) { t.zeige(u"Bestand"_s); }, {},
                false, {u"Alt neu"_s, u"Bestand"_s}, Browse, u"Bestand"_s, u"2 Medikament(e)"_s},
        }},
    {"NeuesVerwerfenNachFehlerhafterPruefung",
        {
            {"neu ohne Bezeichnung", [](auto &t) { t.neu(u""_s); }, {}, false, kBestand, Insert,
                u""_s, u"2 Medikament(e)"_s},
            {"Speichern: Nein behält die Eingabe",
                [](auto &t) { t.zyklus.SpeichereUndLade(false); }, {MsgDlgBtn::No}, true, kBestand,
                Insert, u""_s, u"2 Medikament(e)"_s},
            {"Speichern: Ja verwirft den neuen, der vorige steht wieder da",
                [](auto &t) { t.zyklus.SpeichereUndLade(false); }, {MsgDlgBtn::Yes}, true, kBestand,
                Browse, u"Alt"_s, u"2 Medikament(e)"_s, false},
        }},
    {"SchliessenMitVerworfenemNeuen",
        {
            {"neu ohne Bezeichnung", [](auto &t) { t.neu(u""_s); }, {}, false, kBestand, Insert,
                u""_s, u"2 Medikament(e)"_s},
            {"Schließen: Ja verwirft ihn, der Dialog darf zu",
                [](auto &t) {
                    // The Yes discards the new record and, unlike the same answer during a save,
                    // raises no SilentAbort: Schliessen returns true and forceClose is set.
                    t.schliesse();
                    EXPECT_TRUE(t.geschlossen);
                },
                {MsgDlgBtn::Yes}, false, kBestand, Browse, u"Alt"_s, u"2 Medikament(e)"_s, true},
            {"Schließen erneut: ohne Frage erlaubt",
                [](auto &t) {
                    // forceClose is still set from the step before and nothing is being edited, so
                    // no answer is scripted and a box would fail the step.
                    t.schliesse();
                    EXPECT_TRUE(t.geschlossen);
                },
                {}, false, kBestand, Browse, u"Alt"_s, u"2 Medikament(e)"_s, true},
        }},
    {"GeaendertesRueckgaengigOderWeiter",
        {
            {"Bezeichnung geleert", [](auto &t) { t.aendere(u""_s); }, {}, false, kBestand, Edit,
                u""_s, u"2 Medikament(e)"_s},
            {"OK: weiter bearbeiten, nichts gefragt weiter",
                [](auto &t) { t.zyklus.SpeichereUndLade(false); }, {MsgDlgBtn::OK}, true, kBestand,
                Edit, u""_s, u"2 Medikament(e)"_s},
            {"Rückgängig, dann Nein: die Eingabe bleibt",
                [](auto &t) { t.zyklus.SpeichereUndLade(false); },
                {MsgDlgBtn::Abort, MsgDlgBtn::No}, true, kBestand, Edit, u""_s,
                u"2 Medikament(e)"_s},
            {"Rückgängig, dann Ja: das Alte wieder da",
                [](auto &t) { t.zyklus.SpeichereUndLade(false); },
                {MsgDlgBtn::Abort, MsgDlgBtn::Yes}, true, kBestand, Browse, u"Alt"_s,
                u"2 Medikament(e)"_s},
        }},
    {"SchliessenMitFehlerBleibtOffen",
        {
            {"Bezeichnung geleert", [](auto &t) { t.aendere(u""_s); }, {}, false, kBestand, Edit,
                u""_s, u"2 Medikament(e)"_s},
            {"Schließen: weiter bearbeiten hält den Dialog offen",
                [](auto &t) {
                    // Continuing to edit is reported by a false result, not by SilentAbort, and
                    // the emptied name stays in the record.
                    t.schliesse();
                    EXPECT_FALSE(t.geschlossen);
                },
                {MsgDlgBtn::OK}, false, kBestand, Edit, u""_s, u"2 Medikament(e)"_s},
            {"korrigiert und geschlossen: gespeichert",
                [](auto &t) {
                    // The record is still in Edit from the step before. With a valid name, closing
                    // saves without a question; forceClose stays false although the result is
                    // true.
                    t.aendere(u"Aspirin"_s);
                    t.schliesse();
                    EXPECT_TRUE(t.geschlossen);
                },
                {}, false, {u"Aspirin"_s, u"Bestand"_s}, Browse, u"Aspirin"_s,
                u"2 Medikament(e)"_s},
        }},
    {"LoeschenZeigtDieNaechsteZeile",
        {
            {"gelöscht: sofort festgeschrieben", [](auto &t) { t.loesche(); }, {}, false,
                {u"Bestand"_s}, Browse, u"Bestand"_s, u"1 Medikament(e)"_s},
            {"den letzten gelöscht: kein Datensatz", [](auto &t) { t.loesche(); }, {}, false, {},
                Browse, u""_s, u"0 Medikament(e)"_s},
        }},
    {"FreigebenVerwirftUngespeichertes",
        {
            {"neu begonnen", [](auto &t) { t.neu(u"Halb"_s); }, {}, false, kBestand, Insert,
                u"Halb"_s, u"2 Medikament(e)"_s},
            {"freigegeben: nichts gespeichert, alles zu",
                [](auto &t) {
                    // The unposted record is dropped, the transaction ends and both data sets
                    // close. The group's title is left as it was, hence the "2 Medikament(e)"
                    // expected below.
                    t.zyklus.Freigeben();
                    EXPECT_FALSE(t.liste.isOpen());
                    EXPECT_FALSE(t.ta.isActive());
                },
                {}, false, kBestand, Inactive, u""_s, u"2 Medikament(e)"_s},
        }},
};

// Takes the test's name from the flow, so a failure shows which flow it was instead of an index.
INSTANTIATE_TEST_SUITE_P(Ablaeufe, StammdatenZyklusTest, ::testing::ValuesIn(kAblaeufe),
    [](const ::testing::TestParamInfo<Ablauf> &info) { return std::string(info.param.name); });

} // namespace

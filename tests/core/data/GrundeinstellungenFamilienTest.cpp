// TEinstellungen: the settings table, its update transaction and cache, the keyed families and
// the lists read from the database.
#include "core/GrundeinstellungenFixture.h"

#include <core/data/EinstellungSchutz.h>

#include <controls/EnumData.h>
#include <core/start/GlobalExceptionHandler.h>
#include <db/Error.h>
#include <db/Events.h>
#include <support/FremdeSperre.h>

#include <QElapsedTimer>

#include <QSignalSpy>

namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class GrundeinstellungenDatenbank : public GrundeinstellungenFixture
{
};

} // namespace

TEST_F(GrundeinstellungenDatenbank, DatabaseSettingsAreWrittenOnlyInsideStartUpdateAndEndeUpdate)
{
    TEinstellungen &e = einstellungen();
    // No row is stored yet, so 150 is the built-in default.
    EXPECT_EQ(e.GetValueInt(sHarnstoffMinimal), 150);
    // The refused write must leave no trace, neither in the cached value nor as a row in the
    // table.
    EXPECT_THROW(e.SetValueInt(sHarnstoffMinimal, 120), std::runtime_error);
    EXPECT_EQ(e.GetValueInt(sHarnstoffMinimal), 150);
    EXPECT_FALSE(dbWert(QStringLiteral("Harnstoff-Minimal")).has_value());

    e.StartUpdate();
    e.SetValueInt(sHarnstoffMinimal, 120);
    // Blanks at the edges, semicolon and comma all belong to this value and must survive. Whether
    // blanks are trimmed depends on the setting, as the next call shows.
    e.SetValueString(sBetriebName, QStringLiteral(" Hof Müller; Weide, Süd "));
    e.SetValueString(sStandardlisten, QStringLiteral(" 3;5 ")); // a row that trims
    e.StartUpdate(); // a second start keeps the open writes
    EXPECT_EQ(e.GetValueInt(sHarnstoffMinimal), 120); // this seat sees its write at once
    EXPECT_FALSE(dbWert(QStringLiteral("Harnstoff-Minimal")).has_value()); // others do not yet
    // One EndeUpdate is enough after two calls of StartUpdate: the starts are not counted.
    e.EndeUpdate();
    EXPECT_FALSE(e.IsUpdateActive());
    EXPECT_EQ(dbWert(QStringLiteral("Harnstoff-Minimal")), u"120");
    EXPECT_EQ(dbWert(QStringLiteral("Betrieb-Name")), u" Hof Müller; Weide, Süd ");
    EXPECT_EQ(dbWert(QStringLiteral("StandardListen")), u"3;5");
    // Read through a freshly started settings object, so the value has to come from the table and
    // not from the cache of e.
    EXPECT_EQ(neuGestartet().GetValueString(sBetriebName), u" Hof Müller; Weide, Süd ");
}

// Another seat edits the same setting: the write waits a few seconds, never without limit (the
// GUI thread waits), and the user reads that the data are being edited elsewhere.
TEST_F(GrundeinstellungenDatenbank, AnotherSeatsLockIsWaitedForSecondsNotForever)
{
    // The row must be there first, because the other seat's UPDATE can only lock an existing
    // record.
    dbSetzen(QStringLiteral("Harnstoff-Minimal"), QStringLiteral("150"));
    TEinstellungen &e = einstellungen();
    // Holds an uncommitted update of the row, and has to stay alive until the write below has
    // failed.
    FremdeSperre sperre(m_database.admin(),
        QStringLiteral("UPDATE T_EINSTELLUNGEN SET WERT = '160' WHERE NAME = 'Harnstoff-Minimal'"));
    e.StartUpdate();
    QElapsedTimer uhr;
    uhr.start();
    try {
        // The conflict shows up here and not in EndeUpdate, since each setter writes to the
        // database at once.
        e.SetValueInt(sHarnstoffMinimal, 120);
        ADD_FAILURE() << "the write went through another seat's lock";
    } catch (const db::Error &fehler) {
        // Other database errors would also land in this handler, so the kind is checked before the
        // wording.
        EXPECT_TRUE(fehler.isLockConflict()) << fehler.what();
        EXPECT_TRUE(GlobalExceptionHandler::text(std::make_exception_ptr(fehler))
                        .startsWith(QStringLiteral(
                            "Die Daten werden gerade an einem anderen Arbeitsplatz bearbeitet.")));
    }
    // A generous limit: the point is that the wait ends at all, not how many seconds it takes.
    EXPECT_LT(uhr.elapsed(), 20000);
    // Ends whatever the failed write left open; with nothing open the call would do nothing.
    e.RollbackUpdate();
}

TEST_F(GrundeinstellungenDatenbank, CancelUndoesTheWritesAndRestoresTheCache)
{
    // A committed value to return to. The second setting changed below has no row yet, so
    // cancelling has to cover both cases: restoring an old value and removing a new one.
    dbSetzen(QStringLiteral("Harnstoff-Maximal"), QStringLiteral("280"));
    TEinstellungen &e = einstellungen();
    e.StartUpdate();
    e.SetValueInt(sHarnstoffMaximal, 999);
    e.SetEigenbesamungStationen(QStringLiteral("GRUB"));
    // A settings event while the dialog keeps its edits open: reloads, commits nothing.
    e.EinstellungenChange();
    // The reload has to see the uncommitted write of this seat. Reading only committed data would
    // bring back 280 and lose the user's edit.
    EXPECT_EQ(e.GetValueInt(sHarnstoffMaximal), 999);
    QStringList menue, symbol;
    // Reading the user lists also goes to the database and must not end the open update.
    e.GetBenutzerListen(menue, symbol);
    EXPECT_TRUE(e.IsUpdateActive());
    EXPECT_EQ(dbWert(QStringLiteral("Harnstoff-Maximal")), u"280");

    e.RollbackUpdate();
    EXPECT_FALSE(e.IsUpdateActive());
    EXPECT_EQ(e.GetValueInt(sHarnstoffMaximal), 280);
    // There was no row before the update, so the setting is back at its empty default.
    EXPECT_EQ(e.GetEigenbesamungStationen(), QString());
    EXPECT_EQ(dbWert(QStringLiteral("Harnstoff-Maximal")), u"280");
    EXPECT_FALSE(dbWert(QStringLiteral("Eigenbesamung-Stationen")).has_value());
    e.RollbackUpdate(); // nothing open: nothing happens
}

TEST_F(GrundeinstellungenDatenbank, AChangeFromASecondSeatReloadsTheCacheOnce)
{
    TEinstellungen &e = einstellungen();
    // The data module's dispatch, as wired at connect.
    db::Events events(
        m_database.programUser(), {QStringLiteral("CHANGE_EINSTELLUNGEN"), QStringLiteral("ENDE")});
    // Connected before registerEvents, so no event can slip by unseen. The handler ignores the
    // count that comes with the event, so several changes in one notification cause one reload.
    QObject::connect(&events, &db::Events::eventPosted, &e, [&e](const QString &name, int) {
        if (name == u"CHANGE_EINSTELLUNGEN")
            e.EinstellungenChange();
    });
    QSignalSpy posted(&events, &db::Events::eventPosted);
    QSignalSpy reloads(&e, &TEinstellungen::EinstellungenGeladen);
    events.registerEvents();

    {
        // Two different tables are changed here, and both lead to the event CHANGE_EINSTELLUNGEN.
        // Firebird delivers events at commit and merges those of the same name.
        db::Transaction tr(m_database.admin());
        db::Query q(tr,
            QStringLiteral("UPDATE OR INSERT INTO T_EINSTELLUNGEN (NAME, WERT) "
                           "VALUES ('Zellzahl-Maximal', '250') MATCHING (NAME)"));
        q.execute();
        db::Query rasse(tr,
            QStringLiteral("INSERT INTO T_RASSEN VALUES (1, 'Fleckvieh', 'T', "
                           "'FV', 1, 21, 42, 42, 220, 290)"));
        rasse.execute();
        tr.commit(); // two changes, one commit: one event
    }
    // A marker event, committed after the changes. Once it has arrived, the reload count can no
    // longer grow because of them.
    exec(QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'ENDE'; END"));
    // Each pass waits for one more event, as the settings event may arrive first. Twenty seconds
    // without any event fail the test.
    while (!std::any_of(posted.cbegin(), posted.cend(),
        [](const QList<QVariant> &a) { return a.at(0).toString() == u"ENDE"; }))
        ASSERT_TRUE(posted.wait(20000));
    EXPECT_EQ(reloads.count(), 1);
    // One reload must refresh both the plain values and the breed list.
    EXPECT_EQ(e.GetValueInt(sZellzahlMaximal), 250);
    EXPECT_EQ(e.RassenAlle(), QStringList{QStringLiteral("FV=Fleckvieh")});
}

TEST_F(GrundeinstellungenDatenbank, StoredDatabaseValuesAreDecodedAsDesigned)
{
    struct Row
    {
        const char *name;
        QString setting;
        QString stored;
        // A function for each row, because the settings are read through different getters with
        // different types; QVariant makes the results comparable.
        std::function<QVariant(TEinstellungen &)> read;
        QVariant expected;
    };
    // Text that cannot be read as the wanted type gives the default: "22x" becomes 2222 and not
    // 22, "viel" becomes 10.0. Values outside the permitted set do likewise: length 4 gives 3, an
    // unknown currency gives EUR, period 7 gives all data. With the program date 2024-03-15, a
    // period of one year starts on 2023-03-16, one day after the same date a year earlier, so that
    // both ends count.
    const Row rows[] = {
        {"Boolean T", QStringLiteral("MeldungAuto"), QStringLiteral("T"),
            [](TEinstellungen &e) { return e.GetValueBool(sMeldungAuto); }, true},
        {"Boolean lower-case t", QStringLiteral("MeldungAuto"), QStringLiteral("t"),
            [](TEinstellungen &e) { return e.GetValueBool(sMeldungAuto); }, false},
        {"name in other case", QStringLiteral("meldungauto"), QStringLiteral("F"),
            [](TEinstellungen &e) { return e.GetValueBool(sMeldungAuto); }, false},
        {"integer garbage", QStringLiteral("HIT-Port-Normal"), QStringLiteral("22x"),
            [](TEinstellungen &e) { return e.GetValueInt(sHITNormPort); }, 2222},
        {"number German", QStringLiteral("Betrieb-Fläche"), QStringLiteral("12,75"),
            [](TEinstellungen &e) { return e.GetValueExtended(sBetriebFlaeche); }, 12.75},
        {"number garbage", QStringLiteral("Betrieb-Fläche"), QStringLiteral("viel"),
            [](TEinstellungen &e) { return e.GetValueExtended(sBetriebFlaeche); }, 10.0},
        {"KNRLaenge 6", QStringLiteral("KNRLaenge"), QStringLiteral("6"),
            [](TEinstellungen &e) { return e.KNRLaenge(); }, 6},
        {"KNRLaenge 4", QStringLiteral("KNRLaenge"), QStringLiteral("4"),
            [](TEinstellungen &e) { return e.KNRLaenge(); }, 3},
        {"currency", QStringLiteral("Standardwährung"), QStringLiteral("ATS"),
            [](TEinstellungen &e) { return int(e.Standardwaehrung()); }, int(Waehrung::ATS)},
        {"currency unknown", QStringLiteral("Standardwährung"), QStringLiteral("CHF"),
            [](TEinstellungen &e) { return int(e.Standardwaehrung()); }, int(Waehrung::EUR)},
        {"period 5", QStringLiteral("Zeitraum-Berechnungen"), QStringLiteral("5"),
            [](TEinstellungen &e) { return int(e.ZeitraumBerechnungen()); }, int(zb5Jahre)},
        {"period 7", QStringLiteral("Zeitraum-Berechnungen"), QStringLiteral("7"),
            [](TEinstellungen &e) { return int(e.ZeitraumBerechnungen()); }, int(zbAlleDaten)},
        {"period start", QStringLiteral("Zeitraum-Berechnungen"), QStringLiteral("1"),
            [](TEinstellungen &e) { return e.ZeitraumBerechnungenStart(); }, QDate(2023, 3, 16)},
        {"period start all", QStringLiteral("Zeitraum-Berechnungen"), QStringLiteral("ALLE"),
            [](TEinstellungen &e) { return e.ZeitraumBerechnungenStart(); }, QDate(1900, 1, 1)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row stored. Without this "MeldungAuto" and "meldungauto" could
        // stand side by side in the table. The two version rows are kept.
        exec(QStringLiteral("DELETE FROM T_EINSTELLUNGEN WHERE NAME NOT IN "
                            "('Version', 'Unterversion')"));
        dbSetzen(row.setting, row.stored);
        // A restarted object for each row, so that no value cached for the previous one is
        // returned.
        EXPECT_EQ(row.read(neuGestartet()), row.expected);
    }
    // Unparsable values are not rewritten.
    EXPECT_EQ(dbWert(QStringLiteral("Zeitraum-Berechnungen")), u"ALLE");
}

TEST_F(GrundeinstellungenDatenbank, ValuesAreWrittenInTheFixedGermanForm)
{
    TEinstellungen &e = einstellungen();
    e.StartUpdate();
    // Numbers are stored with a decimal comma, whatever the language of the computer.
    e.SetValueExtended(sKraftfutterlisteFettgrenzwert, 4.25);
    e.SetValueBool(sHITGeburtTiername, true);
    e.SetKNRLaenge(6);
    e.SetStandardwaehrung(Waehrung::DEM);
    // The period is stored as its number of years and not as a name.
    e.SetZeitraumBerechnungen(zb2Jahre);
    // The arguments are lactation, key and value. Lactation 0 is left out of the setting's name,
    // which is why the row read below ends in "-100". The value gets a comma but no thousands
    // separator.
    e.SetKraftfutterlisteVorhaltung(0, 100, 1234.5);
    e.EndeUpdate();
    EXPECT_EQ(dbWert(QStringLiteral("Kraftfutterliste-Fettgrenzwert")), u"4,25");
    EXPECT_EQ(dbWert(QStringLiteral("HIT-Geburt-Tiername")), u"T");
    EXPECT_EQ(dbWert(QStringLiteral("KNRLaenge")), u"6");
    EXPECT_EQ(dbWert(QStringLiteral("Standardwährung")), u"DEM");
    EXPECT_EQ(dbWert(QStringLiteral("Zeitraum-Berechnungen")), u"2");
    EXPECT_EQ(dbWert(QStringLiteral("Kraftfutterliste-Vorhaltung-100")), u"1234,5");
    TEinstellungen &n = neuGestartet();
    EXPECT_DOUBLE_EQ(n.GetValueExtended(sKraftfutterlisteFettgrenzwert), 4.25);
    EXPECT_EQ(n.ZeitraumBerechnungen(), zb2Jahre);
    // Two years back from 2024-03-15, plus one day.
    EXPECT_EQ(n.ZeitraumBerechnungenStart(), QDate(2022, 3, 16));
}

TEST_F(GrundeinstellungenDatenbank, KeyedFamiliesAndTheirFallbacks)
{
    TEinstellungen &e = einstellungen();
    // Concentrate list: lactation > 0 falls back to lactation 0, which has its own defaults.
    EXPECT_DOUBLE_EQ(e.GetKraftfutterlisteEffektivitaet(0, 0), 2.0);
    // The built-in default depends on the second argument: 2.0 for key 0, but 1.0 for key 3.
    EXPECT_DOUBLE_EQ(e.GetKraftfutterlisteEffektivitaet(0, 3), 1.0);
    // Nothing is stored for lactation 2, so the default of lactation 0 applies.
    EXPECT_DOUBLE_EQ(e.GetKraftfutterlisteEffektivitaet(2, 0), 2.0);
    EXPECT_DOUBLE_EQ(e.GetKraftfutterlisteVorhaltung(1, 30), 0.0);
    // The default is true, so the test later stores false: a value that was not saved would show
    // up.
    EXPECT_TRUE(e.GetPalmBool(QStringLiteral("Kalbung")));
    EXPECT_EQ(e.GetPalmInt(QStringLiteral("Zeitraum")), 0);
    // A number never stored reads as 0, a text never stored as empty.
    EXPECT_EQ(e.GetBesamungsscheinNummer(QStringLiteral("GRUB")), 0);
    EXPECT_EQ(e.GetEigenbesamung(QStringLiteral("GRUB"), QStringLiteral("Besamer")), QString());

    e.StartUpdate();
    // Key 3 is stored for lactation 0 and for lactation 2, but not for lactation 1. Reading all of
    // them back then separates the fallback from a value of its own.
    e.SetKraftfutterlisteEffektivitaet(0, 3, 1.5);
    e.SetKraftfutterlisteEffektivitaet(2, 3, 0.8);
    e.SetKraftfutterlisteVorhaltung(0, 30, 6.0);
    e.SetPalmBool(QStringLiteral("Kalbung"), false);
    e.SetPalmInt(QStringLiteral("Zeitraum"), 14);
    e.SetBesamungsscheinNummer(QStringLiteral("GRUB"), 4711);
    e.SetEigenbesamung(QStringLiteral("GRUB"), QStringLiteral("Besamer"), QStringLiteral(" 42 "));
    e.SetEigenbesamungInt(QStringLiteral("GRUB"), QStringLiteral("RegionalNr"), 9);
    // Empty entries between and around the separators are dropped when the list is saved.
    e.SetEigenbesamungStationen(QStringLiteral(";;GRUB;BVN;"));
    e.EndeUpdate();

    TEinstellungen &n = neuGestartet();
    // Lactation 1 has no value of its own and takes the stored 1.5, which goes before the built-in
    // default of 1.0.
    EXPECT_DOUBLE_EQ(n.GetKraftfutterlisteEffektivitaet(1, 3), 1.5); // from lactation 0
    EXPECT_DOUBLE_EQ(n.GetKraftfutterlisteEffektivitaet(2, 3), 0.8);
    EXPECT_DOUBLE_EQ(n.GetKraftfutterlisteVorhaltung(3, 30), 6.0);
    EXPECT_FALSE(n.GetPalmBool(QStringLiteral("Kalbung")));
    EXPECT_EQ(n.GetPalmInt(QStringLiteral("Zeitraum")), 14);
    EXPECT_EQ(n.GetBesamungsscheinNummer(QStringLiteral("GRUB")), 4711);
    EXPECT_EQ(n.GetEigenbesamung(QStringLiteral("GRUB"), QStringLiteral("Besamer")), u"42");
    // The same entry was written as text with blanks around it; it is trimmed on the way and can
    // be read as a number.
    EXPECT_EQ(n.GetEigenbesamungInt(QStringLiteral("GRUB"), QStringLiteral("Besamer")), 42);
    EXPECT_EQ(n.GetEigenbesamungInt(QStringLiteral("GRUB"), QStringLiteral("RegionalNr")), 9);
    // Each station has its own entries: the number saved for GRUB does not show for BVN.
    EXPECT_EQ(n.GetEigenbesamungInt(QStringLiteral("BVN"), QStringLiteral("RegionalNr")), 0);
    EXPECT_EQ(n.GetEigenbesamungStationen(), u"GRUB;BVN");
    // The name holds the key first and the lactation last, the reverse of the argument order.
    // Swapping them would lose the values that users have already stored.
    EXPECT_EQ(dbWert(QStringLiteral("Kraftfutterliste-Effektivitaet-3-2")), u"0,8");
    EXPECT_EQ(dbWert(QStringLiteral("Eigenbesamung-GRUB-RegionalNr")), u"9");
    EXPECT_EQ(dbWert(QStringLiteral("Besamungsschein-Nummer-GRUB")), u"4711");
}

TEST_F(GrundeinstellungenDatenbank, MailPasswordsAreStoredProtectedInTheTable)
{
    // The name is put together from family, station and field. This field is written with the same
    // setter as the others, yet its value is stored protected.
    const QString name = QStringLiteral("Eigenbesamung-BVN-EMail-Password");
    TEinstellungen &e = einstellungen();
    e.StartUpdate();
    // The blanks belong to the password and must come back, whereas the field "Besamer" is trimmed
    // by the same setter.
    e.SetEigenbesamung(
        QStringLiteral("BVN"), QStringLiteral("EMail-Password"), QStringLiteral(" pass wort "));
    e.EndeUpdate();
    const std::optional<QString> stored = dbWert(name);
    // Stops here if no row was written, because the next lines dereference the optional.
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(EinstellungSchutz::istGeschuetzt(*stored));
    EXPECT_FALSE(stored->contains(u"pass"));
    EXPECT_EQ(
        neuGestartet().GetEigenbesamung(QStringLiteral("BVN"), QStringLiteral("EMail-Password")),
        u" pass wort ");
    // Such a row must stay readable, or users would lose their mail access after an update.
    dbSetzen(name, QStringLiteral("frueher")); // stored in clear by an older version
    EXPECT_EQ(
        neuGestartet().GetEigenbesamung(QStringLiteral("BVN"), QStringLiteral("EMail-Password")),
        u"frueher");
}

TEST_F(GrundeinstellungenDatenbank, IndexedRowsAndMilkingStallLabels)
{
    dbSetzen(QStringLiteral("Melken-Platz-12"), QStringLiteral("Links 12"));
    // A row with an empty value must count the same as no label at all.
    dbSetzen(QStringLiteral("Melken-Platz-13"), QString());
    TEinstellungen &e = einstellungen();
    QString wert;
    EXPECT_TRUE(e.GetValueIndexedString(sMelkenPlatz, 12, wert));
    EXPECT_EQ(wert, u"Links 12");
    // The result tells whether there is a label. The variable still holds "Links 12" from the call
    // before and must be emptied, so that a caller who ignores the result does not show the wrong
    // stall.
    EXPECT_FALSE(e.GetValueIndexedString(sMelkenPlatz, 13, wert)); // stored empty
    EXPECT_EQ(wert, QString());
    EXPECT_EQ(e.GetMelkplatzText(12), u"Links 12");
    // Without a label the text is made from the number. Stalls 0 to 255 are valid, and both ends
    // are checked along with their neighbours outside.
    EXPECT_EQ(e.GetMelkplatzText(0), u"MP 0");
    EXPECT_EQ(e.GetMelkplatzText(255), u"MP 255");
    EXPECT_THROW((void)e.GetMelkplatzText(256), std::out_of_range);
    EXPECT_THROW((void)e.GetMelkplatzText(-1), std::out_of_range);

    e.StartUpdate();
    // The number takes the place of %d in the setting's name, which gives "Melken-Platz-7".
    e.SetValueIndexedString(sMelkenPlatz, 7, QStringLiteral(" Rechts 7 "));
    e.SetValueIndexedString(sMelkenPlatzLR, 7, QStringLiteral("R"));
    // The label is trimmed and visible to this seat even before the update ends.
    EXPECT_EQ(e.GetMelkplatzText(7), u"Rechts 7");
    e.EndeUpdate();
    EXPECT_EQ(dbWert(QStringLiteral("Melken-Platz-7")), u"Rechts 7");
    // This form returns the text itself and suits callers that need not know whether a label
    // exists.
    EXPECT_EQ(neuGestartet().GetValueIndexedString(sMelkenPlatzLR, 7), u"R");
}

TEST_F(GrundeinstellungenDatenbank, TooLongValuesAreRefusedWithAGermanMessage)
{
    TEinstellungen &e = einstellungen();
    e.StartUpdate();
    // 150 ids of 5 characters and 149 separators make 899 characters, which is below the limit of
    // 1000.
    const QString liste = QStringList(QList<QString>(150, QStringLiteral("12345"))).join(u';');
    e.SetValueString(sStandardlisten, liste); // lists of ids fit
    try {
        // One character more than permitted. The value is refused as a whole, not cut off.
        e.SetValueString(sStandardlisten, QString(1001, u'x'));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &error) {
        // The message names the setting as it stands in the table, and the umlaut needs what() to
        // be read as UTF-8.
        EXPECT_EQ(QString::fromUtf8(error.what()),
            u"Die Einstellung StandardListen ist zu lang (höchstens 1000 Zeichen).");
    }
    // The refusal does not spoil the open update: the value accepted before it is still committed.
    e.EndeUpdate();
    EXPECT_EQ(dbWert(QStringLiteral("StandardListen")), liste);
}

TEST_F(GrundeinstellungenDatenbank, BreedsAndFarmNumbersAreCachedOnceEach)
{
    // Stored in the order 2, 1, 3, so that the lists below show that they are sorted by ID. The
    // third column marks the breeds in use, and only Holstein is not.
    exec(QStringLiteral("INSERT INTO T_RASSEN VALUES (2, 'Holstein', 'F', 'HF', 1, 21, 42, 42, "
                        "220, 280)"));
    exec(QStringLiteral("INSERT INTO T_RASSEN VALUES (1, 'Fleckvieh', 'T', 'FV', 1, 21, 42, 42, "
                        "220, 290)"));
    exec(QStringLiteral("INSERT INTO T_RASSEN VALUES (3, 'Braunvieh', 'T', 'BV', 1, 21, 42, 42, "
                        "220, 290)"));
    exec(QStringLiteral("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) VALUES "
                        "(1, 'Hof', '276091234567', 'T')"));
    exec(QStringLiteral("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) VALUES "
                        "(2, 'Alm', NULL, 'F')"));
    exec(QStringLiteral("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) VALUES "
                        "(3, 'Pacht', '276090000001', 'T')"));
    TEinstellungen &e = einstellungen();
    // Loading twice must rebuild the lists; if the entries were appended, each would appear twice.
    e.EinstellungenChange();
    e.EinstellungenChange();
    EXPECT_EQ(e.RassenAlle(),
        (QStringList{QStringLiteral("FV=Fleckvieh"), QStringLiteral("HF=Holstein"),
            QStringLiteral("BV=Braunvieh")}));
    EXPECT_EQ(e.RassenEingestellt(),
        (QStringList{QStringLiteral("FV=Fleckvieh"), QStringLiteral("BV=Braunvieh")}));
    // Sorted by number, so the farm with ID 3 comes before ID 1. The farm without a number is left
    // out.
    EXPECT_EQ(e.Betriebsnummern(),
        (QStringList{QStringLiteral("276090000001"), QStringLiteral("276091234567")}));
}

TEST_F(GrundeinstellungenDatenbank, UserListsAndTheAppointmentList)
{
    TEinstellungen &e = einstellungen();
    EXPECT_TRUE(e.TerminListen().isEmpty());
    // With no list to choose from there is no position, hence -1.
    EXPECT_EQ(e.TerminListe(), -1);

    // The four rows differ in what matters for the results: ID 5 has a symbol but no place in the
    // symbol order, ID 7 has no symbol, ID 9 is not in the menu, and the last one has a negative
    // ID.
    exec(QStringLiteral("INSERT INTO T_LISTEN (ID, BEZEICHNUNG, MENUE, SYMBOL, MENUE_REIHUNG, "
                        "SYMBOL_REIHUNG) VALUES (5, 'Trockenstellen', 'T', 3, 2, NULL)"));
    exec(QStringLiteral("INSERT INTO T_LISTEN (ID, BEZEICHNUNG, MENUE, SYMBOL, MENUE_REIHUNG, "
                        "SYMBOL_REIHUNG) VALUES (7, 'Abkalben', 'T', NULL, 1, NULL)"));
    exec(QStringLiteral("INSERT INTO T_LISTEN (ID, BEZEICHNUNG, MENUE, SYMBOL, MENUE_REIHUNG, "
                        "SYMBOL_REIHUNG) VALUES (9, 'Brunst', 'F', 1, NULL, 1)"));
    exec(QStringLiteral("INSERT INTO T_LISTEN (ID, BEZEICHNUNG, MENUE) "
                        "VALUES (-100, 'Kraftfutter', 'T')")); // a built-in design
    QStringList menue, symbol;
    e.GetBenutzerListen(menue, symbol);
    // Each entry is ID, symbol and name. ID 7 comes first by its menu order and has an empty
    // middle part because its symbol is NULL. The negative ID does not appear, although it is
    // marked for the menu.
    EXPECT_EQ(
        menue, (QStringList{QStringLiteral("7;;Abkalben"), QStringLiteral("5;3;Trockenstellen")}));
    // ID 5 has no symbol order and is placed after the one that has.
    EXPECT_EQ(
        symbol, (QStringList{QStringLiteral("9;1;Brunst"), QStringLiteral("5;3;Trockenstellen")}));

    // Sorted by name, which gives the IDs 7, 9, 5. The positions used below refer to this order.
    EXPECT_EQ(e.TerminListen(),
        (QStringList{QStringLiteral("Abkalben"), QStringLiteral("Brunst"),
            QStringLiteral("Trockenstellen")}));
    EXPECT_EQ(e.TerminListe(), 0); // no list chosen: the first
    e.StartUpdate();
    e.SetTerminListe(2);
    // Position 2 is saved as the ID 5 and not as a position, so the choice survives when lists are
    // added or renamed.
    EXPECT_EQ(e.GetValueInt(sTerminListe), 5);
    EXPECT_EQ(e.TerminListe(), 2);
    e.SetTerminListe(-1);
    // "No list" is saved as 0, which then reads as the first list again.
    EXPECT_EQ(e.GetValueInt(sTerminListe), 0);
    e.EndeUpdate();
}

TEST_F(GrundeinstellungenDatenbank, ChoiceTablesHoldTheCountedRows)
{
    exec(QStringLiteral("INSERT INTO T_RASSEN VALUES (1, 'Fleckvieh', 'T', 'FV', 1, 21, 42, 42, "
                        "220, 290)"));
    exec(QStringLiteral("INSERT INTO T_RASSEN VALUES (2, 'Holstein', 'F', 'HF', 1, 21, 42, 42, "
                        "220, 280)"));
    TEinstellungen &e = einstellungen();
    // The arguments are the number of columns, a query that counts the rows and a query that
    // delivers them. The caller owns the returned table.
    const std::unique_ptr<TEnumData> alle
        = e.GetDTValues(2, QStringLiteral("SELECT COUNT(*) FROM T_RASSEN"),
            QStringLiteral("SELECT RASSE_KURZ, BEZEICHNUNG FROM T_RASSEN ORDER BY ID"));
    // Must hold before the second row is accessed below.
    ASSERT_EQ(alle->NumValue(), 2);
    // Rows keep the order of the query, and each one holds its columns from left to right.
    EXPECT_EQ(alle->Data().at(1), (QStringList{QStringLiteral("HF"), QStringLiteral("Holstein")}));
    // A count below the rows: the table keeps its size.
    const std::unique_ptr<TEnumData> eine
        = e.GetDTValues(1, QStringLiteral("SELECT 1 FROM RDB$DATABASE"),
            QStringLiteral("SELECT BEZEICHNUNG FROM T_RASSEN ORDER BY ID"));
    // The count query says 1 while the data query delivers two rows. Filling has to stop at the
    // counted size instead of writing past the end.
    ASSERT_EQ(eine->NumValue(), 1);
    EXPECT_EQ(eine->Data().at(0), QStringList{QStringLiteral("Fleckvieh")});
}

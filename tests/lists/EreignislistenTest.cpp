// The event list, the calving journal, the herd list with parameters and the herd's
// insemination-index chart on a small herd (today is 2024-03-15):
//   1 Berta (KNR 1) cow, calved 2022-05-10 and 2024-02-01 after 1 and 2 inseminations
//   2 Clara (KNR 2) cow of a breed the table does not know, calved 2024-01-20 after 4
//   3 Dora  (KNR 3) heifer born 2022-06-01, calves 2024-04-10 (after the day of the list)
//   4 Emil  (KNR 4) bull calf born 2024-02-01
//   5 Frida (KNR 5) bought 2024-03-01, sold 2024-03-10 after an insemination on 2024-03-05
//   6 Gerda (KNR 6) cow, sold 2024-03-15
#include "ListenFixture.h"

#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <core/lists/FInternListeWahl.h>
#include <core/lists/FListeNormal.h>
#include <core/data/Grundeinstellungen.h>
#include <core/lists/ListenDruck.h>
#include <core/mainwindow/Openers.h>
#include <core/statistics/StatistikDruck.h>
#include <db/DataSet.h>
#include <lists/BesamungsindexBestand.h>
#include <lists/EreignislistenOeffner.h>
#include <lists/FBesamungsindexStatistik.h>
#include <lists/FBestandslisteParameter.h>
#include <lists/FEreignisliste.h>
#include <lists/FKalbeJournal.h>
#include <print/Preview.h>
#include <support/PaperCalls.h>
#include <support/RecordingCanvas.h>
#include <support/SpaltenBreiten.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Fixture with the small herd in a database of its own. SetUp writes the animals through the admin
// connection; the tests then read and change them through DM's connection, so both sides must
// commit before the other can see a change. The helpers turn query results and printed pages into
// text lines that a test can compare whole.
class EreignislistenTest : public Testumgebung
{
protected:
    // One default breed is registered. Clara's breed number 77 therefore has no row behind it,
    // which is the case of an unknown breed.
    EreignislistenTest()
        : Testumgebung({.einstellungen = Einstellungsart::Geladen, .rassen = {Rasse{}}})
    {
    }

    // The base class must be set up first, because m_database is used right after it. If it fails
    // fatally, the macro returns here and no rows are written.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());
        // A copy of the dialog services as they were. Tests may replace single functions in the
        // global set, and TearDown puts this copy back.
        m_dienste = InternListeDienste();

        db::Transaction ta(m_database.admin());
        // Every insert of the set-up runs in the same transaction, so the herd appears as a whole
        // with the commit at the end.
        const auto x = [&](const QString &sql) { db::Query(ta, sql).execute(); };
        x(u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (1, 'Stall Süd')"_s);
        x(u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (2, 'Weide')"_s);
        // Columns: ID, name, date of birth, sex, status, breed. The ID also serves as KNR and as
        // the last digit of the animal number.
        const char *tiere[][6] = {{"1", "Berta", "2019-03-01", "W", "T", "1"},
            {"2", "Clara", "2020-04-01", "W", "J", "77"},
            {"3", "Dora", "2022-06-01", "W", "T", "1"}, {"4", "Emil", "2024-02-01", "M", "J", "1"},
            {"5", "Frida", "2021-05-01", "W", "B", "1"},
            {"6", "Gerda", "2018-01-01", "W", "J", "1"}};
        for (const auto &t : tiere) {
            // %1 occurs three times and is filled by the same ID: animal 3 becomes ID 3, 'DE 03',
            // KNR 3. The call with several arguments replaces all markers in one pass, so a value
            // containing a percent sign would not be replaced again.
            x(u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
              "STATUSEXT, RASSE) VALUES (%1, 'DE 0%1', %1, '%2', '%3', '%4', '%5', 'N', %6)"_s.arg(
                  QString::fromLatin1(t[0]), QString::fromLatin1(t[1]), QString::fromLatin1(t[2]),
                  QString::fromLatin1(t[3]), QString::fromLatin1(t[4]), QString::fromLatin1(t[5])));
            // Each animal stands in its barn from the day of birth. Only Emil (ID 4) is at site 2,
            // so filtering by that site must leave exactly him.
            x(u"INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (%1, %2, '%3')"_s.arg(
                QString::fromLatin1(t[0]), t[0][0] == '4' ? u"2"_s : u"1"_s,
                QString::fromLatin1(t[2])));
        }
        // Frida is in the herd only from 1 to 10 March 2024. Today, the 15th, lies after her
        // departure, so lists for today leave her out and lists for 5 March include her.
        x(u"UPDATE T_STAMMDATEN SET GEKAUFT = '2024-03-01', VERKAUFT = '2024-03-10', "
          "VERKAUFTBEM = 'Verkauf zur Zucht' WHERE ID = 5"_s);
        // Sold on today's date itself: the edge case for whether the day of departure still
        // belongs to the herd.
        x(u"UPDATE T_STAMMDATEN SET VERKAUFT = '2024-03-15' WHERE ID = 6"_s);
        // Animal, date, number of the calving, sex of the calf. Dora's calving lies after today:
        // lists by period include it, while the herd list of today must still treat her as a
        // heifer.
        const char *kalbungen[][4] = {{"1", "2022-05-10", "1", "W"}, {"1", "2024-02-01", "2", "M"},
            {"2", "2024-01-20", "1", "W"}, {"3", "2024-04-10", "1", "W"},
            {"6", "2022-01-01", "1", "W"}};
        for (const auto &k : kalbungen)
            x(u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (%1, '%2', %3, '%4')"_s
                    .arg(QString::fromLatin1(k[0]), QString::fromLatin1(k[1]),
                        QString::fromLatin1(k[2]), QString::fromLatin1(k[3])));
        // Animal, date, number within the lactation. Berta's numbering restarts at 1 in 2023
        // because her calving of May 2022 lies between; her insemination of 2021 must not be
        // counted for the calving of 2024.
        const char *besamungen[][3]
            = {{"1", "2021-08-01", "1"}, {"1", "2023-04-20", "1"}, {"1", "2023-05-11", "2"},
                {"2", "2023-03-01", "1"}, {"2", "2023-03-22", "2"}, {"2", "2023-04-12", "3"},
                {"2", "2023-05-03", "4"}, {"3", "2023-07-04", "1"}, {"5", "2024-03-05", "1"}};
        for (const auto &b : besamungen)
            x(u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER) VALUES (%1, '%2', %3, 'Romeo')"_s
                    .arg(QString::fromLatin1(b[0]), QString::fromLatin1(b[1]),
                        QString::fromLatin1(b[2])));
        // Without the commit the rows would stay invisible to DM's connection and be rolled back.
        ta.commit();
    }

    void TearDown() override
    {
        // The services are global, so a function replaced by one test would otherwise stay in
        // place for the next.
        InternListeDienste() = m_dienste;
        Testumgebung::TearDown();
    }

    // As the program's user, committed.
    static void exec(const QString &sql)
    {
        db::Transaction ta(DM->Datenbank());
        db::Query(ta, sql).execute();
        ta.commit();
    }

    // The rows of a dialog's data, fields joined by "|".
    static QStringList zeilen(const db::DataSet &daten, const QStringList &felder)
    {
        // Fields are looked up by name, so the order of the columns in the query does not matter.
        // Values are trimmed, so padding from fixed-width columns does not count, and a field
        // without a value leaves an empty place between the bars.
        QStringList ergebnis;
        for (int r = 0; r < daten.rowCount(); ++r) {
            QStringList werte;
            for (const QString &f : felder)
                werte << db::Field(QString(), daten.value(r, daten.fieldIndex(f)))
                             .asString()
                             .trimmed();
            ergebnis << werte.join(u'|');
        }
        return ergebnis;
    }

    // Looks up the design by its list kind. If there is none, value(0) is an empty string and the
    // result is 0, which a caller can tell apart from the negative IDs of the shipped designs.
    int design(const char *art)
    {
        return ZeilenVon(u"SELECT ID FROM T_LISTEN WHERE BEDINGUNGEN = :A"_s,
            {{u"A"_s, QString::fromLatin1(art)}})
            .value(0)
            .toInt();
    }

    // The design's printout as text lines (pdftotext -layout), spaces simplified.
    // With a file name the PDF is also kept there.
    QStringList gedruckt(int liste, const QString &titelExt, const db::DataSet &daten, bool tiere,
        const QString &ablage = {})
    {
        // The folder and the PDF in it are deleted when the function returns; that is why a copy
        // is made if a caller wants to keep the printout.
        QTemporaryDir dir;
        TListenDruck job(liste, 0, titelExt, daten, tiere);
        // PreviewPrint builds the pages. It must run before the preview is asked for its last page
        // and written to the PDF.
        job.PreviewPrint();
        const QString pdf = dir.filePath(u"liste.pdf"_s);
        job.Preview().PrintToPdf(pdf, 1, job.Preview().MaxPage());
        if (!ablage.isEmpty())
            QFile::copy(pdf, ablage);
        QProcess p;
        // The final "-" sends the text to standard output. -layout keeps the columns of a row on
        // one line, and simplified() then reduces the gaps to single blanks. The pdftotext program
        // must be installed on the machine.
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        EXPECT_TRUE(p.waitForFinished(60000));
        QStringList text;
        for (const QString &z : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (!z.simplified().isEmpty())
                text << z.simplified();
        return text;
    }

    TInternListeDienste m_dienste;
};

// A reversed period is stored and used in order; the six boxes go to the procedure as 'T'/'F'
// (all cleared: six 'F' and no rows); the title names the period as German dates.
TEST_F(EreignislistenTest, EreignislisteZeitraumUndArten)
{
    {
        // The block ends this dialog's life before the settings are read, so the second dialog
        // below can know the period only from what was stored.
        TfrmEreignisliste dialog;
        EXPECT_FALSE(dialog.von->date().has_value()); // first use: no dates
        dialog.von->setDate(QDate(2024, 12, 31));
        dialog.bis->setDate(QDate(2024, 1, 1));
        dialog.Behandlung->setChecked(false);
        dialog.UpdateData();
        EXPECT_EQ(dialog.Designs->TitelExt, u"von 01.01.2024 bis 31.12.2024"_s);
        EXPECT_TRUE(dialog.Designs->SQL.contains(u"P_GET_EREIGNISLISTE('T', 'T', 'T', 'T', 'T', "
                                                 "'F', DATE '2024-01-01', DATE '2024-12-31')"_s))
            << dialog.Designs->SQL.toStdString();
        // Rows come by kind first, then by date: Frida's arrival of 1 March stands before Clara's
        // calving of 20 January. Dora's calving of 10 April is in the period and listed although
        // it lies after today. No dry-off is recorded, so that kind yields nothing even though its
        // box is ticked.
        EXPECT_EQ(
            zeilen(*dialog.Designs->Query, {u"ART"_s, u"KNRDISPLAY"_s, u"DATUM"_s, u"TEXT"_s}),
            QStringList({u"Zugang|005|01.03.2024|"_s, u"Abgang|005|10.03.2024|Verkauf zur Zucht"_s,
                u"Abgang|006|15.03.2024|"_s, u"Besamung|005|05.03.2024|1. Bes., Romeo"_s,
                u"Kalbung|002|20.01.2024|1. Kalbung, W"_s,
                u"Kalbung|001|01.02.2024|2. Kalbung, M"_s,
                u"Kalbung|003|10.04.2024|1. Kalbung, W"_s}));
        // The animal statement lists the animals of the rows.
        db::Transaction ta(DM->Datenbank(), {.readOnly = true});
        // The statement is opened in a transaction of its own, to show that it is valid SQL by
        // itself and not only as part of the list.
        db::DataSet tiere(ta);
        tiere.setSql({.select = dialog.Designs->SQL_SW});
        tiere.open();
        // One row per event, not per animal: Frida counts three times (arrival, departure,
        // insemination), the other four events belong to four more animals.
        EXPECT_EQ(tiere.rowCount(), 7);
        dialog.reject();
    }
    // Stored in order, although 31 December was entered as the start and 1 January as the end.
    EXPECT_EQ(Einstellungen->GetValueDate(sEreignislisteVon), QDate(2024, 1, 1));
    EXPECT_EQ(Einstellungen->GetValueDate(sEreignislisteBis), QDate(2024, 12, 31));
    EXPECT_FALSE(Einstellungen->GetValueBool(sEreignislisteBehandlung));

    TfrmEreignisliste wieder;
    EXPECT_EQ(wieder.von->date(), std::optional(QDate(2024, 1, 1)));
    EXPECT_EQ(wieder.bis->date(), std::optional(QDate(2024, 12, 31)));
    EXPECT_FALSE(wieder.Behandlung->isChecked());
    // Each box is stored by itself; clearing the treatments must not clear the others.
    EXPECT_TRUE(wieder.Zugang->isChecked());
    for (QCheckBox *box : {wieder.Zugang, wieder.Abgang, wieder.Besamung, wieder.Trockenstellen,
             wieder.Kalbung, wieder.Behandlung})
        box->setChecked(false);
    wieder.UpdateData();
    EXPECT_TRUE(wieder.Designs->SQL.contains(u"('F', 'F', 'F', 'F', 'F', 'F', DATE"_s));
    EXPECT_EQ(wieder.Designs->Query->rowCount(), 0);
    wieder.reject();
}

// The period ends that were left empty are open: the list shows every event.
TEST_F(EreignislistenTest, EreignislisteOhneDatumIstOffen)
{
    TfrmEreignisliste dialog;
    // Only the end is set. The result is all events up to it: eight of the nine inseminations,
    // without Frida's of March 2024, and the two calvings of 2022.
    dialog.bis->setDate(QDate(2023, 12, 31));
    dialog.UpdateData();
    EXPECT_EQ(zeilen(*dialog.Designs->Query, {u"ART"_s, u"DATUM"_s}),
        QStringList({u"Besamung|01.08.2021"_s, u"Besamung|01.03.2023"_s, u"Besamung|22.03.2023"_s,
            u"Besamung|12.04.2023"_s, u"Besamung|20.04.2023"_s, u"Besamung|03.05.2023"_s,
            u"Besamung|11.05.2023"_s, u"Besamung|04.07.2023"_s, u"Kalbung|01.01.2022"_s,
            u"Kalbung|10.05.2022"_s}));
    dialog.reject();
}

// A new design gets the designed columns: the journal's 20 on screen and on paper, the calf's
// number printed before the calves' sex.
TEST_F(EreignislistenTest, KalbeJournalNeuesDesignUndZeilen)
{
    // Stands in for the input window that Neu() would open and wait on. Returning true means
    // confirmed; the first value becomes the name of the design, by which it is found below. It
    // has to be in place before Neu() is called.
    InternListeDienste().NeuerWertEingeben
        = [](QWidget *, const QStringList &, QStringList &werte, const QString &) {
              werte = QStringList{u"Mein Journal"_s, u"Journal"_s};
              return true;
          };
    TfrmKalbeJournal dialog;
    dialog.von->setDate(QDate(2024, 12, 31));
    dialog.bis->setDate(QDate(2023, 1, 1));
    dialog.Designs->Neu();
    const QString id = ZeilenVon(u"SELECT ID FROM T_LISTEN WHERE BEZEICHNUNG = 'Mein Journal' "
                                 "AND BEDINGUNGEN = 'KALBEJOURNAL'"_s)
                           .value(0);
    // The ID is pasted into the statements that follow; an empty one would make them invalid, so
    // the test stops here instead.
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(ZeilenVon(u"SELECT COUNT(*) FROM T_LISTEN_BILDSCHIRM WHERE LISTE = "_s + id),
        QStringList{u"20"_s});
    // Columns are ordered by L_POSITION, in steps of ten: the calf's number at 60 comes directly
    // before the sex at 70.
    EXPECT_EQ(ZeilenVon(u"SELECT FELD, L_POSITION, BREITE FROM T_LISTEN_DRUCK WHERE LISTE = "_s + id
                  + u" AND FELD IN ('KALBNUMMER', 'GESCHLECHT', 'SOLL_KALBEN') "
                    "ORDER BY L_POSITION"_s),
        QStringList({u"KALBNUMMER|60|50"_s, u"GESCHLECHT|70|50"_s, u"SOLL_KALBEN|180|50"_s}));
    EXPECT_EQ(ZeilenVon(u"SELECT COUNT(*) FROM T_LISTEN_DRUCK WHERE LISTE = "_s + id),
        QStringList{u"20"_s});

    dialog.UpdateData();
    EXPECT_EQ(dialog.Designs->TitelExt, u"von 01.01.2023 bis 31.12.2024"_s);
    // The expected calving is 290 days after the last insemination: Berta 11.05.2023 gives
    // 25.02.2024, Dora 04.07.2023 gives 19.04.2024. Clara's breed is unknown, so hers stays empty.
    // Berta's row starts with the insemination of 20.04.2023, because the one of 2021 belongs to
    // her first calving.
    EXPECT_EQ(zeilen(*dialog.Designs->Query,
                  {u"KNRDISPLAY"_s, u"NR"_s, u"DATUM"_s, u"BES1_DATUM"_s, u"BES4_DATUM"_s,
                      u"L_STIER"_s, u"SOLL_KALBEN"_s}),
        QStringList({u"002|1|20.01.2024|01.03.2023|03.05.2023|Romeo|"_s,
            u"001|2|01.02.2024|20.04.2023||Romeo|25.02.2024"_s,
            u"003|1|10.04.2024|04.07.2023||Romeo|19.04.2024"_s}));
    dialog.reject();
    EXPECT_EQ(Einstellungen->GetValueDate(sKalbeJournalVon), QDate(2023, 1, 1));
    EXPECT_EQ(Einstellungen->GetValueDate(sKalbeJournalBis), QDate(2024, 12, 31));
}

// The conditions of the herd list, as statements and as the animals they find on the day.
TEST(BestandslisteBedingung, AlterGrenzenUndTitel)
{
    // The units are 0 for days, 1 for months and 2 for years: here at least 6 months and at most 2
    // years old on 15 March 2024.
    TBestandslisteBedingung b{.am = QDate(2024, 3, 15),
        .alterVon = true,
        .wertVon = 6,
        .einheitVon = 1,
        .alterBis = true,
        .wertBis = 2,
        .einheitBis = 2};
    // Ages are turned into whole days. Six months are 182 days, not six times 30; a year is 365
    // days, leap years ignored.
    EXPECT_EQ(TBestandslisteBedingung::Tage(6, 1), 182);
    EXPECT_EQ(TBestandslisteBedingung::Tage(2, 2), 730);
    EXPECT_EQ(TBestandslisteBedingung::Tage(10, 0), 10);
    // GEBDAT + 182 <= D and GEBDAT + 730 >= D (2024 has a 29 February).
    const QStringList teile = b.Teile();
    // A minimum age is a latest date of birth and a maximum age an earliest one, so the comparison
    // signs turn round. 182 days before 15.03.2024 is 15.09.2023; 730 days before it is
    // 16.03.2022, one day later than the calendar would give, because 29 February 2024 takes up
    // one of them.
    EXPECT_EQ(teile.value(1), u"AND (Q1.GEBDAT <= DATE '2023-09-15')"_s);
    EXPECT_EQ(teile.value(2), u"AND (Q1.GEBDAT >= DATE '2022-03-16')"_s);
    EXPECT_EQ(b.TitelExt(), u"am 15.03.2024, Alter von 6 Monat(e) bis 2 Jahr(e)"_s);
    b.alterVon = false;
    EXPECT_EQ(b.TitelExt(), u"am 15.03.2024, Alter bis 2 Jahr(e)"_s);
    b.alterBis = false;
    EXPECT_EQ(b.TitelExt(), u"am 15.03.2024"_s);
    // A limit that is switched off leaves an empty part in its place instead of dropping out, so
    // the positions of the other parts stay fixed.
    EXPECT_TRUE(b.Teile().value(1).isEmpty());
    EXPECT_TRUE(b.Teile().value(2).isEmpty());

    // 100,000,000 years overflow 32 bits and the engine's calendar: the limit stops at the
    // first day it knows.
    b.alterBis = true;
    b.wertBis = 100000000;
    // 100,000,000 times 365; the product must be formed in 64 bits, as it is about 17 times the
    // largest signed 32-bit number.
    EXPECT_EQ(TBestandslisteBedingung::Tage(100000000, 2), 36500000000LL);
    EXPECT_EQ(b.Teile().value(2), u"AND (Q1.GEBDAT >= DATE '0001-01-01')"_s);
    // Nothing of the farm-site macro is left.
    EXPECT_FALSE(b.Sql(1).contains(u'#'));
    // The farm site is asked for on the day of the list, not for today, so an animal that moved
    // counts where it stood then.
    EXPECT_TRUE(b.Sql(1).contains(u"P_GET_BETRIEBSSTAETTE_DATUM(Q1.ID, DATE '2024-03-15')) = 1"_s));
    EXPECT_FALSE(b.SqlSw(0).contains(u'#'));
}

TEST_F(EreignislistenTest, BestandslisteFindetDieTiereDesTages)
{
    TfrmBestandslisteParameter dialog;
    EXPECT_EQ(dialog.am->date(), std::optional(QDate(2024, 3, 15))); // today
    EXPECT_TRUE(dialog.WertVon->isEnabled());
    // A click, as the user would do it, so that the handler of the box runs. Only the two fields
    // of the lower limit may go grey; the upper limit keeps its own state.
    dialog.AlterVon->click();
    EXPECT_FALSE(dialog.WertVon->isEnabled());
    EXPECT_FALSE(dialog.EinheitVon->isEnabled());
    EXPECT_TRUE(dialog.WertBis->isEnabled());

    // Sets every control on each call, so nothing is left over from the call before; arguments
    // that are left out switch their age limit off. Returns the names in the order of the query.
    const auto namen
        = [&](QDate am, int klasse, bool von = false, int wertVon = 0, int einheitVon = 0,
              bool bis = false, int wertBis = 0, int einheitBis = 0) {
              dialog.am->setDate(am);
              dialog.Tierklasse->setCurrentIndex(klasse);
              dialog.AlterVon->setChecked(von);
              dialog.WertVon->setValue(wertVon);
              dialog.EinheitVon->setCurrentIndex(einheitVon);
              dialog.AlterBis->setChecked(bis);
              dialog.WertBis->setValue(wertBis);
              dialog.EinheitBis->setCurrentIndex(einheitBis);
              dialog.UpdateData();
              return zeilen(*dialog.Designs->Query, {u"Q1NAME"_s}).join(u',');
          };
    const QDate tag(2024, 3, 15);
    // The calls to namen run while the array is being filled, one after the other on the same
    // dialog; the loop below only compares. Classes: 0 all, 1 male, 2 female, 3 heifers, 4 cows.
    // Four years are 1460 days, so the earliest birth is 16.03.2020: Clara (April 2020) is in,
    // Berta (2019) is out. The huge age excludes nobody as an upper limit and everybody as a lower
    // one.
    const struct
    {
        QString erwartet;
        QString namen;
    } faelle[] = {
        // Sold on the day: listed; sold before or bought after it: not; a breed the table
        // does not know changes nothing.
        {u"Berta,Clara,Dora,Emil,Gerda"_s, namen(tag, 0)},
        {u"Berta,Clara,Dora,Emil,Frida,Gerda"_s, namen(QDate(2024, 3, 5), 0)},
        {u"Berta,Clara,Dora,Gerda"_s, namen(QDate(2024, 1, 15), 0)}, // Emil not yet born
        {u"Emil"_s, namen(tag, 1)},
        {u"Berta,Clara,Dora,Gerda"_s, namen(tag, 2)},
        // Heifers: no calving up to the day, also when one follows later.
        {u"Dora"_s, namen(tag, 3)},
        {u"Berta,Clara,Gerda"_s, namen(tag, 4)},
        {u"Clara,Dora"_s, namen(tag, 2, false, 0, 0, true, 4, 2)}, // at most 4 years
        {u"Berta,Clara,Gerda"_s, namen(tag, 0, true, 36, 1)}, // at least 36 months
        {u"Berta,Clara,Dora,Emil,Gerda"_s, namen(tag, 0, true, 0, 0, true, 100000000, 2)},
        {QString(), namen(tag, 0, true, 100000000, 2)},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(f.namen, f.erwartet);

    // The day's columns: age, day counts, the farm site on that day.
    namen(tag, 0);
    // The last case left an impossible minimum age in the dialog; the plain call just before
    // clears it, otherwise there would be no rows to look at.
    const QStringList z = zeilen(*dialog.Designs->Query,
        {u"Q1NAME"_s, u"Q1KNRDISPLAY"_s, u"Q1TAGEINFO"_s, u"Q1AKT_BETRIEB"_s, u"TIERID"_s});
    // 43 days from Berta's calving on 1 February to 15 March.
    EXPECT_EQ(z.value(0), u"Berta|001|43 / - / -|Stall Süd|1"_s);
    // Dora has not calved by that day, so the first count is a dash. She was inseminated on
    // 04.07.2023: 255 days ago, and 290 - 255 leaves 35 to her expected calving.
    EXPECT_EQ(z.value(2), u"Dora|003|- / 255 / 35|Stall Süd|3"_s);
    // A calf has no day counts at all, which gives an empty text rather than three dashes.
    EXPECT_EQ(z.value(3), u"Emil|004||Weide|4"_s);
    EXPECT_FALSE(zeilen(*dialog.Designs->Query, {u"Q1T_ALTER"_s}).value(0).isEmpty());

    // The farm site chosen for the lists filters the animals.
    dialog.Designs->Betriebsstaette = 2;
    // Setting the site alone changes nothing in the open query; UpdateData builds the statement
    // again with it.
    dialog.UpdateData();
    EXPECT_EQ(zeilen(*dialog.Designs->Query, {u"Q1NAME"_s}), QStringList{u"Emil"_s});
    dialog.reject();
    // The stored values are those of the last selection, not of one of the many before it.
    EXPECT_EQ(Einstellungen->GetValueInt(sBestandslisteParameterTierklasse), 0);
    EXPECT_EQ(Einstellungen->GetValueDate(sBestandslisteParameterAm), tag);
}

// A new database ships one design per list, which shows and prints the farm's rows.
TEST_F(EreignislistenTest, MitgelieferteDesignsDrucken)
{
    // The period ends on 31 March, which keeps Dora's calving of April out of both lists.
    TfrmEreignisliste ereignisse;
    ereignisse.von->setDate(QDate(2024, 1, 1));
    ereignisse.bis->setDate(QDate(2024, 3, 31));
    TfrmKalbeJournal journal;
    journal.von->setDate(QDate(2024, 1, 1));
    journal.bis->setDate(QDate(2024, 3, 31));
    TfrmBestandslisteParameter bestand;
    // Both age limits are switched off, so that every animal of the day is printed.
    bestand.AlterVon->setChecked(false);
    bestand.AlterBis->setChecked(false);
    const struct
    {
        // The three dialogs are handled through their common base. The flag for animals is passed
        // on to the print job and is true for the herd list only.
        TfrmInternListeDialog *dialog;
        const char *art;
        bool tiere;
        QString kopf;
        QString zeile;
    } faelle[] = {
        {&ereignisse, "EREIGNISLISTE", false, u"Datum Art KNR Name Nummer Text"_s,
            u"10.03.2024 Abgang 005 Frida DE 05 Verkauf zur Zucht"_s},
        {&journal, "KALBEJOURNAL", false,
            u"KNR Name Nr Datum G. K.-Nummer Bes. 1 Bes. 2 l. Stier soll kalben"_s,
            // the last column whole: nothing is cut at the sheet's edge
            u"001 Berta 2 01.02.2024 M 20.04.2023 11.05.2023 Romeo 25.02.2024"_s},
        {&bestand, "BESTANDSLISTEPARAMETER", true,
            u"KNR Name Nummer G. Geb.Dat. Alter Tage-Info Akt. Betrieb"_s,
            u"003 Dora DE 03 W 01.06.2022"_s},
    };
    for (const auto &f : faelle) {
        const int liste = design(f.art);
        // Shipped designs have negative IDs. Zero would mean that none was found, and printing it
        // would say nothing.
        ASSERT_LT(liste, 0) << f.art;
        EXPECT_EQ(f.dialog->Designs->Designs(), QList<int>{liste}) << f.art;
        f.dialog->UpdateData();
        // If this variable names a folder, the printed PDFs are kept there for a look by eye;
        // normally it is unset and they vanish with the temporary folder.
        const QString bilder = qEnvironmentVariable("HV_BOVARO_BILDER");
        // Title and query are filled by UpdateData, which therefore has to come before this call.
        const QStringList text = gedruckt(liste, f.dialog->Designs->TitelExt,
            *f.dialog->Designs->Query, f.tiere,
            bilder.isEmpty() ? QString()
                             : bilder + u"/ereignisse-"_s + QString::fromLatin1(f.art) + u".pdf"_s);
        EXPECT_TRUE(text.contains(f.kopf)) << f.art << '\n' << text.join(u'\n').toStdString();
        // The heading must match a whole line, the row only its beginning: Dora's age, day counts
        // and site follow in the herd list and are left open here.
        EXPECT_TRUE(std::any_of(
            text.begin(), text.end(), [&](const QString &z) { return z.startsWith(f.zeile); }))
            << f.art << '\n'
            << text.join(u'\n').toStdString();
    }
}

// The calving journal's list window, as wide as it just fits and a little either side: its
// automatic column widths come to rest at every width.
TEST_F(EreignislistenTest, KalbeJournalSpaltenKommenBeiJederBreiteZurRuhe)
{
    TfrmKalbeJournal journal;
    journal.von->setDate(QDate(2023, 1, 1));
    journal.bis->setDate(QDate(2024, 12, 31));
    ASSERT_EQ(journal.Designs->Designs().size(), 1);
    // Anzeigen opens a window for the selected design, so the selection comes first. The window
    // becomes a child of the dialog, which is how it is found below.
    journal.Designs->SetAusgewaehlt(journal.Designs->Designs().at(0), true);
    journal.Designs->Anzeigen();
    const auto fenster = journal.findChildren<TfrmListeNormal *>();
    ASSERT_EQ(fenster.size(), 1);
    TfrmListeNormal &liste = *fenster.at(0);
    // Brought to normal state, since the sweep changes the width of the window.
    liste.showNormal();
    const THVDBcxGrid *g = liste.findChild<THVDBcxGrid *>();
    ASSERT_TRUE(g);
    // The sweep returns a description of what went wrong; an empty text means that the widths
    // settled everywhere.
    EXPECT_EQ(spaltenbreiten::sweepUmPassend(liste, *g, {200, 330, 600}), QString());
    liste.close();
}

TEST_F(EreignislistenTest, HauptfensterOeffnetAlle)
{
    // The openers exist only after this registration. The test checks that they are there without
    // opening a window.
    RegistriereEreignislistenOeffner();
    EXPECT_TRUE(DialogVorhanden(Dialog::Ereignisliste));
    EXPECT_TRUE(DialogVorhanden(Dialog::KalbeJournal));
    EXPECT_TRUE(DialogVorhanden(Dialog::BestandslisteParameter));
    // The chart is not in the list of dialogs but has its own function among the openers, which
    // must be set.
    EXPECT_TRUE(bool(Oeffner().ZeigeBesamungsindexStatistik));
}

// --- the herd's insemination index ---------------------------------------------------------

class BesamungsindexTest : public EreignislistenTest
{
protected:
    // The chart on a recording canvas over the period.
    std::unique_ptr<TBesamungsindexBestand> grafik(
        QDate von, QDate bis, const std::shared_ptr<RecordingCanvas> &canvas)
    {
        // The transaction is kept in the fixture because the returned chart goes on using it after
        // this function ends. Each is held by pointer, so it stays at its address when the vector
        // grows for a second chart.
        auto &ta = *m_ta.emplace_back(std::make_unique<db::Transaction>(
            DM->Datenbank(), db::TransactionOptions{.readOnly = true}));
        ta.start();
        auto g = TBesamungsindexBestand::CreateBildschirm(m_painter, ta, QSize(800, 500));
        // The recording canvas must be in place before the dates are set, as the drawing ends up
        // on it by the time the function returns.
        g->SetzeCanvas(canvas);
        // The bracket joins the two date changes into one update; otherwise the chart could be
        // worked out for a half-set period.
        g->BeginUpdate();
        g->SetVon(von);
        g->SetBis(bis);
        g->EndUpdate();
        return g;
    }

    // The image is declared before the painter that draws on it, so it is created first and
    // destroyed last.
    QImage m_bild{10, 10, QImage::Format_RGB32};
    QPainter m_painter{&m_bild};
    std::vector<std::unique_ptr<db::Transaction>> m_ta; // one per chart
};

// Calvings after 1, 1, 2 and 4 inseminations: index 2,00 and slices of 50 %, 25 % and 25 %.
TEST_F(BesamungsindexTest, IndexUndStuecke)
{
    exec(u"DELETE FROM T_KALBUNGEN WHERE TIER = 3"_s);
    exec(
        u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (6, '2023-06-01', 2, 'W')"_s);
    exec(
        u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (5, '2023-02-01', 1, 'W')"_s);
    exec(u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR) VALUES (5, '2022-04-25', 1)"_s);
    exec(u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR) VALUES (6, '2022-09-01', 1)"_s);
    auto canvas = std::make_shared<RecordingCanvas>();
    // The period holds Frida (1), Gerda (1), Berta (2) and Clara (4): 8 inseminations for 4
    // calvings give 2,00. It ends before the departures of March, hence none are counted.
    auto g = grafik(QDate(2023, 1, 1), QDate(2024, 2, 10), canvas);
    EXPECT_EQ(g->Kalbungen(), 4);
    EXPECT_EQ(g->Abgaenge(), 0);
    // Places 0 to 5 count calvings after 1, 2, 3, 4, 5 and at least 6 inseminations; place 6
    // counts the departures.
    EXPECT_EQ(g->Anzahl(), (std::array<int, 7>{2, 1, 0, 1, 0, 0, 0}));
    const QStringList texte = canvas->texts();
    const QString dump = Dump(canvas->calls());
    // The legend names the empty slices too: ">= 6 Bes." and "Abgang" are both zero here and still
    // written.
    for (const QString &t : {u"4 Kalbungen / 0 Abgänge"_s, u"Besamungsindex: 2,00"_s, u"50,00%"_s,
             u"25,00%"_s, u"1 Bes."_s, u">= 6 Bes."_s, u"Abgang"_s})
        EXPECT_TRUE(texte.contains(t)) << t.toStdString() << '\n' << dump.toStdString();
    EXPECT_EQ(texte.count(u"25,00%"_s), 2);
    // Only slices with a count are drawn, three of the seven.
    EXPECT_EQ(canvas->calls(u"Pie"_s).size(), 3);
}

// A calving without a recorded insemination counts in slice 1 (and 0 in the index), one after
// nine in slice 6; animals that left after an insemination without a calving are slice 7.
TEST_F(BesamungsindexTest, RandStueckeUndAbgaenge)
{
    exec(u"DELETE FROM T_BESAMUNGEN WHERE TIER = 1"_s);
    // Nine more for Clara on consecutive days, numbered 5 to 13 after her first four, and all
    // before her calving of January 2024.
    for (int i = 0; i < 9; ++i)
        exec(u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR) VALUES (2, '%1', %2)"_s
                 .arg(QDate(2023, 6, 1).addDays(i).toString(Qt::ISODate))
                 .arg(i + 5));
    // Together with the removal of her calving this makes Dora an animal that was inseminated and
    // left without calving.
    exec(u"UPDATE T_STAMMDATEN SET VERKAUFT = '2024-03-01' WHERE ID = 3"_s);
    exec(u"DELETE FROM T_KALBUNGEN WHERE TIER = 3"_s);
    auto canvas = std::make_shared<RecordingCanvas>();
    auto g = grafik(QDate(2024, 1, 1), QDate(2024, 3, 14), canvas);
    // Berta 0, Clara 13 inseminations; Frida and Dora left after an insemination.
    EXPECT_EQ(g->Anzahl(), (std::array<int, 7>{1, 0, 0, 0, 0, 1, 2}));
    // (0 + 13) / 2 = 6,50: the calving without an insemination adds nothing to the sum but counts
    // in the divisor.
    EXPECT_EQ(g->IndexText(), u"Besamungsindex: 6,50"_s);
    EXPECT_TRUE(canvas->texts().contains(u"2 Kalbungen / 2 Abgänge"_s));

    // The singular is used for exactly one; zero takes the plural.
    const struct
    {
        int kalbungen;
        int abgaenge;
        const char *text;
    } faelle[] = {{1, 3, "1 Kalbung / 3 Abgänge"}, {5, 1, "5 Kalbungen / 1 Abgang"},
        {0, 0, "0 Kalbungen / 0 Abgänge"}};
    for (const auto &f : faelle)
        EXPECT_EQ(TBesamungsindexBestand::KalbungenText(f.kalbungen) + u" / "_s
                + TBesamungsindexBestand::AbgaengeText(f.abgaenge),
            QString::fromUtf8(f.text));

    // A period without calvings or departures: no slices, no index.
    canvas->clear();
    // The canvas is shared with the chart above and was cleared first, so the texts and slices
    // found now come from this chart alone. Without calvings there is nothing to divide by, and a
    // placeholder stands for the number.
    auto leer = grafik(QDate(2020, 1, 1), QDate(2020, 12, 31), canvas);
    EXPECT_TRUE(canvas->texts().contains(u"Besamungsindex: -.--"_s));
    EXPECT_TRUE(canvas->calls(u"Pie"_s).isEmpty());
}

// The period dialog: the previous year without stored dates, an empty date refused, an end
// after today stored as today; the window draws the stored period and prints it.
TEST_F(BesamungsindexTest, AuswahlFensterUndDruck)
{
    {
        TfrmBesamungsindexAuswahl auswahl;
        // Today is in 2024, so the proposal is the whole of 2023.
        EXPECT_EQ(auswahl.von->date(), std::optional(QDate(2023, 1, 1)));
        EXPECT_EQ(auswahl.bis->date(), std::optional(QDate(2023, 12, 31)));
        auswahl.von->setDate(QDate(2024, 1, 1));
        auswahl.bis->setDate(QDate(2024, 12, 31));
        auswahl.OkClick();
        EXPECT_EQ(auswahl.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Einstellungen->GetValueDate(sBesamungsindexStatVon), QDate(2024, 1, 1));
    // Entered as 31.12.2024 and cut back to today; the window title and the printout below carry
    // this shortened end.
    EXPECT_EQ(Einstellungen->GetValueDate(sBesamungsindexStatBis), QDate(2024, 3, 15));

    QMdiArea bereich;
    bereich.resize(900, 600);
    TfrmBesamungsindexStatistik fenster(TfrmGesamtbestandStatistik::MDIGroesseVon(&bereich));
    // Reads the period from the settings just stored, so the dialog has to be confirmed first.
    fenster.Oeffnen();
    EXPECT_EQ(fenster.windowTitle(), u"Besamungsindex von 01.01.2024 bis 15.03.2024"_s);
    // Clara and Berta; Dora's calving comes after the end. Of the two that left by 15 March only
    // Frida counts, as Gerda has no insemination on record.
    EXPECT_EQ(fenster.Grafik()->Kalbungen(), 2);
    EXPECT_EQ(fenster.Grafik()->Abgaenge(), 1);

    ResetSharedPrinter();
    auto druck = TBesamungsindexBestand::CreateDruck(fenster.Transaktion(), true);
    // The printed chart takes over the period of the one on screen, so this must happen before its
    // title is read for the job.
    druck->Copy(*fenster.Grafik());
    TStatistikDruck job(*druck);
    job.SetDruckTitel(druck->GetTitel());
    job.PreviewPrint();
    EXPECT_EQ(job.Preview().Title(), u"Besamungsindex - Gesamtbestand"_s);
    // The texts are read from the paper's first page. The index there is (4 + 2) / 2 = 3,00, with
    // the same counts as in the window.
    QStringList texte;
    for (const RecordedCall &c : PaperTexts(job.Paper(), 1))
        texte << c.text;
    for (const QString &t : {u"Besamungsindex von 01.01.2024 bis 15.03.2024"_s,
             u"2 Kalbungen / 1 Abgang"_s, u"Besamungsindex: 3,00"_s})
        EXPECT_TRUE(texte.contains(t)) << t.toStdString() << '\n'
                                       << texte.join(u'\n').toStdString();
}

// Pictures of the windows for a look by eye: only when HV_BOVARO_BILDER names a folder.
TEST_F(BesamungsindexTest, Bildschirmfotos)
{
    const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDER");
    if (ordner.isEmpty())
        GTEST_SKIP() << "HV_BOVARO_BILDER not set";
    // Pending events are processed between showing and grabbing, so that the window has been laid
    // out and painted before its picture is taken.
    auto foto = [&ordner](QWidget &w, const QString &name) {
        w.show();
        QApplication::processEvents();
        w.grab().save(ordner + u"/ereignisse-"_s + name + u".png"_s);
    };
    // Written straight to the settings, as the window takes its period from there and no dialog is
    // shown.
    Einstellungen->SetValueDate(sBesamungsindexStatVon, QDate(2023, 1, 1));
    Einstellungen->SetValueDate(sBesamungsindexStatBis, QDate(2024, 3, 15));
    QMdiArea bereich;
    bereich.resize(900, 600);
    bereich.show();
    auto *fenster
        = new TfrmBesamungsindexStatistik(TfrmGesamtbestandStatistik::MDIGroesseVon(&bereich));
    fenster->Oeffnen();
    fenster->Anzeigen(&bereich);
    // The picture is of the whole area with the window inside it, not of the window alone.
    foto(bereich, u"besamungsindex"_s);
    TfrmEreignisliste e;
    foto(e, u"ereignisliste"_s);
    TfrmKalbeJournal k;
    foto(k, u"kalbejournal"_s);
    TfrmBestandslisteParameter b;
    foto(b, u"bestandsliste"_s);
}

} // namespace

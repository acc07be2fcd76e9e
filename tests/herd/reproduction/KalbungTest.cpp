// A new calving with its calves and birth reports, all or nothing; the calving's sexes and
// number; the ear-tag proposals; the date checks around the previous calving; the calf choice.
#include "herd/HerdEreignisFixture.h"

#include <common/LomCoder.h>
#include <controls/HVDateEdit.h>
#include <controls/Meldungen.h>
#include <controls/SilentAbort.h>
#include <db/Error.h>
#include <herd/reproduction/FKalbWaehlen.h>
#include <herd/reproduction/FKalbungNeu.h>
#include <herd/reproduction/KalbungRegeln.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class KalbungTest : public HerdEreignisFixture
{
protected:
    // A bull and a heifer, both to be stored as animals. The caller picks the heifer's number and
    // so decides whether the second calf can be stored: a free number succeeds, a taken one fails
    // after the first calf was accepted.
    TNeueKalbung zwillinge(const QString &zweiteNummer)
    {
        TNeueKalbung k;
        k.tier = kuh;
        k.datum = QDate(2024, 3, 10);
        // Entry 2 of the course list comes back twice in the results: as its text in T_KALBUNGEN
        // and as VERLAUF=2 in the birth reports.
        k.verlauf = KalbungVerlaeufe().at(2);
        k.kaelber = {{u"DE 09 000 00021"_s, true, true}, {zweiteNummer, false, true}};
        return k;
    }
    // Gives one row "calvings|animals|reports". The cow counts as an animal, so a database in
    // which nothing was saved reads 0|1|0, or 0|2|0 once a test has added animal 11. RDB$DATABASE
    // has exactly one row, which makes the three counts come back as one line.
    QStringList zaehlen()
    {
        return rows(u"SELECT (SELECT COUNT(*) FROM T_KALBUNGEN), (SELECT COUNT(*) FROM "
                    "T_STAMMDATEN), (SELECT COUNT(*) FROM T_HITMELDUNGEN) FROM RDB$DATABASE"_s);
    }
};

// A text that EncodeLOM refuses becomes 0. A successor the codec does not accept therefore fails
// the greater-than check in the ear-tag test instead of passing unnoticed.
qint64 lom(const QString &text)
{
    std::int64_t n = 0;
    return EncodeLOM(text.toLatin1().toStdString(), n) == 0 ? n : 0;
}

} // namespace

// A single calf gives the calving its own sex and number. With more calves the number becomes a
// word: ZWICKE for twins of both sexes in either order, ZWILLINGE for twins of one sex, DRILLINGE
// for three. The sexes are sorted with M first, so heifer, bull, heifer gives MWW.
TEST(KalbungRegeln, TheCalvingsSexesAndNumberFollowItsCalves)
{
    struct Fall
    {
        const char *name;
        QList<TKalb> kaelber;
        QString geschlecht;
        QString nummer;
    };
    const TKalb m{u"DE 1"_s, true}, w{u"DE 2"_s, false};
    const Fall faelle[] = {
        {"bull", {m}, u"M"_s, u"DE 1"_s},
        {"heifer", {w}, u"W"_s, u"DE 2"_s},
        {"bull and heifer", {m, w}, u"MW"_s, u"ZWICKE"_s},
        {"heifer and bull", {w, m}, u"MW"_s, u"ZWICKE"_s},
        {"two heifers", {w, w}, u"WW"_s, u"ZWILLINGE"_s},
        {"two bulls", {m, m}, u"MM"_s, u"ZWILLINGE"_s},
        {"heifer, bull, heifer", {w, m, w}, u"MWW"_s, u"DRILLINGE"_s},
        {"bull, heifer, bull", {m, w, m}, u"MMW"_s, u"DRILLINGE"_s},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(KalbungGeschlecht(f.kaelber), f.geschlecht);
        EXPECT_EQ(KalbungNummer(f.kaelber), f.nummer);
    }
}

// The comparison ignores case. An unknown text such as "schwer" also gives 0, the index of "keine
// Angabe", so a result of 0 does not tell whether the text was found.
TEST(KalbungRegeln, ATypedCourseCountsAsItsListEntry)
{
    EXPECT_EQ(VerlaufIndex(u"KEINE ANGABE"_s), 0);
    EXPECT_EQ(VerlaufIndex(u"operation (kaiserschnitt, fetotomie)"_s), 4);
    EXPECT_EQ(VerlaufIndex(u"Ein Helfer oder leichter Einsatz mech. Zughilfe"_s), 2);
    EXPECT_EQ(VerlaufIndex(u"schwer"_s), 0);
}

TEST(KalbungRegeln, TheNextEarTagIsOneTheCodecsAccept)
{
    EXPECT_EQ(NaechsteNummer(u"DE 09 000 00007"_s), u"DE 09 000 00008"_s);
    // The same ear tag written as digits, with 276 as the country code for DE, has the same
    // successor, and the result comes back in the spaced form.
    EXPECT_EQ(NaechsteNummer(u"276000900000007"_s), u"DE 09 000 00008"_s);
    // With a check digit the successor skips the numbers whose check digit is wrong.
    const QString at = NaechsteNummer(u"AT 100000907"_s);
    ASSERT_FALSE(at.isEmpty());
    const qint64 basis = lom(u"AT 100000907"_s);
    EXPECT_GT(lom(at), basis);
    // Every number passed over must fail the round trip: either EncodeLOM refuses its text or it
    // yields another number. If the successor is basis + 1, the loop has nothing to check.
    for (qint64 n = basis + 1; n < lom(at); ++n) {
        std::int64_t zurueck = 0;
        const std::string text = DecodeLOM(n);
        EXPECT_FALSE(EncodeLOM(text, zurueck) == 0 && zurueck == n) << text;
    }
    EXPECT_EQ(NaechsteNummer(u"TOTGEBURT"_s), QString());
    EXPECT_EQ(NaechsteNummer(QString()), QString());
}

TEST(KalbungRegeln, ACalvingIsCheckedAroundThePreviousOne)
{
    struct Fall
    {
        const char *name;
        QDate datum;
        QList<TKalb> kaelber;
        QString text;
        // Index of the calf at fault, counted from 0, so 1 means the second calf. It stays -1 when
        // the date is wrong, as no calf is to blame then.
        int kalb = -1;
    };
    const QDate heute(2024, 3, 15), geburt(2019, 1, 1);
    // The previous calving is later than the birth and not in the future, so it becomes the limit:
    // 1.6.2023 itself is still accepted, 31.5.2023 is not.
    const QDate min = MinKalbungDatum(QDate(2023, 6, 1), geburt, heute);
    const TKalb ok{u"DE 1"_s};
    // The date 1.12.2018 lies before the birth and before the last calving, and the message about
    // the birth has to win. "de 1 " counts as DE 1, so numbers are compared without regard to case
    // and outer spaces. A calf without record needs no number and may share one.
    const Fall faelle[] = {
        {"on the day of the last calving", QDate(2023, 6, 1), {ok}, {}},
        {"a day before it", QDate(2023, 5, 31), {ok},
            u"Das Kalbungsdatum darf nicht vor einer anderen Kalbung sein"_s},
        {"no date", QDate(), {ok}, u"Sie müssen ein Datum für die Kalbung eingeben"_s},
        {"tomorrow", QDate(2024, 3, 16), {ok},
            u"Das Kalbungsdatum darf nicht in der Zukunft liegen"_s},
        {"before the birth", QDate(2018, 12, 1), {ok},
            u"Das Kalbungsdatum darf nicht vor dem Geburtsdatum sein"_s},
        {"second calf without number", QDate(2024, 3, 1), {ok, {u" "_s}},
            u"Sie müssen eine Nummer für das Kalb angeben"_s, 1},
        {"stillbirth without record", QDate(2024, 3, 1), {ok, {u""_s, true, false}}, {}},
        {"twins with one number", QDate(2024, 3, 1), {ok, {u"de 1 "_s, false}},
            u"Zwei Kälber haben dieselbe Nummer DE 1"_s, 1},
        {"one number, one calf without record", QDate(2024, 3, 1), {ok, {u"DE 1"_s, true, false}},
            {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // An invalid QDate stands for an empty date field and is passed as nullopt.
        const auto fehler
            = PruefeNeueKalbung(f.datum.isValid() ? std::optional(f.datum) : std::nullopt,
                f.kaelber, heute, geburt, min);
        EXPECT_EQ(fehler ? fehler->text : QString(), f.text);
        if (fehler)
            EXPECT_EQ(fehler->kalb, f.kalb);
    }
    // Without a calving the birth is the limit; a calving in the future does not move it on.
    EXPECT_EQ(MinKalbungDatum(std::nullopt, geburt, heute), geburt);
    // A calving stored for 1.1.2025 gives today, 15.3.2024, as the limit, so a calving of today
    // can still be entered.
    EXPECT_EQ(MinKalbungDatum(QDate(2025, 1, 1), geburt, heute), heute);
}

TEST_F(KalbungTest, TwinsAreCreatedAsAnimalsWithTheirBirthReports)
{
    boxes.press(MsgDlgBtn::Yes);
    boxes.press(MsgDlgBtn::Yes);
    db::Transaction &ta = m_dm.TAStammdaten();
    // The function writes into the caller's transaction and leaves the commit to it. The callback
    // decides for each calf whether a report is stored. The returned id is that of the calving,
    // used below to find its calves.
    const int id
        = SpeichereNeueKalbung(ta, zwillinge(u"DE 09 000 00022"_s), [](const QString &nummer) {
              return ZeigeFrageFmt(u"Geburtsmeldung %s?"_s, {nummer}, 0) == ModalResult::Yes;
          });
    ta.commit();
    EXPECT_GT(id, 0);
    EXPECT_EQ(boxes.texts(),
        (QStringList{u"Geburtsmeldung DE 09 000 00021?"_s, u"Geburtsmeldung DE 09 000 00022?"_s}));
    EXPECT_EQ(rows(u"SELECT NR, DATUM, NUMMER, GESCHLECHT, VERLAUF FROM T_KALBUNGEN"_s),
        QStringList{u"1|10.03.2024|ZWICKE|MW|ein Helfer oder leichter Einsatz mech. Zughilfe"_s});
    // Leaving out ID 10 removes the mother, so just the calves remain. They carry her name in
    // MUTTER and stand in stall 1.
    EXPECT_EQ(rows(u"SELECT S.NUMMER, S.GESCHLECHT, S.MUTTER, P.STALL FROM T_STAMMDATEN S "
                   "JOIN T_STAELLE P ON P.TIER = S.ID WHERE S.ID <> 10 ORDER BY S.NUMMER"_s),
        (QStringList{u"DE 09 000 00021|M|Berta|1"_s, u"DE 09 000 00022|W|Berta|1"_s}));
    EXPECT_EQ(rows(u"SELECT S.NUMMER, H.MELDUNG, H.DATUM, H.DATEN FROM T_HITMELDUNGEN H "
                   "JOIN T_STAMMDATEN S ON S.ID = H.TIER ORDER BY S.NUMMER"_s),
        (QStringList{u"DE 09 000 00021|8|10.03.2024|MEHRLING=2;VERLAUF=2"_s,
            u"DE 09 000 00022|8|10.03.2024|MEHRLING=2;VERLAUF=2"_s}));
    // The calves are found from the calving.
    TfrmKalbWaehlen wahl;
    wahl.QTiere().setParam(u"KALBUNG_ID"_s, id);
    wahl.QTiere().open();
    EXPECT_EQ(wahl.QTiere().rowCount(), 2);
    // The heifer has the higher number and has to be the last row, so this also checks the order
    // of the list.
    wahl.QTiere().last();
    EXPECT_EQ(wahl.KalbId(),
        rows(u"SELECT ID FROM T_STAMMDATEN WHERE NUMMER = 'DE 09 000 00022'"_s).first().toInt());
}

TEST_F(KalbungTest, AFailingSecondCalfLeavesNoCalvingNoCalfAndNoReportButTheWindowsWork)
{
    // Animal 11 takes the number the second calf is going to ask for, so the first calf is fine
    // and the second one fails.
    exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE) "
          "VALUES (11, 'DE 09 000 00099', '2020-01-01', 'W', 'J', 'N', 2)"_s});
    db::Transaction &ta = m_dm.TAStammdaten();
    // The animal window's own uncommitted work in the shared transaction.
    db::Query fremd(ta, u"UPDATE T_STAMMDATEN SET NAME = 'Bella' WHERE ID = 10"_s);
    fremd.execute();
    int gefragt = 0;
    try {
        SpeichereNeueKalbung(ta, zwillinge(u"DE 09 000 00099"_s), [&gefragt](const QString &) {
            ++gefragt;
            return true;
        });
        FAIL() << "saved";
    } catch (const db::Error &e) {
        // The ear tag is taken: the database names the rule that refuses it.
        EXPECT_FALSE(e.status().constraintName.isEmpty());
    }
    EXPECT_EQ(gefragt, 0); // no question names a calf that is never stored
    // Committing after the failure is the point of the test: anything left over from the calving
    // would now become permanent and show in the counts, while the pending change of the name has
    // to survive.
    ta.commit();
    EXPECT_EQ(zaehlen(), QStringList{u"0|2|0"_s});
    EXPECT_EQ(rows(u"SELECT NAME FROM T_STAMMDATEN WHERE ID = 10"_s), QStringList{u"Bella"_s});
}

// What does not fit is refused where it is typed: the course takes no more than its column,
// and two calves with one number are reported before any question and any write.
TEST_F(KalbungTest, TheDialogRefusesWhatDoesNotFitBeforeAnyQuestion)
{
    TfrmKalbungNeu d;
    d.Init(true, false, kuh, QDate(2019, 1, 1), QDate(2024, 1, 20));
    // Of the 60 characters typed, the field keeps 50.
    QTest::keyClicks(d.Verlauf(), QString(60, u'x'));
    EXPECT_EQ(d.Verlauf()->currentText(), QString(50, u'x'));
    d.SetzeAnzahl(2);
    d.Nummer(0)->setText(u"DE 09 000 00051"_s);
    d.Nummer(1)->setText(u"DE 09 000 00051"_s);
    // SilentAbort ends the click after the message was shown; the dialog stays unaccepted and can
    // be corrected and confirmed again, as happens below.
    EXPECT_THROW(d.OkClick(), SilentAbort);
    EXPECT_EQ(boxes.texts(), QStringList{u"Zwei Kälber haben dieselbe Nummer DE 09 000 00051"_s});
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(zaehlen(), QStringList{u"0|1|0"_s});

    // A number another animal has (written another way) is refused at its calf, before the
    // question about the first calf's birth report.
    exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE) "
          "VALUES (11, 'DE 09 000 00099', '2020-01-01', 'W', 'J', 'N', 2)"_s});
    // Reports are switched on but no answer is queued, so a question about the first calf would
    // show up in boxes.texts.
    m_dm.MeldungAuto = [] { return true; };
    d.Nummer(1)->setText(u"DE0900000099"_s);
    EXPECT_THROW(d.OkClick(), SilentAbort);
    // mid(1) skips the message of the first attempt. The new one names the number as typed and as
    // the other animal has it.
    EXPECT_EQ(boxes.texts().mid(1),
        QStringList{u"Ein Tier mit der Ohrmarkennummer DE0900000099 ist bereits vorhanden: "
                    "\"DE 09 000 00099\"."_s});
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(zaehlen(), QStringList{u"0|2|0"_s});
}

TEST_F(KalbungTest, TheDialogProposesTheEarTagsAndSavesAStillbirthWithoutARecord)
{
    // The highest number in the herd ends in 41, so the proposals start at 42.
    exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE) "
          "VALUES (11, 'DE 09 000 00041', '2020-01-01', 'W', 'J', 'N', 2)"_s});
    // The earlier calving sets the lowest date allowed and makes the new one number 2.
    kalbung(u"2023-06-01"_s, 1);
    TfrmKalbungNeu d;
    d.Init(true, false, kuh, QDate(2019, 1, 1), QDate(2024, 1, 20));
    EXPECT_EQ(d.Datum()->date(), QDate(2024, 3, 15));
    EXPECT_EQ(d.MinDatum(), QDate(2023, 6, 1));
    EXPECT_EQ(d.Nummer(0)->text(), u"DE 09 000 00042"_s);
    EXPECT_FALSE(d.Nummer(1)->isEnabled());
    d.SetzeAnzahl(3);
    EXPECT_EQ(d.Nummer(1)->text(), u"DE 09 000 00043"_s);
    EXPECT_EQ(d.Nummer(2)->text(), u"DE 09 000 00044"_s);
    EXPECT_TRUE(d.Datensatz(2)->isEnabled());
    d.Nummer(0)->setText(u"TOTGEBURT"_s);
    // Going back to one calf has to drop the numbers proposed for the second and third; otherwise
    // more animals would be stored than the two counted at the end.
    d.SetzeAnzahl(1);
    d.Datensatz(0)->setChecked(false);
    d.Weiblich(0)->setChecked(true);
    // Typed in capitals, yet stored as the list entry "keine Angabe".
    d.Verlauf()->setEditText(u"KEINE ANGABE"_s);
    d.OkClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Verlauf()->currentIndex(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()); // no calf, no report question
    // TROCKEN holds the date given to Init as the last argument. The text TOTGEBURT is kept on the
    // calving although no animal is created for it.
    EXPECT_EQ(rows(u"SELECT NR, NUMMER, GESCHLECHT, VERLAUF, TROCKEN FROM T_KALBUNGEN "
                   "WHERE DATUM = '2024-03-15'"_s),
        QStringList{u"2|TOTGEBURT|W|keine Angabe|20.01.2024"_s});
    EXPECT_EQ(zaehlen(), QStringList{u"2|2|0"_s});
}

TEST_F(KalbungTest, TheDialogQueuesABirthReportOnlyWhenTheSettingsAskForIt)
{
    for (const bool melden : {true, false}) {
        SCOPED_TRACE(melden ? "with reports" : "without");
        // The second pass has to start without the calf of the first. Its count of 0 reports
        // relies on the report going away together with the deleted calf.
        exec({u"DELETE FROM T_STAMMDATEN WHERE ID <> 10"_s, u"DELETE FROM T_KALBUNGEN"_s});
        m_dm.MeldungAuto = [melden] { return melden; };
        // An answer is queued just for the pass that asks. The single text expected after the loop
        // shows that the pass without reports asked nothing.
        if (melden)
            boxes.press(MsgDlgBtn::Yes);
        TfrmKalbungNeu d;
        d.Init(true, true, kuh, QDate(2019, 1, 1), QDate());
        EXPECT_TRUE(d.Nummer(0)->text().isEmpty()); // no proposal for a new animal
        d.Nummer(0)->setText(u"DE 09 000 00050"_s);
        d.OkClick();
        EXPECT_EQ(zaehlen(), (QStringList{melden ? u"1|2|1"_s : u"1|2|0"_s}));
    }
    EXPECT_EQ(boxes.texts(),
        QStringList{u"Soll eine Geburtsmeldung für das Kalb\n"
                    "    DE 09 000 00050\nan HI - Tier vorbereitet werden?"_s});
}

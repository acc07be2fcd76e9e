// The insemination dialog on a real database: the number of a new insemination and the
// station's insemination number, an own insemination with a semen portion and what it books,
// the checks, editing, and the certificate numbers of inseminations entered in a calving edit.
#include "herd/HerdEreignisFixture.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBTools.h>
#include <controls/HVDateEdit.h>
#include <herd/bulls/FPortionWahl.h>
#include <herd/reproduction/BesamungRegeln.h>
#include <herd/reproduction/FBesamungen.h>
#include <herd/reproduction/FKalbungEdit.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The tests operate the real dialogs: they set fields on the dialog's dataset or type into its
// editors, trigger Ok and then compare the tables through rows(). Message boxes do not appear;
// `boxes` records their texts and answers them with buttons that a test has queued beforehand. The
// base fixture provides the cow and the helpers that enter calvings, inseminations, stations and
// semen portions.
class FBesamungenTest : public HerdEreignisFixture
{
protected:
    // Opens the dialog for the cow, born on 2019-01-01; the check of dates before birth relies on
    // that day. An id of -1 belongs to a new entry, while baEdit needs the ID of a stored one.
    std::unique_ptr<TfrmBesamungen> dialog(TBesamungenArt art, int id = -1, int kalbung = 0)
    {
        auto d = std::make_unique<TfrmBesamungen>();
        d->Init(kuh, QDate(2019, 1, 1), kalbung, art, id, -1);
        return d;
    }
    // Fetches the portion through the real selection dialog, so the tests get what a user's choice
    // would deliver. It needs portion 1 to have been entered before. If it is not found, the
    // expectation fails and an empty portion lets the test run on.
    TPortion gewaehltePortion(bool neu = true)
    {
        TfrmPortionWahl wahl;
        wahl.Init(neu);
        EXPECT_TRUE(wahl.GeheZuPortion(1));
        return wahl.Portion().value_or(TPortion{});
    }
    // Reads the last certificate number remembered for a station, 0 if none has been stored.
    int schein(const QString &station)
    {
        return m_einstellungen->GetBesamungsscheinNummer(station);
    }
};

} // namespace

// Each case fills the current lactation, opens a new dialog and reads the two numbers it proposes.
// Nothing is saved.
TEST_F(FBesamungenTest, ANewInseminationIsNumberedInItsLactationWithTheStationsNumber)
{
    struct Fall
    {
        const char *name;
        QString station;
        QStringList besamungen; // of the current lactation, after the calving 2023-06-01
        int nr;
        int besNrBy;
    };
    const QStringList drei{"2023-08-01", "2023-08-02", "2023-09-01"};
    // The three dates of `drei` get the numbers 1, 1 and 2, so the next is 3. With a fourth
    // insemination the next is 4, and for CRVDEU the second number begins again at 1. RUW counts
    // rows instead of numbers: three rows make 4, and after nine rows it restarts at 1 while NR
    // goes on to 10.
    const Fall faelle[] = {
        {"first after the calving", "CRVDEU", {}, 1, 1},
        {"third number, repeat kept", "CRVDEU", drei, 3, 3},
        {"fourth number starts again", "CRVDEU", drei + QStringList{"2023-10-01"}, 4, 1},
        {"RUW counts the inseminations", "RUW", drei, 3, 4},
        {"RUW after nine starts again", "RUW",
            {"2023-07-01", "2023-07-02", "2023-07-03", "2023-07-04", "2023-07-05", "2023-07-06",
                "2023-07-07", "2023-07-08", "2023-07-09"},
            10, 1},
    };
    // A complete earlier lactation with four inseminations. If the dialog counted beyond the last
    // calving, even the first case would not get number 1.
    kalbung(QStringLiteral("2022-05-01"), 1);
    besamung(QStringLiteral("2022-08-01"), 1); // the lactation before
    besamung(QStringLiteral("2022-09-01"), 2);
    besamung(QStringLiteral("2022-10-01"), 3);
    besamung(QStringLiteral("2022-11-01"), 4);
    kalbung(QStringLiteral("2023-06-01"), 2);
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Clears only what lies after the last calving, so the earlier lactation stays in place
        // for each case.
        exec({QStringLiteral("DELETE FROM T_BESAMUNGEN WHERE DATUM >= '2023-06-01'")});
        // The numbers as a repeat insemination keeps them: the second day has the first's.
        int nr = 0;
        // For "2023-08-02" the number stays as it is, otherwise it goes up first. Thus 1 August
        // gets 1, 2 August gets 1 again and 1 September gets 2.
        for (int i = 0; i < fall.besamungen.size(); ++i)
            besamung(fall.besamungen.at(i), fall.besamungen.at(i) == u"2023-08-02" ? nr : ++nr);
        // The station has to be set before the dialog is created, because the proposals are made
        // while it opens.
        stationen(fall.station);
        const auto d = dialog(baNeu);
        // The proposals stand in a record that is still being inserted, not in the table.
        EXPECT_EQ(d->QBesamung().state(), db::DataSetState::Insert);
        EXPECT_EQ(d->QBesamung().field(u"NR"_s).asInt(0), fall.nr);
        EXPECT_EQ(d->QBesamung().field(u"BES_NR_BY"_s).asInt(0), fall.besNrBy);
    }
}

TEST_F(FBesamungenTest, AnOwnInseminationBooksThePortionQueuesTheReportAndAdvancesTheCounter)
{
    stationen(QStringLiteral("CRVDEU"));
    portion(QStringLiteral("CRVDEU"), QStringLiteral("'2024-01-01'"));
    m_einstellungen->StartUpdate();
    // With 41 stored as the last number used, the dialog has to offer 42.
    m_einstellungen->SetBesamungsscheinNummer(QStringLiteral("CRVDEU"), 41);
    m_einstellungen->EndeUpdate();

    const auto d = dialog(baNeu);
    // With a station set up, a new insemination starts as an own one. Bull and certificate number
    // are locked until a portion is chosen.
    EXPECT_TRUE(d->Eigenbesamung()->isChecked());
    EXPECT_FALSE(d->StierEdit()->isEnabled()); // the bull comes from the portion
    EXPECT_FALSE(d->ScheinNrEdit()->isEnabled());
    d->QBesamung().setValue(u"DATUM"_s, QDate(2024, 3, 14));
    // Without a portion it cannot be saved.
    EXPECT_FALSE(gelingt([&] { d->OkClick(); }));
    EXPECT_EQ(
        boxes.texts(), QStringList{u"Wählen Sie die verwendete Portion für die Besamung aus"_s});

    // Taking over the portion fills in the bull, unlocks the certificate number and proposes the
    // next one of the station.
    d->UebernehmePortion(gewaehltePortion());
    EXPECT_EQ(d->PortionText(), u"Lieferung: 10.01.2024, Bulle: ROMEO, DE 0001, CRV"_s);
    EXPECT_TRUE(d->ScheinNrEdit()->isEnabled());
    EXPECT_EQ(d->QBesamung().field(u"BESAMUNGSSCHEIN_NR"_s).asInt(0), 42);
    // Index 2 is the second half of the portion; it appears as 2 in the booked use below.
    d->Portionsteilung()->setCurrentIndex(2);
    d->OkClick();

    // Bull, number and ejaculate come from the portion. The test-bull flag is F because the
    // insemination on 2024-03-14 lies after the portion's date of 2024-01-01.
    EXPECT_EQ(rows(u"SELECT NR, STIER, NUMMER, BESAMUNGSSCHEIN_NR, BES_NR_BY, EJAKULAT_NR, "
                   "DOPPELBESAMUNG, PRUEFBULLE FROM T_BESAMUNGEN"_s),
        QStringList{u"1|ROMEO|DE 0001|42|1|4711|F|F"_s}); // test bull only until 2024-01-01
    // The join proves that the use is tied to the new insemination and not just stored beside it.
    // Its date is that of the insemination.
    EXPECT_EQ(rows(u"SELECT V.ART, V.DATUM, V.PORTIONSTEILUNG, V.PORTION FROM "
                   "T_CONTAINER_VERWENDUNG V JOIN T_BESAMUNGEN B ON B.ID = V.BESAMUNG"_s),
        QStringList{u"B|14.03.2024|2|1"_s});
    // The report is queued with no sending date and no values yet, which leaves the last two
    // columns empty.
    EXPECT_EQ(rows(u"SELECT M.TIER, M.GESENDET, CAST(M.WERTE AS VARCHAR(10)) FROM "
                   "T_BESAMUNGSMELDUNG M JOIN T_BESAMUNGEN B ON B.ID = M.BESAMUNG"_s),
        QStringList{u"10||"_s});
    // The counter moves to the number that was used, from 41 to 42, only with the successful save.
    EXPECT_EQ(schein(u"CRVDEU"_s), 42);

    // Editing it again writes no second use and no second report.
    const int id = rows(u"SELECT ID FROM T_BESAMUNGEN"_s).first().toInt();
    // Reopens the stored row. Portion, division and own insemination must be found again from the
    // booked use, and the kind of insemination can no longer be changed.
    const auto e = dialog(baEdit, id);
    EXPECT_TRUE(e->Eigenbesamung()->isChecked());
    EXPECT_FALSE(e->Eigenbesamung()->isEnabled());
    EXPECT_EQ(e->Portionsteilung()->currentIndex(), 2);
    EXPECT_EQ(e->AktPortion(), 1);
    e->QBesamung().setValue(u"BEMERKUNG"_s, u"umgerindert"_s);
    e->OkClick();
    // Saving a mere remark must not book again: one use, one report and, further down, an
    // unchanged counter.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_CONTAINER_VERWENDUNG"_s), QStringList{u"1"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_BESAMUNGSMELDUNG"_s), QStringList{u"1"_s});
    EXPECT_EQ(rows(u"SELECT CAST(BEMERKUNG AS VARCHAR(20)) FROM T_BESAMUNGEN"_s),
        QStringList{u"umgerindert"_s});
    EXPECT_EQ(schein(u"CRVDEU"_s), 42);
}

// With half a portion left, a whole one is asked for (default No): No keeps the entry to
// correct and books nothing; the half books without a question; Yes books the whole one.
TEST_F(FBesamungenTest, AWholePortionWhereHalfIsLeftIsAskedFor)
{
    struct Fall
    {
        const char *name;
        int teilung; // 0 whole, 1 first half, 2 second half
        std::optional<MsgDlgBtn> antwort; // nullopt: no question
        bool gespeichert;
        const char *zehntel; // the portion's stock afterwards, in tenths
    };
    // The stock starts at 0.5, which is "5" in tenths. A refused whole portion leaves it there,
    // the half brings it to 0, and a confirmed whole one takes it to 0.5 - 1 = -0.5, thus "-5". A
    // negative stock is therefore possible once the question has been confirmed.
    const Fall faelle[] = {
        {"whole, No", 0, MsgDlgBtn::No, false, "5"},
        {"whole, the default", 0, std::nullopt, false, "5"},
        {"half", 2, std::nullopt, true, "0"},
        {"whole, Yes", 0, MsgDlgBtn::Yes, true, "-5"},
    };
    const QString frage = u"Es sind nur noch 0,5 Portionen vorhanden, gebucht werden 1,0.\n"
                          "Wollen Sie trotzdem speichern?"_s;
    stationen(QStringLiteral("CRVDEU"));
    portion(QStringLiteral("CRVDEU"));
    // A total of one portion with its first half already used leaves exactly 0.5. This use has
    // type 'N', so the clean-up in the loop, which deletes type 'B', does not restore the stock.
    exec({QStringLiteral("UPDATE T_CONTAINER_PORTION SET ANZAHL_GESAMT = 1"),
        QStringLiteral("INSERT INTO T_CONTAINER_VERWENDUNG (ART, DATUM, PORTIONSTEILUNG, PORTION) "
                       "VALUES ('N', '2024-02-01', '1', 1)")});
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Uses and reports refer to the insemination and are therefore removed before it.
        exec({QStringLiteral("DELETE FROM T_CONTAINER_VERWENDUNG WHERE ART = 'B'"),
            QStringLiteral("DELETE FROM T_BESAMUNGSMELDUNG"),
            QStringLiteral("DELETE FROM T_BESAMUNGEN")});
        const auto d = dialog(baNeu);
        d->QBesamung().setValue(u"DATUM"_s, QDate(2024, 3, 14));
        d->UebernehmePortion(gewaehltePortion());
        d->Portionsteilung()->setCurrentIndex(fall.teilung);
        // The recorded boxes pile up over the cases. Their number beforehand lets the test look
        // only at those that this case adds.
        const int vorher = int(boxes.shown().size());
        const bool mitFrage = fall.teilung == 0;
        // An answer is queued only where the case names one. In the second case the question comes
        // unprepared and is settled by its default button, which has to act like No.
        if (fall.antwort)
            boxes.press(*fall.antwort);
        EXPECT_EQ(gelingt([&] { d->OkClick(); }), fall.gespeichert);
        EXPECT_EQ(boxes.texts().mid(vorher), mitFrage ? QStringList{frage} : QStringList{});
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_BESAMUNGEN"_s),
            QStringList{fall.gespeichert ? u"1"_s : u"0"_s});
        // Multiplying by ten and casting to an integer avoids comparing a formatted decimal.
        EXPECT_EQ(rows(u"SELECT CAST(ANZAHL_VORHANDEN * 10 AS INTEGER) FROM V_CONTAINER_INHALT "
                       "WHERE ID = 1"_s),
            QStringList{QString::fromLatin1(fall.zehntel)});
        if (!fall.gespeichert) {
            // After No the record is still being inserted and the portion is still selected, so
            // the user can switch to a half without starting over.
            EXPECT_EQ(d->QBesamung().state(), db::DataSetState::Insert) << "kept to correct";
            EXPECT_EQ(d->AktPortion(), 1);
        }
    }
}

// The portion exists but no station is set up. That alone has to rule out own inseminations, so
// the stock must not tempt the dialog into offering them.
TEST_F(FBesamungenTest, WithoutOwnInseminationEveryNewInseminationIsBoughtIn)
{
    portion(QStringLiteral("CRVDEU"));
    const auto d = dialog(baNeu);
    EXPECT_TRUE(d->Fremdbesamung()->isChecked());
    // The dialog is not shown here, and isVisible() would be false for any of its widgets.
    // isVisibleTo() tells whether the button would appear if the dialog were opened.
    EXPECT_FALSE(d->Eigenbesamung()->isVisibleTo(d.get()));
    EXPECT_TRUE(d->StierEdit()->isEnabled());
    // The station's number has no meaning for a bought-in insemination and stays null, not 0.
    EXPECT_TRUE(d->QBesamung().field(u"BES_NR_BY"_s).isNull());
    d->QBesamung().setValue(u"DATUM"_s, QDate(2024, 3, 1));
    d->QBesamung().setValue(u"STIER"_s, u"FREMD"_s);
    d->OkClick();
    EXPECT_EQ(rows(u"SELECT STIER FROM T_BESAMUNGEN"_s), QStringList{u"FREMD"_s});
    // A bought-in insemination leaves the semen stock, the queue of reports and the certificate
    // counter untouched.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_CONTAINER_VERWENDUNG"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_BESAMUNGSMELDUNG"_s), QStringList{u"0"_s});
    EXPECT_EQ(schein(u"CRVDEU"_s), 0);
}

// The first three cases are refused outright; a date before the last calving is only questioned
// and can be confirmed.
TEST_F(FBesamungenTest, TheDateIsCheckedAgainstTodayTheBirthAndTheLactation)
{
    struct Fall
    {
        const char *name;
        QDate datum;
        QString text;
        std::optional<MsgDlgBtn> antwort = std::nullopt; // for the lactation question
        bool gespeichert = false;
    };
    const QString frage = u"Das Besamungsdatum ist nicht in der Laktation\n"
                          "Soll diese trotzdem eingetragen werden?"_s;
    // Today is 2024-03-15 for the program, so the 16th is the first day refused. The calving of
    // 2023-06-01 opens the lactation: the day before raises the question, the day itself already
    // counts as inside. Each limit is tested on both sides.
    const Fall faelle[] = {
        {"no date", QDate(), u"Sie müssen ein Datum für die Besamung eingeben"_s},
        {"tomorrow", QDate(2024, 3, 16), u"Das Besamungsdatum darf nicht in der Zukunft liegen"_s},
        {"before birth", QDate(2018, 12, 31),
            u"Das Besamungsdatum darf nicht vor dem Geburtsdatum sein"_s},
        {"day before the calving, refused", QDate(2023, 5, 31), frage, MsgDlgBtn::No},
        {"day before the calving, wanted", QDate(2023, 5, 31), frage, MsgDlgBtn::Yes, true},
        {"on the calving day", QDate(2023, 6, 1), {}, std::nullopt, true},
        {"today", QDate(2024, 3, 15), {}, std::nullopt, true},
    };
    kalbung(QStringLiteral("2023-06-01"), 1);
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        const int vorher = boxes.shown().size();
        // The answer must be waiting before Ok is pressed, because the box is answered from inside
        // the save.
        if (fall.antwort)
            boxes.press(*fall.antwort);
        const auto d = dialog(baNeu);
        // A bull is always entered here. Without one the dialog would ask its own question and add
        // a text that this test does not expect.
        d->QBesamung().setValue(u"STIER"_s, u"ROMEO"_s);
        // In the first case the date is left untouched, so the field keeps whatever emptiness the
        // dialog starts with.
        if (fall.datum.isValid())
            d->QBesamung().setValue(u"DATUM"_s, fall.datum);
        EXPECT_EQ(gelingt([&] { d->OkClick(); }), fall.gespeichert);
        const QStringList texte = boxes.texts().mid(vorher);
        EXPECT_EQ(texte, fall.text.isEmpty() ? QStringList{} : QStringList{fall.text});
        // Accepted rows are removed at once. The count of 0 below then proves for a refused date
        // that nothing was written, and gives the next case an empty table.
        if (fall.gespeichert)
            exec({u"DELETE FROM T_BESAMUNGEN"_s});
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_BESAMUNGEN"_s), QStringList{u"0"_s});
    }
}

// An insemination entered inside a calving edit belongs to the transaction of that edit. Its
// certificate number must not be used up if the edit is cancelled, so the edit only collects it
// and the caller stores it later.
TEST_F(FBesamungenTest, ACalvingEditThatIsRolledBackLeavesTheCertificateCounter)
{
    stationen(QStringLiteral("CRVDEU"));
    portion(QStringLiteral("CRVDEU"));
    kalbung(QStringLiteral("2023-06-01"), 1);
    m_einstellungen->StartUpdate();
    m_einstellungen->SetBesamungsscheinNummer(QStringLiteral("CRVDEU"), 41);
    m_einstellungen->EndeUpdate();
    const int kalbungId = rows(u"SELECT ID FROM T_KALBUNGEN"_s).first().toInt();
    // The cancelled pass runs first. If it had moved the counter, the second pass would be offered
    // 43 and not the 42 that both passes expect.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "committed" : "rolled back");
        TfrmKalbungEdit edit;
        // Replaces the display of the insemination dialog: the callback fills it in and presses Ok
        // in the place of a user. The date lies before the calving being edited, in the lactation
        // that this calving ended.
        edit.ZeigeBesamung = [this](TfrmBesamungen &b) {
            b.QBesamung().setValue(u"DATUM"_s, QDate(2022, 9, 1));
            b.UebernehmePortion(gewaehltePortion());
            b.OkClick();
        };
        edit.Init(kalbungId, 1, kuh, QDate(2019, 1, 1));
        // With true a new insemination is entered; false, as used in a later test, opens the one
        // in the list.
        edit.BesamungOeffnen(true);
        ASSERT_EQ(edit.QBesamungen().rowCount(), 1);
        // The number is held as a pair of station and number, waiting for the end of the
        // transaction.
        EXPECT_EQ(edit.AusstehendeScheinNummern(), (QList<TScheinNummer>{{u"CRVDEU"_s, 42}}));
        EXPECT_EQ(schein(u"CRVDEU"_s), 41) << "stored before the commit";
        if (ok) {
            // The order matters: first the commit, then the counter. If the commit failed, the
            // stored number would otherwise be ahead of the inseminations.
            edit.Transaktion().commit();
            ScheinNummernSpeichern(edit.AusstehendeScheinNummern());
        } else {
            edit.Transaktion().rollback();
        }
    }
    // Two passes but a single row and a single use, those of the committed one.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_BESAMUNGEN"_s), QStringList{u"1"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_CONTAINER_VERWENDUNG"_s), QStringList{u"1"_s});
    EXPECT_EQ(schein(u"CRVDEU"_s), 42);
}

// The rule itself, checked without dialog or database: which number is proposed, whether it is
// uncertain, and whether the counter remembers it afterwards.
TEST(BesamungRegeln, TheCertificateProposal)
{
    struct Fall
    {
        const char *name;
        TBesamungsstation station;
        int besNrBy;
        int gespeichert;
        std::optional<int> tierHoechste;
        TScheinVorschlag vorschlag;
        bool merken;
    };
    // Normally the proposal is the stored number plus one, 41 to 42. With nothing stored it stays
    // 0 and does not become 1. For bsNeustadt a repeat takes the animal's highest number, here 7;
    // if the animal has none, 42 is offered but marked as uncertain. Neither repeat is remembered,
    // so the counter stays where the first insemination left it.
    const Fall faelle[] = {
        {"next of the station", bsCRV, 2, 41, 7, {42, false}, true},
        {"nothing stored", bsCRV, 1, 0, std::nullopt, {0, false}, true},
        {"Neustadt first insemination", bsNeustadt, 1, 41, 7, {42, false}, true},
        {"Neustadt repeat keeps the animal's", bsNeustadt, 2, 41, 7, {7, false}, false},
        {"Neustadt repeat without one", bsNeustadt, 3, 41, std::nullopt, {42, true}, false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const TScheinVorschlag v
            = ScheinNummerVorschlag(f.station, f.besNrBy, f.gespeichert, f.tierHoechste);
        EXPECT_EQ(v.nummer, f.vorschlag.nummer);
        EXPECT_EQ(v.unsicher, f.vorschlag.unsicher);
        EXPECT_EQ(ScheinNummerMerken(f.station, f.besNrBy), f.merken);
    }
}

// The date is the first day on which the bull no longer counts as a test bull: with 16 March he
// still is one on the 15th, with 15 March he is not. Without a date the flag stays set.
TEST(BesamungRegeln, TheTestBullFlagFollowsItsDate)
{
    const QDate heute(2024, 3, 15);
    EXPECT_TRUE(IstPruefbulle(std::nullopt, heute));
    EXPECT_TRUE(IstPruefbulle(QDate(2024, 3, 16), heute));
    EXPECT_FALSE(IstPruefbulle(QDate(2024, 3, 15), heute));
    EXPECT_FALSE(IstPruefbulle(QDate(2020, 1, 1), heute));
}

TEST(BesamungRegeln, ANewCheckDecidesTheStatusOfAnInseminatedOrPregnantAnimal)
{
    struct Fall
    {
        const char *status, *ergebnis;
        std::optional<QString> neu;
    };
    // An empty result means that the status is left alone, either because it already has the
    // value, as with T and T, or because the animal has a status the check does not touch, here R
    // and D. The results N, C and A all lead to N.
    const Fall faelle[] = {
        {"B", "T", u"T"_s},
        {"N", "T", u"T"_s},
        {"T", "T", std::nullopt},
        {"B", "N", u"N"_s},
        {"T", "C", u"N"_s},
        {"T", "A", u"N"_s},
        {"N", "N", std::nullopt},
        {"R", "N", std::nullopt},
        {"D", "T", std::nullopt},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(std::string(f.status) + f.ergebnis);
        EXPECT_EQ(
            StatusNachTU(QString::fromLatin1(f.status), QString::fromLatin1(f.ergebnis)), f.neu);
    }
}

// Changes and then deletes the same insemination within one calving edit and finally cancels it.
// Both steps have to run in the transaction of the edit; a second one would run into the row that
// the first still holds.
TEST_F(FBesamungenTest, TheCalvingEditDeletesAnInseminationInItsOwnTransaction)
{
    kalbung(QStringLiteral("2023-06-01"), 1);
    besamung(QStringLiteral("2022-09-01"), 1);
    const int kalbungId = rows(u"SELECT ID FROM T_KALBUNGEN"_s).first().toInt();
    TfrmKalbungEdit edit;
    edit.Init(kalbungId, 1, kuh, QDate(2019, 1, 1));
    // The edit holds the insemination it changed; deleting it must not wait for itself.
    edit.ZeigeBesamung = [](TfrmBesamungen &b) {
        b.QBesamung().setValue(u"BEMERKUNG"_s, u"geändert"_s);
        b.OkClick();
    };
    edit.BesamungOeffnen(false);
    // Queued before the deletion, which asks for confirmation.
    boxes.press(MsgDlgBtn::Yes);
    edit.BesamungLoeschen();
    EXPECT_EQ(boxes.texts(), QStringList{u"Wollen Sie die Besamung wirklich löschen?"_s});
    EXPECT_EQ(edit.QBesamungen().rowCount(), 0);
    // "Bearbeiten" on the empty list enters one with the next number.
    int nr = 0;
    // This callback only notes the proposed number and does not press Ok, so no row is added. With
    // the list empty the next number is 1 again.
    edit.ZeigeBesamung = [&nr](TfrmBesamungen &b) { nr = b.QBesamung().field(u"NR"_s).asInt(0); };
    edit.BesamungOeffnen(false);
    EXPECT_EQ(nr, 1);
    // Cancelled, the edit leaves the insemination as it was.
    edit.Transaktion().rollback();
    EXPECT_EQ(rows(u"SELECT COUNT(*), MAX(CAST(BEMERKUNG AS VARCHAR(20))) FROM T_BESAMUNGEN"_s),
        QStringList{u"1|"_s});
}

// Typed with the keyboard: Enter walks Datum -> Nummer -> Stier and stores nothing on its way;
// Enter in the bull takes the bull found, and the next Enter stores the whole insemination.
TEST_F(FBesamungenTest, EnterWalksDateNumberBullAndStoresOnlyTheWholeInsemination)
{
    kalbung(QStringLiteral("2023-06-01"), 1);
    // The list of bulls is drawn from earlier inseminations, so one has to exist. It lies before
    // the calving and thus neither raises the next number nor appears in the queries for dates
    // after 2023-01-01.
    exec({u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) "
          "VALUES (10, '2022-08-01', 1, 'ROMEO', 'DE 0001')"_s}); // the bull list
    const auto d = dialog(baNeu);
    d->show();
    // Without an active window there is no focus widget, and the key strokes below would have no
    // target.
    QApplication::setActiveWindow(d.get());
    ASSERT_EQ(QApplication::focusWidget(), d->DatumEdit());
    QTest::keyClicks(QApplication::focusWidget(), u"10.3.24"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Lets pending events run before the check, so a focus change or a closing that was only
    // queued is seen as well.
    QApplication::processEvents();
    EXPECT_TRUE(d->isVisible()) << "Enter in the date stored the insemination";
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_BESAMUNGEN WHERE DATUM > '2023-01-01'"_s),
        QStringList{u"0"_s});
    EXPECT_EQ(d->QBesamung().field(u"DATUM"_s).asDate(), QDate(2024, 3, 10));
    // The number field is reached through the focus, and its proposed text 1 identifies it.
    auto *nummer = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(nummer);
    EXPECT_EQ(nummer->text(), u"1"_s) << "the focus is in Nummer";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), d->StierEdit());
    // Two lower-case letters suffice to find ROMEO. The first Enter takes over name and number and
    // must leave the dialog open; only the second one saves.
    QTest::keyClicks(QApplication::focusWidget(), u"ro"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->QBesamung().field(u"STIER"_s).asString(), u"ROMEO"_s);
    EXPECT_EQ(d->QBesamung().field(u"NUMMER"_s).asString(), u"DE 0001"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(rows(u"SELECT DATUM, NR, STIER, NUMMER FROM T_BESAMUNGEN WHERE DATUM > "
                   "'2023-01-01'"_s),
        QStringList{u"10.03.2024|1|ROMEO|DE 0001"_s});
    // The whole way through the fields must not raise a single message, neither a check nor a
    // question.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
}

// Enter in "Stier" takes a bull of the list only when it is the one typed (or chosen with the
// arrow keys); a bull the list does not hold is kept as typed and Enter goes on to its "HB Nr.",
// whose Enter goes to Ok: a bull typed for the first time never becomes another one, and its
// number is typed into its field, not into whatever Ok leads to.
TEST_F(FBesamungenTest, EnterInTheBullTakesOnlyTheBullTyped)
{
    struct Fall
    {
        const char *name;
        const char *getippt;
        int pfeilRunter; // Down keys after typing
        const char *hbNr; // typed into "HB Nr." when Enter leads there; nullptr: Enter goes to Ok
        const char *gespeichert;
    };
    // One Down key moves from the found ROMEO to SAMSON. MAX is unknown, and ROMEOS begins with a
    // known name but must not be shortened to it. For those two the number is typed by hand, while
    // a bull from the list brings his own.
    const Fall faelle[] = {
        {"in the list", "ro", 0, nullptr, "ROMEO|DE 0001"},
        {"chosen with the arrow keys", "ro", 1, nullptr, "SAMSON|DE 0002"},
        {"not in the list", "MAX", 0, "DE 0009", "MAX|DE 0009"},
        {"beginning like one of the list", "ROMEOS", 0, "DE 0008", "ROMEOS|DE 0008"},
    };
    kalbung(QStringLiteral("2023-06-01"), 1);
    exec({u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) "
          "VALUES (10, '2022-08-01', 1, 'ROMEO', 'DE 0001')"_s,
        u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) "
        "VALUES (10, '2022-08-02', 1, 'SAMSON', 'DE 0002')"_s}); // the bull list
    // Looks up the focus anew with each call, since every Enter may have moved it to another
    // field.
    const auto enter = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Removes only the row saved by the previous case. The two of 2022 remain, because they
        // make up the list of bulls.
        exec({u"DELETE FROM T_BESAMUNGEN WHERE DATUM > '2023-01-01'"_s});
        const auto d = dialog(baNeu);
        d->show();
        QApplication::setActiveWindow(d.get());
        QTest::keyClicks(QApplication::focusWidget(), u"10.3.24"_s);
        // Two Enters lead from the date past the number to the bull.
        enter();
        enter();
        ASSERT_EQ(QApplication::focusWidget(), d->StierEdit());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(fall.getippt));
        for (int i = 0; i < fall.pfeilRunter; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        enter();
        if (fall.hbNr) {
            auto *hbNr = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            // The cast alone is not enough: the bull's editor could be a line edit too, so the
            // focus must also have left it.
            ASSERT_TRUE(hbNr && hbNr != d->StierEdit()) << "Enter goes on to HB Nr.";
            QTest::keyClicks(hbNr, QString::fromLatin1(fall.hbNr));
            enter();
        }
        ASSERT_TRUE(d->isVisible());
        // Whatever the way, it ends on the Ok button with nothing stored yet. The type is asserted
        // first because the next line uses the pointer.
        ASSERT_TRUE(qobject_cast<QPushButton *>(QApplication::focusWidget()));
        EXPECT_EQ(qobject_cast<QPushButton *>(QApplication::focusWidget())->text(), u"Ok"_s);
        enter();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(rows(u"SELECT STIER, NUMMER FROM T_BESAMUNGEN WHERE DATUM > '2023-01-01'"_s),
            QStringList{QString::fromLatin1(fall.gespeichert)});
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
    }
}

// An insemination without a bull is stored only when the farmer says so, whichever way the
// save comes.
TEST_F(FBesamungenTest, AnInseminationWithoutABullAsksBeforeItIsStored)
{
    const QString frage = u"Für die Besamung ist kein Stier eingegeben.\n"
                          "Soll sie trotzdem gespeichert werden?"_s;
    struct Fall
    {
        const char *name;
        MsgDlgBtn antwort;
        bool gespeichert;
    };
    // The same entry with both answers: No must keep the dialog open without a row, Yes must store
    // it as it is.
    const Fall faelle[] = {{"kept open", MsgDlgBtn::No, false}, {"wanted", MsgDlgBtn::Yes, true}};
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        exec({u"DELETE FROM T_BESAMUNGEN"_s});
        const int vorher = int(boxes.texts().size());
        const auto d = dialog(baNeu);
        d->show();
        QApplication::setActiveWindow(d.get());
        // The date is typed without a closing Enter. click() does not move the focus, so the save
        // has to cope with an editor that is still in use.
        QTest::keyClicks(QApplication::focusWidget(), u"10.3.24"_s);
        // The question appears while Ok is being clicked, so its answer has to be queued first.
        boxes.press(fall.antwort);
        // The button is found by its caption and pressed directly, a way of saving that does not
        // pass through the bull's field.
        for (QPushButton *b : d->findChildren<QPushButton *>()) {
            if (b->text() == u"Ok")
                b->click();
        }
        EXPECT_EQ(boxes.texts().mid(vorher), QStringList{frage});
        EXPECT_EQ(d->isVisible(), !fall.gespeichert);
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_BESAMUNGEN"_s),
            QStringList{fall.gespeichert ? u"1"_s : u"0"_s});
        if (!fall.gespeichert) {
            // After No the focus stands in the field that was left empty, ready for the missing
            // entry.
            EXPECT_EQ(QApplication::focusWidget(), d->StierEdit());
        }
    }
}

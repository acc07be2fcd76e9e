// Treatments: the end of an animal's withdrawal, the treatment dialog, the treatment list of
// one animal and of a group, booking, deleting and cancelling, and the group window.
#include "herd/BehandlungFixture.h"

#include <controls/DBTools.h>
#include <controls/HVcxGrid.h>
#include <controls/LongWordList.h>
#include <db/Error.h>
#include <db/Query.h>
#include <herd/treatments/BehandlungAnwendungen.h>
#include <herd/treatments/BehandlungRegeln.h>
#include <herd/treatments/FBehandlungEdit.h>
#include <herd/treatments/FGruppenbehandlung.h>
#include <herd/treatments/FTierarzt.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class BehandlungTest : public BehandlungFixture
{
protected:
    // The order is kept, and it matters: a group frame takes the first animal as its TierID.
    static TLongWordList liste(const QList<int> &ids)
    {
        TLongWordList l;
        for (int id : ids)
            l.Add(quint32(id));
        return l;
    }

    // The dialog is answered by f instead of a person; the result is the dialog's.
    static void antworte(TframeTierarzt &frame, std::function<void(TfrmBehandlungEdit &)> f)
    {
        // The function is copied into the handler, so it may be called long after antworte() has
        // returned, and it stays in place until another one is set. A SilentAbort, the way a click
        // method ends a refused action, counts as a rejected dialog; other exceptions pass through
        // to the caller.
        frame.DialogZeigen = [f](TfrmBehandlungEdit &d) {
            try {
                f(d);
            } catch (const SilentAbort &) {
                return int(QDialog::Rejected);
            }
            // Whatever f did decides: an accepted dialog gives Accepted, one that f left open
            // still has the initial Rejected.
            return d.result();
        };
    }

    // The dialog over a new treatment of the cow, in the dialog's own transaction.
    static std::unique_ptr<TfrmBehandlungEdit> neueBehandlung()
    {
        // The transaction is started before Init, and ending it is left to the test.
        DM->TATierarztEdit().start();
        auto d = std::make_unique<TfrmBehandlungEdit>();
        // Zero asks Init for a new treatment. Init writes the new id back into the variable, which
        // the callers of this helper do not need.
        int id = 0;
        d->Init(id, kuh, false);
        return d;
    }

    // Shown and active, as a person types into it.
    static void zeigen(TfrmBehandlungEdit &d)
    {
        // Without an active window QApplication::focusWidget() is null, and the keyboard tests
        // send their keys to just that widget.
        d.show();
        QApplication::setActiveWindow(&d);
    }

    // Turns the grid into comparable text: a row becomes one string with its cells joined by '|',
    // and a line break inside a cell becomes '/', so "5 \n7 " reads "5 /7 ".
    QStringList liste(TframeTierarzt &frame)
    {
        QStringList zeilen;
        const THVDBcxGrid &g = *frame.Liste();
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList zellen;
            for (int c = 0; c < g.gridColumnCount(); ++c)
                zellen << g.cellText(r, c).replace(u'\n', u'/');
            zeilen << zellen.join(u'|');
        }
        return zeilen;
    }
};

} // namespace

// The latest withdrawal day over an animal's administrations, as P_GET_WARTEZEIT_TIER gives it.
TEST_F(BehandlungTest, WithdrawalEndsOfAnAnimal)
{
    // A row names only what differs from an open treatment without periods or calvings. Dates go
    // in as ISO text and are expected back in German form; an empty expected date means no
    // withdrawal of that kind.
    struct Fall
    {
        const char *name;
        int wMilch = 0, wMilchKalb = 0, wFleisch = 0;
        QStringList daten;
        QString stand = u"J"_s;
        QStringList kalbungen;
        QString milchBis, fleischBis;
        int nachKalbung = 0;
    };
    // The milk period ends on the later of two days, treatment plus wMilch and calving plus
    // wMilchKalb. Treated on 1 March with 40 days gives 10 April, while the calving on 5 March
    // plus 5 gives only 10 March, so 10 April stands. With wMilch at zero and wMilchKalb set, the
    // treatment is a dry-cow one: the calving alone decides, and until there is one the procedure
    // returns the number of days instead of a date.
    const Fall faelle[] = {
        {.name = "the latest administration counts",
            .wMilch = 5,
            .wFleisch = 7,
            .daten = {u"2024-03-12"_s, u"2024-03-10"_s},
            .milchBis = u"17.03.2024"_s,
            .fleischBis = u"19.03.2024"_s},
        // "5 days after calving, but not before 40 days after treatment"
        {.name = "an early calving does not shorten the milk period",
            .wMilch = 40,
            .wMilchKalb = 5,
            .daten = {u"2024-03-01"_s},
            .kalbungen = {u"2024-03-05"_s},
            .milchBis = u"10.04.2024"_s},
        {.name = "a late calving lengthens the milk period",
            .wMilch = 5,
            .wMilchKalb = 30,
            .daten = {u"2024-03-01"_s},
            .kalbungen = {u"2024-03-03"_s},
            .milchBis = u"02.04.2024"_s},
        {.name = "a calving before the treatment does not count",
            .wMilch = 10,
            .wMilchKalb = 20,
            .daten = {u"2024-03-01"_s},
            .kalbungen = {u"2024-02-20"_s},
            .milchBis = u"11.03.2024"_s},
        {.name = "a calving on the day of the treatment counts",
            .wMilch = 2,
            .wMilchKalb = 10,
            .daten = {u"2024-03-01"_s},
            .kalbungen = {u"2024-03-01"_s},
            .milchBis = u"11.03.2024"_s},
        {.name = "a cancelled treatment has no withdrawal",
            .wMilch = 10,
            .wFleisch = 10,
            .daten = {u"2024-03-10"_s},
            .stand = u"S"_s},
        {.name = "a booked treatment counts",
            .wMilch = 3,
            .daten = {u"2024-03-10"_s},
            .stand = u"B"_s,
            .milchBis = u"13.03.2024"_s},
        {.name = "a dry-cow treatment waits for the calving",
            .wMilchKalb = 4,
            .wFleisch = 28,
            .daten = {u"2024-03-01"_s},
            .fleischBis = u"29.03.2024"_s,
            .nachKalbung = 4},
        {.name = "a dry-cow treatment ends after the calving",
            .wMilchKalb = 4,
            .daten = {u"2024-01-10"_s},
            .kalbungen = {u"2024-03-01"_s},
            .milchBis = u"05.03.2024"_s},
        {.name = "a dry-cow treatment ends after the first calving, not the latest",
            .wMilchKalb = 4,
            .daten = {u"2022-11-01"_s},
            .kalbungen = {u"2023-01-10"_s, u"2024-03-13"_s},
            .milchBis = u"14.01.2023"_s},
        {.name = "a dry-cow treatment on the calving day counts that calving",
            .wMilchKalb = 4,
            .daten = {u"2024-03-13"_s},
            .kalbungen = {u"2024-03-13"_s},
            .milchBis = u"17.03.2024"_s},
        {.name = "no periods, no withdrawal", .daten = {u"2024-03-10"_s}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // The database keeps booked treatments: the earlier cases' are cancelled, which takes
        // them out of every withdrawal.
        exec({u"UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'S' WHERE BESTANDSBUCH = 'B'"_s,
            u"DELETE FROM T_TIERARZTLEISTUNG WHERE BESTANDSBUCH IN ('N', 'J')"_s,
            u"DELETE FROM T_KALBUNGEN"_s});
        for (int i = 0; i < f.kalbungen.size(); ++i)
            kalbung(f.kalbungen.at(i), i + 1);
        // Linked to the cow and to animal 11, but not to 12, on which the last check of the loop
        // relies.
        behandlung({kuh, 11}, f.daten, f.stand, f.wMilch, f.wMilchKalb, f.wFleisch);
        // The three columns come back joined by '|', with an empty part for a missing date: the
        // dry-cow treatment still waiting for its calving reads "|29.03.2024|4".
        EXPECT_EQ(rows(u"SELECT MILCH_BIS, FLEISCH_BIS, MILCH_NACH_KALBUNG "
                       "FROM P_GET_WARTEZEIT_TIER(10)"_s),
            QStringList{
                QString(f.milchBis + u'|' + f.fleischBis + u'|' + QString::number(f.nachKalbung))});
        // Another animal's treatments are not hers.
        EXPECT_EQ(rows(u"SELECT MILCH_BIS FROM P_GET_WARTEZEIT_TIER(12)"_s), QStringList{u""_s});
    }
}

// The end day itself still belongs to the withdrawal: with 15 March as today, milk until the 15th
// is shown and milk until the 14th is not. A period that hangs on a calving yet to come has no
// date and is worded in days.
TEST_F(BehandlungTest, WithdrawalTextsShowWhatStillRuns)
{
    const QDate heute(2024, 3, 15);
    struct Fall
    {
        const char *name;
        Wartezeit w;
        QString text;
    };
    const Fall faelle[] = {
        {"nothing", {}, u"Keine laufende Wartezeit"_s},
        {"over yesterday", {.milchBis = QDate(2024, 3, 14)}, u"Keine laufende Wartezeit"_s},
        {"milk today and meat later", {.milchBis = heute, .fleischBis = QDate(2024, 4, 1)},
            u"Wartezeit: Milch bis 15.03.2024, Fleisch bis 01.04.2024"_s},
        {"after the coming calving", {.milchNachKalbung = 4},
            u"Wartezeit: Milch bis 4 Tage nach der nächsten Kalbung"_s},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(WartezeitText(f.w, heute), f.text);
    }
    // Milk stands above meat. The days after calving are added behind a slash only when they are
    // not zero.
    EXPECT_EQ(WartezeitListenText(5, 0, 7), u"5 \n7 "_s);
    EXPECT_EQ(WartezeitListenText(5, 3, 7), u"5/3 \n7 "_s);
}

TEST_F(BehandlungTest, ANewTreatmentStartsToBeBookedWithTodayAndTheAnimalsSite)
{
    // Document numbers are offered from the 180 days before the program date.
    behandlung({11}, {u"2023-09-01"_s}, u"J"_s, 0, 0, 0, u"R-ALT"_s);
    // 1 September lies 196 days before 15 March 2024 and 1 March lies 14, so of the two numbers
    // only R-NEU falls within the 180 days.
    behandlung({11}, {u"2024-03-01"_s}, u"J"_s, 0, 0, 0, u"R-NEU"_s);
    DM->TATierarztEdit().start();
    TfrmBehandlungEdit d;
    int id = 0;
    d.Init(id, kuh, false);
    // Init has replaced the zero by the id of the new treatment.
    EXPECT_GT(id, 0);
    db::DataSet &q = d.QBehandlungenEdit();
    EXPECT_EQ(q.field(u"BESTANDSBUCH"_s).asString(), u"J"_s);
    EXPECT_EQ(q.field(u"STANDORT"_s).asString(), u"Stall"_s);
    EXPECT_EQ(d.Auswahl(u"STANDORT"_s)->currentText(), u"Stall"_s);
    EXPECT_EQ(d.Bestandsbuch()->checkState(), Qt::Checked);
    for (const QString &f : {u"WMILCH"_s, u"WMILCHKALB"_s, u"WFLEISCH"_s})
        EXPECT_EQ(q.field(f).asInt(-1), 0);
    const QComboBox *belege = d.Auswahl(u"BELEGNUMMER"_s);
    ASSERT_EQ(belege->count(), 1);
    EXPECT_EQ(belege->itemText(0), u"R-NEU"_s);
    // The number is offered in the list but not filled in, so nobody books under an old document
    // by accident.
    EXPECT_EQ(belege->currentText(), u""_s);
    ASSERT_EQ(d.QAnwendungen().rowCount(), 1);
    EXPECT_EQ(d.QAnwendungen().field(u"DATUM"_s).asDate(), QDate(2024, 3, 15));
    EXPECT_EQ(d.Anwendungen()->item(0, 0)->text(), u"15.03.2024"_s);

    // Choosing a medicine copies its periods, in any case; an unknown name keeps them.
    EXPECT_EQ(d.Auswahl(u"ARZNEIMITTEL"_s)->count(), 2);
    d.Auswahl(u"ARZNEIMITTEL"_s)->setEditText(u"trockenstellerin"_s);
    // The periods are copied as soon as the text matches a medicine, without leaving the field.
    EXPECT_EQ(q.field(u"WMILCHKALB"_s).asInt(0), 4);
    EXPECT_EQ(q.field(u"WFLEISCH"_s).asInt(0), 28);
    d.Auswahl(u"ARZNEIMITTEL"_s)->setEditText(u"Eigenmischung"_s);
    EXPECT_EQ(q.field(u"ARZNEIMITTEL"_s).asString(), u"Eigenmischung"_s);
    // Still the 28 days of the medicine chosen before, as the unknown name brought none of its
    // own.
    EXPECT_EQ(q.field(u"WFLEISCH"_s).asInt(0), 28);

    // Up to five administrations, each a day after the last with its amount and route.
    d.QAnwendungen().setValue(u"MENGE"_s, u"10 ml"_s);
    d.QAnwendungen().setValue(u"VERABREICHUNG"_s, u"i. m."_s);
    for (int i = 0; i < 4; ++i)
        d.AnwendungHinzufuegen();
    // The loop has brought the count from one to five. This sixth attempt must show the message
    // and add nothing.
    d.AnwendungHinzufuegen();
    EXPECT_EQ(boxes.texts(),
        QStringList{u"Es können maximal 5 Anwendungen eingegeben werden!\n\n"
                    "Lösung: Geben Sie eine weitere Behandlung ein."_s});
    ASSERT_EQ(d.QAnwendungen().rowCount(), 5);
    // field() reads the current row, so the cursor has to go to the fifth administration first: 15
    // March plus four days is the 19th.
    d.QAnwendungen().last();
    EXPECT_EQ(d.QAnwendungen().field(u"DATUM"_s).asDate(), QDate(2024, 3, 19));
    EXPECT_EQ(d.QAnwendungen().field(u"MENGE"_s).asString(), u"10 ml"_s);

    // An administration without date is refused.
    d.QAnwendungen().setNull(u"DATUM"_s);
    // The refusal leaves EintragenClick as an exception, which gelingt() turns into false; the
    // reason is the last message shown.
    EXPECT_FALSE(gelingt([&] { d.EintragenClick(); }));
    EXPECT_EQ(boxes.texts().last(), u"Das Datum muß eingegeben werden"_s);
}

TEST_F(BehandlungTest, BookingFromTheListAndFromTheDialogAsksTheSameQuestions)
{
    const QStringList fragen{
        u"Das Feld >Anwender< ist im Bestandsbuch notwendig\nWollen Sie es trotzdem leer "
        "belassen?"_s,
        u"Das Feld >Belegnummer< ist im Bestandsbuch notwendig\nWollen Sie es trotzdem leer "
        "belassen?"_s};
    // The empty last argument leaves the document number open and the UPDATE below clears the
    // user. These two gaps lead to the two questions.
    const int id = behandlung({kuh}, {u"2024-03-10"_s}, u"J"_s, 5, 0, 7, QString());
    exec({u"UPDATE T_TIERARZTLEISTUNG SET ANWENDER = NULL"_s});
    TframeTierarzt frame;
    frame.Init(nullptr);
    frame.InitTier(kuh);
    ASSERT_TRUE(frame.BuchenButton()->isEnabled());

    struct Weg
    {
        const char *name;
        std::function<void()> buchen;
    };
    // Both ways must leave the treatment in state J, since the second one starts from what the
    // first left behind.
    const Weg wege[] = {
        {"list", [&] { frame.BuchenClick(); }},
        {"dialog",
            [&] {
                antworte(frame, [](TfrmBehandlungEdit &d) { d.BuchenClick(); });
                // False opens the selected treatment for editing; true, as in the group tests,
                // enters a new one.
                frame.BehandlungBearbeiten(false);
            }},
    };
    for (const Weg &w : wege) {
        SCOPED_TRACE(w.name);
        // A fresh responder per way, so its texts hold the questions of this way alone. The
        // answers are used in order: Yes leaves the user empty, No to the document number stops
        // the booking.
        ScriptedResponder antworten;
        antworten.press(MsgDlgBtn::Yes);
        antworten.press(MsgDlgBtn::No);
        w.buchen();
        EXPECT_EQ(antworten.texts(), fragen);
        EXPECT_EQ(rows(u"SELECT BESTANDSBUCH FROM T_TIERARZTLEISTUNG"_s), QStringList{u"J"_s});
    }
    {
        ScriptedResponder antworten;
        // With both gaps accepted the same call goes through.
        antworten.press(MsgDlgBtn::Yes);
        antworten.press(MsgDlgBtn::Yes);
        frame.BuchenClick();
        EXPECT_EQ(antworten.texts(), fragen);
    }
    EXPECT_EQ(rows(u"SELECT BESTANDSBUCH FROM T_TIERARZTLEISTUNG WHERE ID = %1"_s.arg(id)),
        QStringList{u"B"_s});
    // The frame has to follow the booking by itself: from here on the treatment can only be
    // cancelled, not edited or booked again.
    EXPECT_EQ(frame.LoeschenButton()->text(), u"Stornieren"_s);
    EXPECT_FALSE(frame.BuchenButton()->isEnabled());
    EXPECT_FALSE(frame.BearbeitenButton()->isEnabled());
}

TEST_F(BehandlungTest, AFailingLinkRollsTheWholeTreatmentBack)
{
    // Animal 999 is the one whose link fails. It stands last, so the failure comes when the
    // treatment and the animals before it have had their turn, and the rollback has something to
    // undo.
    const TLongWordList tiere = liste({kuh, 11, 999});
    TframeTierarzt frame;
    frame.Init(&tiere);
    antworte(frame, [](TfrmBehandlungEdit &d) {
        d.Auswahl(u"ARZNEIMITTEL"_s)->setEditText(u"Mastisan"_s);
        d.EintragenClick();
    });
    boxes.press(MsgDlgBtn::Yes); // nobody named who administered it: keep it empty
    boxes.press(MsgDlgBtn::Yes); // nor a document number
    // The database error must reach the caller instead of ending as a quietly rejected dialog.
    EXPECT_THROW(frame.BehandlungBearbeiten(true), db::Error);
    // The frame has to end the transaction even though it leaves by an exception.
    EXPECT_FALSE(DM->TATierarztEdit().isActive());
    // Treatment, administration and links are looked at separately, since a rest in one table
    // would not show in the others.
    for (const QString &tabelle :
        {u"T_TIERARZTLEISTUNG"_s, u"T_TIERARZTANWENDUNG"_s, u"T_TIERARZTGRUPPE"_s}) {
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM "_s + tabelle), QStringList{u"0"_s})
            << tabelle.toStdString();
    }
    // The failed treatment must not be remembered by the frame either, or its list would look for
    // a row that does not exist.
    EXPECT_TRUE(frame.GruppenBehandlungen().isEmpty());
    EXPECT_EQ(frame.Liste()->rowCount(), 0);
}

TEST_F(BehandlungTest, TheGroupListShowsOnlyWhatWasEnteredThere)
{
    // Belongs to two of the three animals chosen next, yet must not appear in the group list.
    const int frueher = behandlung({kuh, 11}, {u"2024-03-01"_s});
    const TLongWordList tiere = liste({kuh, 11, 12});
    TframeTierarzt frame;
    frame.Init(&tiere);
    EXPECT_EQ(frame.TierID(), kuh);
    EXPECT_EQ(frame.Liste()->rowCount(), 0);
    // With nothing entered there is no row to act on, so entering a new treatment is all that is
    // offered.
    EXPECT_FALSE(frame.Liste()->isEnabled());
    EXPECT_TRUE(frame.NeuButton()->isEnabled());
    EXPECT_FALSE(frame.BearbeitenButton()->isEnabled());
    EXPECT_FALSE(frame.LoeschenButton()->isEnabled());

    antworte(frame, [](TfrmBehandlungEdit &d) {
        d.Auswahl(u"ARZNEIMITTEL"_s)->setEditText(u"Mastisan"_s);
        d.Auswahl(u"ANWENDER"_s)->setEditText(u"Dr. Huber"_s);
        d.Auswahl(u"BELEGNUMMER"_s)->setEditText(u"R-17"_s);
        d.QAnwendungen().setValue(u"MENGE"_s, u"20 ml"_s);
        d.QAnwendungen().setValue(u"VERABREICHUNG"_s, u"i. v."_s);
        d.EintragenClick();
    });
    frame.BehandlungBearbeiten(true);
    // The frame collects the ids of the treatments entered through it, and these make up its list.
    ASSERT_EQ(frame.GruppenBehandlungen().size(), 1);
    const int neu = frame.GruppenBehandlungen().first();
    // Two-line cells show as pairs: medicine over document number in "Mastisan/R-17", milk over
    // meat days in "5 /7 ". A side left empty keeps its '/', as in "/Dr. Huber".
    EXPECT_EQ(liste(frame),
        QStringList{u"J|15.03.2024|i. v.|20 ml|Stall/|/Dr. Huber|Mastisan/R-17|5 /7 |1"_s});
    EXPECT_EQ(
        rows(u"SELECT TIER FROM T_TIERARZTGRUPPE WHERE LEISTUNG = %1 ORDER BY TIER"_s.arg(neu)),
        (QStringList{u"10"_s, u"11"_s, u"12"_s}));
    // Each animal's own list has it as a group treatment, beside the earlier one.
    EXPECT_EQ(rows(u"SELECT ID, GRUPPE, DATUM FROM P_GET_BEHANDLUNGEN_TIER(11) "
                   "ORDER BY DATUMSORT"_s),
        (QStringList{u"%1|2|01.03.2024"_s.arg(frueher), u"%1|3|15.03.2024"_s.arg(neu)}));
    // Animal 12 has the new treatment alone, so the dates are 15 March plus 5 and plus 7 days.
    EXPECT_EQ(rows(u"SELECT MILCH_BIS, FLEISCH_BIS FROM P_GET_WARTEZEIT_TIER(12)"_s),
        QStringList{u"20.03.2024|22.03.2024"_s});
}

TEST_F(BehandlungTest, DeletingAndCancellingFollowTheStockBookState)
{
    // One booked and one open treatment side by side, since the same button deletes the one and
    // cancels the other.
    const int gebucht = behandlung({kuh}, {u"2024-03-01"_s}, u"B"_s);
    const int offen = behandlung({kuh, 11}, {u"2024-03-05"_s, u"2024-03-06"_s});
    TframeTierarzt frame;
    frame.Init(nullptr);
    frame.InitTier(kuh);
    ASSERT_EQ(frame.Liste()->rowCount(), 2);
    // The two administrations of one treatment share a row, a line for each date.
    EXPECT_EQ(frame.Liste()->cellText(1, 1), u"05.03.2024\n06.03.2024"_s);

    // A group treatment is deleted for every animal, with its administrations.
    LocateInteger(frame.QListe(), u"ID"_s, offen);
    // The button's text follows the row the query stands on, so moving the cursor is enough to
    // change it.
    EXPECT_EQ(frame.LoeschenButton()->text(), u"Löschen"_s);
    // The answer is queued before the click, because the question is asked and answered inside it.
    boxes.press(MsgDlgBtn::Yes);
    frame.LoeschenClick();
    EXPECT_EQ(boxes.texts().last(),
        u"Diese Behandlung ist eine Gruppenbehandlung.\nDie Löschung ist für alle betroffenen "
        "Tiere gültig.\nWollen Sie die ausgewählte Behandlung wirklich löschen?"_s);
    // Administrations and links must go with the treatment, for animal 11 as well, though it was
    // deleted from the cow's list.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TIERARZTANWENDUNG WHERE LEISTUNG = %1"_s.arg(offen)),
        QStringList{u"0"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TIERARZTGRUPPE WHERE LEISTUNG = %1"_s.arg(offen)),
        QStringList{u"0"_s});

    // A booked one is cancelled and stays, struck out on light red.
    ASSERT_EQ(frame.Liste()->rowCount(), 1);
    // With the open treatment gone the list stands on the booked one, and the button offers to
    // cancel.
    EXPECT_EQ(frame.LoeschenButton()->text(), u"Stornieren"_s);
    // First the refusal: No must leave the state at B, so that the Yes below finds a booked
    // treatment.
    boxes.press(MsgDlgBtn::No);
    frame.LoeschenClick();
    EXPECT_EQ(rows(u"SELECT BESTANDSBUCH FROM T_TIERARZTLEISTUNG"_s), QStringList{u"B"_s});
    boxes.press(MsgDlgBtn::Yes);
    frame.LoeschenClick();
    EXPECT_EQ(
        boxes.texts().last(), u"Wollen Sie die ausgewählte Behandlung wirklich stornieren?"_s);
    // The row keeps its id and only its state changes from B to S.
    EXPECT_EQ(rows(u"SELECT ID, BESTANDSBUCH FROM T_TIERARZTLEISTUNG"_s),
        QStringList{u"%1|S"_s.arg(gebucht)});
    ASSERT_EQ(frame.Liste()->rowCount(), 1);
    const GridCellStyle stil = frame.Liste()->cellStyle(0, 2);
    EXPECT_TRUE(stil.strikeOut);
    EXPECT_EQ(stil.background, QColor(255, 160, 160));
    EXPECT_TRUE(frame.NeuButton()->isEnabled());
    // Cancelled is a final state: the treatment can be neither edited nor booked nor cancelled a
    // second time.
    for (QPushButton *b : {frame.BearbeitenButton(), frame.BuchenButton(), frame.LoeschenButton()})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
}

TEST_F(BehandlungTest, EveryOpenListFollowsAChangeMadeElsewhere)
{
    TframeTierarzt eins, zwei;
    eins.Init(nullptr);
    eins.InitTier(kuh);
    zwei.Init(nullptr);
    zwei.InitTier(11);
    ASSERT_EQ(eins.Liste()->rowCount() + zwei.Liste()->rowCount(), 0);
    // Written straight to the database; the test tells neither list about it.
    behandlung({kuh, 11}, {u"2024-03-10"_s});
    // The lists are refreshed through the event loop, so the test has to keep it running. It goes
    // on as soon as both show the row and gives up after 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return eins.Liste()->rowCount() == 1 && zwei.Liste()->rowCount() == 1; }, 5000));
}

TEST_F(BehandlungTest, TheGroupWindowWarnsAboveTenAnimalsAndOpensTheDialogOnce)
{
    QList<int> ids{kuh, 11, 12};
    for (int id = 20; id < 28; ++id) {
        // The ids 20 to 27 added to the three present animals make eleven, one more than the
        // limit. arg() replaces every %1 in the text, so number, name and id agree.
        exec(
            {u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
             "RASSE) "
             "VALUES (%1, 'DE 09 000 000%1', 'Kuh %1', '2020-01-01', 'W', 'B', 'N', 2)"_s.arg(id)});
        ids << id;
    }
    struct Fall
    {
        const char *name;
        int anzahl;
        QStringList texte;
    };
    // The two rows lie on either side of the limit: ten animals pass silently, eleven bring the
    // message.
    const Fall faelle[] = {
        {"ten", 10, {}},
        {"eleven", 11,
            {u"Sie haben 11 Tiere ausgewählt.\nIm Bestandsbuch können aus Gründen der "
             "Darstellung\nmaximal 10 Tiere explizit aufgeführt werden.\nGeben Sie deshalb im "
             "Feld >Standort< auch\ndie Tiergruppe an,\nz.B.: \"Kuhstall, laktierende Kühe\"."_s}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        ScriptedResponder antworten;
        const TLongWordList tiere = liste(ids.mid(0, f.anzahl));
        TfrmGruppenbehandlung fenster;
        fenster.Init(tiere);
        int dialoge = 0;
        // Counts how often the dialog is opened and turns it down, so that no treatment is stored.
        antworte(*fenster.frameTierarzt1(), [&dialoge](TfrmBehandlungEdit &d) {
            ++dialoge;
            d.reject();
        });
        // A window is activated again whenever the user comes back to it. The second call must
        // bring neither another dialog nor another warning, which is why the complete list of
        // texts is compared.
        fenster.Aktiviert();
        fenster.Aktiviert();
        EXPECT_EQ(dialoge, 1);
        EXPECT_EQ(antworten.texts(), f.texte);
        EXPECT_EQ(fenster.frameTierarzt1()->Liste()->rowCount(), 0);
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TIERARZTLEISTUNG"_s), QStringList{u"0"_s});
    }
}

namespace {

// A Qt message handler is a plain function without a context of its own, so what it collects has
// to live outside the tests.
QStringList g_qtWarnungen;

// Collected messages are not passed on to the previous handler. Debug and info messages are
// dropped.
void warnungMerken(QtMsgType typ, const QMessageLogContext &, const QString &text)
{
    // The offscreen platform's own notes are no fault of the grid.
    if (typ != QtDebugMsg && typ != QtInfoMsg && !text.startsWith(u"This plugin does not support"))
        g_qtWarnungen.append(text);
}

// Qt's warnings go to g_qtWarnungen, emptied first, until the returned guard ends.
[[nodiscard]] auto warnungenMerken()
{
    g_qtWarnungen.clear();
    const QtMessageHandler vorher = qInstallMessageHandler(warnungMerken);
    // The caller must keep the guard in a variable: dropped at once, it would put the old handler
    // back before anything was recorded.
    return qScopeGuard([vorher] { qInstallMessageHandler(vorher); });
}

} // namespace

// An administration typed with the keyboard only: Enter opens each next cell of the row (the
// route's pick list when it is empty), and what the stock book stores is what was typed:
// the editors take no more than the columns hold, and a longer text is refused, never cut.
TEST_F(BehandlungTest, AnAdministrationRowIsTypedWithEnterAndStoredWhole)
{
    const auto dialog = neueBehandlung();
    TfrmBehandlungEdit &d = *dialog;
    zeigen(d);
    TAnwendungenGrid *g = d.Anwendungen();
    // Begins after the dialog is shown and, being declared later, ends before it is destroyed, so
    // just the typing in between is recorded.
    const auto warnungen = warnungenMerken();

    g->setFocus();
    g->setCurrentCell(0, 0);
    // No editor is open yet, so this key goes to the grid itself. The date is already filled in
    // and Enter moves on to the route.
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g->currentColumn(), 1);
    // indexWidget() gives the editor open in a cell, or null if there is none.
    auto *route = qobject_cast<QComboBox *>(g->indexWidget(g->currentIndex()));
    ASSERT_TRUE(route) << "the route cell is open for typing";
    EXPECT_TRUE(route->view()->isVisible()) << "an empty route opens its list";
    // With the list closed the keys go into the text field, as for a person who types instead of
    // choosing.
    route->hidePopup();
    ASSERT_TRUE(route->lineEdit());
    EXPECT_EQ(route->lineEdit()->maxLength(), 10);
    QTest::keyClicks(QApplication::focusWidget(), u"oral"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g->currentColumn(), 2);
    auto *menge = qobject_cast<QComboBox *>(g->indexWidget(g->currentIndex()));
    ASSERT_TRUE(menge) << "the amount cell is open for typing";
    ASSERT_TRUE(menge->lineEdit());
    EXPECT_EQ(menge->lineEdit()->maxLength(), 10);
    // Exactly ten characters, the most the field takes; "2 Tabletten" below has eleven.
    QTest::keyClicks(QApplication::focusWidget(), u"2 Tablette"_s);
    // Queued before Enter, since leaving the last cell of the row asks the question at once.
    boxes.press(MsgDlgBtn::No); // "Weitere Anwendung eingeben?"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(d.QAnwendungen().field(u"VERABREICHUNG"_s).asString(), u"oral"_s);
    EXPECT_EQ(d.QAnwendungen().field(u"MENGE"_s).asString(), u"2 Tablette"_s);
    EXPECT_EQ(boxes.texts(), QStringList{u"Weitere Anwendung eingeben?"_s});
    // Qt reports a cell editor it could not open merely as a warning, so an empty list shows that
    // no Enter went astray.
    EXPECT_TRUE(g_qtWarnungen.isEmpty()) << g_qtWarnungen.join(u" / "_s).toStdString();

    // A longer text that reaches the grid otherwise is refused with the reason (a route that is
    // none of the list's values is refused as such, see below).
    g->setCellText(0, 2, u"2 Tabletten"_s);
    EXPECT_EQ(boxes.texts().last(), u"Menge darf höchstens 10 Zeichen lang sein."_s);
    // The same eleven characters get another message here, because a route is checked against the
    // list of values.
    g->setCellText(0, 1, u"2 Tabletten"_s);
    EXPECT_TRUE(boxes.texts().last().startsWith(u"Verabreichung \"2 Tabletten\""_s));
    EXPECT_EQ(d.QAnwendungen().field(u"VERABREICHUNG"_s).asString(), u"oral"_s);
    EXPECT_EQ(d.QAnwendungen().field(u"MENGE"_s).asString(), u"2 Tablette"_s);
    d.reject();
}

// The whole treatment typed with Enter as a farmer does it: from the first field down to the
// document number, on into the administrations' "Datum", the route chosen in its open pick list
// with Enter, which moves on, so the amount typed next lands in "Menge" and the route stays one
// of the list's values.
TEST_F(BehandlungTest, EnterWalksTheTreatmentAndThePickListTakesTheChoiceAndMovesOn)
{
    const auto dialog = neueBehandlung();
    TfrmBehandlungEdit &d = *dialog;
    zeigen(d);
    TAnwendungenGrid *g = d.Anwendungen();
    const auto warnungen = warnungenMerken();
    // Sends the key to whatever has the focus, so the walk itself is tested: a field that does not
    // pass the focus on makes the next check fail.
    const auto enter = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };

    // The count of eight Enters holds only from this field, so the start is checked before it.
    ASSERT_EQ(QApplication::focusWidget(), d.Auswahl(u"STANDORT"_s));
    // Standort, Kategorie, Behandlungsgrund, Anwender, Arzneimittel, three periods.
    for (int i = 0; i < 8; ++i)
        enter();
    // Stops here if the walk went wrong, as the text typed next would land in another field.
    ASSERT_EQ(QApplication::focusWidget(), d.Auswahl(u"BELEGNUMMER"_s));
    QTest::keyClicks(QApplication::focusWidget(), u"B-7"_s);
    enter();
    ASSERT_TRUE(g->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == g)
        << "Enter in the document number goes on into the administrations";
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 0);

    enter();
    ASSERT_EQ(g->currentColumn(), 1);
    auto *route = qobject_cast<QComboBox *>(g->indexWidget(g->currentIndex()));
    ASSERT_TRUE(route);
    ASSERT_TRUE(route->view()->isVisible()) << "an empty route opens its list";
    // The position is looked up instead of written down, so the test holds if the list gets
    // another order.
    const int mam = int(TAnwendungenGrid::Verabreichungen().indexOf(u"i. mam."_s));
    // The list starts without a choice or on the first entry: go to "i. mam." from the top.
    QTest::keyClick(route->view(), Qt::Key_Home);
    for (int i = 0; i < mam; ++i)
        QTest::keyClick(route->view(), Qt::Key_Down);
    // Sent to the list and not to the cell, since an open list receives the keys itself.
    QTest::keyClick(route->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(route->view()->isVisible());
    // One Enter has to close the list, store the route and open the amount. If it stayed on the
    // route, the "1 I" typed next would run into "i. mam.".
    EXPECT_EQ(g->currentColumn(), 2) << "the choice moves on to the amount";
    QTest::keyClicks(QApplication::focusWidget(), u"1 I"_s);
    boxes.press(MsgDlgBtn::No); // "Weitere Anwendung eingeben?"
    enter();
    // Answering No ends the rows and leads on to the button, so the next Enter presses it.
    EXPECT_EQ(QApplication::focusWidget(), d.EintragenButton());
    EXPECT_EQ(d.QAnwendungen().field(u"VERABREICHUNG"_s).asString(), u"i. mam."_s);
    EXPECT_EQ(d.QAnwendungen().field(u"MENGE"_s).asString(), u"1 I"_s);
    EXPECT_EQ(d.QBehandlungenEdit().field(u"BELEGNUMMER"_s).asString(), u"B-7"_s);
    EXPECT_EQ(boxes.texts(), QStringList{u"Weitere Anwendung eingeben?"_s});
    EXPECT_TRUE(g_qtWarnungen.isEmpty()) << g_qtWarnungen.join(u" / "_s).toStdString();
    // The walk ends where it led: Enter on "Eintragen" saves, here refused by the stock book's
    // check, since this walk left the user empty.
    enter();
    // The message at index 0 is the question about another administration. value() gives an empty
    // text if there is no second one, so the check fails instead of reading past the end.
    EXPECT_TRUE(boxes.texts().value(1).startsWith(u"Das Feld >Anwender< ist im Bestandsbuch"_s))
        << "Enter on Eintragen did nothing";
    // The refusal leaves the dialog open, so it is closed here.
    if (d.isVisible())
        d.reject();
}

// A route is one of the list's values: typed in another spelling it is taken as the list
// writes it, anything else is refused with the values and the cell keeps the stored route.
TEST_F(BehandlungTest, ARouteIsOneOfTheListsValuesOrRefused)
{
    const auto dialog = neueBehandlung();
    TfrmBehandlungEdit &d = *dialog;
    TAnwendungenGrid *g = d.Anwendungen();
    struct Fall
    {
        const char *name;
        QString getippt;
        QString gespeichert;
        bool abgelehnt;
    };
    // The rows build on each other in the same cell: the second stores "i. mam.", and the two
    // refused entries after it must leave just that in place. Their order matters.
    const Fall faelle[] = {
        {"a value", u"oral"_s, u"oral"_s, false},
        {"other case and blanks", u" I. MAM. "_s, u"i. mam."_s, false},
        {"run into by the next text", u"i. mam.1 I"_s, u"i. mam."_s, true},
        {"not a route", u"Tablette"_s, u"i. mam."_s, true},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // boxes keeps the messages of the whole test, so the count beforehand marks where those of
        // this row begin.
        const int vorher = int(boxes.texts().size());
        g->setCellText(0, 1, fall.getippt);
        EXPECT_EQ(d.QAnwendungen().field(u"VERABREICHUNG"_s).asString(), fall.gespeichert);
        const QStringList texte = boxes.texts().mid(vorher);
        if (fall.abgelehnt) {
            ASSERT_EQ(texte.size(), 1);
            EXPECT_TRUE(texte.front().startsWith(u"Verabreichung"_s))
                << texte.front().toStdString();
            // The message must name the values that can be entered, here checked by the first
            // three.
            EXPECT_TRUE(texte.front().contains(u"s. c., i. m., i. v."_s));
        } else {
            EXPECT_TRUE(texte.isEmpty());
        }
    }
    d.reject();
}

// A date typed into an administration that is no date stays in its cell as typed, the dialog
// names it, and "Eintragen" stores nothing until it is mended.
TEST_F(BehandlungTest, ATypedDateThatIsNoDateIsNamedAndNothingIsStored)
{
    const int id = behandlung({kuh}, {u"2024-03-01"_s});
    // February never has 31 days and 2023 was no leap year, so these two only look like dates.
    // "1302" must be refused as well, not completed into a date.
    for (const QString &text : {u"31.02.2024"_s, u"29.02.2023"_s, u"1302"_s}) {
        SCOPED_TRACE(text.toStdString());
        DM->TATierarztEdit().start();
        TfrmBehandlungEdit d;
        // Init takes the id by reference and needs a variable of its own; id stays unchanged for
        // the next round.
        int leistung = id;
        d.Init(leistung, kuh, false);
        zeigen(d);
        TAnwendungenGrid *g = d.Anwendungen();
        g->setFocus();
        g->setCurrentCell(0, 0);
        // F2 opens the cell for editing without leaving it, and the date is edited in a plain text
        // field.
        QTest::keyClick(g, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        // Selected first, so the typed text replaces the stored date instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        const int vorher = int(boxes.texts().size());
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts().mid(vorher), QStringList{text + u" ist kein gültiges Datum"_s});
        EXPECT_EQ(g->item(0, 0)->text(), text) << "the typed text stays";
        EXPECT_EQ(g->currentColumn(), 0);

        // The bad text is named a second time, and the count of two below shows that no other
        // question came before it.
        d.EintragenButton()->click();
        EXPECT_TRUE(d.isVisible()) << "nothing is stored";
        EXPECT_EQ(boxes.texts().mid(vorher).size(), 2);
        EXPECT_EQ(boxes.texts().last(), text + u" ist kein gültiges Datum"_s);
        // The cursor goes back to the cell in question, so that it can be mended at once.
        EXPECT_EQ(g->currentRow(), 0);
        EXPECT_EQ(g->currentColumn(), 0);

        // Mended, it is stored.
        g->setCellText(0, 0, u"2.3.24"_s);
        d.EintragenButton()->click();
        EXPECT_FALSE(d.isVisible()) << boxes.texts().join(u" / "_s).toStdString();
        // The short form is taken too: "2.3.24" is read as 2 March 2024.
        EXPECT_EQ(d.QAnwendungen().field(u"DATUM"_s).asDate(), QDate(2024, 3, 2));
        // Ends this round's transaction, as the next round starts it anew for its own dialog.
        DM->TATierarztEdit().rollback();
    }
}

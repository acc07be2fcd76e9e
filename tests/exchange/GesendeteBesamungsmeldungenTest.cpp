// The list of sent insemination reports: the parameter dialog's statement and settings, and the
// list window deleting entries and queuing a report again.
#include "HITFixture.h"
#include "support/Bildschirmfoto.h"

#include <controls/HVDateEdit.h>
#include <core/lists/FInternListeWahl.h>
#include <core/mainwindow/Openers.h>
#include <db/DataSet.h>
#include <exchange/ExchangeOeffner.h>
#include <exchange/FGesendeteBesamungsmeldungen.h>

#include <QComboBox>
#include <QDateTime>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

class GesendeteBesamungsmeldungen : public HITFixture
{
protected:
    void SetUp() override
    {
        HITFixture::SetUp();
        // The station list is changed between StartUpdate() and EndeUpdate(), as in the other
        // station tests.
        Einstellungen->StartUpdate();
        Einstellungen->SetEigenbesamungStationen(u"GRUB;BVN"_s);
        Einstellungen->EndeUpdate();
        kuh = tier(u"DE 09 123 45678"_s, u"Berta"_s, QDate(2019, 5, 1));
        besamungId = besamung(kuh, QDate(2024, 2, 20));
        // Day offsets from 1 March: 4 gives 5 March, 10 gives 11 March and 30 gives 31 March. Of
        // the four reports, the ones of 5 and 31 March belong to Grub in March; the others differ
        // in station or month.
        const QDate maerz(2024, 3, 1);
        meldung(besamungId, QDateTime(maerz.addDays(4), QTime(9, 0)), u"GRUB"_s);
        // Sent at 23:00 on the last day of the period. It is found only if the upper limit covers
        // the whole of 31 March and not just its first moment.
        meldung(besamungId, QDateTime(maerz.addDays(30), QTime(23, 0)), u"GRUB"_s);
        meldung(besamungId, QDateTime(maerz.addDays(10), QTime(9, 0)), u"BVN"_s);
        meldung(besamungId, QDateTime(QDate(2024, 5, 2), QTime(9, 0)), u"GRUB"_s);
    }

    // Adds an insemination and returns the ID the database gave it, or 0 if the statement returned
    // no row.
    int besamung(int tierId, QDate datum)
    {
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta,
            u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) "
            "VALUES (:T, :D, 1, 'ROMEO', 'DE 123') RETURNING ID"_s);
        q.setParam(u"T"_s, tierId);
        q.setParam(u"D"_s, datum);
        q.execute();
        const int id = q.next() ? q.field(0).asInt(0) : 0;
        q.close();
        // Without the commit the row would stay invisible to the other transactions that read it
        // later.
        ta.commit();
        return id;
    }

    // The animal is taken from the member kuh, so kuh has to be set before the first call.
    void meldung(int besamung, const QDateTime &gesendet, const QString &station)
    {
        exec(u"INSERT INTO T_BESAMUNGSMELDUNG (BESAMUNG, TIER, GESENDET, STATION, WERTE) "
             "VALUES (:B, :T, :G, :S, 'KNR=1')"_s,
            {{u"B"_s, besamung}, {u"T"_s, kuh}, {u"G"_s, gesendet}, {u"S"_s, station}});
    }

    // The dialog set to Grub, March 2024 typed backwards, ordered by sending.
    void maerzGrub(TfrmGesendeteBesamungsmeldungen &dialog)
    {
        // The later date goes into the first field on purpose, so each test using this helper also
        // runs through the exchange of the two dates.
        dialog.von->setDate(QDate(2024, 3, 31));
        dialog.bis->setDate(QDate(2024, 3, 1));
        dialog.Station->setCurrentIndex(dialog.Station->findText(u"Grub"_s));
        dialog.Sortierung->setCurrentIndex(1);
        // Takes over the fields: it stores the period and builds the statements that oeffne()
        // passes on.
        dialog.UpdateData();
    }

    // Finds the list design by its condition text and not by a fixed number. Without such a row
    // the result is 0.
    int designId()
    {
        return rows(u"SELECT ID FROM T_LISTEN WHERE BEDINGUNGEN = 'GESENDETEBESAMUNGSMELDUNGEN'"_s)
            .value(0)
            .toInt();
    }

    // The list window over what the dialog chose, as the chooser opens it.
    void oeffne(TfrmListeGesendeteBesamungsmeldungen &fenster,
        const TfrmGesendeteBesamungsmeldungen &dialog)
    {
        // Title and statements come from the dialog, so UpdateData() must have run before. Fields
        // changed after that do not reach the window.
        fenster.Init(designId(), -1, dialog.Designs->TitelExt, dialog.Designs->SQL,
            dialog.Designs->SQL_SW, true);
        fenster.SetMdiKind(false);
    }

    // Each row is one text with its columns joined by "|", in the order of sending. Reports still
    // waiting have a null GESENDET and are left out.
    QStringList gesendet()
    {
        return rows(u"SELECT STATION, GESENDET FROM T_BESAMUNGSMELDUNG WHERE GESENDET IS NOT NULL "
                    "ORDER BY GESENDET"_s);
    }

    int kuh = 0;
    int besamungId = 0;
};

} // namespace

TEST_F(GesendeteBesamungsmeldungen, DerDialogFragtDenZeitraumInDerRichtigenReihenfolgeAb)
{
    TfrmGesendeteBesamungsmeldungen dialog;
    EXPECT_EQ(dialog.windowTitle(), u"Gesendete Besamungsmeldungen"_s);
    QStringList stationen;
    for (int i = 0; i < dialog.Station->count(); ++i)
        stationen << dialog.Station->itemText(i);
    // The entry for all stations comes first, followed by the configured codes GRUB and BVN under
    // their full names.
    EXPECT_EQ(stationen, (QStringList{u"Alle Stationen"_s, u"Grub"_s, u"BV Neustadt/Aisch"_s}));
    EXPECT_EQ(dialog.Sortierung->currentText(), u"Besamung"_s);

    maerzGrub(dialog);
    // The dates are put in order for the settings and the statement only: 31 March to 1 March is
    // stored as 1 March to 31 March.
    EXPECT_EQ(Einstellungen->GetValueDate(sGesendeteBesamungsmeldungenVon), QDate(2024, 3, 1));
    EXPECT_EQ(Einstellungen->GetValueDate(sGesendeteBesamungsmeldungenBis), QDate(2024, 3, 31));
    EXPECT_EQ(dialog.von->date(), QDate(2024, 3, 31)); // the fields keep what was typed
    // The upper limit passed on is the day after the last one, 1 April for a period ending on 31
    // March, so that reports sent during the last day count.
    EXPECT_TRUE(dialog.Designs->SQL.endsWith(
        u"FROM P_GET_BESGESENDET('2024-03-01', '2024-04-01') WHERE STATION = 'GRUB' ORDER BY "
        "GESENDET NULLS LAST, BESAMUNGSSCHEIN NULLS LAST, DATUM NULLS LAST"_s))
        << dialog.Designs->SQL.toStdString();
    // The second statement yields the animals behind the reports, with TIERID under the name ID.
    EXPECT_TRUE(dialog.Designs->SQL_SW.startsWith(u"SELECT TIERID ID, NAME, NUMMER\nFROM "_s));
    EXPECT_EQ(dialog.Designs->TitelExt, u"von 01.03.2024 bis 31.03.2024"_s);
    EXPECT_EQ(dialog.Designs->Designs().size(), 1); // the shipped design

    // Entry 0 drops the station condition. The two blanks before ORDER BY mark its empty place and
    // are part of the expected text.
    dialog.Station->setCurrentIndex(0);
    dialog.Sortierung->setCurrentIndex(0);
    dialog.UpdateData();
    EXPECT_TRUE(dialog.Designs->SQL.endsWith(
        u"('2024-03-01', '2024-04-01')  ORDER BY DATUM NULLS LAST, BESAMUNGSSCHEIN NULLS LAST"_s))
        << dialog.Designs->SQL.toStdString();
}

TEST_F(GesendeteBesamungsmeldungen, LoeschenBetrifftNurDieGeladeneListe)
{
    TfrmGesendeteBesamungsmeldungen dialog;
    maerzGrub(dialog);
    TfrmListeGesendeteBesamungsmeldungen fenster;
    oeffne(fenster, dialog);
    // The two Grub reports of March. The checks below count down from here, so a different number
    // ends the test at once.
    ASSERT_EQ(fenster.QDaten().rowCount(), 2);
    bildschirmfoto(dialog, u"GesendeteBesamungsmeldungen"_s);
    fenster.resize(1100, 200);
    bildschirmfoto(fenster, u"ListeGesendeteBesamungsmeldungen"_s);
    // The actions are brought up to date by this call, so it is repeated after the list has been
    // emptied.
    fenster.UpdateAktionen();
    EXPECT_TRUE(fenster.Aktion(u"actMeldungErneutSenden"_s)->isEnabled());

    {
        ScriptedResponder boxen;
        boxen.press(MsgDlgBtn::No);
        fenster.AlleEintraegeLoeschen();
        EXPECT_EQ(boxen.texts(), QStringList{u"Sollen wirklich alle Einträge gelöscht werden?"_s});
        EXPECT_EQ(boxen.shown().first().defaultButton, 1);
    }
    // After "No" all four sent reports are still in the table.
    EXPECT_EQ(gesendet().size(), 4);

    // EintragLoeschen() works on the current row, so one is chosen first. The list goes from 2 to
    // 1 and the table from 4 to 3.
    fenster.QDaten().setCurrentRow(0);
    fenster.EintragLoeschen();
    EXPECT_EQ(fenster.QDaten().rowCount(), 1);
    EXPECT_EQ(gesendet().size(), 3);

    {
        ScriptedResponder boxen;
        boxen.press(MsgDlgBtn::Yes);
        fenster.AlleEintraegeLoeschen();
    }
    EXPECT_EQ(fenster.QDaten().rowCount(), 0);
    fenster.UpdateAktionen();
    EXPECT_FALSE(fenster.Aktion(u"actEintragLoeschen"_s)->isEnabled());
    EXPECT_FALSE(fenster.Aktion(u"actAlleEintraegeLoeschen"_s)->isEnabled());
    // An empty list leaves nothing to delete or to send again, so all three actions have to be
    // off.
    EXPECT_FALSE(fenster.Aktion(u"actMeldungErneutSenden"_s)->isEnabled());
    // Another station's and another month's reports stay.
    EXPECT_EQ(
        gesendet(), (QStringList{u"BVN|11.03.2024 09:00:00"_s, u"GRUB|02.05.2024 09:00:00"_s}));
}

TEST_F(GesendeteBesamungsmeldungen, ErneutSendenStelltEineNeueMeldungAn)
{
    TfrmGesendeteBesamungsmeldungen dialog;
    maerzGrub(dialog);
    TfrmListeGesendeteBesamungsmeldungen fenster;
    oeffne(fenster, dialog);
    // Sending again refers to the current row, here the report of 5 March.
    fenster.QDaten().setCurrentRow(0);
    {
        ScriptedResponder boxen;
        // Called twice on purpose: a pending report for the same insemination does not stop
        // another one from being queued.
        fenster.MeldungErneutSenden();
        fenster.MeldungErneutSenden();
        EXPECT_EQ(boxen.texts(), QStringList(2, u"Die Meldung wurde erneut vorbereitet."_s));
    }
    // Twice on the same entry: two pending reports of the same insemination; the sent one stays.
    EXPECT_EQ(rows(u"SELECT BESAMUNG, TIER, WERTE, STATION FROM T_BESAMUNGSMELDUNG "
                   "WHERE GESENDET IS NULL"_s),
        QStringList(2, u"%1|%2||"_s.arg(besamungId).arg(kuh)));
    // The new reports have no date of sending, so neither the list nor the number of sent reports
    // changes.
    EXPECT_EQ(fenster.QDaten().rowCount(), 2);
    EXPECT_EQ(gesendet().size(), 4);

    // Once the insemination is gone the report cannot be queued again.
    exec(u"DELETE FROM T_BESAMUNGSMELDUNG WHERE GESENDET IS NULL"_s);
    exec(u"DELETE FROM T_BESAMUNGEN WHERE ID = :B"_s, {{u"B"_s, besamungId}});
    // Reads the list again after the insemination has been deleted; the row is then chosen anew
    // for the next attempt.
    fenster.UpdateListe();
    fenster.QDaten().setCurrentRow(0);
    {
        ScriptedResponder boxen;
        fenster.MeldungErneutSenden();
        EXPECT_EQ(boxen.texts(),
            QStringList{u"Diese Meldung kann nicht erneut gesendet werden,\nda die dazugehörige "
                        "Besamung nicht mehr vorhanden ist.\nGeben Sie statt dessen eine manuelle "
                        "Meldung ein."_s});
    }
    // The refusal has to leave the table alone, not just show its message.
    EXPECT_TRUE(rows(u"SELECT ID FROM T_BESAMUNGSMELDUNG WHERE GESENDET IS NULL"_s).isEmpty());
}

TEST_F(GesendeteBesamungsmeldungen, DasHauptfensterOeffnetDenDialog)
{
    // A copy of the table of openers. It is put back at the end so that the registration does not
    // carry over into other tests.
    const auto alt = Oeffner();
    RegistriereExchangeOeffner();
    EXPECT_TRUE(DialogVorhanden(Dialog::GesendeteBesamungsmeldungen));
    Oeffner() = alt;
}

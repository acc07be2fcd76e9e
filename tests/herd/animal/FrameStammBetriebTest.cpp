// The farm-site periods page on a real database: the chain check before a save (also the
// second save of a faulty chain), the checks of one period, deleting a period.
#include "herd/FrameStammSeitenFixture.h"

#include <herd/animal/FrameStammBetrieb.h>

#include <controls/DBHVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <herd/animal/FrameStammTierAuswahlBox.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kZeitraumLuecke = u"Das Zeitraum-Ende muß mit dem folgenden Beginn übereinstimmen."_s;
const QString kLetzter = u"Das Zeitraum-Ende beim letzten Eintrag muss\nmit dem \"Verkauft\"-Datum "
                         "übereinstimmen.\n\nDas \"Verkauft\"-Datum lautet: 30.06.2023"_s;
const QString kHinweisZeitraum
    = u"\n\nDrücken Sie auf Rückgängig, um die gesamte \nBearbeitung rückgängig zu machen."_s;

class FrameStammBetriebTest : public FrameStammSeitenFixture
{
protected:
    void SetUp() override
    {
        FrameStammSeitenFixture::SetUp();
        tier(1, u"Berta"_s, u"DE 01"_s, u"2020-01-01"_s);
        m_seite = seite<TframeStammBetrieb>(TSeite::ssBetriebsstaetten);
        m_aktSeite = TSeite::ssBetriebsstaetten;
    }

    // Periods of animal 1 as "stall:von..bis" separated by blanks.
    void zeitraeume(const QString &kette)
    {
        QStringList sql{u"DELETE FROM T_STAELLE"_s};
        for (const QString &teil : kette.split(u' ', Qt::SkipEmptyParts)) {
            const QStringList stallRest = teil.split(u':');
            const QStringList grenzen = stallRest.at(1).split(u".."_s);
            const QString bis
                = grenzen.value(1).isEmpty() ? u"NULL"_s : u"'%1'"_s.arg(grenzen.value(1));
            sql.append(
                u"INSERT INTO T_STAELLE (TIER, STALL, VON, BIS) VALUES (1, %1, '%2', %3)"_s.arg(
                    stallRest.at(0), grenzen.at(0), bis));
        }
        exec(sql);
    }

    QStringList gespeichert()
    {
        return rows(u"SELECT STALL, VON, BIS FROM T_STAELLE WHERE TIER = 1 ORDER BY VON"_s);
    }

    TframeStammBetrieb *m_seite = nullptr;
};

TEST_F(FrameStammBetriebTest, ListsThePeriodsWithSiteAndFarmGroup)
{
    zeitraeume(u"1:2020-01-01..2022-03-01 3:2022-03-01.."_s);
    laden(1);
    EXPECT_EQ(m_seite->GetPageTitle(), u"Betriebsstätten"_s);
    db::DataSet &z = m_seite->Zeitraeume();
    ASSERT_EQ(z.rowCount(), 2);
    QStringList zeilen;
    for (int row = 0; row < z.rowCount(); ++row) {
        z.setCurrentRow(row);
        zeilen.append(QStringList{z.field(u"BEZEICHNUNG"_s).asString().trimmed(),
            z.field(u"VON"_s).asString(), z.field(u"BIS"_s).asString(),
            z.field(u"GRUPPE"_s).asString().trimmed(), z.field(u"BNR"_s).asString().trimmed(),
            z.field(u"GV"_s).asString().trimmed()}
                          .join(u'|'));
    }
    EXPECT_EQ(zeilen,
        (QStringList{u"Stall|01.01.2020|01.03.2022|Hof|276091111111111|T"_s,
            u"Pachtstall|01.03.2022||Pacht|276092222222222|F"_s}));
}

// A chain is checked on the first save after it or the animal's dates changed. A fault is
// reported once: shown on this page the save is held up for the correction, and the next save
// passes (the user may keep the chain); with another page in front the save goes on.
TEST_F(FrameStammBetriebTest, AFaultIsReportedOnceAndTheNextSavePasses)
{
    struct Case
    {
        const char *name;
        QString kette;
        QString verkauft; // empty: not sold
        QString meldung; // empty: the chain passes
        QString fokusVon{}; // VON of the period the grid shows after the message
    };
    const Case cases[] = {
        {"one open period", u"1:2020-01-01.."_s, {}, {}},
        {"two periods that meet", u"1:2020-01-01..2022-03-01 2:2022-03-01.."_s, {}, {}},
        {"a gap of one day", u"1:2020-01-01..2022-03-01 2:2022-03-02.."_s, {}, kZeitraumLuecke,
            u"02.03.2022"_s},
        {"sold, last period open", u"1:2020-01-01..2022-03-01 2:2022-03-01.."_s, u"2023-06-30"_s,
            kLetzter, u"01.03.2022"_s},
        {"sold on the last day", u"1:2020-01-01..2023-06-30"_s, u"2023-06-30"_s, {}},
        {"end before birth", u"1:2019-06-01..2019-12-31 2:2019-12-31.."_s, {},
            u"Die Zeiträume stimmen nicht mit dem Geburtsdatum überein.\n\n"
            "Das Geburtsdatum lautet: 01.01.2020"_s,
            u"01.06.2019"_s},
    };
    for (const bool gezeigt : {true, false}) {
        m_aktSeite = gezeigt ? TSeite::ssBetriebsstaetten : TSeite::ssStammdaten;
        m_seite->setVisible(gezeigt);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (gezeigt ? ", page shown" : ", page hidden"));
            zeitraeume(c.kette);
            laden(1);
            // The user sets the sold date (or clears it): the chain must agree again.
            if (c.verkauft.isEmpty())
                m_tier->setNull(u"VERKAUFT"_s);
            else
                m_tier->setValue(u"VERKAUFT"_s, QDate::fromString(c.verkauft, Qt::ISODate));
            ASSERT_FALSE(m_seite->BetriebsstaettenValid());
            ScriptedResponder boxes;
            const bool ok = gelingt([&] { m_seite->TestDaten(); });
            EXPECT_FALSE(m_info.Validierung);
            EXPECT_TRUE(m_seite->BetriebsstaettenValid());
            if (c.meldung.isEmpty()) {
                EXPECT_TRUE(ok);
                EXPECT_TRUE(boxes.texts().isEmpty());
                continue;
            }
            EXPECT_EQ(ok, !gezeigt);
            EXPECT_EQ(boxes.texts(), QStringList{c.meldung});
            EXPECT_EQ(m_seite->Zeitraeume().field(u"VON"_s).asString(), c.fokusVon);
            EXPECT_TRUE(gelingt([&] { m_seite->TestDaten(); })) << "reported once";
            EXPECT_EQ(boxes.texts().size(), 1);
        }
    }
}

TEST_F(FrameStammBetriebTest, ChangingTheSoldDateMakesTheCheckDue)
{
    zeitraeume(u"1:2020-01-01.."_s);
    laden(1);
    m_seite->show();
    ScriptedResponder boxes;
    EXPECT_TRUE(gelingt([&] { m_seite->TestDaten(); })); // nothing changed: no check due
    m_tier->setValue(u"VERKAUFT"_s, QDate(2023, 6, 30));
    EXPECT_FALSE(m_seite->BetriebsstaettenValid());
    EXPECT_FALSE(gelingt([&] { m_seite->TestDaten(); }));
    EXPECT_EQ(boxes.texts(), QStringList{kLetzter});
    // A further change of the date: one more warning.
    m_tier->setValue(u"VERKAUFT"_s, QDate(2023, 6, 29));
    EXPECT_FALSE(gelingt([&] { m_seite->TestDaten(); }));
    EXPECT_EQ(boxes.texts().size(), 2);
    // Mending the last period is checked again and passes without a word.
    m_seite->BisEdit()->link().setValue(QDate(2023, 6, 29));
    EXPECT_TRUE(gelingt([&] { m_seite->TestDaten(); }));
    EXPECT_EQ(gespeichert(), QStringList{u"1|01.01.2020|29.06.2023"_s});
    EXPECT_EQ(boxes.texts().size(), 2);
}

TEST_F(FrameStammBetriebTest, AnotherAnimalStartsWithNothingDue)
{
    tier(2, u"Alma"_s, u"DE 02"_s, u"2020-01-01"_s);
    zeitraeume(u"1:2020-01-01.."_s);
    exec({u"INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (2, 1, '2020-01-01')"_s,
        u"INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (2, 2, '2021-01-01')"_s});
    laden(1);
    m_tier->setValue(u"VERKAUFT"_s, QDate(2023, 6, 30));
    m_tier->cancel(); // the user undid the edit; the check stays due for this animal
    EXPECT_FALSE(m_seite->BetriebsstaettenValid());
    laden(1);
    EXPECT_FALSE(m_seite->BetriebsstaettenValid());
    // Alma's old chain is faulty, but nothing of it was changed: her saves are not held up.
    laden(2);
    EXPECT_TRUE(m_seite->BetriebsstaettenValid());
    ScriptedResponder boxes;
    EXPECT_TRUE(gelingt([&] { m_seite->TestDaten(); }));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(FrameStammBetriebTest, APeriodIsCheckedBeforeItIsStored)
{
    struct Case
    {
        const char *name;
        QDate von;
        QDate bis;
        QString meldung; // empty: stored
    };
    const Case cases[] = {
        {"start tomorrow", QDate(2024, 3, 16), {},
            u"Das Von-Datum darf nicht in der Zukunft sein."_s},
        {"end before start", QDate(2021, 1, 1), QDate(2020, 12, 31),
            u"Das Bis-Datum darf nicht vor dem Von-Datum sein."_s},
        {"end tomorrow", QDate(2021, 1, 1), QDate(2024, 3, 16),
            u"Das Bis-Datum darf nicht in der Zukunft sein."_s},
        {"sound", QDate(2020, 2, 1), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zeitraeume(u"1:2020-01-01.."_s);
        m_dm.TAStammdaten().commit();
        laden(1);
        db::DataSet &z = m_seite->Zeitraeume();
        z.setValue(u"VON"_s, c.von);
        if (c.bis.isValid())
            z.setValue(u"BIS"_s, c.bis);
        ScriptedResponder boxes;
        boxes.press(MsgDlgBtn::OK); // keeps the edit for correction
        const bool ok = gelingt([&] { m_seite->Speichern(); });
        if (c.meldung.isEmpty()) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(z.state(), db::DataSetState::Browse);
            EXPECT_EQ(gespeichert(), QStringList{u"1|01.02.2020|"_s}); // committed
            EXPECT_FALSE(m_seite->BetriebsstaettenValid());
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(boxes.texts(), QStringList{c.meldung + kHinweisZeitraum});
            EXPECT_EQ(z.state(), db::DataSetState::Edit);
            EXPECT_EQ(gespeichert(), QStringList{u"1|01.01.2020|"_s});
            z.cancel();
        }
        EXPECT_FALSE(m_info.Validierung);
    }
}

// Another seat shortens the period this page has open, while the farmer here moves its start:
// the start is checked against the end as stored now, not as read, and the page shows it.
TEST_F(FrameStammBetriebTest, APeriodIsCheckedWithTheEndAnotherSeatStored)
{
    zeitraeume(u"1:2024-03-01..2024-03-10"_s);
    m_dm.TAStammdaten().commit();
    laden(1);
    db::DataSet &z = m_seite->Zeitraeume();
    z.setValue(u"VON"_s, QDate(2024, 3, 8)); // sound against the end as read
    exec({u"UPDATE T_STAELLE SET BIS = '2024-03-05' WHERE TIER = 1"_s});
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::OK);
    EXPECT_FALSE(gelingt([&] { m_seite->Speichern(); }));
    EXPECT_EQ(boxes.texts(),
        QStringList{u"Das Bis-Datum darf nicht vor dem Von-Datum sein."_s + kHinweisZeitraum});
    EXPECT_EQ(z.state(), db::DataSetState::Edit);
    EXPECT_EQ(z.field(u"BIS"_s).asDate(), QDate(2024, 3, 5)) << "the stored end is shown";
    EXPECT_EQ(gespeichert(), QStringList{u"1|01.03.2024|05.03.2024"_s});
    z.cancel();
}

TEST_F(FrameStammBetriebTest, ATextThatIsNoDateIsReportedAsSuch)
{
    for (TDBHVDateEdit *edit : {m_seite->VonEdit(), m_seite->BisEdit()}) {
        SCOPED_TRACE(edit->link().fieldName().toStdString());
        zeitraeume(u"1:2020-01-01..2022-03-01 2:2022-03-01.."_s);
        laden(1);
        edit->selectAll();
        QTest::keyClicks(edit, u"31.02.2022"_s);
        ScriptedResponder boxes;
        EXPECT_FALSE(gelingt([&] { m_seite->TestDaten(); }));
        EXPECT_EQ(boxes.texts(), QStringList{u"Datum ist falsch!"_s});
        EXPECT_EQ(gespeichert(), (QStringList{u"1|01.01.2020|01.03.2022"_s, u"2|01.03.2022|"_s}));
        m_seite->Zeitraeume().cancel();
    }
}

TEST_F(FrameStammBetriebTest, UndoAfterAFailedPeriodDiscardsTheEdit)
{
    zeitraeume(u"1:2020-01-01.."_s);
    laden(1);
    m_seite->Zeitraeume().setValue(u"VON"_s, QDate(2030, 1, 1));
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Abort); // "Rückgängig"
    boxes.press(MsgDlgBtn::Yes);
    EXPECT_FALSE(gelingt([&] { m_seite->Speichern(); }));
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(m_seite->Zeitraeume().state(), db::DataSetState::Browse);
    EXPECT_EQ(m_seite->Zeitraeume().field(u"VON"_s).asDate(), QDate(2020, 1, 1));
}

TEST_F(FrameStammBetriebTest, DeletingKeepsTheLastPeriod)
{
    zeitraeume(u"1:2020-01-01..2022-03-01 2:2022-03-01.."_s);
    laden(1);
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::No);
    m_seite->Loeschen();
    EXPECT_EQ(gespeichert().size(), 2);
    boxes.press(MsgDlgBtn::Yes);
    m_seite->Zeitraeume().last();
    m_seite->Loeschen();
    EXPECT_EQ(gespeichert(), QStringList{u"1|01.01.2020|01.03.2022"_s}); // committed
    EXPECT_FALSE(m_seite->BetriebsstaettenValid());
    m_seite->Loeschen(); // the only one is refused
    EXPECT_EQ(gespeichert().size(), 1);
    EXPECT_EQ(boxes.texts(),
        (QStringList{u"Wollen Sie wirklich diesen Zeitraum löschen?"_s,
            u"Wollen Sie wirklich diesen Zeitraum löschen?"_s,
            u"Es muß mindestens ein Zeitraum vorhanden sein!"_s}));
}

// Without a period the site and the dates have nothing to be written to; a move is the way to
// a first period.
TEST_F(FrameStammBetriebTest, EditorsOnlyWithAPeriodToEdit)
{
    const QList<QWidget *> editoren{static_cast<QWidget *>(m_seite->StallBox()),
        static_cast<QWidget *>(m_seite->VonEdit()), static_cast<QWidget *>(m_seite->BisEdit())};
    for (const bool mitZeitraum : {false, true, false}) {
        SCOPED_TRACE(mitZeitraum ? "with a period" : "without a period");
        zeitraeume(mitZeitraum ? u"1:2020-01-01.."_s : QString());
        laden(1);
        for (QWidget *w : editoren)
            EXPECT_EQ(w->isEnabled(), mitZeitraum);
        EXPECT_TRUE(m_seite->Grid()->isEnabled());
        EXPECT_TRUE(m_seite->EinfuegenButton()->isEnabled());
    }
    // While the animal is loaded nothing can be edited.
    zeitraeume(u"1:2020-01-01.."_s);
    laden(1);
    m_seite->DisableDB();
    for (QWidget *w : editoren)
        EXPECT_FALSE(w->isEnabled());
}

TEST_F(FrameStammBetriebTest, InsertButtonAsksTheWindowForAMove)
{
    QSignalSpy einfuegen(m_seite, &TframeStammBetrieb::betriebsstaetteEinfuegen);
    m_seite->EinfuegenButton()->click();
    EXPECT_EQ(einfuegen.count(), 1);
}

// The buttons run through the program's handler: a refused save and a failed delete show their
// box, and no exception leaves the click.
TEST_F(FrameStammBetriebTest, ButtonsReportFailuresInABox)
{
    zeitraeume(u"1:2020-01-01.."_s);
    m_dm.TAStammdaten().commit();
    laden(1);
    m_seite->Zeitraeume().setValue(u"VON"_s, QDate(2024, 3, 16));
    {
        ScriptedResponder boxes;
        boxes.press(MsgDlgBtn::OK);
        EXPECT_NO_THROW(m_seite->SpeichernButton()->click());
        EXPECT_EQ(boxes.texts(),
            QStringList{u"Das Von-Datum darf nicht in der Zukunft sein."_s + kHinweisZeitraum});
        EXPECT_EQ(gespeichert(), QStringList{u"1|01.01.2020|"_s});
    }
    m_seite->Zeitraeume().cancel();

    zeitraeume(u"1:2020-01-01..2022-03-01 2:2022-03-01.."_s);
    exec({u"CREATE EXCEPTION E_TEST_STAELLE 'Test'"_s});
    exec({u"CREATE TRIGGER TR_TEST_STAELLE FOR T_STAELLE BEFORE DELETE POSITION 20 AS "
          "BEGIN EXCEPTION E_TEST_STAELLE; END"_s});
    m_dm.TAStammdaten().commit();
    laden(1);
    m_seite->Zeitraeume().last();
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Yes);
    EXPECT_NO_THROW(m_seite->LoeschenButton()->click());
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts().at(0), u"Wollen Sie wirklich diesen Zeitraum löschen?"_s);
    EXPECT_EQ(gespeichert().size(), 2);
}

} // namespace

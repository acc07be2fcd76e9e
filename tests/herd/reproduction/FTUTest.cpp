// The pregnancy-check dialog: a new check, its checks against the lactation, the examiners
// offered, and editing a check.
#include "herd/HerdEreignisFixture.h"

#include <controls/DBHVDateEdit.h>
#include <herd/BemerkungsWahl.h>
#include <herd/reproduction/FTU.h>

#include <QDialog>

using namespace Qt::StringLiterals;

namespace {

class FTUTest : public HerdEreignisFixture
{
protected:
    // The -1 with true opens a new check, and the dataset comes back in Insert state. The edit
    // cases below pass a row's ID with false instead.
    std::unique_ptr<TfrmTU> neu()
    {
        auto d = std::make_unique<TfrmTU>();
        d->Init(kuh, QDate(2019, 1, 1), 0, -1, true);
        return d;
    }
};

} // namespace

TEST_F(FTUTest, ANewCheckStartsPregnantAndOffersTheExaminersAndRemarksOfEarlierOnes)
{
    const auto d = neu();
    EXPECT_EQ(d->QTU().state(), db::DataSetState::Insert);
    EXPECT_EQ(d->QTU().field(u"ERGEBNIS"_s).asString(), u"T"_s);
    EXPECT_TRUE(d->Untersucher().isEmpty());
    d->QTU().setValue(u"DATUM"_s, QDate(2024, 3, 1));
    d->QTU().setValue(u"UNTERSUCHER"_s, u"Dr. Öhler"_s);
    d->QTU().setValue(u"BEMERKUNG"_s, u"Ultraschall\nlinks"_s);
    d->OkClick();
    // ERGEBNIS was never set here, so the T in the stored row is the preset one.
    EXPECT_EQ(rows(u"SELECT TIER, DATUM, ERGEBNIS, UNTERSUCHER FROM T_TU"_s),
        QStringList{u"10|01.03.2024|T|Dr. Öhler"_s});

    // Opened only after the first check is stored, because its lists are filled from stored
    // checks.
    const auto zweite = neu();
    EXPECT_EQ(zweite->Untersucher(), QStringList{u"Dr. Öhler"_s});
    EXPECT_EQ(zweite->Bemerkungen()->texte(), QStringList{u"Ultraschall\nlinks"_s});
    EXPECT_EQ(TBemerkungsWahl::anzeige(u"Ultraschall\nlinks"_s), u"Ultraschall ..."_s);
    // Choosing a remark copies the whole text.
    Q_EMIT zweite->Bemerkungen()->gewaehlt(u"Ultraschall\nlinks"_s);
    EXPECT_EQ(zweite->QTU().field(u"BEMERKUNG"_s).asString(), u"Ultraschall\nlinks"_s);
}

// The check was deleted at another seat while the dialog was open: choosing a remark reports
// it in a box instead of throwing through Qt's signal.
TEST_F(FTUTest, ARemarkForACheckThatIsGoneIsReported)
{
    TfrmTU d;
    d.Init(kuh, QDate(2019, 1, 1), 0, 999, false);
    // The signal is emitted by hand, so an exception leaving a directly connected slot would come
    // out of this very statement. No check 999 was inserted, so there is no row to take the
    // remark.
    EXPECT_NO_THROW(Q_EMIT d.Bemerkungen()->gewaehlt(u"Ultraschall"_s));
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(FTUTest, ACheckOnTheCalvingDayPassesAndOneTheDayBeforeAsks)
{
    kalbung(u"2024-01-10"_s, 1);
    const QString frage = u"Das Datum ist nicht in der Laktation\n"
                          "Soll die TU trotzdem eingetragen werden?"_s;
    {
        const auto d = neu();
        d->QTU().setValue(u"DATUM"_s, QDate(2024, 1, 10));
        d->OkClick();
        EXPECT_TRUE(boxes.texts().isEmpty());
    }
    {
        // The answer has to be set before OkClick, which asks while it runs. After No the dataset
        // is still in Insert, so the date can be corrected and saved again.
        boxes.press(MsgDlgBtn::No);
        const auto d = neu();
        d->QTU().setValue(u"DATUM"_s, QDate(2024, 1, 9));
        EXPECT_FALSE(gelingt([&] { d->OkClick(); }));
        EXPECT_EQ(boxes.texts(), QStringList{frage});
        EXPECT_EQ(d->QTU().state(), db::DataSetState::Insert);
    }
    {
        const auto d = neu();
        d->QTU().setValue(u"DATUM"_s, QDate(2024, 3, 16));
        EXPECT_FALSE(gelingt([&] { d->OkClick(); }));
        // The question from the block before is still recorded, hence last() instead of the whole
        // list.
        EXPECT_EQ(boxes.texts().last(), u"Das Datum darf nicht in der Zukunft liegen"_s);
    }
    EXPECT_EQ(rows(u"SELECT DATUM FROM T_TU"_s), QStringList{u"10.01.2024"_s});
}

TEST_F(FTUTest, EditingAChangesOnlyThatCheck)
{
    // Both checks belong to cow 10, so a save that went by the animal instead of the ID would also
    // turn row 6 to N.
    exec({u"INSERT INTO T_TU (ID, TIER, DATUM, ERGEBNIS) VALUES (5, 10, '2024-02-01', 'T')"_s,
        u"INSERT INTO T_TU (ID, TIER, DATUM, ERGEBNIS) VALUES (6, 10, '2024-02-20', 'T')"_s});
    TfrmTU d;
    int aktualisiert = 0;
    // Hooked up before Init, so the count of 1 covers loading as well as saving.
    d.OnBesamungUpdate = [&aktualisiert] { ++aktualisiert; };
    d.Init(kuh, QDate(2019, 1, 1), 0, 5, false);
    EXPECT_EQ(d.QTU().field(u"DATUM"_s).asDate(), QDate(2024, 2, 1));
    d.QTU().setValue(u"ERGEBNIS"_s, u"N"_s);
    d.OkClick();
    EXPECT_EQ(aktualisiert, 1);
    EXPECT_EQ(
        rows(u"SELECT ID, ERGEBNIS FROM T_TU ORDER BY ID"_s), (QStringList{u"5|N"_s, u"6|T"_s}));
}

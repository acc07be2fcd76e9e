// The stall correction: the pass ordered by stall with its empty stalls (also with two cows on
// one stall, a cow without a stall and a side whose stalls were never used), the start an
// empty stall takes, and on a real database the three steps, putting a cow on an empty stall,
// moving a milking with the hand-set mark, the question before a cow's own milking is
// overwritten, and that only "Ok" keeps anything.
#include "herd/HerdSeitenFixture.h"

#include <herd/milking/FMelkenPlatzKorrektur.h>
#include <herd/milking/MelkenPlatzKorrektur.h>

#include <controls/HVcxGrid.h>
#include <core/mainwindow/Openers.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

TPlatzZeile kuh(int tier, std::optional<int> platz, std::optional<QTime> start = {})
{
    TPlatzZeile z;
    z.tier = tier;
    z.melkId = 1000 + tier;
    z.platz = platz;
    z.start = start;
    return z;
}

TPlatzZeile leer(int platz)
{
    TPlatzZeile z;
    z.platz = platz;
    return z;
}

// "stall:cow" per row, "-" for an empty stall or a missing stall number.
QStringList bild(const QList<TPlatzZeile> &zeilen)
{
    QStringList ergebnis;
    for (const TPlatzZeile &z : zeilen) {
        ergebnis << (z.platz ? QString::number(*z.platz) : u"-"_s) + u':'
                + (z.leer() ? u"-"_s : QString::number(z.tier));
    }
    return ergebnis;
}

struct LueckenFall
{
    const char *name;
    QList<TPlatzZeile> durchgang;
    QList<int> seitenPlaetze;
    QStringList erwartet;
};

TEST(MelkenPlatzKorrektur, GapsAreFilledUpToThePassAndTheSidesFurtherStallsAreAppended)
{
    const QList<LueckenFall> faelle{
        {"stalls 1-12 used, pass 3-9 without 6: leading, inner and trailing empty stalls",
            {kuh(3, 3), kuh(4, 4), kuh(5, 5), kuh(7, 7), kuh(8, 8), kuh(9, 9)},
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
            {u"1:-"_s, u"2:-"_s, u"3:3"_s, u"4:4"_s, u"5:5"_s, u"6:-"_s, u"7:7"_s, u"8:8"_s,
                u"9:9"_s, u"10:-"_s, u"11:-"_s, u"12:-"_s}},
        {"rows come in by start, they are shown by stall", {kuh(5, 5), kuh(3, 3), kuh(4, 4)},
            {3, 4, 5}, {u"3:3"_s, u"4:4"_s, u"5:5"_s}},
        {"two cows on one stall: side by side, no empty stall between them",
            {kuh(1, 3), kuh(2, 4), kuh(3, 4), kuh(4, 6)}, {3, 4, 5, 6, 7},
            {u"3:1"_s, u"4:2"_s, u"4:3"_s, u"5:-"_s, u"6:4"_s, u"7:-"_s}},
        {"a cow without a stall stays on top and fills nothing",
            {kuh(1, std::nullopt), kuh(2, 3), kuh(3, 5)}, {3, 4, 5, 6},
            {u"-:1"_s, u"3:2"_s, u"4:-"_s, u"5:3"_s, u"6:-"_s}},
        {"a stall missing from the used stalls (255) fills nothing up to it",
            {kuh(1, 2), kuh(2, 255)}, {1, 2, 3}, {u"1:-"_s, u"2:1"_s, u"3:-"_s, u"255:2"_s}},
        {"a stall below the side's first used stall is kept where it is", {kuh(1, 2), kuh(2, 6)},
            {5, 6, 7}, {u"2:1"_s, u"5:-"_s, u"6:2"_s, u"7:-"_s}},
        {"a side whose stalls were never used starts below the pass's lowest stall",
            {kuh(1, 5), kuh(2, 7)}, {}, {u"5:1"_s, u"6:-"_s, u"7:2"_s}},
        {"a gap in the side's numbering: the further stalls keep their numbers", {kuh(1, 2)},
            {1, 2, 3, 10, 11}, {u"1:-"_s, u"2:1"_s, u"3:-"_s, u"10:-"_s, u"11:-"_s}},
        {"an empty pass lists nothing", {}, {}, {}},
    };
    for (const LueckenFall &f : faelle) {
        SCOPED_TRACE(f.name);
        QList<TPlatzZeile> zeilen = f.durchgang;
        LueckenFuellen(zeilen, f.seitenPlaetze);
        EXPECT_EQ(bild(zeilen), f.erwartet);
    }
}

TEST(MelkenPlatzKorrektur, AnEmptyStallTakesTheStartOfTheNearestRowAboveElseBelow)
{
    const QTime t510(5, 10), t514(5, 14);
    const QList<TPlatzZeile> zeilen{
        leer(1), kuh(1, 2, t510), leer(3), kuh(2, 4), leer(5), kuh(3, 6, t514), leer(7)};
    EXPECT_EQ(StartFuerPlatz(zeilen, 0), t510); // nothing above: the nearest below
    EXPECT_EQ(StartFuerPlatz(zeilen, 2), t510);
    EXPECT_EQ(StartFuerPlatz(zeilen, 4), t510); // the row above without a start is passed
    EXPECT_EQ(StartFuerPlatz(zeilen, 6), t514);
    EXPECT_EQ(StartFuerPlatz({leer(1), kuh(1, 2)}, 0), std::nullopt);
}

TEST(MelkenPlatzKorrektur, ThePassRunsFromTheFirstToTheLastChosenCow)
{
    QList<TPlatzZeile> zeilen{kuh(1, 1), kuh(2, 2), kuh(3, 3), kuh(4, 4)};
    AbErsterKuh(zeilen, 2);
    BisLetzterKuh(zeilen, 3);
    EXPECT_EQ(bild(zeilen), (QStringList{u"2:2"_s, u"3:3"_s}));
    BisLetzterKuh(zeilen, 9); // not in the list: nothing is cut
    EXPECT_EQ(bild(zeilen), (QStringList{u"2:2"_s, u"3:3"_s}));
    AbErsterKuh(zeilen, 9);
    EXPECT_TRUE(zeilen.isEmpty());
}

// Cows 11 to 26 in milk (cow n has the cow number n and the name "Kuh n"), the day 14 March
// 2024, stalls 1 to 12 on the left (used on an earlier day), 13 and 14 on the right.
class PlatzKorrekturTest : public HerdSeitenFixture
{
protected:
    static inline const QDate kTag{2024, 3, 14};

    void SetUp() override
    {
        HerdSeitenFixture::SetUp();
        QStringList sql;
        for (int id = 11; id <= 26; ++id) {
            sql << u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, "
                   "STATUS, STATUSEXT, RASSE) VALUES (%1, 'DE 01000000%1', %1, 'Kuh %1', "
                   "'2020-01-01', 'W', 'L', 'N', 1)"_s.arg(id)
                << u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
                   "VALUES (%1, '2023-01-01', 1, 'W')"_s.arg(id);
        }
        // Every stall of both sides was used once, on the 1st.
        for (int platz = 1; platz <= 14; ++platz) {
            sql << u"INSERT INTO T_MELKEN (TIER, DATUM, PLATZ1) VALUES (%1, '2024-03-01', %2)"_s
                       .arg(10 + platz)
                       .arg(platz);
        }
        sql << u"INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('Melken-Platz-LR-13', 'R')"_s
            << u"INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('Melken-Platz-LR-14', 'R')"_s
            << u"INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('Melken-Platz-6', 'Links 6')"_s;
        exec(sql);
        m_einstellungen->EinstellungenChange();

        // The morning pass on the left: stalls 3, 4, 5, 7, 8, 9 (6 got no milking), one cow
        // on the right, and cow 20 with an evening milking only. Starts: stall s at 05:s.
        melkung(11, 3, u"10.5"_s);
        melkung(12, 4, u"11"_s);
        melkung(13, 5, u"12"_s);
        melkung(14, 7, u"13"_s);
        melkung(15, 8, u"14"_s);
        melkung(16, 9, u"15"_s);
        melkung(17, 13, u"16"_s);
        exec({u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE2, PLATZ2, START2) "
              "VALUES (20, '2024-03-14', 9, 2, '17:02')"_s});

        Oeffner().TierAuswahl = [this](QWidget *, TTierWahlArt art, int) {
            EXPECT_EQ(art, twStammdaten);
            std::optional<TTierAuswahlErgebnis> ergebnis;
            if (m_gewaehlt) {
                ergebnis.emplace();
                ergebnis->tiere.Add(quint32(*m_gewaehlt));
            }
            return ergebnis;
        };
    }

    void TearDown() override
    {
        Oeffner().TierAuswahl = nullptr;
        HerdSeitenFixture::TearDown();
    }

    // A morning milking on the day: amount, stall, flow 2.5, duration 0:06:00, start 05:<stall>.
    void melkung(int tier, int platz, const QString &menge)
    {
        exec({u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, PLATZ1, FLUSS1, DAUER1, START1) "
              "VALUES (%1, '2024-03-14', %2, %3, 2.5, '0:06:00', '05:%4')"_s.arg(tier)
                  .arg(menge)
                  .arg(platz)
                  .arg(platz, 2, 10, QChar(u'0'))});
    }

    // Tier|amount|stall|flow|duration|start|flag of both milkings of the day, by animal.
    QStringList tag()
    {
        return rows(u"SELECT TIER, MENGE1, PLATZ1, FLUSS1, DAUER1, START1, MENGE1_MOD, "
                    "MENGE2, PLATZ2, START2, MENGE2_MOD FROM T_MELKEN "
                    "WHERE DATUM = '2024-03-14' ORDER BY TIER"_s);
    }

    // Selects the first row that matches in the grid.
    static void waehleZeile(TfrmMelkenPlatzKorrektur &f,
        const std::function<bool(const TPlatzZeile &)> &passt, const char *was, int nr)
    {
        const QList<TPlatzZeile> &zeilen = f.Zeilen();
        for (int i = 0; i < zeilen.size(); ++i) {
            if (passt(zeilen.at(i))) {
                f.Liste()->setCurrentSourceRow(i);
                return;
            }
        }
        ADD_FAILURE() << was << ' ' << nr << " not in the list";
    }
    static void waehle(TfrmMelkenPlatzKorrektur &f, int tier)
    {
        waehleZeile(
            f, [tier](const TPlatzZeile &z) { return !z.leer() && z.tier == tier; }, "cow", tier);
    }
    static void waehlePlatz(TfrmMelkenPlatzKorrektur &f, int platz)
    {
        waehleZeile(
            f, [platz](const TPlatzZeile &z) { return z.platz == platz; }, "stall", platz);
    }

    // Through steps 1 and 2 to the correction of the pass first..last.
    static void zurKorrektur(TfrmMelkenPlatzKorrektur &f, int erste, int letzte)
    {
        waehle(f, erste);
        f.WeiterClick();
        waehle(f, letzte);
        f.WeiterClick();
        ASSERT_EQ(f.Schritt(), TfrmMelkenPlatzKorrektur::ksKorrektur);
    }

    // The cow put on the selected row.
    void ersetze(TfrmMelkenPlatzKorrektur &f, std::optional<int> tier)
    {
        m_gewaehlt = tier;
        f.KuhErsetzenClick();
    }

    std::optional<int> m_gewaehlt;
};

TEST_F(PlatzKorrekturTest, TheStepsNarrowThePassAndFillItsEmptyStalls)
{
    TfrmMelkenPlatzKorrektur f;
    EXPECT_EQ(f.windowTitle(), u"Platz Korrektur"_s);
    f.GeheZuTag(kTag);
    // Step 1: the left side's milkings by start; the right side's cow and cow 20 (no morning
    // milking, so stall 0, which counts as left, and no start: last) are there too.
    EXPECT_EQ(f.Schritt(), TfrmMelkenPlatzKorrektur::ksErsteKuh);
    EXPECT_EQ(f.Info()->text(), u"Erste Kuh des Durchgangs auswählen:"_s);
    EXPECT_EQ(bild(f.Zeilen()),
        (QStringList{u"3:11"_s, u"4:12"_s, u"5:13"_s, u"7:14"_s, u"8:15"_s, u"9:16"_s, u"-:20"_s}));
    EXPECT_FALSE(f.Zurueck()->isEnabled());
    EXPECT_TRUE(f.Weiter()->isEnabled());
    EXPECT_TRUE(f.KuhErsetzen()->isHidden());
    EXPECT_TRUE(f.Ok()->isHidden());
    EXPECT_TRUE(f.Melkzeit()->isEnabled());

    f.Seite()->setCurrentIndex(1); // "Rechts" reloads
    EXPECT_EQ(bild(f.Zeilen()), QStringList{u"13:17"_s});
    f.Melkzeit()->setCurrentIndex(1); // "Abend": nobody on the right
    EXPECT_TRUE(f.Zeilen().isEmpty());
    f.WeiterClick(); // nothing to choose: said, and the step stays
    EXPECT_EQ(boxes.texts(), QStringList{u"Bitte wählen Sie eine Kuh aus."_s});
    EXPECT_EQ(f.Schritt(), TfrmMelkenPlatzKorrektur::ksErsteKuh);
    // Cow 20 on stall 2 in the evening, the others without an evening stall.
    f.Seite()->setCurrentIndex(0);
    EXPECT_EQ(bild(f.Zeilen()).first(), u"2:20"_s);
    f.Melkzeit()->setCurrentIndex(0);

    waehle(f, 12);
    f.WeiterClick();
    EXPECT_EQ(f.Schritt(), TfrmMelkenPlatzKorrektur::ksLetzteKuh);
    EXPECT_EQ(f.Info()->text(), u"Letzte Kuh des Durchgangs auswählen:"_s);
    EXPECT_EQ(bild(f.Zeilen()).first(), u"4:12"_s);
    EXPECT_TRUE(f.Zurueck()->isEnabled());
    EXPECT_FALSE(f.Melkzeit()->isEnabled());
    EXPECT_FALSE(f.Seite()->isEnabled());

    f.ZurueckClick(); // back to the whole side
    EXPECT_EQ(f.Schritt(), TfrmMelkenPlatzKorrektur::ksErsteKuh);
    EXPECT_EQ(f.Zeilen().size(), 7);

    zurKorrektur(f, 11, 16);
    EXPECT_EQ(f.Info()->text(), u"Korrektur der Zuordnung Kuh <-> Melkung:"_s);
    EXPECT_EQ(bild(f.Zeilen()),
        (QStringList{u"1:-"_s, u"2:-"_s, u"3:11"_s, u"4:12"_s, u"5:13"_s, u"6:-"_s, u"7:14"_s,
            u"8:15"_s, u"9:16"_s, u"10:-"_s, u"11:-"_s, u"12:-"_s}));
    EXPECT_TRUE(f.Weiter()->isHidden());
    EXPECT_FALSE(f.KuhErsetzen()->isHidden());
    EXPECT_FALSE(f.Ok()->isHidden());
    EXPECT_TRUE(f.Ok()->isEnabled());
    // The grid shows the stall's label and the milking's values.
    THVDBcxGrid &g = *f.Liste();
    const int mp = g.gridColumnIndex(u"PLATZ"_s);
    EXPECT_EQ(g.cellText(5, mp), u"Links 6"_s);
    EXPECT_EQ(g.cellText(2, mp), u"MP 3"_s);
    EXPECT_EQ(g.cellText(2, g.gridColumnIndex(u"MENGE"_s)), u"10,50"_s);
    EXPECT_EQ(g.cellText(2, g.gridColumnIndex(u"DAUER"_s)), u"6:00"_s);
    EXPECT_EQ(g.cellText(2, g.gridColumnIndex(u"NAME"_s)), u"Kuh 11"_s);
}

TEST_F(PlatzKorrekturTest, ACowOnAnEmptyStallGetsItAndTheStartOfTheRowAbove)
{
    const QStringList vorher = tag();
    TfrmMelkenPlatzKorrektur f;
    f.GeheZuTag(kTag);
    zurKorrektur(f, 11, 16);
    waehlePlatz(f, 6);
    ersetze(f, 21); // no milking row for the day yet
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(bild(f.Zeilen()).mid(5, 1), QStringList{u"6:21"_s});
    EXPECT_EQ(f.Zeilen().at(f.Liste()->currentSourceRow()).platz, 6); // focus stays
    f.Ok()->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    QStringList erwartet = vorher;
    erwartet << u"21||6|||05:05:00|F||||F"_s;
    EXPECT_EQ(tag(), erwartet);
}

TEST_F(PlatzKorrekturTest, AMilkingMovesToTheChosenCowMarkedAsSetByHand)
{
    exec({u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE2, PLATZ2, START2) "
          "VALUES (22, '2024-03-14', 8, 5, '17:05')"_s});
    TfrmMelkenPlatzKorrektur f;
    f.GeheZuTag(kTag);
    zurKorrektur(f, 11, 16);
    waehlePlatz(f, 7);
    ersetze(f, 22); // her row has only the evening: nothing of the morning to overwrite
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(bild(f.Zeilen()).mid(6, 1), QStringList{u"7:22"_s});
    f.Ok()->click();
    const QStringList t = tag();
    // Cow 14 loses the morning milking, marked as set by hand so that the parlour does not
    // give it back; cow 22 takes it and keeps her evening.
    EXPECT_TRUE(t.contains(u"14||||||T||||F"_s)) << t.join(u"\n"_s).toStdString();
    EXPECT_TRUE(t.contains(u"22|13,00|7|2,50|00:06:00|05:07:00|T|8,00|5|17:05:00|F"_s))
        << t.join(u"\n"_s).toStdString();
}

// Only a cow in milk that day takes a milking: given to a heifer or to a cow that has left,
// it would show in no milking list.
TEST_F(PlatzKorrekturTest, OnlyACowInMilkThatDayTakesTheMilking)
{
    exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
          "STATUSEXT, RASSE) VALUES (30, 'DE 0100000030', 30, 'Rind', '2022-05-01', 'W', 'D', "
          "'N', 1)"_s,
        u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
        "STATUSEXT, RASSE, VERKAUFT) VALUES (31, 'DE 0100000031', 31, 'Weg', '2019-05-01', 'W', "
        "'A', 'N', 1, '2024-03-10')"_s,
        u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
        "VALUES (31, '2022-01-01', 1, 'W')"_s});
    TfrmMelkenPlatzKorrektur f;
    f.GeheZuTag(kTag);
    zurKorrektur(f, 11, 16);
    const QStringList vorher = tag();
    struct Fall
    {
        int tier;
        QString meldung;
    };
    const Fall faelle[] = {
        {30,
            u"030 Rind ist am 14.03.2024 keine Kuh in Milch; ihre Melkung stünde in keiner "
            "Melkliste.\nWählen Sie eine Kuh, die an diesem Tag gemolken wurde."_s},
        {31,
            u"031 Weg ist am 14.03.2024 keine Kuh in Milch; ihre Melkung stünde in keiner "
            "Melkliste.\nWählen Sie eine Kuh, die an diesem Tag gemolken wurde."_s},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.tier);
        waehlePlatz(f, 7);
        ersetze(f, fall.tier);
        ASSERT_FALSE(boxes.texts().isEmpty());
        EXPECT_EQ(boxes.texts().last(), fall.meldung);
        EXPECT_EQ(bild(f.Zeilen()).mid(6, 1), QStringList{u"7:14"_s});
    }
    f.Ok()->click();
    EXPECT_EQ(tag(), vorher);
}

TEST_F(PlatzKorrekturTest, TheEveningTouchesOnlyTheEveningColumns)
{
    TfrmMelkenPlatzKorrektur f;
    f.GeheZuTag(kTag);
    f.Melkzeit()->setCurrentIndex(1);
    zurKorrektur(f, 20, 20);
    waehle(f, 20);
    ersetze(f, 11); // cow 11 has a morning milking only
    f.Ok()->click();
    const QStringList t = tag();
    EXPECT_TRUE(t.contains(u"11|10,50|3|2,50|00:06:00|05:03:00|F|9,00|2|17:02:00|T"_s))
        << t.join(u"\n"_s).toStdString();
    EXPECT_TRUE(t.contains(u"20||||||F||||T"_s)) << t.join(u"\n"_s).toStdString();
}

TEST_F(PlatzKorrekturTest, TheRowsOwnCowChangesNothing)
{
    const QStringList vorher = tag();
    TfrmMelkenPlatzKorrektur f;
    f.GeheZuTag(kTag);
    zurKorrektur(f, 11, 16);
    waehle(f, 13);
    ersetze(f, 13);
    ersetze(f, std::nullopt); // the selection cancelled
    EXPECT_TRUE(boxes.shown().isEmpty());
    f.Ok()->click();
    EXPECT_EQ(tag(), vorher);
}

TEST_F(PlatzKorrekturTest, AnotherMilkingOfTheChosenCowIsOverwrittenOnlyWhenConfirmed)
{
    const QStringList vorher = tag();
    TfrmMelkenPlatzKorrektur f;
    f.GeheZuTag(kTag);
    zurKorrektur(f, 11, 16);
    waehlePlatz(f, 4);
    boxes.press(MsgDlgBtn::No);
    ersetze(f, 15); // cow 15 was milked on stall 8
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.texts().first(),
        u"Die Kuh 015 Kuh 15 hat in dieser Melkung bereits Melkdaten (MP 8, 14,00 kg).\n"
        "Sollen sie durch die Melkung von MP 4 überschrieben werden?"_s);
    EXPECT_EQ(boxes.shown().first().defaultButton, 1); // "Nein" has the focus
    EXPECT_EQ(bild(f.Zeilen()).mid(3, 1), QStringList{u"4:12"_s});

    // Putting her on an empty stall moves her stall and start: asked as well.
    waehlePlatz(f, 6);
    boxes.press(MsgDlgBtn::Yes);
    ersetze(f, 15);
    EXPECT_EQ(boxes.texts().last(),
        u"Die Kuh 015 Kuh 15 hat in dieser Melkung bereits Melkdaten (MP 8, 14,00 kg).\n"
        "Soll sie auf Links 6 umgesetzt werden?"_s);
    EXPECT_EQ(bild(f.Zeilen()).mid(5, 4), (QStringList{u"6:15"_s, u"7:14"_s, u"8:-"_s, u"9:16"_s}));

    waehlePlatz(f, 4);
    boxes.press(MsgDlgBtn::Yes);
    ersetze(f, 15);
    EXPECT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(bild(f.Zeilen()).mid(3, 3), (QStringList{u"4:15"_s, u"5:13"_s, u"6:-"_s}));
    f.Ok()->click();
    const QStringList t = tag();
    EXPECT_NE(t, vorher);
    EXPECT_TRUE(t.contains(u"15|11,00|4|2,50|00:06:00|05:04:00|T||||F"_s))
        << t.join(u"\n"_s).toStdString();
    EXPECT_TRUE(t.contains(u"12||||||T||||F"_s)) << t.join(u"\n"_s).toStdString();
}

TEST_F(PlatzKorrekturTest, ReplacingTheFirstOrLastCowKeepsThePass)
{
    TfrmMelkenPlatzKorrektur f;
    f.GeheZuTag(kTag);
    zurKorrektur(f, 11, 16);
    const QStringList ganz = bild(f.Zeilen());
    waehle(f, 11);
    ersetze(f, 23);
    waehle(f, 16);
    ersetze(f, 24);
    waehlePlatz(f, 1); // before the first cow: she takes stall 3's start
    ersetze(f, 25);
    waehlePlatz(f, 11); // after the last cow
    ersetze(f, 26);
    QStringList erwartet = ganz;
    erwartet[0] = u"1:25"_s;
    erwartet[2] = u"3:23"_s;
    erwartet[8] = u"9:24"_s;
    erwartet[10] = u"11:26"_s;
    EXPECT_EQ(bild(f.Zeilen()), erwartet);
    EXPECT_EQ(f.Zeilen().first().start, QTime(5, 3));
    EXPECT_EQ(f.Zeilen().at(10).start, QTime(5, 9));
}

TEST_F(PlatzKorrekturTest, TwoCowsOnOneStallAndACowWithoutAStallEndTheFilling)
{
    exec({u"UPDATE T_MELKEN SET PLATZ1 = 4 WHERE TIER = 13 AND DATUM = '2024-03-14'"_s,
        u"UPDATE T_MELKEN SET PLATZ1 = NULL WHERE TIER = 14 AND DATUM = '2024-03-14'"_s});
    TfrmMelkenPlatzKorrektur f;
    f.GeheZuTag(kTag);
    zurKorrektur(f, 11, 16);
    EXPECT_EQ(bild(f.Zeilen()),
        (QStringList{u"-:14"_s, u"1:-"_s, u"2:-"_s, u"3:11"_s, u"4:12"_s, u"4:13"_s, u"5:-"_s,
            u"6:-"_s, u"7:-"_s, u"8:15"_s, u"9:16"_s, u"10:-"_s, u"11:-"_s, u"12:-"_s}));
}

TEST_F(PlatzKorrekturTest, CancelKeepsNothingOkKeepsAll)
{
    const QStringList vorher = tag();
    {
        TfrmMelkenPlatzKorrektur f;
        f.GeheZuTag(kTag);
        zurKorrektur(f, 11, 16);
        waehle(f, 12);
        ersetze(f, 21);
        waehlePlatz(f, 6);
        ersetze(f, 22);
        waehle(f, 21);
        boxes.press(MsgDlgBtn::Yes);
        ersetze(f, 13);
        f.Abbrechen()->click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_EQ(tag(), vorher);
    }
    {
        // The window's close icon rolls back as well.
        TfrmMelkenPlatzKorrektur f;
        f.GeheZuTag(kTag);
        zurKorrektur(f, 11, 16);
        waehle(f, 12);
        ersetze(f, 21);
        f.close();
    }
    EXPECT_EQ(tag(), vorher);
}

} // namespace

namespace {

// A picture of the wizard's correction step for a look by eye: only when HV_BOVARO_BILDER names
// a folder (run under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(PlatzKorrekturTest, Bildschirmfoto)
{
    const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDER");
    if (ordner.isEmpty())
        GTEST_SKIP() << "HV_BOVARO_BILDER not set";
    TfrmMelkenPlatzKorrektur f;
    f.GeheZuTag(kTag);
    f.show();
    QApplication::processEvents();
    f.grab().save(ordner + u"/platzkorrektur-1.png"_s);
    zurKorrektur(f, 11, 16);
    waehlePlatz(f, 6);
    ersetze(f, 21);
    QApplication::processEvents();
    f.grab().save(ordner + u"/platzkorrektur-3.png"_s);
    f.reject();
}

} // namespace

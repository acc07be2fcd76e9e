// What a parlour run stores: the folding of a day's milkings, then the milking and feeding
// rows of a small herd on a real database, written as the program's own user.
#include "exchange/AlproErgebnisse.h"
#include "exchange/AlproDaten.h"
#include <support/Testumgebung.h>

#include <db/Database.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <gtest/gtest.h>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Start times are seconds since midnight and durations are plain seconds, both built here: hms(5,
// 30) is 19800, hms(0, 5, 30) is 330. Nothing is range-checked.
constexpr int hms(int h, int m, int s = 0)
{
    return h * 3600 + m * 60 + s;
}

// ---- Folding -----------------------------------------------------------------------------

struct Melkung
{
    // Amount and flow are hundredths, so 1210 ends up as 12,10 in the database; duration and start
    // are seconds. An entry left at zero throughout stands for no milking. The defaulted
    // comparison covers all five values, so one EXPECT_EQ on an array checks every column of every
    // milking.
    int menge = 0, platz = 0, fluss = 0, dauer = 0, start = 0;
    friend bool operator==(const Melkung &, const Melkung &) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Melkung; without it a failed comparison would print raw bytes.
void PrintTo(const Melkung &m, std::ostream *os)
{
    *os << "{menge " << m.menge << ", platz " << m.platz << ", fluss " << m.fluss << ", dauer "
        << m.dauer << ", start " << m.start << "}";
}

struct FaltFall
{
    const char *name;
    // Slots missing from an initialiser are zero, so {} in a case means an unused milking.
    Melkung vorher[4];
    Melkung nachher[4];
};

// The function under test works on five parallel columns and changes them in place. The day is
// therefore split into columns, folded and put together again, and the case's own input stays
// untouched for the failure message.
std::array<Melkung, 4> falte(const Melkung (&tag)[4])
{
    std::array<int, 4> menge{}, platz{}, fluss{}, dauer{}, start{};
    for (int i = 0; i < 4; ++i) {
        menge[i] = tag[i].menge;
        platz[i] = tag[i].platz;
        fluss[i] = tag[i].fluss;
        dauer[i] = tag[i].dauer;
        start[i] = tag[i].start;
    }
    MelkungenZuordnen(menge, platz, fluss, dauer, start);
    std::array<Melkung, 4> ergebnis;
    for (int i = 0; i < 4; ++i)
        ergebnis[i] = {menge[i], platz[i], fluss[i], dauer[i], start[i]};
    return ergebnis;
}

// Each name gives the start time. 5:30 and 11:00 lie before noon, 13:10 and 19:40 after it, which
// decides where a milking is folded once a third or fourth one exists.
const Melkung m0530{1210, 3, 250, hms(0, 6), hms(5, 30)};
const Melkung m1100{980, 4, 230, hms(0, 5), hms(11, 0)};
const Melkung m1310{640, 5, 180, hms(0, 4), hms(13, 10)};
const Melkung m1940{720, 6, 210, hms(0, 5, 30), hms(19, 40)};

TEST(MelkungenZuordnen, FoldsUpToFourMilkingsIntoMorningAndEvening)
{
    // After folding, slot 1 is the morning and slot 2 the evening, while slots 3 and 4 keep what
    // they held. In the first case 640 + 720 gives 1360 and 4:00 + 5:30 gives 9:30; stall, flow
    // and start come from the earlier milking of the pair. The border is noon: 11:59:59 is
    // morning, 12:00:00 is evening. With two milkings in the first two slots nothing is moved, so
    // one at 11:00 stays in slot 2.
    const FaltFall faelle[] = {
        {"three milkings: the second and third make the evening", {m0530, m1310, m1940, {}},
            {m0530, {640 + 720, 5, 180, hms(0, 9, 30), hms(13, 10)}, m1940, {}}},
        {"two milkings stay where they are, whatever their times", {m0530, m1100, {}, {}},
            {m0530, m1100, {}, {}}},
        {"four milkings, two before and two after noon", {m0530, m1100, m1310, m1940},
            {{1210 + 980, 3, 250, hms(0, 11), hms(5, 30)},
                {640 + 720, 5, 180, hms(0, 9, 30), hms(13, 10)}, m1310, m1940}},
        {"noon itself is evening",
            {{500, 1, 100, 60, hms(11, 59, 59)}, {600, 2, 110, 70, hms(12, 0)},
                {700, 7, 120, 80, hms(18, 0)}, {}},
            {{500, 1, 100, 60, hms(11, 59, 59)}, {1300, 2, 110, 150, hms(12, 0)},
                {700, 7, 120, 80, hms(18, 0)}, {}}},
        {"the first milking after noon leaves the morning empty",
            {{500, 1, 100, 60, hms(14, 0)}, {}, {}, {700, 7, 120, 80, hms(20, 0)}},
            {{}, {1200, 1, 100, 140, hms(14, 0)}, {}, {700, 7, 120, 80, hms(20, 0)}}},
        {"stalls of 255 or more are no stall, folded or not",
            {{500, 300, 0, 0, hms(6, 0)}, {600, 255, 0, 0, hms(17, 0)}, {}, {}},
            {{500, 0, 0, 0, hms(6, 0)}, {600, 0, 0, 0, hms(17, 0)}, {}, {}}},
        {"stall 254 is a stall", {{500, 254, 0, 0, hms(6, 0)}, {}, {}, {}},
            {{500, 254, 0, 0, hms(6, 0)}, {}, {}, {}}},
        {"a third milking with stall 300 does not carry it over",
            {{500, 2, 0, 0, hms(6, 0)}, {}, {400, 300, 0, 0, hms(7, 0)}, {}},
            {{900, 2, 0, 0, hms(6, 0)}, {}, {400, 0, 0, 0, hms(7, 0)}, {}}},
    };
    for (const FaltFall &f : faelle) {
        SCOPED_TRACE(f.name);
        // A plain array cannot be compared by value, so the expected one is turned into a
        // std::array first.
        EXPECT_EQ(falte(f.vorher), std::to_array(f.nachher));
    }
}

// ---- Storing -----------------------------------------------------------------------------

// The run as phase 3 sees it: its log and its date.
class Lauf final : public IAlproLauf
{
public:
    void Log(const QString &text) override { log << text; }
    // The prefix lets a test tell error lines from ordinary ones in the same list. The line is
    // recorded before the throw, so it is still there after an aborted run.
    void LogFehler(const QString &text, bool abbrechen) override
    {
        log << u"Fehler: "_s + text;
        if (abbrechen)
            throw EAlproAbbruch();
    }
    QString AlproAusfuehren(const adis::Zeilen &) override
    {
        // ADD_FAILURE marks the test as failed without returning, which a function with a return
        // value needs; FAIL would not compile here.
        ADD_FAILURE() << "phase 3 runs no program";
        return {};
    }
    bool KuhLoeschenFragen(std::uint32_t) override
    {
        ADD_FAILURE() << "phase 3 asks nothing";
        return false;
    }
    // A fixed day makes the stored dates predictable: today is 15.03.2024 and yesterday
    // 14.03.2024.
    [[nodiscard]] QDate Heute() const override { return {2024, 3, 15}; }

    QStringList log;
};

class AlproErgebnisseTest : public Testumgebung
{
protected:
    static constexpr int kBerta = 1, kClara = 2, kDora = 3;

    AlproErgebnisseTest()
        : Testumgebung({.rassen = {Rasse{.bezeichnung = u"Holstein"_s,
                            .kurz = u"HS"_s,
                            .kuhBesamen = 50,
                            .trockenstellen = 224,
                            .sollKalben = 280}}})
    {
    }

    void SetUp() override
    {
        Testumgebung::SetUp();
        const char *const namen[] = {"Berta", "Clara", "Dora"};
        for (int id = 1; id <= 3; ++id) {
            // The first arg fills every %1 with the id, the second fills %2 with the name. Berta
            // thus has 1 as ID, KNR and transponder and the number DE 0100000001.
            exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, TRANSPONDER, NAME, GEBDAT, "
                  "GESCHLECHT, STATUS, STATUSEXT, RASSE) VALUES (%1, 'DE 010000000%1', %1, %1, "
                  "'%2', '2020-01-01', 'W', 'L', 'N', 1)"_s.arg(id)
                      .arg(QLatin1String(namen[id - 1]))});
        }
    }

    // Tier|date|amount|flag|stall|flow|duration|start of milking 1, then of milking 2.
    QStringList melken()
    {
        // A column without a value shows as nothing between two bars, which keeps it apart from a
        // stored zero. The order by animal and date puts Berta's yesterday at index 0 and her
        // today at index 1, and later tests rely on that.
        return rows(u"SELECT TIER, DATUM, MENGE1, MENGE1_MOD, PLATZ1, FLUSS1, DAUER1, START1, "
                    "MENGE2, MENGE2_MOD, PLATZ2, FLUSS2, DAUER2, START2, ART1 || ART2 "
                    "FROM T_MELKEN ORDER BY TIER, DATUM"_s);
    }
    QStringList futter()
    {
        return rows(u"SELECT TIER, DATUM, SORTE1, RATION1 FROM T_FUTTERABRUF "
                    "ORDER BY TIER, DATUM"_s);
    }

    void speichere(TAlproBestand &bestand)
    {
        db::Transaction ta(DM->Datenbank());
        AlproDatenSpeichern(ta, bestand, m_lauf);
        // Storing ends the transaction itself, so a caller must not go on using it afterwards.
        EXPECT_FALSE(ta.isActive());
    }

    // Berta: three milkings today, two yesterday, concentrate both days. Clara: only a ration
    // and a morning yesterday. Dora: nothing at all. A parlour cow without a herd animal.
    static TAlproBestand tag()
    {
        TAlproBestand b;
        TAlproCowInfo berta;
        berta.DbID = kBerta;
        berta.Knr = 1;
        berta.Ration = 345;
        berta.AbrufHeute = 212;
        berta.AbrufGestern = 398;
        berta.MilchHeute = {1210, 640, 720, 0};
        // The third stall, 300, is out of range on purpose; it belongs to the milking that is
        // folded into the evening.
        berta.MelkplatzHeute = {3, 5, 300, 0};
        berta.MilchflussHeute = {250, 180, 210, 0};
        berta.DauerHeute = {hms(0, 6), hms(0, 4), hms(0, 5, 30), 0};
        berta.StartHeute = {hms(5, 30), hms(13, 10), hms(19, 40), 0};
        berta.MilchGestern = {1150, 1020, 0, 0};
        berta.MelkplatzGestern = {2, 8, 0, 0};
        berta.DauerGestern = {hms(0, 7), hms(0, 6), 0, 0};
        berta.StartGestern = {hms(5, 45), hms(17, 5), 0, 0};
        TAlproCowInfo clara;
        clara.DbID = kClara;
        clara.Knr = 2;
        clara.Ration = 200;
        clara.MilchGestern = {830, 0, 0, 0};
        clara.StartGestern = {hms(6, 0), 0, 0, 0};
        TAlproCowInfo dora;
        dora.DbID = kDora;
        dora.Knr = 3;
        TAlproCowInfo fremd;
        // No DbID is set for this cow. She has milk, feed and a ration, yet no expected row
        // mentions her.
        fremd.Knr = 99;
        fremd.Ration = 500;
        fremd.AbrufHeute = 400;
        fremd.MilchHeute = {900, 0, 0, 0};
        // The order matters to other tests: one changes Berta through index 0, another lets
        // Clara's feeding fail.
        b.cowInfo = {berta, clara, dora, fremd};
        return b;
    }

    Lauf m_lauf;
};

TEST_F(AlproErgebnisseTest, ADayOfMilkingsAndFeedCallsIsStored)
{
    TAlproBestand b = tag();
    speichere(b);
    EXPECT_EQ(m_lauf.log, QStringList{u"Erhaltene Daten abspeichern"_s});
    EXPECT_EQ(melken(),
        (QStringList{
            u"1|14.03.2024|11,50|F|2||00:07:00|05:45:00|10,20|F|8||00:06:00|17:05:00|NN"_s,
            // 13:10 and 19:40 are one evening; the 19:40 stall of 300 is not kept anyway
            u"1|15.03.2024|12,10|F|3|2,50|00:06:00|05:30:00|13,60|F|5|1,80|00:09:30|13:10:00|NN"_s,
            u"2|14.03.2024|8,30|F||||06:00:00||F|||||NN"_s,
        }));
    // A call of 212 and a ration of 345 become 2,12 and 3,45. The ration belongs to today's row
    // only, so yesterday shows just the call of 3,98; Clara has a ration but no call, which leaves
    // her first field empty.
    EXPECT_EQ(futter(),
        (QStringList{
            u"1|14.03.2024|3,98|"_s, u"1|15.03.2024|2,12|3,45"_s, u"2|15.03.2024||2,00"_s}));
}

TEST_F(AlproErgebnisseTest, AmountsSetByHandStayAndEmptyColumnsAreCompleted)
{
    // Only the first amount carries the flag T. The second, 4.00, has none and is replaced by
    // 13,60, while the start of 14:00 stays because that column already has a value.
    exec({u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE1_MOD, ART1, MENGE2, START2) "
          "VALUES (1, '2024-03-15', 9.99, 'T', 'E', 4.00, '14:00:00')"_s});
    TAlproBestand b = tag();
    speichere(b);
    EXPECT_EQ(melken()[1],
        u"1|15.03.2024|9,99|T|3|2,50|00:06:00|05:30:00|13,60|F|5|1,80|00:09:30|14:00:00|EN"_s);
}

TEST_F(AlproErgebnisseTest, ASecondRunOverwritesAmountsAndFeedButKeepsTheFirstMilkingData)
{
    TAlproBestand erster = tag();
    speichere(erster);
    TAlproBestand zweiter = tag();
    TAlproCowInfo &berta = zweiter.cowInfo[0];
    // Two milkings in the first two slots are not folded, so 1300 and 700 should arrive as 13,00
    // and 7,00. Stall, flow, duration and start differ from the first run too, which shows that
    // those columns keep their first values.
    berta.MilchHeute = {1300, 700, 0, 0};
    berta.MelkplatzHeute = {9, 10, 0, 0};
    berta.MilchflussHeute = {300, 310, 0, 0};
    berta.DauerHeute = {hms(0, 8), hms(0, 8), 0, 0};
    berta.StartHeute = {hms(6, 0), hms(18, 0), 0, 0};
    berta.AbrufHeute = 250;
    berta.Ration = 400;
    speichere(zweiter);
    EXPECT_EQ(melken()[1],
        u"1|15.03.2024|13,00|F|3|2,50|00:06:00|05:30:00|7,00|F|5|1,80|00:09:30|13:10:00|NN"_s);
    EXPECT_EQ(futter()[1], u"1|15.03.2024|2,50|4,00"_s);
}

TEST_F(AlproErgebnisseTest, YesterdaysFlowIsNeverWrittenAndEmptyDaysGetNoRow)
{
    TAlproBestand b;
    TAlproCowInfo kuh;
    kuh.DbID = kBerta;
    // A flow alone makes today's row, a stall alone yesterday's; yesterday's row never gets
    // today's flow.
    kuh.MilchflussHeute = {0, 190, 0, 0};
    // Both values sit in slot 2, so the first half of each row must stay empty.
    kuh.MelkplatzGestern = {0, 4, 0, 0};
    b.cowInfo = {kuh};
    speichere(b);
    EXPECT_EQ(melken(),
        (QStringList{u"1|14.03.2024||F||||||F|4||||NN"_s, u"1|15.03.2024||F||||||F||1,90|||NN"_s}));
    // With neither a call nor a ration there is nothing to store, so the feeding table gets no row
    // at all.
    EXPECT_TRUE(futter().isEmpty());
}

TEST_F(AlproErgebnisseTest, AnErrorLeavesNothingOfTheRun)
{
    // This amount has no flag, so a completed run would replace 5 with 12,10. Finding it unchanged
    // afterwards shows that updates are undone as well as inserts.
    exec({u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1) VALUES (1, '2024-03-15', 5)"_s});
    // The exception must exist before the trigger that names it.
    exec({u"CREATE EXCEPTION E_TEST_FUTTER 'Test'"_s});
    // Fails on the last cow's feeding, after every milking row was written.
    exec({u"CREATE TRIGGER TR_TEST_FUTTER FOR T_FUTTERABRUF BEFORE INSERT POSITION 20 AS "
          "BEGIN IF (NEW.TIER = 2) THEN EXCEPTION E_TEST_FUTTER; END"_s});
    const QStringList vorher = melken();
    TAlproBestand b = tag();
    db::Transaction ta(DM->Datenbank());
    EXPECT_THROW(AlproDatenSpeichern(ta, b, m_lauf), db::Error);
    // The transaction is closed on the error path too; the caller has nothing left to roll back.
    EXPECT_FALSE(ta.isActive());
    EXPECT_EQ(melken(), vorher);
    EXPECT_TRUE(futter().isEmpty());
}

} // namespace

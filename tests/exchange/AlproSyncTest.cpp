#include "AlproAntwort.h"
#include "AlproLaufAufnahme.h"

#include <db/Query.h>
#include <db/Transaction.h>
#include <exchange/AlproSync.h>

#include <support/TestDatabase.h>
#include <support/Umgebung.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The numbers keep the order of cowInfo, so comparing the result also checks where new entries
// were put.
std::vector<std::uint32_t> knrs(const TAlproBestand &b)
{
    std::vector<std::uint32_t> k;
    for (const TAlproCowInfo &c : b.cowInfo)
        k.push_back(c.Knr);
    return k;
}

// The reference points into b and is good only while its cowInfo is unchanged. An unknown number
// throws, which ends the test with a clear message instead of reading a wrong cow.
const TAlproCowInfo &kuh(const TAlproBestand &b, std::uint32_t knr)
{
    for (const TAlproCowInfo &c : b.cowInfo)
        if (c.Knr == knr)
            return c;
    throw std::runtime_error("keine Kuh " + std::to_string(knr));
}

// Returns the section itself and not a copy, so that a test can damage a good answer in place.
AlproAbschnitt &abschnitt(AlproAntwort &a, std::uint32_t entitaet)
{
    for (AlproAbschnitt &x : a)
        if (x.entitaet == entitaet)
            return x;
    throw std::runtime_error("kein Abschnitt");
}

// ---------------------------------------------------------------------------------------------
// Phase 1: the request and the reading of the answer

TEST(AlproAbfragen, AsksForEachSectionAndReadsEveryKindOfValue)
{
    AlproLaufAufnahme lauf;
    lauf.antworten << alproAntwortText(alproBeispielAntwort());
    TAlproBestand b;
    AlproAbfragen(b, lauf);

    // All sections are asked for in one run of the program.
    ASSERT_EQ(lauf.anfragen.size(), 1u);
    const adis::Zeilen &anfrage = lauf.anfragen.front();
    // The slice below leaves out two lines at each end, so fewer than four would give an invalid
    // range.
    ASSERT_GE(anfrage.size(), 4u);
    EXPECT_EQ(anfrage.at(0).substr(0, 8), "DH990001");
    EXPECT_EQ(anfrage.at(1).substr(0, 8), "VH990001");
    EXPECT_NE(anfrage.at(1).find("HV Bovaro"), std::string::npos);
    const adis::Zeilen rn(anfrage.begin() + 2, anfrage.end() - 2);
    // After RN and the six-digit section number, each item takes 11 characters: eight for the
    // item, two for its width and one for its decimals. 00300151042 is item 300151, four wide with
    // two decimals. Order and widths are therefore part of what is checked.
    EXPECT_EQ(rn,
        (adis::Zeilen{"RN39005000312006040", "RN39000200300001060",
            "RN390020003000010600030019704200300198042003002000420030020104200300202020",
            "RN39001000300001060003001300420030013304200300136042003001390420030014204200300145"
            "0420030014804200300151042",
            "RN39001100300001060003003580300030035903000300360030003003610300030036203000300363"
            "0300030036403000300365030",
            "RN39001300300001060003001030310030010403100300105031003001060310030011906000300120"
            "0600030012106000300122060003001230600030012406000300125060003001260600030036606000"
            "3003670600030036806000300369060003003700600030037106000300372060003003730"
            "60"}));
    EXPECT_EQ(anfrage.at(anfrage.size() - 2), "EN");
    EXPECT_EQ(anfrage.back(), "ZN");

    // The whole log is compared, so the order of asking, starting and reading is fixed too.
    EXPECT_EQ(lauf.texte(),
        (QStringList{u"Daten von ALPRO Prozessor abfragen:"_s, u"- Kühe im Alpro"_s,
            u"- Fütterungsdaten"_s, u"- Melkdaten"_s, u"- Melkplätze"_s, u"- Melkarbeit"_s,
            u"Abfrage starten"_s, u"Abfrage fertig"_s, u"Erhaltene Daten auswerten"_s,
            u"- Kühe im Alpro: 2"_s, u"- Lese Kühe"_s, u"- Lese Fütterungsdaten"_s,
            u"- Lese Melkdaten"_s, u"- Lese Melkplätze"_s, u"- Lese Melkarbeit"_s}));

    EXPECT_EQ(knrs(b), (std::vector<std::uint32_t>{12, 34}));
    // Phase 1 puts every cow of the parlour into oldCows. Phase 2 later takes out those that are
    // still active in the herd.
    EXPECT_EQ(b.oldCows, (QList<std::uint32_t>{12, 34}));
    EXPECT_TRUE(b.newCows.isEmpty());

    const TAlproCowInfo &k12 = kuh(b, 12);
    // -1 means not matched with an animal yet; only phase 2 sets a real id.
    EXPECT_EQ(k12.DbID, -1);
    EXPECT_EQ(k12.Ration, 345); // 0345 with two decimals: 3.45 kg
    EXPECT_EQ(k12.RationZiel, 29); // 0.29 kg, not 28
    EXPECT_EQ(k12.AbrufHeute, 123);
    EXPECT_EQ(k12.AbrufGestern, 0); // "????": unknown
    EXPECT_EQ(k12.TageBisZiel, 5);
    // Four slots for each day, in hundredths; a slot without a milking is 0.
    EXPECT_EQ(k12.MilchHeute, (std::array<int, 4>{1234, 987, 0, 0}));
    EXPECT_EQ(k12.MilchGestern, (std::array<int, 4>{1111, 2222, 0, 0}));
    EXPECT_EQ(k12.MelkplatzHeute, (std::array<int, 4>{}));
    // The flow arrives with one decimal but is kept in hundredths like the amounts, hence 1250 for
    // 12.5.
    EXPECT_EQ(k12.MilchflussHeute, (std::array<int, 4>{1250, 0, 0, 0})); // 12.5 with one decimal
    // Durations become seconds: 5:12 is 312.
    EXPECT_EQ(k12.DauerHeute, (std::array<int, 4>{5 * 60 + 12, 4 * 60 + 30, 0, 0}));
    EXPECT_EQ(k12.DauerGestern, (std::array<int, 4>{4 * 60, 0, 0, 0}));
    EXPECT_EQ(
        k12.StartHeute, (std::array<int, 4>{6 * 3600 + 30 * 60 + 5, 17 * 3600 + 45 * 60, 0, 0}));
    EXPECT_EQ(
        k12.StartGestern, (std::array<int, 4>{18 * 3600 + 30 * 60, 0, 0, 0})); // 25:61:99: none

    const TAlproCowInfo &k34 = kuh(b, 34);
    EXPECT_EQ(k34.Ration, 0);
    EXPECT_EQ(k34.RationZiel, 400);
    EXPECT_EQ(k34.AbrufGestern, 57);
    EXPECT_EQ(k34.TageBisZiel, 10);
    EXPECT_EQ(k34.MilchHeute, (std::array<int, 4>{1, 0, 0, 0}));
    // An amount in the fourth slot stays there although the three before it are empty; reading
    // does not close gaps.
    EXPECT_EQ(k34.MilchGestern, (std::array<int, 4>{0, 0, 0, 99}));
    EXPECT_EQ(k34.MelkplatzHeute, (std::array<int, 4>{12, 13, 0, 0}));
    EXPECT_EQ(k34.MelkplatzGestern, (std::array<int, 4>{11, 0, 0, 4}));
    EXPECT_EQ(k34.StartHeute, (std::array<int, 4>{}));
}

// Every amount of two decimals comes through to the hundredth (a float on the way loses one
// for about one value in sixteen).
TEST(AlproAbfragen, EveryTwoDecimalAmountKeepsItsHundredths)
{
    // Four digits with two decimals end at 9999, so the numbers 1 to 9999 cover every amount
    // except zero.
    constexpr int kKuehe = 10000;
    AlproAntwort a = alproBeispielAntwort();
    // The announced count must equal the rows written below, otherwise the length check ends the
    // run.
    abschnitt(a, 390050).zeilen = {{"9999"}};
    auto &kuehe = abschnitt(a, 390002).zeilen;
    auto &futter = abschnitt(a, 390020).zeilen;
    kuehe.clear();
    futter.clear();
    // Pads to the width of four that the section defines: 7 becomes 0007.
    const auto vier
        = [](int n) { return QString::number(n).rightJustified(4, u'0').toStdString(); };
    for (int i = 1; i < kKuehe; ++i) {
        const std::string knr = QString::number(i).rightJustified(6, u'0').toStdString();
        kuehe.push_back({knr});
        // The target runs against the other amounts, 9999 for cow 1 and 1 for cow 9999, so swapped
        // columns would show up for nearly every cow.
        futter.push_back({knr, vier(i), vier(kKuehe - i), vier(i), vier(i), "01"});
    }
    // The milking sections stay in the answer without rows: a section that is missing would be an
    // error, an empty one is not.
    abschnitt(a, 390010).zeilen.clear();
    abschnitt(a, 390011).zeilen.clear();
    abschnitt(a, 390013).zeilen.clear();
    AlproLaufAufnahme lauf;
    lauf.antworten << alproAntwortText(a);
    TAlproBestand b;
    AlproAbfragen(b, lauf);
    ASSERT_EQ(b.cowInfo.size(), std::size_t(kKuehe - 1));
    // Counting the wrong cows gives one failure with a number instead of thousands of messages.
    int falsch = 0;
    for (const TAlproCowInfo &c : b.cowInfo) {
        const int n = int(c.Knr);
        if (c.Ration != n || c.RationZiel != kKuehe - n || c.AbrufHeute != n || c.AbrufGestern != n)
            ++falsch;
    }
    EXPECT_EQ(falsch, 0);
}

TEST(AlproAbfragen, ParlourWithoutCowsReadsNoFurtherSection)
{
    AlproLaufAufnahme lauf;
    // The answer holds nothing but the count. With zero cows the run must stop before it looks for
    // the other sections, which would be reported as missing.
    lauf.antworten << alproAntwortText({{390050, {312006}, {{"0000"}}}});
    TAlproBestand b;
    b.oldCows = {7}; // from an earlier run: starts empty
    AlproAbfragen(b, lauf);
    EXPECT_TRUE(b.cowInfo.empty());
    EXPECT_TRUE(b.oldCows.isEmpty());
    EXPECT_EQ(lauf.texte().last(), u"- Kühe im Alpro: 0"_s);
    EXPECT_TRUE(lauf.fehler().isEmpty());
}

// Each fault of an answer ends the run with its error line; nothing after it is logged.
TEST(AlproAbfragen, FaultyAnswersEndTheRunWithTheirErrorLine)
{
    // A case damages the answer in one of three ways: aendern changes the sections before they
    // become text, roh replaces the text altogether, and umschreiben edits the finished text where
    // widths or line ends have to be broken.
    struct Fall
    {
        const char *name;
        std::function<void(AlproAntwort &)> aendern;
        QString fehler;
        const char *roh = nullptr; // the answer as text instead
        std::function<QString(QString)> umschreiben = {}; // the answer's text changed
    };
    const QString beispiel = alproAntwortText(alproBeispielAntwort());
    // The line ends before the first row of the section, plus one, give its line number counted
    // from 1. It is worked out from the example so that the expected message follows when the
    // example changes.
    const auto zeile390010
        = beispiel.left(beispiel.indexOf(u"VN390010"_s)).count(u"\r\n"_s) + 1;
    const std::vector<Fall> faelle = {
        {"empty answer", {}, u"Abschnitt 390050 wurde nicht gefunden"_s, ""},
        {"garbled answer", {}, u"Abschnitt 390050 wurde nicht gefunden"_s,
            "Hier antwortet\r\nkein Melkstand\r\n"},
        {"no milking-work section", [](AlproAntwort &a) { a.erase(a.end() - 1); },
            u"Abschnitt 390013 wurde nicht gefunden"_s},
        {"count twice", [](AlproAntwort &a) { abschnitt(a, 390050).zeilen.push_back({"0002"}); },
            u"Länge des Abschnittes 390050 ist falsch"_s},
        {"fewer cows than counted", [](AlproAntwort &a) { abschnitt(a, 390002).zeilen.pop_back(); },
            u"Länge des Abschnittes 390002 ist falsch"_s},
        {"unknown count", [](AlproAntwort &a) { abschnitt(a, 390050).zeilen = {{"????"}}; },
            u"Konnte Anzahl der Kühe nicht ermitteln"_s},
        {"count no number", [](AlproAntwort &a) { abschnitt(a, 390050).zeilen = {{"zwei"}}; },
            u"Konnte Anzahl der Kühe nicht ermitteln"_s},
        {"unknown cow number", [](AlproAntwort &a) { abschnitt(a, 390002).zeilen[1] = {"??????"}; },
            u"Konnte KNR nicht ermitteln"_s},
        {"milking of a cow not listed",
            [](AlproAntwort &a) { abschnitt(a, 390010).zeilen[1][0] = "000099"; },
            u"Kuh mit KNR 99 nicht gefunden"_s},
        {"milking work of a cow not listed",
            [](AlproAntwort &a) { abschnitt(a, 390013).zeilen[0][0] = "000013"; },
            u"Kuh mit KNR 13 nicht gefunden"_s},
        {"unknown days to target",
            [](AlproAntwort &a) { abschnitt(a, 390020).zeilen[0][5] = "??"; },
            u"Konnte Tage-bis-Ziel nicht ermitteln"_s},
        {"garbled optional amount",
            [](AlproAntwort &a) { abschnitt(a, 390010).zeilen[0][2] = "9,87"; },
            u"Ungültiger Wert \"9,87\" für das Item 300133 im Abschnitt 390010"_s},
        {"negative amount", [](AlproAntwort &a) { abschnitt(a, 390010).zeilen[0][2] = "-012"; },
            u"Ungültiger Wert \"-012\" für das Item 300133 im Abschnitt 390010"_s},
        {"garbled stall", [](AlproAntwort &a) { abschnitt(a, 390011).zeilen[0][1] = "1 2"; },
            u"Ungültiger Wert \"1 2\" für das Item 300358 im Abschnitt 390011"_s},
        {"cut inside its last line", {}, u"Die Antwort des Melkstands ist unvollständig"_s, nullptr,
            [](QString t) {
                // Twelve characters back from EN are the CR LF and the last ten characters of the
                // row before it, so the text ends in the middle of a value.
                t.truncate(t.indexOf(u"EN\r\nZN"_s) - 12);
                return t;
            }},
        {"cut at a line end: no end lines", {},
            u"Die Antwort des Melkstands ist unvollständig"_s, nullptr,
            [](QString t) {
                // Here every remaining line is whole, and only the missing EN and ZN show that
                // something was lost.
                t.truncate(t.indexOf(u"EN\r\nZN"_s));
                return t;
            }},
        {"a row longer than its definition", {},
            u"Die Antwort des Melkstands ist fehlerhaft: Zeile %1: Die Zeile ist länger als "
            "ihre Definition."_s.arg(zeile390010),
            nullptr,
            [](QString t) {
                const qsizetype v = t.indexOf(u"VN390010"_s);
                // Two extra digits at the end of the first milking row make it longer than the
                // widths in its definition add up to.
                return t.insert(t.indexOf(u"\r\n"_s, v), u"12"_s);
            }},
        {"count far beyond the cows listed", {}, u"Länge des Abschnittes 390002 ist falsch"_s,
            nullptr,
            [](QString t) {
                // The count is redefined from four to ten digits and set to 5000000000, more than
                // 32 bits hold. The expected error is about the length of the cow section: such a
                // count must be compared with the rows and not be cut down to something smaller.
                return t.replace(u"DN39005000312006040"_s, u"DN39005000312006100"_s)
                    .replace(u"VN3900500002"_s, u"VN3900505000000000"_s);
            }},
        {"amount beyond an int", {},
            u"Ungültiger Wert \"4294967396\" für das Item 300151 im "
            "Abschnitt 390010"_s,
            nullptr,
            [](QString t) {
                // The last item ten wide: the first cow's value beyond an int, every row as
                // wide as the definition.
                const qsizetype d = t.indexOf(u"DN390010"_s);
                // Only the first row gets the value under test. The others get ten zeros, because
                // each row has to match the widened definition.
                bool erste = true;
                for (qsizetype v = t.indexOf(u"VN390010"_s); v >= 0;
                     v = t.indexOf(u"VN390010"_s, v + 1)) {
                    const qsizetype e = t.indexOf(u"\r\n"_s, v);
                    // The last item is four wide and ends at the line end, so the four characters
                    // before e are its value. 4294967396 is 2^32 + 100 and would turn into a
                    // believable 100 if it were squeezed into 32 bits.
                    t.replace(e - 4, 4, erste ? u"4294967396"_s : u"0000000000"_s);
                    erste = false;
                }
                // The definition is widened from 04 to 10 to match. The search starts at this
                // section's DN line, and d is still right because the rows changed above come
                // after it.
                return t.replace(t.indexOf(u"00300151042"_s, d), 11, u"00300151102"_s);
            }},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case starts from a fresh example, so changes do not add up.
        AlproAntwort a = alproBeispielAntwort();
        if (f.aendern)
            f.aendern(a);
        AlproLaufAufnahme lauf;
        QString text = f.roh ? QString::fromLatin1(f.roh) : alproAntwortText(a);
        if (f.umschreiben)
            text = f.umschreiben(text);
        lauf.antworten << text;
        TAlproBestand b;
        EXPECT_THROW(AlproAbfragen(b, lauf), EAlproAbbruch);
        // back() on an empty vector is undefined, so the test stops here if nothing was logged.
        ASSERT_FALSE(lauf.zeilen.empty());
        EXPECT_EQ(lauf.zeilen.back().art, TLogType::ltError);
        EXPECT_EQ(lauf.zeilen.back().text, f.fehler);
        // Exactly one error line, and it is the last line of the log: the run neither repeats the
        // fault nor carries on after it.
        EXPECT_EQ(lauf.fehler().size(), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Phase 2: matching with the herd

class AlproAbgleich : public ::testing::Test
{
protected:
    // The animals made by tier() are of breed 2, so that breed is created first.
    void SetUp() override { RassenAnlegen(m_db.admin(), {Rasse{.id = 2, .trockenstellen = 225}}); }

    void exec(const QString &sql)
    {
        db::Transaction ta(m_db.admin());
        db::Query q(ta, sql);
        q.execute();
        ta.commit();
    }

    // A female unless maennlich; sold when verkauft.
    void tier(int id, int knr, std::optional<int> transponder, bool verkauft = false,
        bool maennlich = false, const QString &name = {})
    {
        // Each animal is committed in a transaction of its own, so the code under test sees it
        // from its separate connection as another user.
        db::Transaction ta(m_db.admin());
        db::Query q(ta,
            u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, TRANSPONDER, NAME, GEBDAT, GESCHLECHT, "
            "STATUS, STATUSEXT, RASSE, VERKAUFT) VALUES (:ID, :NUMMER, :KNR, :TRANSPONDER, "
            ":NAME, '2019-01-01', :G, 'L', 'N', 2, :VERKAUFT)"_s);
        q.setParam(u"ID"_s, id);
        // The id is padded to five digits: 103 gives DE 09 000 00103, the text the delete question
        // shows later.
        q.setParam(u"NUMMER"_s, u"DE 09 000 %1"_s.arg(id, 5, 10, QChar(u'0')));
        q.setParam(u"KNR"_s, knr);
        // An empty optional is stored as NULL, which is a different case from transponder 0; the
        // tests use both.
        q.setParam(u"TRANSPONDER"_s, transponder);
        q.setParam(u"NAME"_s, name.isEmpty() ? u"Kuh %1"_s.arg(id) : name);
        q.setParam(u"G"_s, maennlich ? u"M"_s : u"W"_s);
        q.setParam(
            u"VERKAUFT"_s, verkauft ? std::optional<QDate>(QDate(2024, 1, 10)) : std::nullopt);
        q.execute();
        ta.commit();
    }

    // The parlour knows these cows.
    static TAlproBestand parlour(std::initializer_list<std::uint32_t> knrs)
    {
        // Builds what phase 1 leaves behind: every cow unmatched and listed in oldCows.
        TAlproBestand b;
        for (std::uint32_t k : knrs) {
            TAlproCowInfo c;
            c.Knr = k;
            c.MilchHeute[0] = int(k) * 100; // marks the parlour's entry
            b.cowInfo.push_back(c);
            b.oldCows.append(k);
        }
        return b;
    }

    TestDatabase m_db;
};

TEST_F(AlproAbgleich, NewOldAndSoldCows)
{
    // An inactive animal with an active cow's number must not take her entry, whichever of the
    // two the herd lists first.
    tier(101, 12, 5); // active, known to the parlour
    tier(106, 12, 9, true); // sold long ago, same number
    tier(107, 12, std::nullopt); // no transponder, same number
    tier(99, 56, 4, true); // sold long ago, same number as the new cow
    tier(97, 56, std::nullopt);
    tier(102, 34, 7, true); // sold, still in the parlour
    tier(103, 56, 8); // active, new to the parlour
    tier(104, 78, std::nullopt); // no transponder: not active, not in the parlour
    tier(108, 80, 0); // transponder 0: not active
    tier(105, 90, 11, false, true); // a bull
    TAlproBestand b = parlour({12, 34, 80, 99});

    AlproLaufAufnahme lauf;
    db::Transaction ta(m_db.programUser());
    KueheAbgleichen(ta, b, lauf);
    // Matching ends the transaction itself, as storing does.
    EXPECT_FALSE(ta.isActive());

    // Cows of the parlour keep their places and a new one is added at the end.
    EXPECT_EQ(knrs(b), (std::vector<std::uint32_t>{12, 34, 80, 99, 56}));
    EXPECT_EQ(kuh(b, 12).DbID, 101);
    // A sold cow that is still in the parlour is matched all the same, so her last data can be
    // stored, but she stays in oldCows. The same goes for cow 80 with transponder 0.
    EXPECT_EQ(kuh(b, 34).DbID, 102);
    EXPECT_EQ(kuh(b, 80).DbID, 108);
    // No animal has the number 99, so the entry stays at -1 and is listed as old.
    EXPECT_EQ(kuh(b, 99).DbID, -1);
    EXPECT_EQ(kuh(b, 56).DbID, 103);
    // The new cow's entry starts empty, while cow 12 keeps the parlour's 12 * 100 = 1200.
    EXPECT_EQ(kuh(b, 56).MilchHeute[0], 0);
    EXPECT_EQ(kuh(b, 12).MilchHeute[0], 1200);
    EXPECT_EQ(b.newCows, (QList<std::uint32_t>{56}));
    // Only 12 has left the list, being the one parlour cow that is active in the herd.
    EXPECT_EQ(b.oldCows, (QList<std::uint32_t>{34, 80, 99}));
    // The two cows counted are animals 101 and 103; sold ones, those without a usable transponder
    // and the bull are left out.
    EXPECT_EQ(lauf.texte(),
        (QStringList{u"Kühe in HV Bovaro ermitteln"_s, u"Kühe in HV Bovaro: 2"_s, u"Neue Kühe: 1"_s,
            u"Alte Kühe: 3"_s}));
}

TEST_F(AlproAbgleich, EmptyParlourMakesEveryActiveCowNew)
{
    tier(101, 12, 5);
    tier(102, 3, 6);
    tier(103, 34, 7, true);
    TAlproBestand b;
    AlproLaufAufnahme lauf;
    db::Transaction ta(m_db.programUser());
    KueheAbgleichen(ta, b, lauf);
    // New cows come in order of their number, 3 before 12, although 12 was entered first and has
    // the lower id. The sold cow 34 is not among them.
    EXPECT_EQ(b.newCows, (QList<std::uint32_t>{3, 12}));
    EXPECT_EQ(knrs(b), (std::vector<std::uint32_t>{3, 12}));
    EXPECT_EQ(kuh(b, 3).DbID, 102);
    EXPECT_TRUE(b.oldCows.isEmpty());
}

// Two active cows with one number: the first is matched, the second is named in a red line and
// neither sent as a new cow twice nor given the first one's entry.
TEST_F(AlproAbgleich, SecondActiveCowWithTheSameNumberIsReported)
{
    tier(101, 12, 5);
    tier(102, 12, 6);
    TAlproBestand b = parlour({});
    AlproLaufAufnahme lauf;
    db::Transaction ta(m_db.programUser());
    KueheAbgleichen(ta, b, lauf);
    EXPECT_EQ(b.newCows, (QList<std::uint32_t>{12}));
    ASSERT_EQ(b.cowInfo.size(), 1u);
    // Which of the two counts as the first is left open; the test only demands that one of them
    // was taken.
    EXPECT_TRUE(b.cowInfo[0].DbID == 101 || b.cowInfo[0].DbID == 102);
    EXPECT_EQ(lauf.fehler(),
        QStringList{u"Die KNR 12 tragen mehrere aktive Kühe; nur die erste wird abgeglichen"_s});
}

// ---------------------------------------------------------------------------------------------
// The worker thread

class AlproSyncLauf : public AlproAbgleich
{
protected:
    // The base class creates the breed first. The answer file must be complete and closed before a
    // run, because another process reads it.
    void SetUp() override
    {
        AlproAbgleich::SetUp();
        ASSERT_TRUE(m_ordner.isValid());
        m_antwort = m_ordner.filePath(u"antwort.ads"_s);
        QFile f(m_antwort);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(alproAntwortText(alproBeispielAntwort()).toLatin1());
        f.close();
        qputenv("FAKE_ALPRO_ANTWORT", QFile::encodeName(m_antwort));
        neu();
    }

    // A run against the stand-in program, its log lines collected in the main thread.
    void neu()
    {
        // Assigning destroys the previous TAlproSync, so its thread must have finished by then;
        // laufen() waits for that.
        m_sync = std::make_unique<TAlproSync>(m_db.programUser());
        m_sync->setProgramm(QStringLiteral(FAKE_ALPRO_PROGRAMM));
        m_sync->setArchivOrdner(m_ordner.filePath(u"Protokolle/Alpro"_s));
        // Log lines are produced in the worker but must arrive in the main thread, where m_log can
        // be filled without a lock.
        m_sync->ereignisse().OnLog = [this](const QString &text, TLogType art) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            m_log.push_back({text, art});
        };
    }

    void TearDown() override
    {
        // The run goes first, since its handler uses members of this fixture.
        m_sync.reset();
        for (const char *v : {"FAKE_ALPRO_ANTWORT", "FAKE_ALPRO_EXIT", "FAKE_ALPRO_SCHLAFEN"})
            qunsetenv(v);
    }

    // Starts the worker and keeps the main thread's event loop going until it ends. Log lines and
    // questions are answered in this thread, so simply blocking on the worker would leave them
    // unserved.
    void laufen()
    {
        QEventLoop schleife;
        // Connected before start(), otherwise a very short run could finish unnoticed and the loop
        // would wait for the timer.
        QObject::connect(m_sync.get(), &QThread::finished, &schleife, &QEventLoop::quit);
        // An upper limit so that a stuck worker fails the test instead of hanging it. With the
        // loop as context, the timer is dropped when the loop is gone.
        QTimer::singleShot(60000, &schleife, &QEventLoop::quit);
        m_sync->start();
        schleife.exec();
        // If the limit was hit, this leaves only laufen(); the calling test goes on with its own
        // checks.
        ASSERT_TRUE(m_sync->isFinished());
    }

    QStringList texte() const
    {
        QStringList t;
        for (const auto &z : m_log)
            t << z.text;
        return t;
    }

    QTemporaryDir m_ordner;
    QString m_antwort;
    std::unique_ptr<TAlproSync> m_sync;
    std::vector<AlproLaufAufnahme::Zeile> m_log;
};

TEST_F(AlproSyncLauf, RunsThePhasesInOrderInTheWorker)
{
    tier(101, 12, 5);
    tier(103, 56, 8, false, false, u"Liesl"_s);
    QStringList phasen;
    std::vector<int> dbIds;
    // The phase runs in the worker and writes to locals of the test by reference. The test reads
    // them only after laufen() has seen the thread end.
    m_sync->PhaseSpeichern = [&](db::Transaction &ta, TAlproBestand &b, IAlproLauf &lauf) {
        EXPECT_NE(QThread::currentThread(), QCoreApplication::instance()->thread());
        phasen << u"speichern"_s;
        for (const TAlproCowInfo &c : b.cowInfo)
            dbIds.push_back(c.DbID);
        // The phase is handed a transaction it can use at once; the two animals created above are
        // visible in it.
        db::Query q(ta, u"SELECT COUNT(*) FROM T_STAMMDATEN"_s);
        q.execute();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.field(0).asInt(0), 2);
        EXPECT_EQ(lauf.Heute(), QDate(2024, 3, 15));
    };
    QStringList gefragt;
    // The question is put in the main thread although the phase asks from the worker, which gets
    // the answer back as a return value.
    m_sync->ereignisse().OnDeleteCow = [&](const QString &kuh) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        gefragt << kuh;
        return true;
    };
    bool geloescht = false;
    bool unbekannt = false;
    m_sync->PhaseUebertragen = [&](db::Transaction &, TAlproBestand &b, IAlproLauf &lauf) {
        phasen << u"uebertragen"_s;
        EXPECT_EQ(b.newCows, (QList<std::uint32_t>{56}));
        geloescht = lauf.KuhLoeschenFragen(56);
        unbekannt = lauf.KuhLoeschenFragen(4711);
    };
    laufen();
    EXPECT_TRUE(m_sync->erfolgreich());
    EXPECT_EQ(phasen, (QStringList{u"speichern"_s, u"uebertragen"_s}));
    // The entries are in the order 12, 34, 56. Cow 34 exists only in the parlour and so has -1.
    EXPECT_EQ(dbIds, (std::vector<int>{101, -1, 103}));
    // Only the question for 56 reaches the handler, with the number padded to three digits, the
    // name and the animal's number.
    EXPECT_EQ(gefragt, QStringList{u"056, Liesl, DE 09 000 00103"_s});
    EXPECT_TRUE(geloescht);
    EXPECT_TRUE(unbekannt); // no animal has the number: deleted without asking
    const QStringList t = texte();
    // Ten lines are DH, VH, six RN, EN and ZN, so the complete request got to the program.
    EXPECT_TRUE(t.contains(u"FakeAlpro: 10 Zeilen erhalten"_s)) << t.join(u'\n').toStdString();
    EXPECT_TRUE(t.contains(u"----------"_s));
    // The last line is from phase 2, because the phases set in this test log nothing. The one old
    // cow is 34.
    EXPECT_EQ(t.last(), u"Alte Kühe: 1"_s);
}

TEST_F(AlproSyncLauf, DeleteQuestionAnsweredNoKeepsTheLastAnswerWithoutHandler)
{
    tier(101, 12, 5);
    m_sync->ereignisse().OnDeleteCow = [](const QString &) { return false; };
    // Called directly from the main thread without starting the worker. Animal 12 exists, so the
    // rule for unknown numbers, delete without asking, does not apply.
    EXPECT_FALSE(m_sync->KuhLoeschenFragen(12));
    m_sync->ereignisse().OnDeleteCow = {};
    EXPECT_FALSE(m_sync->KuhLoeschenFragen(12));
}

// A failing program, a hung one and a garbled answer end the run before anything is stored.
TEST_F(AlproSyncLauf, FailuresEndTheRunBeforeThePhasesThatWrite)
{
    struct Fall
    {
        const char *name;
        const char *variable;
        const char *wert;
        QString fehler;
    };
    const std::vector<Fall> faelle = {
        {"exit code", "FAKE_ALPRO_EXIT", "4", u"Programm-Ausführung war nicht erfolgreich!"_s},
        {"hung", "FAKE_ALPRO_SCHLAFEN", "120", u"Programm-Ausführung war nicht erfolgreich!"_s},
        {"garbled answer", "FAKE_ALPRO_ANTWORT", "kaputt",
            u"Abschnitt 390050 wurde nicht gefunden"_s},
    };
    tier(101, 12, 5);
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Kept because one case replaces the good answer file set in SetUp, which has to be put
        // back afterwards.
        const QByteArray alt = qgetenv(f.variable);
        // This value is only a marker: the case needs a real file with bad content, and the
        // variable gets that file's path.
        if (std::string_view(f.wert) == "kaputt") {
            const QString kaputt = m_ordner.filePath(u"kaputt.ads"_s);
            QFile d(kaputt);
            ASSERT_TRUE(d.open(QIODevice::WriteOnly));
            d.write("Hier antwortet kein Melkstand\r\n");
            d.close();
            qputenv(f.variable, QFile::encodeName(kaputt));
        } else {
            qputenv(f.variable, f.wert);
        }
        // Each case gets a new run, since results and handlers of the previous one must not be
        // carried along.
        neu();
        // Only the hung program meets its limit; the others finish long before theirs, also on
        // a loaded machine.
        m_sync->setZeitLimit(std::string_view(f.variable) == "FAKE_ALPRO_SCHLAFEN"
                ? std::chrono::milliseconds(2000)
                : std::chrono::milliseconds(120000));
        bool gespeichert = false;
        m_sync->PhaseSpeichern
            = [&](db::Transaction &, TAlproBestand &, IAlproLauf &) { gespeichert = true; };
        // The log belongs to the fixture and outlives a run; without clearing it, lines of the
        // previous case would be counted again.
        m_log.clear();
        laufen();
        // Put back before the checks, so that an ASSERT that ends the test cannot skip it.
        qputenv(f.variable, alt);
        EXPECT_FALSE(m_sync->erfolgreich());
        EXPECT_FALSE(gespeichert);
        // The index size() - 2 below would wrap around with fewer than two lines.
        ASSERT_GE(m_log.size(), 2u);
        // The error line comes second to last. After it the thread adds the line for the abort as
        // an ordinary log entry, not as a second error.
        EXPECT_EQ(m_log[m_log.size() - 2].text, f.fehler);
        EXPECT_EQ(m_log[m_log.size() - 2].art, TLogType::ltError);
        EXPECT_EQ(m_log.back().text, u"EAbort: Operation abgebrochen"_s);
        EXPECT_EQ(m_log.back().art, TLogType::ltLog);
    }
}

// A database error in a phase ends the run with one line naming it; the thread survives it.
TEST_F(AlproSyncLauf, AnExceptionOfAPhaseEndsTheRunWithOneLine)
{
    // The column does not exist, so the database refuses the query and db::Error leaves the phase
    // inside the worker. It has to be caught there, because an exception escaping from a thread
    // would end the whole program.
    m_sync->PhaseSpeichern = [](db::Transaction &ta, TAlproBestand &, IAlproLauf &) {
        db::Query q(ta, u"SELECT NICHTDA FROM T_STAMMDATEN"_s);
        q.execute();
    };
    laufen();
    EXPECT_FALSE(m_sync->erfolgreich());
    ASSERT_FALSE(m_log.empty());
    // Only the start is compared, as the rest of the message is the database's own wording.
    EXPECT_TRUE(m_log.back().text.startsWith(u"db::Error: "_s)) << m_log.back().text.toStdString();
}

} // namespace

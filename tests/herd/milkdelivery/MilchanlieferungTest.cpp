// Monthly milk deliveries: the quota year of stored months against hand computations (the
// engine's NUMERIC and BIGINT as they come), the month cycle of the window and the fat value
// of the last line.
#include "herd/HerdEreignisFixture.h"
#include "support/Bildschirmfoto.h"

#include <controls/DbFloat.h>
#include <controls/FloatEdit.h>
#include <db/Query.h>
#include <herd/milkdelivery/FMilchanlieferung.h>
#include <herd/milkdelivery/FMilchanlieferungNeu.h>
#include <herd/milkdelivery/Milchquote.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// One row for T_MILCHANLIEFERUNG as a test writes it down. The optionals separate "no value" from
// zero: an empty one goes through wert() as a default db::Value, while 0 is a stored month without
// delivery.
struct Monat
{
    // ISO text for the first day of the month. QDate::fromString gives an invalid date for other
    // spellings, so keep to the form 2024-01-01.
    const char *monat;
    std::optional<qint64> menge;
    std::optional<db::Decimal> fett;
    std::optional<qint64> refMenge;
    std::optional<db::Decimal> refFett;
};

// Builds a percentage from whole hundredths, so 410 becomes exactly 4.10. No floating point is
// involved, which keeps the hand computations free of representation errors.
db::Decimal prozent(qint64 hundertstel)
{
    return {hundertstel, 2};
}

template <class T> db::Value wert(const std::optional<T> &v)
{
    return v ? db::Value(*v) : db::Value();
}

// Supplies stored months and a program date. The tests prepare the rows first and construct the
// window afterwards, because the window shows its summary as soon as it is built.
class MilchanlieferungTest : public HerdEreignisFixture
{
protected:
    // Changes the environment of the whole process. Tests that leave it out rely on the fixture's
    // date, which lies in March 2024: the newest month offered there is 02/2024.
    static void heute(const char *datum) { qputenv("HV_BOVARO_HEUTE", datum); }

    // Stores the list in a single transaction, with the currency fixed to EUR. Tests that need
    // another currency change the rows afterwards with an UPDATE.
    void monate(const std::vector<Monat> &liste)
    {
        db::Transaction ta(m_database.admin());
        for (const Monat &m : liste) {
            db::Query q(ta,
                u"INSERT INTO T_MILCHANLIEFERUNG (MONAT, MENGE, FETT, REFERENZMENGE, "
                "REFERENZFETT, WAEHRUNG) VALUES (:MONAT, :MENGE, :FETT, :RM, :RF, 'EUR')"_s);
            q.setParam(u"MONAT"_s, QDate::fromString(QString::fromLatin1(m.monat), Qt::ISODate));
            q.setParam(u"MENGE"_s, wert(m.menge));
            q.setParam(u"FETT"_s, wert(m.fett));
            q.setParam(u"RM"_s, wert(m.refMenge));
            q.setParam(u"RF"_s, wert(m.refFett));
            q.execute();
        }
        // Has to happen before a window or query of another transaction reads the table, since
        // uncommitted rows are not visible there.
        ta.commit();
    }

    // Gives the raw text of a display, including the blank that follows the numbers ("300500 "),
    // so expected values must carry that blank too.
    static QString zeige(const TfrmMilchanlieferung &f, const char *name)
    {
        return f.Anzeige(QString::fromLatin1(name)).text();
    }

    // The program date, given back after the test whatever heute() set.
    Umgebungsvariable m_heute{"HV_BOVARO_HEUTE", qgetenv("HV_BOVARO_HEUTE")};
};

// The period ends with the month before today and starts on the last 1 April not later than that
// month. On 2 April 2024 the previous month is March, so the start is still 1 April 2023.
TEST(Quotenjahr, ZeitraumFolgtDemVormonat)
{
    struct Fall
    {
        QDate heute, start, ende;
    };
    // 31 May is chosen because April has no 31st: stepping back a month must still land on 1
    // April. 1 December covers the first day of a month.
    const Fall faelle[] = {
        {{2024, 1, 20}, {2023, 4, 1}, {2023, 12, 1}}, // January: December of last year
        {{2024, 4, 2}, {2023, 4, 1}, {2024, 3, 1}}, // April: the year that just ended
        {{2024, 5, 31}, {2024, 4, 1}, {2024, 4, 1}}, // May: the running year
        {{2024, 12, 1}, {2024, 4, 1}, {2024, 11, 1}},
    };
    for (const Fall &f : faelle) {
        const auto [start, ende] = QuotenjahrZeitraum(f.heute);
        EXPECT_EQ(start, f.start) << f.heute.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(ende, f.ende) << f.heute.toString(Qt::ISODate).toStdString();
    }
}

// Each fixture computed by hand (see the comments); the window shows the numbers.
TEST_F(MilchanlieferungTest, QuotenjahrStimmtMitHandrechnung)
{
    // The expected values are texts as the window formats them, with a decimal comma and a
    // trailing blank. "-- " stands where an excess leaves no amount per day, and an empty string
    // means the display stays blank.
    struct Fall
    {
        const char *name;
        const char *heute;
        std::vector<Monat> monate;
        const char *anlieferung, *fett, *differenz, *korrektur, *korrigiert, *rest, *proTag,
            *proTagBeiFett, *restLabel, *fettWert;
    };
    // One such amount still fits 32 bits; only the sum of three does not. The case therefore tests
    // the adding up, not the storing of a single month.
    const qint64 milliarde = 1000000000;
    const Fall faelle[] = {
        // 60000 + 61000 + 59000 + 58500 + 62000 = 300500 kg; fat sum 124072500 / 300500
        // = 412.89 -> 4.13 %; against 4.10 (the last row's reference): +0.03, factor 0.09:
        // 300500 * 0.03 * 0.09 = 811.35 -> 811; 720000 - 301311 = 418689 over the 60 days
        // of February and March 2024: 6978.15 -> 6978; at 4.30 % fat:
        // 418689 * 4.10 / 60 / 4.30 = 6653.59 -> 6654. March 2023 and the running March
        // 2024 do not count; February (no delivery) gives the reference and the fat value.
        {"normal", "2024-03-15",
            {{"2023-03-01", 50000, prozent(410), 700000, prozent(400)},
                {"2023-04-01", 60000, prozent(420), 700000, prozent(400)},
                {"2023-05-01", 61000, prozent(410), 700000, prozent(400)},
                {"2023-06-01", 59000, prozent(395), 700000, prozent(400)},
                {"2023-10-01", 58500, prozent(435), 700000, prozent(400)},
                {"2024-01-01", 62000, prozent(405), 700000, prozent(400)},
                {"2024-02-01", 0, prozent(430), 720000, prozent(410)},
                {"2024-03-01", 70000, prozent(500), 720000, prozent(410)}},
            "300500 ", "4,13 ", "0,03 ", "811 ", "301311 ", "418689 ", "6978 ", "6654 ",
            "noch lieferbar bei Ref.-Fett:", "4,30"},
        // Three months of 10^9 kg pass 2^31: 3000000000 kg, no fat difference (factor 0.18,
        // no effect), 10^8 - 3 * 10^9 is an excess.
        {"gross", "2024-03-15",
            {{"2023-04-01", milliarde, prozent(400), 100000000, prozent(400)},
                {"2023-05-01", milliarde, prozent(400), 100000000, prozent(400)},
                {"2023-06-01", milliarde, prozent(400), 100000000, prozent(400)}},
            "3000000000 ", "4,00 ", "0,00 ", "0 ", "3000000000 ", "-2900000000 ", "-- ", "-- ",
            "Überlieferung", "4,00"},
        // In April the year that ended in March; the last delivery in March gives 365 days
        // and no fat difference shown. 10000 * -0.20 * 0.18 = -360, + 0.5 cut: -359;
        // 100000 - 9641 = 90359; / 365 = 247.56 -> 248; * 4.00 / 365 / 3.80 = 260.59 -> 261.
        {"maerz", "2024-04-10", {{"2024-03-01", 10000, prozent(380), 100000, prozent(400)}},
            "10000 ", "3,80 ", "", "-359 ", "9641 ", "90359 ", "248 ", "261 ",
            "noch lieferbar bei Ref.-Fett:", "3,80"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // The cases share months: both "normal" and "gross" have April 2023, for example. Rows
        // left over from the previous case would enter the sums of the next.
        exec({u"DELETE FROM T_MILCHANLIEFERUNG"_s});
        monate(f.monate);
        // Must precede the constructor below. No refresh follows, so the window has to find both
        // date and rows when it is created.
        heute(f.heute);
        TfrmMilchanlieferung fenster;
        EXPECT_EQ(zeige(fenster, "Anlieferung"), QString::fromUtf8(f.anlieferung));
        EXPECT_EQ(zeige(fenster, "Fett"), QString::fromUtf8(f.fett));
        EXPECT_EQ(zeige(fenster, "FettDifferenz"), QString::fromUtf8(f.differenz));
        EXPECT_EQ(zeige(fenster, "Korrektur"), QString::fromUtf8(f.korrektur));
        EXPECT_EQ(zeige(fenster, "Korrigiert"), QString::fromUtf8(f.korrigiert));
        EXPECT_EQ(zeige(fenster, "Rest"), QString::fromUtf8(f.rest));
        EXPECT_EQ(zeige(fenster, "ProTag"), QString::fromUtf8(f.proTag));
        EXPECT_EQ(zeige(fenster, "ProTagBeiFett"), QString::fromUtf8(f.proTagBeiFett));
        EXPECT_EQ(zeige(fenster, "RestLabel"), QString::fromUtf8(f.restLabel));
        bildschirmfoto(fenster, QString::fromLatin1(f.name));
        EXPECT_EQ(fenster.FettWert().text(), QString::fromUtf8(f.fettWert));
        // An excess disables the fat value of the last line.
        EXPECT_EQ(fenster.FettWert().isEnabled(), QByteArray(f.proTag) != "-- ");
    }
}

// Pins how the columns arrive from the database: the amount readable as a 64-bit integer and the
// fat content as a scaled decimal rather than a floating-point number.
TEST_F(MilchanlieferungTest, SpaltenKommenAlsNumericUndDatum)
{
    monate({{"2024-01-01", 5000000000 / 5, prozent(412), 700000, prozent(400)}});
    db::Transaction ta(m_database.admin());
    db::Query q(ta, u"SELECT MONAT, MENGE, FETT, REFERENZFETT FROM T_MILCHANLIEFERUNG"_s);
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.field(0).asDate(), QDate(2024, 1, 1));
    EXPECT_EQ(q.field(1).toInt64(), 1000000000);
    // Asserted rather than expected, because std::get in the next check throws when the variant
    // holds another type.
    ASSERT_TRUE(std::holds_alternative<db::Decimal>(q.value(2)));
    // Hundertstel() is the way back from prozent(): 412 went in as 4.12 and must come out as 412.
    EXPECT_EQ(Hundertstel(std::get<db::Decimal>(q.value(2))), 412);
    EXPECT_EQ(Hundertstel(*q.field(3).asDecimal()), 400);
}

TEST_F(MilchanlieferungTest, FettwertOhneLieferungTeiltNicht)
{
    // A stored month without delivery and one without any: the fat value changes nothing
    // and nothing is divided by the zero days.
    for (bool mitMonat : {false, true}) {
        SCOPED_TRACE(mitMonat);
        // Keeps the two passes independent: the first runs on an empty table, the second on
        // exactly one month with the amount 0.
        exec({u"DELETE FROM T_MILCHANLIEFERUNG"_s});
        if (mitMonat)
            monate({{"2024-02-01", 0, prozent(410), 700000, prozent(400)}});
        TfrmMilchanlieferung fenster;
        fenster.show();
        EXPECT_EQ(fenster.FettPlus().isEnabled(), mitMonat);
        // In the pass without a month the button is disabled and QAbstractButton::click() does
        // nothing. The two lines after it reach the edit directly, so the calculation is tried in
        // both passes.
        fenster.FettPlus().click();
        fenster.FettWert().setValue(3.5);
        // Emitted by hand to play the user leaving the edit, without depending on real keyboard
        // focus.
        emit fenster.FettWert().exited();
        EXPECT_EQ(zeige(fenster, "ProTagBeiFett"), QString());
        EXPECT_EQ(zeige(fenster, "Anlieferung"), QString());
        fenster.reject();
    }
}

TEST_F(MilchanlieferungTest, FettwertKnoepfeRechnenDieLetzteZeileNeu)
{
    monate({{"2024-01-01", 62000, prozent(405), 720000, prozent(410)}});
    TfrmMilchanlieferung fenster;
    // 62000 kg at 4.05 % against 4.10: -0.05 * 0.18 -> 62000 * -0.009 = -558 + 0.5 -> -557;
    // 720000 - 61443 = 658557 over 60 days; at 4.05: 658557 * 4.10 / 60 / 4.05 = 11111.46
    // -> 11111; at 4.10: 10975.95 -> 10976.
    EXPECT_EQ(zeige(fenster, "Korrektur"), "-557 ");
    EXPECT_EQ(fenster.FettWert().text(), "4,05");
    EXPECT_EQ(zeige(fenster, "ProTagBeiFett"), "11111 ");
    // One click moves the value by 0.05. At 4,10 it equals the reference fat, the two cancel out,
    // and the line shows the plain share per day, 658557 / 60.
    fenster.FettPlus().click();
    EXPECT_EQ(fenster.FettWert().text(), "4,10");
    EXPECT_EQ(zeige(fenster, "ProTagBeiFett"), "10976 ");
    // Going back must give the first result again, so the buttons compute from the stored figures
    // and not from the number shown before.
    fenster.FettMinus().click();
    EXPECT_EQ(zeige(fenster, "ProTagBeiFett"), "11111 ");
}

// Walks through an empty table: nothing to choose or edit, then a new month, a refused save and a
// successful one.
TEST_F(MilchanlieferungTest, ErsterMonatBrauchtEineWaehrung)
{
    TfrmMilchanlieferung fenster;
    fenster.show();
    EXPECT_EQ(fenster.MonatBox().count(), 0);
    EXPECT_FALSE(fenster.Feld(u"MENGE"_s).isEnabled());
    QList<QDate> angeboten;
    // Takes the place of the month selection. It receives the months on offer and returns the
    // chosen one; the list is kept for the checks below.
    fenster.WaehleNeuenMonat = [&](const QList<QDate> &m) {
        angeboten = m;
        return m.last();
    };
    fenster.NeuerMonat();
    // January 1985 up to February 2024, the month before today.
    ASSERT_FALSE(angeboten.isEmpty());
    EXPECT_EQ(angeboten.first(), QDate(1985, 1, 1));
    EXPECT_EQ(angeboten.last(), QDate(2024, 2, 1));
    // January 1985 to December 2023 are 39 * 12 = 468 months; January and February 2024 make it
    // 470.
    EXPECT_EQ(angeboten.size(), (2024 - 1985) * 12 + 2);
    EXPECT_EQ(fenster.MonatBox().currentText(), "02/2024");
    EXPECT_TRUE(fenster.Feld(u"MENGE"_s).isEnabled());
    // The fallback of -1 tells a real 0 from NULL: a new month starts with the amount 0, but
    // without a currency, as there is no earlier month to take one from.
    EXPECT_EQ(fenster.QMilchanlieferung().field(u"MENGE"_s).asInt64(-1), 0);
    EXPECT_TRUE(fenster.QMilchanlieferung().field(u"WAEHRUNG"_s).isNull());

    // The refused save leaves the record in Insert. The input survives, and the values below can
    // be set without another edit().
    EXPECT_FALSE(gelingt([&] { fenster.Speichern(); }));
    EXPECT_EQ(boxes.texts().value(0), "Sie müssen eine Währung auswählen.");
    EXPECT_EQ(fenster.QMilchanlieferung().state(), db::DataSetState::Insert);

    fenster.QMilchanlieferung().setValue(u"WAEHRUNG"_s, u"EUR"_s);
    fenster.QMilchanlieferung().setValue(u"MENGE"_s, qint64(61000));
    fenster.Speichern();
    // Exactly one row also shows that the refused attempt stored nothing.
    EXPECT_EQ(rows(u"SELECT MONAT, MENGE, WAEHRUNG FROM T_MILCHANLIEFERUNG"_s),
        QStringList{u"01.02.2024|61000|EUR"_s});
    EXPECT_EQ(fenster.QMilchanlieferung().state(), db::DataSetState::Browse);
    fenster.reject();
}

TEST_F(MilchanlieferungTest, NeuerMonatUebernimmtDieWerte)
{
    struct Fall
    {
        QString waehrung, preis, einheit, geld;
    };
    // The copied prices are already in the month's currency: none is converted again.
    const Fall faelle[]
        = {{u"DEM"_s, u"55,25"_s, u"Pf"_s, u"DM"_s}, {u"ATS"_s, u"45,00"_s, u"g"_s, u"ÖS"_s}};
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.waehrung.toStdString());
        exec({u"DELETE FROM T_MILCHANLIEFERUNG"_s});
        monate({{"2023-12-01", 58000, prozent(415), 700000, prozent(400)}});
        // An SQL literal needs a decimal point, whereas rows() returns a comma. The text is copied
        // first because replace() changes its string in place and f is const. No WHERE is needed,
        // as the table holds a single month.
        exec({u"UPDATE T_MILCHANLIEFERUNG SET WAEHRUNG = '%1', PREIS37 = %2, KEIMZAHL = 20"_s.arg(
            f.waehrung, QString(f.preis).replace(u',', u'.'))});
        TfrmMilchanlieferung fenster;
        EXPECT_EQ(fenster.Anzeige(u"EinheitPreis37"_s).text(), f.einheit);
        EXPECT_EQ(fenster.Anzeige(u"EinheitMilchgeld"_s).text(), f.geld);
        fenster.WaehleNeuenMonat = [](const QList<QDate> &) { return QDate(2024, 1, 1); };
        fenster.NeuerMonat();
        fenster.Speichern();
        // ZELLZAHL was never set: December keeps it empty, while the new month gets 0. Price, germ
        // count and currency are carried over unchanged.
        EXPECT_EQ(rows(u"SELECT MONAT, MENGE, FETT, KEIMZAHL, ZELLZAHL, PREIS37, WAEHRUNG FROM "
                       "T_MILCHANLIEFERUNG ORDER BY MONAT"_s),
            QStringList({u"01.12.2023|58000|4,15|20||%1|%2"_s.arg(f.preis, f.waehrung),
                u"01.01.2024|58000|4,15|20|0|%1|%2"_s.arg(f.preis, f.waehrung)}));
        EXPECT_EQ(fenster.MonatBox().count(), 2);
        EXPECT_EQ(fenster.MonatBox().currentText(), "01/2024");
    }
}

// Goes through the three answers in turn: Cancel stays on the month with the edit open, No drops
// the change and moves on, Yes saves and moves on.
TEST_F(MilchanlieferungTest, GeaenderterMonatFragtVorDemWechsel)
{
    monate({{"2023-12-01", 58000, prozent(415), 700000, prozent(400)},
        {"2024-01-01", 60000, prozent(410), 700000, prozent(400)}});
    TfrmMilchanlieferung fenster;
    EXPECT_EQ(fenster.MonatBox().currentText(), "01/2024");
    fenster.QMilchanlieferung().edit();
    fenster.QMilchanlieferung().setValue(u"MENGE"_s, qint64(65000));

    // The answer has to be set before the call that opens the question. The months are listed
    // oldest first, so index 0 is 12/2023.
    boxes.press(MsgDlgBtn::Cancel);
    fenster.WaehleMonat(0);
    EXPECT_EQ(boxes.texts().value(0),
        "Die Daten des Monats wurden geändert.\nWollen Sie diese nun speichern?");
    EXPECT_EQ(fenster.MonatBox().currentText(), "01/2024");
    EXPECT_EQ(fenster.QMilchanlieferung().state(), db::DataSetState::Edit);

    boxes.press(MsgDlgBtn::No);
    fenster.WaehleMonat(0);
    EXPECT_EQ(fenster.MonatBox().currentText(), "12/2023");
    EXPECT_EQ(fenster.QMilchanlieferung().field(u"MENGE"_s).asInt64(0), 58000);

    fenster.QMilchanlieferung().edit();
    fenster.QMilchanlieferung().setValue(u"MENGE"_s, qint64(57000));
    boxes.press(MsgDlgBtn::Yes);
    fenster.WaehleMonat(1);
    EXPECT_EQ(fenster.MonatBox().currentText(), "01/2024");
    // January still has 60000, which proves that No discarded the 65000 entered earlier; December
    // has the 57000 saved with Yes.
    EXPECT_EQ(rows(u"SELECT MENGE FROM T_MILCHANLIEFERUNG ORDER BY MONAT"_s),
        QStringList({u"57000"_s, u"60000"_s}));
    // The summary follows the saved month: 57000 + 60000.
    EXPECT_EQ(zeige(fenster, "Anlieferung"), "117000 ");
}

// Changing the currency of an open record rescales the prices and switches units and decimals at
// once, before anything is saved.
TEST_F(MilchanlieferungTest, SchillingPreiseHabenKeineNachkommastellen)
{
    monate({{"2024-01-01", 60000, prozent(410), 700000, prozent(400)}});
    exec({u"UPDATE T_MILCHANLIEFERUNG SET PREIS37 = 35.5, PREISEIGEN = 36, MILCHGELD = 21000"_s});
    TfrmMilchanlieferung fenster;
    fenster.QMilchanlieferung().edit();
    fenster.QMilchanlieferung().setValue(u"WAEHRUNG"_s, u"ATS"_s);
    EXPECT_EQ(fenster.Anzeige(u"EinheitPreis37"_s).text(), "g");
    EXPECT_EQ(fenster.Anzeige(u"EinheitMilchgeld"_s).text(), "ÖS");
    EXPECT_EQ(fenster.Feld(u"PREIS37"_s).digits(), 0);
    // Switching there and back must not scale twice or lose the fraction: 35.5 becomes 3550, then
    // 35.5, then 3550 again.
    fenster.QMilchanlieferung().setValue(u"WAEHRUNG"_s, u"EUR"_s);
    fenster.QMilchanlieferung().setValue(u"WAEHRUNG"_s, u"ATS"_s);
    fenster.Speichern();
    // Prices times 100, the milk money as it was.
    EXPECT_EQ(rows(u"SELECT PREIS37, PREISEIGEN, MILCHGELD, WAEHRUNG FROM T_MILCHANLIEFERUNG"_s),
        QStringList{u"3550,00|3600,00|21000,00|ATS"_s});
}

// The offer runs from January 1985 to the month before the given date. With 20 May 1985 that is
// January to April; February and March are taken, and the running May is not offered.
TEST(FreieMonate, LassenVorhandeneAus)
{
    const QList<QDate> frei
        = FreieMonate({QDate(1985, 2, 1), QDate(1985, 3, 1)}, QDate(1985, 5, 20));
    EXPECT_EQ(frei, QList<QDate>({QDate(1985, 1, 1), QDate(1985, 4, 1)}));
}

} // namespace

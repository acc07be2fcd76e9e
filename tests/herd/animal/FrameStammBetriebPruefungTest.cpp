/*
 * Runs the period checks on plain values, without a database or a page. The chain test turns a
 * short text into periods, hands them to PruefeZeitraeume with the animal's dates and compares the
 * id, index and exact message of the fault. The other test gives PruefeZeitraum one start and one
 * end with a fixed today. Both walk a table whose case names go into the failure trace.
 */
#include <herd/animal/FrameStammBetriebPruefung.h>

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Text that is no ISO date, the empty string included, gives an invalid QDate; kette() relies on
// that for an open end.
QDate d(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), u"yyyy-MM-dd"_s);
}

// A chain written as "von..bis von..bis" ("von.." for an open period); ids count from 1.
QList<TZeitraum> kette(const QString &text)
{
    QList<TZeitraum> result;
    int id = 0;
    // Empty text has no parts and gives an empty chain. "2020-01-01.." splits into the date and an
    // empty text, so its end is an invalid date.
    for (const QString &teil : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList grenzen = teil.split(u".."_s);
        result.append({++id, d(grenzen.at(0).toLatin1().constData()),
            d(grenzen.value(1).toLatin1().constData())});
    }
    return result;
}

const QString kLuecke = u"Das Zeitraum-Ende muß mit dem folgenden Beginn übereinstimmen."_s;
const QString kEndeLeer = u"Das Zeitraum-Ende darf nicht leer sein."_s;

TEST(ZeitraeumeTest, ChainAgainstTheAnimalsDates)
{
    struct Case
    {
        const char *name;
        QString kette;
        // Applies only to rows that leave this field out. A row that writes {} to reach the later
        // fields gets a tier without a birth date, which the loop replaces.
        TZeitraumTier tier{d("2020-01-01"), {}, {}};
        int fehlerId = 0; // 0: consistent
        QString text{};
    };
    const TZeitraumTier verkauft{d("2020-01-01"), {}, d("2023-06-30")};
    const TZeitraumTier gekauft{d("2020-01-01"), d("2021-05-01"), {}};
    // Limits are tried on both sides: an end on the birth date 2020-01-01 passes, an end on
    // 2019-12-31 is a fault of period 1. With the sale on 2023-06-30, period 2 is reported for its
    // start on 2023-07-01, although its end misses the sale date too. The last row has gaps before
    // periods 2 and 3 and expects the first.
    const Case cases[] = {
        {"one open period", u"2020-01-01.."_s},
        {"empty chain", u""_s},
        {"two periods that meet", u"2020-01-01..2022-03-01 2022-03-01.."_s},
        {"a gap of one day focuses the later period", u"2020-01-01..2022-03-01 2022-03-02.."_s, {},
            2, kLuecke},
        {"an overlap", u"2020-01-01..2022-03-01 2022-02-01.."_s, {}, 2, kLuecke},
        {"an open period before the last", u"2020-01-01.. 2022-03-01.."_s, {}, 2, kEndeLeer},
        {"end before birth", u"2019-01-01..2019-12-31 2019-12-31.."_s, {}, 1,
            u"Die Zeiträume stimmen nicht mit dem Geburtsdatum überein.\n\n"
            "Das Geburtsdatum lautet: 01.01.2020"_s},
        {"end on the birth date passes", u"2019-06-01..2020-01-01 2020-01-01.."_s},
        {"bought after the end of a period", u"2020-01-01..2021-04-30 2021-04-30.."_s, gekauft, 1,
            u"Die Zeiträume stimmen nicht mit dem \"Gekauft\"-Datum überein.\n\n"
            "Das \"Gekauft\"-Datum lautet: 01.05.2021"_s},
        {"bought on the end of a period passes", u"2020-01-01..2021-05-01 2021-05-01.."_s, gekauft},
        {"sold before a period begins", u"2020-01-01..2023-07-01 2023-07-01..2023-07-02"_s,
            verkauft, 2,
            u"Die Zeiträume stimmen nicht mit dem \"Verkauft\"-Datum überein.\n\n"
            "Das \"Verkauft\"-Datum lautet: 30.06.2023"_s},
        {"sold and the last period still open", u"2020-01-01.."_s, verkauft, 1,
            u"Das Zeitraum-Ende beim letzten Eintrag muss\nmit dem \"Verkauft\"-Datum "
            "übereinstimmen.\n\nDas \"Verkauft\"-Datum lautet: 30.06.2023"_s},
        {"sold and the last period ends on another day", u"2020-01-01..2023-06-29"_s, verkauft, 1,
            u"Das Zeitraum-Ende beim letzten Eintrag muss\nmit dem \"Verkauft\"-Datum "
            "übereinstimmen.\n\nDas \"Verkauft\"-Datum lautet: 30.06.2023"_s},
        {"sold on the end of the last period", u"2020-01-01..2023-06-30"_s, verkauft},
        {"not sold but the last period closed", u"2020-01-01..2023-06-30"_s, {}, 1,
            u"Das Zeitraum-Ende beim letzten Eintrag muss\nmit dem \"Verkauft\"-Datum "
            "übereinstimmen.\n\nDas \"Verkauft\"-Datum lautet: "_s},
        {"the first fault wins", u"2020-01-01..2021-01-01 2021-01-02..2021-02-01 2021-03-01.."_s,
            {}, 2, kLuecke},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TZeitraumTier tier
            = c.tier.gebDat.isValid() ? c.tier : TZeitraumTier{d("2020-01-01")};
        const std::optional<TZeitraumFehler> fehler = PruefeZeitraeume(kette(c.kette), tier);
        if (c.fehlerId == 0) {
            // The text is read only when this expectation fails, so an empty result is not
            // dereferenced.
            EXPECT_FALSE(fehler.has_value()) << fehler->text.toStdString();
            continue;
        }
        ASSERT_TRUE(fehler.has_value());
        EXPECT_EQ(fehler->id, c.fehlerId);
        // Ids count from 1, the index from 0: period 2 has index 1.
        EXPECT_EQ(fehler->index, c.fehlerId - 1);
        EXPECT_EQ(fehler->text, c.text);
    }
}

TEST(ZeitraeumeTest, OnePeriodBeforeItIsStored)
{
    // Today is passed in, so "tomorrow" stays 2024-03-16 whatever the clock says.
    const QDate heute = d("2024-03-15");
    struct Case
    {
        const char *name;
        std::optional<QDate> von;
        std::optional<QDate> bis;
        QString text; // empty: passes
    };
    const Case cases[] = {
        {"no start", std::nullopt, std::nullopt, u"Sie müssen ein Von-Datum eingeben."_s},
        {"start tomorrow", d("2024-03-16"), std::nullopt,
            u"Das Von-Datum darf nicht in der Zukunft sein."_s},
        {"start today, open", heute, std::nullopt, {}},
        {"end tomorrow", d("2024-01-01"), d("2024-03-16"),
            u"Das Bis-Datum darf nicht in der Zukunft sein."_s},
        {"end before start", d("2024-01-02"), d("2024-01-01"),
            u"Das Bis-Datum darf nicht vor dem Von-Datum sein."_s},
        {"end on the start", d("2024-01-02"), d("2024-01-02"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A passing period returns no value, which is compared as empty text.
        EXPECT_EQ(PruefeZeitraum(c.von, c.bis, heute).value_or(QString()), c.text);
    }
}

} // namespace

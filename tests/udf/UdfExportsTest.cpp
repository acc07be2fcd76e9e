// The exports called directly, as the server calls them: null pointers, extreme values, buffers
// that must not be overrun, per-thread date results, the blob callback.
#include <udf/UdfDeclarations.h>
#include <udf/UdfExports.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <thread>
#include <vector>

namespace {

// Takes the day number as it is, without a calendar check, so the tests can also build timestamps
// far outside any real date, such as ts(INT_MIN).
ISC_TIMESTAMP ts(int tag, ISC_TIME zeit = 0)
{
    return {tag, zeit};
}

// Day number of a date, through the client library's own encoding.
int tag(int jahr, int monat, int tagImMonat)
{
    // Value-initialised, so the time fields are zero. tm_year counts from 1900 and tm_mon from 0:
    // 15.01.2024 is stored as 124, 0, 15. The day number comes from the client library and not
    // from the functions under test, so it can serve as their expected value.
    std::tm t{};
    t.tm_year = jahr - 1900;
    t.tm_mon = monat - 1;
    t.tm_mday = tagImMonat;
    ISC_TIMESTAMP stamp{};
    isc_encode_timestamp(&t, &stamp);
    return stamp.timestamp_date;
}

// One set of argument slots that fits every signature in pufferFunktionen(), so a single loop can
// drive all the functions. The index of a slot is the position of the argument in the call:
// HVBO_BLOB_LEFT takes its length from zahl[1] because the blob comes first. Numbers are passed by
// address of their slot, so through this table they are never null pointers; texts, dates and the
// blob are null until set.
struct Argumente
{
    const char *text[3]{};
    int zahl[3]{};
    double dbl = 0;
    // Only pointers are kept, so the timestamps must outlive the call.
    const ISC_TIMESTAMP *datum[3]{};
    BLOBCALLBACK blob = nullptr;
};

using Aufruf = std::function<char *(const Argumente &, char *)>;

// Every function with a result buffer, by name.
const std::map<std::string, Aufruf> &pufferFunktionen()
{
    // Built on the first call and shared afterwards. The lambdas capture nothing; each one just
    // picks the slots its function needs. A new declaration with a buffer result needs an entry
    // here, otherwise EveryBufferFunctionIsDeclaredAndCovered fails and the at() lookup in the
    // extremes test throws.
    static const std::map<std::string, Aufruf> funktionen{
        {"HVBO_STR_CAT",
            [](const Argumente &a, char *o) { return HVBO_STR_CAT(a.text[0], a.text[1], o); }},
        {"HVBO_BESAMUNGSSTATION",
            [](const Argumente &a, char *o) { return HVBO_BESAMUNGSSTATION(a.text[0], o); }},
        {"HVBO_MELDUNG_WERTE",
            [](const Argumente &a, char *o) {
                return HVBO_MELDUNG_WERTE(a.text[0], a.text[1], o);
            }},
        {"HVBO_HIT_MELDUNG_WERTE",
            [](const Argumente &a, char *o) { return HVBO_HIT_MELDUNG_WERTE(a.text[0], o); }},
        {"HVBO_HIT_SCHWERE",
            [](const Argumente &a, char *o) { return HVBO_HIT_SCHWERE(&a.zahl[0], o); }},
        {"HVBO_HIT_MELDUNG_DISP",
            [](const Argumente &a, char *o) { return HVBO_HIT_MELDUNG_DISP(a.text[0], o); }},
        {"HVBO_GESCHLECHT",
            [](const Argumente &a, char *o) { return HVBO_GESCHLECHT(a.text[0], o); }},
        {"EOL", [](const Argumente &, char *o) { return EOL(o); }},
        {"HVBO_BLOB_LEFT",
            [](const Argumente &a, char *o) { return HVBO_BLOB_LEFT(a.blob, &a.zahl[1], o); }},
        {"HVBO_SORT_WOCHENTAGE",
            [](const Argumente &a, char *o) { return HVBO_SORT_WOCHENTAGE(a.text[0], o); }},
        {"HVBO_WOCHENTAG",
            [](const Argumente &a, char *o) { return HVBO_WOCHENTAG(a.datum[0], o); }},
        {"HVBO_GET_FELD_PUR",
            [](const Argumente &a, char *o) { return HVBO_GET_FELD_PUR(a.text[0], o); }},
        {"HVBO_DEL_FELD", [](const Argumente &a, char *o) { return HVBO_DEL_FELD(a.text[0], o); }},
        {"HVBO_GET_FELD", [](const Argumente &a, char *o) { return HVBO_GET_FELD(a.text[0], o); }},
        {"HVBO_HARNSTOFF",
            [](const Argumente &a, char *o) { return HVBO_HARNSTOFF(&a.zahl[0], &a.zahl[1], o); }},
        {"HVBO_FORMATINT",
            [](const Argumente &a, char *o) { return HVBO_FORMATINT(&a.zahl[0], o); }},
        {"HVBO_DEBUG", [](const Argumente &a, char *o) { return HVBO_DEBUG(a.text[0], o); }},
        {"HVBO_FORMATFLOAT",
            [](const Argumente &a, char *o) { return HVBO_FORMATFLOAT(&a.dbl, a.text[1], o); }},
        {"HVBO_FORMATZAHL",
            [](const Argumente &a, char *o) {
                return HVBO_FORMATZAHL(&a.zahl[0], &a.zahl[1], o);
            }},
        {"HVBO_DECODELOM",
            [](const Argumente &a, char *o) { return HVBO_DECODELOM(a.text[0], o); }},
        {"HVBO_FORMATBNR",
            [](const Argumente &a, char *o) { return HVBO_FORMATBNR(a.text[0], o); }},
        {"HVBO_DATE2STR_HEUTE",
            [](const Argumente &a, char *o) {
                return HVBO_DATE2STR_HEUTE(a.datum[0], &a.zahl[1], o);
            }},
        {"HVBO_DATE2STR_FORMAT",
            [](const Argumente &a, char *o) {
                return HVBO_DATE2STR_FORMAT(a.datum[0], a.text[1], o);
            }},
        {"HVBO_DATE2STRSHORT",
            [](const Argumente &a, char *o) { return HVBO_DATE2STRSHORT(a.datum[0], o); }},
        {"HVBO_DATE2STR",
            [](const Argumente &a, char *o) { return HVBO_DATE2STR(a.datum[0], o); }},
        {"HVBO_ALTER",
            [](const Argumente &a, char *o) {
                return HVBO_ALTER(a.datum[0], a.datum[1], a.datum[2], o);
            }},
    };
    return funktionen;
}

// A blob of laenge bytes 'b', delivered in segments of at most 7 bytes.
struct FakeBlob
{
    // What the blob really holds, independent of the total length the callback announces.
    long laenge = 0;
    // Bytes delivered so far; it carries the read position from one fakeSegment() call to the
    // next.
    long gelesen = 0;
    int aufrufe = 0;
};

// Plays the server's part: the function under test calls it through blob_get_segment and hands
// back blob_handle, which fakeCallback() set to the FakeBlob.
short fakeSegment(void *handle, ISC_UCHAR *puffer, ISC_USHORT groesse, ISC_USHORT *laenge)
{
    auto *blob = static_cast<FakeBlob *>(handle);
    ++blob->aufrufe;
    // The smallest of the space offered, 7 and the rest of the blob. A blob of 20 bytes read with
    // plenty of space arrives as 7, 7 and 6 bytes, then 0. A reader that takes the first segment
    // for the whole blob therefore gets too little.
    const long n = std::min<long>({groesse, 7, blob->laenge - blob->gelesen});
    std::memset(puffer, 'b', static_cast<size_t>(n));
    blob->gelesen += n;
    *laenge = static_cast<ISC_USHORT>(n);
    // The end is reported by a separate call that delivers nothing, not together with the last
    // bytes. Otherwise a delivery below the space offered counts as a fragment: 7 bytes for a
    // request of 10 is a fragment, 3 bytes for a request of 3 a full segment.
    return n == 0 ? blb_got_eof : (n < groesse ? blb_got_fragment : blb_got_full_segment);
}

// Stores the address of blob, so the FakeBlob must outlive the callback. The total is a separate
// parameter because a test may announce more bytes than the blob delivers.
blobcallback fakeCallback(FakeBlob &blob, long total)
{
    blobcallback callback{};
    callback.blob_get_segment = fakeSegment;
    callback.blob_handle = &blob;
    callback.blob_total_length = total;
    return callback;
}

} // namespace

// Compares the declarations with the call table in both directions. Each declared buffer function
// must be found in the table, and the equal counts then rule out table entries that are no longer
// declared.
TEST(UdfExports, EveryBufferFunctionIsDeclaredAndCovered)
{
    size_t puffer = 0;
    for (const udf::Deklaration &d : udf::kDeklarationen) {
        if (d.ergebnis == udf::Ergebnis::Puffer) {
            ++puffer;
            EXPECT_TRUE(pufferFunktionen().count(std::string(d.name))) << d.name;
        }
    }
    EXPECT_EQ(puffer, pufferFunktionen().size());
}

// Runs each buffer function with combinations of awkward arguments and checks the bytes behind its
// declared size. What the text says does not matter here, just that it is terminated in time and
// stays within its buffer.
TEST(UdfExports, ExtremeArgumentsNeverWritePastTheDeclaredSize)
{
    // Long inputs of different shape: plain text, separators alone, one name and value pair with
    // two long halves, and below a list of 2000 complete entries.
    const std::string lang(100000, 'A');
    const std::string listen(20000, ';');
    const std::string gleich = std::string(5000, 'x') + "=" + std::string(5000, 'y');
    const std::string hitListe = [] {
        std::string s;
        for (int i = 0; i < 2000; ++i)
            s += "LOMS_UN=1;";
        return s;
    }();
    const char *texte[] = {nullptr, "", lang.c_str(), listen.c_str(), gleich.c_str(),
        hitListe.c_str(), "%5000.2f", "%.99e", "%1000000000f", "dddddddddddddddddddddddddddd",
        "\344\366\374", "S.", "99999999999999999999999", "-9223372036854775808"};
    const int zahlen[] = {0, 1, -1, INT_MIN, INT_MAX, 4000, 100000};
    const double doubles[] = {0.0, -0.0, 1e308, -1e308, 5e-324, std::nan(""),
        std::numeric_limits<double>::infinity(), 123456789.987654321};
    const ISC_TIMESTAMP daten[]
        = {ts(0), ts(1), ts(-678575), ts(2973483), ts(INT_MIN), ts(INT_MAX), ts(60384, 863999999)};
    FakeBlob blobDaten;
    // Announces LONG_MAX bytes while blobDaten has length 0, so the first segment call already
    // reports the end. A function that trusts the announced total instead of the end mark would
    // not get what it waits for.
    blobcallback blob = fakeCallback(blobDaten, LONG_MAX);

    // Number of guard bytes behind the result. An overrun shows up as a changed guard byte as long
    // as it touches this zone.
    constexpr int kWaechter = 64;
    std::vector<char> puffer;
    for (const udf::Deklaration &d : udf::kDeklarationen) {
        if (d.ergebnis != udf::Ergebnis::Puffer)
            continue;
        SCOPED_TRACE(std::string(d.name));
        const Aufruf &aufruf = pufferFunktionen().at(std::string(d.name));
        // The ASSERT macros leave just this lambda, so after a failure the loops go on with the
        // next arguments.
        const auto pruefe = [&](const Argumente &a) {
            // Refilled before each call, so neither a terminator nor a text left by the previous
            // call can satisfy the checks. The extra 1 is for the terminating zero: with a
            // declared size of 50 the function may use bytes 0 to 50, and bytes 51 to 114 are the
            // guard.
            puffer.assign(d.groesse + 1 + kWaechter, '\x7f');
            // Resets the read position in place; the callback keeps pointing to the same object.
            blobDaten = {};
            // The functions must return the buffer they were given, not storage of their own.
            ASSERT_EQ(aufruf(a, puffer.data()), puffer.data());
            ASSERT_LE(std::strlen(puffer.data()), size_t(d.groesse));
            for (int i = d.groesse + 1; i < d.groesse + 1 + kWaechter; ++i)
                ASSERT_EQ(puffer[i], '\x7f') << "written past the buffer";
        };
        // Walks through the texts and takes the other slots from their lists with different
        // offsets and lengths, so the values meet in changing pairs. For i = 0, text[0] is null
        // while text[1] is the long entry list at index 5.
        for (size_t i = 0; i < std::size(texte); ++i) {
            Argumente a;
            a.text[0] = texte[i];
            a.text[1] = texte[(i + 5) % std::size(texte)];
            a.text[2] = texte[(i + 9) % std::size(texte)];
            a.zahl[0] = zahlen[i % std::size(zahlen)];
            a.zahl[1] = zahlen[(i + 3) % std::size(zahlen)];
            a.dbl = doubles[i % std::size(doubles)];
            a.datum[0] = &daten[i % std::size(daten)];
            // Null on odd rounds, so functions with several dates see both a missing and a present
            // second date.
            a.datum[1] = i % 2 ? nullptr : &daten[(i + 1) % std::size(daten)];
            a.datum[2] = &daten[(i + 2) % std::size(daten)];
            a.blob = i % 3 ? &blob : nullptr;
            pruefe(a);
            // The same pointer in both text slots: for HVBO_STR_CAT this means two texts of 100000
            // characters in one call, and for HVBO_MELDUNG_WERTE a name as long as the list it is
            // looked up in.
            a.text[1] = texte[i];
            pruefe(a);
        }
        // All 49 pairs of the numbers, because width and value or length and flag can be extreme
        // together. The texts, dates and blob not set here stay null.
        for (const int z : zahlen) {
            for (const int y : zahlen) {
                Argumente a;
                a.zahl[0] = z;
                a.zahl[1] = y;
                a.text[1] = "%0:-*.*f %s";
                pruefe(a);
            }
        }
        for (const double x : doubles) {
            for (const char *format : {"%f", "%n", "%m", "%e", "%g", "%.18n", "%1000.18e"}) {
                Argumente a;
                a.dbl = x;
                a.text[1] = format;
                pruefe(a);
            }
        }
        // All three dates point to the same value, and the pattern expands to far more text than
        // its own length for functions that take one.
        for (const ISC_TIMESTAMP &t : daten) {
            Argumente a;
            a.datum[0] = a.datum[1] = a.datum[2] = &t;
            a.text[1] = "dddddd mmmm yyyy hh:nn:ss am/pm";
            pruefe(a);
        }
    }
}

// Null pointers stand for SQL NULL. Functions with a buffer still deliver a text, which may be a
// default such as "Fehler!"; those that return a pointer answer null; those that return a number
// give a fixed one.
TEST(UdfExports, NullArgumentsGiveTheDesignedResults)
{
    char out[8001];
    EXPECT_STREQ(HVBO_STR_CAT(nullptr, "b", out), "b");
    EXPECT_STREQ(HVBO_FORMATBNR(nullptr, out), "");
    EXPECT_STREQ(HVBO_BESAMUNGSSTATION(nullptr, out), "Fehler!");
    EXPECT_STREQ(HVBO_DATE2STR(nullptr, out), "");
    EXPECT_STREQ(HVBO_ALTER(nullptr, nullptr, nullptr, out), "");
    EXPECT_EQ(HVBO_CORRECTBNR(nullptr), nullptr);
    EXPECT_EQ(HVBO_DATE_ADD(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(HVBO_TERMIN_LAGE(nullptr, "MO"), nullptr);
    EXPECT_EQ(HVBO_ENCODELOM(nullptr), 0);
    EXPECT_EQ(HVBO_GET_QUELLE(nullptr), 1);
    EXPECT_EQ(HVBO_IS_SPEZIALFELD(nullptr), 0);
    // Day number 0 is treated like a missing date. The null result of HVBO_DATE_ADD comes from
    // that date and not from the missing month and year counts, as these count as 0 when the date
    // is valid.
    const ISC_TIMESTAMP tagNull = ts(0);
    EXPECT_EQ(HVBO_DATE_ADD(&tagNull, nullptr, nullptr), nullptr);
    EXPECT_STREQ(HVBO_WOCHENTAG(&tagNull, out), "");
}

TEST(UdfExports, DatesMatchTheClientLibrarysCalendar)
{
    char out[16];
    // The list holds century years without a leap day (100, 1900, 2100) and with one (1600, 2000),
    // besides both ends of the four-digit range.
    for (int jahr : {1, 4, 100, 1600, 1858, 1899, 1900, 1999, 2000, 2024, 2100, 9999}) {
        for (int monat = 1; monat <= 12; ++monat) {
            // Day 28 exists in each month, so no date runs over into the next one.
            const ISC_TIMESTAMP t = ts(tag(jahr, monat, 28));
            std::tm decoded{};
            isc_decode_timestamp(&t, &decoded);
            char expected[32];
            std::snprintf(expected, sizeof expected, "%02d.%02d.%04d", decoded.tm_mday,
                decoded.tm_mon + 1, decoded.tm_year + 1900);
            ASSERT_STREQ(HVBO_DATE2STR(&t, out), expected) << jahr << "-" << monat;
        }
    }
    // Adding months: the day number of the normalised month, the day kept as it is (a day
    // beyond the month's end runs on, as the server's encoding does).
    const int start = tag(2023, 1, 1);
    // 800 days from 01.01.2023 reach into 2025 and so include the leap day of 2024. The time 123
    // is there to show that it passes through unchanged.
    for (int t = start; t < start + 800; t += 3) {
        const ISC_TIMESTAMP datum = ts(t, 123);
        std::tm d{};
        isc_decode_timestamp(&datum, &d);
        for (int monate = -40; monate <= 40; monate += 7) {
            // Months counted from 0 for January of the start year; negative when the sum falls
            // before it.
            const int gesamt = d.tm_mon + monate;
            // Division in C++ rounds towards zero, but a month before January belongs to the year
            // before, so negative sums are rounded down by hand: -1 and -12 give -1, -13 gives -2.
            // The 2 is the number of years passed in zwei.
            const int jahr
                = d.tm_year + 1900 + 2 + (gesamt >= 0 ? gesamt / 12 : -((11 - gesamt) / 12));
            // The remainder can be negative too; adding 12 brings it back into range: -1 becomes
            // 11 and so month 12.
            const int monat = ((gesamt % 12) + 12) % 12 + 1;
            const int zwei = 2;
            const ISC_TIMESTAMP *summe = HVBO_DATE_ADD(&datum, &monate, &zwei);
            ASSERT_NE(summe, nullptr);
            // Counted from the first of the target month, so 31.01.2024 plus one month is 01.02.
            // plus 30 days, which is 02.03.2024.
            EXPECT_EQ(summe->timestamp_date, tag(jahr, monat, 1) + d.tm_mday - 1);
            EXPECT_EQ(summe->timestamp_time, 123u);
        }
    }
}

TEST(UdfExports, MonthsBeyondAYearNoLongerDrift)
{
    // The server's encoding of month field 24 drifts: 15.12.2013 + 12 months became 18.12.2014.
    const ISC_TIMESTAMP datum = ts(tag(2013, 12, 15));
    // Asks the client library directly for month field 23 of 2013, which should mean December
    // 2014. The expected difference shows why HVBO_DATE_ADD has to normalise the month before it
    // encodes.
    std::tm felder{};
    felder.tm_year = 2013 - 1900;
    felder.tm_mon = 23;
    felder.tm_mday = 15;
    ISC_TIMESTAMP roh{};
    isc_encode_timestamp(&felder, &roh);
    EXPECT_NE(roh.timestamp_date, tag(2014, 12, 15));

    // Here null is the number 0 and not a null pointer.
    const int zwoelf = 12, null = 0, minus = -25;
    EXPECT_EQ(HVBO_DATE_ADD(&datum, &zwoelf, &null)->timestamp_date, tag(2014, 12, 15));
    // December is month 11 counted from 0; 11 - 25 = -14 lies two years back and leaves 10, so
    // November 2011.
    EXPECT_EQ(HVBO_DATE_ADD(&datum, &minus, &null)->timestamp_date, tag(2011, 11, 15));
    const int riesig = INT_MAX;
    EXPECT_EQ(HVBO_DATE_ADD(&datum, &riesig, &null), nullptr); // beyond the year 9999
}

TEST(UdfExports, DateResultsArePerThread)
{
    const ISC_TIMESTAMP basis = ts(tag(2024, 1, 15));
    std::vector<std::thread> threads;
    std::atomic<int> fehler = 0;
    // Each thread adds a different number of months, from 0 to 7, so a result slot shared between
    // threads would sooner or later show the date of another thread.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const int monate = t;
                const int jahre = 0;
                const ISC_TIMESTAMP *ergebnis = HVBO_DATE_ADD(&basis, &monate, &jahre);
                char out[8];
                HVBO_DEBUG("thread", out);
                // Between the call and the reading of the result, to give the other threads a
                // chance to overwrite it.
                std::this_thread::yield();
                if (!ergebnis || ergebnis->timestamp_date != tag(2024, 1 + t, 15))
                    ++fehler;
            }
        });
    for (auto &thread : threads)
        thread.join();
    // Read after all threads are joined, so the count is final.
    EXPECT_EQ(fehler, 0);
}

TEST(UdfExports, BlobLeftReadsSegmentsUpToTheLengthAndTheBuffer)
{
    // Taken from the declaration table, so the capped row below follows when the declared size
    // changes.
    constexpr int groesse = udf::ergebnisGroesse("HVBO_BLOB_LEFT");
    struct Row
    {
        const char *name;
        long blobLaenge;
        long total;
        int laenge;
        size_t expected;
    };
    // Even 10 bytes need at least two segments, as fakeSegment() delivers 7 at most. The blob that
    // ends early has 5 bytes but announces 100, so a request for 50 must stop at the end mark and
    // return 5.
    const Row rows[] = {
        {"first bytes", 100, 100, 10, 10},
        {"whole blob", 20, 20, 100, 20},
        {"ends before its total", 5, 100, 50, 5},
        {"negative length", 100, 100, -5, 0},
        {"huge length capped", 1000000, 1000000, INT_MAX, size_t(groesse)},
        {"empty blob", 0, 0, 10, 0},
    };
    std::vector<char> out(groesse + 1);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeBlob blob{row.blobLaenge};
        blobcallback callback = fakeCallback(blob, row.total);
        HVBO_BLOB_LEFT(&callback, &row.laenge, out.data());
        EXPECT_EQ(std::strlen(out.data()), row.expected);
        EXPECT_EQ(std::string(out.data()), std::string(row.expected, 'b'));
    }
    // Zero-initialised, so both the handle and the segment function are null; the result must be
    // empty without calling it.
    blobcallback ohneHandle{};
    const int zehn = 10;
    EXPECT_STREQ(HVBO_BLOB_LEFT(&ohneHandle, &zehn, out.data()), "");
    EXPECT_STREQ(HVBO_BLOB_LEFT(nullptr, &zehn, out.data()), "");
}

TEST(UdfExports, CorrectBnrReturnsItsPerThreadSlot)
{
    // Spaces are dropped and the 12 remaining digits get 276 in front, which makes 15.
    const char *erste = HVBO_CORRECTBNR("09 123 456 7890");
    ASSERT_NE(erste, nullptr);
    EXPECT_STREQ(erste, "276091234567890");
    // 19 digits are cut to the first 15. The text from the first call is not read again after this
    // one, since the result does not belong to the caller.
    EXPECT_STREQ(HVBO_CORRECTBNR("1234567890123456789"), "123456789012345");
}

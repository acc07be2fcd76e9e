/*
 * Builds the text of an ADIS file from a few settings and the cow's index, so equal settings give
 * equal text. The free functions turn single values into fixed-width fields, and definition and
 * werte join these into DN and VN lines. Fields have no separator: a reader finds them by the
 * widths in the DN line, so the values must follow its order and widths exactly. Lieferung::adis
 * writes each definition before its value lines and leaves out the sections that are switched off.
 */
#pragma once

// A generated delivery of the milk-recording organisation as an ADIS file: animals, calvings,
// inseminations, test-day results of every cow, herd averages, lactation totals and breeding
// values. Shared by the import tests and the import benchmark.

#include <QDate>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace mlptest {

// Pads with zeros to breite, the minus sign included: zahl(-5, 3) gives "-05". A longer number is
// not cut, so it would shift the fields behind it.
inline std::string zahl(long long v, int breite)
{
    std::string s = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(s.size()) < breite - (v < 0 ? 1 : 0))
        s.insert(0, static_cast<std::size_t>(breite - (v < 0 ? 1 : 0)) - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

// Pads with blanks or cuts, so the result has exactly breite bytes.
inline std::string text(std::string s, int breite)
{
    s.resize(static_cast<std::size_t>(breite), ' ');
    return s;
}

inline std::string datum(const QDate &d)
{
    return d.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

using Items = std::vector<std::tuple<std::uint32_t, int, int>>;

// Each item adds eleven characters: {800044, 3, 1} becomes "00800044031", which is "00", the item
// number, width 03 and 1 decimal. Widths above 99 or decimals above 9 would break this layout.
inline std::string definition(std::uint32_t entitaet, const Items &items)
{
    std::string s = "DN" + zahl(entitaet, 6);
    for (const auto &[item, breite, dezimalen] : items)
        s += "00" + zahl(item, 6) + zahl(breite, 2) + zahl(dezimalen, 1);
    return s + "\r\n";
}

// Checks nothing: the caller passes the fields already padded, in the order of the matching
// definition.
inline std::string werte(std::uint32_t entitaet, const std::vector<std::string> &felder)
{
    std::string s = "VN" + zahl(entitaet, 6);
    for (const auto &f : felder)
        s += f;
    return s + "\r\n";
}

// Cow i (from 0) has the German ear tag DE 09 123 0xxxx.
inline long long ohrmarke(int i)
{
    // Fifteen digits, as wide as the item. From i = 99000 on, the numbers would run into the
    // 276000912399000 series used below.
    return 276000912300000LL + i;
}

struct Lieferung
{
    int kuehe = 20;
    int pruefungen = 3; // test days, 33 days apart
    QDate beginn{2023, 1, 10}; // the first test day
    bool stammdaten = true; // animals, calvings, inseminations in the file
    bool zuchtwerte = true;
    // Calvings repeat within 30 days from 1 to 30 December 2022, before the default first test
    // day.
    QDate kalbung(int i) const { return QDate(2022, 12, 1).addDays(i % 30); }
    QDate pruefung(int k) const { return beginn.addDays(33 * k); }

    std::string adis() const
    {
        // The header is written out by hand in the same layout: three items of width 8, then three
        // values filled with blanks to 8.
        std::string s = "DH990001"
                        "00000000080"
                        "00900002080"
                        "00900003080\r\n"
                        "VH990001DD:     2003    20240101\r\n";
        if (stammdaten) {
            s += definition(880005,
                {{900080, 15, 0}, {900070, 6, 0}, {800029, 12, 0}, {800030, 2, 0}, {900053, 8, 0},
                    {800032, 15, 0}, {800035, 15, 0}, {800111, 1, 0}});
            for (int i = 0; i < kuehe; ++i)
                s += werte(880005,
                    {zahl(ohrmarke(i), 15), zahl(i + 1, 6), text("KUH " + std::to_string(i), 12),
                        zahl(1, 2), datum(QDate(2018, 1, 1).addDays(i)), zahl(123456 + i % 7, 15),
                        zahl(276000912399000LL + i, 15), "2"});
            s += definition(880012,
                {{900080, 15, 0}, {900028, 8, 0}, {800105, 2, 0}, {800106, 1, 0}, {800109, 2, 0}});
            for (int i = 0; i < kuehe; ++i)
                s += werte(880012,
                    {zahl(ohrmarke(i), 15), datum(kalbung(i)), zahl(2, 2), "1",
                        zahl(i % 10 + 1, 2)});
            s += definition(880013,
                {{900080, 15, 0}, {900030, 8, 0}, {800116, 2, 0}, {800117, 15, 0},
                    {800118, 12, 0}});
            for (int i = 0; i < kuehe; ++i)
                for (int n = 1; n <= 2; ++n)
                    s += werte(880013,
                        {zahl(ohrmarke(i), 15), datum(kalbung(i).addDays(60 + 21 * n)), zahl(n, 2),
                            zahl(123456 + i % 7, 15), text("BULLE", 12)});
        }
        s += definition(880006,
            {{900080, 15, 0}, {900032, 8, 0}, {800017, 2, 0}, {800051, 1, 0}, {800044, 3, 1},
                {900077, 3, 2}, {800046, 3, 2}, {900047, 4, 0}, {900026, 3, 0}});
        s += definition(880002,
            {{800151, 8, 0}, {800004, 15, 0}, {800020, 6, 0}, {800021, 3, 2}, {800022, 5, 0},
                {800023, 3, 2}, {800024, 5, 0}});
        // One line per cow and then one herd line for each test day; the defaults give 60 and 3.
        // The remainders keep the numbers within their widths: 250 + (i + k) % 150 stays between
        // 250 and 399, read with one decimal as 25.0 to 39.9.
        for (int k = 0; k < pruefungen; ++k) {
            for (int i = 0; i < kuehe; ++i)
                s += werte(880006,
                    {zahl(ohrmarke(i), 15), datum(pruefung(k)), zahl(k + 1, 2), "0",
                        zahl(250 + (i + k) % 150, 3), zahl(380 + i % 50, 3), zahl(330 + k % 40, 3),
                        zahl(100 + i % 300, 4), zahl(20 + i % 15, 3)});
            s += werte(880002,
                {datum(pruefung(k)), text("276091234567", 15), zahl(28000 + k, 6), zahl(402, 3),
                    zahl(1100, 5), zahl(341, 3), zahl(950, 5)});
        }
        s += definition(880008,
            {{900080, 15, 0}, {900028, 8, 0}, {800061, 3, 0}, {800158, 1, 0}, {800062, 5, 0},
                {800063, 3, 2}, {800065, 3, 2}});
        // The days run from calving to the last test day, 106 for cow 0 with the defaults. The
        // field holds three digits, so with the default start more than 30 test days would
        // overflow it.
        for (int i = 0; i < kuehe; ++i)
            s += werte(880008,
                {zahl(ohrmarke(i), 15), datum(kalbung(i)),
                    zahl(kalbung(i).daysTo(pruefung(pruefungen - 1)), 3), "4", zahl(8000 + i, 5),
                    zahl(410, 3), zahl(345, 3)});
        if (zuchtwerte) {
            s += definition(880010,
                {{900080, 15, 0}, {800086, 3, 0}, {800081, 5, 0}, {800082, 3, 2}, {800084, 3, 2}});
            for (int i = 0; i < kuehe; ++i)
                s += werte(880010,
                    {zahl(ohrmarke(i), 15), zahl(100 + i % 20, 3), zahl(500 + i, 5), zahl(12, 3),
                        zahl(5, 3)});
        }
        return s + "EN\r\nZN\r\n";
    }
};

} // namespace mlptest

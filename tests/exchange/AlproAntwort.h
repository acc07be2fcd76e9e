/*
 * Turns small tables of entities, items and raw values into the text of an ADIS file. For each
 * section the writer produces the definition line, and the rows follow with their values in the
 * order of the items, padded to the widths that definition states. EN and ZN close the text, and
 * each line ends with CR LF. The values are not checked, so a test can also put in unknown or odd
 * ones.
 */
#pragma once

// Parlour answers for tests: sections of an entity with their items and rows of raw values,
// each value padded with blanks to its item's width (so "" is a blank field).

#include <exchange/adis/AdisSchreiber.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct AlproAbschnitt
{
    std::uint32_t entitaet = 0;
    std::vector<std::uint32_t> items;
    std::vector<std::vector<std::string>> zeilen;
};
using AlproAntwort = std::vector<AlproAbschnitt>;

inline QString alproAntwortText(const AlproAntwort &antwort)
{
    adis::Zeilen z;
    for (const AlproAbschnitt &a : antwort) {
        adis::schreibeDefinition(z, a.entitaet, a.items);
        for (const std::vector<std::string> &werte : a.zeilen) {
            std::string zeile = "VN" + std::to_string(a.entitaet);
            // Stops at the shorter of the two lists: a row with fewer values gives a short line,
            // and values without an item are left out.
            for (std::size_t i = 0; i < werte.size() && i < a.items.size(); ++i) {
                adis::ItemFormat f;
                adis::itemFormat(a.items[i], f);
                std::string w = werte[i];
                // Taking the larger size means a value is never cut; one that is too wide moves
                // the fields after it.
                w.resize(std::max<std::size_t>(w.size(), std::size_t(f.lange)), ' ');
                zeile += w;
            }
            z.push_back(zeile);
        }
    }
    z.emplace_back("EN");
    z.emplace_back("ZN");
    std::string text;
    for (const std::string &zeile : z)
        text += zeile + "\r\n";
    return QString::fromLatin1(text);
}

// Both ends of a range belong to it: {300103, 300106} adds four items behind those in vorne.
inline std::vector<std::uint32_t> alproItems(std::vector<std::uint32_t> vorne,
    std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> reihen)
{
    for (const auto &[von, bis] : reihen)
        for (std::uint32_t i = von; i <= bis; ++i)
            vorne.push_back(i);
    return vorne;
}

// Two parlour cows, 12 and 34, with a value of every kind; 34 has no milking-work row.
inline AlproAntwort alproBeispielAntwort()
{
    return {
        {390050, {312006}, {{"0002"}}},
        {390002, {300001}, {{"000012"}, {"000034"}}},
        {390020, {300001, 300197, 300198, 300200, 300201, 300202},
            {{"000012", "0345", "0029", "0123", "????", "05"},
                {"000034", "0000", "0400", "0000", "0057", "10"}}},
        {390010, {300001, 300130, 300133, 300136, 300139, 300142, 300145, 300148, 300151},
            {{"000012", "1234", "0987", "????", "", "1111", "2222", "", ""},
                {"000034", "0001", "", "", "", "", "", "", "0099"}}},
        {390011, alproItems({300001}, {{300358, 300365}}),
            {{"000034", "012", "013", "000", "", "011", "???", "", "004"}}},
        {390013, alproItems({300001}, {{300103, 300106}, {300119, 300126}, {300366, 300373}}),
            {{"000012", "125", "???", "", "", "000512", "000430", "", "", "000400", "", "", "",
                "063005", "174500", "", "", "183000", "256199", "", ""}}},
    };
}

/*
 * Checks the line protocol in both directions, comparing strings and plain records without a
 * connection or a database. Commands and queries get their number from a BefehlsZaehler or a
 * literal and become one line with action, entity, fields and values. Reply lines are parsed one
 * at a time by antwortZeile, or collected by an AntwortLeser until an end line or an unreadable
 * line finishes the reply. The tests that loop over a table name the current row with
 * SCOPED_TRACE, so a failure shows which case broke.
 */
#include <exchange/HITBefehle.h>
#include <exchange/HITProtokoll.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A pair of plain text and its form on the wire. The first table is checked in both directions;
// the second only by decoding, since encoding would not give its wire forms: "%2" would become
// "%252".
struct KodierFall
{
    const char *name;
    std::string klar;
    std::string draht;
};

TEST(HITProtokoll, EscapesEverySpecialCharacterAndReadsItBack)
{
    // The percent sign has to be escaped before the other characters. Done last, it would hit the
    // codes just written, and ";" would go out as "%253B" instead of "%3B".
    const KodierFall faelle[] = {
        {"Prozent", "%", "%25"},
        {"Semikolon", ";", "%3B"},
        {"Doppelpunkt", ":", "%3A"},
        {"Zeilenvorschub", "\n", "%0A"},
        {"Wagenruecklauf", "\r", "%0D"},
        {"gemischt", "a;b:c%d", "a%3Bb%3Ac%25d"},
        {"schon kodiert bleibt Text", "%3B", "%253B"},
        {"Zeilenende", "Zeile 1\r\nZeile 2", "Zeile 1%0D%0AZeile 2"},
        {"nichts Besonderes", "DE 01 234 56789", "DE 01 234 56789"},
        {"leer", "", ""},
    };
    for (const KodierFall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(HITKodieren(f.klar), f.draht);
        EXPECT_EQ(HITDekodieren(f.draht), f.klar);
    }
}

TEST(HITProtokoll, DecodesRepliesInTheDesignedOrderIgnoringCase)
{
    // In decoding, "%25" has to come last: "%253B" then ends as the text "%3B", while decoding it
    // first would yield a new code and finally ";". Incomplete and unknown codes such as "%2" and
    // "%41" stay as they are, so this is no general percent decoding.
    const KodierFall faelle[] = {
        {"klein geschrieben", "a;b", "a%3bb"},
        {"Prozent zuletzt", "%3B", "%253B"},
        {"Zeilenende klein", "\n\r", "%0a%0d"},
        {"Doppelpunkt klein", ":", "%3a"},
        {"unvollstaendig", "%2", "%2"},
        {"am Ende", "100%", "100%"},
        {"unbekannter Code", "%41", "%41"},
    };
    for (const KodierFall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(HITDekodieren(f.draht), f.klar);
    }
}

TEST(HITProtokoll, NumbersCompoundCommandsAndQueries)
{
    hit::BefehlsZaehler z;
    // BefehlsKenner 1 makes the line start with "+", meaning more parts follow; the default gives
    // "*". The same value is passed to the counter, and both must agree for prefix and number to
    // match.
    THITPBefehl folge;
    folge.BefehlsKenner = 1;
    THITPBefehl einzel;
    // The first 0 after compound parts still closes their group and gets "*1+3"; only the second 0
    // starts a new main number, "*2", without a sub-number.
    const std::string zeilen[] = {
        hit::befehlsZeile(folge, z.naechsterBefehl(1)),
        hit::befehlsZeile(folge, z.naechsterBefehl(1)),
        hit::befehlsZeile(einzel, z.naechsterBefehl(0)),
        hit::befehlsZeile(einzel, z.naechsterBefehl(0)),
    };
    EXPECT_EQ(zeilen[0].substr(0, 5), "+1+1:");
    EXPECT_EQ(zeilen[1].substr(0, 5), "+1+2:");
    EXPECT_EQ(zeilen[2].substr(0, 5), "*1+3:");
    EXPECT_EQ(zeilen[3].substr(0, 3), "*2:");

    // A query after a compound part continues it; afterwards the next command starts anew.
    z.naechsterBefehl(1);
    EXPECT_EQ(z.aktuell().HauptNummer, 3);
    const TBefehlNummer anfrage = z.naechsteAnfrage();
    EXPECT_EQ(anfrage.HauptNummer, 3);
    EXPECT_EQ(anfrage.UnterNummer, 2);
    EXPECT_EQ(z.naechsterBefehl(0).HauptNummer, 4);
    z.zuruecksetzen();
    EXPECT_EQ(hit::befehlsZeile(einzel, z.naechsterBefehl(0)).substr(0, 3), "*1:");
}

TEST(HITProtokoll, WritesTheCommandsAndQueriesOfTheClient)
{
    struct Fall
    {
        const char *name;
        std::string zeile;
        std::string erwartet;
    };
    // Action 1 is written as "I" and sub-code 5 as "/P". The ";" and ":" inside the animal's name
    // must be escaped, as they would otherwise be read as separators.
    THITPBefehl geburt;
    geburt.AktionsCode = 1;
    geburt.SubCode = 5;
    geburt.Meldung = hit::kMeldungGeburt;
    geburt.Feld = {hit::feldIndex("LOM"), hit::feldIndex("TIERNAME")};
    geburt.Daten = {"DE 01 234 56789", "Lisa;2:a"};

    THITPQuery sortiert;
    // A sub-code may carry a parameter that directly follows its letter: 3 with "100" gives
    // "S100", 12 without one gives "Z".
    sortiert.SubCode = {TSubCode{3, "100"}, TSubCode{12, ""}};
    sortiert.Meldung = hit::entitaetIndex("ZUGANG");
    sortiert.Feld = {TQueryFeld{hit::feldIndex("LOM"), {}}};
    // The first number is the link to the condition before it, 0 for none and 3 for "AND NOT"; the
    // third is the operator, 0 for "=" and 8 for "BETWEEN". The ";" between the two dates goes out
    // unescaped because it separates the limits.
    sortiert.Bedingung = {TBedingung{0, hit::feldIndex("BNR15"), 0, "276"},
        TBedingung{3, hit::feldIndex("ZUGA_DAT"), 8, "01.01.2024;31.01.2024"}};
    // Direction 1 writes the bare field name, -1 puts a "-" as an item of its own before it.
    sortiert.Sortierung
        = {TSortierung{hit::feldIndex("LOM"), 1}, TSortierung{hit::feldIndex("ZUGA_DAT"), -1}};
    sortiert.Gruppierung = {hit::feldIndex("LOM")};

    // A sub-number of 0 is left out of the line: {1, 0} gives "*1:" while {4, 2} gives "*4+2:".
    const TBefehlNummer eins{1, 0};
    // BefehlAnAbmelden writes a login for 2 and a logoff for 1; the logoff sends neither fields
    // nor values, although it is given a number and a PIN. PINs are escaped like other values, so
    // "9;9" goes out as "9%3B9".
    const Fall faelle[] = {
        {"Anmeldung",
            hit::befehlsZeile(BefehlAnAbmelden(2, "276091234567890", HITPin("1234")), eins),
            "*1:XS:LOGON/BNR15;PIN;MELD_WG:276091234567890;1234;4"},
        {"Abmeldung", hit::befehlsZeile(BefehlAnAbmelden(1, "276", HITPin("1234")), {2, 0}),
            "*2:XS:LOGOFF:"},
        {"PIN-Aenderung",
            hit::befehlsZeile(BefehlPINAenderung("276", HITPin("9;9"), HITPin("9;9")), eins),
            "*1:XS:BTR_H/BNR15;MBN;PIN;PIN2:276;0;9%3B9;9%3B9"},
        {"Meldung mit Unterkode", hit::befehlsZeile(geburt, {4, 2}),
            "*4+2:IS/P:GEBURT/LOM;TIERNAME:DE 01 234 56789;Lisa%3B2%3Aa"},
        {"Vorgaenge", hit::anfrageZeile(AnfrageVorgaenge("276"), {2, 0}),
            "*2:RS:VORGANG/$COUNT();$MAX(SYS_VON):BNR15;=;276"},
        {"Bestandsregister",
            hit::anfrageZeile(AnfrageBestandsregister("276", "01.01.2024", "31.03.2024"), {2, 0}),
            "*2:RS:BETRD/BNR15;#BESTREG(01.01.2024;31.03.2024/LOM;LOM_X;GEB_DATR;RASSE;GESCHL_X;"
            "BNR15;LOM_MUT;LOM_MUTX;LOM_A;TIER_EINX;DAT_EIN;BNR15_VB;TIER_AUSX;DAT_AUS;BNR15_NB)"
            ":BNR15;=;276"},
        // A query's sub-codes follow one "/", joined by ";".
        {"sortiert und gruppiert", hit::anfrageZeile(sortiert, {3, 1}),
            "*3+1:RS/S100;Z:ZUGANG/LOM:BNR15;=;276;AND NOT;ZUGA_DAT;BETWEEN;01.01.2024;31.01.2024"
            ";ORDER;LOM;-;ZUGA_DAT;GROUP;LOM"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.zeile, f.erwartet);
    }
}

TEST(HITProtokoll, ParsesReplyLines)
{
    struct Fall
    {
        const char *name;
        std::string zeile;
        TAntwortKenner kenner;
        // Expected numbers in the order of the line: main number, sub-number, part, severity,
        // reply code, then the index of the report kind.
        int haupt, unter, teil, schwere, code, meldung;
        std::vector<int> felder;
        std::vector<std::string> werte;
        std::string meldungText;
    };
    const int lom = hit::feldIndex("LOM");
    // "=" marks the last line of a reply and "%" one with more to come; a later "%" starts the
    // part number. In "=5+2%3" these are 5, 2 and 3, and absent parts are 0. Values are split at
    // ";" before decoding, so "DE 01%3b2" stays one value. An unknown field becomes 0 but keeps
    // its place, so fields and values stay aligned. An empty value part gives one empty string,
    // not an empty list.
    const Fall faelle[] = {
        {"Nummer mit Teil", "=5+2%3:0/0:GEBURT:", akEnde, 5, 2, 3, 0, 0, 8, {}, {""}, "GEBURT"},
        {"weitere Zeilen", "%7:1/123:ABGANG/LOM;XYZ:a;b", akWeitere, 7, 0, 0, 1, 123, 3, {lom, 0},
            {"a", "b"}, "ABGANG"},
        {"Teil ohne Unternummer", "=4%2:0/0:TOD:x", akEnde, 4, 0, 2, 0, 0, 13, {}, {"x"}, "TOD"},
        {"leere Unternummer", "=4+:0/0:TOD:", akEnde, 4, 0, 0, 0, 0, 13, {}, {""}, "TOD"},
        {"Kleinschreibung", "=1:2/17:geburt/lom:DE 01%3b2", akEnde, 1, 0, 0, 2, 17, 8, {lom},
            {"DE 01;2"}, "geburt"},
        {"Datenzeile einer Abfrage", "%2:-1/0:BETRD/LOM:DE%3A1", akWeitere, 2, 0, 0, -1, 0, 5,
            {lom}, {"DE:1"}, "BETRD"},
        {"Gruss ohne Meldung", "=0:0/0::Bereit", akEnde, 0, 0, 0, 0, 0, 0, {}, {"Bereit"}, ""},
        {"unbekannte Meldung", "=3:3/4607:XYZ:PIN falsch", akEnde, 3, 0, 0, 3, 4607, 0, {},
            {"PIN falsch"}, "XYZ"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const THITPAntwort a = hit::antwortZeile(f.zeile);
        EXPECT_EQ(a.AntwortKenner, f.kenner);
        EXPECT_EQ(a.BefehlNummer.HauptNummer, f.haupt);
        EXPECT_EQ(a.BefehlNummer.UnterNummer, f.unter);
        EXPECT_EQ(a.AntwortTeilNr, f.teil);
        EXPECT_EQ(a.Ergebnis.Schwere, f.schwere);
        EXPECT_EQ(a.Ergebnis.AntwortCode, f.code);
        EXPECT_EQ(a.Meldung, f.meldung);
        EXPECT_EQ(a.MeldungText, f.meldungText);
        EXPECT_EQ(a.Feld, f.felder);
        EXPECT_EQ(a.TextListe, f.werte);
    }
}

TEST(HITProtokoll, AnUnreadableLineEndsTheReplyWithATransmissionError)
{
    struct Fall
    {
        const char *name;
        std::string zeile;
        std::string grund; // start of the first value
    };
    // Main number, severity and reply code must be numbers within their range: 300 is too large
    // for a severity and 99999999999 for a main number. An empty main number is an error, unlike
    // an empty sub-number, which counts as 0. \374 is "ü" as a single Latin-1 byte.
    const Fall faelle[] = {
        {"Buchstabe vorn", "Fehler im Server", "Fehler: Unbekannter Antwortkenner"},
        {"Nummer keine Zahl", "=x1:0/0:GEBURT:", "Fehler: Ung\374ltige Zahl (Befehlsnummer"},
        {"Nummer leer", "=:0/0:GEBURT:", "Fehler: Ung\374ltige Zahl (Befehlsnummer"},
        {"Unternummer keine Zahl", "=1+a:0/0:GEBURT:", "Fehler: Ung\374ltige Zahl (Unternummer"},
        {"Schwere keine Zahl", "=1:A/0:GEBURT:", "Fehler: Ung\374ltige Zahl (Schwere"},
        {"Schwere zu gross", "=1:300/0:GEBURT:", "Fehler: Ung\374ltige Zahl (Schwere"},
        {"Code fehlt", "=1:0:GEBURT:", "Fehler: Ung\374ltige Zahl (Antwortcode"},
        {"Nummer zu gross", "=99999999999:0/0:GEBURT:", "Fehler: Ung\374ltige Zahl (Befehlsnummer"},
        {"Teil keine Zahl", "%1%z:0/0:GEBURT:", "Fehler: Ung\374ltige Zahl (Antwortteil"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        hit::AntwortLeser leser(hit::kMeldungGeburt);
        // A good line goes first to show that replies already read are kept: the error is added as
        // a second entry and does not replace them.
        EXPECT_FALSE(leser.zeile("%1:0/0:GEBURT:vorher"));
        EXPECT_TRUE(leser.zeile(f.zeile));
        EXPECT_TRUE(leser.unlesbar());
        ASSERT_EQ(leser.antworten().size(), 2u);
        const THITPAntwort &fehler = leser.antworten().back();
        EXPECT_EQ(fehler.Ergebnis.Schwere, -3);
        EXPECT_EQ(fehler.Meldung, hit::kMeldungGeburt);
        ASSERT_EQ(fehler.TextListe.size(), 2u);
        // rfind with position 0 tests for a prefix, as only the start of the error text is fixed.
        // The second value holds the raw line, so it can still be looked at.
        EXPECT_EQ(fehler.TextListe[0].rfind(f.grund, 0), 0u) << fehler.TextListe[0];
        EXPECT_EQ(fehler.TextListe[1], f.zeile);
    }
}

TEST(HITProtokoll, ReaderSkipsEmptyLinesAndStopsAtTheEndLine)
{
    hit::AntwortLeser leser(hit::kMeldungZugang);
    // This line names no report kind, so the reader fills in the one it was constructed with.
    EXPECT_FALSE(leser.zeile("%4:0/0::eins"));
    EXPECT_FALSE(leser.zeile(""));
    EXPECT_TRUE(leser.zeile("=4:1/200:ZUGANG:zwei"));
    EXPECT_TRUE(leser.ende());
    EXPECT_FALSE(leser.unlesbar());
    // The empty line is counted but yields no entry: three lines, two replies.
    EXPECT_EQ(leser.zeilen(), 3);
    ASSERT_EQ(leser.antworten().size(), 2u);
    EXPECT_EQ(leser.antworten()[0].Meldung, hit::kMeldungZugang); // taken from the command
    EXPECT_EQ(leser.antworten()[1].Ergebnis.AntwortCode, 200);
}

TEST(HITProtokoll, OnlyAsciiGoesOutAndTheCallerCanAskBefore)
{
    // The input is Latin-1, one byte per character, so each character outside ASCII becomes
    // exactly one "?" and the length stays the same.
    EXPECT_EQ(hit::alsAscii("M\374ller Stra\337e"), "M?ller Stra?e");
    EXPECT_TRUE(hit::aendertSichBeimSenden("M\374ller"));
    // ";", ":" and "%" do not count as a change: they are ASCII, and their escaping is undone on
    // reading.
    EXPECT_FALSE(hit::aendertSichBeimSenden("Mueller; 12:30 %"));
}

TEST(HITProtokoll, PinFieldsAreSecret)
{
    EXPECT_TRUE(hit::istGeheimFeld(hit::feldIndex("PIN")));
    EXPECT_TRUE(hit::istGeheimFeld(hit::feldIndex("PIN2")));
    EXPECT_FALSE(hit::istGeheimFeld(hit::feldIndex("BNR15")));
    const THITPBefehl login = BefehlAnAbmelden(2, "276", HITPin("1234"));
    EXPECT_EQ(hit::wertVon(login, hit::feldIndex("BNR15")), "276");
    // A field the command does not have gives an empty string instead of an error, so the caller
    // cannot tell it from a field with an empty value.
    EXPECT_EQ(hit::wertVon(login, hit::feldIndex("LOM")), "");
}

} // namespace

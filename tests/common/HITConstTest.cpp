/*
 * Pins down the numbers and letters used for messages to the animal tracing database: field and
 * entity indexes, the code tables, and the start values of command, query and answer records.
 * Since the indexes are compared as fixed numbers, inserting an entry in the middle of a table
 * shows up here as a shift.
 */
#include <common/HITConst.h>

#include <gtest/gtest.h>

TEST(HITConst, FieldAndEntityIndexesMatchTheWire)
{
    struct Row
    {
        const char *name;
        int index;
    };
    // An empty name gives 0 and an unknown one -1; "lom" is unknown because case counts.
    const Row felder[] = {{"*", 1}, {"BNR15", 11}, {"GEB_DATR", 20}, {"LOM", 30}, {"MELD_WG", 44},
        {"PIN", 51}, {"TIERNAME", 74}, {"PIN2", 76}, {"TIMEOUT", 77}, {"", 0}, {"lom", -1}};
    for (const Row &row : felder) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hit::feldIndex(row.name), row.index);
    }
    EXPECT_EQ(hit::feld(20).label, "Geburtsdatum");
    EXPECT_EQ(hit::feld(54).label, "Stra\337e und Hausnummer");
    EXPECT_EQ(hit::feld(69).art, "DATUM");
    EXPECT_EQ(hit::feld(69).label, "");
    // One past the last field, TIMEOUT at 77, the lookup answers with an empty entry.
    EXPECT_EQ(hit::feld(78).name, "");

    EXPECT_EQ(hit::entitaetIndex("GEBURT"), hit::kMeldungGeburt);
    EXPECT_EQ(hit::entitaetIndex("ZUGANG"), hit::kMeldungZugang);
    EXPECT_EQ(hit::entitaetIndex("ABGANG"), hit::kMeldungAbgang);
    EXPECT_EQ(hit::entitaet(16).anzeige, "PIN \304nderung");
}

TEST(HITConst, LetterTables)
{
    EXPECT_EQ(hit::zeilenKenner(1), "+");
    EXPECT_EQ(hit::aktionsCode(4), "R");
    EXPECT_EQ(hit::stueckelung(1), "S");
    EXPECT_EQ(hit::subCode(0), "");
    EXPECT_EQ(hit::subCode(12), "/Z");
    // An index outside the table, 13 here or -1 below, yields empty text.
    EXPECT_EQ(hit::subCode(13), "");
    EXPECT_EQ(hit::verknuepfung(3), "AND NOT");
    EXPECT_EQ(hit::vergleichsOperator(9), "NOT BETWEEN");
    EXPECT_EQ(hit::funktion(12), "#BESTREG");
    EXPECT_EQ(hit::funktion(18), "!BEWMELD");
    EXPECT_EQ(hit::sortierRichtung(1), "-");
    EXPECT_EQ(hit::sortierRichtung(-1), "");
}

TEST(HITConst, InitResetsRecords)
{
    // Fields are filled with other values first, so an Init function that forgot them would be
    // noticed. Not all start values are zero: action code and `Stueckelung` begin at 1, the main
    // number of an answer at -1.
    THITPBefehl befehl;
    befehl.AktionsCode = 0;
    befehl.Feld = {1, 2};
    befehl.Daten = {"x"};
    InitHITPBefehl(befehl);
    EXPECT_EQ(befehl.BefehlsKenner, 0);
    EXPECT_EQ(befehl.AktionsCode, 1);
    EXPECT_EQ(befehl.Stueckelung, 1);
    EXPECT_TRUE(befehl.Feld.empty());
    EXPECT_TRUE(befehl.Daten.empty());

    THITPQuery query;
    query.Meldung = 5;
    query.Bedingung.push_back({});
    InitHITPQuery(query);
    EXPECT_EQ(query.Meldung, 0);
    EXPECT_TRUE(query.Bedingung.empty());

    THITPAntwort antwort;
    antwort.AntwortKenner = akWeitere;
    antwort.Ergebnis.Schwere = -3;
    antwort.TextListe = {"a"};
    InitHITPAntwort(antwort);
    EXPECT_EQ(antwort.AntwortKenner, akEnde);
    EXPECT_EQ(antwort.BefehlNummer.HauptNummer, -1);
    EXPECT_EQ(antwort.Ergebnis.Schwere, 0);
    EXPECT_TRUE(antwort.TextListe.empty());
}

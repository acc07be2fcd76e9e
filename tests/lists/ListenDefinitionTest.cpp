/*
 * Checks the rules behind a list design without touching a database. The first tests turn
 * condition and sort lists into semicolon text and back, and look up display texts and stored
 * values in fixed sets. The later ones run the check on the chosen data sources and then play
 * through a field selection, where fields move between an available and a visible list. That last
 * test is one sequence: each step builds on the lists the previous step left.
 */
#include "ListenFixture.h"

#include <lists/ListenDefinition.h>
#include <lists/ListenDesignRegeln.h>

#include <gtest/gtest.h>

namespace LD = ListenDefinition;

namespace {

TEST(ListenDefinition, TextFormateHinUndZurueck)
{
    struct Fall
    {
        const char *name;
        QList<TBedingung> bedingungen;
        QString text;
    };
    const Fall faelle[] = {
        {"leer", {}, ""},
        {"eine Bedingung endet mit Semikolon", {{"Q1.KNR", "=", "5", "AND"}}, "Q1.KNR;=;5;"},
        {"zwei, die letzte ohne Verknuepfung",
            {{"Q1KNR", "=", "5", "AND"}, {"Q1GEBDAT", "IS NULL", "", ""}},
            "Q1KNR;=;5;AND;Q1GEBDAT;IS NULL;;"},
        {"Liste und oder", {{"Q1.STATUS", "IN", "T,R", "OR"}, {"Q1.KNR", ">", "3", ""}},
            "Q1.STATUS;IN;T,R;OR;Q1.KNR;>;3;"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(LD::SchreibeBedingungen(f.bedingungen), f.text);
        // The text has no place for the link of the last condition, so the "AND" of the single
        // condition cannot come back and is cleared in the expected list. The guard is needed
        // because last() must not be called on an empty list.
        QList<TBedingung> gelesen = f.bedingungen;
        if (!gelesen.isEmpty())
            gelesen.last().verk.clear();
        EXPECT_EQ(LD::LeseBedingungen(f.text), gelesen);
    }
    EXPECT_EQ(LD::SchreibeSortierung({{"Q1.KNR", "ASC"}, {"Q2.DATUM", "DESC"}}),
        "Q1.KNR;ASC;Q2.DATUM;DESC");
    EXPECT_EQ(LD::LeseSortierung("Q1.KNR;ASC;Q2.DATUM;DESC"),
        QList<TSortierung>({{"Q1.KNR", "ASC"}, {"Q2.DATUM", "DESC"}}));
    // An empty part in the middle counts as a token, which keeps the groups of four aligned when a
    // value is empty, as after IS NULL. A closing semicolon adds no token.
    EXPECT_EQ(LD::Tokens("a;;b"), QStringList({"a", "", "b"}));
    EXPECT_EQ(LD::Tokens("a;"), QStringList({"a"}));
}

TEST(ListenDefinition, NichtAngeboteneFelderFallenMitIhrerGruppeWeg)
{
    const auto angeboten = [](const QString &feld) { return feld != "Q2.DATUM"; };
    // The whole group goes, including its "AND", so the remaining condition starts cleanly at its
    // own field.
    EXPECT_EQ(LD::LeseBedingungen("Q2.DATUM;<;01.01.2024;AND;Q1.KNR;=;5;;", angeboten),
        QList<TBedingung>({{"Q1.KNR", "=", "5", ""}}));
    EXPECT_EQ(LD::LeseSortierung("Q2.DATUM;DESC;Q1.KNR;ASC", angeboten),
        QList<TSortierung>({{"Q1.KNR", "ASC"}}));
}

TEST(ListenDefinition, WerteUndTexteDerFestenMengen)
{
    // The two directions treat unknown input differently: TextVon gives an empty string, WertVon
    // hands the text back unchanged.
    EXPECT_EQ(LD::TextVon(LD::Operatoren(), "IS NOT NULL"), QString::fromUtf8("nicht leer"));
    EXPECT_EQ(LD::TextVon(LD::Operatoren(), "LIKE"), QString()); // outside the set: empty cell
    EXPECT_EQ(LD::WertVon(LD::Operatoren(), QString::fromUtf8("größer o. gleich")), ">=");
    EXPECT_EQ(LD::WertVon(LD::Verknuepfungen(), "oder"), "OR");
    EXPECT_EQ(LD::WertVon(LD::Richtungen(), "quer"), "quer"); // an unknown cell stays its text
    EXPECT_EQ(LD::Texte(LD::Operatoren()).size(), 10);
    EXPECT_EQ(LD::TextVon(LD::MaskenFilter(), "STATUSEXT"), "Art");
}

TEST(ListenDesignRegeln, QuellenPruefung)
{
    struct Fall
    {
        const char *name;
        TQuellenWahl wahl;
        const char *meldung; // nullptr: allowed
    };
    // Both links default to present, so a case names them only when one is missing. The lists must
    // not be longer than the arrays they are copied into.
    const auto w = [](std::initializer_list<bool> q, std::initializer_list<bool> p, bool v12 = true,
                       bool v23 = true) {
        TQuellenWahl r;
        std::copy(q.begin(), q.end(), r.quelle);
        std::copy(p.begin(), p.end(), r.typP);
        r.verbindung12 = v12;
        r.verbindung23 = v23;
        return r;
    };
    // Position matters, not just number: with three sources a single P in second or third place is
    // refused, while P in 1 and 2 or in 1 and 3 passes.
    const Fall faelle[] = {
        {"keine Quelle", w({0, 0, 0}, {0, 0, 0}), "Sie müssen mindestens eine Quelle angeben"},
        {"Verbindung 1-2 fehlt", w({1, 1, 0}, {0, 0, 0}, false),
            "Geben Sie die Verbindungsfelder für die Quellen 1 und 2 an"},
        {"Verbindung 2-3 fehlt", w({1, 1, 1}, {0, 0, 0}, true, false),
            "Geben Sie die Verbindungsfelder für die Quellen 2 und 3 an"},
        {"P allein", w({1, 0, 0}, {1, 0, 0}),
            "Diese Datenquelle ist allein nicht erlaubt\nSie benötigen eine weitere"},
        {"zwei P", w({1, 1, 0}, {1, 1, 0}),
            "Diese Datenquellen können nicht\nmiteinander direkt verbunden werden"},
        {"drei P", w({1, 1, 1}, {1, 1, 1}),
            "Diese Datenquellen können nicht\nmiteinander verbunden werden\nSie müssen eine "
            "Quelle durch eine andere austauschen"},
        {"P in der Mitte", w({1, 1, 1}, {0, 1, 0}),
            "Die Datenquelle in der Mitte darf dort nicht stehen.\nÄndern Sie die Reihenfolge"},
        {"nur P3", w({1, 1, 1}, {0, 0, 1}),
            "Die Datenquelle in der Mitte darf dort nicht stehen.\nÄndern Sie die Reihenfolge"},
        {"Tiere allein", w({1, 0, 0}, {0, 0, 0}), nullptr},
        {"Tier und Kalbungen", w({1, 1, 0}, {0, 1, 0}), nullptr},
        {"P1 P3", w({1, 1, 1}, {1, 0, 1}), nullptr},
        {"P1 P2", w({1, 1, 1}, {1, 1, 0}), nullptr},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const auto m = PruefeQuellen(f.wahl);
        // value_or turns an unexpected approval into a readable mismatch. In the other branch m is
        // dereferenced only if the expectation fails, which is when it holds a message.
        if (f.meldung)
            EXPECT_EQ(m.value_or("(erlaubt)"), QString::fromUtf8(f.meldung));
        else
            EXPECT_FALSE(m.has_value()) << m->toStdString();
    }
}

TEST(ListenDesignRegeln, SonderfelderUndFeldlisten)
{
    const QList<TFeldEintrag> komplett = {{"Name (Tiere)", "Q1.NAME", "100", "T", "Name"},
        {"Kuh-Nr. (Tiere)", "Q1.KNRDISPLAY", "55", "T", "Kuh-Nr."}};
    // A stored field the sources no longer offer is dropped.
    TFeldAuswahl a = BaueFeldAuswahl(komplett, {"Q1.NAME", "S.N2", "Q2.DATUM"});
    // S.N2 is not in the full list but survives as a numbered special field.
    EXPECT_EQ(Identifikatoren(a.sichtbar), QStringList({"Q1.NAME", "S.N2"}));
    EXPECT_EQ(Identifikatoren(a.verfuegbar), QStringList({"Q1.KNRDISPLAY", "S.N", "S.F"}));

    // Running numbers take the smallest free number; the template stays available.
    FeldHinzufuegen(a, 1); // S.N -> S.N1
    // The index counts in the available list. Because the template is not used up, index 1 still
    // means S.N on the second call.
    FeldHinzufuegen(a, 1); // S.N3 (1 and 2 taken)
    FeldHinzufuegen(a, 2); // S.F1
    EXPECT_EQ(
        Identifikatoren(a.sichtbar), QStringList({"Q1.NAME", "S.N2", "S.N1", "S.N3", "S.F1"}));
    EXPECT_EQ(a.sichtbar.at(2).kombi, "Fortlaufende Nummer (1)");
    FeldEntfernen(a, 2); // S.N1 is discarded
    FeldHinzufuegen(a, 1);
    EXPECT_EQ(a.sichtbar.last().feld, "S.N1");

    // "Alle Felder hinzufügen" twice leaves the two templates; removing all brings the fields
    // back before them and discards the special fields.
    AlleFelderHinzufuegen(a);
    AlleFelderHinzufuegen(a);
    EXPECT_EQ(Identifikatoren(a.verfuegbar), QStringList({"S.N", "S.F"}));
    AlleFelderEntfernen(a);
    EXPECT_TRUE(a.sichtbar.isEmpty());
    EXPECT_EQ(
        Identifikatoren(a.verfuegbar), QStringList({"Q1.NAME", "Q1.KNRDISPLAY", "S.N", "S.F"}));
    // Only names with the given prefix count, so S.F1 does not matter: 1 and 2 are taken, 3 is
    // free.
    EXPECT_EQ(LD::NaechsteSpezialNummer({"S.F1", "S.N1", "S.N2"}, "S.N"), 3);
}

} // namespace

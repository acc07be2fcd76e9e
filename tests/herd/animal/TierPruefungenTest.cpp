// The 22 checks of the animal record as one table: each failing, each boundary passing, the
// pairs whose order matters, empty dates, and the dry-off clamp that runs before them.
#include <herd/animal/TierPruefungen.h>

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A fixed today, handed to the checks through the field heute, so the boundary rows give the same
// result on whatever day the test runs.
const QDate kHeute(2024, 3, 15);
const QDate kGeburt(2021, 5, 10);

// A heifer that passes every check: only the required fields set.
TierPruefDaten rind()
{
    // Sex W, status J and both counts at 0 fit together, so a row's own change is what makes a
    // check fail. A change to the counts alone already clashes with status J, which check 15
    // reports.
    return {.nummer = u"DE 0123456789"_s,
        .gebdat = kGeburt,
        .gekauft = {},
        .verkauft = {},
        .rindern = {},
        .trocken = {},
        .geschlecht = u"W"_s,
        .status = u"J"_s,
        .statusExt = u"N"_s,
        .anzahlKalbungen = 0,
        .anzahlBesamungen = 0,
        .heute = kHeute};
}

// Status J stays and is valid for a male, so this change alone still passes.
void maennlich(TierPruefDaten &d)
{
    d.geschlecht = u"M"_s;
}

void kuh(TierPruefDaten &d)
{
    // Calvings without inseminations. A row that should pass must also move the status away from
    // J, or check 15 fails.
    d.anzahlKalbungen = 2;
}

void besamt(TierPruefDaten &d)
{
    // One insemination also rules out status J, so passing rows pair it with a status such as B, T
    // or N.
    d.anzahlBesamungen = 1;
}

// One row: a change to the valid heifer and the outcome expected from it. Rows that leave out
// everything after the change expect all checks to pass.
struct Fall
{
    const char *name;
    std::function<void(TierPruefDaten &)> aendern;
    int pruefung = 0; // 0: every check passes
    // Compared only when pruefung is not 0; in passing rows the value is a mere placeholder in
    // front of the later members.
    TierFeld feld = TierFeld::Nummer;
    QString text;
    // An invalid date means the dry-off date is not looked at for this row.
    QDate trockenDanach = {}; // the dry-off date after the clamp, when checked
};

// The number in each constant's name is that of the check reporting the text. The line breaks
// inside the texts are part of the comparison.
const QString k6 = u"Das Tier kann nicht männlich sein,\nda Besamungen und/oder Kalbungen "
                   "vorhanden sind."_s;
const QString k7
    = u"Die Art \"Mutterkuh\" kann nicht für\nmännliche Tiere vergeben werden."_s;
const QString k11 = u"Das Datum des nächsten Rinderns darf\nnicht vor dem Geburtsdatum sein."_s;
const QString k12 = u"Das Trockenstelldatum darf nicht vor dem Geburtsdatum sein."_s;
const QString k13 = u"Der Status ist nicht möglich, da das Tier männlich ist."_s;
const QString k14 = u"Der Status ist nicht möglich, da das Tier weiblich ist."_s;
const QString k15 = u"Der Status \"Jungrind\" macht wegen vorhandener\nBesamungen bzw. Kalbungen "
                    "keinen Sinn."_s;
const QString k16 = u"Der Status \"leer\" macht wegen vorhandener\nBesamungen bzw. nicht "
                    "vorhandener Kalbung keinen Sinn."_s;
const QString k18
    = u"Der Status \"besamt\" macht keinen Sinn,\nda keine Besamung vorhanden ist."_s;
const QString k22 = u"Die Art \"Mutterkuh\" macht keinen Sinn,\nda das Tier keine Kuh ist."_s;

const Fall kFaelle[] = {
    {"AllesLeerBestehtDatumsfrei", [](TierPruefDaten &) {}},
    {"AlleDatenGesetzt",
        [](TierPruefDaten &d) {
            // Bought 30 days after birth, sold today and next heat today: each date sits inside
            // its limits, so checks 3 to 5 and 8 to 11 pass together.
            d.gekauft = kGeburt.addDays(30);
            d.verkauft = kHeute;
            d.rindern = kHeute;
        }},
    // 1 and 2: required fields
    {"P1NummerLeer", [](TierPruefDaten &d) { d.nummer.clear(); }, 1, TierFeld::Nummer,
        u"Sie müssen eine Nummer für das Tier eingeben."_s},
    {"P1NummerNurLeerzeichen", [](TierPruefDaten &d) { d.nummer = u"   "_s; }, 1,
        TierFeld::Nummer, u"Sie müssen eine Nummer für das Tier eingeben."_s},
    {"P2GeburtLeer", [](TierPruefDaten &d) { d.gebdat = {}; }, 2, TierFeld::Gebdat,
        u"Sie müssen ein Geburtsdatum für das Tier eingeben."_s},
    // 3 to 5: nothing after today; today itself passes
    {"P3GeburtMorgen", [](TierPruefDaten &d) { d.gebdat = kHeute.addDays(1); }, 3,
        TierFeld::Gebdat, u"Das Geburtsdatum darf nicht in der Zukunft sein."_s},
    {"P3GeburtHeute", [](TierPruefDaten &d) { d.gebdat = kHeute; }},
    {"P4GekauftMorgen", [](TierPruefDaten &d) { d.gekauft = kHeute.addDays(1); }, 4,
        TierFeld::Gekauft, u"Das Gekauft-Datum darf nicht in der Zukunft sein."_s},
    {"P4GekauftHeute", [](TierPruefDaten &d) { d.gekauft = kHeute; }},
    {"P5VerkauftMorgen", [](TierPruefDaten &d) { d.verkauft = kHeute.addDays(1); }, 5,
        TierFeld::Verkauft, u"Das Verkauft-Datum darf nicht in der Zukunft sein."_s},
    {"P5VerkauftHeute", [](TierPruefDaten &d) { d.verkauft = kHeute; }},
    // 6: the counts decide, whatever the sex
    {"P6BulleMitKalbungen",
        [](TierPruefDaten &d) {
            // Status J together with calvings would fail check 15 too; expecting 6 here also fixes
            // that the sex is checked first.
            maennlich(d);
            kuh(d);
        },
        6, TierFeld::Maennlich, k6},
    {"P6BulleMitBesamung",
        [](TierPruefDaten &d) {
            maennlich(d);
            besamt(d);
            // Status M is open to males and is not tied to the counts as J is, so the insemination
            // clashes only with the sex.
            d.status = u"M"_s;
        },
        6, TierFeld::Maennlich, k6},
    {"P6BulleOhneBeides",
        [](TierPruefDaten &d) {
            maennlich(d);
            d.status = u"Z"_s;
        }},
    // 7 before 22: a male suckler cow fails as male
    {"P7MutterkuhMaennlich",
        [](TierPruefDaten &d) {
            maennlich(d);
            // This M is the kind of animal in statusExt, the suckler cow. The same letter in
            // status means something else, a fattening animal, and that is open to males.
            d.statusExt = u"M"_s;
        },
        7, TierFeld::Art, k7},
    // 8 to 10: order of the dates; the same day passes
    {"P8GekauftVorGeburt", [](TierPruefDaten &d) { d.gekauft = kGeburt.addDays(-1); }, 8,
        TierFeld::Gekauft, u"Das Gekauft-Datum darf nicht vor dem Geburtsdatum sein."_s},
    {"P8GekauftAmGeburtstag", [](TierPruefDaten &d) { d.gekauft = kGeburt; }},
    {"P9VerkauftVorGeburt", [](TierPruefDaten &d) { d.verkauft = kGeburt.addDays(-1); }, 9,
        TierFeld::Verkauft, u"Das Verkauft-Datum darf nicht vor dem Geburtsdatum sein."_s},
    {"P9VerkauftAmGeburtstag", [](TierPruefDaten &d) { d.verkauft = kGeburt; }},
    {"P10VerkauftVorGekauft",
        [](TierPruefDaten &d) {
            // Bought on 20 May 2021 and sold on 19 May 2021. Both lie after the birth on 10 May,
            // so checks 8 and 9 pass and only the order of the two dates is wrong.
            d.gekauft = kGeburt.addDays(10);
            d.verkauft = kGeburt.addDays(9);
        },
        10, TierFeld::Verkauft, u"Das Verkauft-Datum darf nicht vor dem Gekauft-Datum sein."_s},
    {"P10VerkauftAmKauftag",
        [](TierPruefDaten &d) {
            d.gekauft = kGeburt.addDays(10);
            d.verkauft = kGeburt.addDays(10);
        }},
    // 11 and 12: the same day fails too
    {"P11RindernAmGeburtstag", [](TierPruefDaten &d) { d.rindern = kGeburt; }, 11,
        TierFeld::Rindern, k11},
    {"P11RindernVorGeburt", [](TierPruefDaten &d) { d.rindern = kGeburt.addDays(-3); }, 11,
        TierFeld::Rindern, k11},
    {"P11RindernTagDanach", [](TierPruefDaten &d) { d.rindern = kGeburt.addDays(1); }},
    {"P12TraechtigTrockenAmGeburtstag",
        [](TierPruefDaten &d) {
            // The insemination satisfies check 19 for status T, which leaves the dry-off date as
            // the only fault.
            besamt(d);
            d.status = u"T"_s;
            d.trocken = kGeburt;
        },
        12, TierFeld::Trocken, k12},
    {"P12TrockenVorGeburt",
        [](TierPruefDaten &d) {
            besamt(d);
            d.status = u"R"_s;
            // The day before birth lies in the past, so the clamp leaves it alone although the
            // status is R.
            d.trocken = kGeburt.addDays(-1);
        },
        12, TierFeld::Trocken, k12},
    {"P12TraechtigTrockenTagDanach",
        [](TierPruefDaten &d) {
            besamt(d);
            d.status = u"T"_s;
            d.trocken = kGeburt.addDays(1);
        }},
    {"P12BesamtZaehltTrockenNicht",
        [](TierPruefDaten &d) {
            // The same dry-off date that fails with status T passes with B: check 12 looks at the
            // date only for certain statuses, here shown for T and R.
            besamt(d);
            d.status = u"B"_s;
            d.trocken = kGeburt;
        }},
    {"P12TraechtigOhneTrockendatum",
        [](TierPruefDaten &d) {
            // An empty dry-off date is no fault, even for a status whose date is checked.
            besamt(d);
            d.status = u"T"_s;
        }},
    // 13 before 18: a male "besamt" fails as male
    {"P13BulleBesamt",
        [](TierPruefDaten &d) {
            maennlich(d);
            d.status = u"B"_s;
        },
        13, TierFeld::Status, k13},
    {"P13BulleUnfruchtbar",
        [](TierPruefDaten &d) {
            maennlich(d);
            d.status = u"U"_s;
        },
        13, TierFeld::Status, k13},
    {"P13BulleAuslaufend",
        [](TierPruefDaten &d) {
            maennlich(d);
            d.status = u"A"_s;
        },
        13, TierFeld::Status, k13},
    {"P14KuhOchse", [](TierPruefDaten &d) { d.status = u"O"_s; }, 14, TierFeld::Status, k14},
    {"P14KuhZuchtstier", [](TierPruefDaten &d) { d.status = u"Z"_s; }, 14, TierFeld::Status,
        k14},
    {"P14OchseMaennlich",
        [](TierPruefDaten &d) {
            maennlich(d);
            d.status = u"O"_s;
        }},
    // M and J are open to both sexes as far as 13 and 14 go
    {"MasttierWeiblich", [](TierPruefDaten &d) { d.status = u"M"_s; }},
    {"MasttierMaennlich",
        [](TierPruefDaten &d) {
            maennlich(d);
            d.status = u"M"_s;
        }},
    {"JungrindMaennlich", [](TierPruefDaten &d) { maennlich(d); }},
    // 15 to 22: status against calvings and current inseminations
    {"P15JungrindMitKalbung", [](TierPruefDaten &d) { kuh(d); }, 15, TierFeld::Status, k15},
    {"P15JungrindMitBesamung", [](TierPruefDaten &d) { besamt(d); }, 15, TierFeld::Status,
        k15},
    {"P16LeerOhneKalbung", [](TierPruefDaten &d) { d.status = u"L"_s; }, 16, TierFeld::Status,
        k16},
    {"P16LeerMitBesamung",
        [](TierPruefDaten &d) {
            // The calvings take away the other reason for check 16, so the row proves that an
            // insemination alone is enough to fail it.
            kuh(d);
            besamt(d);
            d.status = u"L"_s;
        },
        16, TierFeld::Status, k16},
    {"P16LeereKuh",
        [](TierPruefDaten &d) {
            kuh(d);
            d.status = u"L"_s;
        }},
    {"P17DeckfaehigMitBesamung",
        [](TierPruefDaten &d) {
            besamt(d);
            d.status = u"D"_s;
        },
        17, TierFeld::Status,
        u"Der Status \"deckfähig\" macht wegen vorhandener\nBesamungen keinen Sinn."_s},
    {"P17Deckfaehig", [](TierPruefDaten &d) { d.status = u"D"_s; }},
    {"P18BesamtOhneBesamung", [](TierPruefDaten &d) { d.status = u"B"_s; }, 18,
        TierFeld::Status, k18},
    {"P18Besamt",
        [](TierPruefDaten &d) {
            besamt(d);
            d.status = u"B"_s;
        }},
    {"P19TraechtigOhneBesamung", [](TierPruefDaten &d) { d.status = u"T"_s; }, 19,
        TierFeld::Status,
        u"Der Status \"trächtig\" macht keinen Sinn,\nda keine Besamung vorhanden ist."_s},
    {"P20TrockenOhneBesamung",
        [](TierPruefDaten &d) {
            // Calvings do not stand in for an insemination: a dry cow needs a current one. The
            // dry-off date stays empty, so neither the clamp nor check 12 has a part in this row.
            kuh(d);
            d.status = u"R"_s;
        },
        20, TierFeld::Status,
        u"Der Status \"trocken\" macht keinen Sinn,\nda keine Besamung vorhanden ist."_s},
    {"P21NichtTraechtigOhneBesamung", [](TierPruefDaten &d) { d.status = u"N"_s; }, 21,
        TierFeld::Status,
        u"Der Status \"nicht trächtig\" macht keinen Sinn,\nda keine Besamung vorhanden ist."_s},
    {"P21NichtTraechtig",
        [](TierPruefDaten &d) {
            besamt(d);
            d.status = u"N"_s;
        }},
    {"P22MutterkuhOhneKalbung", [](TierPruefDaten &d) { d.statusExt = u"M"_s; }, 22,
        TierFeld::Art, k22},
    {"P22Mutterkuh",
        [](TierPruefDaten &d) {
            kuh(d);
            // With two calvings the initial J would fail check 15 before check 22 is reached; L
            // fits a cow that has calved and has no insemination.
            d.status = u"L"_s;
            d.statusExt = u"M"_s;
        }},
    // The clamp: a dry cow dried off in the future takes today, and runs before check 12
    {"KlemmeTrockenMorgenWirdHeute",
        [](TierPruefDaten &d) {
            // The date of 4 April 2024 is pulled back to 15 March 2024, and the record then passes
            // every check.
            besamt(d);
            d.status = u"R"_s;
            d.trocken = kHeute.addDays(20);
        },
        0, TierFeld::Nummer, QString(), kHeute},
    {"KlemmeNurBeiTrocken",
        [](TierPruefDaten &d) {
            // With status T the same future date of 4 April 2024 must come through unchanged, and
            // no check objects to it.
            besamt(d);
            d.status = u"T"_s;
            d.trocken = kHeute.addDays(20);
        },
        0, TierFeld::Nummer, QString(), kHeute.addDays(20)},
    {"KlemmeVorPruefung12",
        [](TierPruefDaten &d) {
            besamt(d);
            d.status = u"R"_s;
            // Birth today passes check 3. The dry-off date of 16 March would pass check 12 as it
            // stands, but the clamp turns it into 15 March, the day of birth, and the same day
            // fails.
            d.gebdat = kHeute;
            d.trocken = kHeute.addDays(1); // after the birth, but clamped onto it
        },
        12, TierFeld::Trocken, k12, kHeute},
};

TEST(TierPruefungenTest, TheChecksInTheirOrder)
{
    for (const Fall &fall : kFaelle) {
        SCOPED_TRACE(fall.name);
        // Built afresh for each row, since both the row's change and the clamp write into it.
        TierPruefDaten daten = rind();
        fall.aendern(daten);
        // Clamps first and then checks, changing daten in place. The result is empty when all
        // checks pass, otherwise it carries the number, field and text of the reported fault.
        const auto fehler = TierPruefungen::klemmeUndPruefe(daten);
        if (fall.pruefung == 0) {
            EXPECT_FALSE(fehler.has_value()) << "check " << (fehler ? fehler->nummer : 0);
        } else {
            // EXPECT with a separate if, not ASSERT: a missing fault is recorded without being
            // dereferenced, and the remaining rows still run.
            EXPECT_TRUE(fehler.has_value());
            if (fehler) {
                EXPECT_EQ(fehler->nummer, fall.pruefung);
                EXPECT_EQ(fehler->feld, fall.feld);
                EXPECT_EQ(fehler->text.toStdString(), fall.text.toStdString());
            }
        }
        // Stands outside the branches because the clamp's effect must show in failing rows too, as
        // in KlemmeVorPruefung12.
        if (fall.trockenDanach.isValid()) {
            EXPECT_EQ(daten.trocken, fall.trockenDanach);
        }
    }
}

} // namespace

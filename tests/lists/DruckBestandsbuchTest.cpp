// The printed stock book of March 2024: columns, marks, rulings and page breaks, on the
// recorded paper and in the PDF.
#include "BestandsbuchFixture.h"

#include <lists/DruckBestandsbuch.h>
#include <print/Paper.h>
#include <print/Preview.h>
#include <support/PaperCalls.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace {

using namespace Bestandsbuch;

// Positions on the paper: the left margin (20 mm) plus the column's x.
constexpr int kRand = 200;

// Prints the stock book into a preview whose paper records the drawing calls, then checks texts,
// positions, fonts and rulings in that record. A test sets the period first, calls PreviewPrint()
// and only then reads Paper() and Preview(), since printing fills them. Positions are in tenths of
// a millimetre from the sheet's edge, so a column's x is added to kRand. The helpers pick calls
// out of the record by text, page or column; the last test exports a PDF and reads it back with
// external tools.
class DruckBestandsbuchTest : public BestandsbuchFixture
{
protected:
    // The job comes last, when the database is filled and the printer has been reset.
    void SetUp() override
    {
        BestandsbuchFixture::SetUp();
        ResetSharedPrinter();
        m_druck = std::make_unique<TDruckBestandsbuch>();
    }
    // Reverse order of SetUp: the job goes before the printer and the database environment it was
    // created on.
    void TearDown() override
    {
        m_druck.reset();
        ResetSharedPrinter();
        BestandsbuchFixture::TearDown();
    }

    // Finds the first call whose text matches exactly, or nullptr. The pointer refers into the
    // list passed in, so that list has to outlive it; with a temporary list the result may only be
    // tested within the same expression.
    static const RecordedCall *text(const QList<RecordedCall> &calls, const QString &t)
    {
        const auto it = std::find_if(
            calls.begin(), calls.end(), [&](const RecordedCall &c) { return c.text == t; });
        return it == calls.end() ? nullptr : &*it;
    }
    static QList<RecordedCall> linien(const TPaper &paper, int seite)
    {
        QList<RecordedCall> l;
        for (const RecordedCall &c : PaperCalls(paper)) {
            // A line's arguments are x1, y1, x2, y2. Equal values at 1 and 3 therefore mean a
            // horizontal line, equal values at 0 and 2 a vertical one.
            if (c.op == u"Line" && c.page == seite)
                l << c;
        }
        return l;
    }
    // Identities and animal texts: everything printed in the first column below the header.
    static QList<RecordedCall> ersteSpalte(const QList<RecordedCall> &texte)
    {
        QList<RecordedCall> r;
        for (const RecordedCall &c : texte) {
            // The title starts at the same x but in size 14, so the font size keeps it out; the
            // two header labels share size 10 and are excluded by their text.
            if (c.x() == kRand + 10 && c.fontSize == 10 && c.text != u"Anzahl/KNR, Art"
                && c.text != u"Identität")
                r << c;
        }
        // Callers compare neighbouring texts, so the order must be from top to bottom. The y
        // values only make sense within one page: pass the texts of a single page.
        std::sort(r.begin(), r.end(),
            [](const RecordedCall &a, const RecordedCall &b) { return a.y() < b.y(); });
        return r;
    }

    // The line height of the entry that begins with the text: its document number's line.
    static int Zeilenhoehe(const QList<RecordedCall> &texte, const RecordedCall *anfang)
    {
        int h = 0;
        for (const RecordedCall &c : texte) {
            // The "F:" label stands one line below the entry's start, in the column at 210 + 2200
            // = 2410, which is kRand + 2210. Entries further down have the label too, hence the
            // smallest distance. The result stays 0 when there is none.
            if (c.x() == anfang->x() + 2200 && c.text == u"F:" && c.y() > anfang->y())
                h = h ? std::min(h, c.y() - anfang->y()) : c.y() - anfang->y();
        }
        return h;
    }

    // A pointer, so that TearDown can destroy the job before the base class clears its
    // environment.
    std::unique_ptr<TDruckBestandsbuch> m_druck;
    TDruckBestandsbuch &job() { return *m_druck; }
};

TEST(BestandsbuchTexte, TierTextAnwendungUndWartezeit)
{
    struct Tier
    {
        int anzahl;
        QString knr, art, name, erwartet;
    };
    // A single animal shows its cow number, or the count 1 when it has none. From two animals on
    // the count is shown even if a number is passed: 2 with "12" gives "2, Rinder, Clara". A name
    // of blanks counts as empty.
    for (const Tier &t : {Tier{1, "11", "Rind", "Berta", "11, Rind, Berta"},
             Tier{1, "", "Rind", "  ", "1, Rind"}, Tier{202, "", "Rinder", "", "202, Rinder"},
             Tier{2, "12", "Rinder", "Clara", "2, Rinder, Clara"}})
        EXPECT_EQ(TierText(t.anzahl, t.knr, t.art, t.name), t.erwartet) << t.erwartet.toStdString();

    struct Anwendung
    {
        QString verab, menge, erwartet;
    };
    // Both parts are trimmed, and the comma appears only when both are there.
    for (const Anwendung &a : {Anwendung{"i. m.", "10 ml", "i. m., 10 ml"},
             Anwendung{"", "5 ml", "5 ml"}, Anwendung{" oral ", "", "oral"}, Anwendung{"", "", ""}})
        EXPECT_EQ(VerbindeAnwendung(a.verab, a.menge), a.erwartet) << a.erwartet.toStdString();

    // The number is padded to three places with two blanks for each missing digit: 5 gets four, 21
    // gets two, 120 none. Figures line up this way in a font whose digits are twice as wide as its
    // blank.
    EXPECT_EQ(Wartezeit(0), "    0");
    EXPECT_EQ(Wartezeit(5), "    5");
    EXPECT_EQ(Wartezeit(21), "  21");
    EXPECT_EQ(Wartezeit(120), "120");

    // An empty state means "not in the stock book" everywhere, as N does.
    for (const auto &[z, i] : {std::pair{"N", 0}, {"", 0}, {"J", 1}, {"B", 2}, {"S", 3}, {"X", 3}})
        EXPECT_EQ(StatusIndex(QString::fromLatin1(z)), i) << z;
}

TEST_F(DruckBestandsbuchTest, SpaltenKopfFussUndMarken)
{
    job().SetZeitraum(kVon, kBis);
    job().PreviewPrint();
    const QList<RecordedCall> t = PaperTexts(job().Paper(), 1);

    const RecordedCall *titel = text(t, "Bestandsbuch über die Anwendung von Arzneimitteln");
    // The pointers are dereferenced below, so a missing text has to end the test here; the dump
    // shows what was printed instead.
    ASSERT_TRUE(titel) << Dump(t).toStdString();
    EXPECT_EQ(titel->x(), kRand + 10);
    EXPECT_EQ(titel->y(), 200);
    EXPECT_EQ(titel->fontName, "Times New Roman");
    EXPECT_EQ(titel->fontSize, 14);
    EXPECT_TRUE(titel->fontStyle.testFlag(FontStyle::Bold));
    const RecordedCall *stand = text(t, "Stand: 15.03.2024");
    ASSERT_TRUE(stand);
    // For right-aligned text x is the right edge: 2970 - 2 * 200 = 2570 is the width between the
    // margins of a landscape A4 sheet.
    EXPECT_EQ(stand->x(), kRand + 2570);
    EXPECT_EQ(stand->hAlign, Qt::AlignRight);

    // Footer 1 mm below the bottom margin of the landscape sheet, no page number.
    const RecordedCall *software = text(t, "Software: " + TDrucken::FooterText());
    const RecordedCall *legende = text(t, "Wartezeit: M: Milch, F: Fleisch in Tagen");
    const RecordedCall *hinweis = text(t, "Nicht gebuchte Einträge können noch bearbeitet werden!");
    ASSERT_TRUE(software && legende && hinweis);
    // Sheet height 2100 less the margin of 200, plus 10: y = 1910.
    EXPECT_EQ(software->y(), 2100 - 200 + 10);
    EXPECT_EQ(software->fontName, "Arial");
    EXPECT_EQ(software->fontSize, 7);
    EXPECT_EQ(legende->x(), kRand + 2570 / 2);
    EXPECT_EQ(legende->hAlign, Qt::AlignHCenter);
    EXPECT_EQ(hinweis->hAlign, Qt::AlignRight);
    EXPECT_FALSE(std::any_of(
        t.begin(), t.end(), [](const RecordedCall &c) { return c.text.startsWith(u"Seite"); }));

    // Header lines and the columns of Berta's entry.
    struct Spalte
    {
        const char *kopf;
        int x;
    };
    // Texts start 10 to the right of their column's ruling, for example 570 beside the line at
    // 560.
    for (const Spalte &s : {Spalte{"Anzahl/KNR, Art", 10}, {"Standort der Tiere", 290},
             {"Arzneimittelbezeichnung", 570}, {"Datum der Anwendung", 1110}, {"Warte-", 2210},
             {"Name der", 2330}, {"Identität", 10}, {"Belegnummer", 570},
             {"Art der Verabreichung und verabreichte Menge", 1110}, {"anw. Person", 2330}}) {
        const RecordedCall *c = text(t, QString::fromUtf8(s.kopf));
        ASSERT_TRUE(c) << s.kopf;
        EXPECT_EQ(c->x(), kRand + s.x) << s.kopf;
    }
    const RecordedCall *berta = text(t, "11, Rind, Berta");
    ASSERT_TRUE(berta);
    const int y1 = berta->y();
    const RecordedCall *beleg = text(t, "R-1");
    ASSERT_TRUE(beleg);
    // The document number stands on the entry's second line, so its distance from the animal text
    // is one line height. The later checks multiply it; the lower limit catches lines printed on
    // top of each other.
    const int h = beleg->y() - y1;
    EXPECT_GT(h, 30);
    struct Wert
    {
        const char *text;
        int x;
        int zeile;
    };
    for (const Wert &w : {Wert{"Stall Süd", 290, 0}, {"Penicillin", 570, 0},
             {"01.03.2024", 1110, 0}, {"02.03.2024", 1330, 0}, {"03.03.2024", 1550, 0},
             {"M:", 2210, 0}, {"    5", 2260, 0}, {"Dr. Huber", 2330, 0},
             {"DE 09 000 00001", 10, 1}, {"i. m., 10 ml", 1110, 1}, {"5 ml", 1550, 1},
             {"F:", 2210, 1}, {"  21", 2260, 1}, {"Eintrag nicht gebucht", 570, 2}}) {
        // Text and position are matched together, because "M:" and "F:" occur in each entry and
        // the first hit could belong to another one.
        const auto it = std::find_if(t.begin(), t.end(), [&](const RecordedCall &c) {
            return c.text == QString::fromUtf8(w.text) && c.x() == kRand + w.x
                && c.y() == y1 + w.zeile * h;
        });
        EXPECT_TRUE(it != t.end()) << w.text;
    }
    EXPECT_TRUE(text(t, "Eintrag nicht gebucht")->fontStyle.testFlag(FontStyle::Bold));
    EXPECT_FALSE(berta->fontStyle.testFlag(FontStyle::StrikeOut));

    // Clara's booked entry has no mark; zero periods are padded.
    const RecordedCall *clara = text(t, "12, Rind, Clara");
    ASSERT_TRUE(clara);
    // A mark would stand two lines below the animal text in the medicine column, as it does for
    // Berta.
    EXPECT_FALSE(std::any_of(t.begin(), t.end(), [&](const RecordedCall &c) {
        return c.y() == clara->y() + 2 * h && c.x() == kRand + 570;
    }));
    EXPECT_TRUE(std::any_of(t.begin(), t.end(),
        [&](const RecordedCall &c) { return c.text == u"    0" && c.y() == clara->y(); }));

    // The cancelled entry: both lines struck out, its mark bold and not struck.
    const RecordedCall *storniert = text(t, "1, Rind");
    const RecordedCall *marke = text(t, "Eintrag storniert");
    const RecordedCall *metacam = text(t, "Metacam");
    const RecordedCall *identitaet = text(t, "DE 09 000 00003");
    ASSERT_TRUE(storniert && marke && metacam && identitaet);
    for (const RecordedCall *c : {storniert, metacam, identitaet, text(t, "R-3")})
        EXPECT_TRUE(c->fontStyle.testFlag(FontStyle::StrikeOut)) << c->text.toStdString();
    EXPECT_TRUE(marke->fontStyle.testFlag(FontStyle::Bold));
    EXPECT_FALSE(marke->fontStyle.testFlag(FontStyle::StrikeOut));
    // The mark takes the third line, below medicine and document number, as on an unbooked entry.
    EXPECT_EQ(marke->y(), storniert->y() + 2 * h);

    // Not in the stock book, or outside the period.
    EXPECT_FALSE(text(PaperTexts(job().Paper()), "Jodsalbe"));
    EXPECT_FALSE(text(PaperTexts(job().Paper()), "Calcium"));
}

// Each entry is as high as its identities as printed, word wrap included: the next entry
// starts below them (the wrapped tags of kFuenf ran into Clara's entry before).
TEST_F(DruckBestandsbuchTest, ZeilenhoeheZaehltUmgebrocheneIdentitaeten)
{
    // Ending on 6 March leaves out the herd, which starts on the 10th, so everything fits on one
    // page and the y values can be compared directly.
    job().SetZeitraum(kVon, QDate(2024, 3, 6));
    job().PreviewPrint();
    ASSERT_EQ(job().Preview().MaxPage(), 1);
    const QList<RecordedCall> t = PaperTexts(job().Paper(), 1);
    const QList<RecordedCall> spalte = ersteSpalte(t);
    const int h = text(t, "R-1")->y() - text(t, "11, Rind, Berta")->y();
    // Neighbouring texts in the first column must be at least a line apart. If a wrapped tag were
    // counted as one line, the next entry would start too high and the distance would fall below
    // h.
    for (int i = 1; i < spalte.size(); ++i)
        EXPECT_GE(spalte.at(i).y() - spalte.at(i - 1).y(), h)
            << spalte.at(i - 1).text.toStdString() << " / " << spalte.at(i).text.toStdString();

    // The five tags wrap to two lines each: ten lines below the animal text, then the closing
    // line, then Clara.
    const RecordedCall *fuenf = text(t, "5, Rinder");
    const RecordedCall *clara = text(t, "12, Rind, Clara");
    ASSERT_TRUE(fuenf && clara);
    int zeilen = 0;
    int letzte = 0;
    for (const RecordedCall &c : spalte) {
        // Strictly between the two animal texts, so neither of them is counted: 5 tags * 2 lines =
        // 10.
        if (c.y() > fuenf->y() && c.y() < clara->y()) {
            ++zeilen;
            letzte = c.y();
        }
    }
    EXPECT_EQ(zeilen, 10);
    // Ten lines without a gap: the last one starts exactly ten line heights below the animal text.
    EXPECT_EQ(letzte, fuenf->y() + 10 * h);
    const auto l = linien(job().Paper(), 1);
    // Looks for a horizontal line across the full width, from 200 to 2770, between the last tag
    // and Clara. The 5 allows half a millimetre of overlap with the bottom of the last line.
    EXPECT_TRUE(std::any_of(l.begin(), l.end(), [&](const RecordedCall &c) {
        return c.args.value(1) == c.args.value(3) && c.args.value(1) > letzte + h - 5
            && c.args.value(1) < clara->y() && c.x() == kRand && c.args.value(2) == kRand + 2570;
    })) << Dump(l).toStdString();

    // Berta (one identity line, marked): two lines and the mark, then the closing line.
    const RecordedCall *berta = text(t, "11, Rind, Berta");
    // Animal text, tag and mark make three lines; the remaining 20 (2 mm) hold the closing line
    // and its spacing.
    EXPECT_EQ(fuenf->y() - berta->y(), 3 * h + 20);
}

TEST_F(DruckBestandsbuchTest, HerdeUeberMehrereSeitenMitKopfUndLinienJeSeite)
{
    job().SetZeitraum(kVon, kBis);
    job().PreviewPrint();
    const int seiten = job().Preview().MaxPage();
    // The herd alone needs 202 lines. At more than 30 each that is over 6060, while 2100 - 2 * 200
    // = 1700 fit between the margins, so three pages can't be enough.
    ASSERT_GE(seiten, 4);
    int tags = 0;
    for (int s = 1; s <= seiten; ++s) {
        const QList<RecordedCall> t = PaperTexts(job().Paper(), s);
        EXPECT_TRUE(text(t, "Bestandsbuch über die Anwendung von Arzneimitteln")) << s;
        EXPECT_TRUE(text(t, "Art der Verabreichung und verabreichte Menge")) << s;
        EXPECT_TRUE(text(t, "Nicht gebuchte Einträge können noch bearbeitet werden!")) << s;
        // Characters 12 to 14 hold the number: "DE 09 000 00100" gives 100 and counts, Berta's "DE
        // 09 000 00001" gives 1 and doesn't. The five wide tags already fail the prefix.
        for (const RecordedCall &c : t)
            tags += c.text.startsWith(u"DE 09 000 00") && c.text.mid(12).toInt() >= 100;
        // Each page ruled: the thin column lines and the thick outer ones reach its last line.
        const auto l = linien(job().Paper(), s);
        // The lowest end of any line on this page. The column lines are measured against it, since
        // pages fill to different heights.
        int unten = 0;
        for (const RecordedCall &c : l)
            unten = std::max(unten, c.args.value(3));
        for (const int x : {0, 280, 560, 1100, 1320, 1980, 2200, 2320, 2570}) {
            EXPECT_TRUE(std::any_of(l.begin(), l.end(),
                [&](const RecordedCall &c) {
                    return c.x() == kRand + x && c.args.value(2) == kRand + x
                        && c.args.value(3) == unten;
                }))
                << "Seite " << s << " x " << x;
        }
        // The rulings must end no lower than 1910, where the footer begins.
        EXPECT_LE(unten, 2100 - 200 + 10) << s;
    }
    // Summed over all pages, so a tag lost or printed twice at a page break changes the total.
    EXPECT_EQ(tags, kHerdenGroesse);

    // Entries that fit on a page are never split: their first and last lines share a page.
    for (const auto &[anfang, ende] :
        {std::pair{"11, Rind, Berta", "DE 09 000 00001"}, {"12, Rind, Clara", "DE 09 000 00002"},
            {"1, Rind", "Eintrag storniert"}, {"5, Rinder", "XYZ"}}) {
        int seiteAnfang = 0;
        int seiteEnde = 0;
        for (int s = 1; s <= seiten; ++s) {
            for (const RecordedCall &c : PaperTexts(job().Paper(), s)) {
                if (c.text == QString::fromUtf8(anfang))
                    seiteAnfang = s;
                // "XYZ" is the wrapped second line of each of the five wide tags. A later page
                // overwrites an earlier one, so the last of them decides.
                if (c.text == QString::fromUtf8(ende))
                    seiteEnde = s;
            }
        }
        EXPECT_EQ(seiteAnfang, seiteEnde) << anfang;
    }
}

// The longest values the input allows: each stays whole inside its column, and the entry
// grows to hold them.
TEST_F(DruckBestandsbuchTest, LangeWerteBleibenGanzInIhrerSpalte)
{
    struct Wert
    {
        const char *name;
        QString text;
        int links; // column of the text
        int rechts; // the column's line
    };
    // The INSERT and UPDATE below pick these values by index, and the lines are later searched by
    // the x given here, so keep order and columns in step. The administration is the joined text
    // of route and amount as printed, not a stored value.
    const Wert werte[] = {
        {"Standort", QString("Jungviehstall hinter der Maschinenhalle Abteil 12 Nord").left(50),
            290, 560},
        {"Arzneimittel",
            QString("Amoxicillin-Trihydrat 150 mg/ml Injektionssuspension Rind").left(50), 570,
            1100},
        {"Beleg", QString("RE-2024-000123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456").left(50),
            570, 1100},
        {"Person", "Dr. med. vet. Maximiliane Mustermann-Schneider", 2330, 2570},
        {"Anwendung", "intrauteri, 1234567890", 1110, 1320},
        // An ear tag as long as the column holds, without a blank to wrap at.
        {"Identität", "DE091234567890123456", 10, 280},
    };
    // Guards the table itself: the texts must keep to the 50 characters the test intends.
    for (const Wert &w : werte)
        ASSERT_LE(w.text.size(), 50) << w.name;
    // Stops at the first failure, because the administration and the animal link below refer to
    // treatment 20.
    ASSERT_EQ(exec("INSERT INTO T_TIERARZTLEISTUNG (ID, BESTANDSBUCH, STANDORT, ANWENDER, "
                   "ARZNEIMITTEL, WMILCH, WFLEISCH, BELEGNUMMER) VALUES (20, 'J', :O, :P, :M, "
                   "5, 21, :B)",
                  {{"O", werte[0].text}, {"M", werte[1].text}, {"B", werte[2].text},
                      {"P", werte[3].text}}),
        "");
    ASSERT_EQ(exec("INSERT INTO T_TIERARZTANWENDUNG (LEISTUNG, DATUM, VERABREICHUNG, MENGE) "
                   "VALUES (20, '2024-03-08', 'intrauteri', '1234567890')"),
        "");
    ASSERT_EQ(exec("INSERT INTO T_TIERARZTGRUPPE (TIER, LEISTUNG) VALUES (2, 20)"), "");
    ASSERT_EQ(exec("UPDATE T_STAMMDATEN SET NUMMER = :N WHERE ID = 2", {{"N", werte[5].text}}), "");
    // Only treatment 20 has an administration on 8 March, so the page holds a single entry and its
    // measurements can't be mixed up with another's.
    job().SetZeitraum(QDate(2024, 3, 8), QDate(2024, 3, 8));
    job().PreviewPrint();
    ASSERT_EQ(job().Preview().MaxPage(), 1);
    const QList<RecordedCall> t = PaperTexts(job().Paper(), 1);
    const RecordedCall *clara = text(t, "12, Rind, Clara");
    ASSERT_TRUE(clara) << Dump(t).toStdString();
    // The entry's closing line: the lowest full-width line on the page.
    int ende = 0;
    for (const RecordedCall &c : linien(job().Paper(), 1)) {
        if (c.x() == kRand && c.args.value(2) == kRand + 2570 && c.args.value(1) == c.args.value(3))
            ende = std::max(ende, c.args.value(1));
    }
    // Taken from the waiting period, not from the document number as elsewhere: here the long
    // medicine wraps and pushes the document number further down.
    const int h = Zeilenhoehe(t, clara);
    // A wrap may swallow the blank at the break, so values and fragments are compared without
    // blanks.
    const auto ohneLeer = [](QString s) { return s.remove(u' '); };
    for (const Wert &w : werte) {
        SCOPED_TRACE(w.name);
        // The lines of the value: texts in its column from the entry's first line on, in order.
        QString ganz;
        for (const RecordedCall &c : t) {
            // Medicine and document number share one column, so x isn't enough: a text counts only
            // if it is part of the value being looked for. That also leaves out the mark, the date
            // and the animal text.
            if (c.x() != kRand + w.links || c.y() < clara->y() || c.y() >= ende || c.text.isEmpty()
                || !ohneLeer(w.text).contains(ohneLeer(c.text)))
                continue;
            ganz += c.text;
            // The right end of the text must stay inside the column's ruling, and below, its
            // bottom above the closing line.
            EXPECT_LE(c.x() + job().Paper().TextWidth(c.text), kRand + w.rechts) << c.text.toStdString();
            EXPECT_LE(c.y() + h, ende) << c.text.toStdString();
        }
        // The fragments joined in printing order must give the whole value, with nothing cut off
        // or repeated.
        EXPECT_EQ(ohneLeer(ganz), ohneLeer(w.text));
    }
    // The mark follows the wrapped medicine and document number.
    const RecordedCall *marke = text(t, "Eintrag nicht gebucht");
    ASSERT_TRUE(marke);
    // Without wrapping the mark would start two lines below the animal text; here at least one
    // more is needed.
    EXPECT_GE(marke->y(), clara->y() + 3 * h);
    EXPECT_LE(marke->y() + h, ende);
}

TEST_F(DruckBestandsbuchTest, LeererZeitraumEineSeite)
{
    job().SetZeitraum(QDate(2025, 1, 1), QDate(2025, 1, 31));
    job().PreviewPrint();
    // A period without entries still prints one page, with title, column header and footer but
    // nothing in the columns.
    EXPECT_EQ(job().Preview().MaxPage(), 1);
    const QList<RecordedCall> t = PaperTexts(job().Paper(), 1);
    EXPECT_TRUE(text(t, "Bestandsbuch über die Anwendung von Arzneimitteln"));
    EXPECT_TRUE(text(t, "Anzahl/KNR, Art"));
    EXPECT_TRUE(text(t, "Wartezeit: M: Milch, F: Fleisch in Tagen"));
    EXPECT_TRUE(ersteSpalte(t).isEmpty());
}

// The PDF as the farmer gets it: every column in its place on the line.
TEST_F(DruckBestandsbuchTest, PdfMitAllenSpalten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    job().SetZeitraum(kVon, kBis);
    job().PreviewPrint();
    const QString pdf = dir.filePath("bestandsbuch.pdf");
    job().Preview().PrintToPdf(pdf, 1, job().Preview().MaxPage());
    // With BESTANDSBUCH_PDF set to a path, the PDF is kept there for viewing. QFile::copy doesn't
    // overwrite, so an existing file is removed first.
    if (const QByteArray kopie = qgetenv("BESTANDSBUCH_PDF"); !kopie.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(kopie));
        QFile::copy(pdf, QString::fromLocal8Bit(kopie));
    }
    QProcess p;
    // The option -layout keeps what stands side by side on paper on one text line, which the
    // column checks below need. Only page 1 is read, and "-" sends the text to standard output.
    p.start("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
    // Also false when the program can't be started, so the test needs pdftotext installed, and
    // pdfinfo further down.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList zeilen = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    // Returns the first line that contains the text anywhere, or an empty string.
    const auto zeile = [&](const QString &anfang) {
        for (const QString &z : zeilen) {
            if (z.contains(anfang))
                return z;
        }
        return QString();
    };
    const QString berta = zeile("11, Rind, Berta");
    ASSERT_FALSE(berta.isEmpty()) << zeilen.join(u'\n').toStdString();
    qsizetype pos = 0;
    for (const char *teil : {"Stall Süd", "Penicillin", "01.03.2024", "02.03.2024", "03.03.2024",
             "M:", "5", "Dr. Huber"}) {
        // Each search starts at the previous hit, which proves the order from left to right and
        // keeps "5" from matching in an earlier column. A missing text gives -1 and fails; the
        // maximum below keeps pos from falling back.
        const qsizetype gefunden = berta.indexOf(QString::fromUtf8(teil), pos);
        EXPECT_GT(gefunden, pos - 1) << teil << " in " << berta.toStdString();
        pos = std::max(pos, gefunden);
    }
    const QString beleg = zeile("R-1");
    EXPECT_TRUE(beleg.contains("DE 09 000 00001")) << beleg.toStdString();
    // The first administration's route and amount must stand to the left of the third's amount.
    EXPECT_LT(beleg.indexOf("i. m., 10 ml"), beleg.indexOf("5 ml"));
    EXPECT_TRUE(zeile("Eintrag nicht gebucht").size() > 0);
    EXPECT_TRUE(zeile("Eintrag storniert").size() > 0);

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    // pdfinfo pads its values with blanks, hence \s+; the line break after the number keeps 4 from
    // matching 40.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(
                        QStringLiteral("Pages:\\s+%1\\n").arg(job().Preview().MaxPage()))));
}

} // namespace

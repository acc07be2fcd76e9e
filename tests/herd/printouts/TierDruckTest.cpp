// The per-animal printouts of the animal window: master-data sheet, treatments, milk
// recording and picture, on the recorded paper and read back from the PDF; the print
// dialog's boxes and the order of the printouts.
#include "herd/BehandlungFixture.h"

#include <herd/printouts/DruckMLPDatenTier.h>
#include <herd/printouts/DruckStammdatenblatt.h>
#include <herd/printouts/DruckTierBild.h>
#include <herd/printouts/DruckTierarztTier.h>
#include <herd/printouts/FStammdatenDrucken.h>
#include <herd/printouts/StammdatenDruck.h>
#include <print/Paper.h>
#include <print/Preview.h>
#include <support/PaperCalls.h>

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// Positions are in tenths of a millimetre, so 200 is 20 mm. The expected x values are written as
// kRand plus an offset, which lets the offsets be compared directly with the columns of the
// printouts.
constexpr int kRand = 200; // left margin of every printout
// The ID of the animal that SetUp inserts as 'Max'. The two must stay equal, or the bull test
// would print another animal or none.
constexpr int kStier = 20;

// Gives each test one cow with a full history and one bull with almost none. A test builds a
// printout job, picks the animal with SetTier, runs PreviewPrint and then reads what was put on
// the recorded paper. Some go on to pdfText to see the same page as the PDF gives it back. The
// helpers search by exact text, so the seeded values are chosen to be told apart on the page.
class TierDruckTest : public BehandlungFixture
{
protected:
    // The base fixture comes first because the statements below need its database and its cow. The
    // printer is shared between jobs, so it is reset here and again in TearDown; otherwise a setup
    // changed by one test, such as landscape, could reach the next.
    void SetUp() override
    {
        BehandlungFixture::SetUp();
        ResetSharedPrinter();
        // The calving of 2022-02-01 splits the inseminations: ALF in 2021 belongs to the earlier
        // lactation, the three of 2024 to the current one. Two of those share number 1 on
        // consecutive days, which the sheet test needs for its repeated number. Test day 1 has all
        // results, while test day 2 has type '2T' and only lactation values, so it prints as dry.
        // Several tests count or trace these rows, so a changed value here has to be followed
        // there.
        exec({u"UPDATE T_STAMMDATEN SET KNR = 7, VATER = 'ROMEO', VATERNR = 'DE 0001', "
              "MUTTER = 'Anna', MUTTERNR = 'DE 09 000 00001', GEKAUFT = '2019-05-01', "
              "GEKAUFTBEM = 'vom Nachbarn' WHERE ID = 10"_s,
            u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, "
            "STATUSEXT, RASSE) VALUES (20, 'DE 09 000 00099', 'Max', '2023-01-01', 'M', 'J', "
            "'P', 2)"_s,
            u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT, NUMMER, VERLAUF, BEMERKUNG) "
            "VALUES (10, '2022-02-01', 1, 'W', 'DE 09 000 00030', 'leicht', 'in der Nacht')"_s,
            u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) "
            "VALUES (10, '2021-05-01', 1, 'ALF', 'DE 0002')"_s,
            u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER, BEMERKUNG) "
            "VALUES (10, '2024-01-10', 1, 'ROMEO', 'DE 0001', 'erste')"_s,
            u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) "
            "VALUES (10, '2024-01-11', 1, 'ROMEO', 'DE 0001')"_s,
            u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) "
            "VALUES (10, '2024-02-02', 2, 'JULIUS', 'DE 0003')"_s,
            u"INSERT INTO T_BEMERKUNGEN (TIER, DATUM, BEMERKUNG) "
            "VALUES (10, '2024-03-01', 'Klaue links behandelt')"_s,
            u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (1, 3, '2024-03-05')"_s,
            u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (2, 4, '2024-03-12')"_s,
            u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP, MILCHWERT, MILCH, FETT, "
            "EIWEIS, ZELLZAHL, HARNSTOFF, LACTOSE, TROCKENMASSE, LTAGE, LMILCH, LFETT, LEIWEIS) "
            "VALUES (10, 1, '1N', 98, 31.5, 4.12, 3.45, 85, 253, 4.85, 12.9, 763, 8123, 4.05, "
            "3.41)"_s,
            u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP, LTAGE, LMILCH) "
            "VALUES (10, 2, '2T', 770, 8123)"_s});
        // One plain treatment on 2024-03-01. It makes the sheet report that treatments exist, and
        // it is the first of the three rows that the treatment test expects.
        behandlung({kuh}, {u"2024-03-01"_s});
    }
    void TearDown() override
    {
        ResetSharedPrinter();
        BehandlungFixture::TearDown();
    }

    // Returns the first call whose whole text equals `t`, or nullptr. The pointer leads into the
    // caller's list, so that list must be a named variable that lives as long as the result; a
    // temporary passed in would leave it dangling. Where a text occurs more than once, the
    // recording order decides which one is found.
    static const RecordedCall *text(const QList<RecordedCall> &calls, const QString &t)
    {
        const auto it = std::find_if(
            calls.begin(), calls.end(), [&](const RecordedCall &c) { return c.text == t; });
        return it == calls.end() ? nullptr : &*it;
    }
    // For checks where only the presence matters. The pointer is dropped at once, so the lifetime
    // rule of text() plays no part here.
    static bool hat(const QList<RecordedCall> &calls, const QString &t)
    {
        return text(calls, t) != nullptr;
    }

    // The printout as a PDF, read back with pdftotext (layout kept).
    static QString pdfText(TDruck &job)
    {
        // The directory and the PDF in it vanish when the function returns, so the text has to be
        // read completely before that.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"druck.pdf"_s);
        // Writes the pages of the existing preview, from 1 to MaxPage. The job must therefore have
        // been through PreviewPrint before it is handed in.
        job.Preview().PrintToPdf(pdf, 1, job.Preview().MaxPage());
        // Setting this variable to a file path keeps a copy for looking at. QFile::copy does not
        // overwrite, so with several printouts in one run the first copy stays until it is
        // removed.
        if (const QByteArray kopie = qgetenv("BOVARO_PDF_KOPIE"); !kopie.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(kopie));
        QProcess p;
        // The "-" sends the text to standard output. With -layout, columns standing side by side
        // come out on one text line, which is what zeile() relies on.
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        // If the program cannot be started, the output is empty. zeile() then returns an empty
        // string and the PDF expectations fail, so a missing tool does not pass unnoticed.
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The line of the PDF text that holds `wort` (empty when none).
    static QString zeile(const QString &text, const QString &wort)
    {
        for (const QString &z : text.split(u'\n')) {
            if (z.contains(wort))
                return z.simplified();
        }
        return {};
    }
};

TEST_F(TierDruckTest, StammdatenBlattEinerKuh)
{
    TDruckStammdatenblatt job;
    job.SetTier(kuh);
    // Preview and Paper have something to show only after this call, so it stands before all
    // reading.
    job.PreviewPrint();
    EXPECT_EQ(job.Preview().Title(), u"HV Bovaro - Stammdaten-Blatt"_s);
    const QList<RecordedCall> t = PaperTexts(job.Paper(), 1);
    const QString dump = Dump(t);

    // One expected text: `x` is its distance from the left margin and `fett` says whether it is
    // bold.
    struct Wert
    {
        QString text;
        int x;
        bool fett;
    };
    // ROMEO and DE 0001 occur as sire and again as insemination bull. text() takes the first call,
    // so the offsets 720 and 1120 are those of the sire. ALF stands at 100 + 305 because the list
    // of the earlier lactation is indented by 100 against the current one, where JULIUS stands at
    // 305. The stored KNR 7 is expected padded to three digits as 007.
    for (const Wert &w :
        {Wert{u"KNR:"_s, 15, false}, {u"007"_s, 215, true}, {u"Berta"_s, 215, true},
            {u"Fleckvieh"_s, 215, false}, {u"Normal"_s, 215, false}, {u"weiblich"_s, 215, false},
            {u"ROMEO"_s, 720, false}, {u"HB-Nr:"_s, 950, false}, {u"DE 0001"_s, 1120, false},
            {u"Anna"_s, 720, false}, {u"DE 09 000 00001"_s, 1120, false},
            {u"01.05.2019"_s, 720, false}, {u"vom Nachbarn"_s, 1120, false},
            {u"Betriebsstätte:"_s, 570, false}, {u"Betriebsstätten:"_s, 15, true},
            {u"Aktuelle Laktation:"_s, 15, true}, {u"Frühere Laktationen:"_s, 15, true},
            {u"Status: besamt"_s, 550, false}, {u"erste"_s, 805, false}, {u"JULIUS"_s, 305, false},
            {u"ALF"_s, 100 + 305, false}, {u"leicht"_s, 705, false},
            {u"in der Nacht"_s, 1155, false}, {u"Es sind MLP Daten vorhanden"_s, 15, false},
            {u"Es sind tierärztliche Behandlungen vorhanden"_s, 15, false},
            {u"Bemerkungen:"_s, 15, true}, {u"Klaue links behandelt"_s, 235, false}}) {
        const RecordedCall *c = text(t, w.text);
        // Stops at the first missing text, since the lines below dereference the result; the dump
        // shows what the page held instead.
        ASSERT_TRUE(c) << w.text.toStdString() << "\n" << dump.toStdString();
        EXPECT_EQ(c->x(), kRand + w.x) << w.text.toStdString();
        EXPECT_EQ(c->fontStyle.testFlag(FontStyle::Bold), w.fett) << w.text.toStdString();
        EXPECT_EQ(c->fontName, u"Arial"_s) << w.text.toStdString();
    }
    // The farm site with its ticked box; the age from the program date.
    EXPECT_TRUE(hat(t, u"☑"_s)) << dump.toStdString();
    // Either the exact age text or a text in the 720 column that starts with 5 will do. The
    // purchase date in the same column starts with 0 and so cannot satisfy it.
    EXPECT_TRUE(hat(t, u"5 J. 2 M."_s) || std::any_of(t.begin(), t.end(), [](auto &c) {
        return c.x() == kRand + 720 && c.text.startsWith(u"5"_s);
    })) << dump.toStdString();
    // Two inseminations of number 1 in this lactation: the number stands once.
    const auto nummern = std::count_if(t.begin(), t.end(),
        [](const RecordedCall &c) { return c.x() == kRand + 15 && c.text == u"1"; });
    // The inseminations of 10 and 11 January both have number 1, but only the first row prints it.
    // ALF's number is not counted either, because the indented list does not start at offset 15.
    EXPECT_EQ(nummern, 2) << dump.toStdString(); // this lactation's and the calving's
    EXPECT_TRUE(hat(t, u"2"_s));
    // No continuation: one page.
    EXPECT_EQ(job.Preview().MaxPage(), 1);

    // The second half reads the finished PDF. What counts here is that label, value and the
    // parent's data end up on one line, which single recorded calls do not show.
    const QString pdf = pdfText(job);
    EXPECT_TRUE(zeile(pdf, u"KNR:"_s).contains(u"007"_s)) << pdf.toStdString();
    EXPECT_TRUE(zeile(pdf, u"KNR:"_s).contains(u"Vater: ROMEO"_s)) << pdf.toStdString();
    EXPECT_TRUE(zeile(pdf, u"KNR:"_s).contains(u"HB-Nr: DE 0001"_s)) << pdf.toStdString();
    EXPECT_TRUE(zeile(pdf, u"Name:"_s).contains(u"Berta"_s)) << pdf.toStdString();
    EXPECT_TRUE(zeile(pdf, u"Name:"_s).contains(u"Mutter: Anna"_s)) << pdf.toStdString();
    EXPECT_TRUE(zeile(pdf, u"Rasse:"_s).contains(u"Fleckvieh"_s)) << pdf.toStdString();
    // Bull, herd-book number and remark must follow the date without anything in between; the row
    // of 11 January has no remark and would not match.
    EXPECT_TRUE(zeile(pdf, u"10.01.2024"_s).contains(u"ROMEO DE 0001 erste"_s))
        << pdf.toStdString();
    EXPECT_TRUE(zeile(pdf, u"276091111111111"_s).contains(u"Stall 01.01.2019 Hof"_s))
        << pdf.toStdString();
    EXPECT_TRUE(zeile(pdf, u"01.03.2024"_s).contains(u"Klaue links behandelt"_s))
        << pdf.toStdString();
}

TEST_F(TierDruckTest, StammdatenBlattEinesBullenOhneBemerkungen)
{
    TDruckStammdatenblatt job;
    // The bull has no calving, insemination, remark, test day or treatment, so each section has to
    // show how it deals with nothing.
    job.SetTier(kStier);
    job.PreviewPrint();
    const QList<RecordedCall> t = PaperTexts(job.Paper(), 1);
    const QString dump = Dump(t);
    // For a male the cow sections are left out altogether. Even the notes saying that nothing is
    // there must not appear.
    for (const QString &fehlt : {u"Aktuelle Laktation:"_s, u"Frühere Laktationen:"_s,
             u"Es sind keine MLP Daten vorhanden"_s, u"Es sind keine Besamungen vorhanden"_s})
        EXPECT_FALSE(hat(t, fehlt)) << fehlt.toStdString();
    // Here label and value are two separate texts, while the cow's sheet has the single text
    // "Status: besamt" at offset 550. The exact comparison in text() keeps the two forms apart.
    const RecordedCall *status = text(t, u"Status:"_s);
    ASSERT_TRUE(status) << dump.toStdString();
    EXPECT_EQ(status->x(), kRand + 15);
    const RecordedCall *wert = text(t, u"Jungrind"_s);
    ASSERT_TRUE(wert);
    EXPECT_EQ(wert->x(), kRand + 215);
    // Equal y proves that the value stands on the row of its label and not merely somewhere in the
    // same column.
    EXPECT_EQ(wert->y(), status->y());
    // Sections that apply to either sex are kept and state that they are empty.
    for (const QString &da : {u"männlich"_s, u"Pension"_s, u"Es sind keine Bemerkungen vorhanden"_s,
             u"Es sind keine tierärztliche Behandlungen vorhanden"_s})
        EXPECT_TRUE(hat(t, da)) << da.toStdString() << dump.toStdString();
}

TEST_F(TierDruckTest, LangeBemerkungUmbrochenUndFortsetzungMitKopf)
{
    const QString lang = u"Die Kuh hat sich beim Austrieb am Gatter verletzt und wurde drei "
                         "Tage lang im Abkalbestall gehalten, danach wieder in der Herde."_s;
    QStringList sql;
    // (i % 12) + 1 keeps the month between 1 and 12: i = 1 gives 02, i = 11 gives 12 and i = 12
    // gives 01. Dates repeat over the 40 rows, which the remarks allow. Only the first row carries
    // the long text; the others just fill the page.
    for (int i = 1; i <= 40; ++i) {
        sql << u"INSERT INTO T_BEMERKUNGEN (TIER, DATUM, BEMERKUNG) VALUES (10, '2023-%1-01', "
               "'%2')"_s.arg((i % 12) + 1, 2, 10, QChar(u'0'))
                   .arg(i == 1 ? lang : u"Bemerkung %1"_s.arg(i));
    }
    exec(sql);
    TDruckStammdatenblatt job;
    job.SetTier(kuh);
    job.PreviewPrint();
    // An assertion, because everything after it reads page 2.
    ASSERT_GE(job.Preview().MaxPage(), 2);

    // The long remark wraps inside the frame: every line ends before its right edge.
    const QList<RecordedCall> t = PaperTexts(job.Paper(), 0);
    const auto rechts = kRand + 1700; // well inside the frame (A4: 2100 - 200 - 15)
    bool umbrochen = false;
    for (const RecordedCall &c : t) {
        // The first printed piece is recognised by its opening words. If it differs from the whole
        // remark, the text was broken. Its x plus its measured width may reach at most 2100 - 200
        // - 15 = 1885.
        if (c.text.startsWith(u"Die Kuh hat sich"_s)) {
            umbrochen = c.text != lang;
            EXPECT_LE(c.x() + job.Paper().TextWidth(c.text), 2100 - 200 - 15);
        }
    }
    (void)rechts;
    EXPECT_TRUE(umbrochen);

    // Page 2: the animal in a frame of its own, the section's heading again with its columns.
    const QList<RecordedCall> s2 = PaperTexts(job.Paper(), 2);
    const QString dump = Dump(s2);
    // The continuation repeats which animal it belongs to, so a loose second page can still be
    // assigned.
    const RecordedCall *tier = text(s2, u"Tier: 007 - Berta - DE 09 000 00010"_s);
    ASSERT_TRUE(tier) << dump.toStdString();
    EXPECT_TRUE(tier->fontStyle.testFlag(FontStyle::Bold));
    const RecordedCall *weiter = text(s2, u"Bemerkungen: (Fortsetzung)"_s);
    ASSERT_TRUE(weiter) << dump.toStdString();
    // The order on the page matters: first the animal, then the continued heading below it.
    EXPECT_GT(weiter->y(), tier->y());
    const RecordedCall *spalte = text(s2, u"Text"_s);
    ASSERT_TRUE(spalte);
    EXPECT_TRUE(spalte->fontStyle.testFlag(FontStyle::Italic));
    EXPECT_TRUE(hat(s2, u"Stammdaten-Blatt"_s));
    EXPECT_TRUE(hat(s2, u"Seite 2"_s));
    // Every page's frame is closed: rectangles on both pages.
    int rahmen1 = 0, rahmen2 = 0;
    // The conditional picks the counter by page. A rectangle on page 3 or later also lands on the
    // second counter but adds 0, so only pages 1 and 2 are counted.
    for (const RecordedCall &c : PaperCalls(job.Paper())) {
        if (c.op == u"Rectangle")
            (c.page == 1 ? rahmen1 : rahmen2) += c.page <= 2 ? 1 : 0;
    }
    // Lower limits, not exact counts, so another framed section does not break the test.
    EXPECT_GE(rahmen1, 5);
    EXPECT_GE(rahmen2, 2);
}

TEST_F(TierDruckTest, BehandlungenStorniertGruppeUndZeilenhoehe)
{
    // A second cow is needed because a treatment becomes a group treatment only through a further
    // animal.
    exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
          "RASSE) VALUES (30, 'DE 09 000 00030', 'Cilly', '2019-01-01', 'W', 'B', 'N', 2)"_s});
    // The "S" makes this treatment the cancelled one. It lies between the other two by date, so
    // the struck-out row has a normal neighbour on either side.
    behandlung({kuh}, {u"2024-03-02"_s}, u"S"_s);
    // One treatment of two animals on three days. On the cow's printout it must come out as one
    // row with three dates, not as three rows.
    behandlung({kuh, 30}, {u"2024-03-03"_s, u"2024-03-04"_s, u"2024-03-05"_s});

    TDruckTierarztTier job;
    job.SetTier(kuh);
    job.PreviewPrint();
    EXPECT_EQ(job.Preview().Title(), u"HV Bovaro - Tierärztliche-Behandlungen-Tier"_s);
    EXPECT_EQ(job.Paper().PrinterSetup().Orientation(), QPageLayout::Landscape);
    const QList<RecordedCall> t = PaperTexts(job.Paper(), 1);
    const QString dump = Dump(t);

    EXPECT_TRUE(hat(t, u"Tierärztliche Behandlungen Tier"_s));
    EXPECT_TRUE(hat(t, u"Tier: 007 - Berta - DE 09 000 00010"_s));
    // For a right-aligned text the x alone does not say where the letters lie, so position and
    // alignment are checked together.
    const RecordedCall *milch = text(t, u"W. Milch"_s);
    ASSERT_TRUE(milch);
    EXPECT_EQ(milch->x(), kRand + 1960);
    EXPECT_EQ(milch->hAlign, Qt::AlignRight);

    // The rows in date order: ja, storniert, ja (group).
    QList<const RecordedCall *> zustand;
    // The state text is the first column, so a hit exactly on the left margin marks the start of a
    // row. Its y is used below as the upper limit of that row.
    for (const RecordedCall &c : t) {
        if (c.x() == kRand && (c.text == u"ja" || c.text == u"storniert"))
            zustand << &c;
    }
    // 1 March, 2 March cancelled and the group from 3 to 5 March make three rows. The indexes 1
    // and 2 below depend on this.
    ASSERT_EQ(zustand.size(), 3) << dump.toStdString();
    EXPECT_EQ(zustand[1]->text, u"storniert"_s);
    // The state itself stays readable; only what follows it in the row is crossed out.
    EXPECT_FALSE(zustand[1]->fontStyle.testFlag(FontStyle::StrikeOut));
    // The cancelled row is struck out from the site on, both lines.
    for (const RecordedCall &c : t) {
        // Everything from the top of the cancelled row to just above the next one, without the
        // state column. This range also takes in a second text line of the row.
        if (c.y() >= zustand[1]->y() && c.y() < zustand[2]->y() && c.x() > kRand) {
            EXPECT_TRUE(c.fontStyle.testFlag(FontStyle::StrikeOut)) << c.toString().toStdString();
        }
    }
    const RecordedCall *gruppe = text(t, u"Gruppenbeh."_s);
    ASSERT_TRUE(gruppe) << dump.toStdString();
    // The group mark stands below the state of the third row, thus on a further line of the same
    // row.
    EXPECT_GT(gruppe->y(), zustand[2]->y());
    // Rows take at least two and a half lines; the group row holds its three dates.
    const int hoehe = job.Paper().TextHeight(u"A"_s);
    // The product is cut to a whole number: a text height of 35 would give 87.5 and so require at
    // least 87.
    EXPECT_GE(zustand[1]->y() - zustand[0]->y(), int(2.5 * hoehe));
    // Dates are counted in their column from the third row downwards, so the dates of the first
    // two rows do not add to the three.
    const auto daten = std::count_if(t.begin(), t.end(),
        [&](const RecordedCall &c) { return c.x() == kRand + 1990 && c.y() >= zustand[2]->y(); });
    EXPECT_EQ(daten, 3) << dump.toStdString();

    const QString pdf = pdfText(job);
    EXPECT_TRUE(zeile(pdf, u"storniert"_s).contains(u"Mastisan"_s)) << pdf.toStdString();
}

TEST_F(TierDruckTest, MlpDatenHarnstoffTrockenUndEigenerTitel)
{
    // The stored urea value is 253 both times. Setting 1 shows it divided by ten as "25,3",
    // setting 0 shows it as stored.
    for (const auto &[einstellung, harnstoff] : {std::pair{1, u"25,3"_s}, std::pair{0, u"253"_s}}) {
        // The setting is written before the job is created, and each pass builds a new job, so no
        // page of the first pass is read in the second.
        m_einstellungen->StartUpdate();
        m_einstellungen->SetValueInt(sHarnstoffAnzeige, einstellung);
        m_einstellungen->EndeUpdate();
        TDruckMLPDatenTier job;
        job.SetTier(kuh);
        job.PreviewPrint();
        EXPECT_EQ(job.Preview().Title(), u"HV Bovaro - MLP-Daten Tier"_s);
        const QList<RecordedCall> t = PaperTexts(job.Paper(), 1);
        const QString dump = Dump(t);
        const RecordedCall *h = text(t, harnstoff);
        ASSERT_TRUE(h) << harnstoff.toStdString() << dump.toStdString();
        EXPECT_EQ(h->x(), kRand + 1320);
        EXPECT_EQ(h->hAlign, Qt::AlignRight);
        // Decimals belong to the column and not to the stored number: 12.9 prints as "12,90",
        // while 31.5 milk keeps one place. The decimal sign is a comma.
        for (const auto &[wert, x] : {std::pair{u"31,5"_s, 640}, {u"4,12"_s, 810}, {u"3,45"_s, 980},
                 {u"85"_s, 1150}, {u"4,85"_s, 1490}, {u"12,90"_s, 1660}, {u"763"_s, 1830},
                 {u"4,05"_s, 2170}, {u"3,41"_s, 2340}}) {
            const RecordedCall *c = text(t, wert);
            ASSERT_TRUE(c) << wert.toStdString() << dump.toStdString();
            EXPECT_EQ(c->x(), kRand + x) << wert.toStdString();
        }
        // The dry test day: its marker in place of the results, its lactation columns kept.
        const RecordedCall *trocken = text(t, u"--   --   trocken   --   --"_s);
        ASSERT_TRUE(trocken) << dump.toStdString();
        // The marker begins at 640, the column where the other test day has its milk.
        EXPECT_EQ(trocken->x(), kRand + 640);
        // 770 occurs only on the second test day, the first has 763. An equal y therefore ties the
        // marker to the right row. The lactation milk of 8123 could not do this, as both days have
        // it.
        const RecordedCall *ltage = text(t, u"770"_s);
        ASSERT_TRUE(ltage);
        EXPECT_EQ(ltage->y(), trocken->y());
        // Searches for a part of the text, because the calving date is embedded in a longer
        // heading that text() would not match.
        const auto kalbung = std::find_if(t.begin(), t.end(),
            [](const RecordedCall &c) { return c.text.contains(u"Kalbung am 01.02.2022"_s); });
        ASSERT_NE(kalbung, t.end()) << dump.toStdString();
        EXPECT_TRUE(kalbung->fontStyle.testFlag(FontStyle::Bold));
        EXPECT_LT(kalbung->y(), trocken->y());

        // One PDF is enough, and the pass with the divided value is the one worth reading back.
        if (einstellung == 1) {
            const QString pdf = pdfText(job);
            EXPECT_TRUE(zeile(pdf, u"05.03.2024"_s).contains(u"31,5 4,12 3,45 85 25,3"_s))
                << pdf.toStdString();
            EXPECT_TRUE(zeile(pdf, u"12.03.2024"_s).contains(u"trocken"_s)) << pdf.toStdString();
        }
    }
}

// Covers both states of the picture table with two separate jobs: first without a row, then with
// one, so the second job has to find the picture that was stored in between.
TEST_F(TierDruckTest, BildEinmalOderNurKopf)
{
    {
        TDruckTierBild job;
        job.SetTier(kuh);
        job.PreviewPrint();
        EXPECT_EQ(job.Preview().Title(), u"HV Bovaro - Tier Bild"_s);
        const QList<RecordedCall> t = PaperTexts(job.Paper(), 1);
        EXPECT_TRUE(hat(t, u"Tier: 007 - Berta - DE 09 000 00010"_s)) << Dump(t).toStdString();
        EXPECT_TRUE(hat(t, u"Seite 1"_s));
        // Looks at the calls of all pages and not only at the texts, since a picture leaves no
        // text behind.
        for (const RecordedCall &c : PaperCalls(job.Paper()))
            EXPECT_FALSE(c.op.contains(u"Draw"_s)) << c.toString().toStdString();
    }
    // Width and height differ on purpose, so that swapped sides would show up in the rectangle.
    QImage bild(45, 30, QImage::Format_RGB32);
    bild.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer puffer(&jpeg);
    // The buffer has to be open for writing before save() can encode the image into `jpeg`.
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "JPG");
    {
        db::Transaction ta(m_database.admin());
        db::Query q(ta, u"INSERT INTO T_TIER_BILD (TIER, BILD) VALUES (10, :BILD)"_s);
        // The picture is passed as a bound parameter, since raw bytes cannot be written into the
        // statement like the values in SetUp. The commit follows before the next job is created.
        q.setParam(u"BILD"_s, db::Bytes{jpeg});
        q.execute();
        ta.commit();
    }
    TDruckTierBild job;
    job.SetTier(kuh);
    job.PreviewPrint();
    QList<RecordedCall> bilder;
    for (const RecordedCall &c : PaperCalls(job.Paper())) {
        if (c.op.contains(u"Draw"_s))
            bilder << c;
    }
    // Exactly one drawing call: a picture repeated on a further page or drawn twice would fail
    // here.
    ASSERT_EQ(bilder.size(), 1) << Dump(PaperCalls(job.Paper())).toStdString();
    // The list outlives the pointer into it.
    const QList<RecordedCall> texte = PaperTexts(job.Paper(), 1);
    const RecordedCall *tier = text(texte, u"Tier: 007 - Berta - DE 09 000 00010"_s);
    ASSERT_TRUE(tier);
    // 0.2 mm a pixel, below the identity.
    const int oben = bilder[0].args.value(1);
    EXPECT_EQ(bilder[0].args.mid(0, 4), QList<int>({kRand, oben, kRand + 90, oben + 60}))
        << bilder[0].toString().toStdString();
    EXPECT_GT(bilder[0].args.value(1), tier->y());
}

TEST_F(TierDruckTest, DialogBoxenNachSeiteUndTier)
{
    // What the dialog is told about page and animal, and which boxes must then be ticked or
    // disabled.
    struct Fall
    {
        TSeite seite;
        bool kuh, bild, grafik;
        QString angehakt; // objectName of the ticked box, "" for none
        QStringList aus; // disabled boxes
    };
    // The boxes that make sense only for a cow; for another animal they are all disabled.
    const QStringList kuhBoxen{u"MLPDaten"_s, u"MilchFutter"_s, u"Laktationsgrafik"_s,
        u"Besamungsindex"_s, u"Zwischenkalbezeit"_s};
    // Two conditions disable a box: the animal lacks what it prints, or its chart cannot be
    // printed. A page ticks its box only if that box is enabled, so ssBild without a picture ticks
    // nothing. Pages without a printout of their own, such as ssMelken, also tick nothing.
    const QList<Fall> faelle{
        {TSeite::ssStammdaten, true, true, true, u"Stammdaten"_s, {}},
        {TSeite::ssBetriebsstaetten, true, true, true, u"Stammdaten"_s, {}},
        {TSeite::ssBemerkung, false, true, true, u"Stammdaten"_s, kuhBoxen},
        {TSeite::ssMelken, true, true, true, u""_s, {}},
        {TSeite::ssFutter, true, true, true, u""_s, {}},
        {TSeite::ssTierarzt, false, false, false, u"Tierarzt"_s, kuhBoxen + QStringList{u"Bild"_s}},
        {TSeite::ssMLP, true, false, true, u"MLPDaten"_s, {u"Bild"_s}},
        {TSeite::ssBild, true, false, true, u""_s, {u"Bild"_s}},
        {TSeite::ssBild, true, true, true, u"Bild"_s, {}},
        {TSeite::ssLaktGrafik, true, true, true, u"Laktationsgrafik"_s, {}},
        // A chart page that cannot print (not built) ticks nothing.
        {TSeite::ssBesamungsindex, true, true, false, u""_s,
            {u"MilchFutter"_s, u"Laktationsgrafik"_s, u"Besamungsindex"_s, u"Zwischenkalbezeit"_s}},
    };
    for (const Fall &f : faelle) {
        // A new dialog for each case, so no tick is carried over from the case before.
        TfrmStammdatenDrucken dialog;
        DruckAuswahlVorbereiten(dialog,
            {.seite = f.seite, .istKuh = f.kuh, .hatBild = f.bild, .grafikDruckbar = [&](TSeite) {
                 return f.grafik;
             }});
        const QString fall = u"Seite %1"_s.arg(int(f.seite));
        // Compares every box of the dialog and not just the expected one, so a second tick or a
        // wrongly disabled box is noticed too.
        for (QCheckBox *b : dialog.findChildren<QCheckBox *>()) {
            EXPECT_EQ(b->isChecked(), b->objectName() == f.angehakt)
                << fall.toStdString() << " " << b->objectName().toStdString();
            EXPECT_EQ(b->isEnabled(), !f.aus.contains(b->objectName()))
                << fall.toStdString() << " " << b->objectName().toStdString();
        }
    }
}

TEST_F(TierDruckTest, AusgewaehlteDruckeInReihenfolge)
{
    QStringList titel;
    // The services are shared by the whole program. The hook is exchanged for the run and put back
    // afterwards, because it refers to the local `titel`, which is gone once the test ends.
    auto &dienste = StammdatenDruckDienste();
    const auto alt = dienste.vorschau;
    dienste.vorschau = [&](TDruck &job) {
        // The hook stands in for the preview window, so it has to produce the pages itself before
        // the title and page count can be read.
        job.PreviewPrint();
        titel << job.Preview().Title() + u" "_s + QString::number(job.Preview().MaxPage());
    };
    QList<std::pair<int, bool>> grafiken;
    TfrmStammdatenDrucken dialog;
    DruckAuswahlVorbereiten(dialog,
        {.seite = TSeite::ssBild, .istKuh = true, .hatBild = true, .grafikDruckbar = [](TSeite) {
             return true;
         }});
    // Sets each box explicitly and thereby overrides the preselection for ssBild. Leaving one
    // chart out shows that an unticked box is really skipped.
    for (QCheckBox *b : dialog.findChildren<QCheckBox *>())
        b->setChecked(b->objectName() != u"Besamungsindex");
    // Charts are handed to this callback while the other printouts go through the hook above, so
    // two lists record the order.
    DruckAuswahlAusfuehren(dialog, kuh, [&](TSeite seite, bool farbe) {
        grafiken << std::pair{int(seite), farbe};
    });
    dienste.vorschau = alt;
    // The order is fixed by the printing and not by the page the dialog was opened from: the
    // picture comes last although ssBild was active. The trailing 1 is the page count.
    EXPECT_EQ(titel,
        QStringList({u"HV Bovaro - Stammdaten-Blatt 1"_s,
            u"HV Bovaro - Tierärztliche-Behandlungen-Tier 1"_s, u"HV Bovaro - MLP-Daten Tier 1"_s,
            u"HV Bovaro - Tier Bild 1"_s}));
    // Three ticked charts give three calls, each in colour; the one for ssBesamungsindex is
    // absent.
    EXPECT_EQ(grafiken,
        (QList<std::pair<int, bool>>{{int(TSeite::ssMelkenFutter), true},
            {int(TSeite::ssLaktGrafik), true}, {int(TSeite::ssZwischenkalbezeit), true}}));
}

} // namespace

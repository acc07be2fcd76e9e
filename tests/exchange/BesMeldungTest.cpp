// The insemination report writer: the four layouts byte for byte against hand-checked files,
// the value lists stored with a sent report, which reports are marked, the refusals, and the
// printed report.

#include "BesMeldungFixture.h"

#include <common/ProgVersion.h>
#include <controls/LongWordList.h>
#include <controls/SilentAbort.h>
#include <exchange/BesMeldungLayouts.h>
#include <exchange/DruckBesamungsmeldung.h>
#include <print/Preview.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The export takes the chosen reports as a list of unsigned ids; empty braces give an empty
// choice.
TLongWordList ids(std::initializer_list<int> werte)
{
    TLongWordList liste;
    for (int w : werte)
        liste.Add(quint32(w));
    return liste;
}

// Reads a hand-checked file from the folder given at build time as BESMELDUNG_ERWARTET. A missing
// one gives a text that differs from what lies() returns, so two missing files do not compare as
// equal.
QByteArray erwartet(const char *datei)
{
    QFile f(QStringLiteral(BESMELDUNG_ERWARTET "/") + QString::fromLatin1(datei));
    if (!f.open(QIODevice::ReadOnly))
        return "<fehlt>";
    // The placeholder is itself 8 characters long, so the header line keeps its length: a version
    // "1.2" goes in with five blanks after it, and one longer than 8 characters is cut.
    QByteArray text = f.readAll();
    // The program's version stands in an 8-character field of the ADIS header.
    return text.replace(
        "@VERSION", QByteArray::fromStdString(GetProgVersion()).leftJustified(8, ' ', true));
}

} // namespace

// Adds a temporary folder and two helpers to the herd. The usual round is herde(), then
// exportiere(), then a look at the returned bytes and at gesendet().
class BesMeldung : public BesMeldungFixture
{
protected:
    void SetUp() override
    {
        BesMeldungFixture::SetUp();
        ASSERT_TRUE(m_ordner.isValid());
    }

    // Exports every report of the station into a file and commits; the file's bytes.
    QByteArray exportiere(TBesamungsstation station, const TLongWordList &liste,
        const QString &name = u"meldung.txt"_s)
    {
        // The export marks the reports in the caller's transaction, and this commit makes the
        // marks last. Tests that expect a refusal call BesMeldungExport directly, because they
        // have to roll back instead.
        db::Transaction ta(DM->Datenbank());
        BesMeldungExport(station, m_ordner.filePath(name), liste, ta);
        ta.commit();
        return lies(m_ordner.filePath(name));
    }

    // The reports marked by the test, one "id|time|station" string per row. The time limit drops
    // the herd's report sent on 16 January 2024. Sorting by id gives A, B, C, not the order of the
    // file.
    QStringList gesendet()
    {
        return rows(u"SELECT ID, GESENDET, STATION FROM T_BESAMUNGSMELDUNG "
                    "WHERE GESENDET IS NOT NULL AND GESENDET > TIMESTAMP '2024-02-01 00:00:00' "
                    "ORDER BY ID"_s);
    }

    // Each test gets a new fixture object and with it a new folder, which is deleted together with
    // its files when the object goes.
    QTemporaryDir m_ordner;
};

TEST_F(BesMeldung, EachLayoutWritesTheHandCheckedFile)
{
    // station is what the export is called with, code the text under which portions, settings and
    // marks know the same station. The two must match, or the herd has no pending report for the
    // export.
    struct Fall
    {
        TBesamungsstation station;
        const char *code;
        TBesMeldungKlasse klasse;
        const char *datei;
    };
    const Fall faelle[] = {
        {bsHoechstaedt, "HOECHSTAEDT", TBesMeldungKlasse::Hoechstaedt, "textliste.txt"},
        {bsGrub, "GRUB", TBesMeldungKlasse::Triesdorf, "satz-x.txt"},
        {bsRUW, "RUW", TBesMeldungKlasse::RUW, "satz-dollar.txt"},
        {bsCRV, "CRVDEU", TBesMeldungKlasse::ADIS, "adis.txt"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.datei);
        const QString code = QString::fromLatin1(f.code);
        // A new herd for each layout, since the round before has marked its reports as sent. The
        // ids change with it, so they must be read from this h.
        const Herde h = herde(code);
        EXPECT_EQ(BesMeldungKlasse(f.station), f.klasse);
        // The choice is passed as A, B, C, but the expected files begin with C: the order comes
        // from the export, not from the list.
        const QByteArray datei = exportiere(f.station, ids({h.meldungA, h.meldungB, h.meldungC}));
        EXPECT_EQ(datei, erwartet(f.datei));
        // Marked with the sending time and the station; the other station's report and the
        // one sent earlier stay as they were.
        const QString zeit = u"|15.03.2024 10:20:30|"_s + code;
        EXPECT_EQ(gesendet(),
            QStringList({QString::number(h.meldungA) + zeit, QString::number(h.meldungB) + zeit,
                QString::number(h.meldungC) + zeit}));
        // A GESENDET that is still NULL comes back from rows() as one empty string, not as an
        // empty list.
        EXPECT_EQ(
            rows(u"SELECT GESENDET FROM T_BESAMUNGSMELDUNG WHERE ID = %1"_s.arg(h.andereStation)),
            QStringList{QString()});
    }
}

// WERTE joins name=value pairs with semicolons, so those signs inside a value get a backslash:
// Max;Moritz=1 is stored as Max\;Moritz\=1. The expected lists also fix which fields a layout
// stores and in what order.
TEST_F(BesMeldung, ValueListsEscapeTheBullNameAndTheServerFunctionReadsItBack)
{
    struct Fall
    {
        TBesamungsstation station;
        const char *code;
        QString werteB;
    };
    const Fall faelle[] = {
        {bsHoechstaedt, "HOECHSTAEDT",
            u"BESAMUNGSDATUM=05.03.2024;BESAMUNG_NR=2;OHRMARKE=DE 09 876 54321;KNR=234;"
            "HBNR=12345678;STIER=Max\\;Moritz\\=1;DOPPELBESAMUNG=F"_s},
        {bsGrub, "GRUB",
            u"BESAMUNGSSCHEIN_NR=0;BESAMUNGSDATUM=05.03.2024;BESAMUNG_NR=2;"
            "OHRMARKE=276000987654321;KNR=234;HBNR=12345678;EJAKULAT_NR=0;DOPPELBESAMUNG=F;"
            "PRUEFBULLE=T"_s},
        {bsRUW, "RUW",
            u"BESAMUNGSSCHEIN_NR=;BESAMUNGSDATUM=05.03.2024;TIERART=R;OHRMARKE=276000987654321;"
            "BESAMUNG_NR=2;HBNR=12345678;PORTIONSTEILUNG=1"_s},
        {bsCRV, "CRVDEU",
            u"OHRMARKE=276000987654321;BESAMUNGSDATUM=05.03.2024;HBNR=12345678;BESAMUNG_NR=1;"
            "STIER=Max\\;Moritz\\=1;EJAKULAT_NR="_s},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.code);
        const Herde h = herde(QString::fromLatin1(f.code));
        // B alone is enough: her bull's name holds both separators, and her missing certificate
        // and ejaculate number show how a layout stores an empty value.
        exportiere(f.station, ids({h.meldungB}));
        EXPECT_EQ(rows(u"SELECT WERTE FROM T_BESAMUNGSMELDUNG WHERE ID = %1"_s.arg(h.meldungB)),
            QStringList{f.werteB});
    }
    // The server function takes the escaped pairs apart again.
    EXPECT_EQ(rows(u"SELECT HVBO_MELDUNG_WERTE(W, 'STIER'), HVBO_MELDUNG_WERTE(W, 'EJAKULAT_NR'), "
                   "HVBO_MELDUNG_WERTE(W, 'BESAMUNG_NR') FROM (SELECT CAST(WERTE AS "
                   "VARCHAR(4000)) W FROM T_BESAMUNGSMELDUNG WHERE WERTE LIKE '%STIER%')"_s),
        QStringList{u"Max;Moritz=1||1"_s});
}

TEST_F(BesMeldung, OnlyTheChosenReportsAreWrittenAndMarked)
{
    const Herde h = herde(u"GRUB"_s);
    // The foreign report's id is in the choice on purpose of the check: being chosen is not
    // enough, a report must also belong to the station exported.
    const QByteArray datei = exportiere(bsGrub, ids({h.meldungA, h.andereStation}));
    const QByteArray alle = erwartet("satz-x.txt");
    // The second line of the full file is A's.
    EXPECT_EQ(datei, alle.split('\n').at(1) + '\n');
    EXPECT_EQ(
        gesendet(), QStringList{QString::number(h.meldungA) + u"|15.03.2024 10:20:30|GRUB"_s});
    // B and C are still pending; A has left the list through her mark.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM P_GET_BES_MELDUNGEN('GRUB')"_s), QStringList{u"2"_s});
}

TEST_F(BesMeldung, AnEmptyChoiceStillWritesHeaderAndTrailer)
{
    const Herde h = herde(u"CRVDEU"_s);
    (void)h;
    const QByteArray datei = exportiere(bsCRV, ids({}));
    const QList<QByteArray> zeilen = erwartet("adis.txt").split('\n');
    QByteArray ohneMeldungen;
    // Drops the report records and the empty piece that split() leaves after the last line end.
    // What remains must equal the export without reports, so header and trailer may not depend on
    // how many reports there are.
    for (const QByteArray &z : zeilen)
        if (!z.startsWith("VN880013") && !z.isEmpty())
            ohneMeldungen += z + '\n';
    EXPECT_EQ(datei, ohneMeldungen);
    EXPECT_TRUE(gesendet().isEmpty());
}

TEST_F(BesMeldung, RefusesWhatDoesNotFitAndMarksNothing)
{
    const Herde h = herde(u"CRVDEU"_s);
    struct Fall
    {
        const char *name;
        // Runs before the export and prepares the settings for the case. The second case puts the
        // valid LKV number back, as the 16-character one from the first would otherwise still be
        // set and hide the missing folder.
        std::function<void()> vorher;
        QString datei;
        QString meldungBeginn;
    };
    const Fall faelle[] = {
        {"LKV number of 16 characters",
            [&] { setzeStation(u"CRVDEU"_s, u"Betriebsnummer-LKV"_s, u"2760912345678901"_s); },
            m_ordner.filePath(u"lkv.txt"_s), u"Die LKV-Betriebsnummer \"2760912345678901\""_s},
        {"folder missing",
            [&] { setzeStation(u"CRVDEU"_s, u"Betriebsnummer-LKV"_s, u"276091234567"_s); },
            m_ordner.filePath(u"fehlt/datei.txt"_s), u"Die Datei\n\n"_s},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        f.vorher();
        db::Transaction ta(DM->Datenbank());
        try {
            BesMeldungExport(bsCRV, f.datei, ids({h.meldungA, h.meldungB}), ta);
            // Reached when the export accepts what it should refuse; without this line such a case
            // would pass unnoticed through the catch.
            ADD_FAILURE() << "no error";
        } catch (const BesMeldungFehler &e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(f.meldungBeginn)) << e.what();
        }
        // Rolled back before looking at the table, as a caller would do after a refusal. Neither a
        // file nor a mark may be left.
        ta.rollback();
        EXPECT_FALSE(QFile::exists(f.datei));
        EXPECT_TRUE(gesendet().isEmpty());
    }
}

TEST_F(BesMeldung, FieldFormatters)
{
    QString zeile;
    QString werte;
    // A number padded to its field; one wider than its field would name another cow or
    // report: refused with the field and the value.
    struct Breite
    {
        int zahl;
        int laenge;
        QString feld; // empty: refused
    };
    for (const Breite &b : {Breite{7, 3, u"007"_s}, Breite{999, 3, u"999"_s}, Breite{1000, 3, {}},
             Breite{12345, 3, {}}, Breite{0, 1, u"0"_s}, Breite{10, 1, {}}}) {
        // The formatters append to both strings, so these are cleared before each case.
        SCOPED_TRACE(b.zahl);
        zeile.clear();
        werte.clear();
        try {
            // The line gets the padded number, the value list the plain one: 7 in a field of 3
            // gives "007" and "KNR=7". If 1000 were accepted, the comparison with the empty feld
            // would fail, so a missing refusal is noticed too.
            TBesMeldungBasis::FeldZahl(zeile, werte, u"KNR"_s, b.laenge, b.zahl);
            EXPECT_EQ(zeile, b.feld);
            EXPECT_EQ(werte, u"KNR="_s + QString::number(b.zahl));
        } catch (const BesMeldungFehler &e) {
            const QString text = QString::fromStdString(e.what());
            EXPECT_TRUE(b.feld.isEmpty()) << e.what();
            EXPECT_TRUE(text.contains(u"das Feld KNR"_s)) << e.what();
            EXPECT_TRUE(text.contains(QString::number(b.zahl))) << e.what();
        }
    }
    zeile.clear();
    werte.clear();

    // "T" is the only yes.
    for (const auto &[wert, text] :
        {std::pair{u"T"_s, u"J"_s}, {u"t"_s, u"N"_s}, {u""_s, u"N"_s}}) {
        zeile.clear();
        werte.clear();
        // The text for no comes before the text for yes in the arguments. A small "t" and an empty
        // value both give "N".
        TBesMeldungBasis::FeldJaNein(zeile, werte, u"D"_s, wert, u"N"_s, u"J"_s);
        EXPECT_EQ(zeile, text) << wert.toStdString();
    }

    // trenner true takes the separators out and keeps the digits around them: 09-123.456 becomes
    // 09123456. With false, the part before the dash or slash falls away, and a remaining number
    // of six digits gets a 10 in front: DE 09/123456 becomes 10123456. Short values are filled
    // with zeros on the left; of one that is too long the line keeps the last characters, while
    // the pair keeps it whole.
    struct Hb
    {
        QString wert;
        bool trenner;
        int laenge;
        QString feld;
        QString paar;
    };
    const Hb hbs[] = {
        {u"DE 09/123456"_s, false, 8, u"10123456"_s, u"HB=10123456"_s},
        {u"09-123.456"_s, true, 8, u"09123456"_s, u"HB=09123456"_s},
        {u"09-123.456"_s, false, 8, u"0123.456"_s, u"HB=123.456"_s},
        {u"123456"_s, false, 10, u"0010123456"_s, u"HB=10123456"_s},
        {u"1234567890"_s, false, 8, u"34567890"_s, u"HB=1234567890"_s},
    };
    for (const Hb &hb : hbs) {
        zeile.clear();
        werte.clear();
        TBesMeldungBasis::FeldHBNR(zeile, werte, hb.trenner, u"HB"_s, hb.laenge, hb.wert);
        EXPECT_EQ(zeile, hb.feld) << hb.wert.toStdString();
        EXPECT_EQ(werte, hb.paar) << hb.wert.toStdString();
    }

    zeile.clear();
    werte.clear();
    // With an empty key the text goes into the line but leaves no pair, so werte holds just what
    // AddWert() adds. The blanks at the ends are removed before the cut to 5 characters; otherwise
    // the field would begin with a blank.
    TBesMeldungBasis::FeldText(zeile, werte, {}, 5, u" Langer Name "_s);
    // The key is escaped like the value, and a backslash is doubled so that it can be told from an
    // escaping one.
    TBesMeldungBasis::AddWert(werte, u"A=B"_s, u"x\\y;z"_s);
    EXPECT_EQ(zeile, u"Lange"_s);
    EXPECT_EQ(werte, u"A\\=B=x\\\\y\\;z"_s);
}

TEST_F(BesMeldung, FilesAreWindowsAnsiAndNeitherLineBreaksNorSignsBreakARecord)
{
    // The characters Windows-1252 has beyond Latin-1 keep their code; others become "?".
    EXPECT_EQ(TBesMeldungBasis::AlsWindows1252(u"€Œ Š Ž \u201eA\u201c \u2018B\u2019 äß \u0100"_s),
        QByteArray("\x80\x8c \x8a \x8e \x84"
                   "A\x93 \x91"
                   "B\x92 \xe4\xdf ?"));

    QString zeile;
    QString werte;
    // Each line break character becomes one blank, which keeps the length: 3 + 2 + 6 + 1 fill the
    // 12 characters. The pair goes without the blank at the end.
    TBesMeldungBasis::FeldText(zeile, werte, u"STIER"_s, 12, u"Max\r\nMoritz\n"_s);
    EXPECT_EQ(zeile, u"Max  Moritz "_s);
    EXPECT_EQ(werte, u"STIER=Max  Moritz"_s);

    struct Zahl
    {
        QString key;
        qint64 wert;
        QString text;
    };
    // Both numbers would fit the field of 3 with their sign, so it is the sign that is refused,
    // not the width. Without a key the message speaks of "ein Zahlenfeld".
    const Zahl zahlen[] = {
        {u"KNR"_s, -5, u"das Feld KNR"_s},
        {QString(), -1, u"ein Zahlenfeld"_s},
    };
    for (const Zahl &z : zahlen) {
        SCOPED_TRACE(z.key.toStdString());
        // The int and the 64-bit formatter must refuse alike.
        for (const bool breit : {false, true}) {
            zeile.clear();
            werte.clear();
            try {
                if (breit)
                    TBesMeldungBasis::FeldInt64(zeile, werte, z.key, 3, z.wert);
                else
                    TBesMeldungBasis::FeldZahl(zeile, werte, z.key, 3, int(z.wert));
                ADD_FAILURE() << "written as " << zeile.toStdString();
            } catch (const BesMeldungFehler &e) {
                const QString text = QString::fromStdString(e.what());
                EXPECT_TRUE(text.contains(z.text)) << e.what();
                EXPECT_TRUE(text.contains(QString::number(z.wert))) << e.what();
            }
        }
    }

    // A bull's name with a line break stays within its record of the file.
    const Herde h = herde(u"HOECHSTAEDT"_s);
    // Changes the name on the insemination, which is where the export takes it from, and not in
    // the bull table. The herd returns report ids, hence the way through T_BESAMUNGSMELDUNG.
    exec(u"UPDATE T_BESAMUNGEN SET STIER = 'Max' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
         "'Moritz' WHERE ID = (SELECT BESAMUNG FROM T_BESAMUNGSMELDUNG WHERE ID = :ID)"_s,
        {{u"ID"_s, h.meldungB}});
    const QList<QByteArray> zeilen = exportiere(bsHoechstaedt, ids({h.meldungB})).split('\n');
    // Fatal, because the next line reads the fifth element.
    ASSERT_EQ(zeilen.size(), 6); // four heading lines, the report, nothing after its line end
    EXPECT_TRUE(zeilen[4].contains("| Max  Moritz     |")) << zeilen[4].toStdString();
}

TEST_F(BesMeldung, SettingsWithALineBreakStayInTheirHeaderLine)
{
    Einstellungen->StartUpdate();
    Einstellungen->SetValueString(sBetriebName, u"Hof\r\nHuber"_s);
    Einstellungen->SetValueString(sBetriebOrt, u"Muster\ndorf"_s);
    Einstellungen->EndeUpdate();
    setzeStation(u"HOECHSTAEDT"_s, u"Besamer"_s, u"Hans\r\nHuber"_s);
    struct Fall
    {
        TBesamungsstation station;
        const char *code;
        const char *zeile; // the header line that holds the settings
    };
    for (const Fall &f : {Fall{bsCRV, "CRVDEU", "VN880021Hof  Huber"},
             Fall{bsHoechstaedt, "HOECHSTAEDT", "Besamer: Hans  Huber"}}) {
        SCOPED_TRACE(f.code);
        exec(u"DELETE FROM T_BESAMUNGSMELDUNG"_s);
        const Herde h = herde(QString::fromLatin1(f.code));
        const QByteArray datei = exportiere(f.station, ids({h.meldungA}));
        // Equal counts mean that no line feed stands alone; the loop below then looks for a
        // carriage return inside a line. A whole CR LF left in a setting would pass both, so the
        // header line itself is searched for as well.
        EXPECT_EQ(datei.count('\n'), datei.count("\r\n")) << datei.toStdString();
        bool gefunden = false;
        for (const QByteArray &z : datei.split('\n')) {
            EXPECT_FALSE(z.chopped(z.endsWith('\r') ? 1 : 0).contains('\r'));
            gefunden = gefunden || z.startsWith(f.zeile);
        }
        EXPECT_TRUE(gefunden) << datei.toStdString();
    }
}

TEST_F(BesMeldung, FileNames)
{
    struct Fall
    {
        TBesamungsstation station;
        const char *name;
        const char *wert;
        QString datei;
    };
    // An empty or non-numeric farm number gives 0 in GRUB's file name, and 9876543210 must survive
    // although it exceeds 32 bits. RUW names the file after the person number and falls back to a
    // fixed name without one.
    const Fall faelle[] = {
        {bsGrub, "Betriebsnummer", "9876543210", u"9876543210-15.03.2024-10-20-30.txt"_s},
        {bsGrub, "Betriebsnummer", "", u"0-15.03.2024-10-20-30.txt"_s},
        {bsGrub, "Betriebsnummer", "12a", u"0-15.03.2024-10-20-30.txt"_s},
        {bsRUW, "EBBPersNr", "42", u"42.txt"_s},
        {bsRUW, "EBBPersNr", "", u"BesMeldung.txt"_s},
    };
    for (const Fall &f : faelle) {
        setzeStation(BesMeldungStationCode(f.station), QString::fromLatin1(f.name),
            QString::fromLatin1(f.wert));
        EXPECT_EQ(BesMeldungDateiname(f.station), f.datei) << f.wert;
    }
}

TEST_F(BesMeldung, RuwWithoutPersonNumberStartsWithEightZeros)
{
    setzeStation(u"RUW"_s, u"EBBPersNr"_s, {});
    const Herde h = herde(u"RUW"_s);
    const QByteArray datei = exportiere(bsRUW, ids({h.meldungC}));
    EXPECT_TRUE(datei.startsWith("00000000")) << datei.constData();
    // One record of 71 characters and its line end of two; the file has no heading line.
    EXPECT_EQ(datei.size(), 71 + 2);
}

// The printed report: nothing is marked unless a page went to the printer.
class BesMeldungDruck : public BesMeldung
{
protected:
    void TearDown() override
    {
        // Vorschau is static, and the tests put lambdas into it that refer to their own local
        // variables. Left in place, it would be called after those are gone.
        TBesMeldungBasis::Vorschau = [](TDruckBesamungsmeldung &d) { d.Vorschau(); };
        BesMeldung::TearDown();
    }
};

TEST_F(BesMeldungDruck, WithoutPrintingNothingIsMarked)
{
    const Herde h = herde(u"GRUB"_s);
    int vorschau = 0;
    // Counts the call but does not report a printed page, like a user who closes the preview
    // without printing.
    TBesMeldungBasis::Vorschau = [&](TDruckBesamungsmeldung &) { ++vorschau; };
    ScriptedResponder boxen;
    db::Transaction ta(DM->Datenbank());
    // The name "--" asks for the printed report instead of a file. Without a printed page the
    // export shows its message and ends with SilentAbort, so the marks are not made.
    EXPECT_THROW(BesMeldungExport(bsGrub, u"--"_s, ids({h.meldungA}), ta), SilentAbort);
    ta.rollback();
    EXPECT_EQ(vorschau, 1);
    // Fatal, because the text of the first box is read next.
    ASSERT_EQ(boxen.shown().size(), 1);
    EXPECT_EQ(boxen.shown()[0].text,
        u"Die Meldungen werden nicht als gemeldet behandelt,\nda nicht gedruckt wurde."_s);
    EXPECT_TRUE(gesendet().isEmpty());
}

TEST_F(BesMeldungDruck, PrintedReportsAreMarkedAndTheRowsStandOnThePage)
{
    struct Fall
    {
        TBesamungsstation station;
        const char *code;
        // Pieces of text that must each stand in one row of the PDF. An empty field leaves no gap
        // once blanks are joined: B's row goes from the ear tag straight to the date because she
        // has no certificate.
        QStringList zeilen; // what the PDF's text must hold, row by row
    };
    const Fall faelle[] = {
        {bsGrub, "GRUB",
            {u"Eigen-Besamungen, Station: Grub"_s, u"Stand: 15.03.2024"_s,
                u"Computer-Aussenstelle"_s, u"Ejakulats-Nr."_s,
                u"007 DE 09 111 22222 99 10.03.2024 3 Zorro FR 12-654321 12"_s,
                u"012 DE 09 123 45678 123456 01.03.2024 1 Rurex DE 09/123456 4711 ja"_s,
                u"234 DE 09 876 54321 05.03.2024 2 Max;Moritz=1 12345678 ja"_s}},
        {bsRUW, "RUW",
            {u"Personennummer 42"_s, u"Port.-Teil."_s,
                // (a long herd-book number runs into the half's column, so the text tool
                // puts the half on a line of its own)
                u"007 DE 09 111 22222 Erstk.-Kuh 99 10.03.2024 3 Zorro FR 12-654321"_s,
                u"2. Hälfte"_s, u"012 DE 09 123 45678 Kuh 123456 01.03.2024 1 Rurex DE 09/123456"_s,
                u"234 DE 09 876 54321 Rind 05.03.2024 2 Max;Moritz=1"_s, u"1. Hälfte"_s}},
        {bsHoechstaedt, "HOECHSTAEDT",
            {u"Besamer Hans Huber"_s, u"Betrieb 9876543210"_s,
                u"012 DE 09 123 45678 01.03.2024 1 Rurex DE 09/123456 ja"_s}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.code);
        const Herde h = herde(QString::fromLatin1(f.code));
        const QString pdf = m_ordner.filePath(QString::fromLatin1(f.code) + u".pdf"_s);
        // Takes the place of the preview window: it writes the pages to a PDF and then calls
        // Printing(), which counts as the printout the export waits for before it marks the
        // reports.
        TBesMeldungBasis::Vorschau = [&](TDruckBesamungsmeldung &d) {
            d.Preview().PrintToPdf(pdf, 1, d.Preview().MaxPage());
            d.Printing();
        };
        db::Transaction ta(DM->Datenbank());
        BesMeldungExport(f.station, u"--"_s, ids({h.meldungA, h.meldungB, h.meldungC}), ta);
        ta.commit();
        EXPECT_EQ(gesendet().size(), 3);

        // With HV_BOVARO_BILDER set, the PDFs are also copied to that folder for viewing.
        // QFile::copy() does not overwrite, so an older copy there stays as it is.
        if (const QString bilder = qEnvironmentVariable("HV_BOVARO_BILDER"); !bilder.isEmpty())
            QFile::copy(
                pdf, bilder + u"/besamungsmeldung-"_s + QString::fromLatin1(f.code) + u".pdf"_s);
        QProcess p;
        // -layout keeps the columns of a row on one line, and "-" sends the text to standard
        // output.
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        // False also when pdftotext cannot be started, so the test fails on a machine without the
        // tool.
        ASSERT_TRUE(p.waitForFinished(30000));
        // Runs of blanks between columns count as one.
        const QString text = QString::fromUtf8(p.readAllStandardOutput())
                                 .replace(QRegularExpression(u"[ \t]+"_s), u" "_s);
        for (const QString &z : f.zeilen)
            EXPECT_TRUE(text.contains(z)) << z.toStdString() << "\n" << text.toStdString();
    }
}

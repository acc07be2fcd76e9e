/*
 * Checks reading, changing and saving of INI files, mostly by writing exact bytes into a temporary
 * folder, letting an IniFile work on them and comparing the bytes or values afterwards. A holder
 * loads the file when constructed with a path, collects changes through setValue and the remove
 * calls, and touches the disk again in save, which applies those changes to the file's current
 * content. Lines nobody changed have to survive byte for byte, including comments, spacing and
 * their encoding. Failures to read or write arrive as std::runtime_error with a German text in
 * UTF-8.
 */
#include "support/QtPrinters.h"

#include <controls/IniFile.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one. A failed open is reported and the test goes on with whatever the read gives.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Opening with WriteOnly truncates, so a path can be reused for several cases. The QFile closes at
// the end of the function, which puts the bytes on disk before an IniFile opens the path. A failed
// ASSERT leaves only this helper, not the calling test.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(IniFile, RoundTripsValuesAsWrittenThroughTheFile)
{
    struct Row
    {
        const char *name;
        QString section;
        QString key;
        QString value;
    };
    const Row rows[] = {
        {"comma and semicolon", "Drucker", "Schrift", "Arial;10;BI,fett"},
        {"umlaut in value", "Betrieb", "Name", QStringLiteral("Müller, Hof Größe")},
        {"umlaut in section and key", QStringLiteral("DFÜ"),
            QStringLiteral("Verbindung-Übertragung"), "Netzwerk"},
        {"equals sign in value", "Liste", "Filter", "A=1;B=2"},
        {"leading and trailing blanks", "X", "Rand", "  eingerückt  "},
        {"enclosed in quotes", "X", "Zitat", "\"so\""},
        {"empty", "X", "Leer", ""},
    };
    QTemporaryDir dir;
    // The folder sub does not exist in the fresh temporary folder, so save has to create it before
    // it can write.
    const QString path = dir.filePath(QStringLiteral("sub/Bovaro.ini"));
    IniFile ini;
    ini.setFileName(path);
    for (const Row &r : rows)
        ini.setValue(r.section, r.key, r.value);
    ini.save();

    const IniFile back(path);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(back.contains(r.section, r.key));
        // The default "fehlt" tells a missing key from one with an empty value: the row "empty"
        // has to come back as an empty string, not as the default.
        EXPECT_EQ(back.value(r.section, r.key, QStringLiteral("fehlt")), r.value);
    }
    // Looks at the bytes as well, because reading back would also succeed if the writer quoted or
    // escaped the value and the reader undid it. Commas and semicolons must stand in the file as
    // they are.
    EXPECT_TRUE(readAll(path).contains("Schrift=Arial;10;BI,fett\n"));
    EXPECT_TRUE(readAll(path).contains(QStringLiteral("[DFÜ]").toUtf8()));
}

TEST(IniFile, LooksUpSectionsAndKeysWithoutRegardToCase)
{
    IniFile ini;
    ini.fromText(QStringLiteral("[DFÜ]\nÜbertragungsArt=Netz\n[Allgemein]\nSprache=de\n"));
    EXPECT_EQ(ini.value(QStringLiteral("dfü"), QStringLiteral("übertragungsart")), u"Netz");
    EXPECT_EQ(ini.value(QStringLiteral("ALLGEMEIN"), QStringLiteral("SPRACHE")), u"de");
    EXPECT_EQ(
        ini.value(QStringLiteral("allgemein"), QStringLiteral("fehlt"), QStringLiteral("d")), u"d");

    // Writing with a different case has to hit the existing entry. A second section or key would
    // raise the counts below to 3 and 2.
    ini.setValue(QStringLiteral("dfü"), QStringLiteral("ÜBERTRAGUNGSART"), QStringLiteral("Modem"));
    EXPECT_EQ(ini.sections().size(), 2);
    EXPECT_EQ(ini.keys(QStringLiteral("DFÜ")).size(), 1);
    EXPECT_EQ(ini.value(QStringLiteral("DFÜ"), QStringLiteral("Übertragungsart")), u"Modem");
}

TEST(IniFile, KeepsCommentsBlankLinesAndUntouchedLinesOnSave)
{
    const QByteArray original = "; Einstellungen von HV Bovaro\n"
                                "\n"
                                "[Allgemein]\n"
                                "Sprache = de   \n"
                                "# alter Eintrag\n"
                                "Farbe=1\n"
                                "\n"
                                "[Liste]\n"
                                "Breite=100\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bovaro.ini"));
    writeAll(path, original);

    IniFile ini(path);
    EXPECT_EQ(ini.value(QStringLiteral("Allgemein"), QStringLiteral("Sprache")), u"de");
    // Three kinds of change in one save. Farbe is replaced on its own line, Neu goes behind the
    // last entry of its section but before the blank line that separates it from [Liste], and the
    // new section Fenster is put at the end after a blank line. Sprache is read without the blanks
    // around it, yet its line keeps them.
    ini.setValue(QStringLiteral("Allgemein"), QStringLiteral("Farbe"), QStringLiteral("2"));
    ini.setValue(QStringLiteral("Allgemein"), QStringLiteral("Neu"), QStringLiteral("x"));
    ini.setValue(QStringLiteral("Fenster"), QStringLiteral("Lage"), QStringLiteral("1;2;3;4"));
    ini.save();

    EXPECT_EQ(readAll(path),
        QByteArray("; Einstellungen von HV Bovaro\n"
                   "\n"
                   "[Allgemein]\n"
                   "Sprache = de   \n"
                   "# alter Eintrag\n"
                   "Farbe=2\n"
                   "Neu=x\n"
                   "\n"
                   "[Liste]\n"
                   "Breite=100\n"
                   "\n"
                   "[Fenster]\n"
                   "Lage=1;2;3;4\n"));
}

namespace {

// A file as bytes and one value read from it.
struct FileCase
{
    const char *name;
    // Raw bytes and not text, since some cases hold sequences that are not valid UTF-8 and must
    // reach the disk unconverted.
    QByteArray bytes;
    QString section;
    QString key;
    QString expected;
};

} // namespace

TEST(IniFile, ReadsOldFilesAndOddLines)
{
    // In the first case 0xDC is followed by a bracket and 0xFC by a plain letter, neither of which
    // is valid UTF-8, so the lines are taken as Latin-1. Equal names are matched without regard to
    // case, which is why k=2 and [a] count as repeats of K and [A] and lose to the earlier entry.
    const FileCase rows[] = {
        {"Latin-1 file from an older installation", "[DF\xDC]\nName=M\xFCller\r\n",
            QStringLiteral("DFÜ"), "Name", QStringLiteral("Müller")},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF[A]\nK=\xC3\xA4\n", "A", "K",
            QStringLiteral("ä")},
        {"Windows line ends", "[A]\r\nK=1\r\n", "A", "K", "1"},
        {"first of two equal keys wins", "[A]\nK=1\nk=2\n", "A", "K", "1"},
        {"first of two equal sections wins", "[A]\nK=1\n[a]\nK=2\n", "A", "K", "1"},
        {"line without equals sign is kept, not a key", "[A]\nunsinn\nK=3\n", "A", "K", "3"},
        {"key before any section is not in a section", "K=0\n[A]\nK=4\n", "A", "K", "4"},
    };
    QTemporaryDir dir;
    for (const FileCase &r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = dir.filePath(QStringLiteral("t.ini"));
        writeAll(path, r.bytes);
        IniFile ini(path);
        EXPECT_EQ(ini.value(r.section, r.key), r.expected);
        // Nothing was changed here, so saving must not disturb what a new reader finds.
        ini.save();
        EXPECT_EQ(IniFile(path).value(r.section, r.key), r.expected);
    }
}

TEST(IniFile, MissingFileIsEmptyAndUnwritablePlaceThrowsInGerman)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("fehlt.ini")));
    EXPECT_TRUE(ini.sections().isEmpty());

    // A regular file stands where the path needs a folder. Unlike a folder without write
    // permission, this also stops a user with full rights, so the save fails wherever the test
    // runs.
    const QString blocker = dir.filePath(QStringLiteral("datei"));
    writeAll(blocker, "x");
    ini.setFileName(blocker + QStringLiteral("/Bovaro.ini"));
    ini.setValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("1"));
    try {
        ini.save();
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"kann nicht geschrieben werden"));
    }
}

// A settings file far larger than any the program writes (300,000 sections) is refused in
// German when read and when saved onto, and stays as it is: every reader has a bound.
TEST(IniFile, AnOversizedFileIsRefusedAndLeftAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bovaro.ini"));
    QByteArray riesig;
    // The names differ in their number, so no section repeats another; together the lines come to
    // about 5.3 million bytes.
    for (int i = 0; i < 300000; ++i)
        riesig += "[Abschnitt" + QByteArray::number(i) + "]\n";
    writeAll(path, riesig);
    try {
        IniFile ini(path);
        FAIL() << "read";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"ist zu groß")) << e.what();
    }
    // Starts without a path, so the oversized content is not met until save, which has to read the
    // present file before it can apply the change. The refusal must come before anything is
    // written, as the byte comparison below checks.
    IniFile neu;
    neu.setFileName(path);
    neu.setValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("1"));
    EXPECT_THROW(neu.save(), std::runtime_error);
    EXPECT_EQ(readAll(path), riesig);
}

TEST(IniFile, RemovesKeysAndSections)
{
    IniFile ini;
    ini.fromText(QStringLiteral("[A]\nK=1\nL=2\n\n[B]\nM=3\n"));
    ini.removeKey(QStringLiteral("a"), QStringLiteral("k"));
    ini.removeSection(QStringLiteral("b"));
    // The blank line stood before [B] and therefore belongs to [A], so it stays when section B
    // goes.
    EXPECT_EQ(ini.toText(), QStringLiteral("[A]\nL=2\n\n"));
}

// Several holders of one file (the settings object, each window's layout store): a save writes
// the holder's own changes onto the file as it is then, never its stale copy of the rest.
TEST(IniFile, HoldersOfOneFileKeepEachOthersKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bovaro.ini"));
    writeAll(path, "[Allgemein]\nLetzteMaske=0\n");
    // Both are loaded before the settings change, so they still hold LetzteMaske=0 and know
    // nothing of the section Datenbank. If a save wrote out all a holder has in memory, theirs
    // would undo the settings saved in between.
    IniFile seiteA(path);
    IniFile seiteB(path);

    IniFile einstellungen(path);
    einstellungen.setValue(
        QStringLiteral("Allgemein"), QStringLiteral("LetzteMaske"), QStringLiteral("3"));
    einstellungen.setValue(
        QStringLiteral("Datenbank"), QStringLiteral("Passwort"), QStringLiteral("{HVP1}abc"));
    einstellungen.save();

    seiteA.setValue(QStringLiteral("TfrmStammdatenBesamungen"), QStringLiteral("Spalte.NR"),
        QStringLiteral("0;40;1"));
    seiteA.save();
    seiteB.setValue(QStringLiteral("TfrmStammdatenKalbungen"), QStringLiteral("Spalte.NR"),
        QStringLiteral("1;50;1"));
    // Removing a key that does not exist must leave the other entries of that section alone.
    seiteB.removeKey(QStringLiteral("Allgemein"), QStringLiteral("Fehlt"));
    seiteB.save();

    const IniFile back(path);
    EXPECT_EQ(back.value(QStringLiteral("Allgemein"), QStringLiteral("LetzteMaske")), u"3");
    EXPECT_EQ(back.value(QStringLiteral("Datenbank"), QStringLiteral("Passwort")), u"{HVP1}abc");
    EXPECT_EQ(back.value(QStringLiteral("TfrmStammdatenBesamungen"), QStringLiteral("Spalte.NR")),
        u"0;40;1");
    EXPECT_EQ(back.value(QStringLiteral("TfrmStammdatenKalbungen"), QStringLiteral("Spalte.NR")),
        u"1;50;1");
    // After its save a holder reads what the others wrote.
    EXPECT_EQ(seiteB.value(QStringLiteral("Allgemein"), QStringLiteral("LetzteMaske")), u"3");

    // A save without changes leaves the file alone (a read-only folder stays quiet).
    const QByteArray vorher = readAll(path);
    IniFile leer(path);
    // The file already holds 3, so setting it again does not count as a change.
    leer.setValue(QStringLiteral("Allgemein"), QStringLiteral("LetzteMaske"), QStringLiteral("3"));
    leer.save();
    EXPECT_EQ(readAll(path), vorher);
}

// One byte that is not UTF-8 (a line from an older installation) never re-encodes the file:
// each line is read in its own encoding and lines that were not changed keep their bytes.
TEST(IniFile, ALatin1LineStaysAsItIsAndTheOtherLinesStayUtf8)
{
    // The byte 0xE4 before the letter n is not valid UTF-8, so that line is read as Latin-1, while
    // C3 BC in the line of the name is read as the UTF-8 form of ü. Choosing one encoding for the
    // whole file would garble one of the two.
    const FileCase rows[] = {
        {"Latin-1 path among UTF-8 lines",
            "[Betrieb]\nName=M\xC3\xBCller\n[Datenbank]\nPfad=/daten/Best\xE4nde.fdb\n",
            "Datenbank", "Pfad", QStringLiteral("/daten/Bestände.fdb")},
        {"UTF-8 name beside a Latin-1 line", "[Betrieb]\nName=M\xC3\xBCller\nOrt=Gr\xFCnau\n",
            "Betrieb", "Name", QStringLiteral("Müller")},
        {"Windows line ends, byte order mark, no final line end",
            "\xEF\xBB\xBF[Betrieb]\r\nOrt=Gr\xFCnau\r\nName=M\xC3\xBCller", "Betrieb", "Ort",
            QStringLiteral("Grünau")},
    };
    QTemporaryDir dir;
    for (const FileCase &r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = dir.filePath(QStringLiteral("Bovaro.ini"));
        writeAll(path, r.bytes);
        IniFile ini(path);
        EXPECT_EQ(ini.value(r.section, r.key), r.expected);
        ini.setValue(QStringLiteral("Neu"), QStringLiteral("Name"), QStringLiteral("Jäger"));
        ini.save();
        const QByteArray after = readAll(path);
        // The new section has to come behind the old bytes. In the last case the old text has no
        // final line end, so the one it needs must be appended and no existing byte altered.
        EXPECT_TRUE(after.startsWith(r.bytes)) << after.toStdString();
        EXPECT_TRUE(after.contains("Name=J\xC3\xA4ger")) << after.toStdString();
        EXPECT_EQ(IniFile(path).value(r.section, r.key), r.expected);
    }

    // A changed line is written as UTF-8; its neighbours keep their bytes.
    const QString path = dir.filePath(QStringLiteral("zwei.ini"));
    writeAll(path, "[A]\nX=M\xFCller\nY=alt\n");
    IniFile ini(path);
    ini.setValue(QStringLiteral("A"), QStringLiteral("Y"), QStringLiteral("Größe"));
    ini.save();
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows: \x9Fe would be read as one number too large for a char.
    EXPECT_EQ(readAll(path),
        QByteArray("[A]\nX=M\xFCller\nY=Gr\xC3\xB6\xC3\x9F"
                   "e\n"));
}

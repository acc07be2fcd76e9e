#include "QtPrinters.h"

#include <controls/IniFile.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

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
        EXPECT_EQ(back.value(r.section, r.key, QStringLiteral("fehlt")), r.value);
    }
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

TEST(IniFile, ReadsOldFilesAndOddLines)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        QString section;
        QString key;
        QString expected;
    };
    const Row rows[] = {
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
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = dir.filePath(QStringLiteral("t.ini"));
        writeAll(path, r.bytes);
        IniFile ini(path);
        EXPECT_EQ(ini.value(r.section, r.key), r.expected);
        ini.save();
        EXPECT_EQ(IniFile(path).value(r.section, r.key), r.expected);
    }
}

TEST(IniFile, MissingFileIsEmptyAndUnwritablePlaceThrowsInGerman)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("fehlt.ini")));
    EXPECT_TRUE(ini.sections().isEmpty());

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

TEST(IniFile, RemovesKeysAndSections)
{
    IniFile ini;
    ini.fromText(QStringLiteral("[A]\nK=1\nL=2\n\n[B]\nM=3\n"));
    ini.removeKey(QStringLiteral("a"), QStringLiteral("k"));
    ini.removeSection(QStringLiteral("b"));
    EXPECT_EQ(ini.toText(), QStringLiteral("[A]\nL=2\n\n"));
}

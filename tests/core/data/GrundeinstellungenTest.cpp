// TEinstellungen: the settings file, the folders and the settings derived from the file.
#include "core/GrundeinstellungenFixture.h"

#include <core/data/EinstellungSchutz.h>

#include <QFile>
#include <QFileInfo>

namespace {

// The tests drive the settings object from the fixture's einstellungen() and check both what its
// accessors return and what then stands in the file at iniPfad(). iniSetzen() puts a raw value
// into that file, ini() reads it back by section and key, and fileText() gives its whole text.
// neuGestartet() stands for a new program run, so a value read through it has to have been stored.
// Reads matter as much as writes, because reading a missing or unreadable setting writes its
// default. The expected dates rest on a current day of 15.03.2024, and many steps build on the
// state left by the lines before them.
class Grundeinstellungen : public GrundeinstellungenFixture
{
};

QString fileText(const QString &path)
{
    // The bytes are decoded as UTF-8, and a file that cannot be opened gives an empty text.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST_F(Grundeinstellungen, FirstReadOfAMissingKeyWritesItsDefault)
{
    TEinstellungen &e = einstellungen();
    // Has to come before the first read, since reading a setting is what creates the file.
    EXPECT_FALSE(QFile::exists(iniPfad()));
    // Every setting of the file read once with its accessor.
    for (const TSettingsInfo &row : EinstellungTabelle::rows()) {
        // Rows of another storage type are not kept in the file, so the check below would not find
        // them.
        if (row.t != stIni)
            continue;
        // The values are thrown away: only the write that a first read causes is of interest, and
        // it needs the accessor that fits the row's kind.
        switch (row.k) {
        case TSettingsKind::Text:
            (void)e.GetValueString(row.v);
            break;
        case TSettingsKind::Integer:
            (void)e.GetValueInt(row.v);
            break;
        case TSettingsKind::Boolean:
            (void)e.GetValueBool(row.v);
            break;
        case TSettingsKind::Date:
            (void)e.GetValueDate(row.v);
            break;
        case TSettingsKind::Number:
            (void)e.GetValueExtended(row.v);
            break;
        case TSettingsKind::IndexedText:
            // An indexed row cannot be read without an index. Should one be added to the file's
            // rows, the test fails here instead of passing over it.
            ADD_FAILURE() << "no indexed rows in the file";
            break;
        }
    }
    // Fetched after all the reads, so that it shows what they wrote.
    const IniFile file = ini();
    for (const TSettingsInfo &row : EinstellungTabelle::rows()) {
        if (row.t == stIni) {
            // Presence is checked rather than the value, because a default may be an empty text
            // and its key must still be written.
            EXPECT_TRUE(file.contains(QString::fromUtf16(row.s), QString::fromUtf16(row.i)))
                << row.v;
        }
    }
    // The written defaults in their stored form.
    EXPECT_EQ(file.value(QStringLiteral("Palm"), QStringLiteral("HotsyncAction")), u"3");
    // This default is the current day, written as dd.MM.yyyy.
    EXPECT_EQ(
        file.value(QStringLiteral("BestandslisteParameter"), QStringLiteral("Am")), u"15.03.2024");
    EXPECT_EQ(file.value(QStringLiteral("Sicherung"), QStringLiteral("Verzeichnis")), u"A:\\");
    EXPECT_EQ(
        file.value(QStringLiteral("Ereignisliste"), QStringLiteral("Ereignisliste-Von")), u"");
}

TEST_F(Grundeinstellungen, FileSettingsReadTheirTypesAndDefaults)
{
    TEinstellungen &e = einstellungen();
    EXPECT_EQ(e.GetValueInt(sHotsyncAction), 3);
    EXPECT_EQ(e.GetValueInt(sViehverzeichnisGVSchluessel), -1);
    EXPECT_TRUE(e.GetValueBool(sStatusIconSW));
    EXPECT_FALSE(e.GetValueBool(sAlproPowerOff));
    EXPECT_EQ(e.GetValueDate(sBestandslisteParameterAm), QDate(2024, 3, 15));
    EXPECT_FALSE(e.GetValueDate(sViehverzeichnisAm).isValid());
    EXPECT_EQ(e.GetValueString(sAlproProg), u"C:\\alpro\\iso32.exe");

    // Each value set here differs from the setting's default, so a lost write would show up as the
    // default after the restart.
    e.SetValueBool(sStatusIconSW, false);
    e.SetValueInt(sLetzteMaske, -7);
    e.SetValueDate(sViehverzeichnisAm, QDate(2023, 12, 1));
    e.SetValueDate(sBestandslisteParameterAm, QDate()); // the zero date is a value, not "today"
    TEinstellungen &n = neuGestartet();
    EXPECT_FALSE(n.GetValueBool(sStatusIconSW));
    EXPECT_EQ(n.GetValueInt(sLetzteMaske), -7);
    EXPECT_EQ(n.GetValueDate(sViehverzeichnisAm), QDate(2023, 12, 1));
    // An empty date that was stored differs from a missing key: the missing key would give the
    // current day, as it did at the top of this test.
    EXPECT_FALSE(n.GetValueDate(sBestandslisteParameterAm).isValid());
    const IniFile file = ini();
    EXPECT_EQ(file.value(QStringLiteral("Farbe"), QStringLiteral("StatusIconSW")), u"0");
    EXPECT_EQ(file.value(QStringLiteral("Viehverzeichnis"), QStringLiteral("Am")), u"01.12.2023");
}

TEST_F(Grundeinstellungen, TextsWithCommaSemicolonAndUmlautsRoundTripThroughTheFile)
{
    // The text holds characters with a meaning in ini files. Its own "=" must stay part of the
    // value, so only the first "=" of the line may separate key and value.
    const QString wert = QStringLiteral("Büro-Anschluss; Wählen, dann = warten ÄÖÜß");
    einstellungen().SetValueString(sDFUVerbindung, wert); // section [DFÜ]
    einstellungen().SetValueBool(sDFUNetzwerk, false);
    EXPECT_EQ(neuGestartet().GetValueString(sDFUVerbindung), wert);
    EXPECT_FALSE(einstellungen().GetValueBool(sDFUNetzwerk));
    const QString text = fileText(iniPfad());
    // fileText() decodes UTF-8, so finding the umlaut here also shows in which encoding the file
    // was written.
    EXPECT_TRUE(text.contains(u"[DFÜ]")) << text.toStdString();
    // The value stands in the file as it is, without quotes or escapes.
    EXPECT_TRUE(text.contains(QStringLiteral("Verbindung=") + wert)) << text.toStdString();
    // The section is found whatever its case, umlaut included.
    EXPECT_EQ(ini().value(QStringLiteral("dfü"), QStringLiteral("VERBINDUNG")), wert);
}

TEST_F(Grundeinstellungen, UnreadableFileValuesGiveTheDefaultAndAreWrittenBack)
{
    struct Row
    {
        const char *name;
        QString section;
        QString key;
        QString stored;
        QString rewritten;
    };
    // None of the stored texts can be read as its type: 31.02.2024 has the right form but is no
    // day of the calendar. The last column is the default in its stored form, empty for the date.
    const Row rows[] = {
        {"integer", QStringLiteral("Zustand"), QStringLiteral("LetzteMaske"),
            QStringLiteral("zwei"), QStringLiteral("0")},
        {"Boolean", QStringLiteral("Farbe"), QStringLiteral("StatusIconSW"), QStringLiteral("ja"),
            QStringLiteral("1")},
        {"date", QStringLiteral("Viehverzeichnis"), QStringLiteral("Von"),
            QStringLiteral("31.02.2024"), QString()},
    };
    for (const Row &row : rows)
        iniSetzen(row.section, row.key, row.stored);
    TEinstellungen &e = einstellungen();
    // These reads cause the defaults to be written back, so they have to run before the file is
    // examined.
    EXPECT_EQ(e.GetValueInt(sLetzteMaske), 0);
    EXPECT_TRUE(e.GetValueBool(sStatusIconSW));
    EXPECT_FALSE(e.GetValueDate(sViehverzeichnisVon).isValid());
    const IniFile file = ini();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(file.value(row.section, row.key), row.rewritten);
    }
    // A date from an older installation's zero date reads as the zero date.
    iniSetzen(
        QStringLiteral("Viehverzeichnis"), QStringLiteral("Bis"), QStringLiteral("30.12.1899"));
    // Unlike 31.02.2024 above, this is a real calendar day, and still it counts as no date.
    EXPECT_FALSE(e.GetValueDate(sViehverzeichnisBis).isValid());
}

TEST_F(Grundeinstellungen, IndexedFileRowsGiveTheFormattedDefaultWithoutWriting)
{
    // The indexed rows live in the table; the file path of the same accessor is the same
    // code, so check the table path here and the formatting of the defaults.
    TEinstellungen &e = einstellungen();
    QString wert;
    // The result false says that nothing is stored; the text is filled all the same, with the
    // index put into the default: 12 gives "MP 12".
    EXPECT_FALSE(e.GetValueIndexedString(sMelkenPlatz, 12, wert));
    EXPECT_EQ(wert, u"MP 12");
    EXPECT_FALSE(e.GetValueIndexedString(sMelkenPlatzLR, 12, wert));
    EXPECT_EQ(wert, u"L");
    EXPECT_EQ(e.GetValueIndexedString(sMelkenErinnerung, 3), u"Erinnerung 3");
    // The stored name would carry the index at its end. Nothing is there after the reads, whereas
    // a plain setting of the file has its default written by the first read.
    EXPECT_FALSE(dbWert(QStringLiteral("Melken-Platz-12")).has_value());
}

TEST_F(Grundeinstellungen, AdministratorPasswordIsStoredProtectedInAFileForTheUserOnly)
{
    TEinstellungen &e = einstellungen();
    EXPECT_EQ(e.GetValueString(sDBAdminPasswort), u"masterkey"); // default, written protected
    EXPECT_FALSE(fileText(iniPfad()).contains(u"masterkey"));
    e.SetValueString(sDBAdminPasswort, QStringLiteral("Geheim;123"));
    // ini() gives the value as stored, still protected, where GetValueString() gives the clear
    // text.
    const QString stored
        = ini().value(QStringLiteral("Datenbank"), QStringLiteral("AdminPasswort"));
    EXPECT_TRUE(EinstellungSchutz::istGeschuetzt(stored));
    // Only the part before the semicolon is searched for, so a password left in clear is found
    // even if it were cut off there.
    EXPECT_FALSE(fileText(iniPfad()).contains(u"Geheim"));
    EXPECT_EQ(neuGestartet().GetValueString(sDBAdminPasswort), u"Geheim;123");
    EXPECT_EQ(QFileInfo(iniPfad()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
        QFile::Permissions());
    // One written in clear by hand is still read.
    iniSetzen(
        QStringLiteral("Datenbank"), QStringLiteral("AdminPasswort"), QStringLiteral("klartext"));
    // A value without the mark of protection is returned as it stands.
    EXPECT_EQ(einstellungen().GetValueString(sDBAdminPasswort), u"klartext");
    // The program's user and the administrator's name: settings with the designed defaults.
    EXPECT_EQ(einstellungen().DBBenutzer(), u"BOVARO");
    EXPECT_EQ(einstellungen().DBBenutzerPasswort(), u"trenzalp");
    EXPECT_EQ(einstellungen().DBAdminBenutzer(), u"SYSDBA");
    // Has to follow the read of the user's password above, because that read is what could have
    // put the default into the file.
    EXPECT_FALSE(fileText(iniPfad()).contains(u"trenzalp"));
}

// A file from an older installation or written by hand: at start a password in clear is stored
// protected and a file holding a password becomes the user's alone; its other lines stay.
TEST_F(Grundeinstellungen, AtStartPasswordsInTheFileAreProtectedAndTheFileMadePrivate)
{
    // The byte FC is "ü" in Latin-1 and not valid UTF-8 on its own, so this file has an older
    // encoding that must survive the rewriting. The "n" after it is no hex digit and ends the
    // escape.
    const QByteArray vorher = "[Betrieb]\nName=Gr\xFCnhof\n[Datenbank]\nPasswort=geheim 1\n"
                              "AdminPasswort=meister\n";
    {
        // The inner block closes the file, so its content is on disk before the permissions are
        // set and the settings read it.
        QFile datei(iniPfad());
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(vorher);
    }
    // Group and others may read the file at first; otherwise the check of the permissions below
    // would prove nothing.
    ASSERT_TRUE(QFile::setPermissions(
        iniPfad(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

    // No setting is read before the file is checked, so the protection seen below comes from the
    // start itself.
    TEinstellungen &e = einstellungen();
    EXPECT_EQ(QFileInfo(iniPfad()).permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
    // Read as bytes, since the decoding in fileText() would replace the single FC byte.
    QFile datei(iniPfad());
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray danach = datei.readAll();
    EXPECT_FALSE(danach.contains("geheim")) << danach.toStdString();
    EXPECT_FALSE(danach.contains("meister")) << danach.toStdString();
    // The comparison covers the lines before the password byte for byte and ends with the mark
    // that opens a protected value.
    EXPECT_TRUE(danach.startsWith("[Betrieb]\nName=Gr\xFCnhof\n[Datenbank]\nPasswort={HVP1}"));
    EXPECT_EQ(e.DBBenutzerPasswort(), u"geheim 1");
    EXPECT_EQ(e.GetValueString(sDBAdminPasswort), u"meister");
}

TEST_F(Grundeinstellungen, FoldersAndDatabaseName)
{
    TEinstellungen &e = einstellungen();
    // The folder ends with a slash, so a file name can be appended directly.
    EXPECT_EQ(e.Datenverzeichnis(), m_home.path() + u'/');
    EXPECT_EQ(e.IniDatei(), iniPfad());
    EXPECT_TRUE(e.Programmverzeichnis().endsWith(u'/'));
    EXPECT_EQ(e.Datenbankname(), m_home.path() + QStringLiteral("/Bovaro.fdb"));
    EXPECT_FALSE(e.IsTerminalServer());

    iniSetzen(QStringLiteral("Datenbank"), QStringLiteral("Pfad"),
        QStringLiteral("server:/daten/bovaro.fdb"));
    EXPECT_EQ(e.Datenbankname(), m_home.path() + QStringLiteral("/Bovaro.fdb")); // fixed per run
    // A path with a server name is taken over unchanged, without the data folder in front.
    EXPECT_EQ(neuGestartet().Datenbankname(), u"server:/daten/bovaro.fdb");
}

TEST_F(Grundeinstellungen, AReadOnlyDatabaseIsOpenedAsATemporaryCopy)
{
    const QString original = QDir(m_home.path()).filePath(QStringLiteral("nurlesen.fdb"));
    {
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Inhalt");
    }
    QFile::setPermissions(original, QFile::ReadOwner);
    // A privileged user can write despite the permissions. The database would then not count as
    // read-only, and there would be no copy to test.
    if (QFileInfo(original).isWritable())
        GTEST_SKIP() << "running as a user who may write any file";
    // The path must be set before the first call of Datenbankname(), which fixes the name for the
    // run.
    iniSetzen(QStringLiteral("Datenbank"), QStringLiteral("Pfad"), original);
    TEinstellungen &e = einstellungen();
    const QString copy = e.Datenbankname();
    EXPECT_NE(copy, original);
    EXPECT_TRUE(QFileInfo(copy).isWritable());
    EXPECT_EQ(fileText(copy), u"Inhalt");
    e.LoescheTempDatenbank();
    EXPECT_FALSE(QFile::exists(copy));
    // Only the copy may be deleted, never the farmer's database.
    EXPECT_TRUE(QFile::exists(original));
}

TEST_F(Grundeinstellungen, DerivedFileSettings)
{
    struct Row
    {
        const char *name;
        QString stored; // "" : not in the file
        int listenMuster;
    };
    // The value is held within 0 to 14: 20 becomes 14 and -3 becomes 0, while a missing key gives
    // 6.
    const Row rows[] = {
        {"missing", {}, 6},
        {"inside", QStringLiteral("9"), 9},
        {"above", QStringLiteral("20"), 14},
        {"below", QStringLiteral("-3"), 0},
    };
    // The row "missing" has to stay first, because the later rows write the key and nothing
    // removes it.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.stored.isEmpty())
            iniSetzen(QStringLiteral("Farbe"), QStringLiteral("Listenmuster"), row.stored);
        EXPECT_EQ(einstellungen().ListenMuster(), row.listenMuster);
    }

    TEinstellungen &e = einstellungen();
    int changes = 0;
    QObject::connect(&e, &TEinstellungen::AktBetriebListenChanged, &e, [&] { ++changes; });
    EXPECT_EQ(e.AktBetriebListen(), 0);
    e.SetAktBetriebListen(4);
    // One signal after one read and one change: reading the value does not announce anything.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(neuGestartet().AktBetriebListen(), 4);
}

TEST_F(Grundeinstellungen, AutomaticBackupsRotateThroughTheirNumberOfFiles)
{
    TEinstellungen &e = einstellungen();
    EXPECT_EQ(e.AutoSicherungVerzeichnis(), m_home.path() + QStringLiteral("/sicherung"));
    iniSetzen(QStringLiteral("AutoSicherung"), QStringLiteral("Anzahl"), QStringLiteral("5"));
    iniSetzen(QStringLiteral("AutoSicherung"), QStringLiteral("Nummer"), QStringLiteral("4"));
    e.SetAutoSicherungVerzeichnis(QStringLiteral("/backup/"));
    // Each call hands out the current number and moves on to the next, so it is no mere query.
    // With 5 files and number 4 the calls give 4, 5 and then 1. The slash at the end of the folder
    // is not doubled.
    EXPECT_EQ(e.AutoBackupDatei(), u"/backup/sicherung4.zip");
    EXPECT_EQ(e.AutoBackupDatei(), u"/backup/sicherung5.zip");
    EXPECT_EQ(e.AutoBackupDatei(), u"/backup/sicherung1.zip");

    EXPECT_TRUE(e.AutoSicherungJetzt()); // never backed up
    e.AutoSicherungErfolgreich();
    EXPECT_EQ(e.GetValueDate(sAutoSicherungLetzte), QDate(2024, 3, 15));
    EXPECT_FALSE(e.AutoSicherungJetzt());
    // A backup is due again as soon as the last one is from an earlier day.
    e.SetValueDate(sAutoSicherungLetzte, QDate(2024, 3, 14));
    EXPECT_TRUE(e.AutoSicherungJetzt());
    // The last backup is still dated yesterday, so only the switch can make the answer false.
    e.SetValueBool(sAutoSicherungDo, false);
    EXPECT_FALSE(e.AutoSicherungJetzt());
}

TEST_F(Grundeinstellungen, UpdateCheckIsDueAfterItsInterval)
{
    struct Row
    {
        const char *name;
        QString intervall;
        QDate letzte;
        bool faellig;
    };
    const QDate heute(2024, 3, 15);
    // The limits lie at 31 days for interval 1 and 181 days for interval 2, each tested with the
    // day before. Interval 0 is never due, an unknown number counts as 1, and without a last check
    // the update is due at once.
    const Row rows[] = {
        {"month, 30 days ago", QStringLiteral("1"), heute.addDays(-30), false},
        {"month, 31 days ago", QStringLiteral("1"), heute.addDays(-31), true},
        {"half year, 180 days", QStringLiteral("2"), heute.addDays(-180), false},
        {"half year, 181 days", QStringLiteral("2"), heute.addDays(-181), true},
        {"never", QStringLiteral("0"), heute.addDays(-1000), false},
        {"unknown is monthly", QStringLiteral("7"), heute.addDays(-31), true},
        {"never checked", QStringLiteral("1"), QDate(), true},
    };
    TEinstellungen &e = einstellungen();
    // The same settings object serves all the rows, so it has to notice values changed in the file
    // between two calls.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        iniSetzen(QStringLiteral("Update"), QStringLiteral("UpdateIntervall"), row.intervall);
        iniSetzen(QStringLiteral("Update"), QStringLiteral("LastCheck"),
            row.letzte.isValid() ? row.letzte.toString(QStringLiteral("dd.MM.yyyy")) : QString());
        EXPECT_EQ(e.CheckForUpdate(), row.faellig);
    }
    // The last row left no date of a check in the file, so the current day found below comes from
    // this call.
    e.DoUpdateCheck();
    EXPECT_EQ(e.LastUpdateCheckDate(), heute);
    e.SetUpdateIntervall(uiHalbJahr);
    EXPECT_EQ(ini().value(QStringLiteral("Update"), QStringLiteral("UpdateIntervall")), u"2");
    EXPECT_EQ(e.UpdateIntervall(), uiHalbJahr);
}

TEST_F(Grundeinstellungen, AutostartEntryStartsTheProgramWithHinweise)
{
    TEinstellungen &e = einstellungen();
    EXPECT_FALSE(e.TerminCompStartAnzeigen());
    e.SetTerminCompStartAnzeigen(true);
    EXPECT_TRUE(e.TerminCompStartAnzeigen());
    EXPECT_EQ(m_autostart.program, e.ProgrammName());
    // The entry passes exactly one argument to the program.
    EXPECT_EQ(m_autostart.arguments, QStringList{QStringLiteral("-Hinweise")});
    e.SetTerminCompStartAnzeigen(false);
    EXPECT_FALSE(e.TerminCompStartAnzeigen());
}

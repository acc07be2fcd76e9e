// A restore in the running program: the main window's actions, the data module's reconnect.

#include <controls/IniFile.h>
#include <core/backup/DBBackup.h>
#include <core/data/DatenbankVerbindung.h>
#include <core/data/Datenmodul.h>
#include <core/mainwindow/FHaupt.h>
#include <core/backup/FRestore.h>
#include <core/mainwindow/Openers.h>
#include <core/mainwindow/SicherungOeffner.h>
#include <support/ScriptedResponder.h>
#include <support/Testumgebung.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>

namespace {

// Runs the restore with the main window and the data module in place instead of recording hooks,
// so the reconnect really happens.
class RuecksicherungProgramm : public Testumgebung
{
protected:
    RuecksicherungProgramm()
        : Testumgebung({.einstellungen = Einstellungsart::MitDatenmodul})
    {
    }

    // The table, the grant and the ini file must be ready before the base SetUp, which brings up
    // the data module on this database. The grant is needed because the program reads the table as
    // BOVARO, not as the admin who created it.
    void SetUp() override
    {
        exec(QStringLiteral("CREATE TABLE T_SICHERUNG_PROBE (ID INTEGER NOT NULL PRIMARY KEY)"));
        exec(QStringLiteral("INSERT INTO T_SICHERUNG_PROBE VALUES (1)"));
        exec(QStringLiteral("GRANT SELECT ON T_SICHERUNG_PROBE TO USER BOVARO"));
        m_database.detachAll();
        IniFile ini(QDir(m_home.path()).filePath(QStringLiteral("Bovaro.ini")));
        ini.setValue(QStringLiteral("Datenbank"), QStringLiteral("Pfad"), m_database.path());
        ini.save();

        // A fatal failure in the base SetUp only returns from that function; without this wrapper
        // the main window would still be built.
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());
        m_haupt = std::make_unique<TfrmHaupt>();
        RegistriereSicherungOeffner();
    }
    void TearDown() override
    {
        // The window goes first, while what the base set up still exists. Then the global openers
        // and hooks are emptied, so that nothing of this test reaches the next one.
        m_haupt.reset();
        Oeffner() = TOeffner{};
        RuecksicherungUmgebung() = {};
        Testumgebung::TearDown();
    }

    void exec(const QString &sql)
    {
        db::Transaction ta(m_database.admin());
        db::Query q(ta, sql);
        q.execute();
        ta.commit();
    }
    // Read through the program's own connection.
    int anzahl()
    {
        // Only works while the data module is connected, so a right count after a restore also
        // proves the reconnect.
        db::Transaction ta(DM->Datenbank());
        return DM->GetSQLValueInteger(ta, QStringLiteral("SELECT COUNT(*) FROM T_SICHERUNG_PROBE"));
    }

    std::unique_ptr<TfrmHaupt> m_haupt;
};

TEST_F(RuecksicherungProgramm, TheMainWindowReachesEveryWindow)
{
    m_haupt->AktionenAktualisieren();
    for (const char *name : {"actDatensicherung", "actDatenruecksicherung", "actHilfeSystemInfo",
             "actHilfeInfo", "actUpdateTest"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(m_haupt->aktion(QLatin1String(name))->isEnabled());
    }
}

// The backup is taken with one row, then a second is added. A count falling from 2 to 1 shows that
// the program sees the restored data.
TEST_F(RuecksicherungProgramm, RestoreReconnectsTheProgramToTheRestoredData)
{
    const QString archiv = QDir(m_home.path()).filePath(QStringLiteral("sicherung.zip"));
    {
        TBackupRestore e;
        e.SetDBName(Einstellungen->Datenbankname());
        e.IniDatei = Einstellungen->IniDatei();
        e.SetBackupDatei(archiv);
        e.StartBackup();
    }
    exec(QStringLiteral("INSERT INTO T_SICHERUNG_PROBE VALUES (2)"));
    m_database.detachAll();
    // Checks the starting point through the program's connection; otherwise the later 1 would
    // prove nothing.
    ASSERT_EQ(anzahl(), 2);

    TfrmRestore fenster;
    fenster.Sicherungsdatei()->setText(archiv);
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Yes);
    fenster.StartClick();
    // Box 0 is the final question. value(1) gives an empty string if the second box never came, so
    // the check fails without an index error.
    EXPECT_EQ(boxes.texts().value(1),
        QStringLiteral("Die Rücksicherung ist erfolgreich durchgeführt worden."));
    // Fatal, since the count below needs the connection.
    ASSERT_TRUE(DM->IsDBAktiv());
    EXPECT_EQ(anzahl(), 1);
    EXPECT_TRUE(m_haupt->aktion(QStringLiteral("actDatensicherung"))->isEnabled());
}

} // namespace

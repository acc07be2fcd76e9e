#include "AlproLaufAufnahme.h"

#include <exchange/AlproProgramm.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives a marker text instead of empty bytes, so a missing file is
// not mistaken for an empty one.
QByteArray lies(const QString &datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// A failed ASSERT leaves only this helper, not the calling test, though the test is still marked
// as failed. The file is closed when the function returns, so its content is on disk before a
// program is started.
void schreibe(const QString &datei, const QByteArray &inhalt)
{
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// The stand-in program against a temporary folder (with a blank in its name) of its own, an
// archive folder and a folder that receives each request.
class AlproProgramm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ordner.isValid());
        m_temp = m_ordner.filePath(u"temp ordner"_s);
        ASSERT_TRUE(QDir().mkpath(m_temp));
        // TMPDIR belongs to the whole test process, so the old value is kept for TearDown.
        m_alterTemp = qgetenv("TMPDIR");
        // Qt takes its temporary folder from TMPDIR on Unix. Redirecting it lets a test see
        // exactly which files a run leaves behind.
        qputenv("TMPDIR", QFile::encodeName(m_temp));
        m_lauf.programm = QStringLiteral(FAKE_ALPRO_PROGRAMM);
        // None of these nested folders exists yet; the run has to create them.
        m_lauf.archivOrdner = m_ordner.filePath(u"Daten/Protokolle/Alpro"_s);
        m_kanon = m_ordner.filePath(u"antwort.ads"_s);
        schreibe(m_kanon, "DN39005000312006040\r\nVN3900500000\r\nZN\r\n");
        setze("FAKE_ALPRO_ANTWORT", m_kanon);
        setze("FAKE_ALPRO_ANFRAGEN", m_ordner.filePath(u"gesendet"_s));
    }

    void TearDown() override
    {
        // Clearing all of them here also covers a test that stopped early, so a set exit code or
        // crash cannot reach the next test.
        for (const char *v : {"FAKE_ALPRO_ANTWORT", "FAKE_ALPRO_ANFRAGEN", "FAKE_ALPRO_EXIT",
                 "FAKE_ALPRO_ABSTURZ", "FAKE_ALPRO_SCHLAFEN"})
            qunsetenv(v);
        qputenv("TMPDIR", m_alterTemp);
    }

    static void setze(const char *name, const QString &wert)
    {
        qputenv(name, QFile::encodeName(wert));
    }

    // The lines carry no line ends; the run adds CR LF after each when it writes the request file.
    static adis::Zeilen anfrage() { return {"DH99000100000000080", "RN39005000312006040", "ZN"}; }

    [[nodiscard]] QStringList archiv() const
    {
        // A folder that does not exist gives an empty list, so this can be called before any
        // archive was made.
        return QDir(m_lauf.archivOrdner).entryList(QDir::Files, QDir::Name);
    }
    [[nodiscard]] QStringList tempDateien() const
    {
        // Hidden files count as well, otherwise a leftover with a leading dot would go unnoticed.
        return QDir(m_temp).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_ordner;
    QString m_temp;
    QByteArray m_alterTemp;
    QString m_kanon;
    AlproProgrammLauf m_lauf;
    AlproLaufAufnahme m_log;
};

TEST_F(AlproProgramm, SendsTheRequestAndArchivesTheThreeFiles)
{
    const QString antwort = AlproProgrammAusfuehren(m_lauf, anfrage(), m_log);

    EXPECT_EQ(lies(antwort), lies(m_kanon));
    EXPECT_EQ(QFileInfo(antwort).absolutePath(), QDir(m_lauf.archivOrdner).absolutePath());
    const QStringList dateien = archiv();
    ASSERT_EQ(dateien.size(), 3) << dateien.join(u' ').toStdString();
    const QRegularExpression muster(
        u"^\\d{4}\\.\\d\\d\\.\\d\\d-\\d\\d-\\d\\d-\\d\\d-(alproin\\.ads|alprolog\\.txt|ergebnis\\.ads)$"_s);
    for (const QString &d : dateien)
        EXPECT_TRUE(muster.match(d).hasMatch()) << d.toStdString();
    // Cutting the 12 characters of ergebnis.ads leaves the time prefix with its last dash. The
    // request of the same run must be found under that prefix.
    const QString praefix = QFileInfo(antwort).fileName().chopped(int(strlen("ergebnis.ads")));
    const QString archivAnfrage = QDir(m_lauf.archivOrdner).filePath(praefix + u"alproin.ads"_s);
    EXPECT_EQ(lies(archivAnfrage), "DH99000100000000080\r\nRN39005000312006040\r\nZN\r\n");
    // What the program received is compared with what was archived, so the archive holds the
    // request as it was really sent.
    EXPECT_EQ(lies(m_ordner.filePath(u"gesendet/anfrage-1.ads"_s)), lies(archivAnfrage));
    EXPECT_TRUE(tempDateien().isEmpty()) << tempDateien().join(u' ').toStdString();

    const QStringList t = m_log.texte();
    ASSERT_EQ(t.size(), 3) << t.join(u'\n').toStdString();
    // The command line as logged: the program and the three quoted paths.
    const QRegularExpression befehl(u"^\\Q%1\\E -f \"(.+)\" -o \"(.+)\" -l \"(.+)\"$"_s.arg(
        QStringLiteral(FAKE_ALPRO_PROGRAMM)));
    const QRegularExpressionMatch m = befehl.match(t.at(0));
    ASSERT_TRUE(m.hasMatch()) << t.at(0).toStdString();
    // Capture 0 is the whole match, so the three paths are 1 to 3. Each must lie directly in the
    // redirected temporary folder.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(QFileInfo(m.captured(i)).absolutePath(), QDir(m_temp).absolutePath());
        EXPECT_TRUE(QFileInfo(m.captured(i)).fileName().startsWith(u"alp"_s));
    }
    EXPECT_EQ(t.at(1), u"FakeAlpro: 3 Zeilen erhalten"_s);
    EXPECT_EQ(t.at(2), u"----------"_s);
    EXPECT_TRUE(m_log.fehler().isEmpty());
}

// Whatever goes wrong with the program: why, then the designed line, and the run ends; the three
// files are archived all the same and the temporary folder is left clean.
TEST_F(AlproProgramm, AFailingProgramEndsTheRunAfterArchiving)
{
    // A case without a variable leaves the environment alone, and a null program keeps the one
    // from the fixture.
    struct Fall
    {
        const char *name;
        const char *variable;
        const char *wert;
        QString programm;
        QString grund;
        int logZeilen; // lines between the command line and the reason
    };
    const QString fehlt = m_ordner.filePath(u"gibt es nicht"_s);
    const std::vector<Fall> faelle = {
        {"exit code", "FAKE_ALPRO_EXIT", "3", {},
            u"Das Programm hat mit dem Exit-Code 3 geendet."_s, 1},
        {"crash", "FAKE_ALPRO_ABSTURZ", "1", {}, u"Das Programm ist abgestürzt."_s, 1},
        {"not startable", nullptr, nullptr, fehlt,
            u"Das Programm \"%1\" konnte nicht gestartet werden."_s.arg(fehlt), 0},
        {"no program set", nullptr, nullptr, u""_s, u"Es ist kein ALPRO-Programm eingestellt."_s,
            0},
        {"hung", "FAKE_ALPRO_SCHLAFEN", "60", {},
            u"Das Programm hat nach 1 Sekunde nicht geendet und wurde abgebrochen."_s, 0},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Emptying the archive makes the count of three below belong to this case alone.
        QDir(m_lauf.archivOrdner).removeRecursively();
        if (f.variable)
            qputenv(f.variable, f.wert);
        // A copy, so that the program and time limit of one case do not carry over into the next.
        AlproProgrammLauf lauf = m_lauf;
        if (!f.programm.isNull())
            lauf.programm = f.programm;
        // Only the hung program meets its limit; the others end long before theirs.
        lauf.zeitLimit = f.variable && std::string_view(f.variable) == "FAKE_ALPRO_SCHLAFEN"
            ? std::chrono::milliseconds(700)
            : std::chrono::milliseconds(120000);
        AlproLaufAufnahme log;
        QElapsedTimer uhr;
        uhr.start();
        EXPECT_THROW(AlproProgrammAusfuehren(lauf, anfrage(), log), EAlproAbbruch);
        // 20 seconds lies well above the 700 ms limit of the hung case and well below the 120
        // seconds of the others. Passing means the program was really stopped and not waited for.
        EXPECT_LT(uhr.elapsed(), 20000);
        if (f.variable)
            qunsetenv(f.variable);

        const QStringList t = log.texte();
        // The fixed three are the command line, the reason and the closing error line. An exit
        // code or a crash adds one line from the program's log, which makes four.
        ASSERT_EQ(t.size(), 3 + f.logZeilen) << t.join(u'\n').toStdString();
        EXPECT_TRUE(t.first().startsWith(lauf.programm + u" -f \""_s));
        EXPECT_EQ(
            log.fehler(), (QStringList{f.grund, u"Programm-Ausführung war nicht erfolgreich!"_s}));
        EXPECT_FALSE(t.contains(u"----------"_s));
        const QStringList dateien = archiv();
        // Three files are expected even where no program could be started.
        EXPECT_EQ(dateien.size(), 3) << dateien.join(u' ').toStdString();
        EXPECT_TRUE(tempDateien().isEmpty()) << tempDateien().join(u' ').toStdString();
    }
}

// An answer far beyond any herd's is neither read nor archived, and the run ends.
TEST_F(AlproProgramm, AnAnswerBeyondItsLimitEndsTheRun)
{
    // 65 MB is just over the limit of 64 MB. The LL suffix makes the product a 64-bit value.
    QFile kanon(m_kanon);
    ASSERT_TRUE(kanon.resize(65LL * 1024 * 1024)); // sparse: nothing is written
    EXPECT_THROW(AlproProgrammAusfuehren(m_lauf, anfrage(), m_log), EAlproAbbruch);
    EXPECT_EQ(m_log.fehler(),
        (QStringList{u"Die Antwort des Melkstands ist zu groß (mehr als 64 MB), sie wurde nicht "
                     "gelesen."_s,
            u"Programm-Ausführung war nicht erfolgreich!"_s}));
    const QStringList dateien = archiv();
    // Request and log are still archived; only the oversized answer is left out, and it must not
    // stay in the temporary folder either.
    ASSERT_EQ(dateien.size(), 2) << dateien.join(u' ').toStdString();
    for (const QString &d : dateien)
        EXPECT_FALSE(d.endsWith(u"ergebnis.ads"_s)) << d.toStdString();
    EXPECT_TRUE(tempDateien().isEmpty()) << tempDateien().join(u' ').toStdString();
}

// A program path with blanks and shell characters is a path, never a command.
TEST_F(AlproProgramm, TheProgramPathIsNeverACommand)
{
    const QString ordner = m_ordner.filePath(u"Melk stand; touch GEHACKT"_s);
    ASSERT_TRUE(QDir().mkpath(ordner));
    const QString programm = QDir(ordner).filePath(u"iso32 $(touch GEHACKT)"_s);
    // QFile::copy takes over the permissions, so the copy can be executed.
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_ALPRO_PROGRAMM), programm));
    m_lauf.programm = programm;
    const QString antwort = AlproProgrammAusfuehren(m_lauf, anfrage(), m_log);
    EXPECT_EQ(lies(antwort), lies(m_kanon));
    // If a shell split the path, touch would create the file in the working directory. The
    // program's own folder is checked as well.
    EXPECT_FALSE(QFileInfo::exists(u"GEHACKT"_s));
    EXPECT_FALSE(QFileInfo::exists(QDir(ordner).filePath(u"GEHACKT"_s)));
}

TEST_F(AlproProgramm, TwoRunsInOneSecondKeepBothArchives)
{
    AlproProgrammAusfuehren(m_lauf, anfrage(), m_log);
    setze("FAKE_ALPRO_ANTWORT", u""_s);
    AlproProgrammAusfuehren(m_lauf, anfrage(), m_log);
    // Two runs with three files each, whether or not the clock moved on to the next second between
    // them.
    EXPECT_EQ(archiv().size(), 6) << archiv().join(u' ').toStdString();

    // The same moment twice, as two runs in one second see it.
    const QDateTime jetzt(QDate(2025, 3, 3), QTime(14, 5, 9, 250));
    QStringList namen;
    for (int i = 0; i < 3; ++i) {
        AlproDateien d{QDir(m_temp).filePath(u"a"_s), QDir(m_temp).filePath(u"b"_s),
            QDir(m_temp).filePath(u"c"_s)};
        // The round number in the answer shows whether an earlier archive was overwritten or a
        // wrong path returned.
        schreibe(d.antwort, "antwort " + QByteArray::number(i));
        schreibe(d.anfrage, "anfrage");
        schreibe(d.log, "log");
        AlproDateien archiviert;
        QString fehler;
        ASSERT_TRUE(AlproArchivieren(d, m_lauf.archivOrdner, jetzt, archiviert, fehler))
            << fehler.toStdString();
        EXPECT_EQ(lies(archiviert.antwort), "antwort " + QByteArray::number(i));
        namen << QFileInfo(archiviert.antwort).fileName()
              << QFileInfo(archiviert.anfrage).fileName() << QFileInfo(archiviert.log).fileName();
    }
    // The first archive has no counter, the next ones get -2 and -3 after the time, and the three
    // files of one run share it. The 250 milliseconds do not appear in the names.
    EXPECT_EQ(namen,
        (QStringList{u"2025.03.03-14-05-09-ergebnis.ads"_s, u"2025.03.03-14-05-09-alproin.ads"_s,
            u"2025.03.03-14-05-09-alprolog.txt"_s, u"2025.03.03-14-05-09-2-ergebnis.ads"_s,
            u"2025.03.03-14-05-09-2-alproin.ads"_s, u"2025.03.03-14-05-09-2-alprolog.txt"_s,
            u"2025.03.03-14-05-09-3-ergebnis.ads"_s, u"2025.03.03-14-05-09-3-alproin.ads"_s,
            u"2025.03.03-14-05-09-3-alprolog.txt"_s}));
}

TEST_F(AlproProgramm, AnArchiveFolderThatCannotBeMadeIsReported)
{
    // A regular file stands where a folder is needed, so creating the path below it must fail.
    schreibe(m_ordner.filePath(u"Datei"_s), "kein Ordner");
    m_lauf.archivOrdner = m_ordner.filePath(u"Datei/Alpro"_s);
    const QString antwort = AlproProgrammAusfuehren(m_lauf, anfrage(), m_log);
    // The run goes on with the answer where it is.
    EXPECT_EQ(lies(antwort), lies(m_kanon));
    // This is the only error line: a failed archive does not count as a failed program, and the
    // run still ends with its dashes.
    EXPECT_EQ(m_log.fehler(),
        QStringList{u"Der Ordner %1 konnte nicht angelegt werden."_s.arg(m_lauf.archivOrdner)});
    EXPECT_EQ(m_log.texte().last(), u"----------"_s);
}

} // namespace

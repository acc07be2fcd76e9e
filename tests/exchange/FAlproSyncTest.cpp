// The "ALPRO Sync" dialog against the stand-in parlour program: a whole run into the database,
// runs that fail, closing during a run, the delete question and the main window's action.
#include "AlproAntwort.h"
#include <support/Testumgebung.h>

#include <exchange/AlproSync.h>
#include <exchange/ExchangeOeffner.h>
#include <exchange/FAlproSync.h>
#include <support/ScriptedResponder.h>

#include <core/mainwindow/Openers.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A day of the parlour: cows 1 and 2 of the herd and 9, which the herd does not know. Cow 1
// milked three times today (05:30, 13:10, 19:40) and twice yesterday and called concentrate;
// cow 2 only a morning yesterday.
AlproAntwort parlourTag()
{
    // Each block is a section number, its item numbers and one row of texts per cow, in the order
    // of the items. The numbers carry no decimal point: "1210" is stored as 12,10, "025" as 2,50
    // and "053000" as 05:30:00. An empty text means there is no value.
    return {
        {390050, {312006}, {{"0003"}}},
        {390002, {300001}, {{"000001"}, {"000002"}, {"000009"}}},
        {390020, {300001, 300197, 300198, 300200, 300201, 300202},
            {{"000001", "0345", "0400", "0212", "0398", "05"},
                {"000002", "0000", "0000", "0000", "0000", "00"},
                {"000009", "0500", "0500", "0400", "0000", "00"}}},
        {390010, {300001, 300130, 300133, 300136, 300139, 300142, 300145, 300148, 300151},
            {{"000001", "1210", "0640", "0720", "", "1150", "1020", "", ""},
                {"000002", "", "", "", "", "0830", "", "", ""},
                {"000009", "0900", "", "", "", "", "", "", ""}}},
        {390011, alproItems({300001}, {{300358, 300365}}),
            {{"000001", "003", "005", "300", "", "002", "008", "", ""}}},
        {390013, alproItems({300001}, {{300103, 300106}, {300119, 300126}, {300366, 300373}}),
            {{"000001", "025", "018", "021", "", "000600", "000400", "000530", "", "000700",
                 "000600", "", "", "053000", "131000", "194000", "", "054500", "170500", "", ""},
                {"000002", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "060000",
                    "", "", ""}}},
    };
}

// Every test gets a small herd, a prepared answer file and a dialog that starts a fake program
// instead of the real one. The fake is steered through environment variables, so these have to be
// set before a run starts.
class FAlproSyncTest : public Testumgebung
{
protected:
    FAlproSyncTest()
        : Testumgebung({.rassen = {Rasse{.bezeichnung = u"Holstein"_s,
                            .kurz = u"HS"_s,
                            .kuhBesamen = 50,
                            .trockenstellen = 224,
                            .sollKalben = 280}}})
    {
    }

    void SetUp() override
    {
        Testumgebung::SetUp();
        // The answer, the recorded requests and the archive all go into this folder, so nothing
        // can run without it.
        ASSERT_TRUE(m_ordner.isValid());
        // Cows 1 to 3 are active (3 is new to the parlour); 4 left the herd.
        for (int knr = 1; knr <= 4; ++knr) {
            // The database ID is the cow number plus 100: cow 3 has ID 103 and ear tag DE 09 000
            // 00103. The stored rows name the ID, while the parlour's texts use the number.
            exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, TRANSPONDER, NAME, GEBDAT, "
                  "GESCHLECHT, STATUS, STATUSEXT, RASSE, VERKAUFT) VALUES (%1, "
                  "'DE 09 000 0010%2', %2, %2, 'Kuh %2', '2019-01-01', 'W', 'L', 'N', 1, %3)"_s
                      .arg(100 + knr)
                      .arg(knr)
                      .arg(knr == 4 ? u"'2024-01-10'"_s : u"NULL"_s)});
        }
        // Cow 3 calved three days ago: the only cow (the others are heifers to the parlour).
        exec({u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
              "VALUES (103, '2024-03-12', 1, 'W')"_s});
        // The complete day is the default answer; a test that wants another one calls antwort()
        // again before its run.
        antwort(alproAntwortText(parlourTag()).toLatin1());
    }

    // The requests the stand-in received, one list of lines per file.
    QList<QStringList> anfragen() const
    {
        // The files are numbered from 1 without gaps, so the first one that cannot be opened ends
        // the list.
        QList<QStringList> ergebnis;
        for (int n = 1;; ++n) {
            QFile f(m_ordner.filePath(u"anfragen/anfrage-%1.ads"_s.arg(n)));
            if (!f.open(QIODevice::ReadOnly))
                return ergebnis;
            // Every line ends with CR LF; skipping empty parts avoids an empty last entry.
            ergebnis << QString::fromLatin1(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        }
    }

    void TearDown() override
    {
        // Environment variables belong to the process and would steer the fake program in the
        // following tests as well.
        for (const char *v :
            {"FAKE_ALPRO_ANTWORT", "FAKE_ALPRO_EXIT", "FAKE_ALPRO_SCHLAFEN", "FAKE_ALPRO_ANFRAGEN"})
            qunsetenv(v);
        Testumgebung::TearDown();
    }

    // Writes the answer to a fixed path, replacing what was there, and points the fake program to
    // it. It can be called again between two runs.
    void antwort(const QByteArray &inhalt)
    {
        const QString pfad = m_ordner.filePath(u"antwort.ads"_s);
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
        qputenv("FAKE_ALPRO_ANTWORT", QFile::encodeName(pfad));
    }

    // The dialog as the main window makes it, pointed at the stand-in program.
    std::unique_ptr<TfrmAlproSync> dialog()
    {
        auto f = std::make_unique<TfrmAlproSync>();
        // The function is called when a run starts, not here. It holds on to the fixture, so the
        // dialog must not outlive the test.
        f->setVorbereitung([this](TAlproSync &t) {
            t.setProgramm(QStringLiteral(FAKE_ALPRO_PROGRAMM));
            t.setArchivOrdner(m_ordner.filePath(u"Protokolle/Alpro"_s));
            // Short enough that a hanging program fails quickly, yet long enough for the test that
            // sets FAKE_ALPRO_SCHLAFEN to 1 and still expects a complete run.
            t.setZeitLimit(std::chrono::milliseconds(1500));
        });
        return f;
    }

    // Keeps events moving until the run is over, looking every 10 ms. After 60 seconds the loop is
    // left in any case, and the check at the end reports a run that hangs. That check leaves only
    // this helper, so the calling test goes on.
    static void warteAufEnde(TfrmAlproSync &f)
    {
        QEventLoop schleife;
        QTimer takt;
        QObject::connect(&takt, &QTimer::timeout, &schleife, [&] {
            if (!f.laeuft())
                schleife.quit();
        });
        takt.start(10);
        QTimer::singleShot(60000, &schleife, &QEventLoop::quit);
        if (f.laeuft())
            schleife.exec();
        ASSERT_FALSE(f.laeuft());
    }

    static QStringList zeilen(const TfrmAlproSync &f)
    {
        QStringList z;
        for (int i = 0; i < f.Protokoll()->count(); ++i)
            z << f.Protokoll()->item(i)->text();
        return z;
    }

    // Reads the first two milkings of each day; the fixed order lets the tests compare whole
    // lists.
    QStringList melken()
    {
        return rows(u"SELECT TIER, DATUM, MENGE1, PLATZ1, FLUSS1, DAUER1, START1, MENGE2, "
                    "PLATZ2, FLUSS2, DAUER2, START2 FROM T_MELKEN ORDER BY TIER, DATUM"_s);
    }
    QStringList futter()
    {
        return rows(
            u"SELECT TIER, DATUM, SORTE1, RATION1 FROM T_FUTTERABRUF ORDER BY TIER, DATUM"_s);
    }

    QTemporaryDir m_ordner;
    ScriptedResponder boxes;
};

// Today's second entry joins cow 1's second and third milkings: 6,40 + 7,20 = 13,60 kg and 4:00 +
// 5:30 = 9:30 minutes, while place 5, flow 1,80 and start 13:10 are those of the second. Cow 9 has
// milk in the answer but no animal in the herd, so she gets no row.
const QStringList kGespeichertMelken = {
    u"101|14.03.2024|11,50|2||00:07:00|05:45:00|10,20|8||00:06:00|17:05:00"_s,
    u"101|15.03.2024|12,10|3|2,50|00:06:00|05:30:00|13,60|5|1,80|00:09:30|13:10:00"_s,
    u"102|14.03.2024|8,30||||06:00:00|||||"_s,
};
// Taken from cow 1's row of section 390020: "0212" and "0345" belong to today, "0398" to
// yesterday. Cow 2 has only zeros there and gets no row.
const QStringList kGespeichertFutter = {
    u"101|14.03.2024|3,98|"_s,
    u"101|15.03.2024|2,12|3,45"_s,
};

TEST_F(FAlproSyncTest, ARunStoresTheParloursDayAndASecondRunAppendsItsLog)
{
    // Makes the fake program keep each request it receives in this folder, where anfragen() reads
    // them.
    qputenv("FAKE_ALPRO_ANFRAGEN", QFile::encodeName(m_ordner.filePath(u"anfragen"_s)));
    auto f = dialog();
    EXPECT_EQ(f->windowTitle(), u"ALPRO Sync"_s);
    EXPECT_EQ(f->Start()->text(), u"Start"_s);
    EXPECT_EQ(f->Schliessen()->text(), u"Schließen"_s);

    f->Start()->click();
    // The click returns while the run is still going on, so the locked button can be seen here.
    EXPECT_FALSE(f->Start()->isEnabled());
    // click() does nothing on a disabled button, so the handler is called directly to reach its
    // own check.
    f->StartClick(); // a second click while the run is on starts nothing
    warteAufEnde(*f);
    EXPECT_TRUE(f->Start()->isEnabled());
    const QStringList erster = zeilen(*f);
    // Exactly one such line shows that the second start did not begin another run.
    EXPECT_EQ(erster.count(u"Daten von ALPRO Prozessor abfragen:"_s), 1);
    EXPECT_TRUE(erster.contains(u"Erhaltene Daten abspeichern"_s))
        << erster.join(u'\n').toStdString();
    EXPECT_EQ(erster.last(), u"Fertig"_s);
    // Entries of FLog begin with a letter for their kind; E marks an error.
    EXPECT_FALSE(f->FLog().join(u'\n').contains(u"\nE"_s)) << f->FLog().join(u'\n').toStdString();
    EXPECT_EQ(melken(), kGespeichertMelken);
    EXPECT_EQ(futter(), kGespeichertFutter);
    // The question, then the updates: the new cow 3 (born 01.01.2019), the parlour's cow 9
    // that no animal has goes without asking; 3 starts at 2.00 kg, then heads for the calving
    // target of 4.00 kg in |400 - 200| x 0.04 + 0.5 = 8 days.
    const QList<QStringList> gesendet = anfragen();
    // Fatal, because the checks below reach into the second and third request by index.
    ASSERT_EQ(gesendet.size(), 3);
    EXPECT_TRUE(gesendet[1].contains(u"VN39000100120190101000003"_s))
        << gesendet[1].join(u'\n').toStdString();
    EXPECT_TRUE(gesendet[1].contains(u"VN390002000009"_s));
    // The line is put together from VN, section 390020, cow 000003 and 0200 for 2.00 kg. The one
    // in the next request has 0400 for 4.00 kg followed by 08 for the days.
    EXPECT_TRUE(gesendet[1].contains(u"VN3900200000030200"_s));
    EXPECT_TRUE(gesendet[2].contains(u"VN390020000003040008"_s))
        << gesendet[2].join(u'\n').toStdString();

    // The same day again: the same rows, the log of both runs one below the other.
    f->Start()->click();
    warteAufEnde(*f);
    const QStringList beide = zeilen(*f);
    EXPECT_EQ(beide.mid(0, erster.size()), erster);
    EXPECT_EQ(beide.count(u"Daten von ALPRO Prozessor abfragen:"_s), 2);
    EXPECT_EQ(beide.last(), u"Fertig"_s);
    // The newest line is the current one, so the list stays scrolled to the end of the log.
    EXPECT_EQ(f->Protokoll()->currentRow(), beide.size() - 1);
    // Storing the same day twice must neither add rows nor sum the joined milkings again.
    EXPECT_EQ(melken(), kGespeichertMelken);
    EXPECT_EQ(futter(), kGespeichertFutter);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(FAlproSyncTest, AFailedRunEndsWithARedLineAndChangesNothing)
{
    // Gives the failing runs something they could damage: a row for cow 1 on the very day the
    // parlour's answer covers.
    exec({u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE1_MOD) "
          "VALUES (101, '2024-03-15', 7.5, 'T')"_s});
    struct Fall
    {
        const char *name;
        // Decides what wert is: with a name it is the value of that environment variable, with
        // null it is the content of the answer file.
        const char *variable;
        QByteArray wert;
        QString fehler;
    };
    const Fall faelle[] = {
        {"program fails", "FAKE_ALPRO_EXIT", "3", u"Programm-Ausführung war nicht erfolgreich!"_s},
        {"program hangs", "FAKE_ALPRO_SCHLAFEN", "20",
            u"Programm-Ausführung war nicht erfolgreich!"_s},
        {"garbled answer", nullptr, "Hier antwortet kein Melkstand\r\n",
            u"Abschnitt 390050 wurde nicht gefunden"_s},
    };
    // Taken once before all cases, so a change made by one failed run would also show in those
    // after it.
    const QStringList melkenVorher = melken();
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        if (fall.variable)
            qputenv(fall.variable, fall.wert);
        else
            antwort(fall.wert);
        auto f = dialog();
        f->StartClick();
        warteAufEnde(*f);
        // Undoes the case's own disturbance, so that the next one fails only for its own reason.
        if (fall.variable)
            qunsetenv(fall.variable);
        else
            antwort(alproAntwortText(parlourTag()).toLatin1());

        const QStringList z = zeilen(*f);
        // Guards the indexes below, which count back three lines from the end.
        ASSERT_GE(z.size(), 3);
        EXPECT_EQ(z.mid(z.size() - 3),
            (QStringList{fall.fehler, u"EAbort: Operation abgebrochen"_s, u"Fertig"_s}));
        // The same index is used for FLog and for the visible list, so both must have one entry
        // per line. Only the error itself is red; the abort line after it is black again.
        const int fehlerZeile = z.size() - 3;
        EXPECT_EQ(f->FLog().at(fehlerZeile), u"E"_s + fall.fehler);
        EXPECT_EQ(f->Protokoll()->item(fehlerZeile)->foreground().color(), QColor(Qt::red));
        EXPECT_EQ(f->Protokoll()->item(fehlerZeile + 1)->foreground().color(), QColor(Qt::black));
        EXPECT_TRUE(f->Start()->isEnabled());
        EXPECT_EQ(melken(), melkenVorher);
        EXPECT_TRUE(futter().isEmpty());
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(FAlproSyncTest, ClosingDuringARunWaitsForItsEnd)
{
    qputenv("FAKE_ALPRO_SCHLAFEN", "1");
    auto f = dialog();
    f->StartClick();
    // Without a run in progress the closing below would have nothing to wait for and the test
    // would prove nothing.
    ASSERT_TRUE(f->laeuft());
    // The call returns only after the run has ended, which is why warteAufEnde() is not needed
    // here.
    f->reject(); // the window's close icon
    EXPECT_FALSE(f->laeuft());
    const QStringList z = zeilen(*f);
    EXPECT_EQ(z.count(u"Warte auf Ende der Verarbeitung..."_s), 1);
    // The closing line is missing although the run was completed and its data stored, so its
    // absence is no sign of a failure here.
    EXPECT_FALSE(z.contains(u"Fertig"_s));
    // The run went on to its end while the dialog waited.
    EXPECT_TRUE(z.contains(u"Erhaltene Daten abspeichern"_s)) << z.join(u'\n').toStdString();
    EXPECT_EQ(melken(), kGespeichertMelken);
}

TEST_F(FAlproSyncTest, TheDeleteQuestionNamesTheCowAndNoKeepsHer)
{
    auto f = dialog();
    // Both start with the opposite of the expected answer, so a question that was never asked
    // makes the test fail.
    bool antwortNein = true;
    bool antwortJa = false;
    // Replaces the function set by dialog(), so program and archive folder have to be given again.
    // The questions are asked in here because this is where the test gets hold of the TAlproSync
    // object.
    f->setVorbereitung([&](TAlproSync &t) {
        antwortNein = t.KuhLoeschenFragen(4);
        antwortJa = t.KuhLoeschenFragen(4);
        t.setProgramm(QStringLiteral(FAKE_ALPRO_PROGRAMM));
        t.setArchivOrdner(m_ordner.filePath(u"Protokolle/Alpro"_s));
    });
    // The answers are used up in this order and must be waiting before the start, since the
    // questions come up during it.
    boxes.press(MsgDlgBtn::No);
    boxes.press(MsgDlgBtn::Yes);
    f->StartClick();
    warteAufEnde(*f);
    EXPECT_FALSE(antwortNein);
    EXPECT_TRUE(antwortJa);
    ASSERT_GE(boxes.shown().size(), 2);
    // The cow number is filled up to three digits, so 4 appears as 004.
    EXPECT_EQ(boxes.texts().first(),
        u"Soll die Kuh\n\n004, Kuh 4, DE 09 000 00104\n\nvom Alpro gelöscht werden?"_s);
    EXPECT_EQ(boxes.shown().first().type, MsgDlgType::Confirmation);
    EXPECT_EQ(boxes.shown().first().defaultButton, 1); // "Nein"
}

TEST_F(FAlproSyncTest, TheMainWindowsActionOpensTheDialog)
{
    // Removing the entry first makes sure that the one found below comes from the registration
    // called here.
    Oeffner().dialoge.erase(Dialog::AlproSync);
    RegistriereExchangeOeffner();
    ASSERT_TRUE(Oeffner().dialoge.contains(Dialog::AlproSync));
    // The opener hands over ownership; without a parent window the dialog is deleted by this
    // pointer alone.
    const std::unique_ptr<QDialog> d = Oeffner().dialoge.at(Dialog::AlproSync)(nullptr);
    EXPECT_NE(qobject_cast<TfrmAlproSync *>(d.get()), nullptr);
}

} // namespace

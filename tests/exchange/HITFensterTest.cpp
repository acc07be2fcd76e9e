// The report window against the fake service, its pages, the sent-report list's parameters and
// the herd-register import on a fixture.
#include "HITFixture.h"

#include <common/HVDebug.h>
#include <controls/HVPropGrid.h>
#include <controls/HVProperties.h>
#include <exchange/FGesendeteHITMeldungen.h>
#include <exchange/FHITAnmeld.h>
#include <exchange/FHITDialog.h>
#include <exchange/FHITImport.h>
#include <exchange/FHITMeldung.h>
#include <exchange/HITFensterHilfen.h>
#include <exchange/HITMeldung.h>
#include <exchange/HITProps.h>

#include <controls/HVDateEdit.h>
#include <fakes/FakeHitServer.h>

#include <core/lists/FInternListeWahl.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives the report window and the import dialog against a fake service on this machine and judges
// them by what they leave in the database, the logs and the message boxes. The helpers point the
// settings at a port, answer the log-on through a global hook, start a run as its button would and
// wait for its end. A test therefore sets up animals, queued reports and the service first, then
// opens the window, walks its pages in order and starts the run. Hooks, settings and tables are
// shared state, so tests with several cases empty the tables they reuse themselves.
class HITFenster : public HITFixture
{
protected:
    void TearDown() override
    {
        // The hooks are globals and some of the lambdas put into them capture locals of a test by
        // reference. They are cleared here, before the base class tears down, so that no later
        // call reaches variables that are gone.
        HITAnmeldungAntwort = nullptr;
        ZeigeHITDialogAntwort = nullptr;
        MeldungKorrigierenAntwort = nullptr;
        HITFixture::TearDown();
    }

    void server(quint16 port)
    {
        // One host is filled in and the other three address settings are emptied, so a run has no
        // second host to turn to and a dead port shows up as a failed connection.
        Einstellungen->StartUpdate();
        Einstellungen->SetValueString(sHITPrimAddr, u"127.0.0.1"_s);
        Einstellungen->SetValueString(sHITPrimIP, QString());
        Einstellungen->SetValueString(sHITSekAddr, QString());
        Einstellungen->SetValueString(sHITSekIP, QString());
        Einstellungen->SetValueInt(sHITNormPort, port);
        Einstellungen->SetValueBool(sHITNormServer, true);
        Einstellungen->EndeUpdate();
    }

    // The service at port on this machine; the log-on dialog is answered with the PIN.
    void dienst(quint16 port)
    {
        server(port);
        // Returning true stands for confirming the dialog. The same PIN is given at each call, so
        // a test whose service refuses it needs its own hook that cancels at some point, or the
        // log-on could be repeated without end.
        HITAnmeldungAntwort = [](QString &, QString &pin, const QString &, bool) {
            pin = u"1234"_s;
            return true;
        };
    }

    // A calf born 01.03.2024 whose birth report is queued; its id.
    int geburtVorgemerkt(const char *geschlecht = "W")
    {
        // Report kind 8 is a birth. The report is tied to the calf through TIER and brings neither
        // an ear tag nor extra data of its own.
        const int kalb = tier(u"DE 09 123 45678"_s, u"Kalb"_s, QDate(2024, 3, 1), geschlecht);
        exec(u"INSERT INTO T_HITMELDUNGEN (TIER, MELDUNG, DATUM) VALUES (:T, 8, '2024-03-01')"_s,
            {{u"T"_s, kalb}});
        return kalb;
    }

    // A port where nothing listens any more.
    static quint16 toterPort()
    {
        // The temporary server gets a real port and gives it up on return; the number is read
        // before the destructor runs.
        FakeHitServer weg;
        return weg.port();
    }

    // One run of a window's thread as its button starts it, waited for.
    template <class Fenster> static void lauf(Fenster &fenster, void (Fenster::*start)())
    {
        // The end signal is connected before the start, so a run that ends quickly is not missed.
        // The timer limits the wait to 30 seconds; after that the loop ends although the thread
        // still runs, which is why senden and importieren check LaeuftThread afterwards.
        QEventLoop schleife;
        QObject::connect(&fenster, &Fenster::laufBeendet, &schleife, &QEventLoop::quit);
        QTimer::singleShot(30000, &schleife, &QEventLoop::quit);
        (fenster.*start)();
        // A start that is refused, or a run already over, leaves no thread. Entering the loop then
        // would wait for the timer, because a quit sent before exec has no effect.
        if (fenster.LaeuftThread())
            schleife.exec();
    }

    // Through the pages to the list of reports to send.
    static void zurSendeSeite(TfrmHITMeldung &fenster)
    {
        // A fatal assertion in a helper leaves just the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well. The pages are taken one by one because
        // a page change also stores what was edited and can refuse.
        ASSERT_TRUE(fenster.SeiteWechseln(1));
        ASSERT_TRUE(fenster.SeiteWechseln(2));
    }

    // One send run, as "Melden" starts it.
    static void senden(TfrmHITMeldung &fenster)
    {
        lauf(fenster, &TfrmHITMeldung::MeldenClick);
        ASSERT_FALSE(fenster.LaeuftThread());
    }

    // One import run of the dialog, as "Importieren" starts it.
    static void importieren(TfrmHITImport &dialog)
    {
        lauf(dialog, &TfrmHITImport::ImportClick);
        ASSERT_FALSE(dialog.LaeuftThread());
    }

    // A register row (with its field names) of a cow on the farm since 01.01.2020.
    static QByteArray registerZeile(const FakeHitServer::Zeile &z,
        const QByteArray &lom = "276000912345678", const QByteArray &geboren = "01.01.2020",
        const QByteArray &betrieb = kBetrieb)
    {
        // Names and values pair up by position. This first line of a register carries the field
        // names; a following line with severity -2 can leave them out and must then keep the order
        // LOM, GEB_DATR, GESCHL_X, BNR15, DAT_EIN.
        return FakeHitServer::antwort('%', z, -1, 0, "#BESTREG",
            {"LOM", "GEB_DATR", "GESCHL_X", "BNR15", "DAT_EIN"},
            {lom, geboren, "W", betrieb, "01.01.2020"});
    }

    // The end line of a register the service gives whole.
    static QByteArray registerEnde(const FakeHitServer::Zeile &z, const QByteArray &text)
    {
        return FakeHitServer::antwort('=', z, 0, 0, "BETRD", {}, {text});
    }

    static void bild(QWidget &w, const QString &name)
    {
        // Pictures are made just when the environment variable names a folder; a normal run leaves
        // the window hidden. The events are processed between show and grab so that the layout is
        // done before the picture is taken.
        const QByteArray ordner = qgetenv("HV_BOVARO_BILDER");
        if (ordner.isEmpty())
            return;
        w.show();
        QApplication::processEvents();
        w.grab().save(QDir(QString::fromLocal8Bit(ordner)).filePath(name));
    }
};

FakeHitServer::Antwort eine(const QByteArray &zeile)
{
    // The inner braces are the list of lines. The second member keeps its default here; the case
    // that breaks off in the middle of a register sets it to true.
    return FakeHitServer::Antwort{{zeile}};
}

// The service's plain acceptance of a line.
FakeHitServer::Antwort ok(const FakeHitServer::Zeile &z)
{
    return eine(FakeHitServer::antwort('=', z, 0, 0, z.meldung));
}

// A service that answers the register request with what rs gives and accepts everything else.
FakeHitServer::Skript bestandsregister(const FakeHitServer::Skript &rs)
{
    // The script is captured by value because the result outlives the temporary lambda passed in.
    // The log-on is not an RS action, so it is accepted through ok.
    return [rs](const FakeHitServer::Zeile &z) { return z.aktion == "RS" ? rs(z) : ok(z); };
}

} // namespace

// One run meets the three outcomes together: the birth is accepted, the arrival is questioned and
// accepted after a correction, the departure is refused. Accepted reports must move from the queue
// to the sent table while the refused one stays queued.
TEST_F(HITFenster, ReportsAreSentQuestionedCorrectedAndRefusedAsTheServiceAnswers)
{
    const int kalb = tier(u"DE 09 123 45678"_s, u"Kalb"_s, QDate(2024, 3, 1));
    const int zugang = tier(u"DE 09 123 45679"_s, u"Zugang"_s, QDate(2022, 1, 1));
    const int abgang = tier(u"DE 09 123 45680"_s, u"Abgang"_s, QDate(2020, 1, 1));
    exec(u"UPDATE T_STAMMDATEN SET GEKAUFT = '2024-03-05' WHERE ID = :ID"_s, {{u"ID"_s, zugang}});
    exec(u"UPDATE T_STAMMDATEN SET VERKAUFT = '2024-03-06' WHERE ID = :ID"_s, {{u"ID"_s, abgang}});
    // The kinds are 8 for the birth, 14 for the arrival and 3 for the departure. The birth alone
    // brings extra data; the other two bind an empty value.
    for (const auto &[t, art] : {std::pair{kalb, 8}, std::pair{zugang, 14}, std::pair{abgang, 3}})
        exec(u"INSERT INTO T_HITMELDUNGEN (TIER, MELDUNG, DATUM, DATEN) VALUES (:T, :M, "
             "'2024-03-10', :D)"_s,
            {{u"T"_s, t}, {u"M"_s, art},
                {u"D"_s, art == 8 ? db::Value(u"MEHRLING=1;VERLAUF=0"_s) : db::Value()}});

    FakeHitServer hit;
    hit.setSkript([](const FakeHitServer::Zeile &z) {
        // The first PIN the test gives is refused with severity 3, which makes the window ask
        // again and hand the service's text to the log-on dialog.
        if (z.meldung == "LOGON")
            return z.wert("PIN") == "1234"
                ? eine(FakeHitServer::antwort('=', z, 0, 0, "LOGON"))
                : eine(FakeHitServer::antwort('=', z, 3, 171, "LOGON", {}, {"PIN ist falsch"}));
        if (z.aktion == "RS")
            return eine(
                FakeHitServer::antwort('=', z, -1, 0, "VORGANG", {}, {"0", "01.03.2024/12:00"}));
        if (z.meldung == "GEBURT")
            return eine(FakeHitServer::antwort('=', z, 0, 0, "GEBURT", {}, {"gespeichert"}));
        // Severity 2 raises a question and severity 1 still counts as accepted. The queued arrival
        // does not carry 04.03.2024, so it passes just after the correction hook has put that date
        // in.
        if (z.meldung == "ZUGANG")
            return z.wert("ZUGA_DAT") == "04.03.2024"
                ? eine(FakeHitServer::antwort('=', z, 1, 200, "ZUGANG", {}, {"Zugang ok"}))
                : eine(FakeHitServer::antwort('=', z, 2, 500, "ZUGANG", {}, {"Datum pruefen"}));
        if (z.meldung == "ABGANG")
            return eine(FakeHitServer::antwort('=', z, 3, 600, "ABGANG", {}, {"Tier unbekannt"}));
        return ok(z);
    });
    server(hit.port());

    QStringList fehlerTexte;
    HITAnmeldungAntwort = [&](QString &name, QString &pin, const QString &fehler, bool istHIT) {
        // The first call brings no error text and gets the wrong PIN 9876; the second brings the
        // refusal and gets 1234. The PIN must arrive empty both times, so a refused one is not
        // offered again.
        EXPECT_TRUE(istHIT);
        EXPECT_EQ(name, QString::fromLatin1(kBetrieb));
        EXPECT_TRUE(pin.isEmpty());
        fehlerTexte << fehler;
        pin = fehler.isEmpty() ? u"9876"_s : u"1234"_s;
        return true;
    };
    QStringList formen;
    // A form that offers hkRichtig is answered with Ok and any other with Cancel, so one hook
    // serves the question and the refusal alike.
    ZeigeHITDialogAntwort = [&](const QString &text, THITDialogTyp, const QList<THITKnopf> &k) {
        formen << text;
        return k.contains(hkRichtig) ? ModalResult::Ok : ModalResult::Cancel;
    };
    MeldungKorrigierenAntwort = [](THITPBefehl &b) {
        // Feld and Daten run in parallel: the position of a field number in Feld is the position
        // of its value in Daten. The name has to be looked up through hit::feld, since the command
        // holds numbers.
        for (size_t i = 0; i < b.Feld.size(); ++i)
            if (hit::feld(b.Feld[i]).name == "ZUGA_DAT")
                b.Daten[i] = "04.03.2024";
        return true;
    };

    TfrmHITMeldung fenster;
    ASSERT_NO_FATAL_FAILURE(zurSendeSeite(fenster));
    EXPECT_EQ(fenster.SendeListe->rowCount(), 3);
    bild(fenster, u"hit-meldung-vorher.png"_s);
    ASSERT_NO_FATAL_FAILURE(senden(fenster));
    bild(fenster, u"hit-meldung-nachher.png"_s);

    EXPECT_EQ(fehlerTexte, (QStringList{QString(), u"PIN ist falsch"_s}));
    EXPECT_EQ(formen.size(), 2); // the question and the refusal
    // The questioned first attempt leaves no row. The arrival appears once, with the severity and
    // text of the answer to the corrected report.
    EXPECT_EQ(rows(u"SELECT MELDUNG, TIER, BETRIEB, SCHWERE, ERGEBNIS FROM T_HIT_GESENDET "
                   "ORDER BY ID"_s),
        (QStringList{u"GEBURT|DE 09 123 45678|276090000000001|0|gespeichert"_s,
            u"ZUGANG|DE 09 123 45679|276090000000001|1|Zugang ok"_s}));
    EXPECT_EQ(
        rows(u"SELECT TIER, MELDUNG FROM T_HITMELDUNGEN"_s), QStringList{u"%1|3"_s.arg(abgang)});
    // Farm numbers go out without blanks; two log-ons, the question re-sent once corrected.
    int logons = 0;
    int zugaenge = 0;
    for (const FakeHitServer::Zeile &z : hit.zeilen()) {
        logons += z.meldung == "LOGON";
        zugaenge += z.meldung == "ZUGANG";
        // Lines without a farm number give an empty value and are passed over; those that have one
        // must send it as 15 digits in a row.
        if (!z.wert("BNR15").isEmpty()) {
            EXPECT_EQ(z.wert("BNR15"), QByteArray(kBetrieb));
        }
    }
    EXPECT_EQ(logons, 2);
    EXPECT_EQ(zugaenge, 2);

    // The log file holds the dialogue, never a PIN.
    QFile datei(fenster.HITProtokoll().Datei());
    // The log is read back from disk rather than from the window's memory, so this also proves
    // that the file was written.
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly)) << datei.fileName().toStdString();
    EXPECT_EQ(QFileInfo(datei).dir().dirName(), u"Protokolle"_s);
    const QString log = QString::fromUtf8(datei.readAll());
    EXPECT_TRUE(log.contains(u"> Anmeldung 276090000000001"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Geburt"_s));
    EXPECT_TRUE(log.contains(u"Fertig"_s));
    // An ear tag written without blanks, such as 276000912345678, contains 1234 as well. The check
    // holds as long as the log shows such tags with blanks or not at all.
    EXPECT_FALSE(log.contains(u"1234"_s));
    EXPECT_FALSE(log.contains(u"9876"_s));
}

// The first report points to Anna by TIER but carries Berta's ear tag in LOM. Joining by the tag
// would list it under Berta or twice. The second has no animal at all and must live on its own
// data.
TEST_F(HITFenster, PageOneJoinsByTheAnimalAndWritesAChangedKind)
{
    const int a = tier(u"DE 09 123 45678"_s, u"Anna"_s, QDate(2020, 1, 1));
    // Another animal carries the report's old ear tag: the report still shows once.
    tier(u"DE 09 999 99999"_s, u"Berta"_s, QDate(2020, 1, 1));
    exec(u"INSERT INTO T_HITMELDUNGEN (ID, TIER, MELDUNG, DATUM, LOM) VALUES (1, :T, 3, "
         "'2024-03-01', 'DE 09 999 99999')"_s,
        {{u"T"_s, a}});
    exec(u"INSERT INTO T_HITMELDUNGEN (ID, MELDUNG, DATUM, LOM, DATEN) VALUES (2, 8, "
         "'2024-02-01', 'DE 09 555 55555', 'TIERNAME=Lotte')"_s);

    TfrmHITMeldung fenster;
    const auto zeilen = fenster.LadeMeldungen(true);
    ASSERT_EQ(zeilen.size(), 2u);
    QStringList namen;
    // Rows can lack items, hence the null checks. Column 1 is the name and column 3 the birth
    // date. Lotte has no animal record, so her name comes from DATEN and her birth date is the
    // date of the birth report, 01.02.2024.
    for (int r = 0; r < fenster.Seite1Grid->rowCount(); ++r)
        if (auto *item = fenster.Seite1Grid->item(r, 1))
            namen << item->text() + u'/'
                    + (fenster.Seite1Grid->item(r, 3) ? fenster.Seite1Grid->item(r, 3)->text()
                                                      : QString());
    EXPECT_TRUE(namen.contains(u"Anna/01.01.2020"_s)) << namen.join(u',').toStdString();
    EXPECT_TRUE(namen.contains(u"Lotte/01.02.2024"_s)) << namen.join(u',').toStdString();

    bild(fenster, u"hit-meldung-seite1.png"_s);
    // "Tod" instead of "Abgang" and the birth left out.
    for (int r = 0; r < fenster.Seite1Grid->rowCount(); ++r) {
        QTableWidgetItem *melden = fenster.Seite1Grid->item(r, 0);
        // The report's ID is kept under UserRole + 1 of the first column. A row without it is not
        // a report and must not be touched.
        if (!melden || !melden->data(Qt::UserRole + 1).isValid())
            continue;
        if (melden->data(Qt::UserRole + 1).toInt() == 2)
            melden->setCheckState(Qt::Unchecked);
        // The chosen kind travels as the dynamic property hitArt of the cell's widget. Setting it
        // here stands in for a choice by the user; 13 is the death report.
        if (QWidget *w = fenster.Seite1Grid->cellWidget(r, 4))
            w->setProperty("hitArt", 13);
    }
    // Leaving page one is what writes the changed kind to the database; up to here the row still
    // holds 3.
    ASSERT_TRUE(fenster.SeiteWechseln(1));
    EXPECT_EQ(rows(u"SELECT MELDUNG FROM T_HITMELDUNGEN WHERE ID = 1"_s), QStringList{u"13"_s});
    EXPECT_EQ(fenster.Seite2Liste->count(), 1);
    bild(fenster, u"hit-meldung-details.png"_s);
    ASSERT_TRUE(fenster.SeiteWechseln(2));
    EXPECT_EQ(fenster.SendeListe->rowCount(), 1);
    // Unticking keeps a report out of this run but does not delete it, so both rows are still
    // queued while one goes on to the send page.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_HITMELDUNGEN"_s), QStringList{u"2"_s});
}

// Adding a new report while a birth is open must first store the open edits. No save is called in
// between, so the changed calf shows that NeueMeldung does it.
TEST_F(HITFenster, EditedBirthUpdatesTheCalfAndANewReportIsQueued)
{
    const int kalb = geburtVorgemerkt("M");
    TfrmHITMeldung fenster;
    ASSERT_TRUE(fenster.SeiteWechseln(1));
    THVProperties &p = fenster.DetailsGrid->properties();
    // The properties are addressed by position below: 2 is the birth date, 3 the breed and 4 the
    // sex. A change in their order breaks this test even if the window works.
    ASSERT_GE(p.count(), 7);
    EXPECT_EQ(p.item(4).value(), u"2"_s); // male
    // The short date is read as 02.03.2024, the breed code SBT is stored as breed 2, and sex 1
    // ends up as W in the animal's record.
    p.item(2).setValue(u"2.3.24"_s);
    p.item(3).setValue(u"SBT"_s);
    p.item(4).setValue(u"1"_s);
    fenster.NeueMeldung(11);
    EXPECT_EQ(rows(u"SELECT GEBDAT, GESCHLECHT, RASSE FROM T_STAMMDATEN WHERE ID = %1"_s.arg(kalb)),
        QStringList{u"02.03.2024|W|2"_s});
    EXPECT_EQ(rows(u"SELECT MELDUNG, DATUM, BETRIEB FROM T_HITMELDUNGEN WHERE TIER IS NULL"_s),
        QStringList{u"11|15.03.2024|276090000000001"_s});
    EXPECT_EQ(fenster.Seite2Liste->count(), 2);
}

namespace {

// Gives the first property whose name fits, or null. The pointer leads into the grid's own list,
// so it must not be used after the window is gone.
THVPropertiesItem *eigenschaft(THVProperties &p, const std::function<bool(const QString &)> &passt)
{
    for (int i = 0; i < p.count(); ++i)
        if (passt(p.item(i).name()))
            return &p.item(i);
    return nullptr;
}

} // namespace

// An arrival date belongs in GEKAUFT, while departure and death both end in VERKAUFT. Each case
// edits the report's date and expects it in the animal and in the report.
TEST_F(HITFenster, TheReportDateReachesTheAnimalsArrivalOrDeparture)
{
    struct Fall
    {
        const char *name;
        int meldung;
        const char *spalte;
    };
    const Fall faelle[] = {
        {"Zugang", 14, "GEKAUFT"},
        {"Abgang", 3, "VERKAUFT"},
        {"Tod", 13, "VERKAUFT"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // The cases reuse one ear tag, so the animal of the case before has to go. Its report is
        // deleted first because it points to the animal.
        exec(u"DELETE FROM T_HITMELDUNGEN"_s);
        exec(u"DELETE FROM T_STAMMDATEN"_s);
        const int t = tier(u"DE 09 123 45678"_s, u"Anna"_s, QDate(2020, 1, 1));
        exec(u"INSERT INTO T_HITMELDUNGEN (TIER, MELDUNG, DATUM) VALUES (:T, :M, '2024-03-10')"_s,
            {{u"T"_s, t}, {u"M"_s, f.meldung}});
        TfrmHITMeldung fenster;
        ASSERT_TRUE(fenster.SeiteWechseln(1));
        // The date property is named differently for each kind, so it is found by its ending. The
        // birth date ends the same way and has to be excluded.
        THVPropertiesItem *datum = eigenschaft(fenster.DetailsGrid->properties(),
            [](const QString &n) { return n.endsWith(u"datum"_s) && !n.startsWith(u"Geburt"_s); });
        ASSERT_NE(datum, nullptr);
        datum->setValue(u"2.3.24"_s);
        ASSERT_TRUE(fenster.DetailsSpeichern());
        EXPECT_EQ(
            rows(u"SELECT %1 FROM T_STAMMDATEN WHERE ID = %2"_s.arg(QString::fromLatin1(f.spalte))
                     .arg(t)),
            QStringList{u"02.03.2024"_s});
        EXPECT_EQ(rows(u"SELECT DATUM FROM T_HITMELDUNGEN"_s), QStringList{u"02.03.2024"_s});
    }
}

// A refused save has to be complete: neither the animal nor the report may change, the window must
// stay on its page, and the typed ear tag must remain for the user to correct.
TEST_F(HITFenster, AnEarTagOfAnotherAnimalIsRefusedAndTheEditStays)
{
    const int anna = tier(u"DE 09 123 45678"_s, u"Anna"_s, QDate(2020, 1, 1));
    tier(u"DE 09 999 99999"_s, u"Berta"_s, QDate(2020, 1, 1));
    exec(u"INSERT INTO T_HITMELDUNGEN (TIER, MELDUNG, DATUM) VALUES (:T, 3, '2024-03-10')"_s,
        {{u"T"_s, anna}});
    TfrmHITMeldung fenster;
    ASSERT_TRUE(fenster.SeiteWechseln(1));
    THVPropertiesItem *lom = eigenschaft(
        fenster.DetailsGrid->properties(), [](const QString &n) { return n == u"Ohrmarke"_s; });
    ASSERT_NE(lom, nullptr);
    lom->setValue(u"DE 09 999 99999"_s);
    ScriptedResponder boxen;
    EXPECT_FALSE(fenster.DetailsSpeichern());
    // Changing the page saves too and meets the same refusal, so the conflict cannot be passed by
    // moving on.
    EXPECT_FALSE(fenster.SeiteWechseln(2));
    ASSERT_FALSE(boxen.texts().isEmpty());
    EXPECT_TRUE(boxen.texts().first().startsWith(
        u"Ein Tier mit dieser Ohrmarkennummer ist bereits vorhanden"_s))
        << boxen.texts().first().toStdString();
    EXPECT_EQ(lom->value(), u"DE 09 999 99999"_s); // kept for correction
    // The departure's date would normally go into VERKAUFT. That the column is still empty shows
    // that the save did not get halfway before it was refused.
    EXPECT_EQ(rows(u"SELECT NUMMER, VERKAUFT FROM T_STAMMDATEN WHERE ID = %1"_s.arg(anna)),
        QStringList{u"DE 09 123 45678|"_s});
    EXPECT_EQ(rows(u"SELECT DATUM FROM T_HITMELDUNGEN"_s), QStringList{u"10.03.2024"_s});
}

TEST_F(HITFenster, AnEngineErrorReachesTheUserAsAGermanSentence)
{
    ScriptedResponder boxen;
    // The unknown column makes the engine refuse the statement. FensterAktion has to catch the
    // exception, show exactly one box and report the failure as false instead of letting it
    // escape.
    EXPECT_FALSE(FensterAktion([] {
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta, u"SELECT GIBT_ES_NICHT FROM T_STAMMDATEN"_s);
        q.execute();
    }));
    ASSERT_EQ(boxen.texts().size(), 1);
    for (const char *technik : {"SQL", "GDS", "GIBT_ES_NICHT", "Dynamic"})
        EXPECT_FALSE(boxen.texts()[0].contains(QLatin1StringView(technik)))
            << boxen.texts()[0].toStdString();
}

// The range is entered backwards on purpose. The arguments must come out in order, with the day
// after the last as their end: 31.03. becomes 2024-04-01. The single F among the seven flags is
// the unticked death report.
TEST_F(HITFenster, SentListTakesTheDayAfterTheLastAndSwapsTheRange)
{
    TfrmGesendeteHITMeldungen dialog;
    dialog.von->setDate(QDate(2024, 3, 31));
    dialog.bis->setDate(QDate(2024, 3, 1));
    dialog.Tod->setChecked(false);
    EXPECT_EQ(
        dialog.Argumente(), u"'2024-03-01', '2024-04-01', 'T', 'T', 'T', 'T', 'T', 'F', 'T'"_s);
    dialog.UpdateData();
    // The settings keep the range as the user means it, swapped but with 31.03. as its last day.
    // Storing the day after instead would lengthen the range each time the dialog is used.
    EXPECT_EQ(Einstellungen->GetValueDate(sGesendeteHITMeldungenVon), QDate(2024, 3, 1));
    EXPECT_EQ(Einstellungen->GetValueDate(sGesendeteHITMeldungenBis), QDate(2024, 3, 31));
    EXPECT_FALSE(Einstellungen->GetValueBool(sGesendeteHITMeldungenTod));
    EXPECT_EQ(dialog.Designs->Designs().size(), 1); // the shipped design
}

// Feeds answer parts straight into the dialog, without a service, to check storing and reconciling
// on their own. Three register rows, one of them a repeat, must become two animals with one stay
// each.
TEST_F(HITFenster, RegisterRowsAreStoredDeduplicatedAndReconciled)
{
    TfrmHITImport dialog;
    auto teil = [](const char *meldung, std::vector<const char *> felder,
                    std::vector<const char *> werte) {
        // Builds one part with severity -1. Field names are turned into their numbers as the
        // dialog receives them; an empty list stands for a part that sends values alone.
        THITPAntwort a;
        a.Ergebnis.Schwere = -1;
        a.MeldungText = meldung;
        for (const char *f : felder)
            a.Feld.push_back(hit::feldIndex(f));
        for (const char *w : werte)
            a.TextListe.emplace_back(w);
        return a;
    };
    // The value lists below follow this order by position, so a field added here needs a value in
    // each of the three rows.
    const std::vector<const char *> felder{"LOM", "LOM_X", "GEB_DATR", "RASSE", "GESCHL_X", "BNR15",
        "LOM_MUT", "LOM_MUTX", "LOM_A", "TIER_EINX", "DAT_EIN", "BNR15_VB", "TIER_AUSX", "DAT_AUS",
        "BNR15_NB"};
    dialog.Antwort(teil("#BESTREG", felder,
        {"276000912345678", "DE 09 123 45678", "01.01.2020", "1", "W", kBetrieb, "%--", "", "", "G",
            "01.01.2020", "", "", "", ""}));
    // The same row again, without field names: the names of the part before stay in force.
    dialog.Antwort(teil("", {},
        {"276000912345678", "DE 09 123 45678", "01.01.2020", "1", "W", kBetrieb, "%--", "", "", "G",
            "01.01.2020", "", "", "", ""}));
    // This row has no readable tag in LOM_X, so DE 09 123 45679 has to be formed from
    // 276000912345679, and the mother's tag likewise. Its leaving date 01.03.2024 becomes
    // VERKAUFT. In the first row the mother is %--, which must be stored as no mother.
    dialog.Antwort(teil("", {},
        {"276000912345679", "", "02.02.2023", "1", "M", kBetrieb, "276000912345678", "", "", "G",
            "02.02.2023", "", "A", "01.03.2024", "276090000000099"}));
    dialog.Antwort(teil("#TIERSTAM", {"LOM"}, {"276000912345690"})); // not the register
    // This query does not see the dialog's open transaction, so zero means that the rows received
    // so far can still be dropped as a whole.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_HIT_BESTANDSREGISTER"_s), QStringList{u"0"_s})
        << "not committed before the end";
    dialog.Nachbearbeitung();
    EXPECT_EQ(rows(u"SELECT NUMMER, GESCHLECHT, MUTTERNR, VERKAUFT FROM T_STAMMDATEN "
                   "ORDER BY NUMMER"_s),
        (QStringList{u"DE 09 123 45678|W||"_s, u"DE 09 123 45679|M|DE 09 123 45678|01.03.2024"_s}));
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_STAELLE"_s), QStringList{u"2"_s});
    // The register table is just a stopover: once the animals are reconciled it is empty again.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_HIT_BESTANDSREGISTER"_s), QStringList{u"0"_s});
    const auto &log = dialog.HITProtokoll().Protokoll();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1].Text, u"- Duplikate entfernen"_s);
}

// A whole import over the wire: log-on, register, reconciling, closing box. The second animal
// comes in a line without field names and with an empty arrival date, and must still get its stay.
TEST_F(HITFenster, ImportFetchesTheRegisterOfEachChosenHolding)
{
    FakeHitServer hit;
    hit.setSkript(bestandsregister([](const FakeHitServer::Zeile &z) {
        return FakeHitServer::Antwort{{
            registerZeile(z),
            // Day and month as the service also writes them: one digit.
            FakeHitServer::antwort(
                '%', z, -2, 0, "", {}, {"276000912345679", "5.5.2021", "M", kBetrieb, ""}),
            registerEnde(z, "2 Tiere"),
        }};
    }));
    dienst(hit.port());
    ScriptedResponder antworten;
    antworten.press(MsgDlgBtn::OK); // "Der Import ist abgeschlossen"
    TfrmHITImport dialog;
    lauf(dialog, &TfrmHITImport::ImportClick);
    EXPECT_EQ(antworten.texts(), QStringList{u"Der Import ist abgeschlossen"_s});
    EXPECT_EQ(rows(u"SELECT NUMMER, GESCHLECHT FROM T_STAMMDATEN ORDER BY NUMMER"_s),
        (QStringList{u"DE 09 123 45678|W"_s, u"DE 09 123 45679|M"_s}));
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_STAELLE"_s), QStringList{u"2"_s});
    bool pinImLog = false;
    // As with the report log, an ear tag without blanks would contain 1234 too and make this check
    // fail.
    for (const TProtokollEintrag &e : dialog.HITProtokoll().Protokoll())
        pinImLog = pinImLog || e.Text.contains(u"1234"_s);
    EXPECT_FALSE(pinImLog);
}

// Each case spoils the register in another way. The run uses the mode that may delete animals, so
// an import that took the fragment for the whole register would remove Anna and Berta.
TEST_F(HITFenster, AnIncompleteRegisterDeletesNoAnimalAndSaysWhy)
{
    struct Fall
    {
        const char *name;
        bool dienstDa;
        FakeHitServer::Skript skript;
        // Text the closing box must contain as the reason; in several cases this is the number of
        // the holding concerned.
        QString imText;
        // What the box must say about stored rows. Just the case with a refused end line replaces
        // this default, because there one received row is reported.
        QString zeilen = u"Es wurden keine Zeilen des Bestandsregisters gespeichert"_s;
    };
    const Fall faelle[] = {
        {"kein Server", false, {}, u"Verbindungsfehler 127.0.0.1"_s},
        {"PIN abgelehnt", true,
            [](const FakeHitServer::Zeile &z) {
                if (z.meldung == "LOGON")
                    return eine(
                        FakeHitServer::antwort('=', z, 3, 171, "LOGON", {}, {"PIN ist falsch"}));
                return ok(z);
            },
            QString::fromLatin1(kBetrieb)},
        {"Abbruch im Register", true, bestandsregister([](const FakeHitServer::Zeile &z) {
             // The connection ends after one good row and without an end line, so the register
             // cannot be known to be whole.
             return FakeHitServer::Antwort{{registerZeile(z)}, true};
         }),
            QString::fromLatin1(kBetrieb)},
        {"Zeile abgelehnt", true, bestandsregister([](const FakeHitServer::Zeile &z) {
             // 31 February does not exist, so the row is refused although the service closes the
             // register normally. One refused row is enough to make the import incomplete.
             return FakeHitServer::Antwort{
                 {registerZeile(z, "276000912345678", "31.02.2020"), registerEnde(z, "1 Tier")}};
         }),
            u"1 Zeile(n) des Bestandsregisters wurden abgelehnt"_s},
        {"Register abgelehnt", true, bestandsregister([](const FakeHitServer::Zeile &z) {
             return FakeHitServer::Antwort{{registerZeile(z),
                 FakeHitServer::antwort('=', z, 3, 900, "BETRD", {}, {"zu viele Daten"})}};
         }),
            QString::fromLatin1(kBetrieb), u"1 empfangene Zeile(n)"_s},
        // Accepted, but it names no animal: a wrong period or a holding without stays.
        {"leeres Register", true, bestandsregister([](const FakeHitServer::Zeile &z) {
             return eine("=" + QByteArray::number(z.haupt) + ":0/0:BETRD::Keine Daten im Zeitraum");
         }),
            u"nennt kein Tier: "_s + QString::fromLatin1(kBetrieb)},
    };
    const int anna = tier(u"DE 09 111 22222"_s, u"Anna"_s, QDate(2019, 1, 1));
    tier(u"DE 09 111 22223"_s, u"Berta"_s, QDate(2019, 2, 1));
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        quint16 port = toterPort();
        std::unique_ptr<FakeHitServer> hit;
        if (f.dienstDa) {
            hit = std::make_unique<FakeHitServer>();
            hit->setSkript(f.skript);
            port = hit->port();
        }
        server(port);
        // The first log-on is confirmed and the next is cancelled. Without the cancel, the case
        // with the refused PIN would ask again and again.
        int anmeldungen = 0;
        HITAnmeldungAntwort = [&](QString &, QString &pin, const QString &, bool) {
            pin = u"1234"_s;
            return ++anmeldungen == 1; // the repeated login after a refusal is cancelled
        };
        ScriptedResponder antworten;
        antworten.press(MsgDlgBtn::Yes); // the warning of the unsafe mode
        TfrmHITImport dialog;
        dialog.SichererModus->setChecked(false);
        ASSERT_NO_FATAL_FAILURE(importieren(dialog));

        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), QStringList{u"2"_s});
        EXPECT_EQ(rows(u"SELECT NAME FROM T_STAMMDATEN WHERE ID = %1"_s.arg(anna)),
            QStringList{u"Anna"_s});
        const QStringList texte = antworten.texts();
        ASSERT_FALSE(texte.isEmpty());
        EXPECT_FALSE(texte.join(u'\n').contains(u"abgeschlossen"_s))
            << texte.join(u'\n').toStdString();
        // The last box is checked because the warning of the unsafe mode can come before it.
        EXPECT_TRUE(texte.last().startsWith(u"Der Import ist nicht vollständig."_s))
            << texte.last().toStdString();
        EXPECT_TRUE(texte.last().contains(f.imText)) << texte.last().toStdString();
        EXPECT_TRUE(texte.last().contains(f.zeilen)) << texte.last().toStdString();
        EXPECT_TRUE(texte.last().contains(u"keine Tiere angelegt, geändert oder gelöscht"_s));
        // Besides the unchanged herd, the log must show that reconciling was not even started.
        bool nachbearbeitet = false;
        for (const TProtokollEintrag &e : dialog.HITProtokoll().Protokoll())
            nachbearbeitet = nachbearbeitet || e.Text.contains(u"Nachbearbeitung der"_s);
        EXPECT_FALSE(nachbearbeitet);
        // A case may leave received rows behind, so the table is emptied before the next one.
        exec(u"DELETE FROM T_HIT_BESTANDSREGISTER"_s);
    }
}

TEST_F(HITFenster, ARunWorksOnlyOnTheRegisterRowsItReceived)
{
    // Run 1 breaks off on a refused row after an animal arrived; run 2 is whole and does not
    // name that animal: it must not come into the herd.
    int laeufe = 0;
    FakeHitServer hit;
    hit.setSkript(bestandsregister([&](const FakeHitServer::Zeile &z) {
        // One holding is asked for per run, so counting register requests counts runs.
        ++laeufe;
        FakeHitServer::Antwort a;
        if (laeufe == 1) {
            a.zeilen << registerZeile(z, "276000912399999");
            a.zeilen << FakeHitServer::antwort('%', z, -2, 0, "", {},
                {"276000912345670", "31.02.2020", "W", kBetrieb, "01.01.2020"});
        } else {
            a.zeilen << registerZeile(z);
        }
        a.zeilen << registerEnde(z, "fertig");
        return a;
    }));
    dienst(hit.port());
    ScriptedResponder antworten;
    TfrmHITImport dialog;
    ASSERT_TRUE(dialog.SichererModus->isChecked());
    // Safe mode stays on, so no warning comes first and each run adds exactly one box to the same
    // responder: index 0 belongs to the first run, index 1 to the second.
    importieren(dialog);
    ASSERT_EQ(antworten.texts().size(), 1);
    EXPECT_TRUE(antworten.texts()[0].startsWith(u"Der Import ist nicht vollständig."_s));
    EXPECT_TRUE(rows(u"SELECT NUMMER FROM T_STAMMDATEN"_s).isEmpty());

    importieren(dialog);
    ASSERT_EQ(antworten.texts().size(), 2);
    EXPECT_EQ(antworten.texts()[1], u"Der Import ist abgeschlossen"_s);
    // The tag ending in 99999 was a good row of the first run. Its absence shows that rows left
    // from a broken run do not enter the next one.
    EXPECT_EQ(rows(u"SELECT NUMMER FROM T_STAMMDATEN"_s), QStringList{u"DE 09 123 45678"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_HIT_BESTANDSREGISTER"_s), QStringList{u"0"_s});
}

// Full mode brings the herd in line with the register, which here names one animal the farm does
// not have and neither of the two it has. The user must see the number 2 before anything is
// deleted.
TEST_F(HITFenster, FullModeNamesHowManyAnimalsItDeletesBeforeItDoes)
{
    tier(u"DE 09 111 22222"_s, u"Anna"_s, QDate(2019, 1, 1));
    tier(u"DE 09 111 22223"_s, u"Berta"_s, QDate(2019, 2, 1));
    FakeHitServer hit;
    hit.setSkript(bestandsregister([](const FakeHitServer::Zeile &z) {
        return FakeHitServer::Antwort{{registerZeile(z), registerEnde(z, "1 Tier")}};
    }));
    dienst(hit.port());
    TfrmHITImport dialog;
    dialog.SichererModus->setChecked(false);
    struct Fall
    {
        const char *name;
        MsgDlgBtn antwort;
        QStringList herde;
    };
    // Both cases share the dialog and the herd, so the order matters: No leaves the two animals in
    // place that Yes needs to have something to delete.
    const Fall faelle[] = {
        {"Nein", MsgDlgBtn::No, {u"DE 09 111 22222"_s, u"DE 09 111 22223"_s}},
        {"Ja", MsgDlgBtn::Yes, {u"DE 09 123 45678"_s}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        ScriptedResponder antworten;
        // The answers are used up in order: first the warning about the mode, then the question
        // with the number of animals.
        antworten.press(MsgDlgBtn::Yes); // the warning of the unsafe mode
        antworten.press(f.antwort);
        importieren(dialog);
        const QStringList texte = antworten.texts();
        ASSERT_GE(texte.size(), 2);
        EXPECT_TRUE(texte[1].contains(u"2 Tiere"_s)) << texte[1].toStdString();
        // After No the new animal is missing as well, so declining the deletion drops the whole
        // import and not just its deleting part.
        EXPECT_EQ(rows(u"SELECT NUMMER FROM T_STAMMDATEN ORDER BY NUMMER"_s), f.herde);
        if (f.antwort == MsgDlgBtn::No) {
            ASSERT_EQ(texte.size(), 3);
            EXPECT_FALSE(texte[2].contains(u"abgeschlossen"_s)) << texte[2].toStdString();
        }
    }
}

// Another seat interferes at three moments. The queue is checked again before sending, and
// whatever the service accepted is recorded as sent even if its queue entry has vanished or cannot
// be removed.
TEST_F(HITFenster, OnlyAReportStillQueuedIsSentAndWhatTheServiceTookIsRecorded)
{
    struct Fall
    {
        const char *name;
        QByteArray loeschenBei; // the line on which another seat deletes the queued report
        bool sperren; // another seat holds the queued report during the run
        int geburten; // births the service received
        QStringList gesendet; // T_HIT_GESENDET afterwards
        QStringList schlange; // T_HITMELDUNGEN afterwards
        QString imProtokoll;
        QString box;
    };
    const Fall faelle[] = {
        {"vor dem Senden geloescht", "LOGON", false, 0, {}, {},
            u"nicht mehr zum Senden vorgemerkt"_s, {}},
        {"waehrend des Sendens geloescht", "GEBURT", false, 1, {u"GEBURT|DE 09 123 45678|0"_s}, {},
            u"Fertig"_s, {}},
        {"von einem anderen Platz gesperrt", {}, true, 1, {u"GEBURT|DE 09 123 45678|0"_s}, {u"8"_s},
            u"Fertig"_s, u"nicht aus der Liste der vorgemerkten Meldungen entfernt"_s},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        exec(u"DELETE FROM T_HIT_GESENDET"_s);
        exec(u"DELETE FROM T_HITMELDUNGEN"_s);
        exec(u"DELETE FROM T_STAMMDATEN"_s);
        const int kalb = tier(u"DE 09 123 45678"_s, u"Kalb"_s, QDate(2024, 3, 1));
        exec(u"INSERT INTO T_HITMELDUNGEN (ID, TIER, MELDUNG, DATUM, DATEN) VALUES (1, :T, 8, "
             "'2024-03-01', 'MEHRLING=1;VERLAUF=0')"_s,
            {{u"T"_s, kalb}});
        FakeHitServer hit;
        hit.setSkript([&](const FakeHitServer::Zeile &z) {
            // The row is deleted before the answer goes out, so the window handles the acceptance
            // with the queue entry already gone.
            if (!f.loeschenBei.isEmpty() && z.meldung == f.loeschenBei)
                exec(u"DELETE FROM T_HITMELDUNGEN"_s);
            return ok(z);
        });
        dienst(hit.port());
        ScriptedResponder boxen;
        TfrmHITMeldung fenster;
        ASSERT_NO_FATAL_FAILURE(zurSendeSeite(fenster));
        // Declared outside the condition so that the lock lasts through the whole run. It is taken
        // after the page changes because those can write to the queue themselves.
        std::unique_ptr<db::Transaction> sperre;
        if (f.sperren) {
            sperre = std::make_unique<db::Transaction>(DM->Datenbank());
            // Sets the column to its own value: nothing changes, but the row stays held until the
            // transaction ends.
            db::Query q(*sperre, u"UPDATE T_HITMELDUNGEN SET DATEN = DATEN WHERE ID = 1"_s);
            q.execute();
        }
        ASSERT_NO_FATAL_FAILURE(senden(fenster));
        // The lock has to go before the next case, whose DELETE on the queue would otherwise run
        // into it.
        sperre.reset();

        int geburten = 0;
        for (const FakeHitServer::Zeile &z : hit.zeilen())
            geburten += z.meldung == "GEBURT";
        EXPECT_EQ(geburten, f.geburten);
        EXPECT_EQ(rows(u"SELECT MELDUNG, TIER, SCHWERE FROM T_HIT_GESENDET"_s), f.gesendet);
        EXPECT_EQ(rows(u"SELECT MELDUNG FROM T_HITMELDUNGEN"_s), f.schlange);
        QStringList log;
        for (const TProtokollEintrag &e : fenster.HITProtokoll().Protokoll())
            log << e.Text;
        EXPECT_TRUE(log.join(u'\n').contains(f.imProtokoll)) << log.join(u'\n').toStdString();
        if (f.box.isEmpty()) {
            EXPECT_TRUE(boxen.texts().isEmpty()) << boxen.texts().join(u'\n').toStdString();
        } else {
            ASSERT_EQ(boxen.texts().size(), 1);
            EXPECT_TRUE(boxen.texts()[0].contains(f.box)) << boxen.texts()[0].toStdString();
        }
    }
}

// Without a connection the run must end in one box that names the address. The closing log entry
// Fertig must be absent, so a failed run does not look finished, and the birth stays queued for
// another try.
TEST_F(HITFenster, AFailedTransferEndsInABoxAndTheReportsStayQueued)
{
    geburtVorgemerkt();
    dienst(toterPort());
    ScriptedResponder boxen;
    TfrmHITMeldung fenster;
    ASSERT_NO_FATAL_FAILURE(zurSendeSeite(fenster));
    ASSERT_NO_FATAL_FAILURE(senden(fenster));

    ASSERT_EQ(boxen.texts().size(), 1);
    EXPECT_TRUE(boxen.texts()[0].startsWith(u"Die Meldungen wurden nicht gesendet"_s))
        << boxen.texts()[0].toStdString();
    EXPECT_TRUE(boxen.texts()[0].contains(u"127.0.0.1"_s)) << boxen.texts()[0].toStdString();
    for (const TProtokollEintrag &e : fenster.HITProtokoll().Protokoll())
        EXPECT_NE(e.Text, u"Fertig"_s);
    EXPECT_EQ(rows(u"SELECT MELDUNG FROM T_HITMELDUNGEN"_s), QStringList{u"8"_s});
}

// Answers are matched to commands by number. The surplus log-on line is waiting when the birth
// expects its answer; taking it as an acceptance would record a report that nobody confirmed.
TEST_F(HITFenster, AStrayEndLineLeavesTheReportQueuedAndUnrecorded)
{
    geburtVorgemerkt();
    FakeHitServer hit;
    hit.setSkript([](const FakeHitServer::Zeile &z) {
        // The log-on is answered twice; the second end line must not answer the birth.
        if (z.meldung == "LOGON")
            return FakeHitServer::Antwort{{FakeHitServer::antwort('=', z, 0, 0, "LOGON"),
                FakeHitServer::antwort('=', z, 0, 0, "LOGON")}};
        return ok(z);
    });
    dienst(hit.port());
    ScriptedResponder boxen;
    TfrmHITMeldung fenster;
    ASSERT_NO_FATAL_FAILURE(zurSendeSeite(fenster));
    ASSERT_NO_FATAL_FAILURE(senden(fenster));

    EXPECT_TRUE(rows(u"SELECT MELDUNG FROM T_HIT_GESENDET"_s).isEmpty());
    EXPECT_EQ(rows(u"SELECT MELDUNG FROM T_HITMELDUNGEN"_s), QStringList{u"8"_s});
    ASSERT_FALSE(boxen.texts().isEmpty());
    // The box names the mismatch between the answer and its command, so the user learns why the
    // report is still queued.
    EXPECT_TRUE(boxen.texts()[0].contains(u"gehört zu Befehl"_s)) << boxen.texts()[0].toStdString();
    for (const TProtokollEintrag &e : fenster.HITProtokoll().Protokoll())
        EXPECT_NE(e.Text, u"Fertig"_s);
}

// The user gets a plain count of refused rows while the debug log must say which animal it was and
// what the database objected to.
TEST_F(HITFenster, ARowTheDatabaseRefusesLeavesItsEarTagAndTheReasonInTheDebugLog)
{
    const QString debug = m_home.filePath(u"debug.txt"_s);
    // The debug log is global, so the file in use before is remembered and put back after the run.
    const std::string vorher = DebugLogFile();
    SetDebugLogFile(debug.toStdString());
    FakeHitServer hit;
    hit.setSkript(bestandsregister([](const FakeHitServer::Zeile &z) {
        // A holding number longer than its column.
        return FakeHitServer::Antwort{
            {registerZeile(z, "276000912345678", "01.01.2020", "27609000000000123456"),
                registerEnde(z, "1 Tier")}};
    }));
    dienst(hit.port());
    ScriptedResponder antworten;
    TfrmHITImport dialog;
    importieren(dialog);
    // Restored before the assertions, since a failing ASSERT leaves the test at once and later
    // tests would go on writing to this file. An empty name means that no file was set.
    vorher.empty() ? ResetDebugLogFile() : SetDebugLogFile(vorher);

    ASSERT_EQ(antworten.texts().size(), 1);
    EXPECT_TRUE(
        antworten.texts()[0].contains(u"1 Zeile(n) des Bestandsregisters wurden abgelehnt"_s));
    QFile datei(debug);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(datei.readAll());
    EXPECT_TRUE(text.contains(u"Ohrmarke 276000912345678"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"truncation"_s, Qt::CaseInsensitive)) << text.toStdString();
}

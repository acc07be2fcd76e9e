// The exchange phases of the year: the windows the farmer uses, the stand-ins of the peers on
// the loopback interface, and the database read back through a second connection.
#include "JahrAustausch.h"

#include "../exchange/AlproAntwort.h"
#include "../exchange/MLPLieferung.h"
#include "Hof.h"

#include <controls/DbFloat.h>
#include <controls/HVDateEdit.h>
#include <controls/HVPropGrid.h>
#include <core/settings/FGrundeinstellungen.h>
#include <core/mainwindow/FHaupt.h>
#include <core/lists/FInternListeWahl.h>
#include <core/settings/FSettingEigenbesamung.h>
#include <core/settings/FSettingHIT.h>
#include <core/settings/FSettingSeiten.h>
#include <core/data/Grundeinstellungen.h>
#include <core/mainwindow/Openers.h>
#include <db/DataSet.h>
#include <exchange/FADISImport.h>
#include <exchange/FAlproSync.h>
#include <exchange/FBesamungsmeldung.h>
#include <exchange/FBesamungsmeldungSenden.h>
#include <exchange/FGesendeteHITMeldungen.h>
#include <exchange/FHITAnmeld.h>
#include <exchange/FHITMeldung.h>
#include <exchange/MLPImport.h>
#include <fakes/FakeHitServer.h>
#include <fakes/FakeSmtpServer.h>
#include <herd/animal/FStammdaten.h>
#include <support/Eingabe.h>
#include <support/ScriptedResponder.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// While it lives, answers each modal dialog of the types it was given whenever the dialog is
// the active modal one (the windows open them from their own event loops). A handler leaves
// a dialog open to be asked again on the next tick.
class DialogAntworten
{
public:
    // The timer runs from construction on, so handlers added later with bei() join at the next
    // tick. A tick offers the active modal widget to the handlers in the order they were added and
    // stops at the first that returns true. Ticks need a running event loop, which a modal
    // dialog's exec() supplies.
    DialogAntworten()
    {
        // No context object is given: the connection ends with its sender m_takt, a member of this
        // object, so the captured this is not used after destruction.
        QObject::connect(&m_takt, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget())
                for (const auto &antwort : m_antworten)
                    if (antwort(modal))
                        return;
        });
        m_takt.start(10);
    }

    template <class T> void bei(std::function<void(T &)> handle)
    {
        // The typed handler is wrapped so that handlers for different dialog classes fit in one
        // list. Do not call bei() from inside a handler: push_back may move the list while the
        // tick is still walking it.
        m_antworten.push_back([handle](QWidget *w) {
            auto *d = qobject_cast<T *>(w);
            // False passes the widget on to the next handler.
            if (!d)
                return false;
            handle(*d);
            // True even if the handler did nothing to the dialog. A second handler for the same
            // type would therefore not be reached; the first one is simply asked again 10 ms
            // later.
            return true;
        });
    }

private:
    QTimer m_takt;
    std::vector<std::function<bool(QWidget *)>> m_antworten;
};

// Waits in an event loop until bedingung holds (or the guard time ran out); whether it holds.
bool warteBis(const std::function<bool()> &bedingung, int wacheMs = 60000)
{
    // A condition that holds already returns at once, without processing any events.
    if (bedingung())
        return true;
    QEventLoop schleife;
    QTimer takt;
    // The condition is polled inside the event loop, so queued signals, timers and dialogs keep
    // being served while waiting; a blocking wait would stall work that reports back through this
    // thread.
    QObject::connect(&takt, &QTimer::timeout, &schleife, [&] {
        if (bedingung())
            schleife.quit();
    });
    takt.start(10);
    // schleife is the context object, so a guard timer still pending after an early success is
    // dropped with the loop and does not call into a dead one.
    QTimer::singleShot(wacheMs, &schleife, &QEventLoop::quit);
    schleife.exec();
    // The loop ends on success and on timeout alike; asking once more tells the two apart.
    return bedingung();
}

// Opens a window through the main window's action, as the farmer does, and works in it.
template <class Fenster>
void ueberAktion(Hof &hof, const QString &aktion, const std::function<void(Fenster &)> &arbeit)
{
    // A missing or disabled action ends this helper only. The calling phase goes on, so later
    // checks there may fail as a consequence.
    QAction *a = hof.haupt().aktion(aktion);
    ASSERT_TRUE(a && a->isEnabled()) << aktion.toStdString();
    bool gelaufen = false;
    // The handler has to be in place before trigger(), because the work is done while the window
    // is open and gelaufen is checked as soon as trigger() returns. It stays false if no window of
    // this type came up.
    ImDialog<Fenster>([&](Fenster &f) {
        gelaufen = true;
        arbeit(f);
        // A fatal assertion inside arbeit leaves only arbeit, so this still closes the window. A
        // window that closed itself is left alone. The call goes through QDialog, where reject()
        // is public, and still reaches an override in Fenster.
        if (f.isVisible())
            static_cast<QDialog &>(f).reject();
    });
    a->trigger();
    EXPECT_TRUE(gelaufen) << aktion.toStdString();
}

// The settings window: one page changed, "Ok".
template <class Seite>
void einstellen(Hof &hof, TGrundKat kat, const std::function<void(Seite &)> &setzen)
{
    ueberAktion<TfrmGrundeinstellungen>(
        hof, u"actGrundeinstellungen"_s, [&](TfrmGrundeinstellungen &dialog) {
            // The category is shown before its page is fetched. A page that is missing or of
            // another class gives a null pointer and leaves before OkClick(), so the window is
            // then rejected instead of confirmed.
            dialog.ZeigeKategorie(kat);
            auto *seite = dynamic_cast<Seite *>(dialog.Seite(kat));
            ASSERT_NE(seite, nullptr);
            // An assertion failing inside setzen returns only from setzen; "Ok" is still pressed
            // with whatever was set up to then.
            setzen(*seite);
            Hof::bildschirmfoto(dialog, u"Grundeinstellungen-%1"_s.arg(int(kat)));
            EXPECT_TRUE(dialog.OkClick());
        });
}

// The row of a property grid by its caption; -1 when there is none.
int zeile(THVPropGrid &grid, const QString &name)
{
    // The caption must match exactly, including case and any hint in brackets; the first match
    // wins.
    for (int i = 0; i < grid.properties().count(); ++i)
        if (grid.properties().item(i).name() == name)
            return i;
    return -1;
}

// A field of the first row; empty when there is none.
QString erstes(const QStringList &zeilen)
{
    return zeilen.value(0);
}

// Text that is no number, the empty result of erstes() included, becomes 0.
int zahl(const QString &text)
{
    return text.toInt();
}

// Hundredths as the database shows NUMERIC(x,2) amounts: "12,10".
QString menge(int hundertstel)
{
    // 1210 gives "12" and "10", so "12,10"; 1205 gives "12,05", where the padding keeps the zero.
    // Meant for amounts of zero or more: the sign of a negative remainder would land behind the
    // comma.
    return QString::number(hundertstel / 100) + u','
        + QString::number(hundertstel % 100).rightJustified(2, u'0');
}

} // namespace

// --- animal-tracing reports ------------------------------------------------------------------

void HITMeldungenSenden(Hof &hof)
{
    // What the year queued: the report kinds and the ear tags they name.
    const QStringList offen
        = hof.zeilen(u"SELECT M.MELDUNG, COALESCE(S.NUMMER, M.LOM) FROM T_HITMELDUNGEN M "
                     "LEFT JOIN T_STAMMDATEN S ON S.ID = M.TIER ORDER BY M.ID"_s);
    // With an empty queue the counts below would agree without anything having been sent.
    ASSERT_FALSE(offen.isEmpty()) << "no reports queued";
    // Rows sent earlier stay in the table. Their number is the offset at which this run's rows
    // begin, and it is added again when the list window is counted.
    const int schonGesendet = zahl(erstes(hof.zeilen(u"SELECT COUNT(*) FROM T_HIT_GESENDET"_s)));
    const QString betrieb = erstes(
        hof.zeilen(u"SELECT NUMMER FROM T_BETRIEBSGRUPPEN WHERE NUMMER IS NOT NULL ORDER BY ID"_s));
    ASSERT_FALSE(betrieb.isEmpty()) << "the farm has no holding number";
    // The database may hold the number with spaces; the lines sent to the server are compared
    // without them.
    const QByteArray bnr = QString(betrieb).remove(u' ').toLatin1();

    static constexpr const char *kPin = "4711";
    FakeHitServer hit;
    // The fake server answers one line with one line. A log-on succeeds only with the PIN typed
    // below, so a PIN lost on the way shows up as a refused log-on.
    hit.setSkript([](const FakeHitServer::Zeile &z) {
        const auto eine = [](const QByteArray &zeile) { return FakeHitServer::Antwort{{zeile}}; };
        if (z.meldung == "LOGON")
            return z.wert("PIN") == kPin
                ? eine(FakeHitServer::antwort('=', z, 0, 0, "LOGON"))
                : eine(FakeHitServer::antwort('=', z, 3, 171, "LOGON", {}, {"PIN ist falsch"}));
        // These lines get an answer of their own and are left out again when the reports are
        // counted below.
        if (z.aktion == "RS")
            return eine(FakeHitServer::antwort('=', z, -1, 0, "VORGANG", {}, {"0", ""}));
        // Anything else is accepted, the log-off as well as the reports themselves.
        return eine(FakeHitServer::antwort('=', z, 0, 0, z.meldung, {}, {"gespeichert"}));
    });

    // "HI Tier System": the service's server is the stand-in.
    einstellen<TframeSettingHITSystem>(hof, gkHITSystem, [&](TframeSettingHITSystem &s) {
        // The IP fields and the backup address are emptied, so these settings name no server but
        // the local one. The port comes from the running fake, which therefore has to exist before
        // the settings are made.
        s.HITPrimAdr->setText(u"127.0.0.1"_s);
        s.HITPrimIP->clear();
        s.HITBackAdr->clear();
        s.HITBackIP->clear();
        s.HITNormPort->setText(QString::number(hit.port()));
        s.Normalsystem->setChecked(true);
    });

    // The log-on dialog asks for the PIN each time; the farmer types it.
    QStringList anmeldungen;
    // Has to outlive the sending: the log-on dialog comes up while the window below is working,
    // not at a point where this function could fill it in itself.
    DialogAntworten antworten;
    antworten.bei<TfrmHITAnmeld>([&](TfrmHITAnmeld &d) {
        anmeldungen << d.eName->text();
        d.ePasswd->setText(QString::fromLatin1(kPin));
        d.Anmelden->click();
    });

    ueberAktion<TfrmHITMeldung>(hof, u"actHITMeldung"_s, [&](TfrmHITMeldung &fenster) {
        // The pages are taken in order, as the farmer would; a page that refuses to be left ends
        // the work here, before anything is sent.
        ASSERT_TRUE(fenster.SeiteWechseln(1));
        ASSERT_TRUE(fenster.SeiteWechseln(2));
        EXPECT_EQ(fenster.SendeListe->rowCount(), offen.size());
        Hof::bildschirmfoto(fenster, u"HIT-Meldung-Senden"_s);
        // Records the message boxes from here on; sending without trouble is expected to show
        // none.
        ScriptedResponder boxen;
        fenster.Melden->click();
        // The click returns while the sending thread may still run. Waiting in an event loop lets
        // the log-on dialog be answered meanwhile; the results are read only after the thread has
        // ended.
        ASSERT_TRUE(warteBis([&] { return !fenster.LaeuftThread(); }));
        EXPECT_TRUE(boxen.texts().isEmpty()) << boxen.texts().join(u'\n').toStdString();
        Hof::bildschirmfoto(fenster, u"HIT-Meldung-Gesendet"_s);
    });

    EXPECT_FALSE(anmeldungen.isEmpty());
    for (const QString &name : std::as_const(anmeldungen))
        EXPECT_EQ(QString(name).remove(u' '), QString::fromLatin1(bnr));
    // Every report went out once under the farm's number and left the queue.
    QStringList gesendeteMarken;
    int meldungen = 0;
    for (const FakeHitServer::Zeile &z : hit.zeilen()) {
        // Log-on, log-off and "RS" lines belong to the session. Counting them would break the
        // comparison with the queue.
        if (z.meldung == "LOGON" || z.meldung == "LOGOFF" || z.aktion == "RS")
            continue;
        ++meldungen;
        EXPECT_EQ(z.wert("BNR15"), bnr) << z.roh.toStdString();
        gesendeteMarken << QString::fromLatin1(z.wert("LOM"));
    }
    EXPECT_EQ(meldungen, offen.size());
    EXPECT_EQ(hof.zeilen(u"SELECT COUNT(*) FROM T_HITMELDUNGEN"_s), QStringList{u"0"_s});
    // Ordered by ID, the new rows stand last, so skipping the earlier ones leaves this run's. With
    // 3 rows from before and 5 reports, rows 4 to 8 remain.
    const QStringList gesendet
        = hof.zeilen(u"SELECT TIER, BETRIEB, SCHWERE FROM T_HIT_GESENDET ORDER BY ID"_s)
              .mid(schonGesendet);
    ASSERT_EQ(gesendet.size(), offen.size());
    // Both lists are in ID order, so row i of one belongs to row i of the other; this also checks
    // that the reports were stored in queue order. Field 1 of offen is the ear tag, or the
    // report's own LOM where no animal is linked.
    for (int i = 0; i < offen.size(); ++i) {
        const QString marke = offen[i].section(u'|', 1);
        EXPECT_EQ(gesendet[i].section(u'|', 0, 0).remove(u' '), QString(marke).remove(u' '));
        // section() without an end takes the rest of the row, so holding number and SCHWERE are
        // compared together as "number|0".
        EXPECT_EQ(gesendet[i].section(u'|', 1), QString::fromLatin1(bnr) + u"|0"_s);
    }

    // "Gesendete HIT Meldungen": the sent rows carry the clock's time of sending.
    ueberAktion<TfrmGesendeteHITMeldungen>(
        hof, u"actGesendeteHITMeldungen"_s, [](TfrmGesendeteHITMeldungen &liste) {
            liste.von->setDate(QDate::currentDate());
            liste.bis->setDate(QDate::currentDate());
            // Every kind offered here is ticked, so that no report drops out of the count through
            // the filter.
            for (QCheckBox *art : {liste.Geburt, liste.Zugang, liste.Abgang, liste.Ausfuhr,
                     liste.Tod, liste.Importmarkierung, liste.OhrmarkenNachbestellung})
                art->setChecked(true);
            ASSERT_FALSE(liste.Designs->Designs().isEmpty());
            // The list needs a design to be shown in; a selection already made is kept.
            if (liste.Designs->Ausgewaehlt().isEmpty())
                liste.Designs->SetAusgewaehlt(liste.Designs->Designs().first(), true);
            Hof::bildschirmfoto(liste, u"Gesendete-HIT-Meldungen-Auswahl"_s);
            liste.Designs->Anzeigen();
        });
    // Anzeigen() hands back no window, so the list is looked up among the application's widgets.
    // It is a window of its own and still there after the selection dialog has closed.
    TfrmListeGesendeteHITMeldungen *fensterListe = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *l = qobject_cast<TfrmListeGesendeteHITMeldungen *>(w))
            fensterListe = l;
    ASSERT_NE(fensterListe, nullptr);
    // The period is the clock's current day, so the rows sent before this phase count only because
    // they too were sent on that day.
    EXPECT_EQ(fensterListe->QDaten().rowCount(), schonGesendet + offen.size());
    Hof::bildschirmfoto(*fensterListe, u"Gesendete-HIT-Meldungen"_s);
    fensterListe->close();
}

// --- insemination reports --------------------------------------------------------------------

void BesamungsmeldungenMailen(Hof &hof)
{
    const QStringList offen
        = hof.zeilen(u"SELECT M.ID, S.NUMMER, S.NUMMER_NUM FROM T_BESAMUNGSMELDUNG M JOIN "
                     "T_STAMMDATEN S ON S.ID = M.TIER WHERE M.GESENDET IS NULL ORDER BY M.ID"_s);
    ASSERT_FALSE(offen.isEmpty()) << "no own inseminations to report";
    // The setting lists the stations separated by semicolons; the first is the one set up and
    // reported to here.
    const QString station = Einstellungen->GetEigenbesamungStationen().section(u';', 0, 0);
    ASSERT_FALSE(station.isEmpty());

    // "Eigenbesamung": the station's mail account on the farmer's mail server (the stand-in);
    // the password is typed into its own dialog.
    static constexpr const char *kBenutzer = "moserhof";
    static constexpr const char *kPasswort = "Kuhstall 7";
    static constexpr const char *kAn = "besamung@station.example";
    FakeSmtpServer sink({.auth = true, .benutzer = kBenutzer, .passwort = kPasswort});
    DialogAntworten antworten;
    // Registered before the settings are opened, because PasswortSetzen() below brings up this
    // dialog and waits for it.
    antworten.bei<QInputDialog>([](QInputDialog &d) {
        d.setTextValue(QString::fromLatin1(kPasswort));
        d.accept();
    });
    einstellen<TframeSettingEigenbesamung>(
        hof, gkEigenbesamung, [&](TframeSettingEigenbesamung &s) {
            // The values go to the station the page is showing, so it has to be the one whose
            // reports are mailed.
            ASSERT_EQ(s.AktStation(), station);
            THVPropGrid &grid = *s.EigenbesamungWerte;
            // Column 1 of the grid holds the value. An unknown caption fails the test but leaves
            // only this lambda; the remaining rows are still set.
            const auto setze = [&](const QString &name, const QString &wert) {
                const int z = zeile(grid, name);
                ASSERT_GE(z, 0) << name.toStdString();
                grid.setCellText(z, 1, wert);
            };
            setze(u"e-Mail Absender"_s, u"moserhof@example.org"_s);
            setze(u"e-Mail Empfänger"_s, QString::fromLatin1(kAn));
            setze(u"e-Mail Server (SMTP)"_s, u"127.0.0.1"_s);
            setze(u"e-Mail Port (0 = 25, 587, 465 = SSL)"_s, QString::number(sink.port()));
            setze(u"e-Mail Benutzername"_s, QString::fromLatin1(kBenutzer));
            s.PasswortSetzen(zeile(grid, u"e-Mail Passwort"_s));
        });

    // The sending dialog shows the transfer and is closed once it is done.
    antworten.bei<TfrmBesamungsmeldungSenden>([](TfrmBesamungsmeldungSenden &d) {
        // While the transfer runs the button is disabled and the dialog stays open; the next tick
        // asks again. Closing is thus tied to the end of the transfer and not to a waiting time.
        if (d.Schliessen->isEnabled()) {
            Hof::bildschirmfoto(d, u"Besamungsmeldung-Senden"_s);
            d.Schliessen->click();
        }
    });
    ueberAktion<TfrmBesamungsmeldung>(
        hof, u"actBesamungsmeldung"_s, [&](TfrmBesamungsmeldung &fenster) {
            EXPECT_EQ(fenster.Zeilen().size(), std::size_t(offen.size()));
            Hof::bildschirmfoto(fenster, u"Besamungsmeldung"_s);
            ScriptedResponder boxen;
            fenster.MeldungEMail->setChecked(true);
            fenster.MeldenKnopf->click();
            // Only the last box is compared, so earlier ones are tolerated. With no box at all the
            // index is -1, for which value() gives an empty string and the check fails cleanly.
            EXPECT_EQ(boxen.texts().value(boxen.texts().size() - 1), u"Die e-Mail wurde versandt"_s)
                << boxen.texts().join(u'\n').toStdString();
            EXPECT_TRUE(fenster.Zeilen().empty());
        });

    // The reports go out together in a single mail, however many there are.
    ASSERT_EQ(sink.mails().size(), 1);
    const FakeSmtpServer::Mail mail = sink.mails().first();
    EXPECT_EQ(mail.benutzer, QByteArray(kBenutzer));
    EXPECT_EQ(mail.rcpt, QList<QByteArray>{kAn});
    // The attachment is the report file kept in the data folder: every reported animal in it.
    const qsizetype anfang = mail.daten.indexOf("begin 644 ");
    // The attachment is uuencoded; its header line reads "begin 644 " followed by the file name.
    // That prefix is 10 characters long, so the name runs from anfang + 10 up to the line end.
    ASSERT_GE(anfang, 0);
    const qsizetype ende = mail.daten.indexOf("\r\n", anfang);
    const QString name = QString::fromLatin1(mail.daten.mid(anfang + 10, ende - anfang - 10));
    // The folder name is appended without a separator, so Datenverzeichnis() has to end in one.
    QFile datei(Einstellungen->Datenverzeichnis() + u"Bes-Meldungen/"_s + name);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly)) << datei.fileName().toStdString();
    const QByteArray inhalt = datei.readAll();
    for (const QString &meldung : offen) {
        // The ear tag as printed, or its digits without the country as the station's record
        // has them.
        const QString nummer = meldung.section(u'|', 1, 1);
        // "DE 09 123 45678" loses its spaces, then the two country letters, and becomes 912345678:
        // turning it into a number also drops the leading zero.
        const QString ziffern = QString::number(QString(nummer).remove(u' ').mid(2).toLongLong());
        EXPECT_TRUE(inhalt.contains(nummer.toLatin1()) || inhalt.contains(ziffern.toLatin1()))
            << nummer.toStdString() << "\n"
            << inhalt.toStdString();
    }
    // The rows stay in the table and are only marked as sent, unlike the animal-tracing queue,
    // which is emptied.
    EXPECT_EQ(hof.zeilen(u"SELECT COUNT(*) FROM T_BESAMUNGSMELDUNG WHERE GESENDET IS NULL"_s),
        QStringList{u"0"_s});
    EXPECT_EQ(
        hof.zeilen(u"SELECT DISTINCT STATION FROM T_BESAMUNGSMELDUNG"_s), QStringList{station});
}

// --- milk recording --------------------------------------------------------------------------

void MilchkontrolleEinlesen(Hof &hof)
{
    // The cows in milk on the test day, by their ear tags as numbers.
    const QDate pruefTag = hof.heute().addDays(-3);
    // In milk means calved before the test day and not dried off since: with a calving on 10
    // March, a TROCKEN of 20 January belongs to the lactation before and does not exclude the cow.
    // Without a calving the maximum is NULL, so heifers drop out.
    const QStringList kuehe = hof.zeilen(
        u"SELECT S.ID, S.NUMMER_NUM FROM T_STAMMDATEN S WHERE S.GESCHLECHT = 'W' AND "
        "S.VERKAUFT IS NULL AND S.NUMMER_NUM > 0 AND (SELECT MAX(K.DATUM) FROM T_KALBUNGEN K "
        "WHERE K.TIER = S.ID) < '%1' AND (S.TROCKEN IS NULL OR S.TROCKEN < (SELECT MAX(K.DATUM) "
        "FROM T_KALBUNGEN K WHERE K.TIER = S.ID)) ORDER BY S.ID"_s.arg(
            pruefTag.toString(Qt::ISODate)));
    ASSERT_FALSE(kuehe.isEmpty()) << "no cows in milk";
    const QString betrieb = erstes(
        hof.zeilen(u"SELECT NUMMER FROM T_BETRIEBSGRUPPEN WHERE NUMMER IS NOT NULL ORDER BY ID"_s));

    using mlptest::zahl;
    // Each triple is item number, field width and decimals. The value lines below must supply
    // their fields in this order and with these widths. Inside this function zahl is the one from
    // mlptest, which pads to a width, and hides the helper above.
    std::string adis = mlptest::definition(880006,
        {{900080, 15, 0}, {900032, 8, 0}, {800017, 2, 0}, {800044, 4, 1}, {900077, 3, 2},
            {800046, 3, 2}, {900047, 4, 0}, {900026, 3, 0}});
    QStringList erwartet;
    for (int i = 0; i < kuehe.size(); ++i) {
        // For i = 3 the file says 241, 383 and 333, expected back as "24,1", "3,83" and "3,33".
        // Milk and cell count differ from cow to cow, so values landing on the wrong animal are
        // noticed; the remainders keep the other values within their three digits.
        const int milch = 220 + 7 * i; // tenths of a kg
        const int fett = 380 + i % 40;
        const int eiweiss = 330 + i % 25;
        const int zellen = 80 + 11 * i;
        const int harnstoff = 20 + i % 10;
        adis += mlptest::werte(880006,
            {zahl(kuehe[i].section(u'|', 1).toLongLong(), 15), mlptest::datum(pruefTag), zahl(5, 2),
                zahl(milch, 4), zahl(fett, 3), zahl(eiweiss, 3), zahl(zellen, 4),
                zahl(harnstoff, 3)});
        // Urea is expected in the table at ten times the number in the file: 23 becomes 230.
        erwartet << u"%1|%2,%3|%4|%5|%6|%7"_s.arg(kuehe[i].section(u'|', 0, 0))
                        .arg(milch / 10)
                        .arg(milch % 10)
                        .arg(menge(fett))
                        .arg(menge(eiweiss))
                        .arg(zellen)
                        .arg(harnstoff * 10);
    }
    adis += mlptest::definition(
        880002, {{800151, 8, 0}, {800004, 15, 0}, {800020, 5, 0}, {800021, 3, 2}});
    // The herd's record carries the farm's holding number and the same test day as the cows'
    // records.
    adis += mlptest::werte(880002,
        {mlptest::datum(pruefTag), mlptest::text(betrieb.toStdString(), 15), "09150", "402"});
    adis += "ZN\r\n";

    QTemporaryDir post;
    ASSERT_TRUE(post.isValid());
    const QString pfad = post.filePath(u"MLP-%1.ads"_s.arg(pruefTag.toString(u"yyyyMMdd"_s)));
    {
        // The inner block closes the file, so its content is on disk before the import opens it.
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(adis));
    }

    ueberAktion<TfrmADISImport>(hof, u"actMLPImport"_s, [&](TfrmADISImport &fenster) {
        fenster.ADISDatei()->setText(pfad);
        // The two options are only checked, not set: as the window opens, the import takes the
        // milk data and leaves the master data out.
        EXPECT_TRUE(fenster.Option(u"OMLPDaten"_s)->isChecked());
        EXPECT_FALSE(fenster.Option(u"OStammdaten"_s)->isChecked());
        Hof::bildschirmfoto(fenster, u"MLP-Import"_s);
        ScriptedResponder boxen;
        EXPECT_EQ(fenster.ImportClick(), exchange::kImportFertig);
        Hof::bildschirmfoto(fenster, u"MLP-Import-Fertig"_s);
        // One closing message and an empty protocol together mean that no line of the file was
        // complained about.
        ASSERT_EQ(boxen.texts().size(), 1);
        EXPECT_TRUE(boxen.texts().first().startsWith(u"Fertig\n"_s))
            << boxen.texts().first().toStdString();
        EXPECT_TRUE(fenster.Protokoll()->toPlainText().trimmed().isEmpty())
            << fenster.Protokoll()->toPlainText().toStdString();
    });

    const QString tag = pruefTag.toString(u"dd.MM.yyyy"_s);
    EXPECT_EQ(hof.zeilen(u"SELECT P.DATUM FROM T_PROBEMELKEN P WHERE P.DATUM = '%1'"_s.arg(
                  pruefTag.toString(Qt::ISODate))),
        QStringList{tag});
    // Sorted by animal, as the cows were when erwartet was built, so the lists can be compared
    // directly. A row for an animal not in the file would fail the test too.
    EXPECT_EQ(
        hof.zeilen(u"SELECT W.TIER, W.MILCH, W.FETT, W.EIWEIS, W.ZELLZAHL, W.HARNSTOFF "
                   "FROM T_PROBEMELKEN_WERTE W JOIN T_PROBEMELKEN P ON P.ID = W.PROBEMELKEN "
                   "WHERE P.DATUM = '%1' ORDER BY W.TIER"_s.arg(pruefTag.toString(Qt::ISODate))),
        erwartet);
}

// --- parlour ---------------------------------------------------------------------------------

void MelkstandAbgleichen(Hof &hof)
{
    // "Alpro": the parlour's program is the stand-in.
    einstellen<TframeSettingAlpro>(hof, gkAlpro,
        [](TframeSettingAlpro &s) { s.AlproProg->setText(QStringLiteral(FAKE_ALPRO_PROGRAMM)); });

    // The parlour identifies the cows by their transponders: the farmer enters each female
    // animal's number (with a cow number) in the animal window.
    const QStringList ohne = hof.zeilen(
        u"SELECT ID, KNR FROM T_STAMMDATEN WHERE KNR > 0 AND GESCHLECHT = 'W' AND VERKAUFT IS "
        "NULL AND (TRANSPONDER IS NULL OR TRANSPONDER = 0) ORDER BY KNR"_s);
    for (const QString &tier : ohne) {
        // Derived from the cow number, so different cows get different transponders: cow 12 gets
        // 1012.
        const int transponder = 1000 + zahl(tier.section(u'|', 1));
        hof.imTierfenster(zahl(tier.section(u'|', 0, 0)), [transponder](TfrmStammdaten &f) {
            Tippe(DatenFeld<TDBFloatEdit>(f, u"TRANSPONDER"_s), QString::number(transponder));
        });
    }
    // Asked again from the database, to see that the typed numbers were really stored; a cow
    // without one would be missing from the selection below.
    EXPECT_EQ(hof.zeilen(u"SELECT COUNT(*) FROM T_STAMMDATEN WHERE KNR > 0 AND GESCHLECHT = 'W' "
                         "AND VERKAUFT IS NULL AND (TRANSPONDER IS NULL OR TRANSPONDER = 0)"_s),
        QStringList{u"0"_s});

    // The parlour knows the cows (heifers are not its business) but the one that calved last:
    // the farmer brings her into the milking group now.
    const QDate heute = hof.heute();
    const QStringList kuehe = hof.zeilen(
        u"SELECT S.ID, S.KNR FROM V_STAMMDATEN_EX S WHERE S.KNR > 0 AND S.GESCHLECHT = 'W' AND "
        "S.VERKAUFT IS NULL AND S.TRANSPONDER > 0 AND S.ISTKUH = 'T' ORDER BY (SELECT MAX(K.DATUM) "
        "FROM T_KALBUNGEN K WHERE K.TIER = S.ID) DESC, S.KNR"_s);
    // The query puts the latest calving first, with the cow number deciding between equal dates.
    // mid() gives an empty list instead of failing when there are no cows; the assertions below
    // then report it.
    const QStringList neu = kuehe.mid(0, 1); // "id|knr"
    QStringList bekannt = kuehe.mid(1);
    // Compared as numbers: as text, cow 10 would come before cow 9.
    std::sort(bekannt.begin(), bekannt.end(), [](const QString &x, const QString &y) {
        return zahl(x.section(u'|', 1)) < zahl(y.section(u'|', 1));
    });
    ASSERT_FALSE(bekannt.isEmpty()) << "no cows the parlour knows";
    ASSERT_FALSE(neu.isEmpty()) << "no cow new to the parlour";

    // The parlour's day: two milkings today and two yesterday for each cow it knows.
    AlproAntwort tag{{390050, {312006}, {{mlptest::zahl(bekannt.size(), 4)}}},
        {390002, {300001}, {}}, {390020, {300001, 300197, 300198, 300200, 300201, 300202}, {}},
        {390010, {300001, 300130, 300133, 300136, 300139, 300142, 300145, 300148, 300151}, {}},
        {390011, alproItems({300001}, {{300358, 300365}}), {}},
        {390013, alproItems({300001}, {{300103, 300106}, {300119, 300126}, {300366, 300373}}), {}}};
    // The entries of tag are addressed by position below: 0 holds the number of cows and is
    // complete, 1 to 5 get one row per cow. Reordering the initialiser would put the rows under
    // the wrong record.
    QStringList erwartet;
    for (int i = 0; i < bekannt.size(); ++i) {
        const std::string knr = mlptest::zahl(bekannt[i].section(u'|', 1).toInt(), 6);
        // For i = 2 today's milkings are 1120 and 970. Yesterday's are 50 less and 20 more, 1070
        // and 990, so that swapped days or swapped milkings give other amounts.
        const int morgen = 1100 + 10 * i; // hundredths of a kg
        const int abend = 950 + 10 * i;
        // The places go round from 001 to 008; the ninth cow stands at 001 again.
        const std::string platz = mlptest::zahl(1 + i % 8, 3);
        tag[1].zeilen.push_back({knr});
        tag[2].zeilen.push_back({knr, "0400", "0400", "0200", "0380", "00"});
        // Each day has four fields, today's first. With two milkings a day the last two of each
        // four stay empty but must be there, since the values are matched to the items by
        // position.
        tag[3].zeilen.push_back({knr, mlptest::zahl(morgen, 4), mlptest::zahl(abend, 4), "", "",
            mlptest::zahl(morgen - 50, 4), mlptest::zahl(abend + 20, 4), "", ""});
        tag[4].zeilen.push_back({knr, platz, platz, "", "", platz, platz, "", ""});
        // One value for each item of the record: the cow number, then 4, 8 and 8 for the three
        // ranges given to alproItems().
        tag[5].zeilen.push_back({knr, "022", "020", "", "", "000600", "000530", "", "", "000610",
            "000540", "", "", "053000", "171500", "", "", "054000", "172000", "", ""});
        const QString id = bekannt[i].section(u'|', 0, 0);
        erwartet << u"%1|%2|%3|%4"_s.arg(
            id, heute.addDays(-1).toString(u"dd.MM.yyyy"_s), menge(morgen - 50), menge(abend + 20));
        erwartet << u"%1|%2|%3|%4"_s.arg(
            id, heute.toString(u"dd.MM.yyyy"_s), menge(morgen), menge(abend));
    }
    // The query below has no order of its own, so both lists are sorted as text. Animal 10 may
    // then stand before animal 9, but in both alike.
    erwartet.sort();

    QTemporaryDir melkstand;
    ASSERT_TRUE(melkstand.isValid());
    {
        // Written and closed before the synchronisation starts, because the fake parlour program
        // answers from this file.
        QFile f(melkstand.filePath(u"antwort.ads"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(alproAntwortText(tag).toLatin1());
    }
    // Tells the fake program, through the environment, where its answer lies and where to put the
    // requests it receives. The variables must be set before the synchronisation starts it.
    struct Umgebung
    {
        Umgebung(const QString &ordner)
        {
            qputenv("FAKE_ALPRO_ANTWORT", QFile::encodeName(ordner + u"/antwort.ads"_s));
            qputenv("FAKE_ALPRO_ANFRAGEN", QFile::encodeName(ordner + u"/anfragen"_s));
        }
        // Runs on an early return from a failed assertion as well, so the paths do not leak into
        // later phases. Declared after melkstand, the object goes first: the variables are gone
        // before the folder is deleted.
        ~Umgebung()
        {
            qunsetenv("FAKE_ALPRO_ANTWORT");
            qunsetenv("FAKE_ALPRO_ANFRAGEN");
        }
    } umgebung(melkstand.path());

    ueberAktion<TfrmAlproSync>(hof, u"actAlproSync"_s, [&](TfrmAlproSync &fenster) {
        ScriptedResponder boxen;
        fenster.Start()->click();
        // The start button returns while the exchange is still running; the log is complete only
        // once laeuft() is false.
        ASSERT_TRUE(warteBis([&] { return !fenster.laeuft(); }));
        Hof::bildschirmfoto(fenster, u"ALPRO-Sync"_s);
        // The first letter of a log entry marks its kind: the run has to end with "LFertig" and
        // contain no entry starting with E.
        EXPECT_EQ(fenster.FLog().value(fenster.FLog().size() - 1), u"LFertig"_s);
        EXPECT_TRUE(fenster.FLog().filter(QRegularExpression(u"^E"_s)).isEmpty())
            << fenster.FLog().join(u'\n').toStdString();
        EXPECT_TRUE(boxen.texts().isEmpty()) << boxen.texts().join(u'\n').toStdString();
    });

    // The parlour's milkings landed on the cows it knows.
    QStringList melken
        = hof.zeilen(u"SELECT TIER, DATUM, MENGE1, MENGE2 FROM T_MELKEN WHERE DATUM >= '%1'"_s.arg(
            heute.addDays(-1).toString(Qt::ISODate)));
    melken.sort();
    // The query is not limited to the known cows, so equality also shows that the cow new to the
    // parlour got no milkings.
    EXPECT_EQ(melken, erwartet);

    // The cows new to the parlour were sent to it with their numbers.
    QStringList gesendet;
    const QDir anfragen(melkstand.filePath(u"anfragen"_s));
    for (const QString &name : anfragen.entryList(QDir::Files)) {
        QFile f(anfragen.filePath(name));
        // A request file that cannot be opened is passed over; a cow named only in it is then
        // reported as not sent.
        if (f.open(QIODevice::ReadOnly))
            gesendet += QString::fromLatin1(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    }
    for (const QString &kuh : std::as_const(neu)) {
        // Cow 42 is looked for as "000042", the six-digit form the parlour's answer uses as well.
        const QString knr = kuh.section(u'|', 1).rightJustified(6, u'0');
        bool dabei = false;
        // The line must be a value line of record 390001 with the cow number as its last field;
        // the same digits elsewhere in a request do not count.
        for (const QString &z : std::as_const(gesendet))
            dabei = dabei || (z.startsWith(u"VN390001"_s) && z.endsWith(knr));
        EXPECT_TRUE(dabei) << "cow " << knr.toStdString() << " not sent to the parlour";
    }
}

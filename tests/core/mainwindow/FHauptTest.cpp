/*
 * Checks the main window from the outside: its menus, button bar, status panels, child windows and
 * help. Helper functions turn menus and bar into flat string lists, so that a whole structure is
 * compared in one step and a mismatch reads as plain text. The tests reach the window through the
 * fixture, put small KindFenster children into it, trigger actions or send events, and read the
 * result back from the same window. Message boxes and opened pages are caught by recorder objects
 * that must exist before the action is triggered.
 */
#include "core/FHauptFixture.h"

#include <core/mainwindow/FHaupt.h>
#include <core/mainwindow/Openers.h>
#include <platform/HandheldLinux.h>

#include <support/ScriptedResponder.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QStatusTipEvent>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row per menu entry: the menu path, then "actName=Caption", "-" or "> Submenu".
QStringList menueTabelle(const QMenu *menue, const QString &pfad)
{
    // The path grows by one menu title per level, so a submenu yields a row in its parent, "&Datei
    // | > &Stammdaten", and then its own rows under "&Datei/&Stammdaten". An empty menu adds no
    // rows.
    QStringList zeilen;
    for (const QAction *a : menue->actions()) {
        // Separators are sorted out first, then submenus, because both are QActions too and would
        // otherwise end up in the last branch as ordinary entries.
        if (a->isSeparator()) {
            zeilen << pfad + u" | -"_s;
        } else if (const QMenu *unter = a->menu()) {
            zeilen << pfad + u" | > "_s + unter->title();
            zeilen << menueTabelle(unter, pfad + u'/' + unter->title());
        } else {
            // Object name and caption are both recorded, so a renamed action and a changed text
            // each show up as a difference.
            zeilen << pfad + u" | "_s + a->objectName() + u'=' + a->text();
        }
    }
    return zeilen;
}

// Expects a menu behind each entry of the bar: a->menu() is used without a null check, so a plain
// action placed directly in the bar would crash the helper.
QStringList menueTabelle(const QMenuBar *leiste)
{
    QStringList zeilen;
    for (const QAction *a : leiste->actions())
        zeilen << menueTabelle(a->menu(), a->menu()->title());
    return zeilen;
}

// What a bar entry is: a button's action or list, or a separator.
QStringList leistenTabelle(const TfrmHaupt &h)
{
    // The kind of entry is found from the widget itself: what is not a QToolButton counts as a
    // separator, and a button with a "tag" property is a list button. A list with tag 7 becomes
    // "Liste 7 Kühe in Milch", a fixed button becomes its action's object name.
    QStringList zeilen;
    for (const QWidget *w : h.ButtonleisteEintraege()) {
        const auto *knopf = qobject_cast<const QToolButton *>(w);
        if (!knopf)
            zeilen << u"-"_s;
        else if (knopf->property("tag").isValid())
            zeilen << u"Liste %1 %2"_s.arg(knopf->property("tag").toInt())
                          .arg(knopf->defaultAction()->text());
        else
            zeilen << knopf->defaultAction()->objectName();
    }
    return zeilen;
}

// Reads the menu that InitButtonleiste fills. An action without a "tag" property gives an empty
// string after "tag", so fixed entries can be told from lists by their rows.
QStringList listenMenue(const TfrmHaupt &h)
{
    QStringList zeilen;
    for (const QAction *a : h.MenueListen()->actions())
        zeilen << (a->isSeparator() ? u"-"_s
                                    : a->text() + u" tag "_s + a->property("tag").toString());
    return zeilen;
}

} // namespace

TEST_F(FHauptFixture, MenuStructureIsTheDesignedOne)
{
    // The order counts as much as the content, since the two lists are compared as a whole.
    // actMLPImport and actBullenStammdaten are expected in two menus each. The separator at the
    // end of "&Listen" is intended: the configured lists are added behind it.
    const QStringList soll{
        u"&Datei | > &Stammdaten"_s,
        u"&Datei/&Stammdaten | actStammdatenNeu=Neue Tiere"_s,
        u"&Datei/&Stammdaten | actStammdatenBearbeiten=Bearbeiten"_s,
        u"&Datei/&Stammdaten | -"_s,
        u"&Datei/&Stammdaten | actBetriebWechsel=Betriebsst. wechseln"_s,
        u"&Datei/&Stammdaten | actGruppenbehandlung=Gruppenbehandlung"_s,
        u"&Datei | > Eigenbesamung"_s,
        u"&Datei/Eigenbesamung | actBesamungscontainer=Besamungscontainer"_s,
        u"&Datei/Eigenbesamung | actBesamungsmeldung=Besamungsmeldung"_s,
        u"&Datei/Eigenbesamung | actBullenStammdaten=Bullen Stammdaten"_s,
        u"&Datei | actMLPBearbeiten=MLP Daten bearbeiten"_s,
        u"&Datei | actMLPImport=MLP Daten importieren"_s,
        u"&Datei | actMilchanlieferung=Milchanlieferungen"_s,
        u"&Datei | actHITMeldung=HI-Tier Meldung"_s,
        u"&Datei | -"_s,
        u"&Datei | actDrucken=Drucken"_s,
        u"&Datei | -"_s,
        u"&Datei | actBeenden=Beenden"_s,
        u"&Melken && Füttern | actAlproSync=ALPRO Sync"_s,
        u"&Melken && Füttern | -"_s,
        u"&Melken && Füttern | actMelken=Melken"_s,
        u"&Melken && Füttern | actMelkenMilchanlieferung=Milchanlieferung"_s,
        u"&Melken && Füttern | actMelkarbeit=Melkarbeit"_s,
        u"&Melken && Füttern | -"_s,
        u"&Melken && Füttern | actFuettern=Füttern"_s,
        u"&Listen | actListenAuswahl=Auswahl"_s,
        u"&Listen | actListenExportieren=Exportieren"_s,
        u"&Listen | actBetriebsstaetteAuswahl=Betriebsstätte auswählen"_s,
        u"&Listen | -"_s,
        u"&Listen | actListenTermine=Termine"_s,
        u"&Listen | actKraftfutterliste=Kraftfutterliste"_s,
        u"&Listen | actEreignisliste=Ereignisliste"_s,
        u"&Listen | actKalbeJournal=Kalbe-Journal"_s,
        u"&Listen | actBestandslisteParameter=Bestandsliste (Parameter)"_s,
        u"&Listen | actViehverzeichnis=Viehverzeichnis"_s,
        u"&Listen | actBestandsbuch=Bestandsbuch"_s,
        u"&Listen | actGesendeteHITMeldungen=Gesendete HIT Meldungen"_s,
        u"&Listen | actGesendeteBesamungsmeldungen=Gesendete Besamungsmeldungen"_s,
        u"&Listen | actErledigteTermine=Erledigte Termine"_s,
        u"&Listen | -"_s,
        u"S&tatistik | actMilchanlieferungStatistik=Milchanlieferung"_s,
        u"S&tatistik | actTierbestandStatistik=Tierbestand"_s,
        u"S&tatistik | actBesamungsindexStatistik=Besamungsindex"_s,
        u"S&tatistik | actZwischenkalbezeitStatistik=Zwischenkalbezeit"_s,
        u"S&tatistik | actStammbaum=Stammbaum"_s,
        u"&Setup | actGrundeinstellungen=Grundeinstellungen"_s,
        u"&Setup | actTerminVerwaltung=Termin Verwaltung"_s,
        u"&Setup | actBullenStammdaten=Bullen Stammdaten"_s,
        u"&Setup | actMedikamente=Medikamente"_s,
        u"&Setup | actSuchmasken=Suchmasken"_s,
        u"&Setup | -"_s,
        u"&Setup | actTierLoeschen=Tier löschen"_s,
        u"&Setup | -"_s,
        u"&Setup | actDatensicherung=Datensicherung"_s,
        u"&Setup | actDatenruecksicherung=Datenrücksicherung"_s,
        u"&Setup | -"_s,
        u"&Setup | > Ersterfassung"_s,
        u"&Setup/Ersterfassung | actMLPImport=MLP Daten importieren"_s,
        u"&Setup/Ersterfassung | actHITImport=HIT Bestand Import"_s,
        u"&Setup | -"_s,
        u"&Setup | > Mobile Geräte"_s,
        u"&Setup/Mobile Geräte | actAndroidInstall=Android App installieren"_s,
        u"&Setup/Mobile Geräte | actPalmInstall=Palm Anwendung installieren"_s,
        u"&Setup/Mobile Geräte | -"_s,
        u"&Setup/Mobile Geräte | actSetupHotsyncEinstellung=Palm Hotsync einstellen"_s,
        u"&Fenster | actFensterCascade=Über&lappend"_s,
        u"&Fenster | actFensterUntereinander=Untereinander"_s,
        u"&Fenster | actFensterNebeneinander=Nebeneinander"_s,
        u"&Fenster | actFensterAnordnen=An&ordnen"_s,
        u"&Hilfe | actHilfeHilfe=Hilfe"_s,
        u"&Hilfe | actHilfeInhalt=Inhalt"_s,
        u"&Hilfe | -"_s,
        u"&Hilfe | actHilfeSchnell=Schneller Einstieg"_s,
        u"&Hilfe | actHilfeSupport=Support"_s,
        u"&Hilfe | -"_s,
        u"&Hilfe | actHilfeSystemInfo=System-Info"_s,
        u"&Hilfe | actUpdateTest=Auf Aktualisierungen prüfen..."_s,
        u"&Hilfe | -"_s,
        u"&Hilfe | actHilfeInfo=Info"_s,
    };
    const QStringList ist = menueTabelle(haupt().menuBar());
    EXPECT_EQ(ist, soll);

    // Every menu of the bar opens with its own Alt letter.
    QSet<QChar> buchstaben;
    for (QAction *menue : haupt().menuBar()->actions()) {
        const QString titel = menue->text();
        // "&&" is a literal ampersand and not an Alt letter. It is replaced by two characters, so
        // the index found in the copy still fits the original title: "S&tatistik" gives 1 and thus
        // the letter t.
        const qsizetype i = QString(titel).replace(u"&&"_s, u"__"_s).indexOf(u'&');
        // Must stop the test on failure, because titel.at(i + 1) below needs a character behind
        // the ampersand.
        ASSERT_TRUE(i >= 0 && i + 1 < titel.size()) << titel.toStdString();
        EXPECT_TRUE(!buchstaben.contains(titel.at(i + 1).toLower()))
            << titel.toStdString() << " shares its Alt letter";
        // Stored in lower case, as Alt shortcuts do not distinguish case.
        buchstaben.insert(titel.at(i + 1).toLower());
    }
}

TEST_F(FHauptFixture, EveryActionHasAPictureAndTheDesignedHints)
{
    // Picks the actions by the "act" prefix of their object names, so a new action that follows
    // the naming is covered without a change here.
    const QList<QAction *> aktionen
        = haupt().findChildren<QAction *>(QRegularExpression(u"^act"_s));
    for (const QAction *a : aktionen) {
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_FALSE(a->icon().isNull());
        // A QIcon made from a wrong file name is not null, so the picture is also rendered once to
        // prove that it can be loaded.
        EXPECT_FALSE(a->icon().pixmap(32).toImage().isNull());
    }
    const struct
    {
        const char *aktion;
        QString hint;
        // Rows without a key keep the empty sequence, which makes the test demand that the action
        // has no shortcut.
        QKeySequence taste = {};
    } faelle[] = {
        {"actStammdatenNeu", u"Eingabe eines neuen Tieres"_s},
        {"actBetriebWechsel", u"Wechsel der Betriebsstätte für mehrere Tiere"_s},
        {"actDrucken", u"Aktuelle Liste/Statistik drucken"_s, QKeySequence(u"Ctrl+P"_s)},
        {"actBeenden", u"Beendet das Programm"_s, QKeySequence(u"Ctrl+Q"_s)},
        {"actFensterAnordnen", u"Ordnet die Symbole an"_s},
        {"actHilfeHilfe", u"Zeigt die Hilfe zum aktuellen Fenster"_s, QKeySequence(u"F1"_s)},
        {"actUpdateTest", u"Überprüft, ob eine neuere Version von HV Bovaro verfügbar ist"_s},
        {"actMelken", QString()},
    };
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.aktion);
        QAction *a = aktion(fall.aktion);
        // Ends the test on an unknown name, since the pointer is used right after.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->property("hint").toString(), fall.hint);
        EXPECT_EQ(a->shortcut(), fall.taste);
    }
}

TEST_F(FHauptFixture, ActionsWithoutTheirWindowAreDisabled)
{
    // The program registers every window; a missing one leaves the action off (never a call
    // into an empty opener), with its plain tooltip.
    QAction *info = aktion("actHilfeInfo");
    // Relies on the fixture not having registered a window for Dialog::Information.
    EXPECT_FALSE(info->isEnabled());
    EXPECT_EQ(info->toolTip(), u"Zeigt Informationen zu HV - Bovaro an"_s);

    // The issue that builds the window registers it, and the action comes alive.
    int geoeffnet = 0;
    // The opener returns the dialog as an owning pointer. It counts through a reference to a local
    // variable, so it may be called only while this test is running.
    Oeffner().dialoge[Dialog::Information] = [&geoeffnet](QWidget *owner) {
        ++geoeffnet;
        auto dialog = std::make_unique<QDialog>(owner);
        // The zero timer fires as soon as an event loop runs and accepts the dialog. Without it
        // the modal dialog would wait for a user and trigger() would not return.
        QTimer::singleShot(0, dialog.get(), &QDialog::accept);
        return dialog;
    };
    // Registering an opener does not touch the actions by itself; this call makes them follow the
    // table of openers.
    haupt().AktionenAktualisieren();
    EXPECT_TRUE(info->isEnabled());
    EXPECT_EQ(info->toolTip(), u"Zeigt Informationen zu HV - Bovaro an"_s);
    info->trigger();
    EXPECT_EQ(geoeffnet, 1);
}

TEST_F(FHauptFixture, InitButtonleisteTwiceGivesTheSameEntriesOnce)
{
    // An entry has three fields split by semicolons: "7;0;Kühe in Milch" ends up with tag 7 and
    // the third field as its caption. The middle field may be empty, as in "9;;Trockensteher".
    const QStringList menue{u"7;0;Kühe in Milch"_s, u"9;;Trockensteher"_s, u"4;3;A & B"_s};
    const QStringList symbol{u"7;0;Kühe in Milch"_s, u"12;5;Abkalbungen"_s};
    haupt().InitButtonleiste(menue, symbol);
    const QStringList leisteErst = leistenTabelle(haupt());
    const QStringList menueErst = listenMenue(haupt());
    // The same input again must replace the entries of the first call and not add to them; the
    // settings can change while the window is open.
    haupt().InitButtonleiste(menue, symbol);

    EXPECT_EQ(leistenTabelle(haupt()), leisteErst);
    EXPECT_EQ(listenMenue(haupt()), menueErst);
    // The two arguments go to different places: the second one supplies the list buttons, which
    // sit right behind actListenTermine, while the first one supplies the entries of the list
    // menu.
    const QStringList sollLeiste{u"actStammdatenBearbeiten"_s, u"actMLPBearbeiten"_s,
        u"actMLPImport"_s, u"actMilchanlieferung"_s, u"actHITMeldung"_s, u"-"_s, u"actDrucken"_s,
        u"-"_s, u"actListenAuswahl"_s, u"-"_s, u"actListenTermine"_s, u"Liste 7 Kühe in Milch"_s,
        u"Liste 12 Abkalbungen"_s, u"-"_s, u"actMilchanlieferungStatistik"_s,
        u"actTierbestandStatistik"_s, u"actBesamungsindexStatistik"_s,
        u"actZwischenkalbezeitStatistik"_s, u"-"_s, u"actBetriebsstaetteAuswahl"_s};
    EXPECT_EQ(leistenTabelle(haupt()), sollLeiste);
    // The fixed part of the list menu has 15 entries, indexes 0 to 14, and the last of them is the
    // separator checked below. A new fixed entry in that menu shifts both numbers.
    const QStringList listen = listenMenue(haupt()).mid(15);
    // The ampersand in "A & B" has to be doubled for the menu, otherwise Qt would take it as the
    // mark of an Alt letter and not show it.
    EXPECT_EQ(listen,
        (QStringList{u"Kühe in Milch tag 7"_s, u"Trockensteher tag 9"_s, u"A && B tag 4"_s}));
    EXPECT_EQ(listenMenue(haupt()).at(14), u"-"_s);

    // Fewer lists after a change: the rest goes, the fixed part stays.
    haupt().InitButtonleiste({u"9;;Trockensteher"_s}, {});
    EXPECT_EQ(listenMenue(haupt()).mid(15), QStringList{u"Trockensteher tag 9"_s});
    // The two list buttons are gone, so 20 entries become 18. The first 11 entries, up to
    // actListenTermine, must be untouched.
    EXPECT_EQ(leistenTabelle(haupt()).size(), sollLeiste.size() - 2);
    EXPECT_EQ(leistenTabelle(haupt()).mid(0, 11), sollLeiste.mid(0, 11));
}

TEST_F(FHauptFixture, ButtonsSitSideBySideWithSeparatorsBetween)
{
    haupt().InitButtonleiste({}, {u"1;2;Liste"_s});
    const std::vector<QWidget *> &e = haupt().ButtonleisteEintraege();
    ASSERT_GE(e.size(), 7u);
    // The row starts 4 pixels from the left and 2 from the top, and the buttons are 36 pixels
    // square without gaps. The fifth one therefore begins at 4 + 4 * 36 = 148.
    EXPECT_EQ(e[0]->geometry(), QRect(4, 2, 36, 36));
    EXPECT_EQ(e[4]->geometry(), QRect(4 + 4 * 36, 2, 36, 36));
    // Five buttons end at 184. The separator stands 4 pixels further at 188, and the next button
    // 10 pixels further at 194.
    EXPECT_EQ(e[5]->geometry().left(), 4 + 5 * 36 + 4); // separator
    EXPECT_EQ(e[6]->geometry().left(), 4 + 5 * 36 + 10);
}

TEST_F(FHauptFixture, StatusPanelShowsHintElseRowCountOfTheActiveList)
{
    // The window is handed over to ZeigeKind and not deleted here; the pointer is kept to change
    // the row count between the cases.
    auto *kind = new KindFenster;
    kind->liste = true;
    haupt().ZeigeKind(kind);

    const struct
    {
        const char *name;
        int zeilen;
        QString hint;
        QString soll;
    } faelle[] = {
        {"empty list", 0, {}, u" "_s},
        {"25 rows", 25, {}, u" 25 Einträge in der Liste"_s},
        {"hint wins", 25, u"Terminliste"_s, u" Terminliste"_s},
        {"long part of a hint", 25, u"Kurz|Lang"_s, u" Lang"_s},
    };
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Set before the event is sent, because an empty tip makes the panel fall back to the row
        // count of the active window.
        kind->zeilen = fall.zeilen;
        QStatusTipEvent tip(fall.hint);
        // Stands for the mouse moving over a menu entry or leaving it. sendEvent delivers at once
        // and does not take ownership, so the event can live on the stack.
        QCoreApplication::sendEvent(&haupt(), &tip);
        EXPECT_EQ(haupt().StatusText(0), fall.soll);
    }

    // A window that supplies its own info text has that text shown unchanged, without the leading
    // blank that hints and row counts get.
    auto *stammbaum = new KindFenster;
    stammbaum->info = u"3 Generationen"_s;
    haupt().ZeigeKind(stammbaum);
    QStatusTipEvent leer(QString{});
    QCoreApplication::sendEvent(&haupt(), &leer);
    EXPECT_EQ(haupt().StatusText(0), u"3 Generationen"_s);
}

TEST_F(FHauptFixture, DatePanelAndTimerToTheNextDay)
{
    // The expected date is fixed, so the window has to take its day from the fixture's setting and
    // not from the computer's clock.
    EXPECT_EQ(haupt().StatusText(2), u"Freitag, 15.03.2024"_s);
    const struct
    {
        QTime jetzt;
        int ms;
    } faelle[] = {
        {QTime(23, 59, 55), 15000}, // still today, fires 10 s after midnight
        {QTime(0, 0, 10), 86400000}, // just refreshed: a whole day
        {QTime(0, 0, 0), 86410000},
        {QTime(12, 30, 0), 41410000},
    };
    // The result is the time left until midnight plus 10 seconds. At 23:59:55 that is 5000 + 10000
    // = 15000 ms, at 12:30 it is 41400000 + 10000 ms. The margin keeps the timer from firing while
    // it is still the old day.
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.jetzt.toString().toStdString());
        EXPECT_EQ(TfrmHaupt::MillisekundenBisNaechsterTag(fall.jetzt), fall.ms);
    }
    // The running timer depends on the time of day, so just its range is checked. The upper bound
    // is the value for exactly midnight, 86400000 + 10000 ms.
    const int intervall = haupt().DatumTimerIntervall();
    EXPECT_GT(intervall, 0);
    EXPECT_LE(intervall, 86410000);
}

TEST_F(FHauptFixture, SchliesseFensterClosesTheLastFirst)
{
    QStringList reihenfolge;
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s}) {
        auto *kind = new KindFenster;
        kind->setWindowTitle(name);
        // The name is copied into the lambda because the window's title can no longer be read when
        // destroyed is emitted; by then the widget part of the object is gone.
        QObject::connect(
            kind, &QObject::destroyed, &haupt(), [&reihenfolge, name] { reihenfolge << name; });
        haupt().ZeigeKind(kind);
    }
    haupt().SchliesseFenster();
    // No event loop runs between the call and this check, so the windows have to be destroyed
    // before SchliesseFenster returns, not merely marked for later deletion.
    EXPECT_EQ(reihenfolge, (QStringList{u"C"_s, u"B"_s, u"A"_s}));
    EXPECT_TRUE(haupt().mdiArea()->subWindowList().isEmpty());
}

TEST_F(FHauptFixture, WindowMenuListsAndArrangesTheWindows)
{
    // The window must be visible and laid out first, otherwise the MDI area would not have its
    // real size when the arranging is measured below.
    haupt().show();
    QCoreApplication::processEvents();
    for (const QString &name : {u"Melken"_s, u"Füttern"_s})
        haupt().ZeigeKind(new KindFenster)->setWindowTitle(name);
    QMenu *fenster = haupt().menuBar()->findChild<QMenu *>(u"Fenster1"_s);
    // Emitted by hand in place of opening the menu. The window list is built on this signal, so it
    // picks up titles that were set after ZeigeKind.
    Q_EMIT fenster->aboutToShow();
    QStringList titel;
    for (const QAction *a : fenster->actions())
        titel << (a->isSeparator() ? u"-"_s : a->text());
    // The four arranging actions come first and are skipped here; then follow a separator and the
    // windows, numbered so that the digit is the Alt key.
    EXPECT_EQ(titel.mid(4), (QStringList{u"-"_s, u"&1 Melken"_s, u"&2 Füttern"_s}));
    Q_EMIT fenster->aboutToShow();
    // Opening the menu again must rebuild the list and not extend it: 4 actions, 1 separator and 2
    // windows make 7.
    EXPECT_EQ(fenster->actions().size(), 7);

    aktion("actFensterUntereinander")->trigger();
    const QList<QMdiSubWindow *> kinder = haupt().mdiArea()->subWindowList();
    const QSize flaeche = haupt().MDIGroesse();
    EXPECT_EQ(kinder[0]->width(), flaeche.width());
    // The sum is compared and not each half, so an area with an odd height passes no matter which
    // window gets the spare pixel.
    EXPECT_EQ(kinder[0]->height() + kinder[1]->height(), flaeche.height());
    aktion("actFensterNebeneinander")->trigger();
    EXPECT_EQ(kinder[0]->height(), flaeche.height());
    EXPECT_EQ(kinder[0]->width() + kinder[1]->width(), flaeche.width());
}

TEST_F(FHauptFixture, HandheldActionsSayHandheldSyncIsNotAvailable)
{
    for (const char *name : {"actPalmInstall", "actSetupHotsyncEinstellung"}) {
        SCOPED_TRACE(name);
        // Created anew for each action, so that shown() starts empty and the count of 1 belongs to
        // this action alone.
        ScriptedResponder boxen;
        EXPECT_TRUE(aktion(name)->isEnabled());
        aktion(name)->trigger();
        ASSERT_EQ(boxen.shown().size(), 1);
        EXPECT_EQ(boxen.shown()[0].type, MsgDlgType::Error);
        // The text is taken from HandheldLinux itself, so its wording can change without touching
        // this test.
        EXPECT_EQ(boxen.shown()[0].text, HandheldLinux().nichtVerfuegbar());
    }
}

TEST_F(FHauptFixture, HelpOpensThePageOfTheActiveWindow)
{
    // Has to exist before the first trigger, as it records the addresses the help actions open.
    UrlRecorder browser;
    aktion("actHilfeHilfe")->trigger(); // no window: the main window's page
    auto *kind = new KindFenster;
    // The context is attached to the child window; the help action looks it up on whichever window
    // is active when it is triggered.
    SetzeHilfeKontext(kind, HilfeKontexte::SchnellerEinstieg);
    haupt().ZeigeKind(kind);
    aktion("actHilfeHilfe")->trigger();
    aktion("actHilfeSupport")->trigger();
    ASSERT_EQ(browser.opened.size(), 3);
    EXPECT_TRUE(browser.opened[0].toLocalFile().endsWith(u"/hilfe/hauptfenster.html"_s));
    EXPECT_TRUE(browser.opened[1].toLocalFile().endsWith(u"/hilfe/einstieg.html"_s));
    // Support leads to its own page although a window with another help context is active.
    EXPECT_TRUE(browser.opened[2].toLocalFile().endsWith(u"/hilfe/support.html"_s));
    // A correct address is not enough: the help pages must also be present as files on disk.
    for (const QUrl &seite : std::as_const(browser.opened))
        EXPECT_TRUE(QFileInfo::exists(seite.toLocalFile())) << seite.toString().toStdString();
}

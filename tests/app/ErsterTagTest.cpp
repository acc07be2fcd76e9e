// The first day of a new farm in the whole program: every entry of the main window can be
// reached, and the lists, statistics and registers show the few animals the farmer entered.
#include "Hof.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBVoRadioButton.h>
#include <controls/HVDateEdit.h>
#include <core/settings/FGrundeinstellungen.h>
#include <core/mainwindow/FHaupt.h>
#include <core/mainwindow/FHauptKind.h>
#include <core/lists/FInternListeDialog.h>
#include <core/lists/FInternListeWahl.h>
#include <core/settings/FSettingHIT.h>
#include <herd/animal/FStammdaten.h>
#include <herd/selection/FTierWahl.h>
#include <herd/animal/FrameStammTierAuswahlBox.h>
#include <herd/animal/TierDatensatz.h>
#include <lists/FListenAuswahl.h>
#include <lists/FViehverzeichnis.h>
#include <platform/DialUpLinux.h>
#include <platform/HandheldLinux.h>
#include <support/Eingabe.h>
#include <support/ScriptedResponder.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

// Every action a user can reach: the menus with their submenus, then the button bar.
QList<QAction *> alleAktionen(TfrmHaupt &haupt)
{
    QList<QAction *> aktionen;
    const std::function<void(const QMenu *)> menue = [&](const QMenu *m) {
        for (QAction *a : m->actions()) {
            if (a->isSeparator())
                continue;
            if (a->menu())
                menue(a->menu());
            else if (!aktionen.contains(a))
                aktionen << a;
        }
    };
    for (const QAction *a : haupt.menuBar()->actions())
        menue(a->menu());
    for (QWidget *w : haupt.ButtonleisteEintraege())
        if (auto *knopf = qobject_cast<QToolButton *>(w);
            knopf && !aktionen.contains(knopf->defaultAction()))
            aktionen << knopf->defaultAction();
    return aktionen;
}

// What a menu shows: the caption, or for an action of the table its object name.
QString name(const QAction *a)
{
    return a->objectName().isEmpty() ? a->text() : a->objectName();
}

// Triggers an action; the first modal window that opens meanwhile goes to bedienen (it may
// close it), and whatever of it is still open afterwards is closed. False when none opened.
bool mitFenster(QAction *ausloeser, const std::function<void(QWidget &)> &bedienen)
{
    bool gesehen = false;
    QTimer wache;
    wache.setInterval(20);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        QPointer<QWidget> fenster = QApplication::activeModalWidget();
        if (!fenster || gesehen)
            return;
        gesehen = true;
        wache.stop();
        try {
            bedienen(*fenster);
        } catch (const std::exception &e) {
            ADD_FAILURE() << fenster->metaObject()->className() << ": " << typeid(e).name() << " "
                          << e.what();
        }
        if (fenster && fenster->isVisible())
            fenster->close();
        if (auto *dialog = qobject_cast<QDialog *>(fenster.data()); dialog && dialog->isVisible()) {
            ADD_FAILURE() << dialog->metaObject()->className() << " did not close";
            dialog->QDialog::done(QDialog::Rejected);
        }
    });
    wache.start();
    ausloeser->trigger();
    QApplication::processEvents();
    return gesehen;
}

QPushButton *knopf(QWidget &fenster, const QString &text)
{
    for (QPushButton *k : fenster.findChildren<QPushButton *>())
        if (k->isVisible() && k->text().remove(u'&').compare(text, Qt::CaseInsensitive) == 0)
            return k;
    return nullptr;
}

THauptKind *aktivesKind(TfrmHaupt &haupt)
{
    const QMdiSubWindow *sub = haupt.mdiArea()->activeSubWindow();
    return sub ? qobject_cast<THauptKind *>(sub->widget()) : nullptr;
}

struct NeuesTier
{
    QString nummer;
    QString geburt;
    QString geschlecht;
    QString gekauft; // bought on that day, else born here
};

// The herd of the first day, typed into the animal window the main window opens.
void TiereEingeben(TfrmHaupt &haupt, const std::vector<NeuesTier> &tiere)
{
    const bool offen = mitFenster(haupt.aktion(u"actStammdatenNeu"_s), [&](QWidget &w) {
        auto *f = qobject_cast<TfrmStammdaten *>(&w);
        ASSERT_NE(f, nullptr) << w.metaObject()->className();
        QApplication::setActiveWindow(f);
        bool erstes = true;
        for (const NeuesTier &t : tiere) {
            SCOPED_TRACE(t.nummer.toStdString());
            if (!erstes)
                f->NeuClick();
            erstes = false;
            Tippe(DatenFeld<TDBHVBaseEdit>(*f, u"NUMMER"_s), t.nummer);
            Tippe(DatenFeld<TDBHVDateEdit>(*f, u"GEBDAT"_s), t.geburt);
            DatenFeld<TDBVoRadioButton>(*f, u"GESCHLECHT"_s, t.geschlecht)->click();
            Waehle(DatenFeld<TDBAuswahlBox>(*f, u"RASSE"_s), u"Holstein-Schwarzbunt"_s);
            if (!t.gekauft.isEmpty())
                Tippe(DatenFeld<TDBHVDateEdit>(*f, u"GEKAUFT"_s), t.gekauft);
            f->OkClick();
            EXPECT_GT(f->Tier().tierId(), 0);
        }
    });
    EXPECT_TRUE(offen);
}

TEST(ErsterTag, EveryEntryOfMenusAndButtonBarCanBeReached)
{
    Hof hof;
    TfrmHaupt &haupt = hof.haupt();
    haupt.SchliesseFenster(); // the appointments of the start
    haupt.AktionenAktualisieren();
    const QList<QAction *> aktionen = alleAktionen(haupt);
    ASSERT_GT(aktionen.size(), 58);
    // Print and export need a printable list in front, as designed; nothing else waits.
    const QStringList mitListe{u"actDrucken"_s, u"actListenExportieren"_s};
    for (QAction *a : aktionen) {
        SCOPED_TRACE(name(a).toStdString());
        EXPECT_EQ(a->isEnabled(), !mitListe.contains(a->objectName()));
        EXPECT_FALSE(a->toolTip().contains(u"nicht verfügbar"_s)) << a->toolTip().toStdString();
        EXPECT_FALSE(a->statusTip().contains(u"nicht verfügbar"_s)) << a->statusTip().toStdString();
    }

    // A user list in front: its print and export come alive.
    QAction *alleTiere = nullptr;
    for (QAction *a : haupt.MenueListen()->actions())
        if (a->text() == u"Alle Tiere im Bestand"_s)
            alleTiere = a;
    ASSERT_NE(alleTiere, nullptr);
    alleTiere->trigger();
    QApplication::processEvents();
    ASSERT_NE(aktivesKind(haupt), nullptr);
    haupt.AktionenAktualisieren();
    for (const QString &n : mitListe)
        EXPECT_TRUE(haupt.aktion(n)->isEnabled()) << n.toStdString();
    haupt.SchliesseFenster();

    // What Linux cannot do says so where the farmer meets it, and only there.
    for (const char *palm : {"actPalmInstall", "actSetupHotsyncEinstellung"}) {
        SCOPED_TRACE(palm);
        ScriptedResponder boxen;
        haupt.aktion(QLatin1String(palm))->trigger();
        ASSERT_EQ(boxen.shown().size(), 1);
        EXPECT_EQ(boxen.shown()[0].text, HandheldLinux().nichtVerfuegbar());
    }
    const bool einstellungen = mitFenster(haupt.aktion(u"actGrundeinstellungen"_s), [](QWidget &w) {
        auto *g = qobject_cast<TfrmGrundeinstellungen *>(&w);
        ASSERT_NE(g, nullptr);
        g->ZeigeKategorie(gkHIT);
        auto *hit = qobject_cast<TframeSettingHIT *>(g->Seite(gkHIT));
        ASSERT_NE(hit, nullptr);
        EXPECT_FALSE(hit->DFUNetz->isEnabled());
        const auto *hinweis = hit->findChild<QLabel *>(u"DFUHinweis"_s);
        ASSERT_NE(hinweis, nullptr);
        EXPECT_EQ(hinweis->text(), DialUpLinux().nichtVerfuegbar());
        EXPECT_TRUE(hinweis->isVisible());
        Hof::bildschirmfoto(*g, u"Grundeinstellungen-HIT"_s);
        for (const QWidget *kind : g->findChildren<QWidget *>()) {
            if (kind == hinweis)
                continue;
            EXPECT_FALSE(kind->toolTip().contains(u"nicht verfügbar"_s))
                << kind->objectName().toStdString();
        }
    });
    EXPECT_TRUE(einstellungen);
    // The connection group of the animal-tracing windows: the network, and why.
    for (const char *hit : {"actHITMeldung", "actHITImport"}) {
        SCOPED_TRACE(hit);
        ScriptedResponder boxen;
        const bool offen = mitFenster(haupt.aktion(QLatin1String(hit)), [](QWidget &w) {
            Hof::bildschirmfoto(w, u"Verbindung-"_s + w.objectName());
            QComboBox *verbindung = nullptr;
            for (QComboBox *c : w.findChildren<QComboBox *>())
                if (c->placeholderText() == u"Netzwerk"_s)
                    verbindung = c;
            ASSERT_NE(verbindung, nullptr);
            EXPECT_FALSE(verbindung->isEnabled());
            EXPECT_EQ(verbindung->toolTip(), DialUpLinux().nichtVerfuegbar());
        });
        EXPECT_TRUE(offen);
    }
}

// How a menu entry shows the herd.
enum class Art {
    Liste, // an MDI list or chart window opens at once
    Parameter, // a built-in list kind: period and designs, then "Anzeigen"
    Dialog, // a window of its own, "Anzeigen" opens the list where it has one
    Tierwahl, // the animal selection first, then the window for the chosen animal
};

struct Fall
{
    const char *aktion;
    Art art;
    bool zeilen; // the window shows rows for the herd of the first day
    const char16_t *hinweis = nullptr; // an information the first day rightly gets
};

TEST(ErsterTag, ListsStatisticsAndRegistersShowTheNewHerd)
{
    Hof hof;
    hof.heute(QDate(2025, 3, 3));
    TfrmHaupt &haupt = hof.haupt();
    {
        ScriptedResponder boxen;
        boxen.press(MsgDlgBtn::No); // the arrival report of the bought cow: later
        TiereEingeben(haupt,
            {{u"DE 09 111 00001"_s, u"12.3.19"_s, u"W"_s},
                {u"DE 09 111 00002"_s, u"4.4.20"_s, u"W"_s, u"1.3.25"_s},
                {u"DE 09 111 00003"_s, u"20.9.23"_s, u"W"_s},
                {u"DE 09 111 00004"_s, u"1.2.25"_s, u"M"_s}});
        EXPECT_EQ(boxen.pending(), 0);
        EXPECT_EQ(boxen.texts().size(), 1) << boxen.texts().join(u" / "_s).toStdString();
    }
    ASSERT_EQ(hof.zeilen(u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), QStringList{u"4"_s});

    const int alleTiere = hof.zeilen(u"SELECT ID FROM T_LISTEN WHERE BEZEICHNUNG = "
                                     "'Alle Tiere im Bestand'"_s)
                              .value(0)
                              .toInt();
    ASSERT_GT(alleTiere, 0);
    const Fall faelle[] = {
        {"actMelken", Art::Liste, false},
        {"actMelkenMilchanlieferung", Art::Liste, false},
        {"actMelkarbeit", Art::Liste, false},
        {"actFuettern", Art::Liste, false},
        {"actListenAuswahl", Art::Dialog, true},
        {"actListenTermine", Art::Liste, false},
        {"actKraftfutterliste", Art::Dialog, false},
        {"actEreignisliste", Art::Parameter, true},
        {"actKalbeJournal", Art::Parameter, false},
        {"actBestandslisteParameter", Art::Parameter, true},
        {"actViehverzeichnis", Art::Dialog, true},
        {"actBestandsbuch", Art::Dialog, false},
        {"actGesendeteHITMeldungen", Art::Parameter, false},
        {"actGesendeteBesamungsmeldungen", Art::Parameter, false},
        {"actErledigteTermine", Art::Parameter, false},
        {"actMilchanlieferungStatistik", Art::Liste, false,
            u"Es sind keine Milchanlieferungs-Daten vorhanden"},
        {"actTierbestandStatistik", Art::Liste, true},
        {"actBesamungsindexStatistik", Art::Liste, false},
        {"actZwischenkalbezeitStatistik", Art::Liste, false},
        {"actStammbaum", Art::Tierwahl, false},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.aktion);
        QAction *aktion = haupt.aktion(QLatin1String(fall.aktion));
        ASSERT_NE(aktion, nullptr);
        ASSERT_TRUE(aktion->isEnabled());
        ScriptedResponder boxen;
        const int vorher = int(haupt.mdiArea()->subWindowList().size());
        const auto bedienen = [&](QWidget &w) {
            Hof::bildschirmfoto(w, QString::fromLatin1(fall.aktion));
            if (auto *parameter = qobject_cast<TfrmInternListeDialog *>(&w)) {
                parameter->von->setDate(QDate(2019, 1, 1));
                parameter->bis->setDate(QDate(2025, 12, 31));
                parameter->Designs->Anzeigen();
            } else if (auto *listen = qobject_cast<TfrmListenAuswahl *>(&w)) {
                listen->SetAusgewaehlt(alleTiere, true);
                listen->Anzeigen();
            } else if (auto *register_ = qobject_cast<TfrmViehverzeichnis *>(&w)) {
                register_->AmEdit().setDate(hof.heute());
                knopf(w, u"Berechnen"_s)->click();
                EXPECT_TRUE(register_->DruckenKnopf().isEnabled());
                Hof::bildschirmfoto(w, u"actViehverzeichnis-Berechnet"_s);
            } else if (auto *wahl = qobject_cast<TfrmTierWahl *>(&w)) {
                wahl->Bestaetigen();
            } else if (QPushButton *anzeigen = knopf(w, u"Anzeigen"_s)) {
                anzeigen->click();
            } else if (QPushButton *ok = knopf(w, u"OK"_s)) {
                ok->click();
            }
        };
        if (fall.art == Art::Liste) {
            mitFenster(aktion, bedienen); // a chart may ask for its period first
        } else {
            EXPECT_TRUE(mitFenster(aktion, bedienen));
        }
        for (const MessageRequest &box : boxen.shown())
            EXPECT_NE(box.type, MsgDlgType::Error) << box.text.toStdString();
        if (fall.hinweis) {
            EXPECT_EQ(boxen.texts(), QStringList{QString::fromUtf16(fall.hinweis)});
            continue;
        }
        EXPECT_TRUE(boxen.texts().isEmpty()) << boxen.texts().join(u" / "_s).toStdString();
        const QList<QMdiSubWindow *> fenster = haupt.mdiArea()->subWindowList();
        if (fall.art == Art::Dialog && int(fenster.size()) == vorher)
            continue; // a window of its own without a list
        ASSERT_GT(int(fenster.size()), vorher);
        QWidget *neu = haupt.mdiArea()->activeSubWindow()->widget();
        Hof::bildschirmfoto(haupt, QString::fromLatin1(fall.aktion) + u"-Liste"_s);
        if (auto *kind = qobject_cast<THauptKind *>(neu); kind && kind->IstListe() && fall.zeilen)
            EXPECT_GT(kind->GetAnzahlZeilen(), 0) << neu->windowTitle().toStdString();
        haupt.SchliesseFenster();
    }

    // The lists a new database offers in the "Listen" menu and the button bar.
    int benutzerListen = 0;
    for (QAction *a : haupt.MenueListen()->actions()) {
        if (a->property("tag").toInt() <= 0)
            continue;
        ++benutzerListen;
        SCOPED_TRACE(a->text().toStdString());
        ScriptedResponder boxen;
        a->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(boxen.texts().isEmpty()) << boxen.texts().join(u" / "_s).toStdString();
        THauptKind *kind = aktivesKind(haupt);
        ASSERT_NE(kind, nullptr);
        EXPECT_TRUE(kind->IstListe());
        Hof::bildschirmfoto(haupt, u"Liste-"_s + a->text());
        if (a->text() == u"Alle Tiere im Bestand"_s)
            EXPECT_EQ(kind->GetAnzahlZeilen(), 4);
        haupt.SchliesseFenster();
    }
    EXPECT_GE(benutzerListen, 5);
}

} // namespace

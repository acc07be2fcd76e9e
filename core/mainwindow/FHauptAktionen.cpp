// The main window's actions, menus and their enabling.
#include "FHaupt.h"
#include "core/start/GlobalExceptionHandler.h"

#include "FHauptKind.h"
#include "FHauptPrivate.h"
#include "Openers.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The menu structure: a submenu by its caption, then its entries; "-" a separator.
struct Eintrag
{
    const char *aktion = nullptr; // an action, or "-"
    const char16_t *untermenue = nullptr; // or a submenu with its entries
    // Filled only for a submenu; sep() and a() leave it empty. Its items are plain names, so a
    // submenu can hold actions and "-" but no further submenu.
    std::vector<const char *> inhalt = {};
};

Eintrag sep()
{
    return {"-"};
}

Eintrag a(const char *aktion)
{
    return {aktion};
}

// Leaves aktion null and sets untermenue, the field that erzeugeMenue tests to tell a submenu from
// a plain entry.
Eintrag unter(const char16_t *titel, std::vector<const char *> inhalt)
{
    return {nullptr, titel, std::move(inhalt)};
}

struct Hauptmenue
{
    const char16_t *titel;
    const char *objekt;
    std::vector<Eintrag> eintraege;
};

// Each action name here must exist in AktionsTabelle(), since fuelle looks it up by this text. A
// name may stand in two places: actMLPImport is under "Datei" and under "Ersterfassung", and both
// show the same QAction, so enabling it once covers both. The object names "MenueListen" and
// "Fenster1" are searched for in erzeugeMenue. The separator that ends the "Listen" menu divides
// the fixed entries from the user lists that baueListenMenue appends below it.
const std::vector<Hauptmenue> &menueStruktur()
{
    static const std::vector<Hauptmenue> menues{
        {u"&Datei", "MenueDatei",
            {unter(u"&Stammdaten",
                 {"actStammdatenNeu", "actStammdatenBearbeiten", "-", "actBetriebWechsel",
                     "actGruppenbehandlung"}),
                unter(u"Eigenbesamung",
                    {"actBesamungscontainer", "actBesamungsmeldung", "actBullenStammdaten"}),
                a("actMLPBearbeiten"), a("actMLPImport"), a("actMilchanlieferung"),
                a("actHITMeldung"), sep(), a("actDrucken"), sep(), a("actBeenden")}},
        {u"&Melken && Füttern", "MenueMelkenFuettern",
            {a("actAlproSync"), sep(), a("actMelken"), a("actMelkenMilchanlieferung"),
                a("actMelkarbeit"), sep(), a("actFuettern")}},
        {u"&Listen", "MenueListen",
            {a("actListenAuswahl"), a("actListenExportieren"), a("actBetriebsstaetteAuswahl"),
                sep(), a("actListenTermine"), a("actKraftfutterliste"), a("actEreignisliste"),
                a("actKalbeJournal"), a("actBestandslisteParameter"), a("actViehverzeichnis"),
                a("actBestandsbuch"), a("actGesendeteHITMeldungen"),
                a("actGesendeteBesamungsmeldungen"), a("actErledigteTermine"), sep()}},
        {u"S&tatistik", "MenueStatistik",
            {a("actMilchanlieferungStatistik"), a("actTierbestandStatistik"),
                a("actBesamungsindexStatistik"), a("actZwischenkalbezeitStatistik"),
                a("actStammbaum")}},
        {u"&Setup", "MenueSetup",
            {a("actGrundeinstellungen"), a("actTerminVerwaltung"), a("actBullenStammdaten"),
                a("actMedikamente"), a("actSuchmasken"), sep(), a("actTierLoeschen"), sep(),
                a("actDatensicherung"), a("actDatenruecksicherung"), sep(),
                unter(u"Ersterfassung", {"actMLPImport", "actHITImport"}), sep(),
                unter(u"Mobile Geräte",
                    {"actAndroidInstall", "actPalmInstall", "-", "actSetupHotsyncEinstellung"})}},
        {u"&Fenster", "Fenster1",
            {a("actFensterCascade"), a("actFensterUntereinander"), a("actFensterNebeneinander"),
                a("actFensterAnordnen")}},
        {u"&Hilfe", "MenueHilfe",
            {a("actHilfeHilfe"), a("actHilfeInhalt"), sep(), a("actHilfeSchnell"),
                a("actHilfeSupport"), sep(), a("actHilfeSystemInfo"), a("actUpdateTest"), sep(),
                a("actHilfeInfo")}},
    };
    return menues;
}

// Needs the finished action map, so erzeugeAktionen must run before erzeugeMenue. The menu only
// refers to the actions; their parent stays the main window.
void fuelle(
    QMenu *menue, const std::vector<const char *> &namen, const QHash<QString, QAction *> &aktionen)
{
    for (const char *name : namen) {
        if (qstrcmp(name, "-") == 0)
            menue->addSeparator();
        else
            menue->addAction(aktionen.value(QLatin1String(name)));
    }
}

} // namespace

void TfrmHaupt::erzeugeAktionen()
{
    // The reference def stays valid after the loop because the table is a static vector that is
    // never changed. The lambda below and d->defs both depend on that.
    for (const AktionDef &def : AktionsTabelle()) {
        auto *aktion = new QAction(def.caption, this);
        aktion->setObjectName(QLatin1String(def.name));
        aktion->setIcon(SymbolIcon(def.symbol));
        aktion->setStatusTip(def.hint);
        aktion->setProperty("kategorie", QLatin1String(def.kategorie));
        aktion->setProperty("tag", -1);
        aktion->setProperty("hint", def.hint);
        if (!def.shortcut.isEmpty())
            aktion->setShortcut(def.shortcut);
        connect(aktion, &QAction::triggered, this,
            Abgesichert([this, &def] { def.ausfuehren(*this); }));
        // The object name is the key by which the menus and AktionenAktualisieren find the action
        // again.
        d->aktionen.insert(aktion->objectName(), aktion);
        d->defs.push_back(&def);
    }
}

void TfrmHaupt::erzeugeMenue()
{
    QMenuBar *leiste = menuBar();
    leiste->setObjectName(QStringLiteral("HauptMenue"));
    for (const Hauptmenue &hm : menueStruktur()) {
        QMenu *menue = leiste->addMenu(QString::fromUtf16(hm.titel));
        menue->setObjectName(QLatin1String(hm.objekt));
        for (const Eintrag &e : hm.eintraege) {
            if (e.untermenue) {
                QMenu *unter = menue->addMenu(QString::fromUtf16(e.untermenue));
                fuelle(unter, e.inhalt, d->aktionen);
            } else {
                fuelle(menue, {e.aktion}, d->aktionen);
            }
        }
        // Refreshes the enabled states just before the menu appears, so they follow the database
        // and the window that is active at that moment. Submenus have no connection of their own,
        // as they are reached through their parent menu.
        connect(menue, &QMenu::aboutToShow, this, Abgesichert([this] { AktionenAktualisieren(); }));
    }
    d->menueListen = leiste->findChild<QMenu *>(QStringLiteral("MenueListen"));
    d->menueFenster = leiste->findChild<QMenu *>(QStringLiteral("Fenster1"));
    // This is the second connection on the window menu. Qt calls slots in the order of connection,
    // so the actions are refreshed first and the window list is rebuilt after that.
    connect(d->menueFenster, &QMenu::aboutToShow, this,
        Abgesichert([this] { fensterMenueAnzeigen(); }));
}

// Rebuilds the list of open windows each time the menu opens. Deleting a QAction also takes it out
// of the menu, and the separator is kept in fensterListe too, so it goes with the old entries.
void TfrmHaupt::fensterMenueAnzeigen()
{
    for (QAction *alt : d->fensterListe)
        delete alt;
    d->fensterListe.clear();
    const QList<QMdiSubWindow *> kinder = d->mdi->subWindowList(QMdiArea::CreationOrder);
    if (kinder.isEmpty())
        return;
    d->fensterListe.push_back(d->menueFenster->addSeparator());
    int nummer = 1;
    for (QMdiSubWindow *kind : kinder) {
        // A single & would be taken as a mnemonic, so it is doubled. The third window with the
        // title "A & B" gets the text "&3 A && B"; from the tenth on, the title stands without
        // number. The title is filled in last, so a "%1" inside it is not replaced.
        const QString titel = kind->windowTitle().replace(u'&', QStringLiteral("&&"));
        QAction *eintrag = d->menueFenster->addAction(
            nummer < 10 ? QStringLiteral("&%1 %2").arg(nummer).arg(titel) : titel);
        ++nummer;
        eintrag->setCheckable(true);
        eintrag->setChecked(kind == d->mdi->activeSubWindow());
        // With the window itself as context, Qt drops the connection when that window is
        // destroyed, and the captured pointer is not used afterwards.
        connect(eintrag, &QAction::triggered, kind,
            Abgesichert([this, kind] { d->mdi->setActiveSubWindow(kind); }));
        d->fensterListe.push_back(eintrag);
    }
}

void TfrmHaupt::AktionenAktualisieren()
{
    const bool dbAktiv = hauptdaten::IsDBAktiv();
    const THauptKind *kind = d->aktivesKind();
    for (const AktionDef *def : d->defs) {
        QAction *aktion = d->aktionen.value(QLatin1String(def->name));
        // An action without an availability test counts as available. With one, the test runs at
        // every refresh, so it must be quick and free of messages.
        const bool verfuegbar = !def->verfuegbar || def->verfuegbar();
        bool an = verfuegbar && (!def->db || dbAktiv);
        // Printing and exporting have no database flag in the table; here they need the database
        // and an active window that can print or is a list.
        if (qstrcmp(def->name, "actDrucken") == 0)
            an = an && dbAktiv && kind && kind->IstDruckbar();
        else if (qstrcmp(def->name, "actListenExportieren") == 0)
            an = an && dbAktiv && kind && kind->IstListe();
        aktion->setEnabled(an);
        // Without a hint the caption serves as tooltip, with its mnemonic sign removed:
        // "Über&lappend" would read "Überlappend".
        aktion->setToolTip(def->hint.isEmpty() ? QString(def->caption).remove(u'&') : def->hint);
        aktion->setStatusTip(def->hint);
    }
    const bool listenDa = bool(Oeffner().ZeigeListeNormal);
    std::vector<QAction *> listen = d->listenAktionen;
    // The user lists of the menu and of the button bar are separate actions for the same purpose,
    // so they are switched together.
    listen.insert(listen.end(), d->leistenListen.begin(), d->leistenListen.end());
    for (QAction *liste : listen) {
        liste->setEnabled(listenDa && dbAktiv);
        // Taken from the property because the menu text has its & doubled.
        liste->setToolTip(liste->property("listenName").toString());
    }
}

void TfrmHaupt::OeffneListe(int listeId)
{
    if (!Oeffner().ZeigeListeNormal)
        return;
    Oeffner().ZeigeListeNormal(
        this, listeId, hauptdaten::AktBetriebListen(), [this] { MenuHintAnzeigen(); });
}

void TfrmHaupt::baueListenMenue(const QStringList &menue)
{
    // The fixed items carry the tag -1 and stay; the user lists (tag = list id) are rebuilt.
    for (QAction *alt : d->listenAktionen)
        delete alt;
    d->listenAktionen.clear();
    for (const QString &zeile : menue) {
        // The name may contain semicolons itself: "12;3;Kühe; trocken" gives id 12, symbol 3 and,
        // from the rejoined rest, the name "Kühe; trocken". Lines with fewer than three parts or
        // without a numeric id are skipped.
        const QStringList teile = zeile.split(u';');
        bool ok = false;
        const int id = teile.value(0).toInt(&ok);
        if (!ok || teile.size() < 3)
            continue;
        bool mitSymbol = false;
        const int symbol = teile.at(1).toInt(&mitSymbol);
        const QString name = teile.mid(2).join(u';');
        QAction *eintrag
            = d->menueListen->addAction(QString(name).replace(u'&', QStringLiteral("&&")));
        eintrag->setProperty("tag", id);
        eintrag->setProperty("listenName", name);
        eintrag->setData(id);
        // An empty or negative symbol leaves the entry without icon. A number past the end wraps
        // round: 25 with 20 pictures selects picture 5.
        if (mitSymbol && symbol >= 0)
            eintrag->setIcon(QIcon(ImgSymbole().image(symbol % ImgSymbole().count())));
        connect(eintrag, &QAction::triggered, this, Abgesichert([this, id] { OeffneListe(id); }));
        d->listenAktionen.push_back(eintrag);
    }
}

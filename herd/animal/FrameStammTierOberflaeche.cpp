// The controls of the animal main page and where they stand.
#include "FrameStammTier.h"

#include "FrameStammTierAuswahlBox.h"
#include "FrameStammTierRegeln.h"
#include "FrameStammTierUi.h"
#include "herd/GrossEdit.h"
#include "TierBetriebsstaette.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBPanel.h>
#include <controls/DBVoRadioButton.h>
#include <controls/DbFloat.h>
#include <controls/HVcxGrid.h>

#include <QAction>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Both kinds are returned as the base type, so the callers set up and place them alike; gross
// picks GrossEdit.
TDBHVBaseEdit *textFeld(QWidget *parent, int laenge, bool gross = false)
{
    TDBHVBaseEdit *edit = gross ? new GrossEdit(parent) : new TDBHVBaseEdit(parent);
    edit->setMaxLength(laenge);
    return edit;
}

// Zero digits and a minimum of 0 ask for whole numbers that are not negative, and max also sets
// the length: 999999 means six digits, 99999 five. Null stays allowed, so that a missing number
// can be told from 0.
TDBFloatEdit *zahlFeld(QWidget *parent, double max)
{
    auto *edit = new TDBFloatEdit(parent);
    edit->setDigits(0);
    edit->setMin(0);
    edit->setMax(max);
    edit->setAllowNull(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// The buddy ties the caption to its control for Qt. It is left out where a caption stands for more
// than one control, as with the pair of sex buttons.
QLabel *label(QWidget *parent, const QString &text, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// The completer does not own the model, which belongs to the page and can be refilled without
// building a new completer. Matching is by the start of the text, Qt's default, and ignores case:
// "ha" offers "Handel".
QCompleter *auswahlListe(QWidget *parent, QStringListModel *model)
{
    auto *completer = new QCompleter(model, parent);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setMaxVisibleItems(10);
    return completer;
}

} // namespace

// Creates the controls first, because the captions take them as buddies and the tab chain needs
// them; the grids, lists, buttons and menus follow. The widgets have the page or one of its group
// boxes as parent, so Qt deletes them with it. Call it once, with ui already allocated: a second
// call would replace the pointers in ui, and Qt does not install a second layout on the same
// widget. No control is bound to a data set in here.
void TframeStammTier::baueOberflaeche()
{
    Ui &u = *ui;
    u.nummer = textFeld(this, 20, true);
    u.name = textFeld(this, 15);
    u.knr = zahlFeld(this, 999999);
    u.transponder = zahlFeld(this, 99999);
    u.gebDat = new TDBHVDateEdit(this);
    u.maennlich = new TDBVoRadioButton(QStringLiteral("m"), this);
    // StammTierAnzeige tests for the same letters "M" and "W", so a change here needs one there.
    u.maennlich->setValueChecked(QStringLiteral("M"));
    u.weiblich = new TDBVoRadioButton(QStringLiteral("w"), this);
    u.weiblich->setValueChecked(QStringLiteral("W"));
    // Rasse, art and status get no entries in this method, unlike abgangsgrund with its fixed
    // list. The choices for art and status depend on the animal and are worked out by
    // StammTierAnzeige.
    u.rasse = new TDBAuswahlBox(this);
    u.rasse->setMaxVisibleItems(10);
    u.art = new TDBAuswahlBox(this);
    u.vaterButton = new QPushButton(QStringLiteral(" Vater:"), this);
    u.vater = textFeld(this, 15);
    u.vaterNr = textFeld(this, 15, true);
    u.mutterButton = new QPushButton(QStringLiteral(" Mutter:"), this);
    u.mutter = textFeld(this, 15);
    // Twenty characters is also the width to which SucheMutter casts a number. An ear tag with
    // blanks such as "276 01 987 65432" takes 16 of them.
    u.mutterNr = textFeld(this, 20, true);
    u.alter = new TDBPanel(this);
    u.gekauft = new TDBHVDateEdit(this);
    u.gekauftBem = textFeld(this, 50);
    u.verkauft = new TDBHVDateEdit(this);
    u.verkauftBem = textFeld(this, 50);
    u.abgangsgrund = new TDBAuswahlBox(this);
    // The rules keep text and code; toInt makes the code an integer, so "10" goes into the box as
    // the number 10. The order of the rules is kept, which leaves code 9 at the end of the list.
    QList<TDBAuswahlBox::Eintrag> gruende;
    for (const TAuswahlEintrag &e : Abgangsgruende())
        gruende.append({e.text, e.wert.toInt()});
    u.abgangsgrund->setEintraege(gruende);
    u.tageInfo = new TDBPanel(this);
    u.tageInfo->setToolTip(QStringLiteral("Anzahl der Tage\n- seit der letzten Kalbung,\n"
                                          "- trächtig,\n- zum voraussichtlichem Kalbetermin"));
    u.aktBetrieb = new TDBPanel(this);
    u.neuerBetrieb = new TBetriebsstaettenWahl(this);
    // Hidden at first because it is placed in the same grid cell as aktBetrieb further down; with
    // both visible they would lie on top of each other.
    u.neuerBetrieb->hide();
    u.wechseln = new QPushButton(QStringLiteral("Wechseln"), this);
    u.wechseln->setToolTip(QStringLiteral("Wechsel der Betriebsstätte"));
    u.rindern = new TDBHVDateEdit(this);
    u.sollKalben = new TDBPanel(this);
    u.status = new TDBAuswahlBox(this);
    u.trockenButton = new QPushButton(QStringLiteral("trocken:"), this);
    u.trockenButton->setToolTip(QStringLiteral("Trockenstelldatum berechnen"));
    u.trocken = new TDBHVDateEdit(this);
    for (TDBPanel *p : {u.alter, u.tageInfo, u.aktBetrieb, u.sollKalben})
        p->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    // The models start empty and stay reachable through ui, so the suggestions can be set later
    // without touching the edits or their completers.
    u.gekauftListe = new QStringListModel(this);
    u.verkauftListe = new QStringListModel(this);
    u.gekauftBem->setCompleter(auswahlListe(this, u.gekauftListe));
    u.verkauftBem->setCompleter(auswahlListe(this, u.verkauftListe));

    // Master data on the left, reproduction on the right.
    auto *links = new QGridLayout;
    // The current grid row. Only the last widget of a row advances it: Nummer and KNR both land in
    // row 0, Name and Transp. in row 1. Forgetting the z++ at the end of a row would lay the next
    // row over it.
    int z = 0;
    links->addWidget(label(this, QStringLiteral("Nummer:"), u.nummer), z, 0);
    links->addWidget(u.nummer, z, 1);
    links->addWidget(label(this, QStringLiteral("KNR:"), u.knr), z, 2);
    links->addWidget(u.knr, z++, 3);
    links->addWidget(label(this, QStringLiteral("Name:"), u.name), z, 0);
    links->addWidget(u.name, z, 1);
    links->addWidget(label(this, QStringLiteral("Transp.:"), u.transponder), z, 2);
    links->addWidget(u.transponder, z++, 3);
    links->addWidget(label(this, QStringLiteral("Geb. Dat.:"), u.gebDat), z, 0);
    links->addWidget(u.gebDat, z, 1);
    auto *geschlecht = new QHBoxLayout;
    geschlecht->addWidget(u.maennlich);
    geschlecht->addWidget(u.weiblich);
    geschlecht->addStretch();
    links->addWidget(label(this, QStringLiteral("Geschlecht:")), z, 2);
    links->addLayout(geschlecht, z++, 3);
    links->addWidget(label(this, QStringLiteral("Rasse:"), u.rasse), z, 0);
    links->addWidget(u.rasse, z, 1);
    links->addWidget(label(this, QStringLiteral("Art:"), u.art), z, 2);
    links->addWidget(u.art, z++, 3);
    links->addWidget(u.vaterButton, z, 0);
    links->addWidget(u.vater, z, 1);
    links->addWidget(label(this, QStringLiteral("HB. Nr.:"), u.vaterNr), z, 2);
    links->addWidget(u.vaterNr, z++, 3);
    links->addWidget(u.mutterButton, z, 0);
    links->addWidget(u.mutter, z, 1);
    links->addWidget(label(this, QStringLiteral("Nummer:"), u.mutterNr), z, 2);
    links->addWidget(u.mutterNr, z++, 3);
    links->addWidget(label(this, QStringLiteral("gekauft:"), u.gekauft), z, 0);
    links->addWidget(u.gekauft, z, 1);
    links->addWidget(label(this, QStringLiteral("Bem."), u.gekauftBem), z, 2);
    links->addWidget(u.gekauftBem, z++, 3);
    links->addWidget(label(this, QStringLiteral("verkauft:"), u.verkauft), z, 0);
    links->addWidget(u.verkauft, z, 1);
    links->addWidget(label(this, QStringLiteral("Bem."), u.verkauftBem), z, 2);
    links->addWidget(u.verkauftBem, z++, 3);
    links->addWidget(label(this, QStringLiteral("Alter:"), u.alter), z, 0);
    links->addWidget(u.alter, z, 1);
    links->addWidget(label(this, QStringLiteral("Grund:"), u.abgangsgrund), z, 2);
    links->addWidget(u.abgangsgrund, z++, 3);
    // The two control columns share the spare width at about 3 to 2, while the caption columns
    // keep stretch 0 and so their natural width.
    links->setColumnStretch(1, 3);
    links->setColumnStretch(3, 2);
    links->setHorizontalSpacing(4);

    auto *rechts = new QGridLayout;
    // The right grid counts its rows from 0 again, independently of the left one, so the rows of
    // the two grids need not line up.
    z = 0;
    rechts->addWidget(label(this, QStringLiteral("Status:"), u.status), z, 0);
    rechts->addWidget(u.status, z++, 1);
    // This caption and the one for sollKalben are kept in ui, unlike the others, so that caption
    // and field can be changed together.
    u.rindernLabel = label(this, QStringLiteral("n. Rindern:"), u.rindern);
    rechts->addWidget(u.rindernLabel, z, 0);
    rechts->addWidget(u.rindern, z++, 1);
    rechts->addWidget(u.trockenButton, z, 0);
    rechts->addWidget(u.trocken, z++, 1);
    u.sollKalbenLabel = label(this, QStringLiteral("soll kalben:"), u.sollKalben);
    rechts->addWidget(u.sollKalbenLabel, z, 0);
    rechts->addWidget(u.sollKalben, z++, 1);
    rechts->addWidget(label(this, QStringLiteral("Tg. s K/t/b K:"), u.tageInfo), z, 0);
    rechts->addWidget(u.tageInfo, z++, 1);
    rechts->addWidget(label(this, QStringLiteral("Betriebsstätte:"), u.aktBetrieb), z, 0);
    // z is not advanced here, so that neuerBetrieb on the next line shares row 5, column 1 with
    // this panel and can take its place without moving the rest.
    rechts->addWidget(u.aktBetrieb, z, 1);
    rechts->addWidget(u.neuerBetrieb, z++, 1);
    rechts->addWidget(u.wechseln, z++, 1, Qt::AlignRight);
    // After the last z++ this is row 7, which holds nothing. Its stretch takes up spare height and
    // keeps the rows above together at the top beside the taller left grid with its nine rows.
    rechts->setRowStretch(z, 1);
    rechts->setHorizontalSpacing(4);

    auto *oben = new QHBoxLayout;
    // Stretch 1 against 0 gives the extra width of the page to the master data; the right side
    // stays narrow.
    oben->addLayout(links, 1);
    oben->addSpacing(6);
    oben->addLayout(rechts, 0);
    // Dates and numbers must show whole; the remarks and names may be narrower.
    for (QWidget *w : std::initializer_list<QWidget *>{
             u.gebDat, u.gekauft, u.verkauft, u.rindern, u.trocken, u.sollKalben})
        w->setMinimumWidth(108);
    // A whole ear tag with its blanks ("276 01 987 65432"), with room for the frame.
    for (QWidget *w : std::initializer_list<QWidget *>{u.nummer, u.mutterNr})
        w->setMinimumWidth(std::max(
            108, w->fontMetrics().horizontalAdvance(QStringLiteral("276 01 987 65432")) + 8));
    // setFixedWidth sets minimum and maximum at once, so for rindern, trocken and sollKalben it
    // replaces the minimum of 108 given above. neuerBetrieb is included because it shares a cell
    // with aktBetrieb and must not change the column's width when shown.
    for (QWidget *w : std::initializer_list<QWidget *>{u.status, u.tageInfo, u.aktBetrieb,
             u.neuerBetrieb, u.rindern, u.trocken, u.sollKalben})
        w->setFixedWidth(110);
    // These two stand in a column that stretches; the maximum keeps them from growing with it, as
    // they hold at most six and five digits.
    for (QWidget *w : std::initializer_list<QWidget *>{u.knr, u.transponder})
        w->setMaximumWidth(70);
    // Tab goes down the fields in the page's order, each caption button beside its field;
    // the sex pair is one stop (at the checked button).
    const std::initializer_list<QWidget *> tabFolge{u.nummer, u.name, u.knr, u.transponder,
        u.gebDat, u.maennlich, u.weiblich, u.rasse, u.art, u.vaterButton, u.vater, u.vaterNr,
        u.mutterButton, u.mutter, u.mutterNr, u.gekauft, u.gekauftBem, u.verkauft, u.verkauftBem,
        u.abgangsgrund, u.neuerBetrieb, u.wechseln, u.rindern, u.status, u.trockenButton,
        u.trocken};
    // setTabOrder links just two widgets, so the chain is built in pairs from front to back:
    // nummer to name, then name to knr. The loop stops one short of the end because each step
    // reads the next element; 26 widgets give 25 calls.
    for (auto it = tabFolge.begin(); it + 1 != tabFolge.end(); ++it)
        QWidget::setTabOrder(*it, *(it + 1));

    // The three lists.
    u.besamungenGruppe = new QGroupBox(QStringLiteral("Besamungen"), this);
    u.besamungen = new THVDBcxGrid(u.besamungenGruppe);
    u.besamungen->addColumn(
        {.name = QStringLiteral("DATUM"), .caption = QStringLiteral("Datum"), .width = 95});
    u.besamungen->addColumn(
        {.name = QStringLiteral("STIER"), .caption = QStringLiteral("Stier"), .width = 90});
    u.besamungen->addColumn(
        {.name = QStringLiteral("NUMMER"), .caption = QStringLiteral("HB Nr."), .width = 120});
    u.besamungen->addColumn({.name = QStringLiteral("BEMERKUNG"),
        .caption = QStringLiteral("Bemerkung"),
        .width = 120});
    auto *bl = new QVBoxLayout(u.besamungenGruppe);
    bl->setContentsMargins(4, 4, 4, 4);
    bl->addWidget(u.besamungen);

    u.schnellGruppe = new QGroupBox(QStringLiteral("Schnelle Weiterschaltung"), this);
    u.schnellWeiter = new THVDBcxGrid(u.schnellGruppe);
    u.schnellWeiter->addColumn(
        {.name = QStringLiteral("NAME"), .caption = QStringLiteral("Name"), .width = 60});
    u.schnellWeiter->addColumn(
        {.name = QStringLiteral("NUMMER"), .caption = QStringLiteral("Nummer"), .width = 120});
    auto *sl = new QVBoxLayout(u.schnellGruppe);
    sl->setContentsMargins(4, 4, 4, 4);
    sl->addWidget(u.schnellWeiter);

    u.kalbungenGruppe = new QGroupBox(QStringLiteral("Kalbungen"), this);
    u.kalbungen = new THVDBcxGrid(u.kalbungenGruppe);
    // One row of the table below. The order of the rows is the order of the columns, since the
    // loop adds them one after another.
    struct Spalte
    {
        const char *feld;
        const char *titel;
        int breite;
    };
    // Own widths as the shipped lists have them (the title, a full date, the longest ear tag):
    // automatic widths never go below them, so a narrow page scrolls instead of cutting.
    const Spalte kalbSpalten[] = {{"DATUM", "Datum", 85}, {"GESCHLECHT", "Geschlecht", 85},
        {"NUMMER", "Nummer", 120}, {"VERLAUF", "Verlauf", 64}, {"STIER", "Stier", 62},
        {"HBNR", "HB Nr.", 120}, {"ANZAHL_BES", "Besamungen", 95}, {"BEMERKUNG", "Bemerkung", 90}};
    for (const Spalte &sp : kalbSpalten) {
        // qstrcmp returns 0 for equal text, so only the count in ANZAHL_BES is set to the right.
        // The comparison has to look at the characters, as feld is a bare pointer. Titles are read
        // as UTF-8, so an umlaut in the table would come out right.
        u.kalbungen->addColumn({.name = QString::fromLatin1(sp.feld),
            .caption = QString::fromUtf8(sp.titel),
            .width = sp.breite,
            .alignment = qstrcmp(sp.feld, "ANZAHL_BES") == 0 ? Qt::AlignRight : Qt::AlignLeft});
    }
    auto *kl = new QVBoxLayout(u.kalbungenGruppe);
    kl->setContentsMargins(4, 4, 4, 4);
    kl->addWidget(u.kalbungen);
    for (THVDBcxGrid *g : {u.besamungen, u.kalbungen, u.schnellWeiter}) {
        g->setColumnAutoWidth(true);
        // With this policy Qt opens no menu by itself but emits customContextMenuRequested, and a
        // handler has to pop up the menu. Menus are built below for inseminations and calvings,
        // none for schnellWeiter.
        g->setContextMenuPolicy(Qt::CustomContextMenu);
    }

    auto *mitte = new QHBoxLayout;
    // The spare width is shared 3 to 1: of about 800 pixels the inseminations get some 600 and the
    // quick list 200.
    mitte->addWidget(u.besamungenGruppe, 3);
    mitte->addWidget(u.schnellGruppe, 1);

    // The key in the caption is plain text. No shortcut is set in this method, so changing the
    // caption does not change a key.
    u.neueBesamung = new QPushButton(QStringLiteral("Neue Besamung (F3)"), this);
    u.neueTU = new QPushButton(QStringLiteral("neue TU"), this);
    u.neueKalbung = new QPushButton(QStringLiteral("Neue Kalbung (F4)"), this);
    u.stammbaum = new QPushButton(QStringLiteral("Stammbaum"), this);
    u.stammbaum->setToolTip(QStringLiteral("Stammbaum aufrufen"));
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(u.neueBesamung);
    knoepfe->addWidget(u.neueTU);
    knoepfe->addWidget(u.neueKalbung);
    knoepfe->addStretch();
    knoepfe->addWidget(u.stammbaum);

    // Passing the page installs this as its layout, and the layouts added below become its
    // children. The row of lists and the calvings share the spare height equally; the fields on
    // top and the buttons at the bottom have stretch 0.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(oben);
    layout->addLayout(mitte, 1);
    layout->addWidget(u.kalbungenGruppe, 1);
    layout->addLayout(knoepfe);

    u.besamungMenue = new QMenu(this);
    u.besamungBearbeiten = u.besamungMenue->addAction(QStringLiteral("&Bearbeiten"));
    // This only marks the entry as the default, which most styles draw in bold. It does not by
    // itself make a double click run the action.
    u.besamungMenue->setDefaultAction(u.besamungBearbeiten);
    u.besamungMenue->addSeparator();
    u.besamungLoeschen = u.besamungMenue->addAction(QStringLiteral("&Löschen"));
    u.kalbungMenue = new QMenu(this);
    u.kalbungBearbeiten = u.kalbungMenue->addAction(QStringLiteral("&Bearbeiten"));
    u.kalbungMenue->setDefaultAction(u.kalbungBearbeiten);
    u.kalbungMenue->addSeparator();
    u.zumKalb = u.kalbungMenue->addAction(QStringLiteral("zum &Kalb wechseln"));
    u.kalbungLoeschen = u.kalbungMenue->addAction(QStringLiteral("Löschen"));
    u.kalbungMenue->addSeparator();
    // Kept in ui like the other actions, so it can be switched on and off: StammTierAnzeige sets
    // its flag kalbungOhneBesamung for a female without inseminations.
    u.kalbungOhneBesamung
        = u.kalbungMenue->addAction(QStringLiteral("Kalbung ohne Besamung eingeben"));
}

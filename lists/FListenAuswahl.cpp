/*
 * Lets the user pick lists to show, preview or print, and on a second page edit their designs. The
 * current row and the set of ticked IDs are separate states: with "Mehrere Listen" on, output
 * works on the ticks, otherwise on the current row, while editing uses the current row in both
 * cases. Neuladen rebuilds the widget from the database, and knoepfeSetzen then derives the
 * buttons from it. Editing actions therefore note the ID first, run their dialog and reload with
 * that ID to select it again.
 */
#include "FListenAuswahl.h"

#include "FListenDesign.h"
#include "ListenDesignDienste.h"

#include <controls/Meldungen.h>
#include <controls/MessageRequest.h>
#include <core/data/Datenmodul.h>
#include <core/mainwindow/FHaupt.h>
#include <core/lists/FInternListeWahl.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <core/lists/ListenDruck.h>
#include <core/mainwindow/Openers.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Does nothing while there is no main window.
void menueNeuBauen()
{
    if (frmHaupt)
        frmHaupt->InitButtonleiste();
}

int betriebsstaette()
{
    return Einstellungen ? Einstellungen->AktBetriebListen() : 0;
}

} // namespace

struct TfrmListenAuswahl::Private
{
    QStackedWidget *seiten = nullptr;
    QListWidget *liste = nullptr;
    QCheckBox *mehrere = nullptr;
    QLabel *listeName = nullptr;
    // Keyed by caption, and knoepfeSetzen looks buttons up by the same texts and uses the result
    // unchecked, so a caption has to be changed in both places.
    std::map<QString, QPushButton *> knoepfe;
    QSet<int> ticks; // the ticked lists, kept while "Mehrere Listen" hides the ticks
    // False while the widget holds only the "no lists" placeholder, which must not be taken for a
    // list with an ID.
    bool hatListen = false;
};

TfrmListenAuswahl::TfrmListenAuswahl(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>())
{
    setObjectName(u"frmListenAuswahl"_s);
    resize(520, 460);
    auto *v = new QVBoxLayout(this);
    auto *oben = new QHBoxLayout;
    d->liste = new QListWidget(this);
    d->liste->setObjectName(u"Listen"_s);
    oben->addWidget(d->liste, 1);
    d->seiten = new QStackedWidget(this);
    oben->addWidget(d->seiten);
    v->addLayout(oben);

    // Creates a button, connects it and registers it under its caption.
    const auto knopf = [this](const QString &text, QWidget *eltern, QLayout *layout,
                           void (TfrmListenAuswahl::*aktion)()) {
        auto *b = new QPushButton(text, eltern);
        // Buttons in a QDialog are auto-default, so without this Enter could trigger one of the
        // actions.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, aktion);
        layout->addWidget(b);
        d->knoepfe[text] = b;
        return b;
    };

    // Page 0: the lists.
    auto *seite0 = new QWidget(d->seiten);
    auto *s0 = new QVBoxLayout(seite0);
    knopf(u"Anzeigen"_s, seite0, s0, &TfrmListenAuswahl::Anzeigen);
    knopf(u"Vorschau"_s, seite0, s0, &TfrmListenAuswahl::Vorschau);
    knopf(u"Drucken"_s, seite0, s0, &TfrmListenAuswahl::Drucken);
    d->mehrere = new QCheckBox(u"Mehrere Listen"_s, seite0);
    s0->addWidget(d->mehrere);
    knopf(u"Als Standard"_s, seite0, s0, &TfrmListenAuswahl::AlsStandard);
    s0->addSpacing(12);
    knopf(u"Neu"_s, seite0, s0, &TfrmListenAuswahl::Neu);
    knopf(u"Bearbeiten"_s, seite0, s0, &TfrmListenAuswahl::Bearbeiten);
    knopf(u"Löschen"_s, seite0, s0, &TfrmListenAuswahl::Loeschen);
    s0->addStretch();
    d->seiten->addWidget(seite0);

    // Page 1: editing.
    auto *seite1 = new QWidget(d->seiten);
    auto *s1 = new QVBoxLayout(seite1);
    d->listeName = new QLabel(seite1);
    s1->addWidget(d->listeName);
    const auto gruppe = [&](const QString &titel) {
        auto *g = new QGroupBox(titel, seite1);
        auto *l = new QVBoxLayout(g);
        s1->addWidget(g);
        return std::pair{g, l};
    };
    auto [g1, l1] = gruppe(u"1. Grundstruktur"_s);
    knopf(u"Grundstruktur"_s, g1, l1, &TfrmListenAuswahl::Grundstruktur);
    auto [g2, l2] = gruppe(u"2. Bildschirm-Ausgabe"_s);
    knopf(u"Bildschirm-Ausgabe"_s, g2, l2, &TfrmListenAuswahl::BildschirmAusgabe);
    auto [g3, l3] = gruppe(u"3. Druck-Ausgabe"_s);
    knopf(u"Druck-Ausgabe"_s, g3, l3, &TfrmListenAuswahl::DruckAusgabe);
    auto [g4, l4] = gruppe(u"Sortierung:"_s);
    knopf(u"Menü-Einträge"_s, g4, l4, &TfrmListenAuswahl::SortMenue);
    knopf(u"Symbol-Leiste"_s, g4, l4, &TfrmListenAuswahl::SortSymbol);
    auto [g5, l5] = gruppe(u"Speicherung:"_s);
    knopf(u"in Datei speichern"_s, g5, l5, &TfrmListenAuswahl::DateiSpeichern);
    knopf(u"aus Datei laden"_s, g5, l5, &TfrmListenAuswahl::DateiLaden);
    knopf(u"Zurück"_s, seite1, s1, &TfrmListenAuswahl::Zurueck);
    s1->addStretch();
    d->seiten->addWidget(seite1);

    auto *unten = new QHBoxLayout;
    unten->addStretch();
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    hilfe->setAutoDefault(false);
    unten->addWidget(hilfe);
    unten->addWidget(schliessen);
    v->addLayout(unten);
    connect(
        hilfe, &QPushButton::clicked, this, [this] { ZeigeHilfe(Seite() == 0 ? 10100 : 11300); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    // The check boxes belong to the items, so switching the mode rebuilds the list; passing the
    // current ID keeps the selection.
    connect(d->mehrere, &QCheckBox::toggled, this, [this] { Neuladen(Aktuell()); });
    connect(d->liste, &QListWidget::currentRowChanged, this, [this] { knoepfeSetzen(); });
    // Carries a tick set by the user into the set. Without lists or outside the multiple mode a
    // change says nothing about ticks and is ignored.
    connect(d->liste, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!d->hatListen || !d->mehrere->isChecked())
            return;
        const int id = item->data(Qt::UserRole).toInt();
        if (item->checkState() == Qt::Checked)
            d->ticks.insert(id);
        else
            d->ticks.remove(id);
    });
    connect(d->liste, &QListWidget::itemDoubleClicked, this, [this] {
        if (Seite() == 0)
            Anzeigen();
    });

    // Opening: the last state of "Mehrere Listen" and the standard lists ticked.
    d->mehrere->blockSignals(true);
    d->mehrere->setChecked(Einstellungen && Einstellungen->GetValueBool(sLetzteMehrereListen));
    d->mehrere->blockSignals(false);
    // Called directly, since the blocked toggle above did not trigger it.
    Neuladen();
    if (Einstellungen) {
        // Reads the IDs separated by semicolons; parts that are no number are skipped, so "4;x;9"
        // ticks 4 and 9.
        for (const QString &t : Einstellungen->GetValueString(sStandardlisten).split(u';')) {
            bool ok = false;
            const int id = t.trimmed().toInt(&ok);
            if (ok)
                SetAusgewaehlt(id, true);
        }
    }
    seiteZeigen(0);
}

TfrmListenAuswahl::~TfrmListenAuswahl() = default;

// Accepting and rejecting both end here, so the mode is remembered either way. The ticks are not
// stored; only AlsStandard does that.
void TfrmListenAuswahl::done(int result)
{
    if (Einstellungen)
        Einstellungen->SetValueBool(sLetzteMehrereListen, d->mehrere->isChecked());
    menueNeuBauen();
    QDialog::done(result);
}

// Reads the lists afresh and selects the given one; with 0 or an ID that is not found, the first
// row stays selected.
void TfrmListenAuswahl::Neuladen(int liste)
{
    // Without the block, setFlags would report a change while the item is still unchecked, and the
    // handler would remove its tick before it is read below.
    d->liste->blockSignals(true);
    d->liste->clear();
    {
        db::Transaction ta(DM->Datenbank(),
            {.isolation = db::Isolation::ReadCommitted, .wait = false, .readOnly = true});
        db::Query q(ta,
            u"select BEZEICHNUNG, ID from T_LISTEN where ID > 0 "
            "order by Bezeichnung NULLS LAST"_s);
        q.execute();
        while (q.next()) {
            auto *item = new QListWidgetItem(q.field(0).asString(), d->liste);
            const int id = q.field(1).asInt(0);
            item->setData(Qt::UserRole, id);
            // Items get a check box only in the multiple mode, filled from the set that survives
            // the rebuild.
            if (d->mehrere->isChecked()) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(d->ticks.contains(id) ? Qt::Checked : Qt::Unchecked);
            }
        }
        ta.commit();
    }
    d->hatListen = d->liste->count() > 0;
    if (!d->hatListen) {
        auto *leer = new QListWidgetItem(u"< Keine Listen vorhanden >"_s, d->liste);
        // Without flags the placeholder can be neither selected nor ticked.
        leer->setFlags(Qt::NoItemFlags);
    }
    d->liste->blockSignals(false);
    d->liste->setCurrentRow(d->hatListen ? 0 : -1);
    if (liste > 0)
        SetAktuell(liste);
    menueNeuBauen();
    knoepfeSetzen();
}

QList<int> TfrmListenAuswahl::Listen() const
{
    QList<int> ids;
    for (int i = 0; d->hatListen && i < d->liste->count(); ++i)
        ids.append(d->liste->item(i)->data(Qt::UserRole).toInt());
    return ids;
}

// Goes through the lists shown, not through the set: the result follows the display order, and
// ticks of deleted lists drop out. With 4, 7 and 9 shown and 9, 4 and 12 ticked it gives 4, 9.
QList<int> TfrmListenAuswahl::Ausgewaehlt() const
{
    QList<int> ids;
    for (const int id : Listen()) {
        if (d->ticks.contains(id))
            ids.append(id);
    }
    return ids;
}

void TfrmListenAuswahl::SetAusgewaehlt(int liste, bool an)
{
    // The set is updated in either mode, so a tick made while the boxes are hidden appears once
    // they are shown.
    if (an)
        d->ticks.insert(liste);
    else
        d->ticks.remove(liste);
    for (int i = 0; d->hatListen && d->mehrere->isChecked() && i < d->liste->count(); ++i) {
        QListWidgetItem *item = d->liste->item(i);
        // This triggers itemChanged, whose handler writes the same state into the set again, so
        // nothing changes.
        if (item->data(Qt::UserRole).toInt() == liste)
            item->setCheckState(an ? Qt::Checked : Qt::Unchecked);
    }
    knoepfeSetzen();
}

// Returns 0 when there is no list or no current row; callers take 0 as "none".
int TfrmListenAuswahl::Aktuell() const
{
    const QListWidgetItem *item = d->liste->currentItem();
    return (d->hatListen && item) ? item->data(Qt::UserRole).toInt() : 0;
}

void TfrmListenAuswahl::SetAktuell(int liste)
{
    for (int i = 0; d->hatListen && i < d->liste->count(); ++i) {
        if (d->liste->item(i)->data(Qt::UserRole).toInt() == liste)
            d->liste->setCurrentRow(i);
    }
}

int TfrmListenAuswahl::Seite() const
{
    return d->seiten->currentIndex();
}

QCheckBox &TfrmListenAuswahl::MehrereListen() const
{
    return *d->mehrere;
}

// Returns null for an unknown caption.
QPushButton *TfrmListenAuswahl::Knopf(const QString &caption) const
{
    const auto it = d->knoepfe.find(caption);
    return it == d->knoepfe.end() ? nullptr : it->second;
}

// Switches title, help topic and buttons together with the page, so the page should be changed
// only through here.
void TfrmListenAuswahl::seiteZeigen(int seite)
{
    d->seiten->setCurrentIndex(seite);
    setWindowTitle(seite == 0 ? u"Listen-Auswahl"_s : u"Liste-Bearbeiten"_s);
    SetzeHilfeKontext(this, seite == 0 ? 10100 : 11300);
    knoepfeSetzen();
}

// "Neu", "Bearbeiten", "aus Datei laden" and "Zurück" are left out on purpose of this list and
// stay usable without lists; they are the way to get a first one.
void TfrmListenAuswahl::knoepfeSetzen()
{
    const bool da = d->hatListen;
    for (const char16_t *n :
        {u"Anzeigen", u"Vorschau", u"Drucken", u"Löschen", u"Grundstruktur", u"Bildschirm-Ausgabe",
            u"Druck-Ausgabe", u"Menü-Einträge", u"Symbol-Leiste", u"in Datei speichern"})
        Knopf(QString::fromUtf16(n))->setEnabled(da);
    // The standard is made from the ticks, so it needs the multiple mode.
    Knopf(u"Als Standard"_s)->setEnabled(da && d->mehrere->isChecked());
    const QListWidgetItem *item = d->liste->currentItem();
    d->listeName->setText(u"Liste: "_s + (da && item ? item->text() : QString()));
}

// Common path of the three output buttons, which differ only in the mode.
void TfrmListenAuswahl::ausgabe(Modus modus)
{
    QList<int> listen;
    if (d->mehrere->isChecked()) {
        listen = Ausgewaehlt();
        if (listen.isEmpty()) {
            ZeigeInfo(u"Wählen Sie eine Liste aus"_s);
            return;
        }
    } else if (Aktuell() > 0) {
        listen.append(Aktuell());
    }
    for (const int id : std::as_const(listen)) {
        if (modus == Modus::Anzeigen) {
            if (Oeffner().ZeigeListeNormal)
                Oeffner().ZeigeListeNormal(parentWidget(), id, betriebsstaette(), [] {
                    if (frmHaupt)
                        frmHaupt->MenuHintAnzeigen();
                });
        } else {
            TListenDruck::DruckeListe(id, betriebsstaette(), QString(), modus == Modus::Vorschau);
        }
    }
    // A preview leaves the dialog open, so another list can be chosen.
    if (modus != Modus::Vorschau)
        accept();
}

void TfrmListenAuswahl::Anzeigen()
{
    ausgabe(Modus::Anzeigen);
}

void TfrmListenAuswahl::Vorschau()
{
    ausgabe(Modus::Vorschau);
}

void TfrmListenAuswahl::Drucken()
{
    ausgabe(Modus::Drucken);
}

// Stores the ticked lists as text, for instance "4;9", which the constructor reads back; with no
// ticks the standard is cleared.
void TfrmListenAuswahl::AlsStandard()
{
    QStringList ids;
    for (const int id : Ausgewaehlt())
        ids.append(QString::number(id));
    if (!Einstellungen)
        return;
    Einstellungen->StartUpdate();
    Einstellungen->SetValueString(sStandardlisten, ids.join(u';'));
    Einstellungen->EndeUpdate();
}

void TfrmListenAuswahl::Neu()
{
    // ID 0 asks for a new list. Only a positive result leads on to the editing page; otherwise
    // everything stays as it was.
    const int id = ListenDesignDienste().ZeigeListenDesign(this, 0);
    if (id > 0) {
        seiteZeigen(1);
        Neuladen(id);
    }
}

void TfrmListenAuswahl::Bearbeiten()
{
    seiteZeigen(1);
}

void TfrmListenAuswahl::Zurueck()
{
    seiteZeigen(0);
}

void TfrmListenAuswahl::Loeschen()
{
    const int id = Aktuell();
    if (id <= 0 || ZeigeFrage(u"Wollen Sie die Liste wirklich löschen?"_s, 1) != ModalResult::Yes)
        return;
    LoescheListe(id);
    // Reloads without an ID, since the deleted list can no longer be selected.
    Neuladen();
}

void TfrmListenAuswahl::Grundstruktur()
{
    // Noted before the design dialog opens, so the reload returns to the list being edited.
    const int id = Aktuell();
    ListenDesignDienste().ZeigeListenDesign(this, id);
    Neuladen(id);
}

void TfrmListenAuswahl::BildschirmAusgabe()
{
    const int id = Aktuell();
    // The design windows are reached through service hooks that may be unset; the call is then
    // skipped.
    if (InternListeDienste().ZeigeListenDesignBildschirm)
        InternListeDienste().ZeigeListenDesignBildschirm(this, id, QString());
    Neuladen(id);
}

void TfrmListenAuswahl::DruckAusgabe()
{
    const int id = Aktuell();
    if (InternListeDienste().ZeigeListenDesignDruck)
        InternListeDienste().ZeigeListenDesignDruck(this, id, nullptr);
    Neuladen(id);
}

void TfrmListenAuswahl::SortMenue()
{
    // The flag chooses what is sorted: true the menu entries, false the symbol bar.
    ZeigeSortierung(this, true);
    Neuladen(Aktuell());
}

void TfrmListenAuswahl::SortSymbol()
{
    ZeigeSortierung(this, false);
    Neuladen(Aktuell());
}

void TfrmListenAuswahl::DateiSpeichern()
{
    const int id = Aktuell();
    const QListWidgetItem *item = d->liste->currentItem();
    if (id <= 0 || !item || !InternListeDienste().DateiWaehlen)
        return;
    // Taken as a copy before the file dialog opens, serving as the suggested file name and in the
    // message.
    const QString name = item->text();
    const QString datei = InternListeDienste().DateiWaehlen(this, true, name);
    if (datei.isEmpty())
        return;
    InternListeDienste().ExportListe(id, datei);
    // Both texts are filled in by one arg call, so a "%2" inside the list's name is not replaced
    // by the file name.
    ZeigeInfo(u"Die Liste \"%1\" wurde in die Datei\n\"%2\"\ngespeichert."_s.arg(name, datei));
}

void TfrmListenAuswahl::DateiLaden()
{
    if (!InternListeDienste().DateiWaehlen)
        return;
    const QString datei = InternListeDienste().DateiWaehlen(this, false, QString());
    if (datei.isEmpty())
        return;
    const int id = InternListeDienste().ImportListe(datei, QString());
    // Selects the imported list, so the current item below supplies its name for the message.
    Neuladen(id);
    const QListWidgetItem *item = d->liste->currentItem();
    ZeigeInfo(u"Die Liste \"%1\" wurde aus der Datei\n\"%2\"\neingelesen."_s.arg(
        item ? item->text() : QString(), datei));
}

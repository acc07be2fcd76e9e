// The widgets of the print layout dialog.
#include "FListenDesignDruckPrivate.h"

#include <core/help/Hilfe.h>

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Returns a reference to the whole array, so the length 4 stays part of the type and a caller
// cannot mistake it for a bare pointer. The order is a contract: index i is the check box
// horizontal[i], the grid row on the "Rahmen" page and the argument of LinieAnpassen(i).
const THorizontaleLinie (&HorizontaleLinien())[4]
{
    static const THorizontaleLinie linien[4]
        = {{u"über Titel", u"LINIE_UEBER_TITEL", u"LINIE_UEBER_TITEL_ART",
               u"LINIE_UEBER_TITEL_BREITE"},
            {u"unter Titel", u"LINIE_UNTER_TITEL", u"LINIE_UNTER_TITEL_ART",
                u"LINIE_UNTER_TITEL_BREITE"},
            {u"Zwischenlinie", u"LINIE_ZWISCHEN", u"LINIE_ZWISCHEN_ART", u"LINIE_ZWISCHEN_BREITE"},
            {u"unten", u"LINIE_UNTEN", u"LINIE_UNTEN_ART", u"LINIE_UNTEN_BREITE"}};
    return linien;
}

namespace {

// Each entry shows the German text and carries the stored code as item data, so a value is read
// with currentData() and not from the text. Qt selects the first entry added, which makes that
// entry the state before anything is loaded.
QComboBox *codes(QWidget *eltern, const QList<std::pair<QString, QString>> &eintraege)
{
    auto *box = new QComboBox(eltern);
    for (const auto &[text, code] : eintraege)
        box->addItem(text, code);
    return box;
}

// The object name equals the label. Labels such as "ändern" occur more than once in the dialog, so
// a search by name alone can match several buttons.
QPushButton *knopf(const QString &text, QWidget *eltern)
{
    auto *b = new QPushButton(text, eltern);
    b->setObjectName(text);
    // Push buttons in a QDialog are auto-default, so without this Enter in an edit field could
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

QWidget *allgemein(TfrmListenDesignDruck &dlg, TfrmListenDesignDruck::Private &d, QWidget *eltern)
{
    auto *seite = new QWidget(eltern);
    auto *v = new QVBoxLayout(seite);
    auto *kopf = new QGroupBox(u"Kopf"_s, seite);
    auto *f = new QFormLayout(kopf);
    d.ausrichtung
        = codes(kopf, {{u"Links"_s, u"L"_s}, {u"Rechts"_s, u"R"_s}, {u"Zentriert"_s, u"C"_s}});
    f->addRow(u"Ausrichtung"_s, d.ausrichtung);
    // Unlike the two alignment boxes this one has no centre; its first entry "N" leaves the item
    // out of the head.
    d.stand
        = codes(kopf, {{u"nicht anzeigen"_s, u"N"_s}, {u"Links"_s, u"L"_s}, {u"Rechts"_s, u"R"_s}});
    f->addRow(u"Stand"_s, d.stand);
    d.kopfSchrift = new QLabel(kopf);
    auto *aendern = knopf(u"ändern"_s, kopf);
    auto *h = new QHBoxLayout;
    h->addWidget(d.kopfSchrift, 1);
    h->addWidget(aendern);
    f->addRow(u"Schriftart"_s, h);
    v->addWidget(kopf);
    d.minimal = new QCheckBox(u"Minimale Höhe der Datensätze verwenden"_s, seite);
    v->addWidget(d.minimal);
    v->addWidget(new QLabel(u"Zeilen fett darstellen, wenn Datum erreicht ist. Feld:"_s, seite));
    d.datum = new QComboBox(seite);
    d.datum->setObjectName(u"DatumVergangenFett"_s);
    v->addWidget(d.datum);
    v->addStretch();
    // The button needs no member in d: the page owns it through its parent and the connection is
    // all that uses it.
    QObject::connect(
        aendern, &QPushButton::clicked, &dlg, &TfrmListenDesignDruck::KopfSchriftAendern);
    return seite;
}

// Puts the list of fields on the left and one set of editors on the right. The editors exist once
// and serve whichever field is current, so their contents must be taken over before another field
// is shown.
QWidget *felder(TfrmListenDesignDruck &dlg, TfrmListenDesignDruck::Private &d, QWidget *eltern)
{
    auto *seite = new QWidget(eltern);
    auto *h = new QHBoxLayout(seite);
    d.felderListe = new QListWidget(seite);
    d.felderListe->setMinimumWidth(170);
    h->addWidget(d.felderListe);
    auto *f = new QFormLayout;
    // The lower bound is negative because a field may begin left of the margin the position is
    // measured from; the width below starts at 0 and the line at 1.
    d.position = ZahlEdit(-999, 9999, seite);
    f->addRow(u"Position (vom linken Rand in mm)"_s, d.position);
    d.zeile = ZahlEdit(1, 99, seite);
    f->addRow(u"Zeile"_s, d.zeile);
    d.breite = ZahlEdit(0, 9999, seite);
    f->addRow(u"Breite (in mm)"_s, d.breite);
    d.titel = new QLineEdit(seite);
    // Qt applies the limit to text set by code too, so a longer title would be cut to 50
    // characters on display.
    d.titel->setMaxLength(50);
    f->addRow(u"Titel"_s, d.titel);
    d.feldAusrichtung
        = codes(seite, {{u"Links"_s, u"L"_s}, {u"Rechts"_s, u"R"_s}, {u"Zentriert"_s, u"C"_s}});
    f->addRow(u"Ausrichtung"_s, d.feldAusrichtung);
    d.sichtbar = new QCheckBox(u"Feld ist sichtbar"_s, seite);
    f->addRow(QString(), d.sichtbar);
    d.titelSchrift = new QLabel(seite);
    auto *titelAendern = knopf(u"ändern"_s, seite);
    auto *titelAlle = knopf(u"für alle setzen"_s, seite);
    auto *t = new QHBoxLayout;
    t->addWidget(d.titelSchrift, 1);
    t->addWidget(titelAendern);
    t->addWidget(titelAlle);
    f->addRow(u"Titel-Schrift"_s, t);
    d.schrift = new QLabel(seite);
    auto *schriftAendern = knopf(u"ändern"_s, seite);
    auto *schriftAlle = knopf(u"für alle setzen"_s, seite);
    d.schmal = new QCheckBox(u"schmal"_s, seite);
    auto *s = new QHBoxLayout;
    s->addWidget(d.schrift, 1);
    s->addWidget(schriftAendern);
    s->addWidget(schriftAlle);
    s->addWidget(d.schmal);
    f->addRow(u"Schriftart"_s, s);
    d.umbruch = new QCheckBox(u"zu lange Texte umbrechen"_s, seite);
    f->addRow(QString(), d.umbruch);
    d.leerzeile = new QCheckBox(u"bei Wert-Wechsel Leerzeile einfügen"_s, seite);
    f->addRow(QString(), d.leerzeile);
    d.formatLabel = new QLabel(u"Format:"_s, seite);
    d.format = new QLineEdit(seite);
    f->addRow(d.formatLabel, d.format);
    h->addLayout(f, 1);
    QObject::connect(
        titelAendern, &QPushButton::clicked, &dlg, &TfrmListenDesignDruck::TitelSchriftAendern);
    // The "für alle setzen" buttons act on every field, while the "ändern" buttons next to them
    // open the font choice for the current one.
    QObject::connect(
        titelAlle, &QPushButton::clicked, &dlg, &TfrmListenDesignDruck::TitelSchriftFuerAlle);
    QObject::connect(
        schriftAendern, &QPushButton::clicked, &dlg, &TfrmListenDesignDruck::FeldSchriftAendern);
    QObject::connect(
        schriftAlle, &QPushButton::clicked, &dlg, &TfrmListenDesignDruck::SchriftFuerAlle);
    return seite;
}

QWidget *papier(TfrmListenDesignDruck::Private &d, QWidget *eltern)
{
    auto *seite = new QWidget(eltern);
    auto *f = new QFormLayout(seite);
    d.papier = codes(seite, {{u"Hochformat"_s, u"H"_s}, {u"Querformat"_s, u"Q"_s}});
    f->addRow(u"Ausrichtung"_s, d.papier);
    f->addRow(new QLabel(u"Ränder (in mm):"_s, seite));
    // Must keep the order of d.rand, since the loop pairs label i with edit i.
    const QString namen[4] = {u"links"_s, u"rechts"_s, u"oben"_s, u"unten"_s};
    for (int i = 0; i < 4; ++i) {
        d.rand[i] = ZahlEdit(0, 999, seite);
        f->addRow(namen[i], d.rand[i]);
    }
    return seite;
}

// Builds the upper group from the table of horizontal lines and the lower group for the vertical
// ones. Horizontal lines are fixed in number and get one grid row each; vertical lines are a list
// with one shared set of editors.
QWidget *rahmen(TfrmListenDesignDruck &dlg, TfrmListenDesignDruck::Private &d, QWidget *eltern)
{
    auto *seite = new QWidget(eltern);
    auto *v = new QVBoxLayout(seite);
    auto *hor = new QGroupBox(u"horizontale Linien"_s, seite);
    auto *g = new QGridLayout(hor);
    for (int i = 0; i < 4; ++i) {
        d.horizontal[i] = new QCheckBox(QString::fromUtf16(HorizontaleLinien()[i].text), hor);
        g->addWidget(d.horizontal[i], i, 0);
        auto *anpassen = knopf(u"Linie anpassen"_s, hor);
        g->addWidget(anpassen, i, 3);
        // i is captured by value because the loop variable is gone when the button is clicked.
        // With &dlg as context the connection ends together with the dialog.
        QObject::connect(
            anpassen, &QPushButton::clicked, &dlg, [&dlg, i] { dlg.LinieAnpassen(i); });
    }
    // Belongs to grid row 2, the "Zwischenlinie": together with the two labels the row reads, for
    // example, "alle 3 Zeilen". The other rows leave columns 1 and 2 empty, which is why their
    // button sits in column 3.
    d.zwischenZeilen = new QSpinBox(hor);
    // Starting at 1 keeps an interval of zero rows from being entered.
    d.zwischenZeilen->setRange(1, 10);
    g->addWidget(new QLabel(u"alle"_s, hor), 2, 1);
    auto *z = new QHBoxLayout;
    z->addWidget(d.zwischenZeilen);
    z->addWidget(new QLabel(u"Zeilen"_s, hor));
    g->addLayout(z, 2, 2);
    v->addWidget(hor);
    auto *vert = new QGroupBox(u"vertikale Linien"_s, seite);
    auto *h = new QHBoxLayout(vert);
    d.linienListe = new QListWidget(vert);
    h->addWidget(d.linienListe);
    auto *f = new QFormLayout;
    d.linienPosition = ZahlEdit(-999, 9999, vert);
    f->addRow(u"Position vom linken Rand (in mm)"_s, d.linienPosition);
    // T and F are the codes for title and first row here, not the yes and no that columns such as
    // MENUE store with the same letters.
    d.beginn = codes(vert, {{u"Titel"_s, u"T"_s}, {u"1. Zeile"_s, u"F"_s}});
    f->addRow(u"beginnend ab"_s, d.beginn);
    auto *hinzu = knopf(u"Linie hinzufügen"_s, vert);
    auto *weg = knopf(u"Linie löschen"_s, vert);
    auto *anpassen = knopf(u"Linie anpassen"_s, vert);
    auto *speichern = knopf(u"Linie speichern"_s, vert);
    for (QPushButton *b : {hinzu, weg, anpassen, speichern})
        f->addRow(b);
    h->addLayout(f);
    v->addWidget(vert);
    QObject::connect(hinzu, &QPushButton::clicked, &dlg, &TfrmListenDesignDruck::LinieHinzufuegen);
    QObject::connect(weg, &QPushButton::clicked, &dlg, &TfrmListenDesignDruck::LinieLoeschen);
    // -1 selects the current vertical line, where 0 to 3 name a horizontal one.
    QObject::connect(anpassen, &QPushButton::clicked, &dlg, [&dlg] { dlg.LinieAnpassen(-1); });
    // Stores through the dialog's general Speichern(), not just this line. The result is dropped
    // on purpose, as Speichern() itself tells the user about bad margins; the cast silences
    // [[nodiscard]].
    QObject::connect(speichern, &QPushButton::clicked, &dlg, [&dlg] { (void)dlg.Speichern(); });
    return seite;
}

} // namespace

// Call it once per dialog, since Qt refuses a second layout on the same widget. After it returns,
// the widget pointers in d are set and belong to the dialog's widget tree.
void BaueDruckDialog(TfrmListenDesignDruck &dlg, TfrmListenDesignDruck::Private &d)
{
    auto *v = new QVBoxLayout(&dlg);
    // Has to exist before the pages, which take it as their parent.
    d.tabs = new QTabWidget(&dlg);
    d.tabs->addTab(allgemein(dlg, d, d.tabs), u"Allgemein"_s);
    d.tabs->addTab(felder(dlg, d, d.tabs), u"Felder"_s);
    d.tabs->addTab(papier(d, d.tabs), u"Papier"_s);
    d.tabs->addTab(rahmen(dlg, d, d.tabs), u"Rahmen"_s);
    v->addWidget(d.tabs);
    auto *unten = new QHBoxLayout;
    unten->addStretch();
    auto *test = knopf(u"Test"_s, &dlg);
    auto *hilfe = knopf(u"Hilfe"_s, &dlg);
    auto *schliessen = knopf(u"Schließen"_s, &dlg);
    unten->addWidget(test);
    unten->addWidget(hilfe);
    unten->addWidget(schliessen);
    v->addLayout(unten);
    QObject::connect(test, &QPushButton::clicked, &dlg, &TfrmListenDesignDruck::Test);
    QObject::connect(hilfe, &QPushButton::clicked, &dlg, [] { ZeigeHilfe(11330); });
    // accept() ends in done(), which the dialog overrides, so this button and closing the window
    // by reject() pass through the same place.
    QObject::connect(schliessen, &QPushButton::clicked, &dlg, &QDialog::accept);
}

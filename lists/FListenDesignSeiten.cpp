// The five pages of the list designer: widgets only; the behaviour is in FListenDesign.cpp.
#include "FListenDesignPrivate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Starts from the label's own font and changes only the weight, so size and family follow the
// application.
QLabel *ueberschrift(const QString &text, QWidget *eltern)
{
    auto *l = new QLabel(text, eltern);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Starts with no rows; the column count comes from the titles. breiten may be shorter than titel,
// in which case the remaining columns keep Qt's default width, but it must not be longer.
QTableWidget *gitter(const QStringList &titel, const QList<int> &breiten, QWidget *eltern)
{
    auto *g = new QTableWidget(0, int(titel.size()), eltern);
    g->setHorizontalHeaderLabels(titel);
    for (int i = 0; i < breiten.size(); ++i)
        g->setColumnWidth(i, breiten.at(i));
    g->verticalHeader()->setVisible(false);
    // The last column takes up the remaining space, so the width given for it hardly matters.
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

} // namespace

// Only places the combo boxes; they stay empty here and are filled elsewhere.
QWidget *BaueQuellenSeite(TfrmListenDesign::Private &d, QWidget *eltern)
{
    auto *seite = new QWidget(eltern);
    auto *g = new QGridLayout(seite);
    g->addWidget(ueberschrift(u"Datenquellen"_s, seite), 0, 0, 1, 3);
    g->addWidget(new QLabel(u"Wählen Sie bis zu drei Datenquellen und die Felder, über die sie "
                            "verbunden werden."_s,
                     seite),
        1, 0, 1, 3);
    // The sources take rows 2, 4 and 6, which leaves rows 3 and 5 between them for the fields that
    // join each pair.
    for (int n = 0; n < 3; ++n) {
        g->addWidget(new QLabel(u"Quelle %1:"_s.arg(n + 1), seite), 2 + 2 * n, 0);
        d.quelle[n] = new QComboBox(seite);
        d.quelle[n]->setObjectName(u"Quelle%1"_s.arg(n + 1));
        d.quelle[n]->setMinimumWidth(220);
        g->addWidget(d.quelle[n], 2 + 2 * n, 1);
    }
    // box is a reference to the pointer, so the call sets the member in d itself. Each join gets
    // two boxes side by side, the earlier source's field in column 1 and the later one's in column
    // 2.
    const auto verbindung = [&](QComboBox *&box, const QString &name, int zeile, int spalte) {
        box = new QComboBox(seite);
        box->setObjectName(name);
        box->setMinimumWidth(180);
        g->addWidget(box, zeile, spalte);
    };
    g->addWidget(new QLabel(u"verbunden über"_s, seite), 3, 0);
    verbindung(d.feld12_1, u"Feld12_1"_s, 3, 1);
    verbindung(d.feld12_2, u"Feld12_2"_s, 3, 2);
    g->addWidget(new QLabel(u"verbunden über"_s, seite), 5, 0);
    verbindung(d.feld23_2, u"Feld23_2"_s, 5, 1);
    verbindung(d.feld23_3, u"Feld23_3"_s, 5, 2);
    // Row 8 and column 3 are empty and absorb spare space, which keeps the boxes together at the
    // top left.
    g->setRowStretch(8, 1);
    g->setColumnStretch(3, 1);
    return seite;
}

// Available fields stand left, shown fields right, with the buttons that move them in between.
QWidget *BaueAusgabeSeite(TfrmListenDesign::Private &d, QWidget *eltern)
{
    auto *seite = new QWidget(eltern);
    auto *g = new QGridLayout(seite);
    g->addWidget(ueberschrift(u"Ausgabefelder"_s, seite), 0, 0, 1, 3);
    g->addWidget(new QLabel(u"Zur Verfügung stehende Felder:"_s, seite), 1, 0);
    g->addWidget(new QLabel(u"Angezeigte Felder:"_s, seite), 1, 2);
    d.verfuegbar = new QListWidget(seite);
    d.verfuegbar->setObjectName(u"Verfuegbar"_s);
    d.sichtbar = new QListWidget(seite);
    d.sichtbar->setObjectName(u"Sichtbar"_s);
    g->addWidget(d.verfuegbar, 2, 0);
    g->addWidget(d.sichtbar, 2, 2);
    auto *knoepfe = new QVBoxLayout;
    // d keeps no pointer to these buttons, so other code finds them by object name. The name is
    // the label itself: changing a text here also changes the name to search for.
    for (const char16_t *text : {u"Feld hinzufügen", u"Alle Felder hinzufügen", u"Feld entfernen",
             u"Alle Felder entfernen", u"Feld nach oben bewegen", u"Feld nach unten bewegen"}) {
        auto *b = new QPushButton(QString::fromUtf16(text), seite);
        b->setObjectName(QString::fromUtf16(text));
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch();
    g->addLayout(knoepfe, 2, 1);
    return seite;
}

// Conditions lie above the sort order, and the stretch factors 2 and 1 give them about twice the
// height.
QWidget *BaueOptionenSeite(TfrmListenDesign::Private &d, QWidget *eltern)
{
    auto *seite = new QWidget(eltern);
    auto *v = new QVBoxLayout(seite);
    v->addWidget(ueberschrift(u"Einschränkungen"_s, seite));
    // The column order is fixed by the code that fills and reads the table by number: field 0,
    // operator 1, value 2, connective 3.
    d.bedingungen
        = gitter({u"Feld"_s, u"Operator"_s, u"Bedingung"_s, u"Verk."_s}, {200, 85, 160, 50}, seite);
    d.bedingungen->setObjectName(u"Einschraenkungen"_s);
    v->addWidget(d.bedingungen, 2);
    auto *h1 = new QHBoxLayout;
    for (const char16_t *text : {u"Einschränkung hinzufügen", u"Einschränkung entfernen"}) {
        auto *b = new QPushButton(QString::fromUtf16(text), seite);
        b->setObjectName(QString::fromUtf16(text));
        h1->addWidget(b);
    }
    h1->addStretch();
    v->addLayout(h1);
    v->addWidget(ueberschrift(u"Sortierung"_s, seite));
    // Column 0 is the field and column 1 the direction; SortierungText relies on this.
    d.sortierungen = gitter({u"Feld"_s, u"Sortierung"_s}, {200, 80}, seite);
    d.sortierungen->setObjectName(u"Sortierungen"_s);
    v->addWidget(d.sortierungen, 1);
    auto *h2 = new QHBoxLayout;
    for (const char16_t *text : {u"Sortierung hinzufügen", u"Sortierung entfernen"}) {
        auto *b = new QPushButton(QString::fromUtf16(text), seite);
        b->setObjectName(QString::fromUtf16(text));
        h2->addWidget(b);
    }
    h2->addStretch();
    v->addLayout(h2);
    d.distinct = new QCheckBox(u"Mehrfache Anzeige gleicher Zeilen unterdrücken"_s, seite);
    d.distinct->setObjectName(u"Distinct"_s);
    v->addWidget(d.distinct);
    return seite;
}

QWidget *BaueTestSeite(TfrmListenDesign::Private &d, QWidget *eltern)
{
    auto *seite = new QWidget(eltern);
    auto *v = new QVBoxLayout(seite);
    v->addWidget(ueberschrift(u"Test"_s, seite));
    // Created without rows or columns, because testVorbereiten sets both from the visible fields
    // and the rows it has read.
    d.test = new QTableWidget(seite);
    d.test->setObjectName(u"ListeTest"_s);
    // The cells show a query result and cannot be stored, so typing into them is switched off.
    d.test->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d.test->verticalHeader()->setVisible(false);
    v->addWidget(d.test);
    return seite;
}

QWidget *BaueSpeichernSeite(TfrmListenDesign::Private &d, QWidget *eltern)
{
    auto *seite = new QWidget(eltern);
    auto *g = new QGridLayout(seite);
    g->addWidget(ueberschrift(u"Speichern"_s, seite), 0, 0, 1, 4);
    g->addWidget(new QLabel(u"Bezeichnung"_s, seite), 1, 0);
    d.bezeichnung = new QLineEdit(seite);
    // The limit also cuts text set by code, so a longer name would come back shortened after a
    // save. The title below follows the same rule.
    d.bezeichnung->setMaxLength(50);
    g->addWidget(d.bezeichnung, 1, 1, 1, 3);
    g->addWidget(new QLabel(u"Titel"_s, seite), 2, 0);
    d.titel = new QLineEdit(seite);
    d.titel->setMaxLength(50);
    g->addWidget(d.titel, 2, 1, 1, 3);
    d.menue = new QCheckBox(u"Menü-Eintrag"_s, seite);
    g->addWidget(d.menue, 3, 1);
    d.symbolCheck = new QCheckBox(u"Symbolleiste"_s, seite);
    d.symbolCheck->setObjectName(u"SymbolCheck"_s);
    g->addWidget(d.symbolCheck, 4, 1);
    // The two arrows, the picture and the counter form one group that symbolAnzeigen enables only
    // while the design has a symbol.
    d.symbolVorher = new QPushButton(u"<"_s, seite);
    d.symbolBild = new QLabel(seite);
    // Leaves a small border around the 32 pixel picture, and the fixed size keeps the arrow from
    // moving when the picture is cleared.
    d.symbolBild->setFixedSize(36, 36);
    d.symbolNachher = new QPushButton(u">"_s, seite);
    d.symbolAnzahl = new QLabel(seite);
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(u"Symbol"_s, seite));
    h->addWidget(d.symbolVorher);
    h->addWidget(d.symbolBild);
    h->addWidget(d.symbolNachher);
    h->addWidget(d.symbolAnzahl);
    h->addStretch();
    g->addLayout(h, 5, 1, 1, 3);
    g->setRowStretch(6, 1);
    return seite;
}

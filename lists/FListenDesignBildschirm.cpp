/*
 * Lets the user edit, row by row, how the fields of one list appear on screen, and stores the
 * result in T_LISTEN_BILDSCHIRM and T_LISTEN. Init() loads the rows into memory and selects the
 * first one; from then on a selected row travels through zeileZeigen() into the controls and
 * through zeileMerken() back into the row. Speichern() writes the rows to the database, and both
 * Test() and done() go through it. Two shared values hold this together: zeigt silences the
 * controls while they are being filled, and aktuell says which row they stand for.
 */
#include "FListenDesignBildschirm.h"

#include "ListenLayoutDaten.h"

#include <core/data/Datenmodul.h>
#include <core/lists/FListeNormal.h>
#include <core/help/Hilfe.h>
#include <core/lists/ListenTools.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

struct TfrmListenDesignBildschirm::Private
{
    explicit Private(db::Database &db)
        : ta(db)
    {
    }
    db::Transaction ta; // TABildschirm
    int liste = 0;
    QString internSql;
    // In-memory copy of the field rows; the index of a row here equals its index in liste_, so the
    // two must be filled in the same order.
    TLayoutZeilen felder;
    // Row the controls stand for, -1 when none is selected; zeileMerken() then writes nothing.
    int aktuell = -1;
    // True while zeileZeigen() fills the controls, so that their change signals are not taken for
    // input by the user.
    bool zeigt = false;

    QListWidget *liste_ = nullptr;
    QStackedWidget *seiten = nullptr;
    QLineEdit *breite = nullptr;
    QCheckBox *autoBreite = nullptr;
    QLineEdit *titel = nullptr;
    QComboBox *ausrichtung = nullptr;
    QCheckBox *sichtbar = nullptr;
    QLineEdit *zeile = nullptr;
    QCheckBox *ueberschrift = nullptr;
    QLabel *formatLabel = nullptr;
    QLineEdit *format = nullptr;
    QCheckBox *minimal = nullptr;
};

TfrmListenDesignBildschirm::TfrmListenDesignBildschirm(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Listen Design Bildschirm-Ausgabe"_s);
    SetzeHilfeKontext(this, 11320);
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    d->liste_ = new QListWidget(this);
    d->liste_->setObjectName(u"Felder"_s);
    d->liste_->setMinimumWidth(170);
    h->addWidget(d->liste_);
    d->seiten = new QStackedWidget(this);
    auto *bearbeiten = new QWidget(d->seiten);
    auto *f = new QFormLayout(bearbeiten);
    d->breite = ZahlEdit(0, 999, bearbeiten);
    d->autoBreite = new QCheckBox(u"automatisch anpassen"_s, bearbeiten);
    auto *breiteZeile = new QHBoxLayout;
    breiteZeile->addWidget(d->breite);
    breiteZeile->addWidget(d->autoBreite);
    f->addRow(u"Breite"_s, breiteZeile);
    d->titel = new QLineEdit(bearbeiten);
    d->titel->setMaxLength(50);
    f->addRow(u"Titel"_s, d->titel);
    d->ausrichtung = new QComboBox(bearbeiten);
    d->ausrichtung->addItem(u"Links"_s, u"L"_s);
    d->ausrichtung->addItem(u"Rechts"_s, u"R"_s);
    d->ausrichtung->addItem(u"Zentriert"_s, u"C"_s);
    f->addRow(u"Ausrichtung"_s, d->ausrichtung);
    d->sichtbar = new QCheckBox(u"Spalte sichtbar"_s, bearbeiten);
    f->addRow(QString(), d->sichtbar);
    d->zeile = ZahlEdit(1, 99, bearbeiten);
    f->addRow(u"Zeile"_s, d->zeile);
    d->ueberschrift = new QCheckBox(u"Überschrift"_s, bearbeiten);
    f->addRow(QString(), d->ueberschrift);
    d->formatLabel = new QLabel(u"Format:"_s, bearbeiten);
    d->format = new QLineEdit(bearbeiten);
    f->addRow(d->formatLabel, d->format);
    d->seiten->addWidget(bearbeiten);
    auto *hinweis = new QLabel(u"Diese Spalte kann nicht bearbeitet werden"_s, d->seiten);
    hinweis->setAlignment(Qt::AlignCenter);
    d->seiten->addWidget(hinweis);
    h->addWidget(d->seiten, 1);
    v->addLayout(h);
    d->minimal = new QCheckBox(u"Minimale Höhe der Datensätze verwenden"_s, this);
    v->addWidget(d->minimal);
    auto *unten = new QHBoxLayout;
    unten->addStretch();
    auto *test = new QPushButton(u"Test"_s, this);
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    // Without this, Enter in one of the line edits would press a button of the dialog, for example
    // "Test", which saves and opens the list.
    for (QPushButton *b : {test, hilfe, schliessen}) {
        b->setAutoDefault(false);
        unten->addWidget(b);
    }
    v->addLayout(unten);
    connect(test, &QPushButton::clicked, this, &TfrmListenDesignBildschirm::Test);
    connect(hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(11320); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(d->liste_, &QListWidget::currentRowChanged, this,
        [this](int zeile) { zeileZeigen(zeile); });
    // Every edit goes into the row at once, so nothing typed is lost on a switch.
    const auto merken = [this] { zeileMerken(); };
    for (QLineEdit *e : {d->breite, d->titel, d->zeile, d->format})
        connect(e, &QLineEdit::textEdited, this, merken);
    // Unlike textEdited, toggled and currentIndexChanged also fire when the program sets the
    // value; zeileMerken() relies on zeigt to tell the two apart.
    for (QCheckBox *c : {d->autoBreite, d->sichtbar, d->ueberschrift})
        connect(c, &QCheckBox::toggled, this, merken);
    connect(d->ausrichtung, &QComboBox::currentIndexChanged, this, merken);
    connect(d->titel, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (QListWidgetItem *item = d->liste_->currentItem())
            item->setText(t);
    });
    resize(620, 420);
}

TfrmListenDesignBildschirm::~TfrmListenDesignBildschirm()
{
    // Still active here means that done() did not get as far as its commit; whatever came after
    // the last commitRetaining() is dropped.
    if (d->ta.isActive())
        d->ta.rollback();
}

// Loads the design of one list. The rows have to be in felder before a list entry is selected,
// because the selection calls zeileZeigen(), which reads them by index.
void TfrmListenDesignBildschirm::Init(int liste, const QString &internSql)
{
    d->internSql = internSql;
    d->liste = liste;
    d->felder.lesen(d->ta, u"select * from P_GET_LISTE_BILDSCHIRM_FELDER(:LISTE)"_s, liste);
    db::Query q(d->ta, u"select MULTI_LINE_SHORT_BILDSCHIRM from T_LISTEN WHERE ID = :LISTE"_s);
    q.setParam(u"LISTE"_s, liste);
    // This box belongs to the list and not to a field, so it has no part in zeileMerken();
    // Speichern() reads it directly.
    d->minimal->setChecked(db::Field({}, q.scalar()).asString().trimmed() == u"T");
    d->liste_->clear();
    for (int i = 0; i < d->felder.zeilen.size(); ++i)
        d->liste_->addItem(d->felder.text(i, u"TITEL"_s));
    // Selecting row 0 fills the controls through currentRowChanged. With no fields the selection
    // stays at -1 and edits go nowhere.
    d->liste_->setCurrentRow(d->felder.zeilen.isEmpty() ? -1 : 0);
}

void TfrmListenDesignBildschirm::zeileZeigen(int zeile)
{
    d->aktuell = zeile;
    if (zeile < 0)
        return;
    // Without the lock, the first checkbox that changes would call zeileMerken() halfway through
    // and write the title and format of the previous row into the new one. The rollback object
    // resets the flag on leaving the method, also after an exception.
    const QScopedValueRollback sperre(d->zeigt, true);
    const TLayoutZeilen &f = d->felder;
    const QString feld = f.text(zeile, u"FELD"_s);
    // Status index columns show the notice page. Their values are still loaded into the hidden
    // controls below, because zeileMerken() writes the controls back whichever page is visible.
    d->seiten->setCurrentIndex(feld.contains(u"STATUSIDX"_s) ? 1 : 0);
    ZeigeZahl(*d->breite, f.zeilen.at(zeile).value(u"BREITE"_s));
    ZeigeFlag(*d->autoBreite, f.text(zeile, u"AUTOBREITE"_s));
    d->titel->setText(f.text(zeile, u"TITEL"_s));
    ZeigeCode(*d->ausrichtung, f.text(zeile, u"AUSRICHTUNG"_s));
    ZeigeFlag(*d->sichtbar, f.text(zeile, u"SICHTBAR"_s));
    ZeigeZahl(*d->zeile, f.zeilen.at(zeile).value(u"ZEILE"_s));
    ZeigeFlag(*d->ueberschrift, f.text(zeile, u"UEBERSCHRIFT"_s));
    const bool fest = IstFesterWert(feld);
    d->formatLabel->setText(fest ? u"Wert:"_s : u"Format:"_s);
    // The limit has to be set before the text: coming from a format row with 10 characters, a
    // fixed value of 30 characters would otherwise be cut to 10.
    d->format->setMaxLength(fest ? 50 : 10);
    d->format->setText(
        db::Field({}, f.zeilen.at(zeile).value(fest ? u"WERT"_s : u"DISPLAY_FORMAT"_s)).asString());
}

// Copies the controls into the row aktuell, in memory only. It does nothing while the controls are
// being filled or when no row is selected.
void TfrmListenDesignBildschirm::zeileMerken()
{
    const int z = d->aktuell;
    if (d->zeigt || z < 0)
        return;
    TLayoutZeilen &f = d->felder;
    f.setzen(z, u"BREITE"_s, ZahlWert(*d->breite));
    f.setzen(z, u"AUTOBREITE"_s, FlagWert(*d->autoBreite));
    f.setzen(z, u"TITEL"_s, TextWert(*d->titel));
    // With no entry selected there is no code to store, so the alignment already in the row stays.
    if (d->ausrichtung->currentIndex() >= 0)
        f.setzen(z, u"AUSRICHTUNG"_s, CodeWert(*d->ausrichtung));
    f.setzen(z, u"SICHTBAR"_s, FlagWert(*d->sichtbar));
    f.setzen(z, u"ZEILE"_s, ZahlWert(*d->zeile));
    f.setzen(z, u"UEBERSCHRIFT"_s, FlagWert(*d->ueberschrift));
    const bool fest = IstFesterWert(f.text(z, u"FELD"_s));
    // One line edit serves two columns. The field name decides which one, by the same test as in
    // zeileZeigen(); both places must agree or a format would land in WERT.
    f.setzen(z, fest ? u"WERT"_s : u"DISPLAY_FORMAT"_s, TextWert(*d->format));
}

QListWidget &TfrmListenDesignBildschirm::Felder() const
{
    return *d->liste_;
}

QStackedWidget &TfrmListenDesignBildschirm::Seiten() const
{
    return *d->seiten;
}

QLineEdit &TfrmListenDesignBildschirm::Titel() const
{
    return *d->titel;
}

QLineEdit &TfrmListenDesignBildschirm::FormatWert() const
{
    return *d->format;
}

QLabel &TfrmListenDesignBildschirm::FormatLabel() const
{
    return *d->formatLabel;
}

QCheckBox &TfrmListenDesignBildschirm::MinimaleHoehe() const
{
    return *d->minimal;
}

void TfrmListenDesignBildschirm::Speichern()
{
    zeileMerken();
    // A column that zeileMerken() sets must also be named here to be stored.
    d->felder.schreiben(d->ta, u"T_LISTEN_BILDSCHIRM"_s,
        {u"BREITE"_s, u"AUTOBREITE"_s, u"TITEL"_s, u"AUSRICHTUNG"_s, u"SICHTBAR"_s, u"ZEILE"_s,
            u"UEBERSCHRIFT"_s, u"DISPLAY_FORMAT"_s, u"WERT"_s});
    db::Query q(d->ta, u"UPDATE T_LISTEN SET MULTI_LINE_SHORT_BILDSCHIRM = :M WHERE ID = :ID"_s);
    q.setParam(u"M"_s, d->minimal->isChecked() ? u"T"_s : u"F"_s);
    q.setParam(u"ID"_s, d->liste);
    q.execute();
    d->ta.commitRetaining();
}

// Saves first, so the list opens with the layout as it is now in the dialog. An empty internSql
// means a user list; otherwise the SELECT given to Init() is passed on.
void TfrmListenDesignBildschirm::Test()
{
    Speichern();
    if (d->internSql.isEmpty())
        ZeigeListeNormal(this, d->liste, -1, {}, true);
    else
        ZeigeListe(
            this, d->liste, -1, QString(), d->internSql, QString(), false, true, {}, true, {});
}

// Accepting and rejecting a QDialog both end here, so Escape and the close button of the window
// save as well. The final commit ends the transaction and leaves the destructor nothing to roll
// back.
void TfrmListenDesignBildschirm::done(int result)
{
    Speichern();
    d->ta.commit();
    QDialog::done(result);
}

void ZeigeListenDesignBildschirm(QWidget *owner, int liste, const QString &internSql)
{
    TfrmListenDesignBildschirm fenster(owner);
    fenster.Init(liste, internSql);
    fenster.exec();
}

/*
 * Lets the user arrange the entries of T_LISTEN, either for the menu or for the symbols, by moving
 * one entry up or down at a time. Each move is written to the database at once and the list is
 * read again, but all of it stays inside the dialog's own transaction. Ok commits that
 * transaction; any other way out leaves it active, and the destructor rolls it back.
 */
#include "FSortierung.h"

#include "FListenAuswahl.h"

#include <core/data/Datenmodul.h>
#include <core/mainwindow/FHauptSymbole.h>
#include <core/help/Hilfe.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

struct TfrmSortierung::Private
{
    explicit Private(db::Database &db)
        : ta(db, {.isolation = db::Isolation::ReadCommitted, .wait = false})
    {
    }
    db::Transaction ta; // TASortierung: rolled back unless "Ok"
    QString spalte; // MENUE_REIHUNG or SYMBOL_REIHUNG
    // The query that fills the list. It must sort by the column named in spalte, since moves are
    // written to that column.
    QString auswahl;
    QListWidget *liste = nullptr;
};

TfrmSortierung::TfrmSortierung(QWidget *owner, bool menue)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Sortierung"_s);
    SetzeHilfeKontext(this, 11300);
    d->spalte = menue ? u"MENUE_REIHUNG"_s : u"SYMBOL_REIHUNG"_s;
    // Both queries return their own column under the name REIHUNG, so laden can read either.
    // Entries without a position come last.
    d->auswahl = menue ? u"SELECT ID, BEZEICHNUNG, SYMBOL, MENUE_REIHUNG AS REIHUNG FROM T_LISTEN "
                         "WHERE MENUE = 'T' AND ID > 0 ORDER BY MENUE_REIHUNG NULLS LAST"_s
                       : u"SELECT ID, BEZEICHNUNG, SYMBOL, SYMBOL_REIHUNG AS REIHUNG FROM T_LISTEN "
                         "WHERE SYMBOL IS NOT NULL AND ID > 0 ORDER BY SYMBOL_REIHUNG NULLS LAST"_s;
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(u"Anordnung der Einträge"_s, this));
    auto *h = new QHBoxLayout;
    d->liste = new QListWidget(this);
    d->liste->setIconSize(QSize(24, 24));
    h->addWidget(d->liste, 1);
    auto *knoepfe = new QVBoxLayout;
    auto *hoch = new QPushButton(u"nach oben"_s, this);
    auto *runter = new QPushButton(u"nach unten"_s, this);
    knoepfe->addWidget(hoch);
    knoepfe->addWidget(runter);
    knoepfe->addStretch();
    h->addLayout(knoepfe);
    v->addLayout(h);
    auto *unten = new QHBoxLayout;
    unten->addStretch();
    auto *ok = new QPushButton(u"Ok"_s, this);
    auto *abbrechen = new QPushButton(u"Abbrechen"_s, this);
    unten->addWidget(ok);
    unten->addWidget(abbrechen);
    v->addLayout(unten);
    connect(hoch, &QPushButton::clicked, this, &TfrmSortierung::Hoch);
    connect(runter, &QPushButton::clicked, this, &TfrmSortierung::Runter);
    connect(ok, &QPushButton::clicked, this, &TfrmSortierung::Ok);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 400);
    // The queries return only IDs above 0, so 0 matches no entry and laden selects the first row.
    laden(0);
}

TfrmSortierung::~TfrmSortierung()
{
    if (d->ta.isActive())
        d->ta.rollback();
}

QListWidget &TfrmSortierung::Liste() const
{
    return *d->liste;
}

// Rebuilds the list from the database and selects the entry with the given ID, or the first row
// when it is not found.
void TfrmSortierung::laden(int id)
{
    d->liste->clear();
    db::Query q(d->ta, d->auswahl);
    q.execute();
    while (q.next()) {
        auto *item = new QListWidgetItem(q.field("BEZEICHNUNG").asString(), d->liste);
        item->setData(Qt::UserRole, q.field("ID").asInt(0));
        // A missing position is kept as an invalid QVariant, so that tauschen can tell it from a
        // real 0.
        item->setData(Qt::UserRole + 1,
            q.field("REIHUNG").isNull() ? QVariant() : QVariant(q.field("REIHUNG").asInt(0)));
        if (!q.field("SYMBOL").isNull())
            item->setIcon(QIcon(ListenSymbolBild(q.field("SYMBOL").asInt(0), 24)));
        if (item->data(Qt::UserRole).toInt() == id)
            d->liste->setCurrentItem(item);
    }
    if (d->liste->count() == 0) {
        // The placeholder has no flags and so is not enabled, which is how tauschen recognises
        // that it is no real entry.
        auto *leer = new QListWidgetItem(u"< Keine Einträge vorhanden >"_s, d->liste);
        leer->setFlags(Qt::NoItemFlags);
    } else if (!d->liste->currentItem()) {
        d->liste->setCurrentRow(0);
    }
}

// Swaps the positions of the current entry and its neighbour. Entries without a position (new
// lists) or sharing one are numbered in their shown order first, or two of them could never
// change places.
void TfrmSortierung::tauschen(int richtung)
{
    const int i = d->liste->currentRow();
    const int j = i + richtung;
    // Nothing happens without a current row, at either end of the list, or when the neighbour is
    // not a real entry.
    if (i < 0 || j < 0 || j >= d->liste->count()
        || !(d->liste->item(j)->flags() & Qt::ItemIsEnabled))
        return;
    const auto setze = [this](int id, int reihung) {
        // A column name cannot be bound as a parameter, so it is put into the text; the values are
        // bound.
        db::Query u(d->ta, u"UPDATE T_LISTEN SET %1 = :R WHERE ID = :ID"_s.arg(d->spalte));
        u.setParam(u"R"_s, reihung);
        u.setParam(u"ID"_s, id);
        u.execute();
    };
    // Positions 1, 1 and none are renumbered to 1, 2, 3. Positions 1, 4, 9 stay as they are,
    // because distinct values can be swapped whatever their distance.
    bool luecke = false;
    QSet<int> belegt;
    for (int k = 0; k < d->liste->count(); ++k) {
        const QVariant r = d->liste->item(k)->data(Qt::UserRole + 1);
        luecke = luecke || !r.isValid() || belegt.contains(r.toInt());
        belegt.insert(r.toInt());
    }
    if (luecke) {
        for (int k = 0; k < d->liste->count(); ++k) {
            setze(d->liste->item(k)->data(Qt::UserRole).toInt(), k + 1);
            d->liste->item(k)->setData(Qt::UserRole + 1, k + 1);
        }
    }
    // ID and positions are copied out because laden deletes the items. With 4 for the entry and 9
    // for its neighbour, the neighbour gets 4 and the entry 9.
    const int id = d->liste->item(i)->data(Qt::UserRole).toInt();
    const int p = d->liste->item(i)->data(Qt::UserRole + 1).toInt();
    const int q = d->liste->item(j)->data(Qt::UserRole + 1).toInt();
    setze(d->liste->item(j)->data(Qt::UserRole).toInt(), p);
    setze(id, q);
    // The query runs in the same transaction and sees the new positions. Selecting the moved entry
    // again lets repeated clicks carry it further.
    laden(id);
}

void TfrmSortierung::Hoch()
{
    tauschen(-1);
}

void TfrmSortierung::Runter()
{
    tauschen(1);
}

// Commits first, so the dialog reports success only when the order is stored; if the commit
// throws, accept is not reached.
void TfrmSortierung::Ok()
{
    d->ta.commit();
    accept();
}

// Returns true only after Ok, which tells the caller that the order may have changed.
bool ZeigeSortierung(QWidget *owner, bool menue)
{
    TfrmSortierung fenster(owner, menue);
    return fenster.exec() == QDialog::Accepted;
}

/*
 * Shows the bulls of one select in a grid with a search field, and accepts only while the list has
 * a row. Private holds the transaction and the dataset that grid and search share; the protected
 * constructor opens them, and SetzeAbfrage() later swaps the select on the same dataset. The
 * choice is not stored anywhere: Stier() and Nummer() read the current row of the dataset whenever
 * they are called.
 */
#include "FStierWahl.h"

#include "TierWahlSql.h"

#include <controls/HVFilterEdit.h>
#include <controls/HVcxGrid.h>
#include <core/data/Datenmodul.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const db::Value &wert)
{
    return db::toVariant(wert).toString().trimmed();
}

} // namespace

// The transaction stands before the dataset because the dataset is constructed on it; destruction
// runs in reverse, so it also outlives the dataset.
struct TfrmStierWahl::Private
{
    explicit Private(db::Database &datenbank)
        : TAStierwahl(datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
            QStringLiteral("TAStierwahl"))
        , QTiere(TAStierwahl)
    {
    }

    db::Transaction TAStierwahl;
    db::DataSet QTiere;
    THVFilterEdit *suche = nullptr;
    THVDBcxGrid *stiere = nullptr;
    QHBoxLayout *knoepfe = nullptr;
};

TfrmStierWahl::TfrmStierWahl(QWidget *owner)
    : TfrmStierWahl(owner,
        QStringLiteral("SELECT STIER, NUMMER, LETZTE_VERWENDUNG\n"
                       "FROM V_STIER_WAHL\n"
                       "ORDER BY STIER NULLS LAST, NUMMER NULLS LAST"),
        QStringLiteral("Stier Wahl"))
{
}

TfrmStierWahl::TfrmStierWahl(QWidget *owner, const QString &sql, const QString &titel)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(titel);
    auto *haupt = new QVBoxLayout(this);
    auto *gruppe = new QGroupBox(QStringLiteral("Stiere"), this);
    auto *gruppeLayout = new QVBoxLayout(gruppe);
    auto *sucheZeile = new QHBoxLayout;
    d->suche = new THVFilterEdit(gruppe);
    d->suche->setObjectName(QStringLiteral("Suche"));
    auto *label = new QLabel(QStringLiteral("Suche:"), gruppe);
    label->setBuddy(d->suche);
    sucheZeile->addWidget(label);
    sucheZeile->addWidget(d->suche, 1);
    gruppeLayout->addLayout(sucheZeile);
    d->stiere = new THVDBcxGrid(gruppe);
    d->stiere->setObjectName(QStringLiteral("Stiere"));
    gruppeLayout->addWidget(d->stiere, 1);
    haupt->addWidget(gruppe, 1);
    auto *knoepfe = new QHBoxLayout;
    d->knoepfe = knoepfe;
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    // Push buttons in a QDialog are auto-default; left that way, an Enter that reaches the dialog
    // could press one of them.
    ok->setAutoDefault(false);
    abbrechen->setAutoDefault(false);
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    haupt->addLayout(knoepfe);
    resize(420, 460);

    d->QTiere.setSql({.select = sql});
    d->QTiere.open();

    THVDBcxGrid &g = *d->stiere;
    g.addColumn({.name = "STIER", .caption = "Stier", .width = 140});
    g.addColumn({.name = "NUMMER", .caption = "HB Nr.", .width = 120});
    g.addColumn({.name = "LETZTE_VERWENDUNG", .caption = "l. Verwendung", .width = 90});
    g.setEmptyText(QStringLiteral("< Keine Stiere in der Auswahl >"));
    g.setEnterToDblClick(true);
    g.setDataSet(d->QTiere);

    d->suche->setDataSet(&d->QTiere);
    d->suche->setRecordFilter([this](const db::DataSet &ds, int row) {
        return StierWahlTreffer(d->suche->text(), text(ds.value(row, 0)), text(ds.value(row, 1)));
    });
    // Enter in the search, opening a row and Ok share one slot, so its check for an empty list
    // covers all three.
    connect(d->suche, &THVFilterEdit::select, this, &TfrmStierWahl::bestaetigen);
    connect(&g, &THVDBcxGrid::rowOpened, this, &TfrmStierWahl::bestaetigen);
    connect(ok, &QPushButton::clicked, this, &TfrmStierWahl::bestaetigen);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmStierWahl::~TfrmStierWahl()
{
    d->QTiere.close();
}

db::DataSet &TfrmStierWahl::QTiere() const
{
    return d->QTiere;
}

// The name is tried first, ignoring case; the number counts only when the name is blank or not
// found. An empty name with number "123" goes straight to NUMMER, and two blank arguments give
// false without a search.
bool TfrmStierWahl::GeheZuStier(const QString &stier, const QString &nummer)
{
    if (!stier.trimmed().isEmpty()
        && d->QTiere.locate(
            QStringLiteral("STIER"), stier.trimmed(), db::LocateOption::CaseInsensitive)) {
        return true;
    }
    return !nummer.trimmed().isEmpty()
        && d->QTiere.locate(QStringLiteral("NUMMER"), nummer.trimmed());
}

// Checks for an open dataset with rows first, so Stier() and Nummer() give an empty string when
// there is no row to read.
QString TfrmStierWahl::feld(const char *name) const
{
    if (!d->QTiere.isOpen() || d->QTiere.isEmpty())
        return {};
    return d->QTiere.field(QString::fromLatin1(name)).asString().trimmed();
}

QString TfrmStierWahl::Stier() const
{
    return feld("STIER");
}

QString TfrmStierWahl::Nummer() const
{
    return feld("NUMMER");
}

void TfrmStierWahl::bestaetigen()
{
    // An empty list has no bull to hand back.
    if (!d->QTiere.isEmpty())
        accept();
}

THVFilterEdit *TfrmStierWahl::Suche() const
{
    return d->suche;
}

THVDBcxGrid *TfrmStierWahl::Grid() const
{
    return d->stiere;
}

void TfrmStierWahl::SetzeAbfrage(const QString &sql)
{
    // The dataset is closed before the commit ends the transaction it was reading in. Grid and
    // search need no new binding, since the dataset object stays the same and only its select
    // changes.
    d->QTiere.close();
    if (d->TAStierwahl.isActive())
        d->TAStierwahl.commit();
    d->QTiere.setSql({.select = sql});
    d->QTiere.open();
}

QHBoxLayout *TfrmStierWahl::Knopfleiste() const
{
    return d->knoepfe;
}

void TfrmStierWahl::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    d->suche->setFocus();
}

/*
 * Builds the common window of the milking lists, a panel above a grid, and on top of it the list
 * of one chosen day. The base binds the grid to the data set from QDaten() and derives everything
 * about "the current animal" from the focused row. The day list keeps the day in m_tag: SetzeDatum
 * stores it and calls UpdateListe, and DatenOeffnen binds it to the SQL of the derived class.
 * ZeigeMelkTagListe loads such a window first and shows it only if that succeeded.
 */
#include "MelkListeBasis.h"

#include "herd/DialogHilfen.h"
#include "MelkListenDaten.h"

#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/ProgrammDatum.h>
#include <core/mainwindow/FHaupt.h>
#include <core/lists/ListenExport.h>
#include <db/DataSet.h>

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

struct TfrmMelkListeBasis::Private
{
    QWidget *panel = nullptr;
    QHBoxLayout *panelLayout = nullptr;
    QFrame *linie = nullptr;
    THVDBcxGrid *liste = nullptr;
    // Source row noted by PositionMerken; -1 means that nothing is to be restored.
    int svPos = -1;
};

TfrmMelkListeBasis::TfrmMelkListeBasis(QWidget *parent)
    : TfrmListe(parent)
    , d(std::make_unique<Private>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->linie = new QFrame(this);
    d->linie->setFrameShape(QFrame::HLine);
    d->linie->setFrameShadow(QFrame::Sunken);
    d->linie->hide();
    layout->addWidget(d->linie);
    d->panel = new QWidget(this);
    d->panel->setObjectName(QStringLiteral("Panel"));
    d->panelLayout = new QHBoxLayout(d->panel);
    d->panelLayout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(d->panel);
    d->liste = new THVDBcxGrid(this);
    d->liste->setObjectName(QStringLiteral("Liste"));
    d->liste->setColumnsMovable(false);
    d->liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->liste->setEmptyText(QStringLiteral("< Die Liste ist leer >"));
    if (frmHaupt) {
        QPalette p = d->liste->palette();
        p.setColor(QPalette::AlternateBase, frmHaupt->HintergrundMuster());
        d->liste->setPalette(p);
        d->liste->setAlternatingRowColors(true);
    }
    layout->addWidget(d->liste, 1);
    d->liste->setDataSet(QDaten());

    // No printed form of these lists: printing and preview are gone, with their separator.
    QMenu *popup = ListePopup();
    // The separator is looked up as the entry directly before the action. The test i > 0 covers
    // both an action that is not in the menu (-1) and one at the top, which has nothing before it.
    const QList<QAction *> eintraege = popup->actions();
    for (const char *name : {"actDrucken", "actDruckVorschau"}) {
        QAction *aktion = Aktion(QString::fromLatin1(name));
        aktion->setEnabled(false);
        aktion->setVisible(false);
        const qsizetype i = eintraege.indexOf(aktion);
        if (i > 0 && eintraege.at(i - 1)->isSeparator())
            eintraege.at(i - 1)->setVisible(false);
    }
    d->liste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->liste, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The position comes in viewport coordinates, below the grid's header, so it has to be
        // mapped from the viewport and not from the grid.
        if (IstMdiKind())
            ListePopup()->exec(d->liste->viewport()->mapToGlobal(pos));
    });
    connect(d->liste, &THVDBcxGrid::rowOpened, this, [this] { Sicher([this] { ZuTierGehen(); }); });
}

TfrmMelkListeBasis::~TfrmMelkListeBasis() = default;

THVDBcxGrid *TfrmMelkListeBasis::Liste() const
{
    return d->liste;
}

QWidget *TfrmMelkListeBasis::Panel() const
{
    return d->panel;
}

QHBoxLayout *TfrmMelkListeBasis::PanelLayout() const
{
    return d->panelLayout;
}

int TfrmMelkListeBasis::GetAnzahlZeilen() const
{
    return d->liste ? d->liste->rowCount() : -1;
}

// Reads from the data set by source row, so the result stays right when the grid shows its rows in
// another order. A closed data set, one without the field ID, or no focused row gives 0, which
// UpdateAktionen and ZuTierGehen treat as "no animal".
int TfrmMelkListeBasis::AktTierID() const
{
    const db::DataSet &daten = QDaten();
    const int zeile = d->liste->currentSourceRow();
    const int feld = daten.isOpen() ? daten.fieldIndex(QStringLiteral("ID")) : -1;
    if (feld < 0 || zeile < 0 || zeile >= daten.rowCount())
        return 0;
    return db::toVariant(daten.value(zeile, feld)).toInt();
}

void TfrmMelkListeBasis::UpdateAktionen()
{
    Aktion(QStringLiteral("actZuTierGehen"))->setEnabled(AktTierID() != 0);
}

void TfrmMelkListeBasis::Exportieren()
{
    (void)ExportiereTabelle(GridExportTabelle(*d->liste, windowTitle()));
}

void TfrmMelkListeBasis::PositionMerken()
{
    // The grid is not frozen meanwhile: a load that fails must not leave it unpainted.
    d->svPos = d->liste->currentSourceRow();
}

void TfrmMelkListeBasis::PositionWiederherstellen()
{
    // The position is a row number, not an animal. If the list has become shorter, for example 5
    // rows with 5 remembered, the grid keeps its own position.
    if (d->svPos >= 0 && d->svPos < d->liste->rowCount())
        d->liste->setCurrentSourceRow(d->svPos);
}

void TfrmMelkListeBasis::ZuTierGehen()
{
    const int tier = AktTierID();
    if (tier == 0)
        return;
    // The selection is set before the animal is shown, so the animal window gets both for the same
    // day.
    SetTierQuery(TierAuswahlSql());
    ZeigeTier(tier);
}

bool TfrmMelkListeBasis::DialogModal(QDialog &dialog)
{
    const int ergebnis = DialogZeigen ? DialogZeigen(dialog) : dialog.exec();
    return ergebnis == QDialog::Accepted;
}

void TfrmMelkListeBasis::resizeEvent(QResizeEvent *event)
{
    // The parent is a sub-window only while the list is shown as an MDI child; otherwise the cast
    // gives null and the line stays hidden. Maximizing and restoring change the size, so this
    // event is enough to keep the line up to date.
    const auto *sub = qobject_cast<const QMdiSubWindow *>(parentWidget());
    d->linie->setVisible(sub && sub->isMaximized());
    TfrmListe::resizeEvent(event);
}

TfrmMelkTagListe::TfrmMelkTagListe(QWidget *parent)
    : TfrmMelkListeBasis(parent)
    , Datum(new THVDateEdit(Panel()))
{
    Datum->setObjectName(QStringLiteral("Datum"));
    Datum->setFixedWidth(120);
    PanelLayout()->addWidget(new QLabel(QStringLiteral("Datum"), Panel()));
    PanelLayout()->addWidget(Datum);
    connect(Datum, &THVDateEdit::dateChanged, this, [this] {
        const std::optional<QDate> tag = Datum->date();
        // An emptied date field is ignored and the list keeps its day. The comparison with m_tag
        // stops the signal that SetzeDatum itself causes.
        if (tag && *tag != m_tag)
            Sicher([this, tag] { SetzeDatum(*tag); });
    });
}

void TfrmMelkTagListe::SetzeDatum(const QDate &tag)
{
    // Must be set before the edit is changed: dateChanged then finds the same day and does not
    // load a second time.
    m_tag = tag;
    if (Datum->date() != tag)
        Datum->setDate(tag);
    UpdateListe();
}

void TfrmMelkTagListe::DatenOeffnen()
{
    db::DataSet &daten = QDaten();
    // The query is put together afresh on each load: close, set the SQL, bind DATUM, let the
    // derived class bind its own parameters, and only then let the base open it.
    if (daten.isOpen())
        daten.close();
    daten.setSql({.select = TagSql()});
    daten.setParam(QStringLiteral("DATUM"), m_tag);
    ParameterSetzen();
    TfrmListe::DatenOeffnen();
}

QString TfrmMelkTagListe::TierAuswahlSql() const
{
    return MelkKuhTierQuery(m_tag);
}

void ZeigeMelkTagListe(
    std::unique_ptr<TfrmMelkTagListe> fenster, QWidget *owner, const AnzahlChanged &onAnzahlChanged)
{
    // Fetched before the unique_ptr is moved on. If loading fails, the pointer still owns the
    // window and destroys it without its having been shown.
    TfrmMelkTagListe *liste = fenster.get();
    if (!LadeListenFenster([&] { liste->SetzeDatum(ProgrammDatum()); }, liste->windowTitle()))
        return;
    ZeigeListenKind(std::move(fenster), owner, onAnzahlChanged);
}

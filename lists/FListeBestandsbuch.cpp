/*
 * Shows the stock book of a period in a grid and passes the same rows to print and export.
 * LadeZeitraum drives it: it binds the dates, opens the data, sets the matching animal query and
 * rebuilds the grid. InitStatus then looks up the status column, on which the colouring of
 * cancelled rows and the status pictures depend; until it has run, Status returns -1 and neither
 * appears. Design defines the grid's columns and, through their visible rows, those of the export.
 */
#include "FListeBestandsbuch.h"

#include "DruckBestandsbuch.h"

#include <controls/GridColumn.h>
#include <controls/ImageList.h>
#include <controls/ProgrammDatum.h>
#include <controls/Sanduhr.h>
#include <controls/TextTools.h>
#include <core/help/Hilfe.h>
#include <core/lists/ListenExport.h>
#include <core/lists/ListenTools.h>
#include <db/DataSet.h>
#include <db/GermanFormat.h>
#include <db/Transaction.h>

#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kStorniert(255, 160, 160);

// Builds one design row; the design keeps its flags as the texts T and F, so the bools are
// translated here. Only the column with the animal's ID sets tier.
ListenDesignZeile zeile(const QString &feld, int breite, const QString &titel,
    const QString &ausrichtung, bool sichtbar, int nr, bool autoBreite = true, bool tier = false)
{
    return {.feld = feld,
        .breite = breite,
        .autoBreite = autoBreite ? u"T"_s : u"F"_s,
        .titel = titel,
        .ausrichtung = ausrichtung,
        .sichtbar = sichtbar ? u"T"_s : u"F"_s,
        .tierId = tier ? u"T"_s : u"F"_s,
        .zeile = nr,
        .ueberschrift = u"F"_s};
}

// Draws the picture for a status: 0 is an empty box, 1 adds a grey tick, anything higher a black
// one.
QPixmap kaestchen(int art)
{
    QPixmap bild(16, 16);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // The half-pixel offset puts the one-pixel pen exactly on whole pixels, which keeps the frame
    // sharp despite antialiasing.
    p.drawRect(QRectF(1.5, 1.5, 12, 12));
    if (art > 0) {
        // J: a grey tick (entered, not booked), B: a black one.
        p.setPen(QPen(art == 1 ? QColor(150, 150, 150) : QColor(Qt::black), 2));
        p.drawPolyline(QPolygonF({{4, 8}, {7, 11}, {12, 4}}));
    }
    return bild;
}

QString zeitraumText(const QDate &datum)
{
    return GermanFormat::date(datum);
}

} // namespace

// Built on the first call, because pixmaps need a running GUI application, and kept until the
// program ends, so the pointer given to a grid stays valid. The position in the list equals the
// status index.
const ImageList &BestandsbuchStatusBilder()
{
    static ImageList *bilder = [] {
        auto *liste = new ImageList(QSize(16, 16));
        for (int art = 0; art < 3; ++art)
            liste->add(kaestchen(art));
        return liste;
    }();
    return *bilder;
}

TBestandsbuchGrid::TBestandsbuchGrid(QWidget *parent)
    : THVDBcxGridBovaro(parent)
{
    setCellStyler([this](int sourceRow, int /*column*/, GridCellStyle &stil) {
        if (Status(sourceRow) == 3) {
            stil.strikeOut = true;
            stil.background = kStorniert;
        }
    });
}

// Must run again whenever the columns were rebuilt, because the line count is stored in the
// columns themselves.
void TBestandsbuchGrid::InitStatus()
{
    const db::DataSet *ds = dataSet();
    if (!ds)
        return;
    if (const int i = ds->fieldIndex(u"AASTATUSIDX"_s); i >= 0)
        m_statusIdx = i;
    // Rows are as high as the longest list of administrations (every row alike).
    int zeilen = 2;
    for (const char *feld : {"ANWDATUM", "ANWMENGE", "ANWVERABREICHUNG"}) {
        const int i = ds->fieldIndex(QString::fromLatin1(feld));
        // A missing field gives index -1, and the loop is then skipped.
        for (int r = 0; i >= 0 && r < ds->rowCount(); ++r)
            zeilen = std::max(zeilen, AnzahlZeilen(db::toVariant(ds->value(r, i)).toString()));
    }
    // An entry with one administration still gets 2 lines, one with four gets 4, and one with
    // seven is cut to 5.
    zeilen = std::min(zeilen, 5);
    QList<GridColumn> spalten;
    // The columns are copied out, changed in the copy and added again in the same order; only text
    // columns take the line count.
    for (int c = 0; c < gridColumnCount(); ++c)
        spalten << gridColumn(c);
    clearColumns();
    for (GridColumn &s : spalten) {
        if (s.kind == GridColumn::Kind::Text)
            s.lines = zeilen;
        addColumn(s);
    }
}

// Gives -1 without data, without a known status column or for a row out of range, so callers can
// ask for any row. An empty value reads as 0.
int TBestandsbuchGrid::Status(int sourceRow) const
{
    const db::DataSet *ds = dataSet();
    if (!ds || m_statusIdx < 0 || sourceRow < 0 || sourceRow >= ds->rowCount())
        return -1;
    return db::toVariant(ds->value(sourceRow, m_statusIdx)).toInt();
}

bool TBestandsbuchGrid::StatusZeichnen(
    QPainter *painter, const QStyleOptionViewItem &zelle, int sourceRow, int /*column*/)
{
    const int status = Status(sourceRow);
    // Returning false reports that nothing was drawn for this cell.
    if (status < 0)
        return false;
    // The fill has to come before the picture, or it would cover it.
    if (status == 3)
        painter->fillRect(zelle.rect, kStorniert);
    // There are only three pictures, so a cancelled entry (3) uses the one at index 2, the black
    // tick; the red background tells the two apart.
    return ZeichneBildInZelle(StatusIcon(), std::min(status, 2), painter, -1, -1, zelle);
}

struct TfrmListeBestandsbuch::Private
{
    TBestandsbuchGrid *liste = nullptr;
    QDate von, bis;
    // Source row remembered across a reload, -1 for none.
    int svPos = -1;
};

TfrmListeBestandsbuch::TfrmListeBestandsbuch(QWidget *parent)
    : TfrmListe(parent)
    , d(std::make_unique<Private>())
{
    SetzeHilfeKontext(this, 11000);
    d->liste = new TBestandsbuchGrid(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->liste);
    d->liste->setDataSet(QDaten());
    d->liste->setEmptyText(u"< Die Liste ist leer >"_s);
    d->liste->SetStatusIcon(&BestandsbuchStatusBilder());
    d->liste->SetDesign(Design());
    d->liste->OnTierOpen = [this](int tier) { ZeigeTier(tier); };
    d->liste->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu appears only while the window runs as an MDI child. A scroll area reports the
    // position in viewport coordinates, hence the mapping through the viewport.
    connect(d->liste, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (IstMdiKind())
            ListePopup()->exec(d->liste->viewport()->mapToGlobal(pos));
    });
    // Only the statement is set here; the parameters follow in SetzeZeitraum and the rows are read
    // in LadeZeitraum.
    QDaten().setSql({.select = DatenSql(false)});
}

TfrmListeBestandsbuch::~TfrmListeBestandsbuch() = default;

// Entries without a sort date go to the end of the list.
QString TfrmListeBestandsbuch::DatenSql(bool nurUngebucht)
{
    return u"SELECT * FROM P_GET_BESTANDSBUCH_LISTE(:VON, :BIS)"_s
        + (nurUngebucht ? u" WHERE BESTANDSBUCH = 'J'"_s : QString())
        + u" ORDER BY DATUMSORT NULLS LAST"_s;
}

// A field added to the procedure's result needs a row here too, visible or hidden, or it turns up
// in the grid by itself.
QList<ListenDesignZeile> TfrmListeBestandsbuch::Design()
{
    QList<ListenDesignZeile> design{
        zeile(u"F0:1;F1:2"_s, 50, {}, u"L"_s, false, 1),
        zeile(u"F2:1;F3:2"_s, 50, {}, u"L"_s, false, 1),
        zeile(u"ANZAHLARTNAME"_s, 135, u"Anzahl/KNR, Art, Name"_s, u"L"_s, true, 1),
        zeile(u"IDENTITAET"_s, 135, u"Identität"_s, u"L"_s, true, 2),
        zeile(u"STANDORT"_s, 100, u"Standort"_s, u"L"_s, true, 1),
        zeile(u"ARZNEIMITTEL"_s, 163, u"Arzneimittel"_s, u"L"_s, true, 1),
        zeile(u"BELEGNUMMER"_s, 163, u"Belegnummer"_s, u"L"_s, true, 2),
        zeile(u"ANWDATUM"_s, 70, u"Datum der\nAnwendung"_s, u"L"_s, true, 1),
        zeile(u"ANWVERABREICHUNG"_s, 85, u"Art der\nVerabreichung"_s, u"L"_s, true, 1),
        zeile(u"ANWMENGE"_s, 70, u"verabreichte\nMenge"_s, u"L"_s, true, 1),
        zeile(u"WARTEZEIT"_s, 55, u"Wartezeit\nin Tagen"_s, u"R"_s, true, 1),
        zeile(u"ANWENDER"_s, 115, u"Anwender"_s, u"L"_s, true, 1),
        zeile(u"TIERID"_s, 50, u"TIERID"_s, u"L"_s, false, 1, true, true),
        zeile(u"AASTATUSIDX"_s, 20, {}, u"L"_s, true, 1, false),
    };
    // KNR is hidden too: the grid shows every field that no design row names.
    QStringList versteckt{u"ANZAHL"_s, u"ART"_s, u"NAME"_s, u"WFLEISCH"_s, u"WMILCH"_s,
        u"BESTANDSBUCH"_s, u"DATUMSORT"_s};
    // Hides the fifteen single fields ANW1_DATUM to ANW5_VERAB; the grid shows the collected
    // ANWDATUM, ANWMENGE and ANWVERABREICHUNG instead.
    for (int i = 1; i <= 5; ++i)
        versteckt << u"ANW%1_DATUM"_s.arg(i) << u"ANW%1_MENGE"_s.arg(i) << u"ANW%1_VERAB"_s.arg(i);
    versteckt << u"LID"_s << u"KNR"_s;
    for (const QString &feld : std::as_const(versteckt))
        design << zeile(feld, 50, {}, u"L"_s, false, 1);
    return design;
}

TBestandsbuchGrid *TfrmListeBestandsbuch::Liste() const
{
    return d->liste;
}

QDate TfrmListeBestandsbuch::Von() const
{
    return d->von;
}

QDate TfrmListeBestandsbuch::Bis() const
{
    return d->bis;
}

// Keeps the dates for printing and binds them for the query, so both work on the same period.
void TfrmListeBestandsbuch::SetzeZeitraum(const QDate &von, const QDate &bis)
{
    d->von = von;
    d->bis = bis;
    // An empty date leaves that end of the period open.
    QDaten().setParam(u"VON"_s, von.isValid() ? db::Value(von) : db::Value());
    QDaten().setParam(u"BIS"_s, bis.isValid() ? db::Value(bis) : db::Value());
}

void TfrmListeBestandsbuch::LadeZeitraum(const QDate &von, const QDate &bis)
{
    // Shows the wait cursor until the function is left, also by an exception.
    const Sanduhr sanduhr;
    if (!TAListe().isActive())
        TAListe().start();
    // The parameters must be bound before the data set is opened.
    SetzeZeitraum(von, bis);
    DatenOeffnen();

    // The animal window takes SQL text only: the dates go in as ISO literals made from the
    // date values, never in the locale's form.
    const auto literal
        = [](const QDate &d) { return d.isValid() ? SqlDatumLiteral(d) : u"CAST(NULL AS DATE)"_s; };
    // The inner join keeps only entries whose animal exists in T_STAMMDATEN, so this list can be
    // shorter than the grid. The sort order follows the grid's.
    SetTierQuery(u"SELECT S.ID, S.NAME, S.NUMMER FROM P_GET_BESTANDSBUCH(%1, %2) B "
                 "JOIN T_STAMMDATEN S ON S.ID = B.TIERID ORDER BY B.DATUMSORT NULLS LAST"_s.arg(
                     literal(von), literal(bis)));
    setWindowTitle(u"Bestandsbuch (von %1 bis %2)"_s.arg(zeitraumText(von), zeitraumText(bis)));
    InitGrid();
    // Commits but keeps the transaction active, so the next load finds it running and skips the
    // start.
    TAListe().commitRetaining();
}

void TfrmListeBestandsbuch::InitGrid()
{
    d->liste->UpdateGrid();
    // Has to follow UpdateGrid, since it works on the finished columns.
    d->liste->InitStatus();
}

int TfrmListeBestandsbuch::GetAnzahlZeilen() const
{
    return d->liste ? d->liste->rowCount() : -1;
}

// Going to the animal needs both an animal column in the grid and a positive ID in the current
// row.
void TfrmListeBestandsbuch::UpdateAktionen()
{
    Aktion(u"actZuTierGehen"_s)
        ->setEnabled(!d->liste->TierID().isEmpty() && d->liste->AktTierID() > 0);
}

void TfrmListeBestandsbuch::PositionMerken()
{
    d->svPos = d->liste->currentSourceRow();
}

void TfrmListeBestandsbuch::PositionWiederherstellen()
{
    d->liste->InitStatus();
    // The place is a row number, so it is restored only if the reloaded list still reaches it: row
    // 12 is dropped when ten rows come back.
    if (d->svPos >= 0 && d->svPos < d->liste->rowCount())
        d->liste->setCurrentSourceRow(d->svPos);
}

void TfrmListeBestandsbuch::ZuTierGehen()
{
    d->liste->DoTierOpen();
}

void TfrmListeBestandsbuch::Drucken()
{
    DruckeBestandsbuch(false, d->von, d->bis);
}

void TfrmListeBestandsbuch::DruckVorschau()
{
    DruckeBestandsbuch(true, d->von, d->bis);
}

// Collects the indexes of the visible design columns first and then reads each row through them,
// so headings and values stay in the same order. Columns missing from the data are skipped, as is
// the status picture, which has no meaning as text.
ExportTabelle TfrmListeBestandsbuch::ExportDaten() const
{
    ExportTabelle t;
    t.titel = windowTitle();
    t.erstellt = ProgrammDatum();
    const db::DataSet &ds = QDaten();
    QList<int> felder;
    for (const ListenDesignZeile &z : Design()) {
        const int i = ds.fieldIndex(z.feld);
        if (z.sichtbar != u"T" || i < 0 || z.feld == u"AASTATUSIDX")
            continue;
        felder << i;
        // Grid titles carry line breaks; "Datum der\nAnwendung" becomes "Datum der Anwendung".
        t.spalten << QString(z.titel).replace(u'\n', u' ');
        t.ausrichtung << (z.ausrichtung == u"R" ? Qt::AlignRight : Qt::AlignLeft);
    }
    // A cancelled entry must not read like a valid one: the state is a column of its own.
    t.spalten << u"Status"_s;
    const int zustand = ds.fieldIndex(u"BESTANDSBUCH"_s);
    for (int r = 0; r < ds.rowCount(); ++r) {
        QList<QVariant> werte;
        for (const int i : std::as_const(felder))
            werte << QVariant(db::toVariant(ds.value(r, i)).toString());
        switch (Bestandsbuch::StatusIndex(db::toVariant(ds.value(r, zustand)).toString())) {
        case 0:
            werte << QVariant(u"nicht im Bestandsbuch"_s);
            break;
        case 1:
            werte << QVariant(u"nicht gebucht"_s);
            break;
        case 2:
            werte << QVariant(u"gebucht"_s);
            break;
        // Any state other than the three above is written as cancelled.
        default:
            werte << QVariant(u"storniert"_s);
        }
        t.zeilen << werte;
    }
    return t;
}

void TfrmListeBestandsbuch::Exportieren()
{
    (void)ExportiereTabelle(ExportDaten());
}

TfrmListeBestandsbuch *ZeigeListeBestandsbuch(
    QWidget *owner, const AnzahlChanged &onAnzahlChanged, const QDate &von, const QDate &bis)
{
    auto fenster = std::make_unique<TfrmListeBestandsbuch>(owner);
    // The unique_ptr owns the window while it loads, so a failed load frees it on return; only a
    // loaded window is handed over to ZeigeListenKind.
    if (!LadeListenFenster([&] { fenster->LadeZeitraum(von, bis); }, u"Bestandsbuch"_s))
        return nullptr;
    return static_cast<TfrmListeBestandsbuch *>(
        ZeigeListenKind(std::move(fenster), owner, onAnzahlChanged));
}

/*
 * Collects chart pictures of animals in a single window and shows them as a grid.
 * ZeigeTierstatistik finds or creates the window, NeueGrafik hands out the image to paint into,
 * and GrafikenAktualisiert repaints the grid. The pictures form a flat list; the table holds only
 * empty cells, and picture k sits at row k / Spalten() and column k % Spalten(). As Spalten()
 * depends on the number of pictures, anordnen has to follow a change of that number, and the
 * selection has to be set again after it.
 */
#include "FTierstatistik.h"

#include "herd/DialogHilfen.h"

#include <core/mainwindow/FHaupt.h>
#include <core/help/Hilfe.h>

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int HilfeKontextTierstatistik = 2700;

// The one window of the program run.
QPointer<TfrmTierstatistik> &offenesFenster()
{
    // The QPointer turns null when the window is destroyed, so the next call creates a new one.
    static QPointer<TfrmTierstatistik> fenster;
    return fenster;
}

// A cell: the picture at its top-left corner and a one-pixel frame on its inner edge, gray
// at the left and top and white at the right and bottom for the selected picture.
class GrafikZelle final : public QStyledItemDelegate
{
public:
    explicit GrafikZelle(TfrmTierstatistik *fenster)
        : QStyledItemDelegate(fenster)
        , m_fenster(fenster)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        painter->fillRect(r, Qt::cyan);
        // With 4 columns, row 1 and column 2 give picture 6. Cells past the last picture keep the
        // plain cyan.
        const int k = index.row() * m_fenster->Spalten() + index.column();
        if (k >= m_fenster->Anzahl())
            return;
        painter->drawImage(r.topLeft(), m_fenster->Grafik(k).Grafik());
        const bool gewaehlt = k == m_fenster->AktuelleGrafik();
        const QColor hell = gewaehlt ? QColor(0x80, 0x80, 0x80) : QColor(Qt::cyan);
        const QColor dunkel = gewaehlt ? QColor(Qt::white) : QColor(Qt::cyan);
        // An unselected picture gets its frame in the background colour. The right and bottom
        // lines are drawn second and so take the two corners they share with the top and left
        // lines.
        painter->setPen(hell);
        painter->drawLine(r.left(), r.top(), r.right(), r.top());
        painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
        painter->setPen(dunkel);
        painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }

private:
    TfrmTierstatistik *m_fenster;
};

} // namespace

TTierstatistikItem::TTierstatistikItem(int tier, TTierstatistikArt art)
    : m_tier(tier)
    , m_art(art)
    , m_grafik(
          TfrmTierstatistik::GrafikBreite, TfrmTierstatistik::GrafikHoehe, QImage::Format_RGB32)
{
    // A new QImage has undefined pixels; this fills it with the background colour of the list
    // until a chart is drawn.
    m_grafik.fill(Qt::cyan);
}

TfrmTierstatistik::TfrmTierstatistik(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"frmTierstatistik"_s);
    setWindowTitle(u"Tierstatistik"_s);
    SetzeHilfeKontext(this, HilfeKontextTierstatistik);
    m_liste = new QTableWidget(this);
    m_liste->setObjectName(u"Liste"_s);
    m_liste->horizontalHeader()->hide();
    m_liste->verticalHeader()->hide();
    // A cell has exactly the size of a picture, as the delegate draws it unscaled.
    m_liste->horizontalHeader()->setDefaultSectionSize(GrafikBreite);
    m_liste->verticalHeader()->setDefaultSectionSize(GrafikHoehe);
    m_liste->horizontalHeader()->setMinimumSectionSize(1);
    m_liste->verticalHeader()->setMinimumSectionSize(1);
    m_liste->setShowGrid(false);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->setFrameShape(QFrame::NoFrame);
    m_liste->setStyleSheet(u"QTableWidget { background: cyan; }"_s);
    m_liste->setItemDelegate(new GrafikZelle(this));
    m_liste->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_liste);

    m_popup = new QMenu(this);
    QAction *zuTier = m_popup->addAction(u"Zu Tier gehen"_s);
    zuTier->setObjectName(u"ZuTiergehen1"_s);
    m_popup->setDefaultAction(zuTier);
    m_popup->addSeparator();
    QAction *entfernen = m_popup->addAction(u"Grafik entfernen"_s);
    entfernen->setObjectName(u"Grafikentfernen1"_s);
    connect(zuTier, &QAction::triggered, this, [this] { Sicher([this] { ZuTierGehen(); }); });
    connect(
        entfernen, &QAction::triggered, this, [this] { Sicher([this] { GrafikEntfernen(); }); });
    m_liste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_liste, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The click first selects the picture under the mouse, because both menu actions work on
        // the current one. Beside the pictures the selection stays, and without one no menu opens.
        if (const QModelIndex i = m_liste->indexAt(p); i.isValid())
            WaehleGrafik(index(i.row(), i.column()));
        if (AktuelleGrafik() >= 0)
            m_popup->exec(m_liste->viewport()->mapToGlobal(p));
    });
    connect(m_liste, &QTableWidget::cellDoubleClicked, this,
        [this] { Sicher([this] { ZuTierGehen(); }); });
    // The selection frame leaves one cell and appears in another, so the whole view is repainted.
    connect(m_liste, &QTableWidget::currentCellChanged, this,
        [this] { m_liste->viewport()->update(); });
}

TfrmTierstatistik::~TfrmTierstatistik() = default;

int TfrmTierstatistik::Spalten() const
{
    const QScreen *s = screen();
    const int breite = s ? s->geometry().width() : 1024;
    // Where 4 pictures fit across the screen, 2 pictures give 2 columns and 5 give 4. The lower
    // limit of 1 keeps the divisions by Spalten() valid for an empty list or a very narrow screen.
    return std::max(1, std::min(Anzahl(), breite / GrafikBreite));
}

int TfrmTierstatistik::index(int zeile, int spalte) const
{
    const int k = zeile * Spalten() + spalte;
    return k < Anzahl() ? k : -1;
}

int TfrmTierstatistik::AktuelleGrafik() const
{
    // Without a current cell row and column are both -1, which with 4 columns gives -4 - 1 = -5.
    // Callers must therefore test for below 0, not for -1.
    return index(m_liste->currentRow(), m_liste->currentColumn());
}

void TfrmTierstatistik::WaehleGrafik(int k)
{
    if (k < 0 || k >= Anzahl())
        return;
    m_liste->setCurrentCell(k / Spalten(), k % Spalten());
    // Needed when the cell was already current, since no change signal comes then.
    m_liste->viewport()->update();
}

void TfrmTierstatistik::anordnen()
{
    const int n = Anzahl();
    const int spalten = Spalten();
    // Rounds up: 5 pictures in 4 columns need 1 + 1 = 2 rows.
    const int zeilen = n / spalten + (n % spalten ? 1 : 0);
    m_liste->clear();
    // Spalten() is at least 1, so the empty list needs its own case.
    m_liste->setColumnCount(n ? spalten : 0);
    m_liste->setRowCount(zeilen);
    for (int z = 0; z < zeilen; ++z)
        for (int s = 0; s < spalten; ++s) {
            auto *item = new QTableWidgetItem;
            // A cell without picture cannot be chosen.
            item->setFlags(
                z * spalten + s < n ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
            m_liste->setItem(z, s, item);
        }
}

QImage &TfrmTierstatistik::NeueGrafik(int tier, TTierstatistikArt art)
{
    raise();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    // There is one picture per animal and kind. A repeated request returns the existing image with
    // its old content, for the caller to draw over.
    for (int k = 0; k < Anzahl(); ++k) {
        if (m_grafiken[k]->Tier() == tier && m_grafiken[k]->Art() == art) {
            WaehleGrafik(k);
            return m_grafiken[k]->Grafik();
        }
    }
    // The item lives on the heap, so the returned image stays in place when the list grows; it is
    // valid until its picture is removed.
    m_grafiken.push_back(std::make_unique<TTierstatistikItem>(tier, art));
    anordnen();
    WaehleGrafik(Anzahl() - 1);
    return m_grafiken.back()->Grafik();
}

void TfrmTierstatistik::GrafikenAktualisiert()
{
    m_liste->viewport()->update();
}

void TfrmTierstatistik::ZuTierGehen()
{
    const int k = AktuelleGrafik();
    // ZeigeStammdaten can be unset; the call then does nothing.
    if (k < 0 || !Oeffner().ZeigeStammdaten)
        return;
    Oeffner().ZeigeStammdaten(this, m_grafiken[k]->Tier(), saEdit, {});
}

void TfrmTierstatistik::GrafikEntfernen()
{
    const int k = AktuelleGrafik();
    if (k < 0)
        return;
    // Later pictures move down by one. Of 4 pictures, removing number 1 selects the former number
    // 2, and removing number 3 selects number 2, the new last one.
    m_grafiken.erase(m_grafiken.begin() + k);
    if (m_grafiken.empty()) {
        // The MDI frame frees the window; a window of its own frees itself.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
        return;
    }
    anordnen();
    WaehleGrafik(std::min(k, Anzahl() - 1));
}

bool TfrmTierstatistik::event(QEvent *e)
{
    // Qt also sends this event to child widgets of an activated window, hence isWindow(). Inside
    // the MDI area the subWindowActivated connection in ZeigeTierstatistik does this job.
    if (e->type() == QEvent::WindowActivate && isWindow() && m_onAnzahlChanged)
        m_onAnzahlChanged();
    return QWidget::event(e);
}

bool TfrmTierstatistik::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_liste && e->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent *>(e)->key();
        // Both Enter keys act like a double click, and returning true keeps the key from the
        // table.
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            Sicher([this] { ZuTierGehen(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

TfrmTierstatistik *ZeigeTierstatistik()
{
    QPointer<TfrmTierstatistik> &fenster = offenesFenster();
    // frmHaupt is tested at the time of the call, as the callback is stored and runs later too.
    const AnzahlChanged hinweis = [] {
        if (frmHaupt)
            frmHaupt->MenuHintAnzeigen();
    };
    if (fenster) {
        fenster->SetOnAnzahlChanged(hinweis);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(fenster->parentWidget());
            sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        else
            fenster->raise();
        hinweis();
        return fenster;
    }
    fenster = new TfrmTierstatistik(frmHaupt);
    fenster->SetOnAnzahlChanged(hinweis);
    if (frmHaupt) {
        QMdiSubWindow *sub = frmHaupt->ZeigeKind(fenster);
        // The window is the context object, so the connection ends with it and the plain pointer w
        // is not used after its destruction.
        QObject::connect(sub->mdiArea(), &QMdiArea::subWindowActivated, fenster,
            [w = fenster.data(), sub](QMdiSubWindow *aktiv) {
                if (aktiv == sub && w->OnAnzahlChanged())
                    w->OnAnzahlChanged()();
            });
        sub->showMaximized();
    } else {
        // Without a main window nothing else frees it on closing; deletion also clears the
        // QPointer.
        fenster->setAttribute(Qt::WA_DeleteOnClose);
        fenster->resize(800, 500);
        fenster->show();
    }
    hinweis();
    return fenster;
}

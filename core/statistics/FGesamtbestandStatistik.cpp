/*
 * Draws a chart into an off-screen bitmap and shows that bitmap in an MDI child window.
 * ZeigeGrafik drives a chart created over the window's painter, and the picture widget copies the
 * bitmap on its next paint. Painter and widget work on one QImage object, which a resize replaces
 * in place. Anzeigen places the window and sees to it that activation reaches the callback, in an
 * MDI frame or alone.
 */
#include "FGesamtbestandStatistik.h"

#include "core/data/Datenmodul.h"
#include "core/mainwindow/FHaupt.h"
#include "Statistik.h"

#include <controls/HVPanel.h>
#include <db/Transaction.h>

#include <QEvent>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The picture of the chart, drawn from the window's bitmap; a bitmap larger than the window
// is clipped, never shrunk.
class TStatistikBild final : public QWidget
{
public:
    TStatistikBild(const QImage &bild, QWidget *parent)
        : QWidget(parent)
        , m_bild(bild)
    {
        setObjectName(QStringLiteral("Statistik"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_bild);
    }

private:
    // Refers to the window's own image instead of a copy, so a bitmap replaced by SetBildGroesse
    // shows without telling this widget; the image object must stay at the same address.
    const QImage &m_bild;
};

} // namespace

struct TfrmGesamtbestandStatistik::Private
{
    explicit Private(QSize groesse)
        : mdiGroesse(groesse)
    {
    }

    QSize mdiGroesse;
    AnzahlChanged onAnzahlChanged;
    std::unique_ptr<db::Transaction> transaktion;
    // One pixel, so that the painter has a valid device before the chart's size is known.
    QImage bild{1, 1, QImage::Format_RGB32};
    QPainter painter;
    TStatistikBild *statistik = nullptr;
};

TfrmGesamtbestandStatistik::TfrmGesamtbestandStatistik(QSize mdiGroesse, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>(mdiGroesse))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    d->transaktion = std::make_unique<db::Transaction>(DM->Datenbank(),
        db::TransactionOptions{.isolation = db::Isolation::ReadCommitted, .readOnly = true},
        QStringLiteral("Transaktion"));
    d->bild.fill(Qt::white);
    d->painter.begin(&d->bild);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new THVPanel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setBevels(THVPanel::Bevel::None, THVPanel::Bevel::Lowered);
    panel->setAutoFillBackground(true);
    QPalette farbe = panel->palette();
    farbe.setColor(QPalette::Window, Qt::cyan);
    panel->setPalette(farbe);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    d->statistik = new TStatistikBild(d->bild, panel);
    panelLayout->addWidget(d->statistik);
    layout->addWidget(panel);
    if (d->mdiGroesse.isValid()) {
        // Frame and layout margin of 1 on both sides: with a frame width of 1 this is 4, so 800 x
        // 600 becomes 796 x 596. An invalid size is left as it is.
        const int rand = 2 * (panel->frameWidth() + 1);
        d->mdiGroesse = (d->mdiGroesse - QSize(rand, rand)).expandedTo(QSize(0, 0));
    }
}

TfrmGesamtbestandStatistik::~TfrmGesamtbestandStatistik()
{
    // A painter must end before the image it draws on is destroyed.
    d->painter.end();
    // The transaction rolls back when it goes: the window only reads.
}

void TfrmGesamtbestandStatistik::SetOnAnzahlChanged(AnzahlChanged onAnzahlChanged)
{
    d->onAnzahlChanged = std::move(onAnzahlChanged);
}

db::Transaction &TfrmGesamtbestandStatistik::Transaktion() const
{
    return *d->transaktion;
}

QSize TfrmGesamtbestandStatistik::MDIGroesse() const
{
    return d->mdiGroesse;
}

QPainter &TfrmGesamtbestandStatistik::Zeichenflaeche() const
{
    return d->painter;
}

const QImage &TfrmGesamtbestandStatistik::Bild() const
{
    return d->bild;
}

void TfrmGesamtbestandStatistik::SetBildGroesse(QSize groesse)
{
    if (groesse == d->bild.size() || groesse.isEmpty())
        return;
    // The painter keeps its state (pen, brush, font) across the new bitmap.
    const QPen pen = d->painter.pen();
    const QBrush brush = d->painter.brush();
    const QFont font = d->painter.font();
    // The painter must let go of the old image before it is replaced; begin() then resets its
    // state, hence the values saved above.
    d->painter.end();
    d->bild = QImage(groesse, QImage::Format_RGB32);
    d->bild.fill(Qt::white);
    d->painter.begin(&d->bild);
    d->painter.setPen(pen);
    d->painter.setBrush(brush);
    d->painter.setFont(font);
    d->statistik->setMinimumSize(groesse);
}

void TfrmGesamtbestandStatistik::ZeigeGrafik(
    TStatistik &grafik, const std::function<void()> &parameterSetzen)
{
    if (!d->transaktion->isActive())
        d->transaktion->start();
    // While the count is raised, Update only marks the chart, and so do updates triggered by
    // parameterSetzen. The bitmap is sized before EndUpdate draws because a resize wipes it to
    // white.
    grafik.BeginUpdate();
    grafik.Update();
    SetBildGroesse(grafik.Groesse());
    if (parameterSetzen)
        parameterSetzen();
    grafik.EndUpdate();
    BildAktualisieren();
}

void TfrmGesamtbestandStatistik::BildAktualisieren()
{
    d->statistik->update();
}

QSize TfrmGesamtbestandStatistik::MDIGroesseVon(const QWidget *owner)
{
    if (const auto *haupt = qobject_cast<const TfrmHaupt *>(owner))
        return haupt->MDIGroesse();
    if (const auto *mdi = qobject_cast<const QMdiArea *>(owner))
        return mdi->viewport()->size();
    // An invalid size, which a chart of TBestandstatistik raises to its minimum.
    return {};
}

void TfrmGesamtbestandStatistik::Anzeigen(QWidget *owner)
{
    QMdiSubWindow *sub = nullptr;
    if (auto *haupt = qobject_cast<TfrmHaupt *>(owner)) {
        sub = haupt->ZeigeKind(this);
    } else if (auto *mdi = qobject_cast<QMdiArea *>(owner)) {
        sub = mdi->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (!sub) {
        show();
        return;
    }
    // An MDI child is activated through its frame, not as a window of its own.
    QMdiArea *mdi = sub->mdiArea();
    // An activation that happened before the signal is connected below would go unnoticed; in that
    // case formActivate is called by hand.
    const bool schonAktiv = mdi->activeSubWindow() == sub; // the main window activates it
    connect(mdi, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow *aktiv) {
        if (aktiv == sub)
            formActivate();
    });
    sub->showMaximized();
    // If showMaximized activated the window, the signal has already reported it and neither branch
    // runs; otherwise setActiveSubWindow triggers the signal.
    if (schonAktiv)
        formActivate();
    else if (mdi->activeSubWindow() != sub)
        mdi->setActiveSubWindow(sub);
}

bool TfrmGesamtbestandStatistik::event(QEvent *event)
{
    // Inside an MDI area the subWindowActivated connection reports the activation, so this serves
    // only a window standing alone; without isWindow() the callback could run twice.
    if (event->type() == QEvent::WindowActivate && isWindow())
        formActivate();
    return QWidget::event(event);
}

void TfrmGesamtbestandStatistik::formActivate()
{
    if (d->onAnzahlChanged)
        d->onAnzahlChanged();
}

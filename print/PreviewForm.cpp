/*
 * Shows the recorded pages one at a time as a bitmap and turns toolbar, shortcut and panel input
 * into calls on TPreview. The page number and the scale live in TPreview, not here: a click
 * changes them there, and its signals bring control back to redraw. The paper draws into the
 * panel's image, which the panel then displays. The first show records the pages, fits the width
 * and only then connects those signals, so they cannot cause a drawing before there are pages.
 * Closing swaps the page image for a tiny one.
 */
#include "PreviewForm.h"

#include "PaintPanel.h"
#include "Paper.h"
#include "Preview.h"
#include "PrintError.h"

#include <controls/Meldungen.h>
#include <controls/Sanduhr.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Entries of the zoom list: fixed scales, then the three fits.
constexpr int zoomScales[] = {200, 150, 100, 75, 50, 25};
// The fits follow the six fixed scales, so these indices must move along when a scale is added,
// and the texts in the constructor's list must keep the same order.
constexpr int fitPageWidthIndex = 6;
constexpr int fitPageHeightIndex = 7;
constexpr int fitWholePageIndex = 8;

} // namespace

TfmPreview::TfmPreview(TPreview &preview, QWidget *parent)
    : QDialog(parent)
    , m_preview(preview)
    , m_paper(preview.Paper())
{
    setWindowTitle(QStringLiteral("Vorschau"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addWidget(new QLabel(QStringLiteral("Zoom:"), toolBar));
    m_zoom = new QComboBox(toolBar);
    m_zoom->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"),
        QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%"),
        QStringLiteral("Seitenbreite"), QStringLiteral("Seitenhöhe"), QStringLiteral("Einpassen")});
    // Entry 2 is 100%, the scale a new TPreview starts with.
    m_zoom->setCurrentIndex(2);
    toolBar->addWidget(m_zoom);
    toolBar->addSeparator();

    const QStyle *s = style();
    m_actErste = makeAction(QStringLiteral("Erste"), QStringLiteral("Erste"), Qt::Key_F5);
    m_actErste->setIcon(s->standardIcon(QStyle::SP_MediaSkipBackward));
    m_actVorherige
        = makeAction(QStringLiteral("Vorherige"), QStringLiteral("Vorherige"), Qt::Key_F6);
    m_actVorherige->setIcon(s->standardIcon(QStyle::SP_MediaSeekBackward));
    m_actNaechste = makeAction(QStringLiteral("Nächste"), QStringLiteral("Nächste"), Qt::Key_F7);
    m_actNaechste->setIcon(s->standardIcon(QStyle::SP_MediaSeekForward));
    m_actLetzte = makeAction(QStringLiteral("Letzte"), QStringLiteral("Letzte"), Qt::Key_F8);
    m_actLetzte->setIcon(s->standardIcon(QStyle::SP_MediaSkipForward));
    m_actDruckEinrichten
        = makeAction(QStringLiteral("Einrichten"), QStringLiteral("Druck einrichten"), 0);
    m_actDrucken = makeAction(QStringLiteral("Drucken"), QStringLiteral("Drucken"), 0);
    m_actDrucken->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    QAction *schliessen
        = makeAction(QStringLiteral("Schließen"), QStringLiteral("Vorschau beenden"), 0);
    schliessen->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));

    m_seiten = new QLabel(QStringLiteral("Seite: ---"), toolBar);
    m_seiten->setAlignment(Qt::AlignCenter);
    m_seiten->setMinimumWidth(110);
    toolBar->addAction(m_actErste);
    toolBar->addAction(m_actVorherige);
    toolBar->addWidget(m_seiten);
    toolBar->addAction(m_actNaechste);
    toolBar->addAction(m_actLetzte);
    toolBar->addSeparator();
    toolBar->addAction(m_actDruckEinrichten);
    toolBar->addAction(m_actDrucken);
    toolBar->addAction(schliessen);
    m_progressBar = new QProgressBar(toolBar);
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_progressAction = toolBar->addWidget(m_progressBar);
    // A widget in a toolbar is shown and hidden through its action, so the action is kept beside
    // the bar itself.
    m_progressAction->setVisible(false);
    // The paging buttons show their arrows (their names are their hints), so that the bar fits
    // a small screen too.
    for (QAction *a : {m_actErste, m_actVorherige, m_actNaechste, m_actLetzte}) {
        if (auto *knopf = qobject_cast<QToolButton *>(toolBar->widgetForAction(a)))
            knopf->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    auto *lower = new QFrame(this);
    lower->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *grid = new QGridLayout(lower);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(0);
    m_scrollBarVert = new QScrollBar(Qt::Vertical, lower);
    m_scrollBarHorz = new QScrollBar(Qt::Horizontal, lower);
    m_panel = new TPaintPanel(m_scrollBarHorz, m_scrollBarVert, lower);
    grid->addWidget(m_panel, 0, 0);
    grid->addWidget(m_scrollBarVert, 0, 1);
    grid->addWidget(m_scrollBarHorz, 1, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(lower, 1);

    // Wide enough for every button of the bar (none folded away), with room for the page; never
    // larger than the screen.
    const QRect frei = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // On a free area of 1920 x 1040 this gives at least 1280 x 780. The window opens maximized, so
    // the size counts once the user restores it.
    const int breite = std::max(toolBar->sizeHint().width() + 2, frei.width() * 2 / 3);
    const int hoehe = std::max(392, frei.height() * 3 / 4);
    resize(std::min(breite, frei.width()), std::min(hoehe, frei.height()));
    setWindowState(windowState() | Qt::WindowMaximized);

    // The result tells the panel whether the page really changed.
    m_panel->OnPageMove
        = [this](TPaintPanel::PageMove move) { return movePage(static_cast<int>(move)); };
    connect(m_zoom, &QComboBox::activated, this, &TfmPreview::ZoomChange);
    connect(m_actErste, &QAction::triggered, this, &TfmPreview::ErsteClick);
    connect(m_actVorherige, &QAction::triggered, this, &TfmPreview::VorherigeClick);
    connect(m_actNaechste, &QAction::triggered, this, &TfmPreview::NaechsteClick);
    connect(m_actLetzte, &QAction::triggered, this, &TfmPreview::LetzteClick);
    connect(m_actDruckEinrichten, &QAction::triggered, this, &TfmPreview::EinrichtenClick);
    connect(m_actDrucken, &QAction::triggered, this, &TfmPreview::DruckenClick);
    connect(schliessen, &QAction::triggered, this, &TfmPreview::SchliessenClick);
    updateActions();
}

TfmPreview::~TfmPreview()
{
    // The handler captures this window, and the paper belongs to the preview. Clearing it keeps a
    // later replay from calling into a destroyed window; the paper must still exist here.
    m_paper.OnDrawObject = nullptr;
}

QAction *TfmPreview::makeAction(const QString &text, const QString &hint, int key)
{
    auto *action = new QAction(text, this);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    // Key 0 means no shortcut.
    if (key != 0)
        action->setShortcut(QKeySequence(key));
    addAction(action);
    return action;
}

QRect TfmPreview::WorkRect() const
{
    return m_panel->contentsRect();
}

QString TfmPreview::SeitenText() const
{
    return m_seiten->text();
}

void TfmPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can be shown many times, but the recording and the connections below must happen
    // once.
    if (m_firstTime)
        FormActivate();
}

void TfmPreview::FormActivate()
{
    m_firstTime = false;
    // Gives the panel its real geometry before the page is fitted to it.
    if (layout())
        layout()->activate();
    m_preview.RunOnPrint(); // the print job records its pages now
    m_scrollBarHorz->setValue(0);
    m_scrollBarVert->setValue(0);
    m_preview.FitPage(TFitScale::fitPageWidth);
    m_zoom->setCurrentIndex(fitPageWidthIndex);
    // Connected after the fit, so a scale signal from it does not draw yet; the direct
    // OnChangeScale call below makes the first drawing.
    connect(&m_preview, &TPreview::OnChangeScale, this, &TfmPreview::OnChangeScale);
    connect(&m_preview, &TPreview::OnChangePage, this, [this] {
        if (isVisible())
            drawCurrentPage();
        updateActions();
    });
    // The item index is the progress; drawCurrentPage sets the matching maximum before each
    // replay.
    m_paper.OnDrawObject = [this](PaperItemType, int index) { m_progressBar->setValue(index); };
    m_actDruckEinrichten->setEnabled(m_preview.HasOnShowSetting());
    m_paper.Update();
    OnChangeScale();
    updateActions();
    m_panel->setFocus();
}

void TfmPreview::layoutScrollBars()
{
    const double s = m_preview.Scale() / 100.0;
    m_panel->LayoutScrollBars(QSizeF(m_paper.Width() * s, m_paper.Height() * s));
}

void TfmPreview::OnChangeScale()
{
    if (!isVisible()) // a closed window keeps no page bitmap
        return;
    layoutScrollBars();
    drawCurrentPage();
}

void TfmPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Before the first activation no page is recorded, and a hidden window has nothing to lay out.
    if (m_firstTime || !isVisible())
        return;
    // A fit chosen in the list follows the window's size.
    const int index = m_zoom->currentIndex();
    if (index >= fitPageWidthIndex)
        ZoomChange(index);
    // Needed even when the scale stays the same, because the visible part of the page has changed.
    layoutScrollBars();
}

void TfmPreview::drawCurrentPage()
{
    const Sanduhr wait;
    m_seiten->setText(
        QStringLiteral("Seite %1 / %2").arg(m_preview.CurrentPage()).arg(m_preview.MaxPage()));
    const int scale = m_preview.Scale();
    const double s = scale / 100.0;
    // Two extra pixels each way hold the dark edge at the right and bottom. A paper width of 800
    // at 75% gives 602, with the edge in columns 600 and 601.
    const QSize size(RoundEven(m_paper.Width() * s) + 2, RoundEven(m_paper.Height() * s) + 2);
    const qreal ratio = devicePixelRatioF();
    QImage &image = m_panel->ResultImage();
    // The image has device pixels while the painter works in logical ones: 602 wide at ratio 2 is
    // stored as 1204. The ratio must be set before the painter opens the image.
    image = QImage(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.fillRect(size.width() - 2, 0, 2, size.height(), Qt::black);
    painter.fillRect(0, size.height() - 2, size.width(), 2, Qt::black);

    const TIndentions &margins = m_paper.Indentions();
    if (margins.Visible) {
        m_paper.Update();
        const TPrintScale px = m_paper.GetScale(false);
        // Pixels per paper unit, with CurrUnits as millimetres per unit. With zoom 1, 4 pixels per
        // millimetre, 0.1 mm units and 50% scale it is 0.2, so a left margin of 200 units lands at
        // pixel 40.
        const double perUnit = m_paper.Zoom() * px.x * m_paper.CurrUnits() * s;
        const TPrinterSetup &setup = m_paper.PrinterSetup();
        const double sheetWidth = setup.PaperWidth_MM() / m_paper.CurrUnits();
        const double sheetHeight = setup.PaperHeight_MM() / m_paper.CurrUnits();
        const int left = RoundEven(margins.Left * perUnit);
        const int top = RoundEven(margins.Top * perUnit);
        // Right and bottom margins are measured from the far edge of the sheet: 210 mm in 0.1 mm
        // units is 2100, less a margin of 100 leaves 2000, at 0.2 pixels per unit 400.
        const int right = RoundEven((sheetWidth - margins.Right) * perUnit);
        const int bottom = RoundEven((sheetHeight - margins.Bottom) * perUnit);
        painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0, Qt::DashDotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(left, top, right - left, bottom - top);
    }

    // At least 1, since a progress bar with the range 0 to 0 turns into a busy indicator; this
    // matters for a page without items.
    m_progressBar->setMaximum(std::max(1, m_paper.GetItemsCountOnPage(m_preview.CurrentPage())));
    m_progressAction->setVisible(true);
    m_paper.DrawToCanvas(painter, scale, m_preview.CurrentPage(), false);
    // The painter must let go of the image before the panel paints it.
    painter.end();
    m_progressBar->setValue(0);
    m_progressAction->setVisible(false);
    m_panel->update();
}

// With a single page, minimum and maximum are equal and all four paging actions are disabled.
void TfmPreview::updateActions()
{
    const bool back = m_preview.CurrentPage() > m_preview.MinPage();
    const bool forward = m_preview.CurrentPage() < m_preview.MaxPage();
    m_actErste->setEnabled(back);
    m_actVorherige->setEnabled(back);
    m_actNaechste->setEnabled(forward);
    m_actLetzte->setEnabled(forward);
}

// Only asks TPreview for the page; drawing and action states follow from its OnChangePage signal.
// Comparing the page before and after makes the result false when the request had no effect,
// whatever the reason.
bool TfmPreview::movePage(int which)
{
    const int before = m_preview.CurrentPage();
    switch (static_cast<TPaintPanel::PageMove>(which)) {
    case TPaintPanel::PageMove::First:
        m_preview.SetCurrentPage(m_preview.MinPage());
        break;
    case TPaintPanel::PageMove::Previous:
        m_preview.SetCurrentPage(before - 1);
        break;
    case TPaintPanel::PageMove::Next:
        m_preview.SetCurrentPage(before + 1);
        break;
    case TPaintPanel::PageMove::Last:
        m_preview.SetCurrentPage(m_preview.MaxPage());
        break;
    }
    return m_preview.CurrentPage() != before;
}

// Serves the user's choice as well as calls from code, such as a resize. Setting the index does
// not emit activated, so this does not call itself again. Index 3 sets scale 75, index 6 fits the
// width, and an index outside the list changes nothing.
void TfmPreview::ZoomChange(int index)
{
    if (m_zoom->currentIndex() != index)
        m_zoom->setCurrentIndex(index);
    if (index >= 0 && index < int(std::size(zoomScales)))
        m_preview.SetScale(zoomScales[index]);
    else if (index == fitPageWidthIndex)
        m_preview.FitPage(TFitScale::fitPageWidth);
    else if (index == fitPageHeightIndex)
        m_preview.FitPage(TFitScale::fitPageHeight);
    else if (index == fitWholePageIndex)
        m_preview.FitPage(TFitScale::fitWholePage);
}

void TfmPreview::ErsteClick()
{
    movePage(static_cast<int>(TPaintPanel::PageMove::First));
}

void TfmPreview::VorherigeClick()
{
    movePage(static_cast<int>(TPaintPanel::PageMove::Previous));
}

void TfmPreview::NaechsteClick()
{
    movePage(static_cast<int>(TPaintPanel::PageMove::Next));
}

void TfmPreview::LetzteClick()
{
    movePage(static_cast<int>(TPaintPanel::PageMove::Last));
}

void TfmPreview::DruckenClick()
{
    // Caught here because an exception must not travel out of a slot into Qt's event loop.
    try {
        m_preview.PrintSet();
    } catch (const PrintError &e) {
        ZeigeFehler(e.text());
    }
}

void TfmPreview::EinrichtenClick()
{
    // Starts as true, so without a setup handler the pages are still recorded anew.
    bool changed = true;
    if (m_preview.HasOnShowSetting())
        m_preview.ShowSetting(changed);
    if (!m_preview.HasOnPrint() || !changed)
        return;
    m_preview.RunOnPrint(); // recorded anew for the new printer settings
    m_paper.Update();
    // Called directly, because new settings can change the paper size while the scale stays as it
    // was and sends no signal.
    OnChangeScale();
    updateActions();
}

void TfmPreview::SchliessenClick()
{
    close();
}

// Accepting, rejecting and closing a visible dialog all end here, so the large page image is freed
// on each of these ways.
void TfmPreview::done(int result)
{
    releaseBitmap();
    QDialog::done(result);
}

void TfmPreview::releaseBitmap()
{
    // A small valid image instead of a null one leaves the panel something to paint. It is filled
    // because a new QImage has undefined content.
    m_panel->ResultImage() = QImage(10, 10, QImage::Format_RGB32);
    m_panel->ResultImage().fill(Qt::white);
}

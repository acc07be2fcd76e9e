/*
 * Shows the pedigree of an animal in a scrollable window and keeps one window per animal.
 * ZeigeStammbaum looks for the animal among the open windows and otherwise builds a new one, whose
 * oeffnen creates the chart on the window's drawing surface. The options above the chart and the
 * mouse clicks go to the chart, which answers through two callbacks: updateSize fits picture and
 * widget to the tree, updateInfo takes over the status text and refreshes the display. Printing
 * uses a second chart with the same settings.
 */
#include "FStammbaum.h"
#include "herd/DialogHilfen.h"
#include "herd/HerdOeffner.h"
#include "Stammbaum.h"

#include <core/mainwindow/FHaupt.h>
#include <core/help/Hilfe.h>
#include <core/mainwindow/Openers.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHilfe = 14100;

// The windows open at present. The list does not own them; a QPointer turns null when its window
// is destroyed, so an entry has to be tested before use.
QList<QPointer<TfrmStammbaum>> &offeneFenster()
{
    static QList<QPointer<TfrmStammbaum>> fenster;
    return fenster;
}

} // namespace

TfrmStammbaum::TfrmStammbaum(QSize mdiGroesse, QWidget *parent)
    : TfrmGesamtbestandStatistik(mdiGroesse, parent)
{
    setObjectName(u"frmStammbaum"_s);
    setWindowTitle(u"Stammbaum"_s);
    SetzeHilfeKontext(this, kHilfe);

    auto *oben = new QWidget(this);
    oben->setObjectName(u"Panel2"_s);
    auto *zeile = new QHBoxLayout(oben);
    m_mannAusblenden = new QCheckBox(u"männliche Kälber ausblenden"_s, oben);
    m_mannAusblenden->setObjectName(u"mannAusblenden"_s);
    m_mannAusblenden->setChecked(true);
    m_linieAusblenden = new QCheckBox(u"Verkaufte Linien ausblenden"_s, oben);
    m_linieAusblenden->setObjectName(u"linieAusblenden"_s);
    m_generationen = new QComboBox(oben);
    m_generationen->setObjectName(u"Generationen"_s);
    // The index of an entry is cast to TGeneration, so the entries have to stay in the order of
    // that enumeration.
    m_generationen->addItems({u"Nur Tier"_s, u"incl. Mutter"_s, u"incl. Großmutter"_s,
        u"incl. Urgroßmutter"_s, u"Alle"_s});
    m_generationen->setCurrentIndex(int(TGeneration::gAlle));
    zeile->addWidget(m_mannAusblenden);
    zeile->addWidget(m_linieAusblenden);
    zeile->addSpacing(20);
    zeile->addWidget(new QLabel(u"Frühere Generationen:"_s, oben));
    zeile->addWidget(m_generationen);
    zeile->addStretch();
    if (auto *haupt = qobject_cast<QVBoxLayout *>(layout()))
        haupt->insertWidget(0, oben);

    // The chart's picture goes into a scroll box filling the panel.
    m_statistik = findChild<QWidget *>(u"Statistik"_s);
    QWidget *panel = m_statistik->parentWidget();
    panel->layout()->removeWidget(m_statistik);
    m_scrollBox = new QScrollArea(panel);
    m_scrollBox->setObjectName(u"ScrollBox1"_s);
    // The chart keeps the size that updateSize gives it, and the scroll bars appear when it is
    // larger than the view. A resizable widget would be fitted to the view instead.
    m_scrollBox->setWidgetResizable(false);
    m_scrollBox->setWidget(m_statistik);
    panel->layout()->addWidget(m_scrollBox);
    m_statistik->installEventFilter(this);
    m_scrollBox->viewport()->installEventFilter(this);

    // The chart exists only from oeffnen on, so the handlers test for it; until then the controls
    // merely hold the settings that oeffnen reads.
    connect(m_mannAusblenden, &QCheckBox::toggled, this, [this](bool an) {
        Sicher([&] {
            if (m_grafik)
                m_grafik->SetMannlichAusblenden(an);
        });
    });
    connect(m_linieAusblenden, &QCheckBox::toggled, this, [this](bool an) {
        Sicher([&] {
            if (m_grafik)
                m_grafik->SetLinienAusblenden(an);
        });
    });
    connect(m_generationen, &QComboBox::currentIndexChanged, this, [this](int i) {
        Sicher([&] {
            // A combo box reports -1 when nothing is selected, which is no generation.
            if (m_grafik && i >= 0)
                m_grafik->SetGeneration(TGeneration(i));
        });
    });
    offeneFenster().append(this);
}

TfrmStammbaum::~TfrmStammbaum()
{
    // Entries that have become null are dropped along with this window's own.
    offeneFenster().removeAll(this);
    offeneFenster().removeAll(nullptr);
    m_grafik.reset(); // draws on the base's bitmap: it goes first
}

TfrmStammbaum *TfrmStammbaum::ZeigeStammbaum(QWidget *owner, int tierId)
{
    for (const QPointer<TfrmStammbaum> &f : offeneFenster()) {
        if (f && f->m_tierId == tierId) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget()); sub && sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
            f->raise();
            f->activateWindow();
            return f;
        }
    }
    // A modal window blocks the main window: the pedigree then opens over the modal one.
    QWidget *modal = QApplication::activeModalWidget();
    // The target is the modal window if there is one, else the main window, else the caller's
    // widget.
    QWidget *ziel = modal ? modal : (frmHaupt ? static_cast<QWidget *>(frmHaupt) : owner);
    auto *fenster = new TfrmStammbaum(MDIGroesseVon(ziel), modal);
    if (modal) {
        // With a parent and without this flag the form would be embedded in the modal window as a
        // child widget.
        fenster->setWindowFlag(Qt::Window);
        fenster->resize(900, 600);
    }
    try {
        fenster->oeffnen(tierId);
    } catch (...) {
        // Deleting the half-opened window also takes it off the list, so a later call for this
        // animal does not find it; the caller still gets the error.
        delete fenster;
        throw;
    }
    fenster->Anzeigen(ziel);
    return fenster;
}

void TfrmStammbaum::oeffnen(int tierId)
{
    if (auto *haupt = frmHaupt)
        SetOnAnzahlChanged([haupt] { haupt->MenuHintAnzeigen(); });
    m_grafik = std::make_unique<TStammbaum>(Zeichenflaeche(), &Transaktion(), MDIGroesse());
    m_tierId = tierId;
    // The callbacks are set before the chart is first shown, so that its first drawing already
    // finds a picture of the right size.
    m_grafik->OnUpdateSize = [this] { updateSize(); };
    m_grafik->OnUpdateInfo = [this] { updateInfo(); };
    ZeigeGrafik(*m_grafik, [this, tierId] {
        m_grafik->SetTier(tierId);
        m_grafik->SetMannlichAusblenden(m_mannAusblenden->isChecked());
        m_grafik->SetLinienAusblenden(m_linieAusblenden->isChecked());
        m_grafik->SetGeneration(TGeneration(m_generationen->currentIndex()));
    });
    // The chart fills in the animal's identity while it loads, so the title can be completed only
    // now.
    setWindowTitle(u"Stammbaum - "_s + m_grafik->Tierkenner());
    if (frmHaupt)
        frmHaupt->MenuHintAnzeigen();
}

void TfrmStammbaum::updateSize()
{
    const QSize groesse(m_grafik->Breite(), m_grafik->Hoehe());
    SetBildGroesse(groesse);
    // An empty tree measures 0 x 0; the widget then keeps one pixel.
    m_statistik->resize(groesse.isEmpty() ? QSize(1, 1) : groesse);
}

void TfrmStammbaum::updateInfo()
{
    m_statusInfo = m_grafik->StatusInfo();
    BildAktualisieren();
    if (frmHaupt)
        frmHaupt->MenuHintAnzeigen();
}

void TfrmStammbaum::StatistikClick(QPoint p)
{
    if (!m_grafik)
        return;
    m_grafik->Click(p);
    BildAktualisieren();
}

void TfrmStammbaum::StatistikDblClick(QPoint p)
{
    int tier = 0;
    // The opener is a function registered elsewhere and may be unset; a double click beside the
    // boxes does nothing either.
    if (m_grafik && m_grafik->GetTier(p, tier) && Oeffner().ZeigeStammdaten)
        Oeffner().ZeigeStammdaten(this, tier, saEdit, QString());
}

bool TfrmStammbaum::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type typ = event->type();
    if (watched == m_statistik
        && (typ == QEvent::MouseButtonPress || typ == QEvent::MouseButtonDblClick)) {
        // Only mouse events may be read as such: the chart gets paint and resize events too.
        const auto *maus = static_cast<QMouseEvent *>(event);
        if (maus->button() == Qt::LeftButton) {
            // The widget is as large as the chart, so the position within it is also the chart
            // position. Qt sends a press before the double click, so the box is marked before the
            // animal opens.
            m_mausPos = maus->position().toPoint();
            if (typ == QEvent::MouseButtonPress)
                Sicher([&] { StatistikClick(m_mausPos); });
            else
                Sicher([&] { StatistikDblClick(m_mausPos); });
            return true;
        }
    } else if (m_scrollBox && watched == m_scrollBox->viewport()
        && typ == QEvent::MouseButtonPress) {
        // A click beside the chart unmarks everything.
        Sicher([&] { StatistikClick(QPoint(0, 0)); });
    }
    return TfrmGesamtbestandStatistik::eventFilter(watched, event);
}

void TfrmStammbaum::DruckVorschau()
{
    if (!m_grafik)
        return;
    // The print chart takes over the animal and the options, not the marks, and loads its own tree
    // in the window's transaction.
    TStammbaum druck(&Transaktion());
    druck.Copy(*m_grafik);
    druck.Drucken();
}

void RegistriereStammbaumOeffner()
{
    Oeffner().ZeigeStammbaum
        = [](QWidget *owner, int tierId) { TfrmStammbaum::ZeigeStammbaum(owner, tierId); };
}

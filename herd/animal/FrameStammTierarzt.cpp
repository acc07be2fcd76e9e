/*
 * Embeds the treatment frame for the current animal and shows a withdrawal text below it.
 * UpdatePage only hands the animal's ID to the frame; the label follows when the frame emits
 * geladen, so it is worked out anew after each load the frame reports.
 */
#include "FrameStammTierarzt.h"

#include "herd/treatments/BehandlungRegeln.h"
#include "herd/DialogHilfen.h"
#include "herd/treatments/FTierarzt.h"

#include <controls/HVcxGrid.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <db/Transaction.h>

#include <QLabel>
#include <QVBoxLayout>

TframeStammTierarzt::TframeStammTierarzt(QWidget *parent)
    : TframeStammBase(parent)
{
    m_grossKlein = true;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new TframeTierarzt(this);
    m_frame->Init(nullptr);
    m_wartezeit = new QLabel(this);
    m_wartezeit->setObjectName(QStringLiteral("Wartezeit"));
    layout->addWidget(m_frame, 1);
    layout->addWidget(m_wartezeit);
    connect(m_frame, &TframeTierarzt::geladen, this,
        [this] { Sicher([this] { wartezeitAnzeigen(); }); });
}

TframeStammTierarzt::~TframeStammTierarzt() = default;

void TframeStammTierarzt::UpdatePage()
{
    // Without a current animal the frame gets the ID 0.
    m_frame->InitTier(AktTierInfo() ? AktTierInfo()->TierID : 0);
}

QString TframeStammTierarzt::GetPageTitle() const
{
    return QStringLiteral("Tierarzt");
}

void TframeStammTierarzt::SetzeFokus()
{
    THVDBcxGrid *liste = m_frame->Liste();
    if (liste->isEnabled() && liste->isVisible())
        liste->setFocus();
}

void TframeStammTierarzt::DoGrossKlein(bool)
{
    // The layouts size the frame and its grid; the page follows its parent.
    if (parentWidget())
        resize(parentWidget()->width(), height());
}

void TframeStammTierarzt::wartezeitAnzeigen()
{
    // A short read-only transaction of its own sees only what is committed, and it ends before the
    // text is built.
    db::Transaction ta(DM->Datenbank(),
        {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
        QStringLiteral("TAWartezeit"));
    // The ID comes from the frame, not from AktTierInfo, so that the label belongs to the animal
    // the frame holds.
    const Wartezeit w = LeseWartezeit(ta, m_frame->TierID());
    ta.commit();
    m_wartezeit->setText(WartezeitText(w, ProgrammDatum()));
}

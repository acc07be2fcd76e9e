/*
 * Supplies the default behaviour of an animal window page and its way back to the host. Most
 * operations do nothing unless a page overrides them; the protected and public calls to the host
 * forward to callbacks the host has set. Loading is lazy: EnableDB sets a mark, and DoUpdatePage
 * reads the data when the page is next shown.
 */
#include "FrameStammBase.h"

#include <controls/HVDateEdit.h>
#include <controls/HVDateTools.h>
#include <controls/SilentAbort.h>

#include <QKeyEvent>

TframeStammBase::TframeStammBase(QWidget *parent)
    : QFrame(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

TframeStammBase::~TframeStammBase() = default;

bool TframeStammBase::ShortCut(const QKeyEvent &)
{
    return false;
}

void TframeStammBase::TestDaten() { }

TTierstatistikArt TframeStammBase::UebernahmeArt() const
{
    return TTierstatistikArt::tsaLaktation;
}

void TframeStammBase::GrafikUebernehmen(QImage &, const QString &) { }

void TframeStammBase::GrafikDrucken(const QString &, bool) { }

void TframeStammBase::DisableDB() { }

void TframeStammBase::EnableDB()
{
    // An override has to call this version too, or the page keeps showing the previous animal's
    // data.
    m_needUpdate = true;
}

void TframeStammBase::OpenDB() { }

void TframeStammBase::DoGrossKlein(bool) { }

void TframeStammBase::DoUpdatePage(bool force)
{
    if (force || m_needUpdate)
        UpdatePage();
    // Cleared only after UpdatePage has returned; if that throws, the mark stays and the next call
    // tries again.
    m_needUpdate = false;
}

// The host sets all callbacks before a page is used; a missing one is a programming error.
TSeite TframeStammBase::AktSeite() const
{
    Q_ASSERT(m_getAktSeite);
    return m_getAktSeite();
}

void TframeStammBase::SetAktSeite(TSeite seite)
{
    Q_ASSERT(m_setAktSeite);
    m_setAktSeite(seite);
}

void TframeStammBase::DoDatenSpeichern(bool komplett, bool allowForceClose)
{
    Q_ASSERT(m_datenSpeichern);
    m_datenSpeichern(komplett, allowForceClose);
}

void TframeStammBase::DoGeheZuTier(int tierId)
{
    Q_ASSERT(m_geheZuTier);
    m_geheZuTier(tierId);
}

void TframeStammBase::DoUpdateAnzeige()
{
    Q_ASSERT(m_updateAnzeige);
    m_updateAnzeige();
}

void TframeStammBase::DoUpdateTier(bool force)
{
    Q_ASSERT(m_updateTier);
    m_updateTier(force, -1);
}

void TframeStammBase::PruefeDatumsfelder(std::initializer_list<THVDateEdit *> felder)
{
    for (THVDateEdit *feld : felder) {
        // DatumPruefen returns true for a bad date. The first one ends the loop, so one field is
        // reported at a time; null entries are skipped.
        if (feld && feld->isEnabled() && DatumPruefen(feld->text(), feld, false))
            throw SilentAbort();
    }
}

/*
 * Builds the page widgets of one animal window and returns them in a TStammdatenSeiten, with a set
 * of callbacks into the main page. The window can thus work the main page without knowing its
 * class. The main page and the farm-site page are bound to the record here, and a signal between
 * them is connected. When a check of the record fails, FokusSetzen turns the failed field into a
 * database field name and looks for the control bound to it.
 */
#include "FStammdatenSeiten.h"
#include "herd/charts/FStammGrafikMLP.h"
#include "herd/charts/FStammGrafikUmrindern.h"
#include "herd/charts/FStammGrafikZwischen.h"
#include "herd/milking/FStammMelkenFutter.h"
#include "FrameStammBemerkung.h"
#include "FrameStammBetrieb.h"
#include "FrameStammBild.h"
#include "FrameStammFutter.h"
#include "FrameStammMLP.h"
#include "FrameStammMelken.h"
#include "FrameStammTier.h"
#include "FrameStammTierAuswahlBox.h"
#include "FrameStammTierarzt.h"
#include "TierDatensatz.h"
#include "TierPruefungen.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBVoRadioButton.h>
#include <core/mainwindow/Openers.h>

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// These names must equal the field names the page's controls are bound to, or steuerelement finds
// nothing. There is no default branch, so a compiler can warn about a TierFeld value that has no
// case.
QString feldName(TierFeld feld)
{
    switch (feld) {
    case TierFeld::Nummer:
        return u"NUMMER"_s;
    case TierFeld::Gebdat:
        return u"GEBDAT"_s;
    case TierFeld::Gekauft:
        return u"GEKAUFT"_s;
    case TierFeld::Verkauft:
        return u"VERKAUFT"_s;
    case TierFeld::Maennlich:
        return u"GESCHLECHT"_s;
    case TierFeld::Art:
        return u"STATUSEXT"_s;
    case TierFeld::Rindern:
        return u"RINDERN"_s;
    case TierFeld::Trocken:
        return u"TROCKEN"_s;
    case TierFeld::Status:
        return u"STATUS"_s;
    }
    return {};
}

// The control of the page bound to the field of a failed check ("m" for the sex).
QWidget *steuerelement(QWidget *seite, TierFeld feld)
{
    const QString name = feldName(feld);
    // Walks all descendants, nested ones included, and returns the first match. Each control class
    // is tried separately, as the link is read through the concrete type.
    for (QWidget *w : seite->findChildren<QWidget *>()) {
        if (auto *e = qobject_cast<TDBHVBaseEdit *>(w); e && e->link().fieldName() == name)
            return e;
        if (auto *e = qobject_cast<TDBHVDateEdit *>(w); e && e->link().fieldName() == name)
            return e;
        if (auto *b = qobject_cast<TDBAuswahlBox *>(w); b && b->link().fieldName() == name)
            return b;
        // Radio buttons for one field share its name, so the name alone is ambiguous; the value
        // picks the button that stands for "M".
        if (auto *r = qobject_cast<TDBVoRadioButton *>(w);
            r && r->link().fieldName() == name && r->valueChecked() == u"M"_s) {
            return r;
        }
    }
    return nullptr;
}

} // namespace

TStammdatenSeiten StammdatenSeitenErzeugen(QWidget *parent, QTier &qTier)
{
    // The parent owns the pages and the array merely points to them. Slots are addressed by
    // TSeite, so the order of creation does not decide which slot a page gets.
    TStammdatenSeiten s;
    auto *tier = new TframeStammTier(parent);
    auto *betrieb = new TframeStammBetrieb(parent);
    s.seiten[size_t(TSeite::ssStammdaten)] = tier;
    s.seiten[size_t(TSeite::ssBetriebsstaetten)] = betrieb;
    // The milking page is always there: whether a parlour is linked changes nothing in what
    // the page shows (milkings can be entered by hand).
    s.seiten[size_t(TSeite::ssMelken)] = new TframeStammMelken(parent);
    s.seiten[size_t(TSeite::ssFutter)] = new TframeStammFutter(parent);
    s.seiten[size_t(TSeite::ssMLP)] = new TframeStammMLP(parent);
    s.seiten[size_t(TSeite::ssBemerkung)] = new TframeStammBemerkung(parent);
    s.seiten[size_t(TSeite::ssBild)] = new TframeStammBild(parent);
    s.seiten[size_t(TSeite::ssTierarzt)] = new TframeStammTierarzt(parent);
    s.seiten[size_t(TSeite::ssLaktGrafik)] = new TframeStammGrafikMLP(parent);
    s.seiten[size_t(TSeite::ssBesamungsindex)] = new TframeStammGrafikUmrindern(parent);
    s.seiten[size_t(TSeite::ssMelkenFutter)] = new TframeStammMelkenFutter(parent);
    s.seiten[size_t(TSeite::ssZwischenkalbezeit)] = new TframeStammGrafikZwischen(parent);
    tier->Init(qTier);
    betrieb->Init(qTier);
    // With tier as the context object, the connection ends by itself when the main page is
    // destroyed.
    QObject::connect(betrieb, &TframeStammBetrieb::betriebsstaetteEinfuegen, tier,
        [tier] { tier->BetriebwechselnClick(); });

    // The callbacks below hold a plain pointer to the main page and must not be called after it
    // has been deleted.
    s.SetSchnellWeiterQuery = [tier](const QString &sql) { tier->SetSchnellWeiterQuery(sql); };
    s.RestoreSchnellWeiter = [tier] { tier->RestoreSchnellWeiter(); };
    s.SchnellWeiterSchalten = [tier](bool b, bool z) { tier->SchnellWeiterSchalten(b, z); };
    s.UpdatePopup = [tier] { tier->UpdatePopup(); };
    // The button's enabled state serves as the rule for whether a new insemination is allowed, so
    // key and button agree. KalbungNeuAktiv does the same for calvings.
    s.BesamungNeuAktiv = [tier] { return tier->NeueBesamungButton()->isEnabled(); };
    s.BesamungBearbeiten = [tier](bool neu) { tier->BesamungBearbeiten(neu); };
    s.KalbungNeuAktiv = [tier] { return tier->NeueKalbungButton()->isEnabled(); };
    s.KalbungNeu = [tier](bool normal) { tier->KalbungNeu(normal); };
    s.StammbaumAktivieren = [tier](bool aktiv) {
        // Needs both the caller's wish and a registered opener; the opener is looked up at each
        // call, so one registered later still counts.
        tier->StammbaumButton()->setEnabled(aktiv && bool(Oeffner().ZeigeStammbaum));
    };
    s.RasseVorgabe = [tier] { return tier->GewaehlteRasse(); };
    s.BetriebsstaetteVorgabe = [tier] { return tier->GewaehlteBetriebsstaette(); };
    s.FokusSetzen = [tier](TierFeld feld) {
        // isVisible() is false while the page or its window is hidden, so the page must be shown
        // before the focus can move. With no matching control nothing happens.
        if (QWidget *w = steuerelement(tier, feld); w && w->isEnabled() && w->isVisible())
            w->setFocus();
    };
    return s;
}

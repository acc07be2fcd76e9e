/*
 * Runs the window that shows one animal on several pages and keeps pages, record and transaction
 * in step. The constructor builds the record, the controls and the pages and wires their
 * callbacks; Init must follow, as it starts the transaction, sets the mode and loads an animal or
 * an empty record. A change of animal goes through GeheZuTier, DatenSpeichern, UpdateTier and
 * UpdateAnzeige, so a refused save throws before anything is replaced. A change of page goes
 * through SetAktSeite and seiteZeigen. The flags controlsDisabled and updating keep page callbacks
 * from refreshing a half-loaded window.
 */
#include "FStammdaten.h"
#include "FStammdatenListe.h"
#include "FStammdatenPrivate.h"
#include "FrameStammBase.h"
#include "TierKenner.h"
#include "TierSpeichern.h"

#include <controls/DBIndexImage.h>
#include <controls/DBTools.h>
#include <controls/SilentAbort.h>
#include <core/data/Datenmodul.h>
#include <core/help/Hilfe.h>
#include <db/Transaction.h>

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBreite = 802;
constexpr int kHoehe = 574;
// 184 + 617 = 801, the enlarged width: an enlarged page keeps its right edge and grows left over
// the page list.
constexpr int kSeitenX = 184;
constexpr int kSeitenBreite = 617;
constexpr int kSeitenBreiteGross = 801;
constexpr int kSeitenHoehe = 525;
constexpr int kHilfeFenster = 2200;

// Pages that need a cow (a female with calvings); the others only the edit mode.
bool nurFuerKuehe(TSeite seite)
{
    switch (seite) {
    case TSeite::ssMelken:
    case TSeite::ssFutter:
    case TSeite::ssMLP:
    case TSeite::ssMelkenFutter:
    case TSeite::ssLaktGrafik:
    case TSeite::ssBesamungsindex:
    case TSeite::ssZwischenkalbezeit:
        return true;
    default:
        return false;
    }
}

// Clears a flag when the scope ends, also by an exception.
struct Merker
{
    // Held by reference, so the flag must outlive the guard. Guards on one flag must not nest,
    // since the inner one would clear it for the outer.
    bool &flag;
    explicit Merker(bool &f)
        : flag(f)
    {
        flag = true;
    }
    ~Merker() { flag = false; }
};

} // namespace

TfrmStammdaten::TfrmStammdaten(QWidget *owner, const TSeitenErzeuger &erzeuger)
    : QDialog(owner)
    , d(std::make_unique<Private>())
{
    Q_ASSERT(DM);
    setObjectName(u"frmStammdaten"_s);
    setWindowTitle(u"Tieransicht - Stammdaten"_s);
    setModal(true);
    setFixedSize(kBreite, kHoehe);
    SetzeHilfeKontext(this, kHilfeFenster);
    // Needed before baueOberflaeche, which binds the status picture to this record, and before the
    // pages, which are built on it.
    d->qTier = std::make_unique<QTier>(DM->TAStammdaten());
    baueOberflaeche();
    seitenErzeugen(erzeuger ? erzeuger : TSeitenErzeuger(&StammdatenSeitenErzeugen));
    // Enter in a field moves on; it never presses a button of a page.
    for (QPushButton *knopf : findChildren<QPushButton *>()) {
        knopf->setAutoDefault(false);
        knopf->setDefault(false);
    }

    QTier &tier = *d->qTier;
    QTier::Anbindung anbindung;
    // A failed check shows the main page; that switch must not ask for another save.
    anbindung.stammdatenSeiteZeigen = [this] {
        if (d->aktSeite != TSeite::ssStammdaten || !d->seiteGezeigt)
            seiteZeigen(TSeite::ssStammdaten, false);
    };
    anbindung.fokusSetzen = [this](TierFeld feld) {
        if (d->seiten.FokusSetzen)
            d->seiten.FokusSetzen(feld);
    };
    // The factory may leave this page out; both hooks then stay empty. The plain pointer can be
    // captured because the pages live until the destructor deletes them.
    if (TframeStammBase *betrieb = d->seite(TSeite::ssBetriebsstaetten)) {
        anbindung.betriebsstaettenPruefen = [betrieb] { betrieb->TestDaten(); };
        anbindung.betriebsstaettenAktualisieren = [betrieb] { betrieb->DoUpdatePage(true); };
    }
    anbindung.neuLaden = [this] { UpdateTier(true, -1); };
    anbindung.anzeigeAktualisieren = [this] { UpdateAnzeige(); };
    anbindung.rasseVorgabe = d->seiten.RasseVorgabe;
    anbindung.betriebsstaetteVorgabe = d->seiten.BetriebsstaetteVorgabe;
    tier.setAnbindung(std::move(anbindung));
    // After the user undid the edit the pages hold values the rollback discarded; reload once
    // the refused save has unwound.
    connect(&tier, &QTier::bearbeitungVerworfen, this, [this](bool neuesTier) {
        // With this as context Qt drops the queued call if the window is destroyed first.
        if (!neuesTier)
            QMetaObject::invokeMethod(
                this, [this] { Sicher([this] { UpdateTier(true, -1); }); }, Qt::QueuedConnection);
    });
    connect(&tier, &db::DataSet::reset, this, [this] { statusAnzeigen(); });
    connect(&tier, &db::DataSet::rowChanged, this, [this] { statusAnzeigen(); });
    connect(&tier, &db::DataSet::fieldChanged, this, [this] { statusAnzeigen(); });
    connect(&tier, &db::DataSet::stateChanged, this, [this] { statusAnzeigen(); });

    connect(DM, &TDM::StammdatenChange, this, &TfrmStammdaten::StammdatenChange);
    qApp->installEventFilter(this); // the window sees every key before its controls
}

TfrmStammdaten::~TfrmStammdaten()
{
    // Comes first: a key event arriving during the teardown would otherwise run through
    // eventFilter into pages already deleted.
    qApp->removeEventFilter(this);
    try {
        if (DM && DM->TAStammdaten().isActive())
            DM->TAStammdaten().commit();
    } catch (...) {
        // A destructor never throws; the data module rolls back what is left at disconnect.
    }
    // The pages are bound to the record: they go first.
    for (TframeStammBase *&seite : d->seiten.seiten) {
        // Without this, Qt would delete the pages as children in ~QDialog, after d and the record
        // in it are gone.
        delete seite;
        seite = nullptr;
    }
}

void TfrmStammdaten::seitenErzeugen(const TSeitenErzeuger &erzeuger)
{
    d->seiten = erzeuger(d->pages, *d->qTier);
    for (int i = 0; i < SeitenAnzahl; ++i) {
        TframeStammBase *seite = d->seiten.seiten[size_t(i)];
        // An empty slot is a page not built: it gets no list entry, and SeiteWaehlbar() refuses
        // it.
        if (!seite)
            continue;
        seite->setParent(d->pages);
        seite->setGeometry(0, 0, kSeitenBreite, kSeitenHoehe);
        seite->setEnabled(false);
        seite->hide();
        seite->SetAktTierInfo(&d->aktTierInfo);
        seite->SetOnDatenSpeichern([this](bool k, bool a) { DatenSpeichern(k, a); });
        seite->SetOnGeheZuTier([this](int id) { GeheZuTier(id); });
        seite->SetOnGetAktSeite([this] { return GetAktSeite(); });
        seite->SetOnSetAktSeite([this](TSeite s) { SetAktSeite(s); });
        seite->SetOnUpdateAnzeige([this] { UpdateAnzeige(); });
        seite->SetOnUpdateTier([this](bool f, int id) { UpdateTier(f, id); });
        d->liste->addSeite(TSeite(i));
    }
}

void TfrmStammdaten::Init(int tierId, TStammdatenArt art, const QString &query)
{
    QString sql = query;
    // Without a query the stepping list holds just this animal: tierId 57 gives a condition of ID
    // = 57.
    if (sql.isEmpty() && art != saNeu)
        sql = u"SELECT ID, NAME, NUMMER FROM T_STAMMDATEN WHERE ID = "_s + QString::number(tierId);
    d->art = art;
    if (!DM->TAStammdaten().isActive())
        DM->TAStammdaten().start();
    d->schnellwRuck = false;
    d->updating = false;
    d->aktTierInfo.Validierung = false;
    // Forces the coming load to read afresh: UpdateTier passes neuLesen = true even when its
    // caller does not ask for it.
    d->changeStammdaten = true;
    for (TframeStammBase *seite : d->seiten.seiten) {
        if (seite)
            seite->SetNeuesTier(art == saNeu);
    }
    const bool neu = art == saNeu;
    d->ok->setText(neu ? u"Speichern"_s : u"Auswahl"_s);
    d->ok->setEnabled(neu || bool(Oeffner().TierAuswahl));
    d->schnellW->setEnabled(!neu);
    d->schnellW->setVisible(!neu);
    d->neu->setEnabled(neu);
    d->neu->setVisible(neu);
    d->drucken->setEnabled(!neu);
    if (d->seiten.StammbaumAktivieren)
        d->seiten.StammbaumAktivieren(!neu);
    if (neu) {
        neuesTierLaden();
    } else {
        if (d->seiten.SetSchnellWeiterQuery)
            d->seiten.SetSchnellWeiterQuery(sql);
        GeheZuTier(tierId);
        UpdateAnzeige(); // also when no animal was loaded
    }
    SetAktSeite(TSeite::ssStammdaten);
    // Also when the page stays: the next animal is typed at once, not into the button pressed.
    seitenFokus();
}

void TfrmStammdaten::seitenFokus()
{
    // In a hidden window this does nothing, and showEvent calls it again. noFokusSet is on while a
    // choice made in the page list is carried out.
    if (isVisible() && !d->noFokusSet) {
        if (TframeStammBase *seite = d->aktuelle(); seite && d->seiteGezeigt)
            seite->SetzeFokus();
    }
}

void TfrmStammdaten::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The page was chosen before the window could take the focus.
    seitenFokus();
}

// The pages go through the same load as for a stored animal, so none keeps showing the
// animal entered before.
void TfrmStammdaten::neuesTierLaden()
{
    {
        // Until the block ends UpdateAnzeige returns at once, so a page asking for a refresh
        // cannot show a half-loaded record. The block must close before the UpdateAnzeige below,
        // or that call would do nothing too.
        const Merker gesperrt(d->controlsDisabled);
        // Overwritten in place, because the pages were given the address of this struct.
        d->aktTierInfo = TAktTierInfo{};
        for (TframeStammBase *seite : d->seiten.seiten) {
            if (seite)
                seite->DisableDB();
        }
        d->qTier->neuesTier();
        for (TframeStammBase *seite : d->seiten.seiten) {
            if (seite)
                seite->OpenDB();
        }
        if (d->changeStammdaten && d->seiten.UpdatePopup)
            d->seiten.UpdatePopup();
        d->changeStammdaten = false;
        for (TframeStammBase *seite : d->seiten.seiten) {
            if (seite)
                seite->EnableDB();
        }
    }
    UpdateAnzeige();
}

// With komplett = false only the page shown is checked, as for a page switch; true also checks the
// farm sites and posts the record. Failure is reported by exception, so callers put what depends
// on the save after the call.
void TfrmStammdaten::DatenSpeichern(bool komplett, bool allowForceClose)
{
    if (!d->seiteGezeigt)
        return; // nothing has been shown, so nothing can have been changed
    try {
        if (TframeStammBase *seite = d->aktuelle())
            seite->TestDaten();
        TframeStammBase *betrieb = d->seite(TSeite::ssBetriebsstaetten);
        // The farm-site page in front was checked just above and is not checked twice.
        if (komplett && d->aktSeite != TSeite::ssBetriebsstaetten && betrieb)
            betrieb->TestDaten();
        // The record's edit is stored whatever page is in front: a refused save may have
        // switched to the farm-site page while the edit was kept.
        const db::DataSetState zustand = d->qTier->state();
        if (komplett && (zustand == db::DataSetState::Edit || zustand == db::DataSetState::Insert))
            SafePost(*d->qTier);
    } catch (...) {
        // The flag survives only if the caller is ready to close on it: OkClick for a new animal
        // and schliessenErlaubt pass true. With false a discarded edit leaves the window open.
        d->qTier->setForceClose(d->qTier->forceClose() && allowForceClose);
        throw;
    }
}

void TfrmStammdaten::GeheZuTier(int tierId)
{
    // Asking for the current animal neither saves nor reloads; UpdateTier(true, -1) is the way to
    // force a reload.
    if (tierId == d->qTier->tierId())
        return;
    DatenSpeichern(true, false);
    UpdateTier(false, tierId);
}

TSeite TfrmStammdaten::GetAktSeite() const
{
    return d->aktSeite;
}

void TfrmStammdaten::UpdateTier(bool force, int tierId)
{
    {
        const Merker gesperrt(d->controlsDisabled);
        if (tierId == -1)
            tierId = d->qTier->tierId();
        d->aktTierInfo.TierID = tierId;
        for (TframeStammBase *seite : d->seiten.seiten) {
            if (seite)
                seite->DisableDB();
        }
        // A pending master-data change makes an unforced load read afresh as well. The flag is
        // cleared only after the load and the lists are done, so a load that throws leaves it set.
        const bool neuLesen = force || d->changeStammdaten;
        d->qTier->laden(tierId, neuLesen);
        for (TframeStammBase *seite : d->seiten.seiten) {
            if (seite)
                seite->OpenDB();
        }
        if (d->art != saNeu && d->seiten.RestoreSchnellWeiter)
            d->seiten.RestoreSchnellWeiter();
        if (neuLesen && d->seiten.UpdatePopup)
            d->seiten.UpdatePopup();
        d->changeStammdaten = false;
        for (TframeStammBase *seite : d->seiten.seiten) {
            if (seite)
                seite->EnableDB();
        }
    }
    UpdateAnzeige();
}

void TfrmStammdaten::UpdateAnzeige()
{
    // updating stops recursion: seiteZeigen and DoUpdatePage below run page code that can call
    // back in here. controlsDisabled stops calls during a load; the loading method calls again
    // once it is done.
    if (d->controlsDisabled || d->updating)
        return;
    const Merker laeuft(d->updating);
    UpdateTitel();
    SetzeGrossKlein(d->aktSeite);
    // The row is checked first, since a field is read from the current row; trimmed, so padding
    // blanks do not spoil the comparison.
    const bool weiblich = d->qTier->isOpen() && d->qTier->currentRow() >= 0
        && d->qTier->field(u"GESCHLECHT"_s).asString().trimmed() == u"W"_s;
    d->istKuh = weiblich && d->aktTierInfo.AnzahlKalbungen > 0;
    d->hatBesamungen = weiblich && d->aktTierInfo.AnzahlBesamungen > 0;
    d->disabled.reset();
    // Starts at 1: index 0 keeps the cleared bit from reset(). The other pages need saEdit, and an
    // animal without calvings also loses the seven pages named in nurFuerKuehe.
    for (int i = 1; i < SeitenAnzahl; ++i) {
        const auto seite = TSeite(i);
        const bool waehlbar = d->art == saEdit && (!nurFuerKuehe(seite) || d->istKuh);
        d->disabled[size_t(i)] = !waehlbar;
        d->liste->setWaehlbar(seite, waehlbar);
    }
    // The page shown can no longer be chosen for this animal: it was saved with the load.
    if (d->seiteGezeigt && d->disabled[size_t(d->aktSeite)])
        seiteZeigen(TSeite::ssStammdaten, false);
    d->liste->viewport()->update();
    statusAnzeigen();
    if (TframeStammBase *seite = d->aktuelle(); seite && d->seiteGezeigt)
        seite->DoUpdatePage(false);
}

void TfrmStammdaten::StammdatenChange()
{
    d->changeStammdaten = true;
}

void TfrmStammdaten::SetAktSeite(TSeite seite)
{
    // seiteGezeigt matters on the first call, when aktSeite already has a value but no page is
    // visible.
    if (seite == d->aktSeite && d->seiteGezeigt)
        return;
    // The list may already mark the refused page; zeige() puts the mark back on the page shown.
    if (!SeiteWaehlbar(seite)) {
        d->liste->zeige(d->aktSeite);
        return;
    }
    // While the record's save is under way (a failed check shows its page) nothing is saved.
    seiteZeigen(seite, d->seiteGezeigt && !d->qTier->ablauf().beschaeftigt());
}

void TfrmStammdaten::seiteZeigen(TSeite seite, bool speichern)
{
    // The save comes before any change to the window; if it throws, only the list has to be set
    // back.
    if (speichern) {
        try {
            DatenSpeichern(false, false);
        } catch (...) {
            d->liste->zeige(d->aktSeite);
            throw;
        }
    }
    // The size is settled before the switch, so the new page appears in its final geometry.
    SetzeGrossKlein(seite);
    if (TframeStammBase *alt = d->aktuelle()) {
        alt->setEnabled(false);
        alt->hide();
    }
    d->aktSeite = seite;
    d->seiteGezeigt = true;
    d->liste->zeige(seite);
    TframeStammBase *neu = d->aktuelle();
    if (neu) {
        neu->setEnabled(true);
        neu->show();
    }
    SetzeHilfeKontext(this, TStammdatenListe::hilfeKontext(seite));
    UpdateTitel();
    if (neu) {
        neu->DoUpdatePage(false);
        if (isVisible() && !d->noFokusSet)
            neu->SetzeFokus();
    }
}

QString TfrmStammdaten::GetTierKenner() const
{
    const QTier &t = *d->qTier;
    if (!t.isOpen() || t.currentRow() < 0 || t.state() == db::DataSetState::Insert)
        return {};
    return TierKenner(
        t.field(u"KNR"_s).asInt(0), t.field(u"NAME"_s).asString(), t.field(u"NUMMER"_s).asString());
}

void TfrmStammdaten::UpdateTitel()
{
    const TframeStammBase *seite = d->aktuelle();
    const QString titel = seite ? seite->GetPageTitle() : QString();
    const QString kenner = GetTierKenner();
    setWindowTitle(kenner.isEmpty() ? titel : kenner + u" - "_s + titel);
    const bool uebernehmen = seite && seite->Uebernehmen();
    d->uebernehmen->setEnabled(uebernehmen);
    d->uebernehmen->setVisible(uebernehmen);
}

void TfrmStammdaten::SetzeGrossKlein(TSeite seite)
{
    TframeStammBase *neu = d->seite(seite);
    // Enlargement carries over to a page that supports it and is dropped for one that does not.
    if (!neu || !neu->GrossKlein())
        d->seiteGross = false;
    d->grossKlein->setEnabled(neu && neu->GrossKlein());
    d->grossKlein->setText(d->seiteGross ? u"Verkleinern"_s : u"Vergrößern"_s);
    d->grossKlein->setLayoutDirection(d->seiteGross ? Qt::RightToLeft : Qt::LeftToRight);
    const int x = d->seiteGross ? 0 : kSeitenX;
    const int breite = d->seiteGross ? kSeitenBreiteGross : kSeitenBreite;
    d->pages->setGeometry(x, d->pages->y(), breite, kSeitenHoehe);
    for (TframeStammBase *s : d->seiten.seiten) {
        if (s)
            s->setGeometry(0, 0, breite, kSeitenHoehe);
    }
    for (QWidget *w : {static_cast<QWidget *>(d->liste), static_cast<QWidget *>(d->statusImg),
             static_cast<QWidget *>(d->statusLabel)}) {
        w->setVisible(!d->seiteGross);
        w->setEnabled(!d->seiteGross);
    }
    if (TframeStammBase *akt = d->aktuelle())
        akt->DoGrossKlein(d->seiteGross);
    // seiteZeigen calls this before the switch, so the old and the new page can differ and both
    // are told; the comparison avoids telling one page twice.
    if (neu && neu != d->aktuelle())
        neu->DoGrossKlein(d->seiteGross);
}

void TfrmStammdaten::GrossKleinClick()
{
    d->seiteGross = !d->seiteGross;
    SetzeGrossKlein(d->aktSeite);
}

void TfrmStammdaten::statusAnzeigen()
{
    const QTier &t = *d->qTier;
    const bool da = t.isOpen() && t.currentRow() >= 0 && t.state() != db::DataSetState::Insert;
    // -1 stands for no status: no current row, or an animal still being inserted.
    const int idx = da ? t.field(u"STATUSIDX"_s).asInt(-1) : -1;
    d->statusLabel->setText(QTier::statusText(idx));
}

TStammdatenArt TfrmStammdaten::Art() const
{
    return d->art;
}

QTier &TfrmStammdaten::Tier() const
{
    return *d->qTier;
}

TframeStammBase *TfrmStammdaten::Seite(TSeite seite) const
{
    return d->seite(seite);
}

// Reflects the last UpdateAnzeige, which fills disabled for the animal and mode at that time.
bool TfrmStammdaten::SeiteWaehlbar(TSeite seite) const
{
    return d->seite(seite) && !d->disabled[size_t(seite)];
}

bool TfrmStammdaten::IstKuh() const
{
    return d->istKuh;
}

bool TfrmStammdaten::HatBesamungen() const
{
    return d->hatBesamungen;
}

bool TfrmStammdaten::ForceClose() const
{
    return d->qTier->forceClose();
}

const TAktTierInfo &TfrmStammdaten::AktTierInfo() const
{
    return d->aktTierInfo;
}

QString TfrmStammdaten::StatusText() const
{
    return d->statusLabel->text();
}

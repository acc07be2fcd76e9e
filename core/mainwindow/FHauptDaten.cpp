// The one place where the main window reads the data module and the settings.
#include "FHauptPrivate.h"
#include "core/start/GlobalExceptionHandler.h"

#include "core/data/Datenmodul.h"
#include "core/data/Grundeinstellungen.h"

#include <controls/LongWordList.h>
#include <db/Transaction.h>

#include <QDate>
#include <QStringList>

namespace hauptdaten {

bool IsDBAktiv()
{
    return DM && DM->IsDBAktiv();
}

int WartendeHITMeldungen()
{
    // A short read of its own: the close must not commit whatever the shared transaction holds.
    db::Transaction ta(DM->Datenbank(),
        {.isolation = db::Isolation::ReadCommitted, .wait = false, .readOnly = true},
        QStringLiteral("TAHITMeldungenZaehlen"));
    const int anzahl
        = DM->GetSQLValueInteger(ta, QStringLiteral("SELECT COUNT(*) FROM T_HITMELDUNGEN"));
    ta.commit();
    return anzahl;
}

bool HITFrageProgEnde()
{
    return Einstellungen && Einstellungen->GetValueBool(sHITFrageProgEnde);
}

bool VersteckeSymbolHintergrund()
{
    return Einstellungen && Einstellungen->GetValueBool(sVersteckeSymbolHintergrund);
}

int ListenMuster()
{
    return Einstellungen ? Einstellungen->ListenMuster() : 0;
}

int AktBetriebListen()
{
    return Einstellungen ? Einstellungen->AktBetriebListen() : 0;
}

QString BetriebsstaetteName(int betriebsstaette)
{
    return IsDBAktiv() ? DM->GetBetriebsstaetteName(betriebsstaette) : QString();
}

void GetBenutzerListen(QStringList &menue, QStringList &symbol)
{
    menue.clear();
    symbol.clear();
    if (Einstellungen && IsDBAktiv())
        Einstellungen->GetBenutzerListen(menue, symbol);
}

QString EigenbesamungStationen()
{
    return Einstellungen ? Einstellungen->GetEigenbesamungStationen() : QString();
}

int TerminListe()
{
    return Einstellungen ? Einstellungen->GetValueInt(sTerminListe) : 0;
}

int HotsyncAktion()
{
    return Einstellungen ? Einstellungen->GetValueInt(sHotsyncAction) : 0;
}

void SetHotsyncAktion(int aktion)
{
    if (Einstellungen)
        Einstellungen->SetValueInt(sHotsyncAction, aktion);
}

bool TiergruppeBetriebWechsel(const TLongWordList &tiere, const QDate &datum, int betriebsstaette)
{
    TLongWordList offen; // the data module takes the ids out as it moves them
    offen.Assign(&tiere);
    return DM->TiergruppeBetriebWechsel(offen, datum, betriebsstaette);
}

void TiereLoeschen(const TLongWordList &tiere)
{
    DM->TiereLoeschen(tiere);
}

void Verbinden(TfrmHaupt &haupt)
{
    if (Einstellungen)
        QObject::connect(Einstellungen, &TEinstellungen::AktBetriebListenChanged, &haupt,
            Abgesichert([&haupt] { haupt.AktBetriebListeChange(); }));
    // Emitted after every connect and when the settings change in the database.
    if (DM)
        QObject::connect(DM, &TDM::EinstellungenChange, &haupt, Abgesichert([&haupt] {
            haupt.SetzeHintergrundMuster();
            haupt.AktionenAktualisieren();
        }));
}

} // namespace hauptdaten

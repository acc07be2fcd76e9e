// The one place where the main window reads the data module and the settings.
#include "FHauptPrivate.h"

#include <QDate>
#include <QStringList>

namespace hauptdaten {

// Answers with a constant and opens no connection.
bool IsDBAktiv()
{
    return false;
}

int WartendeHITMeldungen()
{
    return 0;
}

bool HITFrageProgEnde()
{
    return false;
}

bool VersteckeSymbolHintergrund()
{
    return false;
}

int ListenMuster()
{
    return 0;
}

int AktBetriebListen()
{
    return 0;
}

// The number plays no part: each one yields the text for all sites.
QString BetriebsstaetteName(int)
{
    return QStringLiteral("Alle Betriebsstätten");
}

// Both lists are emptied, so entries the caller passed in do not survive.
void GetBenutzerListen(QStringList &menue, QStringList &symbol)
{
    menue.clear();
    symbol.clear();
}

QString EigenbesamungStationen()
{
    return {};
}

int TerminListe()
{
    return 0;
}

int HotsyncAktion()
{
    return 0;
}

void SetHotsyncAktion(int) { }

// The answer is the same for any animals, date or target.
bool TiergruppeBetriebWechsel(const TLongWordList &, const QDate &, int)
{
    return false;
}

void TiereLoeschen(const TLongWordList &) { }

void Verbinden(TfrmHaupt &) { }

} // namespace hauptdaten

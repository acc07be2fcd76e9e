#include "exchange/MLPImport.h"

#include <db/Database.h>

#include <QFileInfo>

namespace exchange {

struct MLPImport::Private
{
    explicit Private(db::Database &datenbank)
        : datenbank(datenbank)
    {
    }
    db::Database &datenbank;
    MLPImportOptionen optionen;
    MLPImportFortschritt fortschritt;
    int importierteZeilen = 0;
    int bereichAnzahl = 0;
    bool nachbearbeitung = false;
    std::vector<ProtokollEintrag> protokoll;
};

MLPImport::MLPImport(db::Database &datenbank)
    : d(std::make_unique<Private>(datenbank))
{
}
MLPImport::~MLPImport() = default;

void MLPImport::setOptionen(const MLPImportOptionen &optionen)
{
    d->optionen = optionen;
}
const MLPImportOptionen &MLPImport::optionen() const
{
    return d->optionen;
}
void MLPImport::setFortschritt(MLPImportFortschritt fortschritt)
{
    d->fortschritt = std::move(fortschritt);
}

int MLPImport::importDatei(const QString &datei)
{
    d->importierteZeilen = 0;
    d->protokoll.clear();
    if (!QFileInfo::exists(datei))
        return kImportDateiFehlt;
    return kImportKeineDaten;
}

int MLPImport::importierteZeilen() const
{
    return d->importierteZeilen;
}
int MLPImport::bereichAnzahl() const
{
    return d->bereichAnzahl;
}
bool MLPImport::nachbearbeitungNotwendig() const
{
    return d->nachbearbeitung;
}
const std::vector<ProtokollEintrag> &MLPImport::protokoll() const
{
    return d->protokoll;
}

QString protokollUeberschrift(ProtokollArt art)
{
    switch (art) {
    case ProtokollArt::Allgemein:
        return QStringLiteral("Folgende Fehler sind während des Imports aufgetreten");
    case ProtokollArt::TierNichtGelesen:
        return QStringLiteral("Folgende Tiere wurden nicht eingelesen,\r\nda nicht gewünscht");
    case ProtokollArt::LOMUngueltig:
        return QStringLiteral(
            "Folgende Tiere wurden nicht eingelesen,\r\nda die Ohrmarken nicht gültig waren");
    case ProtokollArt::StammdatenNichtGespeichert:
        return QStringLiteral(
            "Folgende Stammdaten wurden auf Grund von\r\nFehlern nicht gespeichert");
    case ProtokollArt::StammdatenBetriebNichtGespeichert:
        return QStringLiteral("Folgende Stammdaten (Betriebszugehörigkeit) wurden\r\nauf Grund "
                              "von Fehlern nicht gespeichert");
    case ProtokollArt::BesamungNichtGelesen:
        return QStringLiteral("Folgende Besamungen wurden nicht eingelesen,\r\nda nicht gewünscht");
    case ProtokollArt::BesamungDatenFehler:
        return QStringLiteral("Folgende Besamungen konnten nicht eingelesen werden,\r\nda die "
                              "Daten fehlerhaft waren");
    case ProtokollArt::BesamungenNichtGespeichert:
        return QStringLiteral(
            "Folgende Besamungen wurden auf Grund von Fehlern\r\nnicht gespeichert");
    case ProtokollArt::KalbungNichtGelesen:
        return QStringLiteral("Folgende Kalbungen wurden nicht eingelesen,\r\nda nicht gewünscht");
    case ProtokollArt::KalbungDatenFehler:
        return QStringLiteral("Folgende Kalbungen konnten nicht eingelesen werden,\r\nda die "
                              "Daten fehlerhaft waren");
    case ProtokollArt::KalbungenNichtGespeichert:
        return QStringLiteral(
            "Folgende Kalbungen wurden auf Grund von Fehlern\r\nnicht gespeichert");
    case ProtokollArt::BulleNichtGelesen:
        return QStringLiteral("Folgende Bullen wurden nicht eingelesen,\r\nda nicht gewünscht");
    case ProtokollArt::BullenNichtGespeichert:
        return QStringLiteral(
            "Folgende Stammdaten von Bullen wurden auf Grund\r\nvon Fehlern nicht gespeichert");
    case ProtokollArt::ProbemelkenNichtGelesen:
        return QStringLiteral(
            "Folgende Probemelken wurden nicht eingelesen,\r\nda nicht gewünscht");
    case ProtokollArt::ProbemelkenNichtGespeichert:
        return QStringLiteral(
            "Folgende Probemelken wurden auf Grund von\r\nFehlern nicht gespeichert");
    case ProtokollArt::ProbemelkenDatenFehler:
        return QStringLiteral("Folgende Probemelken konnten nicht eingelesen werden,\r\nda die "
                              "Daten fehlerhaft waren");
    case ProtokollArt::ProbemelkenWerteNichtGespeichert:
        return QStringLiteral(
            "Folgende Werte von Probemelken wurden auf Grund\r\nvon Fehlern nicht gespeichert");
    case ProtokollArt::ProbemelkenHerdeNichtGespeichert:
        return QStringLiteral("Folgende Herdenschnitte von Probemelken wurden auf\r\nGrund von "
                              "Fehlern nicht gespeichert");
    case ProtokollArt::LakLeistungDatenFehler:
        return QStringLiteral(
            "Folgende Laktationsleistungen wurden auf Grund von\r\nFehlern nicht gespeichert");
    }
    return {};
}

} // namespace exchange

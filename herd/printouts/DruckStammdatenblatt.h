#pragma once

#include "DruckTier.h"

#include <functional>

// The master-data sheet of one animal: identity, parents, purchase and sale, age and farm
// sites; for a cow the current and the earlier lactations with their inseminations and
// calvings and whether milk-recording data exists, for a bull its status; for every animal
// whether treatments exist, and its remarks. Each section stands in a frame.
class TDruckStammdatenblatt final : public TDruckTier
{
public:
    TDruckStammdatenblatt();
    ~TDruckStammdatenblatt() override;

    void InitDruck() override;
    void Kopf() override;
    void NeueSeite() override;
    void PreviewPrint() override;

private:
    void stammdaten();
    void betriebsstaetten();
    void aktuelleLaktation();
    void fruehereLaktationen();
    void mlpHinweis();
    void bullenStatus();
    void behandlungHinweis();
    void bemerkungen();
    // The insemination table of a lactation, its x positions moved by `versatz`.
    void besamungen(db::Query &query, int versatz);

    void umrandungBeginnen();
    bool umrandungZeichnen();
    void umrandungSchliessen();
    bool seitenPruefung(int zeilen);
    // A section's heading; after a page break inside the section it comes again with
    // " (Fortsetzung)", followed by the column headings set for the section.
    void abschnittBeginnen(const QString &titel, double abstand = 1.3);
    void abschnittKopf(bool fortsetzung);
    void abschnittEnde();
    [[nodiscard]] int rechterBlockRand() const; // x of a text block's right end, in the frame

    struct Private;
    std::unique_ptr<Private> d;
};

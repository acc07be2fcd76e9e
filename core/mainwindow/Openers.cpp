/*
 * Keeps the program's single table of window openers and opens dialogs through it, throwing a
 * logic error when the needed entry is missing.
 */
#include "Openers.h"

#include <QDialog>

#include <stdexcept>

TOeffner &Oeffner()
{
    static TOeffner oeffner;
    return oeffner;
}

bool DialogVorhanden(Dialog dialog)
{
    const auto &dialoge = Oeffner().dialoge;
    const auto it = dialoge.find(dialog);
    // An entry that holds an empty function counts as not registered.
    return it != dialoge.end() && it->second;
}

int ZeigeDialog(Dialog dialog, QWidget *owner)
{
    if (!DialogVorhanden(dialog))
        throw std::logic_error("ZeigeDialog: window not registered");
    return ZeigeModal(Oeffner().dialoge.at(dialog), owner);
}

std::optional<TEinzelTier> EinzelTierAuswahl(QWidget *owner, TTierWahlArt art)
{
    if (!Oeffner().TierAuswahl)
        throw std::logic_error("EinzelTierAuswahl: animal selection not registered");
    const auto auswahl = Oeffner().TierAuswahl(owner, art, 2);
    if (!auswahl)
        return std::nullopt;
    // An empty id list leaves tierId at 0, while the SQL is still passed on.
    TEinzelTier tier;
    if (auswahl->tiere.Count() > 0)
        tier.tierId = int(auswahl->tiere.GetItems(0));
    tier.sql = auswahl->sql;
    return tier;
}

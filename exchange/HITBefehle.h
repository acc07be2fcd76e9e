#pragma once

#include "HITPin.h"

#include <common/HITConst.h>

#include <string>

// The commands and queries the client sends besides the reports themselves. They only fill the
// protocol records; the client thread sends them. Farm numbers and dates are Latin-1 texts.

// Entity 1 (LOGOFF) or 2 (LOGON); any other entity gives the reset command with that entity.
[[nodiscard]] THITPBefehl BefehlAnAbmelden(
    int meldung, const std::string &betriebsNr, const HITPin &pin);
// Changes the PIN inside a login (the old PIN is not part of it).
[[nodiscard]] THITPBefehl BefehlPINAenderung(
    const std::string &betriebsNr, const HITPin &neuePin, const HITPin &wiederholung);
// Number of pending erroneous processes of the farm and the newest one's time.
[[nodiscard]] THITPQuery AnfrageVorgaenge(const std::string &betriebsNr);
// The farm's herd register between two dates (texts "dd.MM.yyyy"); the reply lines carry the
// outputs LOM, LOM_X, GEB_DATR, RASSE, GESCHL_X, BNR15, LOM_MUT, LOM_MUTX, LOM_A, TIER_EINX,
// DAT_EIN, BNR15_VB, TIER_AUSX, DAT_AUS, BNR15_NB in this order.
[[nodiscard]] THITPQuery AnfrageBestandsregister(
    const std::string &betriebsNr, const std::string &vonDatum, const std::string &bisDatum);

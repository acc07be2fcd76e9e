/*
 * Registers nothing; RegistriereHerdOeffner calls it like the other families.
 */
#include "HerdOeffner.h"

void RegistriereStammdatenOeffner()
{
}

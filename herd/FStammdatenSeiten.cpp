/*
 * Returns a default-constructed TStammdatenSeiten; neither argument is used.
 */
#include "FStammdatenSeiten.h"

TStammdatenSeiten StammdatenSeitenErzeugen(QWidget *, QTier &)
{
    return {};
}

/*
 * Gets the frameless look from QTabWidget's document mode, set at construction.
 */
#include "PageControlEx.h"

TPageControlEx::TPageControlEx(QWidget *parent)
    : QTabWidget(parent)
{
    setDocumentMode(true);
}

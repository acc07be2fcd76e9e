#pragma once

class QString;
class QWidget;

// With HV_BOVARO_BILDSCHIRMFOTO=<folder> set, a picture of the window is saved there as
// <name>.png, to look at it by eye; without it nothing happens.
void bildschirmfoto(QWidget &fenster, const QString &name);

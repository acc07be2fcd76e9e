#pragma once

#include <QObject>
#include <QString>

// What the main window asks of the windows in its MDI area. A list or chart window implements it
// beside its QWidget base and declares Q_INTERFACES(THauptKind); windows without it are neither
// printed nor exported from the main menu.
class THauptKind
{
public:
    virtual ~THauptKind();

    // The printable windows (list and statistics windows): the main window's print command
    // calls DruckVorschau of the active one.
    [[nodiscard]] virtual bool IstDruckbar() const { return false; }
    virtual void DruckVorschau() { }

    // List windows: the export command applies, and the row count shows in the status bar.
    [[nodiscard]] virtual bool IstListe() const { return false; }
    virtual void Exportieren() { }
    [[nodiscard]] virtual int GetAnzahlZeilen() const { return 0; }

    // The status text of windows that are not lists (the pedigree); empty for none.
    [[nodiscard]] virtual QString StatusInfo() const { return {}; }
};

#define THauptKind_iid "de.hv-bovaro.THauptKind"
Q_DECLARE_INTERFACE(THauptKind, THauptKind_iid)

#pragma once

#include <core/lists/FInternListeDialog.h>

class QCheckBox;

// "Ereignisliste": the herd's events of a period (arrivals, departures, inseminations, dry-offs,
// calvings, treatments; each kind by its box), one row per event, in the designs of the
// built-in list kind "EREIGNISLISTE".
class TfrmEreignisliste final : public TfrmInternListeDialog
{
    Q_OBJECT
public:
    explicit TfrmEreignisliste(QWidget *owner = nullptr);

    QCheckBox *Zugang;
    QCheckBox *Abgang;
    QCheckBox *Besamung;
    QCheckBox *Trockenstellen;
    QCheckBox *Kalbung;
    QCheckBox *Behandlung;

protected:
    void ParameterSpeichern() override;
    void SqlSetzen() override;
};

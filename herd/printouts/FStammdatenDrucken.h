#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;

// The choice of the per-animal printouts: the animal window ticks and enables the boxes,
// shows the dialog and prints what is ticked after "Drucken".
class TfrmStammdatenDrucken final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStammdatenDrucken(QWidget *owner = nullptr);

    QCheckBox *Stammdaten = nullptr;
    QCheckBox *Tierarzt = nullptr;
    QCheckBox *MLPDaten = nullptr;
    QCheckBox *Bild = nullptr;
    QCheckBox *MilchFutter = nullptr;
    QCheckBox *Laktationsgrafik = nullptr;
    QCheckBox *Besamungsindex = nullptr;
    QCheckBox *Zwischenkalbezeit = nullptr;
    QCheckBox *Farbe = nullptr;
};

// The printer setup of "Drucker einrichten"; tests replace it.
using TDruckerEinrichten = std::function<void(QWidget *owner)>;
void SetDruckerEinrichten(TDruckerEinrichten einrichten);

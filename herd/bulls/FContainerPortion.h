#pragma once

#include "ContainerEditBasis.h"

#include <QList>

class QComboBox;
class QLabel;
class TDBFloatEdit;

// "Portion": the portions of one bull in a delivery: bull (from the bull selection), count,
// ejaculate number, cost, breeding station and canister.
class TfrmContainerPortion : public TfrmContainerEditBasis
{
    Q_OBJECT
public:
    explicit TfrmContainerPortion(QWidget *owner = nullptr);

    // "...": the bull selection on the current bull; OK takes the chosen one.
    void BulleWaehlen();
    void SetzeBulle(int id);

    [[nodiscard]] QLabel &Bulle() const { return *m_bulle; }
    [[nodiscard]] QComboBox &Station() const { return *m_station; }
    [[nodiscard]] QComboBox &Behaelter() const { return *m_behaelter; }
    [[nodiscard]] TDBFloatEdit &AnzahlGesamt() const { return *m_anzahl; }
    [[nodiscard]] TDBFloatEdit &Kosten() const { return *m_kosten; }

protected:
    bool VorDemSpeichern() override;
    void Geladen() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void zeigeBulle();

    QLabel *m_bulle = nullptr;
    QComboBox *m_station = nullptr;
    QComboBox *m_behaelter = nullptr;
    TDBFloatEdit *m_anzahl = nullptr;
    TDBFloatEdit *m_ejakulat = nullptr;
    TDBFloatEdit *m_kosten = nullptr;
    QList<QString> m_stationsCodes; // of the entries of m_station
};

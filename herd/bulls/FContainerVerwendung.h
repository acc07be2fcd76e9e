#pragma once

#include "ContainerEditBasis.h"

class QLabel;
class QPushButton;
class TDBAuswahlBox;
class TFloatEdit;

// "Verwendung": one use of a portion (insemination, loss, destroyed, returned), whole or half;
// a new use of another kind than insemination may book several at once ("Anzahl").
class TfrmContainerVerwendung : public TfrmContainerEditBasis
{
    Q_OBJECT
public:
    explicit TfrmContainerVerwendung(QWidget *owner = nullptr);

    // "...": the insemination from the insemination selection.
    void BesamungWaehlen();
    void SetzeBesamung(const db::Value &id);

    [[nodiscard]] TDBAuswahlBox &Art() const { return *m_art; }
    [[nodiscard]] TDBAuswahlBox &Teilung() const { return *m_teilung; }
    [[nodiscard]] TFloatEdit &Anzahl() const { return *m_anzahl; }
    [[nodiscard]] QLabel &Besamung() const { return *m_besamung; }
    [[nodiscard]] QPushButton &BesamungWahl() const { return *m_wahl; }
    // The text of an insemination (three lines), "" for none.
    [[nodiscard]] static QString BesamungsText(db::Transaction &ta, int besamung);

protected:
    bool VorDemSpeichern() override;
    void NachDemSpeichern() override;
    void Geladen() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void freigeben();
    void zeigeBesamung();

    TDBAuswahlBox *m_art = nullptr;
    TDBAuswahlBox *m_teilung = nullptr;
    TFloatEdit *m_anzahl = nullptr;
    QLabel *m_besamung = nullptr;
    QPushButton *m_wahl = nullptr;
    QPushButton *m_entfernen = nullptr;
};

#pragma once

#include <controls/ZeigeModal.h>
#include <core/statistics/FGesamtbestandStatistik.h>

#include <QDialog>

#include <memory>

class TStatistikDaten;

// Opens a herd chart window in the owner's MDI area: creates it, lets it draw (oeffnen) and
// shows it; an error while drawing frees the window and passes on.
template <class Fenster, class Oeffnen>
Fenster *OeffneStatistikFenster(QWidget *owner, Oeffnen &&oeffnen)
{
    auto *fenster = new Fenster(TfrmGesamtbestandStatistik::MDIGroesseVon(owner));
    try {
        oeffnen(*fenster);
    } catch (...) {
        delete fenster;
        throw;
    }
    fenster->Anzeigen(owner);
    return fenster;
}

// Shows the selection dialog modally (init prepares it and may throw to end the action);
// true when it was confirmed.
template <class Auswahl, class Init> bool ZeigeAuswahl(QWidget *owner, Init &&init)
{
    bool ok = false;
    ZeigeModal(
        [&ok, &init](QWidget *o) {
            auto dialog = std::make_unique<Auswahl>(o);
            init(*dialog);
            QObject::connect(dialog.get(), &QDialog::accepted, [&ok] { ok = true; });
            return dialog;
        },
        owner);
    return ok;
}

// A herd chart window with a detail panel: a double click on the picture shows the values
// of the column under the mouse, a click hides them.
class TfrmStatistikMitDaten : public TfrmGesamtbestandStatistik
{
    Q_OBJECT
public:
    TfrmStatistikMitDaten(QSize mdiGroesse, int datenZeilen, QWidget *parent);
    ~TfrmStatistikMitDaten() override;

    [[nodiscard]] TStatistikDaten *Daten() const { return m_daten; }
    void StatistikClick();
    virtual void StatistikDblClick(QPoint p) = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_bild = nullptr;
    TStatistikDaten *m_daten = nullptr;
};

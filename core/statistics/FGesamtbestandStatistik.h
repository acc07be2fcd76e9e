#pragma once

#include "core/mainwindow/FHauptKind.h"
#include "core/mainwindow/Openers.h"

#include <QWidget>

#include <functional>
#include <memory>

class QImage;
class QPainter;
class TStatistik;
namespace db {
class Transaction;
}

// The base of the chart windows of the herd (pedigree, herd statistics): an MDI child that
// shows its chart as a bitmap, with a read transaction of its own (rolled back when the window
// goes) and the row-count notification of the main window on activation. Printable: the main
// window's print command calls DruckVorschau, which each chart window implements by printing
// a second chart of its class created for paper.
//
// Nothing here reads the main window: the size of the MDI client area is handed in, so the
// window and its charts also work without one (tests, printing).
class TfrmGesamtbestandStatistik : public QWidget, public THauptKind
{
    Q_OBJECT
    Q_INTERFACES(THauptKind)
public:
    explicit TfrmGesamtbestandStatistik(QSize mdiGroesse, QWidget *parent = nullptr);
    ~TfrmGesamtbestandStatistik() override;

    [[nodiscard]] bool IstDruckbar() const override { return true; }
    void DruckVorschau() override = 0;

    void SetOnAnzahlChanged(AnzahlChanged onAnzahlChanged);
    [[nodiscard]] db::Transaction &Transaktion() const;
    // The room the chart has on the screen: the MDI client area the window was made for, less
    // the frame the window draws around the picture (so a maximised window shows the chart
    // whole and needs no scroll bars).
    [[nodiscard]] QSize MDIGroesse() const;

    // The chart's drawing surface: a painter on the window's bitmap. It stays the same painter
    // when the bitmap is resized, so a chart created over it keeps drawing on the bitmap.
    [[nodiscard]] QPainter &Zeichenflaeche() const;
    [[nodiscard]] const QImage &Bild() const;
    void SetBildGroesse(QSize groesse);

    // The screen path of a chart window: BeginUpdate, Update, the bitmap sized to the chart,
    // the chart's parameters set, EndUpdate (one drawing), the picture shown. Errors while
    // drawing pass on.
    void ZeigeGrafik(TStatistik &grafik, const std::function<void()> &parameterSetzen = {});
    // Shows the bitmap again after the chart drew anew.
    void BildAktualisieren();

    // Puts the window into the MDI area of the owner (the main window or an MDI area; freed
    // when closed) and shows it; without either, shows it as a window of its own.
    void Anzeigen(QWidget *owner);
    // The size of the owner's MDI client area; an empty size without one.
    [[nodiscard]] static QSize MDIGroesseVon(const QWidget *owner);

protected:
    bool event(QEvent *event) override;

private:
    void formActivate();

    struct Private;
    std::unique_ptr<Private> d;
};

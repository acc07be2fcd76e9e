#pragma once

#include <core/statistics/FGesamtbestandStatistik.h>

#include <QDate>
#include <QDialog>

#include <memory>

class THVDateEdit;
class TBesamungsindexBestand;

// "Besamungsindex": the period of the herd's insemination-index chart (settings
// sBesamungsindexStatVon/-Bis; without a stored date the previous calendar year).
class TfrmBesamungsindexAuswahl final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBesamungsindexAuswahl(QWidget *owner = nullptr);

    THVDateEdit *von;
    THVDateEdit *bis;

    void Init();
    // OK: refuses an empty date with a message (the dialog stays open), else stores the period
    // (an end after today as today) and accepts.
    void OkClick();
};

// The MDI window of the herd's insemination-index chart.
class TfrmBesamungsindexStatistik final : public TfrmGesamtbestandStatistik
{
    Q_OBJECT
public:
    explicit TfrmBesamungsindexStatistik(QSize mdiGroesse, QWidget *parent = nullptr);
    ~TfrmBesamungsindexStatistik() override;

    // Creates the chart on the window's bitmap for the stored period and draws it.
    void Oeffnen();
    [[nodiscard]] TBesamungsindexBestand *Grafik() const { return m_grafik.get(); }
    void DruckVorschau() override;

private:
    std::unique_ptr<TBesamungsindexBestand> m_grafik;
};

// The main window's action: the period dialog, then the chart as an MDI child of the owner.
// Returns the window (null when the dialog was cancelled).
TfrmBesamungsindexStatistik *ZeigeBesamungsindexStatistik(
    QWidget *owner, const AnzahlChanged &anzahlChanged);

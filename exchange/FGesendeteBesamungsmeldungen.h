#pragma once

#include <core/FListeNormal.h>

#include <QDialog>

#include <memory>

class QComboBox;
class THVDateEdit;
class TframeInternListeWahl;
namespace db {
class DataSet;
class Transaction;
} // namespace db

// "Gesendete Besamungsmeldungen": the insemination reports sent in a period, of one station or
// all, shown or printed with a design of the built-in list chooser.
class TfrmGesendeteBesamungsmeldungen final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGesendeteBesamungsmeldungen(QWidget *owner = nullptr);
    ~TfrmGesendeteBesamungsmeldungen() override;

    THVDateEdit *von;
    THVDateEdit *bis;
    QComboBox *Station; // item data: the station's code, empty for "Alle Stationen"
    QComboBox *Sortierung; // "Besamung", "gesendet"
    TframeInternListeWahl *Designs;

    // Stores the parameters and brings the frame's SQL up to date (before a list opens).
    void UpdateData();

protected:
    void done(int result) override;

private:
    // The chosen period in order (the fields keep what the user typed).
    [[nodiscard]] std::pair<QDate, QDate> Zeitraum() const;
    void ParameterSpeichern();
    std::unique_ptr<db::Transaction> m_ta;
    std::unique_ptr<db::DataSet> m_daten;
};

// The list window of the sent reports: deleting entries and queuing a report again.
class TfrmListeGesendeteBesamungsmeldungen final : public TfrmListeNormal
{
    Q_OBJECT
public:
    explicit TfrmListeGesendeteBesamungsmeldungen(QWidget *parent = nullptr);
    void UpdateAktionen() override;
    void EintragLoeschen();
    void AlleEintraegeLoeschen();
    void MeldungErneutSenden();
};

#pragma once

#include <core/FListeNormal.h>

#include <QDialog>

#include <memory>

class QCheckBox;
class THVDateEdit;
class TframeInternListeWahl;
namespace db {
class DataSet;
class Transaction;
} // namespace db

// "Gesendete HIT Meldungen": the reports the service accepted, for a date range and a choice
// of kinds, shown or printed with a list design of the built-in list chooser.
class TfrmGesendeteHITMeldungen final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGesendeteHITMeldungen(QWidget *owner = nullptr);
    ~TfrmGesendeteHITMeldungen() override;

    THVDateEdit *von;
    THVDateEdit *bis;
    QCheckBox *Geburt;
    QCheckBox *Zugang;
    QCheckBox *Abgang;
    QCheckBox *Ausfuhr;
    QCheckBox *Tod;
    QCheckBox *Importmarkierung;
    QCheckBox *OhrmarkenNachbestellung;
    TframeInternListeWahl *Designs;

    // Stores the parameters and brings the frame's SQL up to date (before a list opens).
    void UpdateData();
    // The nine arguments of P_GET_HITGESENDET as they stand in the SQL.
    [[nodiscard]] QString Argumente() const;

protected:
    void done(int result) override;

private:
    void ParameterSpeichern();
    std::unique_ptr<db::Transaction> m_ta;
    std::unique_ptr<db::DataSet> m_daten;
};

// The list window of the sent reports, with "Eintrag löschen" and "Alle Einträge löschen".
class TfrmListeGesendeteHITMeldungen final : public TfrmListeNormal
{
    Q_OBJECT
public:
    explicit TfrmListeGesendeteHITMeldungen(QWidget *parent = nullptr);
    void UpdateAktionen() override;
    void EintragLoeschen();
    void AlleLoeschen();
};

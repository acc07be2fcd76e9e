#pragma once

#include "core/data/EinstellungTabelle.h"

#include <QDate>
#include <QDialog>

#include <memory>
#include <optional>
#include <utility>

class QLayout;
class THVDateEdit;
class TframeInternListeWahl;
namespace db {
class DataSet;
class Transaction;
} // namespace db

// The parameter dialog of a built-in list kind: a period and the dialog's own choices on top,
// the designs of the built-in list chooser below. It owns the read-only transaction and the
// data the designs show; each kind says how its parameters are stored and what its SQL is.
class TfrmInternListeDialog : public QDialog
{
    Q_OBJECT
public:
    ~TfrmInternListeDialog() override;

    THVDateEdit *von;
    THVDateEdit *bis;
    TframeInternListeWahl *Designs;

    // Stores the parameters and brings the frame's SQL up to date (before a list opens).
    void UpdateData();

protected:
    struct Art
    {
        QString objektName;
        QString titel;
        int hilfe = 0;
        QString transaktion; // the transaction's name in the trace
    };
    TfrmInternListeDialog(QWidget *owner, const Art &art);

    // Lays out the period row, the kind's own parameters (may be null) and the designs, then
    // initialises the designs. The last call of a kind's constructor, after it set Designs up.
    void Aufbauen(QLayout *parameter);

    // The period from the settings, or the given dates when none is stored.
    void ZeitraumLaden(TSettingsValue sVon, TSettingsValue sBis, std::optional<QDate> vonSonst,
        std::optional<QDate> bisSonst);
    void ZeitraumSpeichern(TSettingsValue sVon, TSettingsValue sBis) const;
    // The chosen period in order (the fields keep what the user typed).
    [[nodiscard]] std::pair<QDate, QDate> Zeitraum() const;
    // "von dd.MM.yyyy bis dd.MM.yyyy", the list's caption addition.
    [[nodiscard]] QString ZeitraumTitel() const;
    // A date for a procedure's text argument: ISO in quotes (the procedure casts it), never the
    // locale's form; NULL for none.
    [[nodiscard]] static QString DatumArgument(const QDate &datum);

    // Stores the dialog's parameters and the designs' standard choice in the settings.
    virtual void ParameterSpeichern() = 0;
    // Sets Designs->SQL, SQL_SW and TitelExt from the parameters.
    virtual void SqlSetzen() = 0;

    void done(int result) override;

private:
    std::unique_ptr<db::Transaction> m_ta;
    std::unique_ptr<db::DataSet> m_daten;
};

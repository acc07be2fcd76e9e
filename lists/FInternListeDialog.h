#pragma once

#include <core/EinstellungTabelle.h>

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

class QBoxLayout;
class THVDateEdit;
class TframeInternListeWahl;
namespace db {
class DataSet;
class Transaction;
} // namespace db

// A column a new design of a built-in list gets: on screen (width in pixels) or on paper
// (position and width in millimetres).
struct TInternSpalte
{
    QString feld;
    QString titel;
    int position = 0;
    int breite = 50;
};

// The base of the dialogs that produce a built-in list over a statement of their own (event
// list, calving journal, herd list): the design chooser `Designs` with the dialog's rows in a
// read-only transaction of its own, the choices stored before every action of the chooser and
// on closing. A subclass builds its controls, sets its columns and calls InitDesigns; it builds
// the statements in Statements and stores its choices in ParameterSpeichern.
class TfrmInternListeDialog : public QDialog
{
    Q_OBJECT
public:
    ~TfrmInternListeDialog() override;

    TframeInternListeWahl *Designs;

    // Stores the choices, builds the chooser's statements and reads the rows (what the chooser
    // calls before it shows, prints or exports).
    void UpdateData();
    [[nodiscard]] const db::DataSet &Daten() const;

protected:
    TfrmInternListeDialog(
        QWidget *owner, const QString &name, const QString &caption, int hilfe, const QString &ta);

    // Sets the chooser up for the kind and reads its designs; the layout gets the chooser last.
    void InitDesigns(QBoxLayout *layout, const QString &internArt, const QString &felder,
        const QString &standardDesigns, int betriebsstaette, bool tierListe,
        const QList<TInternSpalte> &bildschirm, const QList<TInternSpalte> &druck);

    virtual void ParameterSpeichern() = 0;
    // Sets Designs->SQL, SQL_SW and TitelExt from the choices.
    virtual void Statements() = 0;

    void done(int result) override;

    // The period row "von [..] bis [..]" for dialogs with a period.
    QBoxLayout *ZeitraumZeile(THVDateEdit *von, THVDateEdit *bis);

private:
    int m_hilfe;
    std::unique_ptr<db::Transaction> m_ta;
    std::unique_ptr<db::DataSet> m_daten;
};

// The period of two date edits in order, filled from and stored to their two settings (the
// earlier date as the start, so a reversed period is put right; no date: an empty edit).
[[nodiscard]] std::pair<QDate, QDate> Zeitraum(const THVDateEdit &von, const THVDateEdit &bis);
void ZeitraumLaden(
    THVDateEdit &von, THVDateEdit &bis, TSettingsValue vonSetting, TSettingsValue bisSetting);
void ZeitraumSpeichern(const THVDateEdit &von, const THVDateEdit &bis, TSettingsValue vonSetting,
    TSettingsValue bisSetting);
// The period of two dates in order (reversed ends are swapped; an empty end stays empty).
[[nodiscard]] std::pair<QDate, QDate> GeordneterZeitraum(const QDate &von, const QDate &bis);
// An end of a period as an SQL literal: the date, or the first/last day the engine knows for an
// empty one (an open end).
[[nodiscard]] QString ZeitraumLiteral(const QDate &datum, bool ende);
// "von dd.MM.yyyy bis dd.MM.yyyy".
[[nodiscard]] QString ZeitraumTitel(const QDate &von, const QDate &bis);

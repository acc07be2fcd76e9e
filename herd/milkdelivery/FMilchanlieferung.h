#pragma once

#include "Milchquote.h"

#include <QDialog>

#include <QDate>
#include <QList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class TDBFloatEdit;
class TFloatEdit;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// "Milchanlieferung": the dairy's statement of one month at a time, with the summary of the
// quota year (1 April to 31 March) that holds the month before today: delivered so far, its
// fat correction and what may still be delivered. The window keeps one transaction and commits
// it at every save.
class TfrmMilchanlieferung : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMilchanlieferung(QWidget *owner = nullptr);
    ~TfrmMilchanlieferung() override;

    [[nodiscard]] db::DataSet &QMilchanlieferung() const;
    [[nodiscard]] QComboBox &MonatBox() const;
    [[nodiscard]] TDBFloatEdit &Feld(const QString &spalte) const; // the edit of a column
    [[nodiscard]] QComboBox &Waehrung() const;
    [[nodiscard]] TFloatEdit &FettWert() const;
    [[nodiscard]] QPushButton &FettPlus() const;
    [[nodiscard]] QPushButton &FettMinus() const;
    // The summary's fields by name ("Anlieferung", "Fett", "FettDifferenz", "Korrektur",
    // "Korrigiert", "RestLabel", "Rest", "ProTag", "ProTagBeiFett") and the unit labels
    // ("EinheitPreis37", "EinheitPreisEigen", "EinheitMilchgeld").
    [[nodiscard]] QLabel &Anzeige(const QString &name) const;
    [[nodiscard]] const TQuotenjahr &Quotenjahr() const;

    // The month at this position of the month list; asks about unsaved changes first.
    void WaehleMonat(int index);
    void Speichern();
    void NeuerMonat();

    // The choice of "Neues Monat" among the free months (oldest first); an invalid date for
    // none. Shows the dialog; tests answer in its place.
    std::function<QDate(const QList<QDate> &)> WaehleNeuenMonat;

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ladeMonate();
    void zeigeMonat(int id, bool neu);
    bool verlasseMonat();
    void waehrungAnwenden(bool umrechnen);
    void berechne(bool ausDatenbank);
    void zeigeSumme();
    void monatsFelderAn(bool an);
    void fettWertAendern(double um);

    struct Private;
    std::unique_ptr<Private> d;
};

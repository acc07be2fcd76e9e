#pragma once

#include "KalbungRegeln.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class THVDateEdit;

// A new calving of a cow ("Kalbung") with up to three calves: the calving, an animal for each
// calf marked "Datensatz erstellen" and, when the settings ask for it, a queued birth report
// per created calf, all written together in the animal window's shared transaction and
// committed; a failure writes none of it and keeps the window's other work. The calves' ear
// tags are proposed as successors of the last one used.
class TfrmKalbungNeu : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKalbungNeu(QWidget *owner = nullptr);
    ~TfrmKalbungNeu() override;

    // normal: false for a calving without insemination; neuesTier: a new animal is being
    // entered (no ear-tag proposals); tier, gebDat, trocken: the mother.
    void Init(bool normal, bool neuesTier, int tier, const QDate &gebDat, const QDate &trocken);

    // "Ok": checks, writes, commits and closes with OK; a refusal keeps the dialog open.
    void OkClick();
    void SetzeAnzahl(int anzahl); // "Anzahl Kälber"

    [[nodiscard]] THVDateEdit *Datum() const;
    [[nodiscard]] QComboBox *Verlauf() const;
    [[nodiscard]] QLineEdit *Nummer(int kalb) const; // 0-based
    [[nodiscard]] QRadioButton *Maennlich(int kalb) const;
    [[nodiscard]] QRadioButton *Weiblich(int kalb) const;
    [[nodiscard]] QCheckBox *Datensatz(int kalb) const;
    [[nodiscard]] QPlainTextEdit *Bemerkung() const;
    [[nodiscard]] QDate MinDatum() const;
    [[nodiscard]] int KalbungId() const; // of the saved calving, 0 before

protected:
    // Closed while the last commit's outcome is unknown: looks the calving up and tells the
    // farmer (stored, or not stored with the offer to keep the dialog open, or still unknown).
    void done(int result) override;

private:
    [[nodiscard]] QList<TKalb> kaelber() const;

    struct Private;
    std::unique_ptr<Private> d;
};

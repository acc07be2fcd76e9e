#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class THVDBcxGrid;
struct TPlatzZeile;

// "Platz Korrektur": puts the milkings of one milking (morning or evening) and one side of the
// parlour back on the right cows. Step 1 picks the first cow of a pass, step 2 the last, step 3
// shows the pass by stall with the empty stalls filled in and lets the user put another cow on
// a stall ("Kuh hier ersetzen"). Everything happens in the dialog's own transaction: committed
// on "Ok", rolled back on "Abbrechen" or when the window is closed.
class TfrmMelkenPlatzKorrektur final : public QDialog
{
    Q_OBJECT
public:
    enum TKorrekturSchritte { ksErsteKuh, ksLetzteKuh, ksKorrektur };

    explicit TfrmMelkenPlatzKorrektur(QWidget *owner = nullptr);
    ~TfrmMelkenPlatzKorrektur() override;

    // The day to correct; starts at the first step (loads its list).
    void GeheZuTag(const QDate &datum);

    // The buttons' actions; errors reach the caller (the buttons hand them to the handler).
    void WeiterClick();
    void ZurueckClick();
    void KuhErsetzenClick();

    // Commits on OK (a failing commit is reported and the dialog stays open), else rolls back.
    void done(int result) override;

    [[nodiscard]] TKorrekturSchritte Schritt() const;
    [[nodiscard]] const QList<TPlatzZeile> &Zeilen() const; // the rows the grid shows
    [[nodiscard]] QLabel *Info() const;
    [[nodiscard]] QComboBox *Melkzeit() const;
    [[nodiscard]] QComboBox *Seite() const;
    [[nodiscard]] THVDBcxGrid *Liste() const;
    [[nodiscard]] QPushButton *Weiter() const;
    [[nodiscard]] QPushButton *Zurueck() const;
    [[nodiscard]] QPushButton *KuhErsetzen() const;
    [[nodiscard]] QPushButton *Ok() const;
    [[nodiscard]] QPushButton *Abbrechen() const;

private:
    void setzeSchritt(TKorrekturSchritte schritt);
    void ladeDurchgang();
    void zeigeZeilen(int fokus);
    [[nodiscard]] int gewaehlteZeile() const;

    struct Private;
    std::unique_ptr<Private> d;
};

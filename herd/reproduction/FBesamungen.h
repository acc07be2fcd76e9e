#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct TPortion;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TBemerkungsWahl;
class TDBHVBaseEdit;
class TDBHVDateEdit;
class THVDBcxGrid;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// baEdit: an existing insemination (or, with id -1, a new row with a given number); baNeu: a new
// insemination; baNeuTier: a new one while a new animal is entered ("n. Bes." enters the next).
enum TBesamungenArt : int { baEdit, baNeu, baNeuTier };

// A station's insemination-certificate number to store once the insemination is committed.
struct TScheinNummer
{
    QString station; // code
    int nummer = 0;
    friend bool operator==(const TScheinNummer &, const TScheinNummer &) = default;
};
// Stores the numbers as the stations' certificate numbers (one settings update).
void ScheinNummernSpeichern(const QList<TScheinNummer> &nummern);

// An insemination of an animal ("Besamungen"): bought in ("Fremdbesamung") or own with a semen
// portion of the farm's containers ("Eigenbesamung", offered when own insemination is set up:
// at least one station in the settings). A new own insemination books the portion's use, queues
// the report for the station and proposes the certificate number. On the animal window's
// shared transaction each post is committed at once (retaining); on another transaction (the
// calving edit) the caller commits and then stores AusstehendeScheinNummern().
class TfrmBesamungen : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBesamungen(QWidget *owner = nullptr);
    ~TfrmBesamungen() override;

    // Before Init: the insemination, the bull list and the statements use this transaction.
    void SetzeTransaktion(db::Transaction &transaktion);
    // kalbung <= 0: the current lactation; else the one ending with that calving.
    void Init(int tier, const QDate &gebDat, int kalbung, TBesamungenArt art, int id, int nr);

    std::function<void()> OnBesamungUpdate; // after every saved insemination

    // Certificate numbers of inseminations posted in a transaction the caller commits.
    [[nodiscard]] const QList<TScheinNummer> &AusstehendeScheinNummern() const;

    // The buttons' actions (also for tests).
    void OkClick();
    void NaechsteBesamungClick(); // "n. Bes."
    void PortionWaehlen(); // "..."
    void SetzeEigenbesamung(bool eigen); // the radio buttons
    // Takes over a chosen portion: its bull, ejaculate and test-bull flag, its station and the
    // proposed certificate number.
    void UebernehmePortion(const TPortion &portion);

    [[nodiscard]] db::DataSet &QBesamung() const;
    [[nodiscard]] db::DataSet &QStiere() const;
    [[nodiscard]] int AktPortion() const; // -1: none
    [[nodiscard]] QString PortionText() const;
    [[nodiscard]] QComboBox *Portionsteilung() const;
    [[nodiscard]] QRadioButton *Eigenbesamung() const;
    [[nodiscard]] QRadioButton *Fremdbesamung() const;
    [[nodiscard]] TDBHVBaseEdit *StierEdit() const;
    [[nodiscard]] TDBHVDateEdit *DatumEdit() const;
    [[nodiscard]] QWidget *ScheinNrEdit() const;
    [[nodiscard]] QPushButton *NaechsteButton() const;
    [[nodiscard]] TBemerkungsWahl *Bemerkungen() const;

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Ui;
    struct Private;
    void baueOberflaeche();
    void neueZeile(bool mitNummer);
    void speichern();
    void eingabeAufstellen();
    [[noreturn]] void nachFehler(bool eingefuegt);
    void nachPost(int besamungId);
    void testBesamung(db::DataSet &q);
    void updateEigenbesamung();
    void stierlisteLaden();
    void bemerkungenLaden();
    void portionAnzeigen();
    void setzeScheinNummer();
    void stierUebernehmen();
    [[nodiscard]] bool eigenAn() const; // own insemination set up
    [[nodiscard]] bool eigen() const; // a new own insemination
    [[nodiscard]] bool neu() const;

    std::unique_ptr<Ui> ui;
    std::unique_ptr<Private> d;
};

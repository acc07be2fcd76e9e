#pragma once

#include "FListeBestandsbuch.h"

#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;
class THVDateEdit;

// What the stock-book dialog opens; tests put their own in place.
struct TBestandsbuchDienste
{
    std::function<void(bool vorschau, const QDate &von, const QDate &bis)> Drucken;
    std::function<void(QWidget *owner, const QDate &von, const QDate &bis)> Anzeigen;
    std::function<void(QWidget *owner, const QDate &von, const QDate &bis)> Buchen;
};
TBestandsbuchDienste &BestandsbuchDienste();

// "Bestandsbuch": chooses the period (remembered in the settings) and shows, previews or prints
// the stock book, or books the entries not yet booked, all at once or one by one.
class TfrmBestandsbuch : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBestandsbuch(QWidget *owner = nullptr);
    ~TfrmBestandsbuch() override;

    [[nodiscard]] THVDateEdit &VonEdit() const;
    [[nodiscard]] THVDateEdit &BisEdit() const;
    [[nodiscard]] QPushButton &AlleBuchenKnopf() const;
    [[nodiscard]] QPushButton &EinzelnBuchenKnopf() const;

    // Stores the period, the earlier date as its start.
    void SpeichereZeitraum();
    // The stored period.
    [[nodiscard]] QDate Von() const;
    [[nodiscard]] QDate Bis() const;
    // Disables the booking buttons when no entry of the whole stock book waits for booking.
    void PruefeUngebuchte();

    void Anzeigen();
    void Vorschau();
    void Drucken();
    void AlleBuchen();
    void EinzelnBuchen();

protected:
    void done(int result) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// "Bestandsbuch, buchen": the entries of the period in state J, as they were when the window
// opened; "Buchen" books the focused one at once.
class TfrmBestandsbuchBuchen : public TfrmListeBestandsbuch
{
    Q_OBJECT
public:
    explicit TfrmBestandsbuchBuchen(QWidget *parent = nullptr);
    ~TfrmBestandsbuchBuchen() override;

    void LadeZeitraum(const QDate &von, const QDate &bis) override;
    // Books the focused entry; it leaves the list.
    void Buchen();
    [[nodiscard]] QPushButton &BuchenKnopf() const;

private:
    void Filtern();

    struct Private;
    std::unique_ptr<Private> d;
};

// Shows the booking window for the period modally and frees it.
void BestandsbuchBuchen(QWidget *owner, const QDate &von, const QDate &bis);

#pragma once

#include <core/lists/FListe.h>
#include <core/lists/ListenGrid.h>

#include <QDate>

#include <memory>

struct ExportTabelle;

// The stock-book grid: a cancelled entry (status index 3) is struck out on light red in every
// cell; the status column shows the picture of N, J or B (S as B).
class TBestandsbuchGrid : public THVDBcxGridBovaro
{
    Q_OBJECT
public:
    explicit TBestandsbuchGrid(QWidget *parent = nullptr);

    // After the columns were built: finds the status column and sizes the rows to the longest
    // administration list of the data (two lines at least, five at most).
    void InitStatus();
    // The status index of a row (-1 without a status column).
    [[nodiscard]] int Status(int sourceRow) const;

protected:
    bool StatusZeichnen(
        QPainter *painter, const QStyleOptionViewItem &zelle, int sourceRow, int column) override;

private:
    int m_statusIdx = -1; // FStatusIdx
};

// The stock book of a period on screen (MDI child): one entry per grid row, go to the animal,
// reload, print, preview, export. The booking window derives from it.
class TfrmListeBestandsbuch : public TfrmListe
{
    Q_OBJECT
public:
    explicit TfrmListeBestandsbuch(QWidget *parent = nullptr);
    ~TfrmListeBestandsbuch() override;

    // Loads the entries of the period (an invalid date leaves that end open).
    virtual void LadeZeitraum(const QDate &von, const QDate &bis);

    [[nodiscard]] TBestandsbuchGrid *Liste() const;
    [[nodiscard]] QDate Von() const;
    [[nodiscard]] QDate Bis() const;
    // The design the grid is built from (also the export's columns).
    [[nodiscard]] static QList<ListenDesignZeile> Design();
    // The rows shown, as the export writes them: the visible columns and the state.
    [[nodiscard]] ExportTabelle ExportDaten() const;

    [[nodiscard]] int GetAnzahlZeilen() const override;
    void UpdateAktionen() override;
    void Drucken() override;
    void DruckVorschau() override;
    void Exportieren() override;

protected:
    void PositionMerken() override;
    void PositionWiederherstellen() override;
    void ZuTierGehen() override;
    void InitGrid();
    void SetzeZeitraum(const QDate &von, const QDate &bis);
    // The stock-book rows of the period; with nurUngebucht only the entries in state J.
    [[nodiscard]] static QString DatenSql(bool nurUngebucht);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Creates the list window for the period as an MDI child of the owner (main window or MDI
// area), maximised, with the row-count notification. A failure frees it and shows a message.
TfrmListeBestandsbuch *ZeigeListeBestandsbuch(
    QWidget *owner, const AnzahlChanged &onAnzahlChanged, const QDate &von, const QDate &bis);

// The three state pictures (N, J, B) of the stock book's status column.
[[nodiscard]] const ImageList &BestandsbuchStatusBilder();

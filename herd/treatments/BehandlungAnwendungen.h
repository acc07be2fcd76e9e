#pragma once

#include <controls/HVGrids.h>

#include <QDate>

#include <functional>

namespace db {
class DataSet;
}

// The administrations of a treatment as an editable grid over their DataSet: "Datum" (typed
// dd.mm.yyyy, "..." for the date dialog, Up/Down a day later/earlier, F12 the program date),
// "Verabreichung" and "Menge" (free text with pick lists). Enter goes Datum -> Verabreichung
// -> Menge -> post and next row; on the last row the owner's AmEnde decides. The grid never
// adds rows itself.
class TAnwendungenGrid final : public THVCustomGrid
{
    Q_OBJECT
public:
    explicit TAnwendungenGrid(QWidget *parent = nullptr);
    ~TAnwendungenGrid() override;

    void setDataSet(db::DataSet &anwendungen);
    void setMengen(const QStringList &mengen);
    [[nodiscard]] static QStringList Verabreichungen();

    // Enter in "Menge" on the last row, after the row was posted.
    std::function<void()> AmEnde;
    // Enter in "Menge" posts the row through this (the dialog's post with its checks).
    std::function<void()> Posten;

    // Steps the date of the current row (days) or sets it (F12: the program date).
    void DatumSchritt(int tage);
    void DatumHeute();
    // The date dialog "Datum wählen" for the current row.
    void DatumWaehlen();
    // Enter in the current column.
    void EnterGedrueckt();

    // A typed text in "Datum" that is no date: it stays in the cell as typed, and the dialog
    // stores nothing until it is mended. Row -1: none.
    struct UngueltigesDatum
    {
        int row = -1;
        QString text;
    };
    [[nodiscard]] const UngueltigesDatum &Ungueltig() const { return m_ungueltig; }
    // Before the administrations are stored: names the text that is no date ("31.02.2024 ist
    // kein gültiges Datum"), puts the focus on its cell and ends with the silent abort.
    void DatumPruefen();

    [[nodiscard]] THVCellEditor cellEditor(int row, int column) const override;
    [[nodiscard]] bool istZelleReadOnly(int row, int column) const override;
    void setCellText(int row, int column, const QString &text) override;

protected:
    void updateProp() override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void setzeDatum(const QDate &datum);
    [[nodiscard]] QDate zeilenDatum() const;
    bool datumTaste(int key);

    db::DataSet *m_ds = nullptr;
    UngueltigesDatum m_ungueltig;
    QStringList m_mengen;
};

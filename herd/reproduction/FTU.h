#pragma once

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class TBemerkungsWahl;
class TDBHVDateEdit;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// A pregnancy check ("Trächtigkeitsuntersuchung") of an animal, new or edited: date, result,
// examiner and remark, checked against today, the birth and the lactation. Works in the animal
// window's shared transaction (committed retaining after the post) unless another one is set.
class TfrmTU : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTU(QWidget *owner = nullptr);
    ~TfrmTU() override;

    // Before Init: the check is written in this transaction, which the caller commits.
    void SetzeTransaktion(db::Transaction &transaktion);
    // kalbung <= 0: the current lactation; neu inserts a check, else the check id is shown.
    void Init(int tier, const QDate &gebDat, int kalbung, int id, bool neu);

    std::function<void()> OnBesamungUpdate; // after every post

    [[nodiscard]] db::DataSet &QTU() const;
    [[nodiscard]] QStringList Untersucher() const; // the examiners offered
    [[nodiscard]] TBemerkungsWahl *Bemerkungen() const;
    [[nodiscard]] TDBHVDateEdit *DatumEdit() const;

    // "Ok": post (checks first) and close with OK; a refused post keeps the dialog open.
    void OkClick();

protected:
    void done(int result) override;

private:
    void testTU(db::DataSet &q);

    struct Private;
    std::unique_ptr<Private> d;
};

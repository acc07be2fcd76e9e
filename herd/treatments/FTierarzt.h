#pragma once

#include <QFrame>

#include <functional>
#include <memory>

class QPushButton;
class TLongWordList;
class THVDBcxGrid;
class TfrmBehandlungEdit;

namespace db {
class DataSet;
}

// The treatments of one animal, or the group treatments entered here for a set of animals,
// with "Neu", "Bearbeiten", "Buchen" and "Löschen"/"Stornieren". The list reads in a
// transaction of its own that stays open between loads; every write runs in the data module's
// TATierarztEdit and is committed or rolled back at once (a failure is reported and undoes
// the whole action). Every open frame follows the data module's TierarztChange.
class TframeTierarzt final : public QFrame
{
    Q_OBJECT
public:
    explicit TframeTierarzt(QWidget *parent = nullptr);
    ~TframeTierarzt() override;

    // tiere empty or null: one animal (InitTier); else group mode for these animals (the list
    // is borrowed and must outlive the frame), the first of them is the dialog's animal.
    void Init(const TLongWordList *tiere);
    void InitTier(int tierId); // reload without commit
    void TierarztChange(); // reload after committing the list's transaction

    void BehandlungBearbeiten(bool neu);
    void BuchenClick();
    void LoeschenClick();

    // How the treatment dialog is shown (tests answer it); returns the modal result.
    std::function<int(TfrmBehandlungEdit &)> DialogZeigen;

    [[nodiscard]] THVDBcxGrid *Liste() const;
    [[nodiscard]] db::DataSet &QListe() const;
    [[nodiscard]] QPushButton *NeuButton() const;
    [[nodiscard]] QPushButton *BearbeitenButton() const;
    [[nodiscard]] QPushButton *BuchenButton() const;
    [[nodiscard]] QPushButton *LoeschenButton() const;
    [[nodiscard]] int TierID() const;
    [[nodiscard]] QList<int> GruppenBehandlungen() const;

Q_SIGNALS:
    void geladen(); // after every reload

private:
    void baueListe();
    void laden(bool mitCommit);
    void zeileGeaendert();
    [[nodiscard]] QString stand() const; // of the current row, empty read as N
    [[nodiscard]] int gruppe(int row) const;
    [[nodiscard]] QVariant listenWert(int row, int spalte) const;
    // Runs work in TATierarztEdit and commits; any failure rolls back and passes on.
    void schreiben(const std::function<void()> &arbeit);

    struct Private;
    std::unique_ptr<Private> d;
};

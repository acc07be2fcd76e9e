#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;
class THVDBcxGrid;

namespace db {
class DataSet;
}

// "Besamungscontainer": the farm's own semen stock as three cascading lists: the deliveries,
// the portions of the focused delivery (with the stock left) and the uses of the focused
// portion. Each level is edited in a small dialog of its own; deletions commit at once.
class TfrmContainer : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmContainer(QWidget *owner = nullptr);
    ~TfrmContainer() override;

    // Reloads the three lists; the ids are the rows to focus, -1 keeps the focused row.
    void Aktualisieren(int lieferung, int portion, int verwendung);

    void LieferungNeu();
    void LieferungBearbeiten();
    void LieferungLoeschen();
    void PortionNeu();
    void PortionBearbeiten();
    void PortionLoeschen();
    void VerwendungNeu();
    void VerwendungBearbeiten();
    void VerwendungLoeschen();
    void ZumTier();

    [[nodiscard]] db::DataSet &QLieferungen() const;
    [[nodiscard]] db::DataSet &QPortionen() const;
    [[nodiscard]] db::DataSet &QVerwendungen() const;
    [[nodiscard]] THVDBcxGrid &GridLieferungen() const;
    [[nodiscard]] THVDBcxGrid &GridPortionen() const;
    [[nodiscard]] THVDBcxGrid &GridVerwendungen() const;
    // The buttons by name ("LieferungNeu", ..., "ZumTier").
    [[nodiscard]] QPushButton &Knopf(const QString &name) const;

    // Tests answer the edit dialogs here instead of a person: called with the prepared dialog
    // instead of exec(); returns its modal result.
    std::function<int(QDialog &)> ZeigeEditDialog;

protected:
    void done(int result) override;

private:
    void ladePortionen(int fokus);
    void ladeVerwendungen(int fokus);
    void knoepfeAnpassen();
    void loesche(const QString &sql, int id);

    struct Private;
    std::unique_ptr<Private> d;
};

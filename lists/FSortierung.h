#pragma once

#include <QDialog>

#include <memory>

class QListWidget;

// The order of the list menu or of the button bar ("Sortierung"): moves a list up or down;
// "Ok" stores the new positions, "Abbrechen" leaves all as they were.
class TfrmSortierung : public QDialog
{
    Q_OBJECT
public:
    TfrmSortierung(QWidget *owner, bool menue);
    ~TfrmSortierung() override;

    [[nodiscard]] QListWidget &Liste() const;
    void Hoch();
    void Runter();
    void Ok();

private:
    void tauschen(int richtung);
    void laden(int id);

    struct Private;
    std::unique_ptr<Private> d;
};

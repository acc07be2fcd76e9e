#pragma once

#include <QDate>
#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QPushButton;
class THVDateEdit;

// After an import with master data: removes old animals through
// P_ERST_ALTE_TIERE_LOESCHEN
// ("Ausführen") or leaves everything as it is ("Überspringen"). The animals the import has
// just created (neueTiere) are never removed: the delivery brought them.
class TfrmImportNachbearbeitung final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmImportNachbearbeitung(
        QWidget *owner = nullptr, std::vector<int> neueTiere = {});
    ~TfrmImportNachbearbeitung() override;

    // The procedure's parameters as the boxes say: a date only when its box is
    // checked and enabled; LOM_FALSCH "T" or "F".
    struct Parameter
    {
        std::optional<QDate> alterDatum;
        std::optional<QDate> abgangDatum;
        QString lomFalsch;
    };
    [[nodiscard]] Parameter Parameterwerte() const;

    // Runs the procedure in the dialog's transaction, commits, tells and closes
    // with OK. A failure is rolled back and passes on; the dialog stays open.
    void AusfuehrenClick();

    [[nodiscard]] QCheckBox *AlteTiere() const;
    [[nodiscard]] QCheckBox *GeborenVor() const;
    [[nodiscard]] QCheckBox *AbgegangenVor() const;
    [[nodiscard]] QCheckBox *UngueltigeLOM() const;
    [[nodiscard]] THVDateEdit *AlterDatum() const;
    [[nodiscard]] THVDateEdit *AbgangDatum() const;

private:
    void freigeben();

    struct Private;
    std::unique_ptr<Private> d;
};

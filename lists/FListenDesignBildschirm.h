#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;

// "Listen Design Bildschirm-Ausgabe": how each output field of a design is shown in the list
// window (width, title, alignment, visibility, line, heading, format or fixed value) and the
// minimal record height. Edits are stored by "Test" and when the dialog closes.
class TfrmListenDesignBildschirm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmListenDesignBildschirm(QWidget *owner = nullptr);
    ~TfrmListenDesignBildschirm() override;

    // internSql: the built-in window's SELECT (empty for a user list).
    void Init(int liste, const QString &internSql);

    [[nodiscard]] QListWidget &Felder() const;
    [[nodiscard]] QStackedWidget &Seiten() const; // 0 "Bearbeiten", 1 "Hinweis"
    [[nodiscard]] QLineEdit &Titel() const;
    [[nodiscard]] QLineEdit &FormatWert() const;
    [[nodiscard]] QLabel &FormatLabel() const;
    [[nodiscard]] QCheckBox &MinimaleHoehe() const;
    void Speichern(); // writes the edits, keeps the transaction open
    void Test();

protected:
    void done(int result) override;

private:
    void zeileZeigen(int zeile);
    void zeileMerken();

    struct Private;
    std::unique_ptr<Private> d;
};

void ZeigeListenDesignBildschirm(QWidget *owner, int liste, const QString &internSql);

#pragma once

#include <QDialog>

#include <exception>
#include <memory>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TBackupRestore;

// What the backup, restore and automatic-backup windows share: one engine (FBackDM) set up
// from the settings object, the progress label and its handler, and the error log line.
class TfrmSicherungBasis : public QDialog
{
    Q_OBJECT
public:
    ~TfrmSicherungBasis() override;

    [[nodiscard]] TBackupRestore &FBackDM() const { return *m_backDM; }
    [[nodiscard]] QLabel *Fortschritt() const { return m_fortschritt; }

protected:
    // sicherungsverzeichnis: the folder of the default archive name.
    TfrmSicherungBasis(QWidget *parent, const QString &sicherungsverzeichnis);

    // Text from the engine: the new label, or "..." for one more dot.
    void fortschritt(const QString &text);
    // The failure into the log ("class: message") and "Fehler!" into the label.
    void fehlerProtokollieren(const std::exception &e);
    // A row "caption" with a widget in the grid.
    void zeile(QGridLayout *grid, const QString &caption, QWidget *feld);
    // The file edit with its "..." button (a tool button with the hint).
    QWidget *dateiFeld(QLineEdit *edit, const std::function<void()> &waehlen);
    QPushButton *knopf(const QString &name, const QString &text);

private:
    std::unique_ptr<TBackupRestore> m_backDM;
    QLabel *m_fortschritt;
};

// The folder of manual backups: the setting, or the data folder's "sicherung" when the setting
// still names a Windows drive or is empty.
[[nodiscard]] QString SicherungsOrdner(const QString &einstellung, const QString &datenverzeichnis);

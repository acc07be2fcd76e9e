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
    // "Ausführen", "Protokoll anzeigen" (disabled at first) and "Schließen"; null in a window
    // without buttons.
    [[nodiscard]] QPushButton *Start() const { return m_start; }
    [[nodiscard]] QPushButton *Protokoll() const { return m_protokoll; }
    [[nodiscard]] QPushButton *Schliesen() const { return m_schliessen; }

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
    // The head line, the grid and, when asked, the three buttons; "Schließen" closes and
    // "Protokoll" shows the engine's log.
    void aufbauen(QWidget *kopf, QGridLayout *grid, bool mitKnoepfen);

private:
    std::unique_ptr<TBackupRestore> m_backDM;
    QLabel *m_fortschritt;
    QPushButton *m_start = nullptr;
    QPushButton *m_protokoll = nullptr;
    QPushButton *m_schliessen = nullptr;
};

// The folder of manual backups: the setting, or the data folder's "sicherung" when the setting
// still names a Windows drive or is empty.
[[nodiscard]] QString SicherungsOrdner(const QString &einstellung, const QString &datenverzeichnis);

// A button of the backup and information windows: two lines high, not the default button.
[[nodiscard]] QPushButton *FensterKnopf(QWidget *parent, const QString &name, const QString &text);

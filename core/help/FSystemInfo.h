#pragma once

#include <QDialog>

#include <functional>

class QLabel;

// "System-Informationen": where the program and its database are, its version, the operating
// system; opens the data folder, the file-version list, and runs a database script chosen by
// the user after a warning.
class TfrmSystemInfo final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSystemInfo(QWidget *parent = nullptr);

    // Chooses the script file (the open dialog; tests put their own in place).
    std::function<QString(QWidget *)> SkriptSelect;

    [[nodiscard]] QLabel *Datenbank() const { return m_datenbank; }
    void AdvBitBtn1Click(); // "Datenbankskript-ausführen"
    void AdvBitBtn2Click(); // "Explorer starten": the data folder in the file manager

private:
    QLabel *m_datenbank;
};

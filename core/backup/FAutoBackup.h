#pragma once

#include "FSicherungBasis.h"

// "Automatische Datensicherung": the backup the program makes by itself (before an update is
// handed over). Shown without buttons while it runs; a failure is shown with the log and goes
// no further.
class TfrmAutoBackup final : public TfrmSicherungBasis
{
    Q_OBJECT
public:
    explicit TfrmAutoBackup(QWidget *parent = nullptr);

    // Backs up into datei, or into the next file of the automatic rotation when it is empty.
    // True when the archive was made.
    static bool Execute(const QString &datei);

    // At the program's end: when the settings ask for the daily backup and none was made today,
    // backs up into the next file of the rotation and records the day. True when it backed up.
    static bool TagesSicherung();

    [[nodiscard]] QLabel *Datei() const { return m_datei; }
    bool ausfuehren(const QString &datei);

private:
    QLabel *m_datei;
};

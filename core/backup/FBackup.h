#pragma once

#include "FSicherungBasis.h"

// "Datensicherung": one backup per opening of the window into the file shown in the edit
// (by default the backup folder and the time the window opened). An existing file is replaced
// only when it was chosen in the file dialog (which asked); otherwise the backup is refused.
class TfrmBackup final : public TfrmSicherungBasis
{
    Q_OBJECT
public:
    explicit TfrmBackup(QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *Sicherungsdatei() const { return m_datei; }

    void StartClick();

private:
    void waehlen();

    QLineEdit *m_datei;
    QString m_bestaetigt; // chosen in the file dialog, which asks before an existing file
};

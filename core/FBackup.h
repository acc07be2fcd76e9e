#pragma once

#include "FSicherungBasis.h"

// "Datensicherung": one backup per opening of the window into the file shown in the edit
// (by default the backup folder and the time the window opened).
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
};

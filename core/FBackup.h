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
    [[nodiscard]] QPushButton *Start() const { return m_start; }
    [[nodiscard]] QPushButton *Schliesen() const { return m_schliessen; }
    [[nodiscard]] QPushButton *Protokoll() const { return m_protokoll; }

    void StartClick();

private:
    void waehlen();

    QLineEdit *m_datei;
    QPushButton *m_start;
    QPushButton *m_schliessen;
    QPushButton *m_protokoll;
};

#pragma once

#include "FSicherungBasis.h"

#include <functional>

class QCheckBox;

// What a restore does to the running program around the swap of the database file. The
// program's own (RuecksicherungProgramm.cpp) disconnects the data module and, afterwards, runs
// the schema check, reconnects and refreshes the main window; tests put their own in place.
struct TRuecksicherungUmgebung
{
    std::function<void()> ProgrammSchliessen;
    std::function<void()> ProgrammOeffnen; // throws EBackupError when the program cannot go on
    std::function<void()> ProgrammBeenden; // after a failure that left no connection
};
TRuecksicherungUmgebung &RuecksicherungUmgebung();

// "Datenrücksicherung": replaces the farm's data by the state of a backup archive, after the
// designed questions; optionally the settings file of the archive too.
class TfrmRestore final : public TfrmSicherungBasis
{
    Q_OBJECT
public:
    explicit TfrmRestore(QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *Sicherungsdatei() const { return m_datei; }
    [[nodiscard]] QCheckBox *RechnerEinstellungen() const { return m_rechner; }

    void StartClick();

private:
    bool fragen(QString &kommentar);
    void ausfuehren();
    void waehlen();

    QLineEdit *m_datei;
    QCheckBox *m_rechner;
};

#pragma once

#include <core/lists/FInternListeDialog.h>

// "Kalbe-Journal": the calvings of a period, one row each with the animal, the calving, up to
// six inseminations, the last bull, the dry-off and the expected calving, in the designs of the
// built-in list kind "KALBEJOURNAL".
class TfrmKalbeJournal final : public TfrmInternListeDialog
{
    Q_OBJECT
public:
    explicit TfrmKalbeJournal(QWidget *owner = nullptr);

protected:
    void ParameterSpeichern() override;
    void SqlSetzen() override;
};

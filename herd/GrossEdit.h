#pragma once

#include <controls/DBHVBaseEdit.h>

// Ear-tag and herd-book numbers are kept in capitals, whatever is typed.
class GrossEdit final : public TDBHVBaseEdit
{
public:
    using TDBHVBaseEdit::TDBHVBaseEdit;

protected:
    void writeText(const QString &text) override
    {
        const QString gross = text.toUpper();
        if (gross != this->text()) {
            const int pos = cursorPosition();
            setText(gross);
            setCursorPosition(pos);
        }
        TDBHVBaseEdit::writeText(gross);
    }
};

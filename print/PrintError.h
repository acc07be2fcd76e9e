#pragma once

#include <QString>

#include <stdexcept>

// A print that could not be done, with the German sentence for the user.
class PrintError : public std::runtime_error
{
public:
    explicit PrintError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

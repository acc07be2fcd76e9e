#pragma once

#include <QString>

#include <stdexcept>

class QWidget;

// A check before the post failed: thrown by a dialog's before-post hook with the German text
// to show and the field to focus (may be null).
struct Validierungsfehler : std::runtime_error
{
    Validierungsfehler(const QString &t, QWidget *f)
        : std::runtime_error("Validierung")
        , text(t)
        , feld(f)
    {
    }
    QString text;
    QWidget *feld;
};

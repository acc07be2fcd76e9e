#pragma once

#include <QString>
#include <QStringList>

// Starting the program when the user logs on. On Linux an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/hv-bovaro.desktop); tests use a double.
class Autostart
{
public:
    virtual ~Autostart() = default;

    [[nodiscard]] virtual bool isEnabled() const = 0;
    // Throws std::runtime_error (German) when the entry cannot be written.
    virtual void enable(const QString &program, const QStringList &arguments) = 0;
    // Removes the entry when there is one.
    virtual void disable() = 0;
};

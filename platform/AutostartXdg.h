#pragma once

#include <platform/Autostart.h>

// The XDG autostart entry of the program: a .desktop file in the autostart folder.
class AutostartXdg final : public Autostart
{
public:
    // folder empty: $XDG_CONFIG_HOME/autostart (~/.config/autostart).
    explicit AutostartXdg(QString folder = {});

    [[nodiscard]] bool isEnabled() const override;
    void enable(const QString &program, const QStringList &arguments) override;
    void disable() override;

    [[nodiscard]] QString entryPath() const;
    // The Exec value for program and arguments, quoted as the Desktop Entry rules ask.
    [[nodiscard]] static QString execLine(const QString &program, const QStringList &arguments);

private:
    QString m_folder;
};

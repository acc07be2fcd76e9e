#pragma once

#include <platform/Autostart.h>

#include <QString>
#include <QStringList>

// Records what the settings ask of the autostart entry, instead of the desktop's.
class FakeAutostart final : public Autostart
{
public:
    struct State
    {
        bool enabled = false;
        QString program;
        QStringList arguments;
    };
    explicit FakeAutostart(State &state)
        : m_state(state)
    {
    }
    bool isEnabled() const override { return m_state.enabled; }
    void enable(const QString &program, const QStringList &arguments) override
    {
        m_state = {true, program, arguments};
    }
    void disable() override { m_state.enabled = false; }

private:
    State &m_state;
};

#pragma once

#include <QList>
#include <QString>

#include <utility>

// The variables of one script run: name=value pairs in the order first set. Names are
// looked up ignoring case; setting a name again replaces its value.
class ScriptVariables
{
public:
    void set(const QString &name, const QString &value);
    [[nodiscard]] QString value(const QString &name) const; // "" when unset
    [[nodiscard]] const QList<std::pair<QString, QString>> &entries() const { return m_entries; }

private:
    QList<std::pair<QString, QString>> m_entries;
};

// Replaces, variable by variable in list order, each "%name%" by the value (case-sensitive).
void ErsetzeVariablen(QString &text, const ScriptVariables &variables);

/*
 * Keeps script variables in a plain list searched from the front, and puts their values into
 * script text.
 */
#include "ScriptVariables.h"

void ScriptVariables::set(const QString &name, const QString &value)
{
    for (auto &entry : m_entries) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({name, value});
}

QString ScriptVariables::value(const QString &name) const
{
    for (const auto &entry : m_entries) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return {};
}

void ErsetzeVariablen(QString &text, const ScriptVariables &variables)
{
    // Later variables also act on values just inserted: with A="%B%" set before B="1", "%A%" ends
    // as "1".
    for (const auto &[name, value] : variables.entries())
        text.replace(u'%' + name + u'%', value);
}

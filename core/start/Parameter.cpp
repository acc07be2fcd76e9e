/*
 * Sorts the arguments into two lists once; the queries are then exact, case-sensitive lookups in
 * them.
 */
#include "Parameter.h"

TParameter::TParameter(const QStringList &argumente, bool caseSensitiv)
    : m_caseSensitiv(caseSensitiv)
{
    Init(argumente);
}

void TParameter::Init(const QStringList &argumente)
{
    // Emptied first, so a second Init replaces the old arguments.
    m_paramList.clear();
    m_switchList.clear();
    for (qsizetype i = 1; i < argumente.size(); ++i) {
        const QString &argument = argumente.at(i);
        const bool isSwitch
            = argument.startsWith(QLatin1Char('-')) || argument.startsWith(QLatin1Char('/'));
        // Only one leading character is cut: "-dbupdate" is stored as "DBUPDATE", but "--debug" as
        // "-DEBUG".
        QString name = isSwitch ? argument.mid(1) : argument;
        if (!m_caseSensitiv)
            name = name.toUpper();
        (isSwitch ? m_switchList : m_paramList).append(name);
    }
}

bool TParameter::IsSwitch(const QString &name) const
{
    return m_switchList.contains(name);
}

bool TParameter::IsParam(const QString &name) const
{
    return m_paramList.contains(name);
}

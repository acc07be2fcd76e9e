#pragma once

#include <QString>
#include <QStringList>

// The command line: switches (an argument beginning with "-" or "/", stored without that
// character) and parameters (any other argument). Unless case-sensitive, names are stored in
// upper case, so callers ask for "DEBUG" whatever the user typed. The arguments come split by
// the system; quotes are not glued together again.
class TParameter
{
public:
    // argumente as QCoreApplication::arguments(): the first (the program) is not looked at.
    explicit TParameter(const QStringList &argumente, bool caseSensitiv = false);

    void Init(const QStringList &argumente);
    [[nodiscard]] bool IsSwitch(const QString &name) const;
    [[nodiscard]] bool IsParam(const QString &name) const;
    [[nodiscard]] const QStringList &SwitchList() const { return m_switchList; }
    [[nodiscard]] const QStringList &ParamList() const { return m_paramList; }

private:
    QStringList m_paramList;
    QStringList m_switchList;
    bool m_caseSensitiv;
};

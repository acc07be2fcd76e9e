#pragma once

// The pieces of a test's surroundings that any test program can use without the data module:
// an environment variable set for a while (e.g. the program date HV_BOVARO_HEUTE, 2024-03-15
// in every test program), the data folder and breed rows.
// Testumgebung.h puts them together with the data module and the settings.

#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <stdexcept>

// An environment variable set for the object's life and given back afterwards (unset again
// when it was unset before).
class Umgebungsvariable
{
public:
    Umgebungsvariable(const char *name, const QByteArray &wert)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_alt = qgetenv(name);
        qputenv(name, wert);
    }
    ~Umgebungsvariable()
    {
        if (m_alt)
            qputenv(m_name, *m_alt);
        else
            qunsetenv(m_name);
    }
    Umgebungsvariable(const Umgebungsvariable &) = delete;
    Umgebungsvariable &operator=(const Umgebungsvariable &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_alt;
};

// A temporary folder as the program's data folder (HV_BOVARO_HOME: Bovaro.ini, logs, the
// data files), so that no test reads or writes the user's own.
class Datenordner : public QTemporaryDir
{
public:
    Datenordner()
    {
        if (!isValid())
            throw std::runtime_error("Datenordner: no temporary folder");
        m_variable.emplace("HV_BOVARO_HOME", QFile::encodeName(path()));
    }

private:
    std::optional<Umgebungsvariable> m_variable;
};

// A row of T_RASSEN; the defaults are the Fleckvieh most tests use.
struct Rasse
{
    int id = 1;
    QString bezeichnung = QStringLiteral("Fleckvieh");
    QString verwendet = QStringLiteral("T");
    QString kurz = QStringLiteral("FV");
    int kalbBesamen = 450;
    int naechstesRindern = 21;
    int kuhBesamen = 60;
    int traechtigUntersuchung = 42;
    int trockenstellen = 220;
    int sollKalben = 290;

    void anlegen(db::Transaction &ta) const
    {
        db::Query q(ta,
            QStringLiteral("INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
                           "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
                           "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) VALUES (:ID, "
                           ":BEZ, :VERW, :KURZ, :KB, :NR, :KUB, :TU, :TR, :SK)"));
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("BEZ"), bezeichnung);
        q.setParam(QStringLiteral("VERW"), verwendet);
        q.setParam(QStringLiteral("KURZ"), kurz);
        q.setParam(QStringLiteral("KB"), kalbBesamen);
        q.setParam(QStringLiteral("NR"), naechstesRindern);
        q.setParam(QStringLiteral("KUB"), kuhBesamen);
        q.setParam(QStringLiteral("TU"), traechtigUntersuchung);
        q.setParam(QStringLiteral("TR"), trockenstellen);
        q.setParam(QStringLiteral("SK"), sollKalben);
        q.execute();
    }
};

// The breeds in one transaction of the connection, committed.
inline void RassenAnlegen(db::Database &datenbank, const QList<Rasse> &rassen)
{
    db::Transaction ta(datenbank);
    for (const Rasse &r : rassen)
        r.anlegen(ta);
    ta.commit();
}

#pragma once

#include <db/Database.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

// A seat in a process of its own: this test program started again on one hidden test
// (AndererSitzProzess.DISABLED_Lauf, in tests/core/data/ServerSitzeTest.cpp), which
// runs the lines it is sent ("SQL ...", "COMMIT", "ENDE") on its own connection and answers
// each with "SITZ OK" or "SITZ FEHLER <code>".
class AndererSitz
{
public:
    AndererSitz(const QString &datenbank, const db::Credentials &benutzer)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BOVARO_SITZ_DB"), datenbank);
        env.insert(QStringLiteral("BOVARO_SITZ_BENUTZER"), benutzer.user);
        env.insert(QStringLiteral("BOVARO_SITZ_PASSWORT"), benutzer.password);
        m_prozess.setProcessEnvironment(env);
        m_prozess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_prozess.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=AndererSitzProzess.DISABLED_Lauf")});
        EXPECT_TRUE(m_prozess.waitForStarted(10000));
    }
    ~AndererSitz()
    {
        if (m_prozess.state() == QProcess::Running) {
            (void)befehl(QStringLiteral("ENDE"));
            if (!m_prozess.waitForFinished(20000))
                m_prozess.kill();
        }
    }
    AndererSitz(const AndererSitz &) = delete;
    AndererSitz &operator=(const AndererSitz &) = delete;

    QString befehl(const QString &zeile)
    {
        m_prozess.write((zeile + u'\n').toUtf8());
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < 30000) {
            while (m_prozess.canReadLine()) {
                const QString antwort = QString::fromUtf8(m_prozess.readLine()).trimmed();
                if (antwort.startsWith(QStringLiteral("SITZ ")))
                    return antwort.mid(5);
            }
            if (m_prozess.state() != QProcess::Running)
                return QStringLiteral("BEENDET");
            m_prozess.waitForReadyRead(100);
        }
        return QStringLiteral("KEINE ANTWORT");
    }

private:
    QProcess m_prozess;
};


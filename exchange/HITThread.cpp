/*
 * Holds the queue of one exchange and starts its run. The owner loads the connection data and
 * appends commands and queries before start(); from then on a Lauf object inside run() works the
 * queue off. Terminate() only raises the interruption flag, so the run ends at its next check of
 * it. An exception that escapes the run is kept in m_laufFehler and passed to the log event.
 */
#include "HITThread.h"

#include "HITThreadLauf.h"

#include <common/HVDebug.h>
#include <core/data/Grundeinstellungen.h>

#include <QCoreApplication>

#include <exception>

THITVerbindung HITVerbindungAusEinstellungen()
{
    THITVerbindung v;
    v.primAdr = Einstellungen->GetValueString(sHITPrimAddr).trimmed();
    v.primIP = Einstellungen->GetValueString(sHITPrimIP).trimmed();
    v.backAdr = Einstellungen->GetValueString(sHITSekAddr).trimmed();
    v.backIP = Einstellungen->GetValueString(sHITSekIP).trimmed();
    v.normPort = quint16(Einstellungen->GetValueInt(sHITNormPort));
    v.testPort = quint16(Einstellungen->GetValueInt(sHITTestPort));
    v.normServer = Einstellungen->GetValueBool(sHITNormServer);
    return v;
}

QString HITNichtSendbareZeichen(const QString &wert)
{
    QString zeichen;
    for (const QChar c : wert) {
        // The contains() test keeps each character once: "Müßü" gives "üß", and a pure ASCII value
        // gives an empty string.
        if (c.unicode() > 0x7f && !zeichen.contains(c))
            zeichen += c;
    }
    return zeichen;
}

THITThread::THITThread(QObject *parent)
    : QThread(parent)
{
}

THITThread::~THITThread()
{
    // The owner stops and waits before it lets go; this is the last resort. The run may be
    // waiting for the main thread, so the main thread keeps serving while it waits.
    requestInterruption();
    // Returns true at once for a thread that was never started, so the loop then ends without
    // serving events.
    while (!wait(10))
        QCoreApplication::processEvents();
}

void THITThread::setVerbindung(const THITVerbindung &verbindung)
{
    m_verbindung = verbindung;
}

void THITThread::AddBefehl(const THITPBefehl &befehl, int datNr, bool vorne)
{
    TMeldungen e;
    e.IstBefehl = true;
    e.Befehl = befehl;
    e.DatNr = datNr;
    // Front entries overtake everything waiting; two in a row go out in reverse order of their
    // adding.
    if (vorne)
        m_befehle.push_front(std::move(e));
    else
        m_befehle.push_back(std::move(e));
}

void THITThread::AddAnfrage(const THITPQuery &anfrage, const QString &text)
{
    TMeldungen e;
    e.IstBefehl = false;
    e.Query = anfrage;
    e.QueryText = text;
    e.DatNr = -1;
    m_befehle.push_back(std::move(e));
}

void THITThread::ResetBefehle()
{
    m_befehle.clear();
}

const THITPBefehl &THITThread::LetzterBefehl() const
{
    return m_letzterBefehl;
}

void THITThread::Terminate()
{
    requestInterruption();
}

void THITThread::run()
{
    // The thread's boundary: whatever escapes the run is logged and shown in the transfer log.
    QString fehler;
    try {
        Lauf lauf(*this);
        lauf.ausfuehren();
        return;
    } catch (const std::exception &e) {
        fehler = QString::fromLocal8Bit(e.what());
    } catch (...) {
        fehler = QStringLiteral("unbekannter Fehler");
    }
    DebugMsgAlways("HIT-Thread: " + fehler.toStdString());
    // Set before the blocking call below, so the log handler can already read LaufFehler().
    m_laufFehler = QStringLiteral("Interner Fehler bei der Übertragung: ") + fehler;
    // Blocks until the main thread has shown the line, so finished cannot come before it.
    QMetaObject::invokeMethod(
        this,
        [this, fehler] {
            if (m_ereignisse.OnProtokoll)
                m_ereignisse.OnProtokoll(QStringLiteral("Fehler: ") + fehler, paFehler);
        },
        Qt::BlockingQueuedConnection);
}

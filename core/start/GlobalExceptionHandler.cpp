/*
 * Turns an escaped exception into log lines and one message box. handle() rethrows the stored
 * exception to get its class and raw text for the log; text() then rethrows it once more to choose
 * the user's sentence, with datenbankText() for database errors. Two file-wide flags decide
 * whether the box appears: callers set one while the session ends, and handle() sets the other
 * while its box is open.
 */
#include "GlobalExceptionHandler.h"

#include <common/HVDebug.h>
#include <controls/DBTools.h>
#include <controls/Meldungen.h>
#include <controls/SilentAbort.h>
#include <db/Error.h>

#include <cxxabi.h>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

namespace {

bool sitzungEndetFlag = false;
bool zeigtMeldung = false;

// __cxa_demangle returns a buffer from malloc, so the unique_ptr must release it with std::free.
// When demangling fails, the mangled name is returned instead.
std::string typName(const std::type_info &typ)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(typ.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typ.name());
}

// Always written, also without the DEBUG switch: the box tells the user to look there.
void protokolliere(const std::string &klasse, const QString &meldung)
{
    DebugMsgAlways(std::string(59, '!'));
    DebugMsgAlways("");
    DebugMsgAlways("Exception: " + klasse);
    DebugMsgAlways(meldung.toUtf8().toStdString());
    DebugMsgAlways("");
    DebugMsgAlways(std::string(59, 'x'));
}

QString datenbankText(const db::Error &e)
{
    // The text DBFehlerText finds goes before the general sentences below. A blank one counts as
    // not found, so it cannot lead to an empty box.
    QString text;
    if (DBFehlerText(e, text) && !text.trimmed().isEmpty())
        return text;
    // A connection fault is answered before the lock and engine checks, because its sentence must
    // say what happens to unsaved input. Only None goes on to those checks.
    switch (e.connectionFault()) {
    case db::Error::ConnectionFault::None:
        break;
    case db::Error::ConnectionFault::Lost:
        return QStringLiteral(
            "Die Verbindung zum Datenbank-Server ist unterbrochen (Netzwerk oder Server).\n"
            "Was Sie noch nicht gespeichert haben, bleibt im Fenster. Sobald der Server wieder "
            "erreichbar ist, verbindet sich das Programm beim nächsten Schritt von selbst neu; "
            "speichern Sie dann noch einmal.");
    case db::Error::ConnectionFault::NoAnswer:
        return QStringLiteral(
            "Der Datenbank-Server antwortet nicht. Das Warten wurde abgebrochen.\n"
            "Was Sie noch nicht gespeichert haben, bleibt im Fenster. Sobald der Server wieder "
            "antwortet, verbindet sich das Programm beim nächsten Schritt von selbst neu; "
            "speichern Sie dann noch einmal.");
    case db::Error::ConnectionFault::Unknown:
        return QStringLiteral(
            "Der Datenbank-Server hat auf das Speichern nicht geantwortet. Ob die Daten "
            "gespeichert wurden, ist nicht sicher.\n"
            "Ihre Eingaben bleiben im Fenster. Sobald der Server wieder erreichbar ist, "
            "speichern Sie noch einmal: ein Datensatz wird dabei zuerst gesucht und nicht "
            "doppelt gespeichert. Prüfen Sie, was gespeichert ist, bevor Sie etwas neu "
            "eingeben.");
    case db::Error::ConnectionFault::WorkLost:
        return QStringLiteral(
            "Die Verbindung zum Datenbank-Server war unterbrochen und ist wiederhergestellt.\n"
            "Änderungen, die vor der Unterbrechung noch nicht gespeichert waren, sind dabei "
            "verloren gegangen. Bitte prüfen Sie die Daten und geben Sie sie neu ein.");
    }
    // Must stand before the engine check: a lock conflict that is also an engine error would
    // otherwise end in the general sentence at the bottom.
    if (e.isLockConflict())
        return QStringLiteral("Die Daten werden gerade an einem anderen Arbeitsplatz bearbeitet.\n"
                              "Bitte versuchen Sie es in einem Augenblick noch einmal.");
    if (!e.isEngineError())
        return e.message(); // our own German text
    return QStringLiteral("Die Datenbank hat einen Fehler gemeldet (%1).\n"
                          "Die Einzelheiten stehen in der Datei debug.txt.")
        .arg(e.operation());
}

} // namespace

QString GlobalExceptionHandler::text(const std::exception_ptr &exception)
{
    // The first matching clause wins, so the special classes stand before std::runtime_error. A
    // std::out_of_range is a logic_error and matches none of them: the user reads the general
    // sentence, while handle() has logged its what().
    try {
        std::rethrow_exception(exception);
    } catch (const SilentAbort &) {
        return {};
    } catch (const db::Error &e) {
        return datenbankText(e);
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Der Arbeitsspeicher reicht nicht aus.");
    } catch (const std::runtime_error &e) {
        // Our own exceptions carry German text (UTF-8).
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Im Programm ist ein unerwarteter Fehler aufgetreten.\n"
                              "Die Einzelheiten stehen in der Datei debug.txt.");
    }
}

void GlobalExceptionHandler::handle(const std::exception_ptr &exception) noexcept
{
    try {
        std::string klasse = "unknown";
        QString meldung;
        // An exception not derived from std::exception keeps the class "unknown" and an empty text
        // in the log.
        try {
            std::rethrow_exception(exception);
        } catch (const SilentAbort &) {
            return;
        } catch (const std::exception &e) {
            // typeid on the reference gives the class that was thrown, not std::exception.
            klasse = typName(typeid(e));
            meldung = QString::fromUtf8(e.what());
        } catch (...) {
        }
        protokolliere(klasse, meldung);
        // One box at a time: an exception while the box is open (a repaint that keeps failing)
        // is logged only.
        if (sitzungEndetFlag || zeigtMeldung)
            return;
        // Set before the box opens, because events delivered meanwhile can lead back into
        // handle(). It must be reset on the way out, also in the outer catch, or no later error
        // would be shown.
        zeigtMeldung = true;
        const QString text = GlobalExceptionHandler::text(exception);
        // A box that fails is caught here, so that the failure is logged and the flag is still
        // reset below.
        try {
            ZeigeFehler(text);
        } catch (...) {
            DebugMsgAlways("GlobalExceptionHandler: the message could not be shown");
        }
        zeigtMeldung = false;
    } catch (...) {
        zeigtMeldung = false; // a handler that throws would end the program
    }
}

void GlobalExceptionHandler::setSitzungEndet(bool endet)
{
    sitzungEndetFlag = endet;
}

bool GlobalExceptionHandler::sitzungEndet()
{
    return sitzungEndetFlag;
}

QString GlobalExceptionHandler::klassenName(const std::exception &e)
{
    return QString::fromStdString(typName(typeid(e)));
}

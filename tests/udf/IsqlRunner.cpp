/*
 * Runs SQL through an isql-fb child process and turns the printed output back into values. werte()
 * wraps each expression in a SELECT that prints a numbered row, ausfuehren() puts the connection
 * and, on the first run, the database creation in front, and isql() feeds the script to the
 * process. The database file stays between runs, so later scripts see what earlier ones committed.
 */
#include "IsqlRunner.h"

#include "UdfScript.h"

#include <QProcess>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string isql(const std::string &eingabe)
{
    QProcess prozess;
    // Error messages must arrive in order among the rows, because werte() assigns them by their
    // position.
    prozess.setProcessChannelMode(QProcess::MergedChannels);
    prozess.start(QStringLiteral("isql-fb"),
        {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("ISO8859_1")});
    if (!prozess.waitForStarted(30000))
        throw std::runtime_error("isql-fb cannot be started");
    prozess.write(eingabe.data(), static_cast<qint64>(eingabe.size()));
    // The end of input is what lets isql finish after the last statement.
    prozess.closeWriteChannel();
    if (!prozess.waitForFinished(240000))
        throw std::runtime_error("isql-fb does not finish");
    // The exit code is not looked at; a failed statement shows only in this text.
    const QByteArray ausgabe = prozess.readAll();
    return std::string(ausgabe.constData(), static_cast<size_t>(ausgabe.size()));
}

// Gives the empty text for a file that cannot be opened as well as for an empty one.
std::string dateiInhalt(const std::string &pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    if (!in)
        return {};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

IsqlDatenbank::IsqlDatenbank()
    : m_pfad(m_ordner.filePath(QStringLiteral("udf.fdb")).toStdString())
{
}

std::string IsqlDatenbank::ausfuehren(const std::string &skript, const std::string &benutzer) const
{
    // The database is created by the first run: every start of the embedded engine costs
    // about a second, so creating and using it share one.
    std::string anlegen;
    if (!m_angelegt) {
        // One transaction for all declarations: far fewer forced writes than one per statement.
        anlegen = "SET AUTODDL OFF;\nCREATE DATABASE '" + m_pfad
            + "' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET ISO8859_1;\n"
            + ohneSkriptSprache(udfSkriptDatei()) + "COMMIT;\nSET AUTODDL ON;\n";
        m_angelegt = true;
    }
    // The creation runs as SYSDBA, so the script needs this CONNECT to run as the given user.
    return isql(anlegen + "CONNECT '" + m_pfad + "' USER '" + benutzer + "';\n" + skript);
}

std::vector<IsqlDatenbank::Wert> IsqlDatenbank::werte(
    const std::vector<std::string> &ausdruecke, const std::string &benutzer) const
{
    // One row per expression: "#i|=value|" or "#i|~|" for NULL; line breaks made visible so
    // that each row stays on one output line.
    std::string skript = "SET HEADING OFF;\n";
    for (size_t i = 0; i < ausdruecke.size(); ++i) {
        // The "=" tells a real value from NULL: the text "~" prints as "=~", the empty text as
        // "=". The closing bar marks where the value ends, before any padding.
        skript += "SELECT '#" + std::to_string(i) + "|' || COALESCE('=' || REPLACE(REPLACE("
            + "CAST((" + ausdruecke[i] + ") AS VARCHAR(8191)), ASCII_CHAR(13), '\\r'), "
            + "ASCII_CHAR(10), '\\n'), '~') || '|' FROM RDB$DATABASE;\n";
    }
    const std::string ausgabe = ausfuehren(skript, benutzer);

    std::vector<Wert> ergebnis(ausdruecke.size());
    std::istringstream zeilen(ausgabe);
    std::string zeile;
    std::string fehler;
    size_t naechster = 0;
    while (std::getline(zeilen, zeile)) {
        // First and last bar, so that bars within the value survive. In "#0|=abc|" they stand at 2
        // and 7, and the four characters between them are "=abc".
        const size_t ende = zeile.rfind('|');
        const size_t trenner = zeile.find('|');
        // Anything that is not a result row counts as message text, blank lines aside.
        if (zeile.rfind('#', 0) != 0 || ende == std::string::npos || trenner == ende) {
            if (zeile.find_first_not_of(' ') != std::string::npos)
                fehler += zeile + "\n";
            continue;
        }
        const size_t index = std::stoul(zeile.substr(1, trenner - 1));
        // Statements without a row failed; their messages came before this row.
        for (; naechster < index && naechster < ergebnis.size(); ++naechster)
            ergebnis[naechster].fehler = fehler.empty() ? "no row" : fehler;
        // Messages printed before this row must not be charged to a later expression.
        fehler.clear();
        if (index >= ergebnis.size())
            continue;
        Wert &wert = ergebnis[index];
        wert.ok = true;
        const std::string inhalt = zeile.substr(trenner + 1, ende - trenner - 1);
        // For NULL ok is true and text is left as it was made.
        if (inhalt != "~")
            wert.text = inhalt.substr(1);
        naechster = index + 1;
    }
    // Failures after the last printed row have no later row to reveal them.
    for (; naechster < ergebnis.size(); ++naechster)
        ergebnis[naechster].fehler = fehler.empty() ? "no row" : fehler;
    return ergebnis;
}

// No value becomes the bare word NULL, an empty one becomes ''. Quotes are doubled: it's gives
// 'it''s'.
std::string sqlText(const std::optional<std::string> &text)
{
    if (!text)
        return "NULL";
    std::string literal = "'";
    for (const char c : *text) {
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    return literal + "'";
}

// Returns the empty text when the installed library equals the built one byte for byte, otherwise
// a message to show.
std::string installierteBibliothekPruefen()
{
    const char *wurzel = std::getenv("FIREBIRD");
    if (wurzel == nullptr)
        return "FIREBIRD is not set: the engine would use the system's settings";
    const std::string installiert = std::string(wurzel) + "/UDF/bovaro_udf.so";
    const std::string gebaut = dateiInhalt(BOVARO_UDF_BUILT);
    // Checked before the comparison, since two unreadable files would both read as empty and look
    // equal.
    if (gebaut.empty())
        return "the build has no " BOVARO_UDF_BUILT;
    if (dateiInhalt(installiert) != gebaut)
        return installiert + " is missing or not this build's library: build again";
    return {};
}

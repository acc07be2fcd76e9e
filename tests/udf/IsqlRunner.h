#pragma once

#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

// A fresh database in a temporary folder, created with isql-fb on the embedded engine (by the
// first run) and given the server function declarations of schema/objects/020-udf.sql.
// Texts are Latin-1 bytes.
class IsqlDatenbank
{
public:
    IsqlDatenbank();

    struct Wert
    {
        bool ok = false; // the statement ran
        std::optional<std::string> text; // nullopt: NULL
        std::string fehler; // isql's message when the statement failed
    };
    // Evaluates each SQL expression in its own statement of one isql run, as the given user.
    std::vector<Wert> werte(
        const std::vector<std::string> &ausdruecke, const std::string &benutzer = "SYSDBA") const;
    // Runs a script (after connecting) and returns isql's output, errors merged.
    std::string ausfuehren(const std::string &skript, const std::string &benutzer = "SYSDBA") const;

    const std::string &pfad() const { return m_pfad; }

private:
    QTemporaryDir m_ordner;
    std::string m_pfad;
    mutable bool m_angelegt = false;
};

// A Latin-1 text as an SQL string literal; NULL for nullopt.
std::string sqlText(const std::optional<std::string> &text);

// The library in the engine root's UDF/ must be this build's: empty when it is, else the reason.
std::string installierteBibliothekPruefen();

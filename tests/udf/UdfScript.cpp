/*
 * Renders the SQL declarations of the server functions from the table udf::kDeklarationen and
 * reads the script file of the source tree, so that the two can be compared byte by byte.
 * udfDeklarationsSkript() joins one block per function with separator lines; ohneSkriptSprache()
 * takes such a script and leaves plain SQL. There is no shared state, and the order of the table
 * is the order of the script.
 */
#include "UdfScript.h"

#include <udf/UdfDeclarations.h>

#include <fstream>
#include <sstream>

namespace {

std::string cstring(int groesse)
{
    return "CSTRING(" + std::to_string(groesse) + ") CHARACTER SET ISO8859_1";
}

// NULL after the type lets the server hand SQL NULL to the library as a null pointer.
std::string argument(const udf::Argument &a)
{
    switch (a.art) {
    case udf::Art::Text:
        return cstring(a.groesse) + " NULL";
    case udf::Art::Integer:
        return "INTEGER";
    case udf::Art::Double:
        return "DOUBLE PRECISION";
    case udf::Art::Timestamp:
        return "TIMESTAMP NULL";
    case udf::Art::Blob:
        return "BLOB";
    }
    return {};
}

std::string block(const udf::Deklaration &d)
{
    const std::string name(d.name);
    std::string text = "TEST: FUNCTION(" + name + ")\nDECLARE EXTERNAL FUNCTION " + name + "\n";
    std::string argumente;
    for (int i = 0; i < d.anzahl; ++i)
        argumente += (i ? ",\n    " : "    ") + argument(d.argumente[i]);
    // The result buffer is declared as an additional last parameter. RETURNS PARAMETER counts from
    // 1, so with two arguments the buffer is parameter 3.
    if (d.ergebnis == udf::Ergebnis::Puffer)
        argumente += (d.anzahl ? ",\n    " : "    ") + cstring(d.groesse);
    if (!argumente.empty())
        text += argumente + "\n";
    switch (d.ergebnis) {
    case udf::Ergebnis::Puffer:
        text += "    RETURNS PARAMETER " + std::to_string(d.anzahl + 1) + "\n";
        break;
    case udf::Ergebnis::TextRef:
        text += "    RETURNS " + cstring(d.groesse) + "\n";
        break;
    case udf::Ergebnis::Integer:
        text += "    RETURNS INTEGER BY VALUE\n";
        break;
    case udf::Ergebnis::BigInt:
        text += "    RETURNS BIGINT BY VALUE\n";
        break;
    case udf::Ergebnis::Timestamp:
        text += "    RETURNS TIMESTAMP\n";
        break;
    }
    text += "    ENTRY_POINT '" + name + "' MODULE_NAME '" + std::string(udf::kModul) + "';\n";
    text += "GRANT EXECUTE ON FUNCTION " + name + " TO PUBLIC;\n";
    return text;
}

} // namespace

std::string udfDeklarationsSkript()
{
    std::string skript;
    for (const udf::Deklaration &d : udf::kDeklarationen) {
        // The separator stands between blocks, not before the first or after the last.
        if (!skript.empty())
            skript += "-=#=-\n";
        skript += block(d);
    }
    return skript;
}

std::string ohneSkriptSprache(const std::string &skript)
{
    std::istringstream in(skript);
    std::string zeile;
    std::string sql;
    while (std::getline(in, zeile)) {
        // Both marks are recognised at the start of a line only; all other lines are kept
        // unchanged.
        if (zeile.rfind("TEST:", 0) == 0 || zeile.rfind("-=#=-", 0) == 0)
            continue;
        sql += zeile + "\n";
    }
    return sql;
}

std::string udfSkriptDatei()
{
    // Binary mode keeps line ends as they are, so a difference in them shows up too.
    std::ifstream in(BOVARO_SOURCE_DIR "/schema/objects/020-udf.sql", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

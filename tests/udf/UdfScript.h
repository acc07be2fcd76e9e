#pragma once

#include <string>

// The declaration script of the server functions as it must stand in schema/objects/020-udf.sql,
// rendered from the one table in udf/UdfDeclarations.h.
std::string udfDeklarationsSkript();
// The script as plain SQL for isql: without the script language's test lines and separators.
std::string ohneSkriptSprache(const std::string &skript);
// The file as it is in the source tree.
std::string udfSkriptDatei();

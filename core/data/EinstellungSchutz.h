#pragma once

#include <QString>

// Stored form of the passwords among the settings: "{HVP1}" and base64 of a random salt and
// the UTF-8 text masked with a key stream (SHA-256 of a key built into the program, the salt
// and a counter). It keeps a password out of sight of anyone who looks at the settings file,
// the settings table, a backup or a screen; it is no protection against someone who has the
// program (every seat must read the table value without a secret of its own).
namespace EinstellungSchutz {

[[nodiscard]] QString schuetzen(const QString &klartext); // "" stays ""
// The clear text; a value stored earlier in clear comes back unchanged.
[[nodiscard]] QString lesen(const QString &gespeichert);
[[nodiscard]] bool istGeschuetzt(const QString &gespeichert);

} // namespace EinstellungSchutz

#pragma once

#include <QString>

class QWidget;

// The program's help: German pages of our own (resources/help), one per help context, opened in
// the desktop's browser. A window names its page by its help context (SetzeHilfeKontext); the
// pages and the table of contexts (kontexte.txt) are built into the program and copied into the
// data folder ("hilfe") when first opened, so the browser can follow their links.

void SetzeHilfeKontext(QWidget *fenster, int kontext);
// The context of the window or of its nearest parent that has one; 0 for none.
[[nodiscard]] int HilfeKontext(const QWidget *fenster);

// The page of a context, possibly with a section ("seite.html#abschnitt"); the contents page for
// a context without a page of its own.
[[nodiscard]] QString HilfeSeite(int kontext);

// Opens the page of the context in the browser. Throws std::runtime_error (German) when the
// pages cannot be written or no browser takes them.
void ZeigeHilfe(int kontext);

namespace HilfeKontexte {
inline constexpr int Inhalt = 1;
inline constexpr int SchnellerEinstieg = 100;
inline constexpr int Support = 200;
inline constexpr int Hauptfenster = 3000;
} // namespace HilfeKontexte

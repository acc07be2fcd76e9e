#pragma once

class QTranslator;

// Qt's own dialogs and widgets in German whatever the machine's language: the file and print
// dialogs, the calendar, the buttons of Qt's boxes. Sets German as Qt's default locale and
// installs Qt's German translation (qtbase_de.qm of the system's Qt). Returns the installed
// translator, owned by the application; nullptr when the translation is not installed (the
// dialogs then stay in English, which is logged).
QTranslator *DeutscheQtOberflaeche();

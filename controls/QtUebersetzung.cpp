/*
 * Switches Qt to German in two steps: first the default locale, which stays set even if the second
 * step fails, then the translator for Qt's own texts.
 */
#include "QtUebersetzung.h"

#include <common/HVDebug.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *DeutscheQtOberflaeche()
{
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    QLocale::setDefault(deutsch);
    auto *uebersetzung = new QTranslator(QCoreApplication::instance());
    const QString ordner = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!uebersetzung->load(deutsch, QStringLiteral("qtbase"), QStringLiteral("_"), ordner)
        || !QCoreApplication::installTranslator(uebersetzung)) {
        DebugMsg("Qt's German translation (qtbase_de.qm) is missing in " + ordner.toStdString()
            + "; Qt's dialogs stay in English.");
        // Otherwise the unused translator would live on as the application's child.
        delete uebersetzung;
        return nullptr;
    }
    return uebersetzung;
}

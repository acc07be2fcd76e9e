/*
 * Opens help pages in the browser, chosen by a context number. SetzeHilfeKontext stores the number
 * as a dynamic property on a window, HilfeKontext finds the nearest one up the parent chain, and
 * ZeigeHilfe maps a number to its page. The pages live in the program's resources, which a browser
 * cannot read, so ZeigeHilfe first writes them to the data folder.
 */
#include "Hilfe.h"

#include <platform/AppFolders.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <stdexcept>

// Outside any namespace: Q_INIT_RESOURCE declares the resource's init function.
static void initHilfeResourcen()
{
    Q_INIT_RESOURCE(FHaupt);
}

namespace {

constexpr char kontextEigenschaft[] = "hilfeKontext";
const QString quelle = QStringLiteral(":/hilfe");
const QString inhaltSeite = QStringLiteral("inhalt.html");

const QHash<int, QString> &kontexte()
{
    // Read once, on the first call. If the list cannot be opened the table stays empty and
    // HilfeSeite() answers with inhalt.html for any number.
    static const QHash<int, QString> tabelle = [] {
        initHilfeResourcen();
        QHash<int, QString> t;
        QFile datei(quelle + QStringLiteral("/kontexte.txt"));
        if (!datei.open(QIODevice::ReadOnly))
            return t;
        const QStringList zeilen = QString::fromUtf8(datei.readAll()).split(u'\n');
        for (const QString &zeile : zeilen) {
            // simplified() also drops a trailing CR and repeated blanks. Lines that are not a
            // number and one word are skipped; a repeated number keeps its last page.
            const QStringList teile = zeile.simplified().split(u' ');
            bool ok = false;
            const int kontext = teile.value(0).toInt(&ok);
            if (ok && teile.size() == 2)
                t.insert(kontext, teile.at(1));
        }
        return t;
    }();
    return tabelle;
}

// Copies every page into the data folder, rewriting only what changed.
QString schreibeSeiten()
{
    initHilfeResourcen();
    const QString ziel = QDir(AppFolders::dataFolder()).filePath(QStringLiteral("hilfe"));
    AppFolders::ensureExists(ziel);
    const QStringList dateien = QDir(quelle).entryList(QDir::Files);
    for (const QString &name : dateien) {
        QFile ein(quelle + u'/' + name);
        if (!ein.open(QIODevice::ReadOnly))
            continue;
        const QByteArray inhalt = ein.readAll();
        QFile aus(QDir(ziel).filePath(name));
        if (aus.open(QIODevice::ReadOnly) && aus.readAll() == inhalt)
            continue;
        // A QFile that is still open for reading cannot be opened again for writing.
        aus.close();
        if (!aus.open(QIODevice::WriteOnly | QIODevice::Truncate) || aus.write(inhalt) < 0)
            throw std::runtime_error(
                QStringLiteral("Die Hilfeseite %1 kann nicht geschrieben werden.")
                    .arg(aus.fileName())
                    .toStdString());
    }
    return ziel;
}

} // namespace

void SetzeHilfeKontext(QWidget *fenster, int kontext)
{
    fenster->setProperty(kontextEigenschaft, kontext);
}

int HilfeKontext(const QWidget *fenster)
{
    for (const QWidget *w = fenster; w; w = w->parentWidget()) {
        // An unset property reads as 0, so the search goes on to the parent.
        const int kontext = w->property(kontextEigenschaft).toInt();
        if (kontext > 0)
            return kontext;
    }
    return 0;
}

QString HilfeSeite(int kontext)
{
    return kontexte().value(kontext, inhaltSeite);
}

void ZeigeHilfe(int kontext)
{
    const QString ordner = schreibeSeiten();
    // A context may name a section of a page ("seite.html#abschnitt").
    const QString ziel = HilfeSeite(kontext);
    const qsizetype raute = ziel.indexOf(u'#');
    // For "seite.html#abschnitt" raute is 10 and the path gets the first 10 characters; without a
    // # it is -1 and left(-1) returns the whole name. Left in the path, the # would be encoded as
    // part of the file name.
    QUrl seite = QUrl::fromLocalFile(QDir(ordner).filePath(ziel.left(raute)));
    if (raute >= 0)
        seite.setFragment(ziel.mid(raute + 1));
    if (!QDesktopServices::openUrl(seite))
        throw std::runtime_error(
            "Die Hilfe kann nicht angezeigt werden: Es ist kein Browser eingerichtet.");
}

/*
 * Tests starting programs and opening documents through StarteDatei, and telling zip files by
 * their content through IstZipDatei. Each test builds its files in a QTemporaryDir of its own.
 * Started scripts leave their result in a file that waitForFile waits for, while documents and
 * addresses end up in a UrlRecorder, registered as Qt's handler so that no real desktop program
 * opens.
 */
#include <controls/DateiTools.h>

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The extra permissions are added to those the file got on creation, so it stays readable and
// writable. A failed ASSERT only leaves this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &content, QFileDevice::Permissions extra = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    if (extra)
        f.setPermissions(f.permissions() | extra);
}

// Stands in for the desktop's handlers of addresses and documents.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder()
    {
        // Handlers are registered for the whole process and called by method name, so open has to
        // remain a slot with exactly that name.
        for (const char *scheme : {"https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlRecorder() override
    {
        // Qt would otherwise go on calling an object that no longer exists.
        for (const char *scheme : {"https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// Waits, without polling, until path appears (the started program renames its output into
// place when done); gives up after a generous minute.
bool waitForFile(const QString &path)
{
    // The directory is watched because the file itself does not exist yet and could not be
    // watched.
    QFileSystemWatcher watcher({QFileInfo(path).absolutePath()});
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(60000);
    // The watcher is set up before this first check, so a file arriving in between still ends the
    // loop. The directory also changes when the temporary output appears, hence the fresh check
    // after each wake-up. The single-shot timer turns inactive once it has fired, which ends the
    // waiting.
    while (!QFile::exists(path) && deadline.isActive())
        loop.exec();
    return QFile::exists(path);
}

} // namespace

TEST(IstZipDatei, ChecksTheFirstFourBytes)
{
    QTemporaryDir dir;
    struct Row
    {
        const char *name;
        QByteArray content;
        bool expected;
    };
    const Row rows[] = {
        {"zip", QByteArray("PK\x03\x04rest", 8), true},
        {"only the signature", QByteArray("PK\x03\x04", 4), true},
        {"empty", QByteArray(), false},
        {"end-of-archive record", QByteArray("PK\x05\x06....", 8), false},
        {"too short", QByteArray("PK\x03", 3), false},
        {"text", "Hallo Welt", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromLatin1(row.name));
        writeFile(path, row.content);
        EXPECT_EQ(IstZipDatei(path), row.expected);
    }
    // A missing file, a directory and an empty path all count as no zip file.
    EXPECT_FALSE(IstZipDatei(dir.filePath(u"fehlt.zip"_s)));
    EXPECT_FALSE(IstZipDatei(dir.path()));
    EXPECT_FALSE(IstZipDatei(QString()));
}

TEST(StarteDatei, PassesEachParameterAsItStandsWithoutAShell)
{
    QTemporaryDir dir;
    const QString work = dir.filePath(u"arbeit"_s);
    ASSERT_TRUE(QDir().mkpath(work));
    const QString script = dir.filePath(u"zeige.sh"_s);
    // The script writes its working directory and then one line per argument. It finds the output
    // place from its own path, not from the working directory, and the final mv makes the file
    // appear only when complete.
    writeFile(script,
        "#!/bin/sh\n"
        "out=\"$(dirname \"$0\")/ausgabe\"\n"
        "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
        "mv \"$out.tmp\" \"$out\"\n",
        QFileDevice::ExeOwner);
    // A shell would change each of these: split at the blank, run the touch, expand the star,
    // strip the quotes or lose the empty argument.
    const QStringList parameter
        = {u"zwei Wörter"_s, u"$(touch gehackt)"_s, u"; touch gehackt"_s, u"*"_s, u"'x'"_s, u""_s};

    ASSERT_TRUE(StarteDatei(script, parameter, work));
    ASSERT_TRUE(waitForFile(dir.filePath(u"ausgabe"_s)));

    QFile out(dir.filePath(u"ausgabe"_s));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The last newline yields an extra empty entry: one directory line, six parameters and that
    // entry make eight. Taking exactly parameter.size() lines keeps the empty parameter and drops
    // the extra one.
    const QStringList lines = QString::fromUtf8(out.readAll()).split(u'\n');
    // The temporary directory may be reached through a symbolic link, so both sides are resolved
    // first.
    EXPECT_EQ(QDir(lines.first()).canonicalPath(), QDir(work).canonicalPath());
    EXPECT_EQ(lines.mid(1, parameter.size()), parameter);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"gehackt"_s)));
    EXPECT_FALSE(QFile::exists(QDir(work).filePath(u"gehackt"_s)));
}

TEST(StarteDatei, HandsDocumentsAndAddressesToTheDesktop)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"liste.pdf"_s);
    writeFile(pdf, "%PDF-1.4\n");
    // Files on a FAT stick are all marked executable; a document stays a document.
    const QString markedPdf = dir.filePath(u"stick.pdf"_s);
    writeFile(markedPdf, "%PDF-1.4\n", QFileDevice::ExeOwner);

    // An empty opened address means that nothing may reach the desktop.
    struct Row
    {
        const char *name;
        QString datei, verzeichnis;
        bool started;
        QUrl opened;
    };
    const Row rows[] = {
        {"document", pdf, {}, true, QUrl::fromLocalFile(pdf)},
        {"document relative to the folder", u"liste.pdf"_s, dir.path(), true,
            QUrl::fromLocalFile(pdf)},
        {"document marked executable", markedPdf, {}, true, QUrl::fromLocalFile(markedPdf)},
        {"web address", u"https://example.org/hilfe?seite=1"_s, {}, true,
            QUrl(u"https://example.org/hilfe?seite=1"_s)},
        {"mail address", u"mailto:hof@example.org"_s, {}, true, QUrl(u"mailto:hof@example.org"_s)},
        {"missing file", dir.filePath(u"fehlt.pdf"_s), {}, false, {}},
        {"empty name", u""_s, {}, false, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new recorder for each row keeps addresses of earlier rows out of the comparison.
        UrlRecorder desktop;
        EXPECT_EQ(StarteDatei(row.datei, {}, row.verzeichnis), row.started);
        const QList<QUrl> expected = row.opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{row.opened};
        EXPECT_EQ(desktop.opened, expected);
    }
}

#include "DateiToolsTest.moc"

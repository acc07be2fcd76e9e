/*
 * Finds the shared libraries of the program by reading ELF files, and turns the result into table
 * rows and clipboard text. SammleDateiVersionen drives it: AddFile follows the dependencies of the
 * program and the server library through hinzu(), Needed() and suchen(), AddLoaded adds what the
 * running process has mapped, and GetModuleByName describes each path. AddFile and suchen()
 * deliver canonical paths, since m_modules finds duplicates by comparing strings. Needed() reads
 * through lies() and cString(), which check each offset against the file size.
 */
#include "FilesVersionInfo.h"

#include <common/ProgVersion.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <elf.h>

#include <algorithm>
#include <cstring>

namespace {

const QStringList kSystemOrdner
    = {QStringLiteral("/lib/x86_64-linux-gnu"), QStringLiteral("/usr/lib/x86_64-linux-gnu"),
        QStringLiteral("/lib64"), QStringLiteral("/lib"), QStringLiteral("/usr/lib")};

template <typename T> bool lies(const QByteArray &daten, quint64 offset, T &wert)
{
    // Subtracting instead of adding avoids a wrap for an offset near the 64-bit limit. With 100
    // bytes and a 64-byte T, offset 36 still fits and 37 fails.
    if (offset > quint64(daten.size()) || quint64(daten.size()) - offset < sizeof(T))
        return false;
    std::memcpy(&wert, daten.constData() + offset, sizeof(T));
    return true;
}

QString cString(const QByteArray &daten, quint64 offset)
{
    if (offset >= quint64(daten.size()))
        return {};
    // Bounded: a mapped file has no terminating NUL after its end.
    const char *anfang = daten.constData() + offset;
    const void *ende = std::memchr(anfang, '\0', size_t(quint64(daten.size()) - offset));
    return ende ? QString::fromUtf8(anfang, static_cast<const char *>(ende) - anfang) : QString();
}

QString suchen(const QString &name, const QStringList &ordner)
{
    for (const QString &o : ordner) {
        const QFileInfo f(QDir(o).filePath(name));
        // The canonical path resolves symbolic links, so libz.so.1 and the file it points to count
        // as one module.
        if (f.isFile())
            return f.canonicalFilePath();
    }
    return {};
}

} // namespace

QStringList TFilesVersionInfo::Needed(const QString &datei, QStringList *runpath)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Mapped, not read: only the headers and the dynamic section are touched, not the
    // megabytes of a library's code.
    const qint64 groesse = f.size();
    const uchar *abbild = groesse > 0 ? f.map(0, groesse) : nullptr;
    if (!abbild)
        return {};
    // No copy is made: daten is valid just while f is open and mapped. The names are returned as
    // QString copies and outlive it.
    const QByteArray daten
        = QByteArray::fromRawData(reinterpret_cast<const char *>(abbild), qsizetype(groesse));
    Elf64_Ehdr kopf;
    // The loop below steps by sizeof(Elf64_Shdr), so a file with another entry size is refused, as
    // are 32-bit files.
    if (!lies(daten, 0, kopf) || std::memcmp(kopf.e_ident, ELFMAG, SELFMAG) != 0
        || kopf.e_ident[EI_CLASS] != ELFCLASS64 || kopf.e_shentsize != sizeof(Elf64_Shdr))
        return {};
    QStringList ergebnis;
    for (int i = 0; i < kopf.e_shnum; ++i) {
        Elf64_Shdr dyn;
        if (!lies(daten, kopf.e_shoff + quint64(i) * sizeof(Elf64_Shdr), dyn)
            || dyn.sh_type != SHT_DYNAMIC)
            continue;
        Elf64_Shdr str;
        // sh_link is the index of the string table that holds the names of this dynamic section.
        if (!lies(daten, kopf.e_shoff + quint64(dyn.sh_link) * sizeof(Elf64_Shdr), str))
            return {};
        // Whole entries only: with 16-byte entries and sh_size 40, offsets 0 and 16 are read, 32
        // is not.
        for (quint64 o = 0; o + sizeof(Elf64_Dyn) <= dyn.sh_size; o += sizeof(Elf64_Dyn)) {
            Elf64_Dyn eintrag;
            if (!lies(daten, dyn.sh_offset + o, eintrag) || eintrag.d_tag == DT_NULL)
                break;
            // For tags other than those tested below, d_val need not be a string offset; the text
            // is then unused, and cString() bounds the access.
            const QString text = cString(daten, str.sh_offset + eintrag.d_un.d_val);
            if (eintrag.d_tag == DT_NEEDED)
                ergebnis.append(text);
            else if (runpath && (eintrag.d_tag == DT_RUNPATH || eintrag.d_tag == DT_RPATH))
                runpath->append(text.split(u':', Qt::SkipEmptyParts));
        }
    }
    return ergebnis;
}

QString TFilesVersionInfo::Version(const QString &datei)
{
    static const QRegularExpression nummer(QStringLiteral("\\.so\\.([0-9][0-9.]*)$"));
    // Follows a link such as libz.so.1 to the full name libz.so.1.2.13. For a path that does not
    // exist the canonical path is empty and the given name is parsed instead. A name that ends in
    // .so gives an empty version.
    const QString echt = QFileInfo(datei).canonicalFilePath();
    const QRegularExpressionMatch m
        = nummer.match(QFileInfo(echt.isEmpty() ? datei : echt).fileName());
    return m.hasMatch() ? m.captured(1) : QString();
}

void TFilesVersionInfo::hinzu(const QString &datei)
{
    if (m_modules.contains(datei))
        return;
    // Entered before the recursion, so libraries that need each other end at the check above.
    m_modules.append(datei);
    QStringList runpath;
    const QStringList benoetigt = Needed(datei, &runpath);
    const QString ordner = QFileInfo(datei).absolutePath();
    for (QString &p : runpath)
        p.replace(QStringLiteral("$ORIGIN"), ordner);
    // The first folder with the library wins: that of the file itself, then its run path, then the
    // system's. A library found in none is left out.
    const QStringList wo = QStringList{ordner} + runpath + kSystemOrdner;
    for (const QString &name : benoetigt) {
        const QString gefunden = suchen(name, wo);
        if (!gefunden.isEmpty())
            hinzu(gefunden);
    }
}

void TFilesVersionInfo::AddFile(const QString &datei)
{
    const QFileInfo f(datei);
    if (f.isFile())
        hinzu(f.canonicalFilePath());
}

void TFilesVersionInfo::AddLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &zeile : maps.readAll().split('\n')) {
        // The columns before the path hold no slash, so the first one starts the path. A library
        // usually has several mappings, hence the duplicate check below.
        const qsizetype pfad = zeile.indexOf('/');
        if (pfad < 0 || !zeile.contains(".so"))
            continue;
        const QString datei = QString::fromUtf8(zeile.mid(pfad));
        if (!m_modules.contains(datei) && QFileInfo(datei).isFile())
            m_modules.append(datei);
    }
}

QString TFilesVersionInfo::GetModuleByName(const QString &datei)
{
    const QFileInfo f(datei);
    QString version = Version(datei);
    QString beschreibung;
    if (f.canonicalFilePath()
        == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
        version = QString::fromStdString(GetProgVersion());
        beschreibung = QStringLiteral("HV Bovaro");
    } else if (f.fileName().startsWith(QStringLiteral("bovaro_udf"))) {
        version = QString::fromStdString(GetProgVersion());
        beschreibung = QStringLiteral("Server-Funktionen von HV Bovaro");
    }
    // A file with no needed libraries and no .so in its name yields its bare name;
    // SammleDateiVersionen then reads empty folder, version and description.
    if (Needed(datei).isEmpty() && !f.fileName().contains(QStringLiteral(".so")))
        return f.fileName();
    return QStringList{f.fileName(), f.absolutePath(), version, beschreibung}.join(u';');
}

std::vector<TFileInfo> SammleDateiVersionen(
    const QString &programm, const QString &udfBibliothek, bool geladene)
{
    TFilesVersionInfo sammler;
    // AddFile comes first: hinzu() returns at once for a listed file, so the libraries of one that
    // AddLoaded had entered would not be followed.
    sammler.AddFile(programm);
    sammler.AddFile(udfBibliothek);
    if (geladene)
        sammler.AddLoaded();
    QStringList rest = sammler.Modules();
    std::sort(rest.begin(), rest.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) < 0;
    });
    QStringList reihe;
    for (const QString &zuerst : {programm, udfBibliothek}) {
        const QString echt = QFileInfo(zuerst).canonicalFilePath();
        // Moves the two leading files to the front; an empty library path is not in rest and adds
        // nothing.
        if (rest.removeOne(echt))
            reihe.append(echt);
    }
    reihe += rest;
    std::vector<TFileInfo> ergebnis;
    for (const QString &datei : std::as_const(reihe)) {
        const QStringList teile = TFilesVersionInfo::GetModuleByName(datei).split(u';');
        ergebnis.push_back({teile.value(0), teile.value(1), teile.value(2), teile.value(3), true});
    }
    return ergebnis;
}

QString VersionsText(const QString &programmverzeichnis, const QString &datenbank,
    const QString &version, const QString &betriebssystem, const std::vector<TFileInfo> &dateien)
{
    QStringList z;
    z << QStringLiteral("Programmverzeichnis: ") + programmverzeichnis
      << QStringLiteral("Datenbank:           ") + datenbank
      << QStringLiteral("Programmversion:     ") + version
      << QStringLiteral("Betriebssystem:      ") + betriebssystem << QString()
      << QStringLiteral("Dateien:") << QStringLiteral("========") << QString();
    for (const TFileInfo &d : dateien) {
        // libz.so.1.2.13 with comma and blank has 16 characters and is padded to 20; version
        // 1.2.13 brings it to 28, padded to 40, where the path starts. Longer names are not cut
        // and shift the rest right.
        const QString kopf = QString(d.Filename + QStringLiteral(", ")).leftJustified(20);
        z << QString(kopf + d.Version + QStringLiteral(", ")).leftJustified(40) + d.Path;
    }
    z << QString() << QStringLiteral("Ende der Dateiliste.") << QString();
    return z.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString BetriebssystemText()
{
    const QString name = QSysInfo::prettyProductName().trimmed();
    if (!name.isEmpty() && name != QStringLiteral("Unknown"))
        return name + QStringLiteral(", Linux ") + QSysInfo::kernelVersion();
    return QSysInfo::kernelType() + QStringLiteral(", Version ") + QSysInfo::kernelVersion();
}

QString UdfBibliothek(const QString &programmverzeichnis)
{
    const QDir programm(programmverzeichnis);
    // The embedded engine loads the one in its root beside the program.
    for (const QString &kandidat : {programm.filePath(QStringLiteral("firebird/UDF/bovaro_udf.so")),
             programm.filePath(QStringLiteral("udf/bovaro_udf.so")),
             programm.filePath(QStringLiteral("../udf/bovaro_udf.so")),
             QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0/UDF/bovaro_udf.so")}) {
        // The order of the candidates decides when several exist; the canonical path removes the
        // ".." of the third one.
        if (QFileInfo(kandidat).isFile())
            return QFileInfo(kandidat).canonicalFilePath();
    }
    return {};
}

/*
 * Parses a settings file into sections of lines, answers lookups from them and writes the result
 * back. Each setter changes the sections in memory and also records the change. save() takes the
 * lock, parses the file as it is on disk, replays the recorded changes onto it and adopts the
 * outcome; after fromText() the content in memory is written instead. A save() that throws keeps
 * the recorded changes, so it can be called again.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// As Windows reads a value: blanks around it dropped, then one pair of enclosing quotes.
QString unquote(const QString &raw)
{
    // Trimming comes before the quotes are removed, so blanks inside the quotes survive. The size
    // test keeps a lone quote character as the value.
    QString v = raw.trimmed();
    if (v.size() >= 2 && isQuote(v.front()) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// The inverse of unquote(): quote only what would otherwise not read back as written. A line
// break cannot live in an INI line; it becomes a blank rather than breaking the file.
QString quoteForWrite(QString v)
{
    // Done before the test for quotes, because a break at the end of the value turns into a blank
    // that needs them.
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    // A value that itself has enclosing quotes gets a second pair, since reading strips one: 'x'
    // is written as "'x'" and comes back as 'x'.
    const bool needsQuotes
        = v != v.trimmed() || (v.size() >= 2 && isQuote(v.front()) && v.back() == v.front());
    return needsQuotes ? u'"' + v + u'"' : v;
}

// One line: UTF-8 when it is valid UTF-8, else Latin-1.
QString decodeLine(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the line an error, so such a line falls
    // back to Latin-1 too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

const QByteArray bomBytes = QByteArrayLiteral("\xEF\xBB\xBF");

// Far more than the program ever writes (a few hundred sections): a larger file is refused,
// so no reader spends seconds or gigabytes on it.
constexpr qint64 maxBytes = 1024 * 1024;

// The open file's bytes; an empty optional when it is larger than maxBytes.
std::optional<QByteArray> readBounded(QFile &file)
{
    // The one extra byte tells a file of exactly maxBytes, which is accepted, from a larger one
    // without reading the rest.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

QString tooLarge(const QString &fileName)
{
    return QStringLiteral("Die Einstellungsdatei %1 ist zu groß (mehr als %2 KB); sie wird "
                          "weder gelesen noch geändert.")
        .arg(QDir::toNativeSeparators(fileName))
        .arg(maxBytes / 1024);
}

} // namespace

IniFile::IniFile(const QString &fileName)
{
    load(fileName);
}

void IniFile::load(const QString &fileName)
{
    m_fileName = fileName;
    // Unsaved changes belong to the content being replaced and must not be replayed onto the newly
    // loaded file.
    m_changes.clear();
    m_replace = false;
    QFile file(fileName);
    if (!file.exists()) {
        parse({});
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Die Einstellungsdatei %1 kann nicht gelesen "
                                                "werden: %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    const std::optional<QByteArray> bytes = readBounded(file);
    if (!bytes)
        throw std::runtime_error(tooLarge(fileName).toStdString());
    parse(*bytes);
}

void IniFile::fromText(const QString &text)
{
    parse(text.toUtf8());
    // The new text supersedes the earlier changes. Later ones are applied to m_sections as well,
    // so they are still written along with the text.
    m_changes.clear();
    m_replace = true;
}

void IniFile::parse(const QByteArray &bytes)
{
    m_sections.clear();
    // This section without a header takes the lines before the first header, so back() below has a
    // section to refer to from the start.
    m_sections.push_back(Section{.name = {}, .hasHeader = false, .header = {}, .lines = {}});
    m_bom = bytes.startsWith(bomBytes);
    qsizetype pos = m_bom ? bomBytes.size() : 0;
    while (pos < bytes.size()) {
        qsizetype eol = pos;
        while (eol < bytes.size() && bytes[eol] != '\n' && bytes[eol] != '\r')
            ++eol;
        Line line;
        line.raw = bytes.mid(pos, eol - pos);
        qsizetype next = eol;
        if (next < bytes.size() && bytes[next] == '\r')
            ++next;
        // Takes "\r\n" as one line end, and a lone "\r" or "\n" as one each. In "a\r\nb" eol is 1
        // and next becomes 3.
        if (next < bytes.size() && bytes[next] == '\n' && (next == eol || bytes[eol] == '\r'))
            ++next;
        line.end = bytes.mid(eol, next - eol);
        pos = next;
        line.text = decodeLine(line.raw);
        line.rewrite = false;
        line.read = true;

        const QString t = line.text.trimmed();
        // A "[" without a "]" does not open a section. Text behind the bracket is not part of the
        // name but stays in the header's bytes.
        if (t.startsWith(u'[') && t.contains(u']')) {
            const QString name = t.mid(1, t.indexOf(u']') - 1).trimmed();
            m_sections.push_back(
                Section{.name = name, .hasHeader = true, .header = line, .lines = {}});
            continue;
        }
        const qsizetype eq = t.indexOf(u'=');
        // Comments, blank lines and lines with no key before the "=", such as "=5", keep an empty
        // key: lookups pass over them and they are written back as read.
        if (!(t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#') || eq <= 0)) {
            line.key = t.left(eq).trimmed();
            line.value = unquote(t.mid(eq + 1));
        }
        m_sections.back().lines.push_back(std::move(line));
    }
}

QString IniFile::toText() const
{
    QString out;
    for (const Section &s : m_sections) {
        if (s.hasHeader)
            out += (s.header.raw.isEmpty() ? u'[' + s.name + u']' : s.header.text) + u'\n';
        for (const Line &l : s.lines) {
            if (l.key.isEmpty() || !l.rewrite)
                out += l.text;
            else
                out += l.key + u'=' + quoteForWrite(l.value);
            out += u'\n';
        }
    }
    return out;
}

// Lines as read keep their bytes and line ends; new and changed lines are UTF-8 with the line
// end the file uses.
QByteArray IniFile::toBytes() const
{
    // The first line end found decides for all added lines, even if the file mixes several kinds;
    // without one it stays "\n".
    QByteArray fileEnd = "\n";
    for (const Section &s : m_sections) {
        if (!s.header.end.isEmpty()) {
            fileEnd = s.header.end;
            break;
        }
        const auto it = std::find_if(
            s.lines.begin(), s.lines.end(), [](const Line &l) { return !l.end.isEmpty(); });
        if (it != s.lines.end()) {
            fileEnd = it->end;
            break;
        }
    }
    QByteArray out = m_bom ? bomBytes : QByteArray();
    bool openEnd = false; // the last line put is the file's last line, read without a line end
    const auto put = [&](const QByteArray &bytes, const Line &line) {
        out += bytes;
        out += line.end.isEmpty() ? fileEnd : line.end;
        openEnd = line.read && line.end.isEmpty();
    };
    for (const Section &s : m_sections) {
        if (s.hasHeader) {
            if (s.header.raw.isEmpty())
                put((u'[' + s.name + u']').toUtf8(), s.header);
            else
                put(s.header.raw, s.header);
        }
        for (const Line &l : s.lines) {
            // A blank line added by apply() has neither key nor bytes, so only its line end is
            // written.
            if (l.key.isEmpty() || !l.rewrite)
                put(l.raw, l);
            else
                put((l.key + u'=' + quoteForWrite(l.value)).toUtf8(), l);
        }
    }
    // put() gave the unterminated last line an end. It is taken off again so that an unchanged
    // file yields the same bytes; if a line was added behind it, the end stays.
    if (openEnd)
        out.chop(fileEnd.size());
    return out;
}

void IniFile::save()
{
    if (m_fileName.isEmpty())
        throw std::runtime_error("Die Einstellungsdatei hat keinen Namen.");
    const QFileInfo info(m_fileName);
    // The folder must exist before the lock file can be created in it.
    QDir().mkpath(info.absolutePath());
    const auto fail = [&](const QString &reason) {
        return std::runtime_error(QStringLiteral("Die Einstellungsdatei %1 kann nicht "
                                                 "geschrieben werden: %2")
                                      .arg(m_fileName, reason)
                                      .toStdString());
    };
    if (m_changes.empty() && !m_replace && info.exists())
        return; // nothing of this holder's to write
    // Held until the function returns, so another save() cannot write between the reading of the
    // file and its replacement below. The wait for it ends after five seconds.
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(5000)) {
        throw fail(lock.error() == QLockFile::LockFailedError
                ? QStringLiteral("Ein anderes Programm schreibt sie gerade.")
                : QStringLiteral("Im Ordner kann keine Sperrdatei angelegt werden."));
    }

    // The merge happens in a separate object, so an exception on the way leaves this one's content
    // and changes as they were.
    IniFile merged;
    merged.m_fileName = m_fileName;
    QByteArray onDisk;
    QFile current(m_fileName);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            throw fail(current.errorString());
        const std::optional<QByteArray> bytes = readBounded(current);
        if (!bytes)
            throw fail(tooLarge(m_fileName));
        onDisk = *bytes;
        current.close();
    }
    if (m_replace) {
        merged.m_sections = m_sections;
        merged.m_bom = m_bom;
    } else {
        merged.parse(onDisk);
        for (const Change &c : m_changes)
            merged.apply(c);
    }
    const QByteArray bytes = merged.toBytes();
    // Changes may turn out to have no effect, such as removing a key the file does not hold; the
    // file is then left alone.
    if (!current.exists() || bytes != onDisk) {
        QSaveFile file(m_fileName);
        if (!file.open(QIODevice::WriteOnly))
            throw fail(file.errorString());
        // Until commit() succeeds the data is only in a temporary file, and the old file stays in
        // place.
        if (file.write(bytes) != bytes.size() || !file.commit())
            throw fail(file.errorString());
    }
    // From now on this object holds the file as written, with every holder's changes.
    merged.parse(bytes);
    // These lines come from the parsed bytes and no longer carry a rewrite mark, so the next
    // save() repeats them byte for byte.
    m_sections = std::move(merged.m_sections);
    m_bom = merged.m_bom;
    m_changes.clear();
    m_replace = false;
}

// Skips the lines before the first header, so keys there are kept in the file but not found by
// value(). The pointer leads into m_sections and must not be used after sections are added or
// removed.
const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections) {
        if (s.hasHeader && sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

QString IniFile::value(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    if (const Section *s = findSection(section)) {
        for (const Line &l : s->lines) {
            if (!l.key.isEmpty() && sameName(l.key, key))
                return l.value;
        }
    }
    return defaultValue;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section)) {
        for (const Line &l : s->lines) {
            if (!l.key.isEmpty() && sameName(l.key, key))
                return true;
        }
    }
    return false;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // Applied at once so that value() sees it, and recorded so that save() can repeat it on the
    // file.
    const Change change{Change::Set, section, key, value};
    apply(change);
    m_changes.push_back(change);
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    const Change change{Change::RemoveKey, section, key, {}};
    apply(change);
    m_changes.push_back(change);
}

void IniFile::removeSection(const QString &section)
{
    const Change change{Change::RemoveSection, section, {}, {}};
    apply(change);
    m_changes.push_back(change);
}

// Runs on this object and again in save() on freshly read content, which may differ. It therefore
// finds its target by name and accepts that a section or key is absent.
void IniFile::apply(const Change &change)
{
    const QString &section = change.section;
    const QString &key = change.key;
    if (change.kind == Change::RemoveKey) {
        if (Section *s = findSection(section)) {
            // Removes every equal key of the section, since a second one would otherwise become
            // the value that is read.
            std::erase_if(
                s->lines, [&](const Line &l) { return !l.key.isEmpty() && sameName(l.key, key); });
        }
        return;
    }
    if (change.kind == Change::RemoveSection) {
        std::erase_if(
            m_sections, [&](const Section &s) { return s.hasHeader && sameName(s.name, section); });
        return;
    }
    const QString &value = change.value;
    Section *s = findSection(section);
    if (!s) {
        if (!m_sections.empty()) {
            // A blank line between sections, as a person would write the file.
            Section &last = m_sections.back();
            // No blank line is added if the file already ends with one, or if it is empty and the
            // new section comes first.
            const bool endsBlank = !last.lines.empty() && last.lines.back().key.isEmpty()
                && last.lines.back().text.trimmed().isEmpty();
            if (!endsBlank && (last.hasHeader || !last.lines.empty()))
                last.lines.push_back(Line{});
        }
        m_sections.push_back(
            Section{.name = section.trimmed(), .hasHeader = true, .header = {}, .lines = {}});
        // Fetched only after push_back(), which may move the sections in memory.
        s = &m_sections.back();
    }
    for (Line &l : s->lines) {
        if (!l.key.isEmpty() && sameName(l.key, key)) {
            if (l.value == value)
                return; // the line keeps its bytes
            l.value = value;
            l.rewrite = true;
            return;
        }
    }
    // After the last key of the section, so trailing blank lines keep separating sections.
    auto pos = s->lines.end();
    // Steps back over blank lines only: after "a=1" and a blank line the new key goes directly
    // below "a=1", but a closing comment stays above it.
    while (pos != s->lines.begin() && std::prev(pos)->key.isEmpty()
        && std::prev(pos)->text.trimmed().isEmpty())
        --pos;
    s->lines.insert(pos, Line{.key = key.trimmed(), .value = value});
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

QStringList IniFile::sections() const
{
    // Sections of equal name are each listed, although value() reads only the first.
    QStringList names;
    for (const Section &s : m_sections) {
        if (s.hasHeader)
            names << s.name;
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section)) {
        for (const Line &l : s->lines) {
            if (!l.key.isEmpty())
                names << l.key;
        }
    }
    return names;
}

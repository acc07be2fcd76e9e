#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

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
    QString v = raw.trimmed();
    if (v.size() >= 2 && isQuote(v.front()) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// The inverse of unquote(): quote only what would otherwise not read back as written. A line
// break cannot live in an INI line; it becomes a blank rather than breaking the file.
QString quoteForWrite(QString v)
{
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    const bool needsQuotes
        = v != v.trimmed() || (v.size() >= 2 && isQuote(v.front()) && v.back() == v.front());
    return needsQuotes ? u'"' + v + u'"' : v;
}

QString decode(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    return text;
}

} // namespace

IniFile::IniFile(const QString &fileName)
{
    load(fileName);
}

void IniFile::load(const QString &fileName)
{
    m_fileName = fileName;
    QFile file(fileName);
    if (!file.exists()) {
        m_sections.clear();
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Die Einstellungsdatei %1 kann nicht gelesen "
                                                "werden: %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    fromText(decode(file.readAll()));
}

void IniFile::fromText(const QString &text)
{
    m_sections.clear();
    m_sections.push_back(Section{.name = {}, .hasHeader = false, .lines = {}});
    QString all = text;
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    all.replace(u'\r', u'\n');
    QStringList rows = all.split(u'\n');
    if (!rows.isEmpty() && rows.back().isEmpty())
        rows.removeLast(); // the final line break ends the last line, it opens no new one
    for (const QString &row : std::as_const(rows)) {
        const QString t = row.trimmed();
        if (t.startsWith(u'[') && t.contains(u']')) {
            m_sections.push_back(Section{
                .name = t.mid(1, t.indexOf(u']') - 1).trimmed(), .hasHeader = true, .lines = {}});
            continue;
        }
        const qsizetype eq = t.indexOf(u'=');
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#') || eq <= 0) {
            m_sections.back().lines.push_back(Line{.raw = row, .key = {}, .value = {}});
            continue;
        }
        m_sections.back().lines.push_back(Line{.raw = row,
            .key = t.left(eq).trimmed(),
            .value = unquote(t.mid(eq + 1)),
            .rewrite = false});
    }
}

QString IniFile::toText() const
{
    QString out;
    for (const Section &s : m_sections) {
        if (s.hasHeader)
            out += u'[' + s.name + QStringLiteral("]\n");
        for (const Line &l : s.lines) {
            if (l.key.isEmpty() || !l.rewrite)
                out += l.raw;
            else
                out += l.key + u'=' + quoteForWrite(l.value);
            out += u'\n';
        }
    }
    return out;
}

void IniFile::save() const
{
    if (m_fileName.isEmpty())
        throw std::runtime_error("Die Einstellungsdatei hat keinen Namen.");
    const QFileInfo info(m_fileName);
    QDir().mkpath(info.absolutePath());
    QSaveFile file(m_fileName);
    const auto fail = [&] {
        return std::runtime_error(QStringLiteral("Die Einstellungsdatei %1 kann nicht "
                                                 "geschrieben werden: %2")
                                      .arg(m_fileName, file.errorString())
                                      .toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        throw fail();
    const QByteArray bytes = toText().toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw fail();
}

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
    Section *s = findSection(section);
    if (!s) {
        if (!m_sections.empty()) {
            // A blank line between sections, as a person would write the file.
            Section &last = m_sections.back();
            const bool endsBlank = !last.lines.empty() && last.lines.back().key.isEmpty()
                && last.lines.back().raw.trimmed().isEmpty();
            if (!endsBlank && (last.hasHeader || !last.lines.empty()))
                last.lines.push_back(Line{});
        }
        m_sections.push_back(Section{.name = section.trimmed(), .hasHeader = true, .lines = {}});
        s = &m_sections.back();
    }
    for (Line &l : s->lines) {
        if (!l.key.isEmpty() && sameName(l.key, key)) {
            l.value = value;
            l.rewrite = true;
            return;
        }
    }
    // After the last key of the section, so trailing blank lines keep separating sections.
    auto pos = s->lines.end();
    while (pos != s->lines.begin() && std::prev(pos)->key.isEmpty()
        && std::prev(pos)->raw.trimmed().isEmpty())
        --pos;
    s->lines.insert(pos, Line{.raw = {}, .key = key.trimmed(), .value = value});
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    if (Section *s = findSection(section)) {
        std::erase_if(
            s->lines, [&](const Line &l) { return !l.key.isEmpty() && sameName(l.key, key); });
    }
}

void IniFile::removeSection(const QString &section)
{
    std::erase_if(
        m_sections, [&](const Section &s) { return s.hasHeader && sameName(s.name, section); });
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

QStringList IniFile::sections() const
{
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

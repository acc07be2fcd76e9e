#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The settings file (Bovaro.ini) with the semantics of a Windows INI file: sections and keys are
// compared without regard to case (umlauts included: [DFÜ] is [dfü]); a value is the text after
// the first "=" with blanks around it removed, commas and semicolons kept as written; comments
// (";" or "#") and blank lines survive a save; the first of two equal sections or keys wins.
//
// Lines are decoded one by one: a valid UTF-8 line is UTF-8, any other (one copied from an
// older installation) Latin-1. Lines that were not changed are written back byte for byte, so a
// stray byte never re-encodes the rest of the file; changed and new lines are UTF-8.
//
// Several objects may hold the same file (the settings object, the grids' layout stores): save()
// writes only the changes made through this object onto the file as it is on disk then, under
// a lock file, so no holder writes back a stale copy over another's keys. The file is replaced
// atomically (a crash never leaves half a file) and not touched when nothing changed.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &fileName); // loads the file when it exists

    // Reads the file; a missing file gives an empty one. Throws std::runtime_error (German)
    // when the file exists but cannot be read.
    void load(const QString &fileName);
    // Writes this object's changes to fileName() (creating its folder) and takes the merged
    // file as its own content; throws std::runtime_error (German) on failure.
    void save();
    [[nodiscard]] const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    [[nodiscard]] QString value(
        const QString &section, const QString &key, const QString &defaultValue = {}) const;
    [[nodiscard]] bool contains(const QString &section, const QString &key) const;
    // Replaces the value in place (the line keeps its position) or appends the key to its
    // section; a new section goes to the end of the file.
    void setValue(const QString &section, const QString &key, const QString &value);
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);

    [[nodiscard]] bool hasSection(const QString &section) const;
    [[nodiscard]] QStringList sections() const;
    [[nodiscard]] QStringList keys(const QString &section) const;

    [[nodiscard]] QString toText() const;
    // Replaces the whole content; the next save() writes it as it is, not merged.
    void fromText(const QString &text);

private:
    struct Line
    {
        QByteArray raw; // the bytes as read, without the line end
        QByteArray end; // the line end as read ("\n", "\r\n"; empty at the end of the file)
        QString text; // raw decoded
        QString key; // empty for comment and blank lines
        QString value;
        bool rewrite = true; // key lines: write as key=value
        bool read = false; // from the file (not added)
    };
    struct Section
    {
        QString name;
        bool hasHeader = true; // false for the lines before the first section
        Line header; // the section's own line (raw empty: written as [name])
        std::vector<Line> lines;
    };
    // A change made through this object, replayed onto the file at save().
    struct Change
    {
        enum Kind { Set, RemoveKey, RemoveSection } kind;
        QString section;
        QString key;
        QString value;
    };

    void parse(const QByteArray &bytes);
    [[nodiscard]] QByteArray toBytes() const;
    void apply(const Change &change);
    [[nodiscard]] const Section *findSection(const QString &name) const;
    [[nodiscard]] Section *findSection(const QString &name);

    QString m_fileName;
    std::vector<Section> m_sections;
    bool m_bom = false; // the file began with a UTF-8 byte order mark
    std::vector<Change> m_changes;
    bool m_replace = false; // fromText(): the content replaces the file
};

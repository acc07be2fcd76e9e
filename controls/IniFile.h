#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The settings file (Bovaro.ini) with the semantics of a Windows INI file: sections and keys are
// compared without regard to case (umlauts included: [DFÜ] is [dfü]); a value is the text after
// the first "=" with blanks around it removed, commas and semicolons kept as written; comments
// (";" or "#") and blank lines survive a save; the first of two equal sections or keys wins.
//
// The file is written as UTF-8. A file that is not valid UTF-8 (one copied from an older
// installation) is read as Latin-1 and written back as UTF-8 at the next save. save() replaces
// the file atomically, so a crash never leaves half a file.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &fileName); // loads the file when it exists

    // Reads the file; a missing file gives an empty one. Throws std::runtime_error (German)
    // when the file exists but cannot be read.
    void load(const QString &fileName);
    // Writes to fileName() (creating its folder); throws std::runtime_error (German) on failure.
    void save() const;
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
    void fromText(const QString &text);

private:
    struct Line
    {
        QString raw; // the line as read (written back unchanged unless the value was set)
        QString key; // empty for comment and blank lines
        QString value;
        bool rewrite = true; // key lines: write as key=value
    };
    struct Section
    {
        QString name;
        bool hasHeader = true; // false for the lines before the first section
        std::vector<Line> lines;
    };

    [[nodiscard]] const Section *findSection(const QString &name) const;
    [[nodiscard]] Section *findSection(const QString &name);

    QString m_fileName;
    std::vector<Section> m_sections;
};

#pragma once

#include "ProtokollArt.h"

#include <QString>

#include <functional>
#include <vector>

class QColor;
class QListWidget;

struct TProtokollEintrag
{
    QString Text;
    TProtokollArt Art = paVerbindung;
};
using TProtokollArray = std::vector<TProtokollEintrag>;

// How threads and connection objects hand a line to a transfer log (in the GUI thread).
using TProtokollEvent = std::function<void(const QString &text, TProtokollArt art)>;

// The log of one data transfer: kept in memory, shown in the owner's list and appended to a
// file "<name> dd.mm.yyyy hh-nn-ss.txt" in the data folder's "Protokolle". A file once
// written is never rewritten: a transfer that starts in the same second as an earlier one gets
// a file of its own (" (2)", ...), and a failed append loses the line in the file only.
class TProtokoll
{
public:
    explicit TProtokoll(QString protokollName, QListWidget *listBox = nullptr);

    // Empties the entries and the list and chooses the next transfer's file.
    void Start();
    void Add(const QString &text, TProtokollArt art);
    [[nodiscard]] TProtokollEvent Event();

    [[nodiscard]] const TProtokollArray &Protokoll() const { return m_protokoll; }
    [[nodiscard]] const QString &ProtokollName() const { return m_protokollName; }
    [[nodiscard]] const QString &Datei() const { return m_datei; }
    [[nodiscard]] QListWidget *ListBox() const { return m_listBox; }
    void SetListBox(QListWidget *listBox);

    // The folder of the files; by default "Protokolle" in the data folder.
    static std::function<QString()> Ordner;

private:
    QString m_protokollName;
    QListWidget *m_listBox;
    QString m_datei;
    TProtokollArray m_protokoll;
};

// A line as a log shows it: a server's answer can be megabytes long, a log line is read by a
// person; longer lines are cut and end in "…".
inline constexpr int kMaxProtokollZeile = 500;
[[nodiscard]] QString ProtokollKuerzen(const QString &text);

// The colour of a line of this kind (black, green, blue, red).
[[nodiscard]] QColor ProtokollFarbe(TProtokollArt art);

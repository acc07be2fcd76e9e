/*
 * Passes the lines of a transfer to a file, to the entries in memory and to the list, if there is
 * one. Start picks a file name without creating the file; the first Add creates it. Before the
 * first Start there is no file name, so lines reach memory and list only.
 */
#include "Protokoll.h"

#include <common/HVDebug.h>
#include <core/data/Grundeinstellungen.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

// Evaluated at each Start, so settings loaded later are picked up; without them the files go below
// the temp folder.
std::function<QString()> TProtokoll::Ordner = [] {
    const QString basis = Einstellungen ? Einstellungen->Datenverzeichnis() : QDir::tempPath();
    return QDir(basis).filePath(QStringLiteral("Protokolle"));
};

TProtokoll::TProtokoll(QString protokollName, QListWidget *listBox)
    : m_protokollName(std::move(protokollName))
    , m_listBox(listBox)
{
}

void TProtokoll::SetListBox(QListWidget *listBox)
{
    m_listBox = listBox;
}

void TProtokoll::Start()
{
    m_protokoll.clear();
    if (m_listBox) {
        m_listBox->setEnabled(false);
        m_listBox->clear();
    }
    const QDir ordner(Ordner());
    const QString stamm = m_protokollName + u' '
        + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh-mm-ss"));
    QString datei = ordner.filePath(stamm + QStringLiteral(".txt"));
    // If the plain name and " (2)" exist, the loop ends at " (3)".
    for (int n = 2; QFileInfo::exists(datei); ++n)
        datei = ordner.filePath(stamm + QStringLiteral(" (%1).txt").arg(n));
    m_datei = datei;
}

QString ProtokollKuerzen(const QString &text)
{
    if (text.size() <= kMaxProtokollZeile)
        return text;
    // A text of 501 characters becomes 502: the first 500, a blank and the ellipsis.
    return text.left(kMaxProtokollZeile) + QStringLiteral(" …");
}

void TProtokoll::Add(const QString &vollText, TProtokollArt art)
{
    const QString text = ProtokollKuerzen(vollText);
    if (!m_datei.isEmpty()) {
        QDir().mkpath(QFileInfo(m_datei).absolutePath());
        QFile file(m_datei);
        // Opened and closed for each line, so lines already logged are in the file even if the
        // program dies during the transfer.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            const QString zeile
                = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss "))
                + text + u'\n';
            file.write(zeile.toUtf8());
            file.close();
        } else {
            DebugMsgAlways("Transfer log: cannot append to " + m_datei.toStdString() + ": "
                + file.errorString().toStdString());
        }
    }
    m_protokoll.push_back({text, art});
    if (m_listBox) {
        m_listBox->setEnabled(true);
        auto *item = new QListWidgetItem(text, m_listBox);
        item->setForeground(ProtokollFarbe(art));
        m_listBox->setCurrentRow(m_listBox->count() - 1);
    }
}

TProtokollEvent TProtokoll::Event()
{
    // Holds a bare this: the log must outlive the returned function and stay at its address.
    return [this](const QString &text, TProtokollArt art) { Add(text, art); };
}

QColor ProtokollFarbe(TProtokollArt art)
{
    switch (art) {
    case paClient:
        return QColor(0, 128, 0);
    case paServer:
        return QColor(0, 0, 255);
    case paFehler:
        return QColor(255, 0, 0);
    case paVerbindung:
        break;
    }
    return QColor(0, 0, 0);
}

/*
 * Gives each test a newly built main window and resets the global openers afterwards. KindFenster
 * answers the window's questions from public fields and counts the calls it receives, and
 * UrlRecorder collects file links instead of opening them. A test sets the fields, triggers an
 * action and reads the counters or the list.
 */
#pragma once

// The main window in a data folder of its own, and the stand-ins its tests need.

#include <core/mainwindow/FHaupt.h>
#include <core/mainwindow/FHauptKind.h>
#include <core/help/Hilfe.h>
#include <core/mainwindow/Openers.h>
#include <support/Umgebung.h>

#include <QAction>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// An MDI window as list and chart windows are.
class KindFenster : public QWidget, public THauptKind
{
    Q_OBJECT
    Q_INTERFACES(THauptKind)
public:
    bool druckbar = false;
    bool liste = false;
    int zeilen = 0;
    QString info;
    int gedruckt = 0;
    int exportiert = 0;

    bool IstDruckbar() const override { return druckbar; }
    void DruckVorschau() override { ++gedruckt; }
    bool IstListe() const override { return liste; }
    void Exportieren() override { ++exportiert; }
    int GetAnzahlZeilen() const override { return zeilen; }
    QString StatusInfo() const override { return info; }
};

// Stands in for the desktop's browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by its name, so open must stay a slot that takes a QUrl. The
    // registration holds for the whole process and is therefore taken back in the destructor.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class FHauptFixture : public ::testing::Test
{
protected:
    void SetUp() override { m_haupt = std::make_unique<TfrmHaupt>(); }
    void TearDown() override
    {
        m_haupt.reset();
        Oeffner() = TOeffner{};
    }

    TfrmHaupt &haupt() { return *m_haupt; }
    QAction *aktion(const char *name) { return m_haupt->aktion(QLatin1String(name)); }
    const QTemporaryDir &home() const { return m_home; }

private:
    // Declared before the window, because the folder has to exist when the window is built and
    // outlive it.
    Datenordner m_home;
    std::unique_ptr<TfrmHaupt> m_haupt;
};

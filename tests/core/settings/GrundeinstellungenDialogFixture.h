#pragma once

// The settings dialog over a connected data module and a settings object on the same
// database, with its files in a temporary HV_BOVARO_HOME; the admin connection of the
// fixture plays another seat that sees only what was committed.

#include <support/Testumgebung.h>

#include <core/settings/FGrundeinstellungen.h>
#include <core/data/Grundeinstellungen.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>
#include <memory>

class GrundeinstellungenDialogFixture : public Testumgebung
{
protected:
    static constexpr int kFleckvieh = 4;
    static constexpr int kBraunvieh = 5;
    static constexpr int kJersey = 9;

    GrundeinstellungenDialogFixture()
        : Testumgebung({.rassen = {
                            Rasse{.id = kFleckvieh, .kuhBesamen = 50, .trockenstellen = 233,
                                .sollKalben = 289},
                            Rasse{.id = kBraunvieh, .bezeichnung = QStringLiteral("Braunvieh"),
                                .kurz = QStringLiteral("BV"), .kuhBesamen = 50,
                                .trockenstellen = 234},
                            Rasse{.id = kJersey, .bezeichnung = QStringLiteral("Jersey"),
                                .verwendet = QStringLiteral("F"), .kurz = QStringLiteral("JER"),
                                .kuhBesamen = 50, .trockenstellen = 223, .sollKalben = 279},
                        }})
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());
        neuerStart();
    }

    void TearDown() override
    {
        m_dialog.reset();
        Testumgebung::TearDown();
    }

    // A new settings object on the same files and database, as after a restart.
    void neuerStart()
    {
        m_dialog.reset();
        Einstellungen = nullptr;
        m_einstellungen = std::make_unique<TEinstellungen>(
            DM->Datenbank(), std::make_unique<FakeAutostart>(m_autostart));
        m_einstellungen->EinstellungenChange();
        Einstellungen = m_einstellungen.get();
    }

    // Database settings are written inside the settings object's update, committed here.
    void setzen(const std::function<void()> &schreiben)
    {
        Einstellungen->StartUpdate();
        schreiben();
        Einstellungen->EndeUpdate();
    }

    TfrmGrundeinstellungen &dialog()
    {
        if (!m_dialog)
            m_dialog = std::make_unique<TfrmGrundeinstellungen>();
        return *m_dialog;
    }
    template <class Seite> Seite &seite(TGrundKat kat)
    {
        auto *s = dynamic_cast<Seite *>(dialog().Seite(kat));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Closes the dialog as "Ok" or "Abbrechen" would and frees it.
    bool ok()
    {
        const bool gespeichert = dialog().OkClick();
        if (gespeichert)
            m_dialog.reset();
        return gespeichert;
    }
    void abbrechen()
    {
        dialog().reject();
        m_dialog.reset();
    }

    // Runs handle on the next modal dialog of type T (opened by what the test calls next).
    template <class T> void beimNaechstenDialog(std::function<void(T &)> handle)
    {
        QTimer::singleShot(0, [handle] {
            auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            handle(*d);
        });
    }

    // With HV_BOVARO_BILDSCHIRMFOTO set: a picture of the dialog showing the category.
    void foto(TGrundKat kat, const QString &name)
    {
        const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
        if (ordner.isEmpty())
            return;
        dialog().show();
        dialog().ZeigeKategorie(kat);
        dialog().grab().save(QDir(ordner).filePath(name + QStringLiteral(".png")));
    }

    QByteArray iniInhalt() const
    {
        QFile f(QDir(m_home.path()).filePath(QStringLiteral("Bovaro.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // What another seat sees of the database's settings and tables.
    QStringList datenbankStand()
    {
        QStringList stand
            = rows(QStringLiteral("SELECT NAME, WERT FROM T_EINSTELLUNGEN ORDER BY NAME"));
        stand += rows(QStringLiteral("SELECT * FROM T_BETRIEBSGRUPPEN ORDER BY ID"));
        stand += rows(QStringLiteral("SELECT * FROM T_BETRIEBSSTAETTEN ORDER BY ID"));
        stand += rows(QStringLiteral("SELECT * FROM T_RASSEN ORDER BY ID"));
        stand += rows(QStringLiteral("SELECT * FROM T_GV_SCHLUESSEL ORDER BY ID"));
        return stand;
    }

    std::unique_ptr<TfrmGrundeinstellungen> m_dialog;
};

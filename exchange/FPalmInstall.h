#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;

// The checks before and during a handheld installation, on Handheld::current(). Each shows its
// own message and answers whether to go on.
bool PalmInstallPruefen(const QString &programmverzeichnis);
bool HotsyncPruefen(bool schliessen);
bool PalmMarkerPruefen(bool loeschen, bool fragen);

// What the wizard reads and writes of the settings ("Palm" section of the settings file).
struct TPalmEinstellungen
{
    QString palmUser; // not empty: an earlier installation exists
    std::function<void(const QString &)> speichereUser;
    std::function<void(int)> speichereAktion;
};

// "HV Bovaro Mobil für PalmOS installieren...": queues the handheld program for a handheld user,
// registers the conduit and guides the user through the two HotSync runs, following the HotSync
// manager once a second.
class TfrmPalmInstall final : public QDialog
{
    Q_OBJECT
public:
    enum Seite { Willkommen, HotsyncSicherung, Benutzer, Hotsync, Fertig, SeitenAnzahl };
    enum TInstallStatus { isStart, isVorSync1, isSync1, isVorSync2, isSync2, isFertig };

    TfrmPalmInstall(
        QWidget *parent, const QString &programmverzeichnis, TPalmEinstellungen einstellungen);
    ~TfrmPalmInstall() override;

    [[nodiscard]] Seite seite() const;
    [[nodiscard]] bool seiteAktiv(Seite seite) const { return m_aktiv[seite]; }
    [[nodiscard]] TInstallStatus status() const { return m_status; }
    [[nodiscard]] QString palmUser() const { return m_palmUser; }
    [[nodiscard]] QPushButton *weiterKnopf() const { return m_weiter; }
    [[nodiscard]] QListWidget *users() const { return m_users; }

    void weiter();
    void zurueck();
    // One tick of the once-a-second watch of the HotSync manager.
    void zeitgeberTick();

    void reject() override;
    void done(int ergebnis) override;

private:
    void geheZu(Seite ziel);
    void installieren();
    [[nodiscard]] int naechste(int von, int schritt) const;
    [[nodiscard]] bool schliessenErlaubt();

    QString m_programmverzeichnis;
    TPalmEinstellungen m_einstellungen;
    QStackedWidget *m_seiten;
    QListWidget *m_users;
    QLabel *m_titel;
    QPushButton *m_anfang;
    QPushButton *m_zurueck;
    QPushButton *m_weiter;
    QPushButton *m_ende;
    QPushButton *m_fertig;
    QPushButton *m_abbrechen;
    QTimer *m_zeitgeber;
    bool m_aktiv[SeitenAnzahl] = {true, false, false, true, true};
    TInstallStatus m_status = isStart;
    bool m_forceClose = true;
    bool m_gesperrt = false;
    QString m_palmUser;
};

// "HV Bovaro Hotsync konfigurieren": what the conduit does at the next HotSync (3 only PC to
// handheld, 5 backup only, anything else both directions).
class TfrmKonfiguration final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKonfiguration(QWidget *parent = nullptr);

    [[nodiscard]] int syncAction() const { return m_syncAction; }
    void setSyncAction(int aktion);
    [[nodiscard]] QString nSync() const;
    [[nodiscard]] static QString AktionText(int aktion);

private:
    QLabel *m_nSync;
    int m_syncAction = 3;
};

/*
 * Installs the handheld application with a wizard, offers the checks that belong to it and has a
 * small dialog for choosing the next sync action. weiter moves through the active pages and runs
 * installieren just before the Hotsync page appears. geheZu shows a page and sets the state that
 * zeitgeberTick looks at once a second, so a finished sync moves the wizard on without a click.
 * The marker shows that the needed syncs have taken place, which is why installieren deletes it as
 * its last step. The lock taken there is held until done or the destructor releases it.
 */
#include "FPalmInstall.h"

#include <controls/Meldungen.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/help/Hilfe.h>
#include <platform/Handheld.h>

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Both files are looked for in the program directory by PalmInstallPruefen and handed over from
// there by installieren.
const QString kAnwendung = QStringLiteral("HVBovaroMobil.prc");
const QString kJpegBibliothek = QStringLiteral("pnoJpegLib.prc");

QString dateiFehlt(const QString &datei)
{
    return QStringLiteral("Die Datei %1 fehlt in der Installation von HV Bovaro.\r"
                          "Installieren Sie die aktuelle Version von HV Bovaro erneut.")
        .arg(datei);
}

struct SeitenText
{
    QString titel;
    QString untertitel;
    QStringList zeilen;
};

// Stacks title, subtitle, text lines and the optional widget from top to bottom; an empty title or
// subtitle takes no space. The layout gives extra the page as its new parent, so the page then
// owns it.
QWidget *baueSeite(const SeitenText &text, QWidget *extra, QWidget *parent)
{
    auto *seite = new QWidget(parent);
    auto *layout = new QVBoxLayout(seite);
    if (!text.titel.isEmpty()) {
        // The title is put between HTML tags, so its own special characters have to be escaped.
        auto *titel
            = new QLabel(QStringLiteral("<b>%1</b>").arg(text.titel.toHtmlEscaped()), seite);
        layout->addWidget(titel);
    }
    if (!text.untertitel.isEmpty())
        layout->addWidget(new QLabel(text.untertitel, seite));
    for (const QString &zeile : text.zeilen) {
        auto *label = new QLabel(zeile, seite);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    if (extra)
        layout->addWidget(extra);
    layout->addStretch();
    return seite;
}

} // namespace

// Tells whether work with the handheld software may go on. It is false when the libraries cannot
// be loaded, or when the status is unknown and the user does not answer Yes. schliessen matters
// only in the last branch, after the waiting loop.
bool HotsyncPruefen(bool schliessen)
{
    Handheld &palm = Handheld::current();
    QString fehler;
    if (!palm.bibliothekenLaden(fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    const unsigned status = palm.apiStatus();
    if (status == Handheld::kApiBereit)
        return true;
    if (status == Handheld::kApiUnbekannt) {
        return ZeigeFrage(QStringLiteral("Konnte den Status von HotSync nicht überprüfen.\r"
                                         "Prüfen Sie, ob HotSync beendet ist.\r\r"
                                         "Soll die Installation fortgesetzt werden."),
                   1)
            == ModalResult::Yes;
    }
    // The state is asked again each time the message returns, so closing it early only brings it
    // back while the sync is running.
    while (palm.synchronisiertGerade())
        ZeigeInfo(QStringLiteral("Bitte warten Sie, bis der Hotsync Vorgang beendet ist"));
    if (schliessen)
        palm.hotsyncManagerBeenden();
    return true;
}

// Checks the requirements in turn and stops at the first one missing, with a message of its own:
// libraries, desktop software, the two program files, then the HotSync state.
bool PalmInstallPruefen(const QString &programmverzeichnis)
{
    Handheld &palm = Handheld::current();
    QString fehler;
    if (!palm.bibliothekenLaden(fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    QString pfad;
    // Only the sign of the result counts here: a negative value means the desktop software was not
    // found. The path itself is not used further.
    if (palm.desktopPfad(pfad) < 0) {
        ZeigeFehler(QStringLiteral("Konnte die Installation der Palm Desktop Software nicht "
                                   "finden.\r\rInstallieren Sie bitte den Palm Desktop auf "
                                   "diesem PC\rund führen Sie diese Installation anschließend "
                                   "erneut aus."));
        return false;
    }
    const QDir ordner(programmverzeichnis);
    for (const QString &datei : {kAnwendung, kJpegBibliothek}) {
        if (!QFileInfo::exists(ordner.filePath(datei))) {
            ZeigeFehler(dateiFehlt(datei));
            return false;
        }
    }
    return HotsyncPruefen(false);
}

// True means the caller may go on, either because the marker exists or because the user agreed to
// break off without it. With loeschen the marker is used up and a second call no longer finds it.
// With fragen false nothing is shown when it is missing, which the timer needs.
bool PalmMarkerPruefen(bool loeschen, bool fragen)
{
    Handheld &palm = Handheld::current();
    if (palm.markerVorhanden()) {
        if (loeschen) {
            palm.markerLoeschen();
            // Waits for a sync that is still running; the result does not change the answer, since
            // the marker was there.
            HotsyncPruefen(false);
        }
        return true;
    }
    if (!fragen)
        return false;
    return ZeigeMeldung(QStringLiteral("Es sind noch keine bzw. nicht ausreichende Hotsync "
                                       "Vorgänge erfolgt.\rBitte führen Sie einen Hotsync mit "
                                       "Ihrem PDA durch.\r\rWollen Sie den Vorgang abbrechen? Es "
                                       "ist dann allerdings\revtl. ein ungültiger Zustand "
                                       "vorhanden."),
               MsgDlgType::Error, MsgDlgBtn::Yes | MsgDlgBtn::No, 1, 0)
        == ModalResult::Yes;
}

TfrmPalmInstall::TfrmPalmInstall(
    QWidget *parent, const QString &programmverzeichnis, TPalmEinstellungen einstellungen)
    : QDialog(parent)
    , m_programmverzeichnis(programmverzeichnis)
    , m_einstellungen(std::move(einstellungen))
    , m_seiten(new QStackedWidget(this))
    , m_users(new QListWidget(this))
    , m_titel(new QLabel(this))
    , m_anfang(new QPushButton(QStringLiteral("Zum Beginn"), this))
    , m_zurueck(new QPushButton(QStringLiteral("&Zurück"), this))
    , m_weiter(new QPushButton(QStringLiteral("&Weiter"), this))
    , m_ende(new QPushButton(QStringLiteral("Ans Ende"), this))
    , m_fertig(new QPushButton(QStringLiteral("&Fertigstellen"), this))
    , m_abbrechen(new QPushButton(QStringLiteral("Abbrechen"), this))
    , m_zeitgeber(new QTimer(this))
{
    setWindowTitle(QStringLiteral("HV Bovaro Mobil für PalmOS installieren..."));
    SetzeHilfeKontext(this, 14010);
    m_users->setObjectName(QStringLiteral("users"));
    const QString weiterZeile = QStringLiteral("Klicken Sie nach dem %1 auf \"Weiter >\"");

    // The pages must be added in the order of the Seite values, because seite and geheZu use the
    // stack index and the enum value as the same number.
    m_seiten->addWidget(
        baueSeite({QStringLiteral("Willkommen"),
                      QStringLiteral("Installation von HV Bovaro Mobil auf dem PDA"),
                      {QStringLiteral("Im folgenden wird nun HV Bovaro Mobil auf "
                                      "Ihrem PDA installiert.")}},
            nullptr, m_seiten));
    m_seiten->addWidget(baueSeite({QStringLiteral("Hotsync durchführen"), QString(),
                                      {QStringLiteral("Führen Sie nun einen Hotsync mit Ihrem "
                                                      "Palm durch."),
                                          QStringLiteral("Dadurch werden die geänderten Daten vom "
                                                         "PDA auf den PC gesichert."),
                                          QStringLiteral("Bei der folgenden Installation werden "
                                                         "die Daten am PDA überschrieben."),
                                          weiterZeile.arg(QStringLiteral("Hotsync"))}},
        nullptr, m_seiten));
    // m_users was created with the dialog as parent and moves into this page here.
    m_seiten->addWidget(baueSeite({QStringLiteral("Palm-Benutzer wählen"),
                                      QStringLiteral("Benutzer, für den HV Bovaro Mobil "
                                                     "installiert werden soll"),
                                      {QStringLiteral("Wählen Sie den Palm-Benutzer aus:")}},
        m_users, m_seiten));
    m_seiten->addWidget(baueSeite({QStringLiteral("Hotsync durchführen"), QString(),
                                      {QStringLiteral("Führen Sie nun zweimal einen Hotsync mit "
                                                      "Ihrem Palm durch."),
                                          QStringLiteral("Dadurch wird beim ersten mal HV Bovaro "
                                                         "auf dem Gerät installiert."),
                                          QStringLiteral("Beim zweiten mal werden Bestandsdaten "
                                                         "auf den Palm übertragen."),
                                          weiterZeile.arg(QStringLiteral("zweiten Hotsync"))}},
        nullptr, m_seiten));
    m_seiten->addWidget(baueSeite({QString(), QString(),
                                      {QStringLiteral("HV Bovaro Mobil wurde nun auf Ihrem PDA "
                                                      "installiert.")}},
        nullptr, m_seiten));

    auto *hilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    connect(hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(14010); });
    connect(m_anfang, &QPushButton::clicked, this, [this] { geheZu(Willkommen); });
    connect(m_zurueck, &QPushButton::clicked, this, &TfrmPalmInstall::zurueck);
    connect(m_weiter, &QPushButton::clicked, this, &TfrmPalmInstall::weiter);
    // Takes the same steps as repeated clicks on "Weiter", so the installation and the marker
    // check are not left out.
    connect(m_ende, &QPushButton::clicked, this, [this] {
        while (seite() != Fertig && naechste(seite(), 1) >= 0) {
            const Seite vorher = seite();
            weiter();
            // weiter stays on the page when the installation fails or the user declines to go on
            // without the marker; without this break the loop would repeat that step endlessly.
            if (seite() == vorher)
                break;
        }
    });
    connect(m_fertig, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(hilfe);
    knoepfe->addStretch();
    for (QPushButton *knopf : {m_anfang, m_zurueck, m_weiter, m_ende, m_fertig, m_abbrechen})
        knoepfe->addWidget(knopf);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_seiten);
    layout->addLayout(knoepfe);

    // The users the handheld software knows; a failed call leaves its entry out.
    Handheld &palm = Handheld::current();
    const int anzahl = palm.benutzerAnzahl();
    for (int i = 0; i < anzahl; ++i) {
        QString name;
        if (palm.benutzer(i, name))
            m_users->addItem(name);
    }
    // The first user is taken in advance, because with a single user the selection page is skipped
    // and weiter would never read the list.
    if (m_users->count() > 0) {
        m_users->setCurrentRow(0);
        m_palmUser = m_users->item(0)->text();
    }
    // A choice is needed only from two users on: counts of 0 and 1 skip the page, 2 shows it.
    m_aktiv[Benutzer] = m_users->count() > 1;
    // The backup sync is offered only when the settings already name a user.
    m_aktiv[HotsyncSicherung] = !m_einstellungen.palmUser.isEmpty();

    m_zeitgeber->setInterval(1000);
    connect(m_zeitgeber, &QTimer::timeout, this, &TfrmPalmInstall::zeitgeberTick);
    m_zeitgeber->start();
    geheZu(Willkommen);
}

// Covers a dialog destroyed without passing through done, which otherwise has released the lock
// and cleared m_gesperrt.
TfrmPalmInstall::~TfrmPalmInstall()
{
    if (m_gesperrt)
        Handheld::current().installationFreigeben();
}

TfrmPalmInstall::Seite TfrmPalmInstall::seite() const
{
    return static_cast<Seite>(m_seiten->currentIndex());
}

// Looks for the next active page in the direction of schritt, 1 or -1, and returns -1 when there
// is none. With pages 1 and 2 inactive and 3 active, a step forward from 0 gives 3; a step back
// from 0 leaves the range at once and gives -1.
int TfrmPalmInstall::naechste(int von, int schritt) const
{
    for (int i = von + schritt; i >= 0 && i < SeitenAnzahl; i += schritt) {
        if (m_aktiv[i])
            return i;
    }
    return -1;
}

// Shows the page and sets the timer state and the buttons to match it. It does not install or
// check anything itself; those steps belong to weiter and must come first.
void TfrmPalmInstall::geheZu(Seite ziel)
{
    m_seiten->setCurrentIndex(ziel);
    switch (ziel) {
    case Willkommen:
        m_status = isStart;
        // The button reads "Installieren" on whichever page comes directly before Hotsync. Here
        // that is so only when both optional pages are inactive.
        m_weiter->setText(!m_aktiv[Benutzer] && !m_aktiv[HotsyncSicherung]
                ? QStringLiteral("&Installieren")
                : QStringLiteral("&Weiter"));
        break;
    case HotsyncSicherung:
        m_status = isVorSync1;
        m_weiter->setText(
            m_aktiv[Benutzer] ? QStringLiteral("&Weiter") : QStringLiteral("&Installieren"));
        break;
    case Benutzer:
        // A marker found while this page is open can move the state to isSync2, but that state
        // acts only on the Hotsync page, and entering that page sets isVorSync2 again.
        m_status = isVorSync2;
        m_weiter->setText(QStringLiteral("&Installieren"));
        break;
    case Hotsync:
        m_status = isVorSync2;
        m_weiter->setText(QStringLiteral("&Weiter"));
        break;
    default:
        m_status = isFertig;
        m_weiter->setText(QStringLiteral("&Weiter"));
        break;
    }
    // On the last page "Fertigstellen" replaces the navigation buttons, and "Abbrechen" goes with
    // them.
    const bool fertig = ziel == Fertig;
    for (QPushButton *knopf : {m_anfang, m_zurueck, m_weiter, m_ende, m_abbrechen})
        knopf->setVisible(!fertig);
    m_fertig->setVisible(fertig);
    m_zurueck->setEnabled(naechste(ziel, -1) >= 0);
}

// Does the work that belongs to leaving the current page and then shows the next active one. Each
// early return leaves page and state as they are. Both the button and the timer come through here.
void TfrmPalmInstall::weiter()
{
    const Seite jetzt = seite();
    const int ziel = naechste(jetzt, 1);
    if (ziel < 0)
        return;
    // Must come before the installation below, which queues the files for m_palmUser.
    if (jetzt == Benutzer && m_users->currentItem())
        m_palmUser = m_users->currentItem()->text();
    if (jetzt == Hotsync) {
        // The marker is deleted by this check, so m_forceClose has to record that it was passed;
        // otherwise closing the dialog later would ask for the marker again.
        if (!PalmMarkerPruefen(true, true))
            return;
        if (m_einstellungen.speichereUser)
            m_einstellungen.speichereUser(m_palmUser);
        m_forceClose = true;
    }
    // Hotsync can follow any of the three pages before it, depending on which are active, so the
    // installation hangs on the target page and not on the current one.
    if (ziel == Hotsync && jetzt != Hotsync) {
        try {
            installieren();
        } catch (...) {
            // The installation step stopped half way: the user sees why and stays on the page.
            GlobalExceptionHandler::handle(std::current_exception());
            return;
        }
    }
    geheZu(static_cast<Seite>(ziel));
}

void TfrmPalmInstall::zurueck()
{
    const int ziel = naechste(seite(), -1);
    if (ziel >= 0)
        geheZu(static_cast<Seite>(ziel));
}

// Queues the files for m_palmUser and prepares the next sync. Going back from the Hotsync page and
// forward again runs all of this once more. It throws when a file cannot be queued, and the steps
// after that point are then not done.
void TfrmPalmInstall::installieren()
{
    Handheld &palm = Handheld::current();
    // Until the Hotsync page is passed, closing the dialog needs the marker or the user's consent
    // again.
    m_forceClose = false;
    // Asks for the manager to be closed before the files are queued; it is started again below,
    // once the files and the conduit are in place.
    HotsyncPruefen(true);
    const QDir ordner(m_programmverzeichnis);
    for (const QString &datei : {kAnwendung, kJpegBibliothek}) {
        if (!palm.dateiInstallieren(m_palmUser, QDir::toNativeSeparators(ordner.filePath(datei))))
            throw std::runtime_error(
                QStringLiteral("Die Datei %1 konnte nicht für den Palm-Benutzer %2 zur "
                               "Installation vorgemerkt werden.")
                    .arg(datei, m_palmUser)
                    .toStdString());
    }
    // Action 3 is "nur PC -> Palm" in TfrmKonfiguration::AktionText, matching the page text that
    // says the data on the handheld will be overwritten.
    if (m_einstellungen.speichereAktion)
        m_einstellungen.speichereAktion(3);
    palm.conduitRegistrieren();
    palm.hotsyncManagerStarten();
    // The flag keeps a repeated installation from locking twice, so one release is enough.
    if (!m_gesperrt) {
        palm.installationSperren();
        m_gesperrt = true;
    }
    // A marker from an earlier sync would otherwise make the timer treat the new installation as
    // already synchronised.
    palm.markerLoeschen();
}

// Follows a sync in two stages: first wait until it is seen, then until it is over. The backup
// sync is recognised by its activity (isVorSync1, isSync1), the installation by the marker
// (isVorSync2, isSync2). At most one change of state is made here per tick, so moving on takes at
// least two ticks.
void TfrmPalmInstall::zeitgeberTick()
{
    Handheld &palm = Handheld::current();
    switch (m_status) {
    case isVorSync1:
        if (palm.synchronisiertGerade())
            m_status = isSync1;
        break;
    case isSync1:
        if (!palm.synchronisiertGerade() && seite() == HotsyncSicherung) {
            // The state changes before weiter is called, because weiter can open message boxes
            // whose event loop lets further ticks in; with the old state these would call weiter
            // again.
            m_status = isVorSync2;
            weiter();
        }
        break;
    case isVorSync2:
        // Called without deleting and without asking: weiter still needs the marker, and a
        // question every second would be unusable.
        if (PalmMarkerPruefen(false, false))
            m_status = isSync2;
        break;
    case isSync2:
        if (!palm.synchronisiertGerade() && seite() == Hotsync) {
            // Set first for the same reason as above: weiter may show a question while the timer
            // goes on ticking.
            m_status = isFertig;
            weiter();
        }
        break;
    default:
        break;
    }
}

// Decides whether the dialog may be cancelled. After the Hotsync page was passed it agrees at
// once; otherwise it needs the marker or the user's consent and then saves the user, as weiter
// does on that page.
bool TfrmPalmInstall::schliessenErlaubt()
{
    if (m_forceClose)
        return true;
    if (!PalmMarkerPruefen(true, true))
        return false;
    if (m_einstellungen.speichereUser)
        m_einstellungen.speichereUser(m_palmUser);
    return true;
}

// Besides "Abbrechen", Escape and the window's close button also lead here in QDialog, so they go
// through the same check.
void TfrmPalmInstall::reject()
{
    if (schliessenErlaubt())
        QDialog::reject();
}

// accept and reject both end here. The timer is stopped first so that no tick moves the pages of a
// closed dialog, and clearing m_gesperrt keeps the destructor from releasing the lock a second
// time.
void TfrmPalmInstall::done(int ergebnis)
{
    m_zeitgeber->stop();
    if (m_gesperrt) {
        Handheld::current().installationFreigeben();
        m_gesperrt = false;
    }
    QDialog::done(ergebnis);
}

// The action buttons only change the choice held in the dialog; nothing is stored here, and "Ok"
// and "Abbrechen" differ only in the dialog result.
TfrmKonfiguration::TfrmKonfiguration(QWidget *parent)
    : QDialog(parent)
    , m_nSync(new QLabel(this))
{
    setWindowTitle(QStringLiteral("HV Bovaro Hotsync konfigurieren"));
    m_nSync->setObjectName(QStringLiteral("nSync"));
    auto *nurPc = new QPushButton(QStringLiteral("nur PC -> Palm"), this);
    auto *sicherung = new QPushButton(QStringLiteral("Datensicherung"), this);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    connect(nurPc, &QPushButton::clicked, this, [this] { setSyncAction(3); });
    connect(sicherung, &QPushButton::clicked, this, [this] { setSyncAction(5); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);

    auto *zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Nächste Synchronisation:"), this));
    zeile->addWidget(m_nSync, 1);
    auto *aktionen = new QHBoxLayout;
    aktionen->addWidget(nurPc);
    aktionen->addWidget(sicherung);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(zeile);
    layout->addLayout(aktionen);
    layout->addLayout(knoepfe);
    // Starts with action 3, so member and label agree before the first click.
    setSyncAction(3);
}

// Every number other than 3 and 5 is shown as a sync in both directions, so an unexpected value
// still gets a text.
QString TfrmKonfiguration::AktionText(int aktion)
{
    switch (aktion) {
    case 3:
        return QStringLiteral("nur PC -> Palm");
    case 5:
        return QStringLiteral("Datensicherung, keine Synchronisation");
    default:
        return QStringLiteral("beide Richtungen, PC <-> Palm");
    }
}

// The one place that sets the number together with its text; changing m_syncAction elsewhere would
// leave the label behind.
void TfrmKonfiguration::setSyncAction(int aktion)
{
    m_syncAction = aktion;
    m_nSync->setText(AktionText(aktion));
}

QString TfrmKonfiguration::nSync() const
{
    return m_nSync->text();
}

#pragma once

#include "Protokoll.h"

#include <common/HITConst.h>

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <set>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class THITProps;
class THITThread;
class TInetVerbindung;
class THVPropGrid;
namespace db {
class Transaction;
}

// "HIT Meldung": the queued reports for the animal-tracing service in three steps: page 1
// chooses the kind of each report and whether to send it, page 2 edits the details, page 3
// sends them in one run of the client thread and shows the transfer log. Accepted reports move
// to T_HIT_GESENDET and leave the queue in one transaction; the others stay queued.
class TfrmHITMeldung final : public QDialog
{
    Q_OBJECT
public:
    // One queued report with the animal it names (when it names one).
    struct Zeile
    {
        int id = 0;
        std::optional<int> tier; // the report's animal (with an animal record)
        int meldung = 0;
        QString betrieb;
        QString nummer; // the animal's ear tag
        QString name;
        std::optional<QDate> gebdat;
        QString lom; // the report's own ear tag (without animal)
        QDate datum;
        QString daten;
        QString mutternr;
        std::optional<int> rasse;
        QString geschlecht;
        std::optional<QDate> gekauft;
        std::optional<QDate> verkauft;
    };

    explicit TfrmHITMeldung(QWidget *owner = nullptr);
    ~TfrmHITMeldung() override;

    // The connection test of the settings: page 3, "Testen" sends only log-ons, the
    // pending-tasks query and log-offs for each farm number.
    void SetTestModus();

    // Page changes as "Weiter" and "Zurück" do them; false when the page could not be left.
    bool SeiteWechseln(int seite);
    [[nodiscard]] int Seite() const;

    // The reports of pages 2 and 3 (join by the animal) or of page 1 (by the animal when the
    // report has one, else by its ear tag), in the designed order.
    [[nodiscard]] std::vector<Zeile> LadeMeldungen(bool auchNachLom) const;
    // The report values of a row as THITMeldung reads them ("NAME=value" lines).
    [[nodiscard]] QStringList MeldungsWerte(const Zeile &zeile) const;
    [[nodiscard]] THITPBefehl Befehl(const Zeile &zeile) const;

    void NeueMeldung(int art);
    void NachbestellungMitTier();
    bool DetailsSpeichern();
    void MeldungLoeschen();
    void MeldenClick();
    void TestenClick();
    // The queue of the next run; false when the user cancelled (nothing is sent).
    bool QueueVorbereiten();
    [[nodiscard]] bool LaeuftThread() const { return !m_threadTerminated; }
    [[nodiscard]] THITThread *Thread() const;
    [[nodiscard]] TProtokoll &HITProtokoll() { return m_protokoll; }
    [[nodiscard]] const std::set<int> &MeldungNichtSenden() const { return m_nichtSenden; }

    // The widgets, for tests and the layout.
    QStackedWidget *Seiten;
    QTableWidget *Seite1Grid;
    QListWidget *Seite2Liste;
    THVPropGrid *DetailsGrid;
    QTableWidget *SendeListe;
    QListWidget *Protokoll;
    QComboBox *Verbindung;
    QCheckBox *AutoVerbinden;
    QCheckBox *AutoTrennen;
    QPushButton *Zurueck;
    QPushButton *Weiter;
    QPushButton *Melden;
    QPushButton *NeueMeldungKnopf;
    QPushButton *Schliessen;
    QPushButton *Hilfe;

public:
    // Closing: leaves the page, asks when a run is in progress, waits for its end.
    void reject() override;

Q_SIGNALS:
    void laufBeendet();

private:
    bool seiteVerlassen();
    void seiteBetreten(int seite);
    void seite1Fuellen();
    void seite1Speichern();
    void seite2Fuellen(int fokusId);
    void seite2Zeigen(int zeile);
    void seite3Fuellen();
    void verbindungSpeichern();
    void starteLauf();
    void laufEnde();
    void statusIcon(int datNr, int status);
    void gesendet(int datNr, const THITPBefehl &befehl, const THITPAntwort &antwort);
    void meldungLoeschen(int datNr);
    // Still in the queue table as other seats see it (read committed).
    bool nochVorgemerkt(int datNr);
    // Removes a queued report in a short transaction of its own; false when that failed.
    bool ausSchlangeEntfernen(int datNr);
    void vorgaengeAntwort(const THITPAntwort &antwort);
    bool aktion(const std::function<void()> &f);
    bool warteAufThread();

    std::unique_ptr<db::Transaction> m_ta;
    std::unique_ptr<THITProps> m_details;
    std::unique_ptr<TInetVerbindung> m_hitVerbindung;
    QPointer<THITThread> m_thread;
    TProtokoll m_protokoll;
    std::set<int> m_nichtSenden;
    std::vector<Zeile> m_seite23;
    int m_seite2Aktuell = -1;
    bool m_testModus = false;
    bool m_prepared = false;
    bool m_threadTerminated = true;
    bool m_warteAufThread = false;
    bool m_updateSeite2 = false;
    bool m_gelaufen = false;
    int m_angenommen = 0; // reports the service accepted in this run
    std::set<int> m_entfernt; // queued reports handled after their acceptance
    QStringList m_nichtEntfernt; // accepted, but still in the queue table
    QStringList m_nichtVermerkt; // accepted, but not recorded as sent
    struct Eintrag
    {
        bool istBefehl;
        THITPBefehl befehl;
        THITPQuery anfrage;
        QString text;
        int datNr;
    };
    std::vector<Eintrag> m_eintraege;
};

// The service's web address named in the pending-tasks messages.
inline constexpr const char *kHITWebAdresse = "https://www.hi-tier.de";

#pragma once

#include "Protokoll.h"

#include <common/HITConst.h>

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;
class THITThread;
class TInetVerbindung;
class THVDateEdit;
namespace db {
class Transaction;
}

// "HIT Import": takes the herd register of the farm's holdings over from the animal-tracing
// service into T_HIT_BESTANDSREGISTER, removes duplicate rows and lets P_DO_ERST_HIT turn it
// into animals and farm-site periods.
class TfrmHITImport final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmHITImport(QWidget *owner = nullptr);
    ~TfrmHITImport() override;

    void ImportClick();
    // One part of an answer (in the GUI thread, as the client thread hands it over).
    void Antwort(const THITPAntwort &antwort);
    // Duplicates out, then the procedure; the rows received so far are committed first. In
    // full mode the user confirms how many animals go; false when he does not (nothing changed).
    bool Nachbearbeitung();
    [[nodiscard]] bool LaeuftThread() const { return !m_threadTerminated; }
    [[nodiscard]] TProtokoll &HITProtokoll() { return m_protokoll; }

    THVDateEdit *von;
    THVDateEdit *bis;
    QTableWidget *Betriebsnummern;
    QComboBox *Verbindung;
    QCheckBox *AutoVerbinden;
    QCheckBox *AutoTrennen;
    QCheckBox *SichererModus;
    QListWidget *Protokoll;
    QPushButton *Hilfe;
    QPushButton *Schliessen;
    QPushButton *Importieren;

public:
    // Closing waits for a run in progress; the rows received so far are kept.
    void reject() override;

Q_SIGNALS:
    void laufBeendet();

private:
    bool vorbereiten(std::vector<std::pair<THITPBefehl, std::pair<THITPQuery, QString>>> &queue);
    void laufEnde();
    bool warteAufThread();
    // Empty when every chosen holding's register arrived whole and no row was refused; else
    // the German text why the post-processing did not run.
    [[nodiscard]] QString unvollstaendig() const;

    std::unique_ptr<db::Transaction> m_ta;
    QPointer<THITThread> m_thread;
    std::unique_ptr<TInetVerbindung> m_hitVerbindung;
    bool m_prepared = false;
    std::vector<std::pair<THITPBefehl, std::pair<THITPQuery, QString>>> m_queue;
    void starteLauf();
    TProtokoll m_protokoll;
    QStringList m_betriebe;
    bool m_threadTerminated = true;
    bool m_warteAufThread = false;
    int m_commitAnz = 0;
    QString m_letzterMeldungText;
    QStringList m_letzteFeldzuordnung;
    enum class Register { Ganz, Fehler, Leer };
    QList<Register> m_register; // per answered query in order
    bool m_anfrageFehler = false;
    int m_registerZeilen = 0; // register rows of the answer being received
    int m_gespeichert = 0; // register rows stored in this run
    int m_abgelehnteZeilen = 0;
    QStringList m_fehlerTexte;
};

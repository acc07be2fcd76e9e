#pragma once

#include "AlproDaten.h"

#include <QDate>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>

namespace db {
class Database;
class Transaction;
} // namespace db

// Phase 1: asks the parlour for its cows with their feeding, milking, stall and milking-work
// data (one program run) and reads the answer into bestand. Every fault of the answer is
// logged as an error line and ends the run (EAlproAbbruch). Touches no database.
void AlproAbfragen(TAlproBestand &bestand, IAlproLauf &lauf);

// Phase 2: matches the parlour's cows with the active cows of the herd (females with a cow
// number and a transponder, not sold). Active cows the parlour does not know become new cows
// with an entry of their own; every entry whose number a female of the herd carries gets her
// id, an active cow's before any other. Only reads; the transaction is committed at the end.
void KueheAbgleichen(db::Transaction &transaktion, TAlproBestand &bestand, IAlproLauf &lauf);

// The line the run logs when it ends through a logged error (EAlproAbbruch).
inline constexpr const char16_t *kAlproAbbruchZeile = u"EAbort: Operation abgebrochen";

// One exchange with the milking parlour, in a worker thread of its own: phases 1 and 2 here,
// then the two set by the creator (storing the results, sending the updates). The run has a
// transaction of its own on the given database; log lines and the delete question reach the
// creator's functions in the main thread while the worker waits.
//
//     auto *t = new TAlproSync(DM->Datenbank(), this);   // reads the settings it needs
//     t->ereignisse().OnLog = [this](const QString &text, TLogType art) { ... };
//     t->ereignisse().OnDeleteCow = [this](const QString &kuh) { return ZeigeFrage(...); };
//     t->PhaseSpeichern = AlproDatenSpeichern;           // phase 3
//     t->PhaseUebertragen = ...;                         // phase 4
//     connect(t, &QThread::finished, this, ...);          // the run is over
//     t->start();
//
// A run ignores stop requests: whoever waits for it waits for the whole run (bounded by the
// program time-out). The main thread must keep serving events while it waits.
class TAlproSync final : public QThread, public IAlproLauf
{
    Q_OBJECT
public:
    struct Ereignisse
    {
        std::function<void(const QString &text, TLogType art)> OnLog;
        // The delete question with the cow's number, name and ear tag; true deletes.
        std::function<bool(const QString &kuh)> OnDeleteCow;
    };
    using Phase = std::function<void(db::Transaction &, TAlproBestand &, IAlproLauf &)>;

    // How long the parlour program may run before it is ended.
    static constexpr std::chrono::milliseconds kZeitLimit = std::chrono::minutes(10);

    explicit TAlproSync(db::Database &datenbank, QObject *parent = nullptr);
    ~TAlproSync() override;

    [[nodiscard]] Ereignisse &ereignisse() { return m_ereignisse; }
    // Phases 3 and 4; unset, they are skipped.
    Phase PhaseSpeichern;
    Phase PhaseUebertragen;

    // Taken from the settings at creation; tests set them before start.
    void setProgramm(const QString &programm) { m_programm = programm; }
    [[nodiscard]] const QString &programm() const { return m_programm; }
    void setArchivOrdner(const QString &ordner) { m_archivOrdner = ordner; }
    [[nodiscard]] const QString &archivOrdner() const { return m_archivOrdner; }
    void setZeitLimit(std::chrono::milliseconds limit) { m_zeitLimit = limit; }
    void setHeute(const QDate &heute) { m_heute = heute; }

    // What the run found (read after it ended).
    [[nodiscard]] const TAlproBestand &bestand() const { return m_bestand; }
    // True when every phase ran to its end.
    [[nodiscard]] bool erfolgreich() const { return m_erfolgreich; }

    void Log(const QString &text) override;
    void LogFehler(const QString &text, bool abbrechen) override;
    QString AlproAusfuehren(const adis::Zeilen &anfrage) override;
    bool KuhLoeschenFragen(std::uint32_t knr) override;
    [[nodiscard]] QDate Heute() const override { return m_heute; }

protected:
    void run() override;

private:
    // Runs f in the main thread and waits for it; nothing f throws gets out.
    void imHauptthread(const std::function<void()> &f);
    void logZeile(const QString &text, TLogType art);
    void phasen(db::Transaction &transaktion);

    db::Database &m_datenbank;
    Ereignisse m_ereignisse;
    QString m_programm;
    QString m_archivOrdner;
    std::chrono::milliseconds m_zeitLimit = kZeitLimit;
    QDate m_heute;
    TAlproBestand m_bestand;
    bool m_reallyDeleteCow = false;
    bool m_erfolgreich = false;
    db::Transaction *m_transaktion = nullptr; // the run's, while it runs
};

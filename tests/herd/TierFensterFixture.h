/*
 * Lets a test drive the animal window and read back, in order, what it asked of its pages.
 * protokollFenster() hands the window a factory that builds the recording pages and the main
 * page's callbacks; both append to the fixture's one log, which protokoll() returns filtered and
 * alle() helps to compare. A test that wants the program's own pages fills m_fenster itself. Pages
 * and callbacks refer to members of the fixture, so the window has to go before them.
 */
#pragma once

// The animal window on the data module's TAStammdaten of a fresh database, with pages that
// record what the window asks of them (the protocol) or with the program's own pages.

#include <support/Testumgebung.h>

#include <controls/DBTools.h>
#include <controls/SilentAbort.h>
#include <herd/animal/FStammdaten.h>
#include <herd/animal/FrameStammBase.h>
#include <herd/animal/TierDatensatz.h>
#include <support/ScriptedResponder.h>

#include <QKeyEvent>
#include <QStringList>

#include <map>
#include <memory>
#include <set>

// A page that writes every operation the window calls into a shared log as "Page.Operation".
class ProtokollSeite final : public TframeStammBase
{
    Q_OBJECT
public:
    // The log is kept by reference and has to outlive the page.
    ProtokollSeite(QString name, QStringList &log, QWidget *parent)
        : TframeStammBase(parent)
        , m_name(std::move(name))
        , m_log(log)
    {
    }

    void UpdatePage() override { schreibe(u"UpdatePage"); }
    bool ShortCut(const QKeyEvent &e) override
    {
        // The key is logged in hexadecimal, so Qt::Key_S gives "ShortCut(53)". Returning true
        // reports each key as handled.
        schreibe(QStringLiteral("ShortCut(%1)").arg(e.key(), 0, 16));
        return true;
    }
    QString GetPageTitle() const override { return m_name; }
    void SetzeFokus() override { schreibe(u"SetzeFokus"); }
    void TestDaten() override
    {
        // Logged before the throw, so a refused save still shows in the protocol while the record
        // stays unposted.
        schreibe(u"TestDaten");
        if (fehler)
            throw SilentAbort();
        if (tier)
            SafePost(*tier); // as the main page saves the record
    }
    void DisableDB() override { schreibe(u"DisableDB"); }
    void EnableDB() override
    {
        schreibe(u"EnableDB");
        // The only recorded operation that also runs the base class's version.
        TframeStammBase::EnableDB();
    }
    void OpenDB() override
    {
        schreibe(u"OpenDB");
        // Stands in for counting in the database: with zaehler[5] = {2, 3}, animal 5 gets 2
        // calvings and 3 inseminations. An animal without an entry gets 0 for both, so counts of
        // the animal shown before do not linger.
        if (zaehler && AktTierInfo()) {
            const auto it = zaehler->find(AktTierInfo()->TierID);
            AktTierInfo()->AnzahlKalbungen = it == zaehler->end() ? 0 : it->second.first;
            AktTierInfo()->AnzahlBesamungen = it == zaehler->end() ? 0 : it->second.second;
        }
    }
    void DoGrossKlein(bool gross) override
    {
        schreibe(gross ? u"DoGrossKlein(1)" : u"DoGrossKlein(0)");
    }
    void setGrossKlein(bool kann) { m_grossKlein = kann; }
    using TframeStammBase::DoDatenSpeichern;
    using TframeStammBase::DoGeheZuTier;

    // Stays set until the test clears it, so each TestDaten until then throws.
    bool fehler = false;
    QTier *tier = nullptr; // the main page posts the record in TestDaten
    const std::map<int, std::pair<int, int>> *zaehler = nullptr; // calvings, inseminations

private:
    void schreibe(QStringView was) { m_log.append(m_name + u'.' + was); }

    QString m_name;
    QStringList &m_log;
};

class TierFensterFixture : public Testumgebung
{
protected:
    TierFensterFixture()
        : Testumgebung({.rassen = {Rasse{.id = 2, .trockenstellen = 225}}})
    {
    }

    void TearDown() override
    {
        // The window goes first, while the data module and the log its pages use still exist; then
        // the open transaction is rolled back, before the base class does its part.
        m_fenster.reset();
        if (m_dm.TAStammdaten().isActive())
            m_dm.TAStammdaten().rollback();
        Testumgebung::TearDown();
    }

    // An animal stored and committed by someone else.
    void tier(int id, const QString &geschlecht, const QString &status, int knr = 0)
    {
        // The first arg fills each %1, the second %2 to %4. tier(3, "W", "J") stores 'DE 09 000
        // 00003' named 'Tier3' with KNR NULL, because a knr of 0 means no cow number.
        exec({QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, KNR, GEBDAT, "
                             "GESCHLECHT, STATUS, STATUSEXT, RASSE) VALUES (%1, "
                             "'DE 09 000 0000%1', 'Tier%1', %2, '2020-04-01', '%3', '%4', "
                             "'N', 2)")
                  .arg(id)
                  .arg(knr ? QString::number(knr) : QStringLiteral("NULL"), geschlecht, status)});
    }

    // The window with recording pages (all twelve, or those named).
    TfrmStammdaten &protokollFenster(std::set<TSeite> seiten = {})
    {
        m_fenster = std::make_unique<TfrmStammdaten>(
            nullptr, [this, seiten](QWidget *parent, QTier &qTier) {
                TStammdatenSeiten s;
                for (int i = 0; i < SeitenAnzahl; ++i) {
                    if (!seiten.empty() && !seiten.count(TSeite(i)))
                        continue;
                    auto *seite = new ProtokollSeite(QStringLiteral("S%1").arg(i), log, parent);
                    // A plain observer for seite(); the fixture never deletes through it.
                    m_protokollSeiten[i] = seite;
                    s.seiten[size_t(i)] = seite;
                }
                // Only page 0 posts the record and supplies the counts. If a test leaves it out of
                // seiten, no recording page does either.
                if (auto *haupt = m_protokollSeiten[0]) {
                    haupt->tier = &qTier;
                    haupt->zaehler = &zaehler;
                }
                // The main page's callbacks are set even when page 0 is left out, and log under
                // "Haupt" to stay apart from the "S0" entries.
                s.SetSchnellWeiterQuery = [this](const QString &sql) {
                    log.append(QStringLiteral("Haupt.SetSchnellWeiterQuery(") + sql + u')');
                };
                s.RestoreSchnellWeiter
                    = [this] { log.append(QStringLiteral("Haupt.RestoreSchnellWeiter")); };
                s.UpdatePopup = [this] { log.append(QStringLiteral("Haupt.UpdatePopup")); };
                s.SchnellWeiterSchalten = [this](bool b, bool z) {
                    log.append(QStringLiteral("Haupt.SchnellWeiterSchalten(%1,%2)")
                                   .arg(int(b))
                                   .arg(int(z)));
                };
                // Reads the flag at each call, so a test can switch it after the window is built.
                // The query itself is not logged.
                s.BesamungNeuAktiv = [this] { return besamungNeuAktiv; };
                s.BesamungBearbeiten = [this](bool n) {
                    log.append(QStringLiteral("Haupt.BesamungBearbeiten(%1)").arg(int(n)));
                };
                s.KalbungNeuAktiv = [this] { return kalbungNeuAktiv; };
                s.KalbungNeu = [this](bool n) {
                    log.append(QStringLiteral("Haupt.KalbungNeu(%1)").arg(int(n)));
                };
                s.StammbaumAktivieren = [this](bool a) {
                    log.append(QStringLiteral("Haupt.StammbaumAktivieren(%1)").arg(int(a)));
                };
                return s;
            });
        return *m_fenster;
    }

    // Valid only for a page that protokollFenster() created; the pointer is dereferenced
    // unchecked.
    ProtokollSeite &seite(TSeite s) { return *m_protokollSeiten[int(s)]; }

    // The log without the operations every refresh repeats (titles, enlarging).
    QStringList protokoll(bool leeren = true)
    {
        QStringList l;
        for (const QString &e : std::as_const(log)) {
            if (!e.contains(QStringLiteral("DoGrossKlein")))
                l.append(e);
        }
        // Clears the filtered entries too, so the next call shows only what happened since; pass
        // false to look without clearing.
        if (leeren)
            log.clear();
        return l;
    }

    // Every page of the twelve: "S0.op", ..., "S11.op".
    static QStringList alle(const QString &op)
    {
        QStringList l;
        for (int i = 0; i < SeitenAnzahl; ++i)
            l.append(QStringLiteral("S%1.").arg(i) + op);
        return l;
    }

    QStringList log;
    // Page 0 holds a pointer to this map, so entries added later count from the next OpenDB on.
    std::map<int, std::pair<int, int>> zaehler;
    bool besamungNeuAktiv = true;
    bool kalbungNeuAktiv = true;
    ScriptedResponder boxes;
    // Declared after log, zaehler and the flags, so it is destroyed before them even without the
    // reset in TearDown.
    std::unique_ptr<TfrmStammdaten> m_fenster;
    ProtokollSeite *m_protokollSeiten[SeitenAnzahl] = {};
};

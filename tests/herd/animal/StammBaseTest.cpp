// The page base: when a page reloads, and that its calls reach the host's callbacks.
#include <herd/animal/FrameStammBase.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The smallest concrete page: it counts its loads and can make one fail. The using lines make the
// base's Do calls public so that the tests can trigger them directly.
class Seite final : public TframeStammBase
{
public:
    void UpdatePage() override
    {
        // Counted before the throw, so a failed load counts as well.
        ++geladen;
        if (fehler)
            throw std::runtime_error("Laden fehlgeschlagen");
    }
    QString GetPageTitle() const override { return u"Seite"_s; }
    void SetzeFokus() override { }
    using TframeStammBase::DoDatenSpeichern;
    using TframeStammBase::DoGeheZuTier;
    using TframeStammBase::DoUpdateAnzeige;
    using TframeStammBase::DoUpdateTier;

    int geladen = 0;
    bool fehler = false;
};

TEST(StammBaseTest, APageReloadsWhenForcedOrMarked)
{
    struct Schritt
    {
        const char *name;
        bool enableDB; // the host loaded another animal first
        bool force;
        int geladen; // UpdatePage calls so far
    };
    const Schritt schritte[] = {
        {"NewPageIsMarked", false, false, 1},
        {"LoadedAndUnchanged", false, false, 1},
        {"ForcedAlwaysLoads", false, true, 2},
        {"AnimalChanged", true, false, 3},
        {"OnlyOnce", false, false, 3},
    };
    // One page runs through all steps in order, so each count builds on the one before: 1 for the
    // new page, still 1 unchanged, 2 when forced, 3 after EnableDB, and still 3 because that load
    // cleared the mark.
    Seite seite;
    for (const Schritt &s : schritte) {
        SCOPED_TRACE(s.name);
        if (s.enableDB)
            seite.EnableDB();
        seite.DoUpdatePage(s.force);
        EXPECT_EQ(seite.geladen, s.geladen);
        EXPECT_FALSE(seite.NeedUpdate());
    }

    // A load that fails keeps the mark, so the next showing tries again.
    seite.EnableDB();
    seite.fehler = true;
    EXPECT_THROW(seite.DoUpdatePage(false), std::runtime_error);
    EXPECT_TRUE(seite.NeedUpdate());
    seite.fehler = false;
    seite.DoUpdatePage(false);
    // Three loads from the table, the failed one as the fourth and the retry as the fifth; the
    // retry needs neither force nor another EnableDB.
    EXPECT_EQ(seite.geladen, 5);
}

TEST(StammBaseTest, APageReachesTheHostOnlyThroughItsCallbacks)
{
    // The callbacks below capture log and akt by reference, so both are declared before the page
    // and outlive it.
    QStringList log;
    TSeite akt = TSeite::ssStammdaten;
    Seite seite;
    EXPECT_FALSE(seite.focusPolicy() & Qt::TabFocus);
    // Asked before any callback is set.
    EXPECT_FALSE(seite.Uebernehmen());
    EXPECT_FALSE(seite.GrossKlein());
    seite.SetOnDatenSpeichern([&](bool k, bool a) {
        log.append(QStringLiteral("Speichern(%1,%2)").arg(int(k)).arg(int(a)));
    });
    seite.SetOnGeheZuTier([&](int id) { log.append(QStringLiteral("GeheZu(%1)").arg(id)); });
    seite.SetOnGetAktSeite([&] { return akt; });
    seite.SetOnSetAktSeite([&](TSeite s) { akt = s; });
    seite.SetOnUpdateAnzeige([&] { log.append(u"Anzeige"_s); });
    seite.SetOnUpdateTier([&](bool f, int id) {
        log.append(QStringLiteral("UpdateTier(%1,%2)").arg(int(f)).arg(id));
    });

    seite.DoDatenSpeichern(true, false);
    seite.DoGeheZuTier(42);
    seite.DoUpdateAnzeige();
    // Called without an id, which reaches the host as -1, hence "UpdateTier(1,-1)" in the log.
    seite.DoUpdateTier(true);
    // Writes akt through one callback and reads it back through the other; akt starts at
    // ssStammdaten, so ssMLP shows that the set call arrived.
    seite.SetAktSeite(TSeite::ssMLP);
    EXPECT_EQ(seite.AktSeite(), TSeite::ssMLP);
    EXPECT_EQ(log,
        (QStringList{u"Speichern(1,0)"_s, u"GeheZu(42)"_s, u"Anzeige"_s, u"UpdateTier(1,-1)"_s}));
}

} // namespace

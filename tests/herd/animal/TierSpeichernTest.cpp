// The save state machine alone: which steps each state allows.
#include <controls/SilentAbort.h>
#include <herd/animal/TierSpeichern.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using Zustand = TierSpeichern::Zustand;

// Takes a fresh TierSpeichern along its own calls into each of six states and checks which next
// step it accepts there. A table row holds the route, the state it must end in, and whether
// beginnePruefung() and geschrieben() are allowed. A refused new save must throw SilentAbort and
// leave the state alone, while a refused write must throw std::logic_error.
TEST(TierSpeichernTest, OnlyACheckedRowIsWrittenAndOneSaveRunsAtATime)
{
    struct Fall
    {
        const char *name;
        std::function<void(TierSpeichern &)> weg; // brings the machine into a state
        Zustand vorher;
        bool neueSpeicherungErlaubt;
        bool schreibenErlaubt;
    };
    const Fall faelle[] = {
        {"idle", [](TierSpeichern &) {}, Zustand::Bereit, true, false},
        {"checking", [](TierSpeichern &s) { s.beginnePruefung(); }, Zustand::Pruefen, false,
            false},
        {"checked",
            [](TierSpeichern &s) {
                // Schreiben is the one state that accepts both steps: the write itself, or a new
                // check that starts over.
                s.beginnePruefung();
                s.pruefungBestanden();
            },
            Zustand::Schreiben, true, true},
        {"rejected",
            [](TierSpeichern &s) {
                s.beginnePruefung();
                s.ablehnen();
            },
            Zustand::Abgelehnt, true, false},
        {"finishing",
            [](TierSpeichern &s) {
                // Between the write and abschliessen() the save still counts as running, so a
                // second one is refused.
                s.beginnePruefung();
                s.pruefungBestanden();
                s.geschrieben();
            },
            Zustand::Nachbereiten, false, false},
        {"stored",
            [](TierSpeichern &s) {
                s.beginnePruefung();
                s.pruefungBestanden();
                s.geschrieben();
                s.abschliessen();
            },
            Zustand::Gespeichert, true, false},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        {
            TierSpeichern s;
            fall.weg(s);
            EXPECT_EQ(s.zustand(), fall.vorher);
            if (fall.neueSpeicherungErlaubt) {
                EXPECT_NO_THROW(s.beginnePruefung());
                EXPECT_EQ(s.zustand(), Zustand::Pruefen);
            } else {
                EXPECT_THROW(s.beginnePruefung(), SilentAbort);
                EXPECT_EQ(s.zustand(), fall.vorher); // the running save goes on undisturbed
            }
        }
        {
            // A second machine is needed because an accepted beginnePruefung() has already moved
            // the first one to Pruefen, where geschrieben() is refused.
            TierSpeichern s;
            fall.weg(s);
            if (fall.schreibenErlaubt) {
                EXPECT_NO_THROW(s.geschrieben());
            } else {
                EXPECT_THROW(s.geschrieben(), std::logic_error);
            }
        }
    }
}

} // namespace

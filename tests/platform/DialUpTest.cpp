/*
 * Tests the hang-up loop and the state texts of DialUp with a scripted subclass, then the Linux
 * implementation. HangUpConn calls the overridden auflegen and then asks verbindungsStatus until
 * it answers something other than 0 or the time limit runs out. The fake counts these questions,
 * which makes the waiting visible without a modem.
 */
#include <platform/DialUp.h>
#include <platform/DialUpLinux.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Hangs up at once; the status call answers 0 (still there) so many times, then code.
class LangsamesAuflegen final : public DialUp
{
public:
    int nochDa = 0;
    int code = kUngueltigesHandle;
    int statusAufrufe = 0;

    bool verfuegbar() const override { return true; }
    int GetEntries(QStringList &) override { return 0; }
    int GetConnections(QList<AktiveVerbindung> &) override { return 0; }
    int GetEntryUserName(const QString &, QString &) override { return 0; }
    int GetEntryPassword(const QString &, QString &) override { return 0; }
    int Dial(const QString &, const QString &, const QString &) override { return 0; }
    QString fehlerText(int c) const override { return u"Fehler %1"_s.arg(c); }

protected:
    int auflegen(quintptr) override { return 0; }
    int verbindungsStatus(quintptr) override
    {
        ++statusAufrufe;
        // The count drops with every call: nochDa = 2 answers 0, 0, then code, so the third call
        // ends the wait.
        return nochDa-- > 0 ? 0 : code;
    }
};

TEST(DialUp, HangingUpWaitsUntilTheConnectionIsGoneButNotForever)
{
    struct Fall
    {
        const char *name;
        int nochDa;
        int code;
        int aufrufe; // status calls; -1: as many as fit into the time limit
    };
    // In the last row 1 << 30 cannot be used up within 50 ms, so only the time limit ends the
    // loop.
    const Fall faelle[] = {
        {"weg mit ungueltigem Handle", 2, DialUp::kUngueltigesHandle, 3},
        {"weg mit anderem Code", 1, 668, 2},
        {"bleibt haengen", 1 << 30, 0, -1},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        LangsamesAuflegen d;
        d.nochDa = f.nochDa;
        d.code = f.code;
        // The result is 0 in every row, even after status 668 or a timeout: the final status is
        // not passed on.
        EXPECT_EQ(d.HangUpConn(7, std::chrono::milliseconds(50)), 0);
        if (f.aufrufe >= 0)
            EXPECT_EQ(d.statusAufrufe, f.aufrufe);
        else
            EXPECT_GT(d.statusAufrufe, 1);
    }
}

TEST(DialUp, StatesHaveGermanTextsAndErrorsTheSystemsText)
{
    LangsamesAuflegen d;
    EXPECT_EQ(d.StatusStringDE(0, 0), u"Öffne Port"_s);
    EXPECT_EQ(d.StatusStringDE(14, 0), u"Netzwerkanmeldung erfolgreich"_s);
    EXPECT_EQ(d.StatusStringDE(DialUp::kVerbunden, 0), u"Verbunden"_s);
    EXPECT_EQ(d.StatusStringDE(DialUp::kGetrennt, 0), u"Getrennt"_s);
    EXPECT_EQ(d.StatusStringDE(99, 0), QString());
    // A nonzero error code wins over the state, even over kVerbunden.
    EXPECT_EQ(d.StatusStringDE(DialUp::kVerbunden, 691), u"Fehler 691"_s);
}

TEST(DialUp, LinuxHasNoPhoneBookAndNothingToHangUp)
{
    DialUpLinux d;
    EXPECT_FALSE(d.verfuegbar());
    // Filled beforehand to prove that GetEntries empties the list.
    QStringList eintraege{u"alt"_s};
    EXPECT_EQ(d.GetEntries(eintraege), 0);
    EXPECT_TRUE(eintraege.isEmpty());
    QList<DialUp::AktiveVerbindung> aktive;
    EXPECT_EQ(d.GetConnections(aktive), 0);
    EXPECT_TRUE(aktive.isEmpty());
    EXPECT_EQ(d.HangUp(), DialUp::kUngueltigesHandle);
    EXPECT_EQ(&DialUp::current(), &DialUp::current());
}

} // namespace

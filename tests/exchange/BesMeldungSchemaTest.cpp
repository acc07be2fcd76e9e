// P_GET_BES_MELDUNGEN: the pending reports of one station, with what the layouts write.

#include "BesMeldungFixture.h"

using BesMeldungSchema = BesMeldungFixture;

TEST_F(BesMeldungSchema, PendingReportsOfOneStationWithTheirColumns)
{
    const Herde h = herde(u"GRUB"_s);
    const QString spalten = u"SELECT ID, DATUM, STIER, HBNR, TIER, NR, BESAMUNGSSCHEIN_NR, "
                            "BES_NR_BY, EJAKULAT_NR, DOPPELBESAMUNG, PRUEFBULLE, "
                            "PORTIONSTEILUNG, TIERART, NUMMER, NAME, KNR, KNRDISPLAY, NUMMER_NUM "
                            "FROM P_GET_BES_MELDUNGEN(:S) ORDER BY DATUM"_s;
    const auto zeilen = [&](const QString &station) {
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta, spalten);
        q.setParam(u"S"_s, station);
        q.execute();
        QStringList result;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < q.columnCount(); ++i)
                f << q.field(i).asString().trimmed();
            result << f.join(u'|');
        }
        return result;
    };
    const auto id = [](int n) { return QString::number(n); };
    // Cow (two calvings), heifer (none), first-calving cow (one); the half of the straw from
    // the portion use; KNRDISPLAY as the animal lists show it.
    EXPECT_EQ(zeilen(u"GRUB"_s),
        QStringList({id(h.meldungA) + u"|01.03.2024|Rurex|DE 09/123456|"_s + id(h.a)
                + u"|2|123456|1|4711|T|F|F|K|DE 09 123 45678|Berta|12|012|276000912345678"_s,
            id(h.meldungB) + u"|05.03.2024|Max;Moritz=1|12345678|"_s + id(h.b)
                + u"|1||2||F|T|1|R|DE 09 876 54321|Cilly|234|234|276000987654321"_s,
            id(h.meldungC) + u"|10.03.2024|Zorro|FR 12-654321|"_s + id(h.c)
                + u"|3|99|3|12|F|F|2|E|DE 09 111 22222|Dora|7|007|276000911122222"_s}));
    EXPECT_EQ(zeilen(u"BAUER"_s).size(), 1);
    EXPECT_TRUE(zeilen(u"RUW"_s).isEmpty());

    // A report whose insemination was deleted has nothing left to report.
    exec(u"DELETE FROM T_BESAMUNGEN WHERE TIER = :T AND DATUM = DATE '2024-03-05'"_s,
        {{u"T"_s, h.b}});
    EXPECT_EQ(rows(u"SELECT BESAMUNG FROM T_BESAMUNGSMELDUNG WHERE ID = %1"_s.arg(h.meldungB)),
        QStringList{QString()});
    EXPECT_EQ(zeilen(u"GRUB"_s).size(), 2);
}

// The milk-recording import on a real database: generated deliveries, archives, the farmer's
// own values, and deliveries that must leave the database as it was.
#include "MLPLieferung.h"

#include "exchange/MLPImport.h"
#include "exchange/MLPImportPrivate.h"
#include <support/TestDatabase.h>
#include <support/Umgebung.h>

#include <controls/DBTools.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace {

using exchange::MLPImport;
using exchange::ProtokollArt;

// Each test starts with a new database holding one breed, and an importer with every option on.
// Test data is written and read back through admin(), while the import works through
// programUser(), so preparations must be committed before importDatei() runs.
class MLPImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database comes first because the transaction below and the importer both need it.
        // The breed and the error texts must be committed before a test inserts animals or
        // imports.
        m_db = std::make_unique<TestDatabase>();
        db::Transaction ta(m_db->admin());
        // The INSERTs in the tests name RASSE 1 and the expected strings contain /1/, so they
        // depend on this record. Changing it, or creating another breed before it, would shift
        // those expectations.
        Rasse{.bezeichnung = QStringLiteral("Holstein"), .kurz = QStringLiteral("HS"),
            .kuhBesamen = 50, .trockenstellen = 224, .sollKalben = 280}
            .anlegen(ta);
        // The texts are installed through a free function and live outside the fixture, which is
        // why TearDown has to clear them again.
        SetDBFehlerTexte(LeseDBFehlerTexte(ta));
        ta.commit();
        m_import = std::make_unique<MLPImport>(m_db->programUser());
        exchange::MLPImportOptionen o;
        // Everything is switched on, so a test that needs a narrower import calls setOptionen()
        // again before importDatei().
        o.stammdaten = o.neueTiere = o.neueBesamungen = o.neueKalbungen = o.neueBullen = true;
        o.mlp = o.neuesPM = true;
        m_import->setOptionen(o);
    }
    void TearDown() override
    {
        // The importer goes before the database whose connection it was given. The table test
        // below also calls TearDown() and SetUp() by hand between its cases, so the pair must work
        // repeatedly on one fixture object.
        m_import.reset();
        ClearDBFehlerTexte();
        m_db.reset();
    }

    // Writes the bytes as they are, without text mode, so CRLF, NUL and invalid UTF-8 reach the
    // import unchanged. An existing file of that name is replaced. The QFile closes on return, so
    // the contents are on disk before the caller hands the path to the import.
    QString datei(const QString &name, const std::string &inhalt)
    {
        const QString pfad = m_dir.filePath(name);
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt.data(), static_cast<qint64>(inhalt.size()));
        return pfad;
    }

    // Builds an archive from name and content pairs in the order given. libzip does the writing in
    // zip_close(), so the file is complete only when this function returns.
    QString zip(
        const QString &name, const std::vector<std::pair<std::string, std::string>> &eintraege)
    {
        const QString pfad = m_dir.filePath(name);
        int fehler = 0;
        zip_t *z
            = zip_open(QFile::encodeName(pfad).constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
        EXPECT_NE(z, nullptr);
        for (const auto &[n, inhalt] : eintraege) {
            // The last argument 0 leaves ownership with the caller: libzip keeps a pointer to the
            // bytes and reads them in zip_close(). The strings in eintraege must therefore live
            // until then, which they do as the caller's argument.
            zip_source_t *q = zip_source_buffer(z, inhalt.data(), inhalt.size(), 0);
            const zip_int64_t i = zip_file_add(z, n.c_str(), q, ZIP_FL_OVERWRITE);
            // Stored, so the sizes the import sees are the contents' own.
            zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
        }
        EXPECT_EQ(zip_close(z), 0);
        return pfad;
    }

    // Reads one value in a transaction of its own, started for this call, so a query after an
    // import does not look at the data through an older transaction. Nothing is committed, so this
    // is for reading.
    db::Value wert(const QString &sql)
    {
        db::Transaction ta(m_db->admin());
        return db::Query(ta, sql).scalar();
    }
    int anzahl(const char *tabelle)
    {
        // The nameless Field is there for its integer conversion. The fallback -1 is a number that
        // COUNT(*) cannot return, so a failed conversion cannot pass for an expected count.
        return db::Field({}, wert(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabelle)))
            .asInt(-1);
    }
    // The commit is essential: a transaction left uncommitted would not give the importer's own
    // connection the prepared rows.
    void exec(const QString &sql)
    {
        db::Transaction ta(m_db->admin());
        db::Query(ta, sql).execute();
        ta.commit();
    }

    // Every row of the tables the import writes, as text: equal before and after means the
    // database did not change.
    QString stand()
    {
        // Each query has an ORDER BY because the database promises no row order without one, and
        // equal contents must give equal text. Animals are compared on the listed columns, the
        // other tables on all of theirs. IDs are included, so a row deleted and inserted again
        // under a new ID also shows.
        static const char *const abfragen[] = {
            "SELECT ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, VATER, VATERNR, MUTTER, MUTTERNR, "
            "GEKAUFT, VERKAUFT, STATUS, RASSE, ABGANGSGRUND FROM T_STAMMDATEN ORDER BY ID",
            "SELECT * FROM T_BESAMUNGEN ORDER BY ID", "SELECT * FROM T_KALBUNGEN ORDER BY ID",
            "SELECT * FROM T_BULLEN_STAMM ORDER BY ID", "SELECT * FROM T_PROBEMELKEN ORDER BY ID",
            "SELECT * FROM T_PROBEMELKEN_WERTE ORDER BY ID",
            "SELECT * FROM T_PROBEMELKEN_HERDE ORDER BY ID",
            "SELECT * FROM T_ZUCHTWERTE ORDER BY TIER"};
        QString s;
        db::Transaction ta(m_db->admin());
        for (const char *sql : abfragen) {
            db::Query q(ta, QString::fromLatin1(sql));
            q.execute();
            while (q.next()) {
                for (int i = 0; i < q.columnCount(); ++i)
                    s += q.field(i).asString() + u'|';
                s += u'\n';
            }
            // Closes each table's section, so a row that moved from one table to the next would
            // change the text. Two empty tables give two lines of dashes.
            s += u"--\n";
        }
        return s;
    }

    // One line per log entry: the ear tag in lom, then the values, joined by bars. An entry with
    // an empty lom starts with a bar, as in "|276999999999999". The kind of an entry is not in the
    // text, so tests that care about it walk protokoll() themselves.
    QString protokollText()
    {
        QString s;
        for (const auto &e : m_import->protokoll())
            s += e.lom + u'|' + e.werte.join(u'|') + u'\n';
        return s;
    }

    // Declared first and therefore destroyed last, after the importer and the database. The
    // directory is not renewed by SetUp(), so all files of one test share it and a repeated name
    // overwrites the earlier file.
    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MLPImport> m_import;
};

TEST_F(MLPImportTest, DeliveryFillsTheTablesAndASecondImportChangesNothing)
{
    const mlptest::Lieferung lieferung;
    const QString pfad = datei(QStringLiteral("lieferung.ads"), lieferung.adis());
    QStringList bereiche;
    // The callback holds a reference to bereiche and stays installed for the second import as
    // well, so the list must outlive both calls. The other two callbacks are left empty.
    m_import->setFortschritt({{}, [&](const QString &b, int, bool) { bereiche << b; }, {}});
    // An ASSERT, since the checks below mean nothing after a failed import. The log is printed
    // because it holds the reason.
    ASSERT_EQ(m_import->importDatei(pfad), exchange::kImportFertig)
        << protokollText().toStdString();
    EXPECT_EQ(protokollText(), QString());
    EXPECT_TRUE(m_import->nachbearbeitungNotwendig());
    EXPECT_EQ(m_import->bereichAnzahl(), 12);
    EXPECT_TRUE(bereiche.contains(QStringLiteral("Nachbearbeitung der Stammdaten")));

    // The delivery describes 20 cows with 3 test days each, which gives the 60 rows in
    // T_PROBEMELKEN_WERTE.
    EXPECT_EQ(anzahl("T_STAMMDATEN"), 20);
    EXPECT_EQ(anzahl("T_KALBUNGEN"), 20);
    EXPECT_EQ(anzahl("T_BESAMUNGEN"), 40);
    EXPECT_EQ(anzahl("T_PROBEMELKEN"), 3);
    EXPECT_EQ(anzahl("T_PROBEMELKEN_WERTE"), 60);
    EXPECT_EQ(anzahl("T_PROBEMELKEN_HERDE"), 3);
    EXPECT_EQ(anzahl("T_ZUCHTWERTE"), 20);
    // A cow that came with calvings or inseminations is no young animal: the animal window's
    // check refuses every save of such a "Jungrind".
    EXPECT_EQ(db::Field({}, wert(QStringLiteral(
                               "SELECT COUNT(*) FROM T_STAMMDATEN s WHERE s.STATUS = 'J' AND "
                               "(EXISTS (SELECT 1 FROM T_KALBUNGEN k WHERE k.TIER = s.ID) OR "
                               "EXISTS (SELECT 1 FROM P_GET_AKT_BES_TU(s.ID) b "
                               "WHERE b.BT = 'B'))")))
                  .asInt(-1),
        0);

    // Cow 3 at the second test day: milk 25.4 kg, fat 3.83 %, urea 23 (whole units: x10).
    const QString kuh3 = QStringLiteral(
        "FROM T_PROBEMELKEN_WERTE w JOIN T_STAMMDATEN s ON s.ID = w.TIER JOIN T_PROBEMELKEN p "
        "ON p.ID = w.PROBEMELKEN WHERE s.NUMMER_NUM = 276000912300003 AND p.DATUM = '2023-02-12'");
    // Decimal takes the digits and the number of decimal places: {254, 1} is 25.4 and {383, 2} is
    // 3.83.
    EXPECT_EQ(wert(u"SELECT w.MILCH " + kuh3), db::Value(db::Decimal{254, 1}));
    EXPECT_EQ(wert(u"SELECT w.FETT " + kuh3), db::Value(db::Decimal{383, 2}));
    EXPECT_EQ(wert(u"SELECT w.HARNSTOFF " + kuh3), db::Value(230));
    EXPECT_EQ(wert(u"SELECT w.TYP " + kuh3), db::Value(QStringLiteral("1N")));
    EXPECT_EQ(wert(u"SELECT w.MILCHWERT " + kuh3), db::Value(103));
    EXPECT_EQ(wert(QStringLiteral("SELECT NUMMER FROM T_PROBEMELKEN WHERE DATUM = '2023-02-12'")),
        db::Value(2));
    // The lactation total lands on the last test day.
    EXPECT_EQ(wert(QStringLiteral("SELECT w.LMILCH FROM T_PROBEMELKEN_WERTE w JOIN T_STAMMDATEN "
                                  "s ON s.ID = w.TIER JOIN T_PROBEMELKEN p ON p.ID = "
                                  "w.PROBEMELKEN WHERE s.NUMMER_NUM = 276000912300003 AND "
                                  "p.DATUM = '2023-03-17'")),
        db::Value(qint64(8003)));
    // The delivery spells the name KUH 3 and the import stores Kuh 3. KNR and the day of birth are
    // the cow's index plus one, so cow 3 has KNR 4 and 4 January, and cow 0 has KNR 1.
    EXPECT_EQ(wert(QStringLiteral("SELECT NAME || '/' || GESCHLECHT || '/' || GEBDAT || '/' || "
                                  "KNR FROM T_STAMMDATEN WHERE NUMMER_NUM = 276000912300003")),
        db::Value(QStringLiteral("Kuh 3/W/2018-01-04/4")));
    EXPECT_EQ(wert(QStringLiteral("SELECT k.GESCHLECHT FROM T_KALBUNGEN k JOIN T_STAMMDATEN s ON "
                                  "s.ID = k.TIER WHERE s.NUMMER_NUM = 276000912300006")),
        db::Value(QStringLiteral("WWW")));
    EXPECT_EQ(wert(QStringLiteral("SELECT FETTPRO FROM T_PROBEMELKEN_HERDE WHERE BETRIEB = "
                                  "'276091234567' ROWS 1")),
        db::Value(db::Decimal{402, 2}));

    // The same importer reads the same file again and must recognise every row. Since stand()
    // includes the IDs, both duplicates and rows replaced by equal ones would fail here.
    const QString vorher = stand();
    ASSERT_EQ(m_import->importDatei(pfad), exchange::kImportFertig);
    EXPECT_EQ(stand(), vorher);
}

TEST_F(MLPImportTest, WhatTheFarmerEnteredSurvives)
{
    // The farmer's cow 0 with her own name, a bought date equal to her birth date and her
    // own milk value at the first test day.
    exec(QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, "
                        "STATUSEXT, RASSE, NAME, GEKAUFT) VALUES (900, 'DE 09 123 00000', "
                        "'2018-01-01', 'W', 'J', 'N', 1, 'Liesel', '2018-01-01')"));
    // 2023-01-10 is the first test day of the delivery. The import has to attach its values to
    // this row 50 instead of creating a second test day for the date.
    exec(QStringLiteral("INSERT INTO T_PROBEMELKEN (ID, DATUM) VALUES (50, '2023-01-10')"));
    exec(QStringLiteral("INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP, MILCH) VALUES "
                        "(900, 50, '2T', 40.0)"));
    // Herd membership: arrival at the birth date, as the organisation reports a home-born cow.
    std::string adis = mlptest::Lieferung{}.adis();
    // The rows go in front of the last EN line, so they stay inside the delivery and its closing
    // lines remain at the end. Each value must have exactly the width its definition states, here
    // 15 and 8 characters, because rows carry no separators.
    adis.insert(adis.rfind("EN\r\n"),
        mlptest::definition(880003, {{900080, 15, 0}, {900034, 8, 0}})
            + mlptest::werte(880003, {mlptest::zahl(mlptest::ohrmarke(0), 15), "20180101"})
            + mlptest::werte(880003, {mlptest::zahl(mlptest::ohrmarke(1), 15), "20180102"})
            + mlptest::werte(880003, {mlptest::zahl(mlptest::ohrmarke(2), 15), "20190101"}));
    ASSERT_EQ(m_import->importDatei(datei(QStringLiteral("l.ads"), adis)), exchange::kImportFertig)
        << protokollText().toStdString();
    // The name stays Liesel although the delivery says KUH 0, and the bought date stays although
    // it equals the birth date. KNR was empty and is filled with 1.
    EXPECT_EQ(wert(QStringLiteral("SELECT NAME || '/' || GEKAUFT || '/' || KNR FROM T_STAMMDATEN "
                                  "WHERE ID = 900")),
        db::Value(QStringLiteral("Liesel/2018-01-01/1")));
    // Protection works per column, not per row: the farmer's 40.0 and 2T remain, and the empty fat
    // value is filled with 3.80 from the delivery.
    EXPECT_EQ(wert(QStringLiteral("SELECT MILCH || '/' || TYP || '/' || FETT FROM "
                                  "T_PROBEMELKEN_WERTE WHERE TIER = 900 AND PROBEMELKEN = 50")),
        db::Value(QStringLiteral("40.0/2T/3.80")));
    // The imported arrival equal to the birth date is not kept; a later one is.
    EXPECT_EQ(wert(QStringLiteral("SELECT COALESCE(GEKAUFT, 'leer') FROM T_STAMMDATEN WHERE "
                                  "NUMMER_NUM = 276000912300001")),
        db::Value(QStringLiteral("leer")));
    EXPECT_EQ(wert(QStringLiteral("SELECT GEKAUFT FROM T_STAMMDATEN WHERE "
                                  "NUMMER_NUM = 276000912300002")),
        db::Value(QDate(2019, 1, 1)));
}

TEST_F(MLPImportTest, BrokenDeliveriesLeaveTheDatabaseAsItWas)
{
    const std::string gut = mlptest::Lieferung{}.adis();
    std::string schlechteDefinition = gut;
    // Behind the 8 characters of DN880006 comes the first item: 8 digits for its number, 2
    // characters for the width and 1 for the decimals, 11 in all. The width 15 turns into X5,
    // while the length of the line stays the same.
    schlechteDefinition.replace(schlechteDefinition.find("DN880006") + 8, 11, "00900080X50");
    // A breeding value the column cannot hold, in the last step after everything else ran.
    mlptest::Lieferung ohneZuchtwerte;
    // Leaves the generated breeding values out, so the three rows added below are the ones this
    // step handles.
    ohneZuchtwerte.zuchtwerte = false;
    std::string schlechteZeile = ohneZuchtwerte.adis();
    // The first row is valid, so the step has work to undo. The second has an unreadable ear tag,
    // and its log entry must vanish with the rollback. The third holds the value that does not fit
    // and ends the import.
    schlechteZeile.insert(schlechteZeile.rfind("EN\r\n"),
        mlptest::definition(880010, {{900080, 15, 0}, {800086, 5, 0}})
            + mlptest::werte(880010, {mlptest::zahl(mlptest::ohrmarke(1), 15), "00105"})
            + mlptest::werte(880010, {mlptest::text("DE 09'123 X", 15), "00105"})
            + mlptest::werte(880010, {mlptest::zahl(mlptest::ohrmarke(5), 15), "99999"}));
    // Text that is neither ADIS nor fixed-column records.
    std::string brief;
    // A fixed start value gives the same text on every run, and unsigned overflow wraps by
    // definition. The letters come from the bits above 16 because the low bits of such a generator
    // repeat in short cycles. The result is 15 lines of 41 bytes, 615 in all.
    unsigned zufall = 7;
    for (int zeile = 0; zeile < 15; ++zeile) {
        for (int i = 0; i < 40; ++i) {
            zufall = zufall * 1103515245u + 12345u;
            brief += static_cast<char>('a' + (zufall >> 16) % 26);
        }
        brief += "\n";
    }
    struct Fall
    {
        const char *name;
        QString pfad;
        int ergebnis;
        const char *meldung;
    };
    // One byte of a stored entry changed: cow 3's milk 25,4 reads 29,4, and only the CRC tells.
    const QString beschaedigt = zip(QStringLiteral("crc.zip"), {{"mlp.ads", gut}});
    {
        // This works because zip() stores entries uncompressed, so the delivery's text can be
        // found in the archive. The checksum in the archive stays that of the old content.
        QFile f(beschaedigt);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray b = f.readAll();
        const qsizetype i = b.indexOf(
            QByteArray::fromStdString(mlptest::zahl(mlptest::ohrmarke(3), 15) + "20230212"));
        // indexOf() gives -1 when the text is missing, and the write below would then hit an
        // unrelated byte.
        EXPECT_GT(i, 0);
        // The offset skips the 15 digits of the ear tag and the 8 of the date, then 2 and 1
        // characters before the milk value and its first digit. It lands on the 5 of 25,4.
        b[i + 15 + 8 + 2 + 1 + 1] = '9';
        f.seek(0);
        f.write(b);
    }
    // Sizes beyond any delivery: a file of 600 MB (sparse, nothing written), and an archive whose
    // directory states 2 GB for an entry.
    const QString riesig = datei(QStringLiteral("riesig.ads"), gut);
    // The file still begins with a complete delivery, so its content gives no reason to refuse it;
    // the size alone must. 600 MB lies above the 512 MB named in the expected message.
    QFile(riesig).resize(600LL * 1024 * 1024);
    const QString riesigZip = zip(QStringLiteral("riesig.zip"), {{"mlp.ads", gut}});
    {
        QFile f(riesigZip);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray b = f.readAll();
        // PK 01 02 marks an entry in the central directory. The archive has one entry, so its
        // local header starts at byte 0.
        const qsizetype zentral = b.indexOf(QByteArray("PK\x01\x02", 4));
        EXPECT_GT(zentral, 0);
        // The uncompressed size stands at offset 22 of the local header and offset 24 of the
        // central one, and both must agree. The bytes 00 00 00 80 are little-endian for
        // 0x80000000, which is 2147483648. The explicit length 4 is needed because QByteArray
        // would otherwise stop at the first zero byte.
        for (const qsizetype stelle : {qsizetype(22), zentral + 24})
            b.replace(stelle, 4, QByteArray("\x00\x00\x00\x80", 4));
        f.seek(0);
        f.write(b);
    }
    // The last row alone expects kImportSchwererFehler, since its delivery is readable and fails
    // while being saved. The "wrong zip" file starts with a zip signature and then holds a whole
    // delivery: it must be refused as an archive and not read as ADIS after all.
    const Fall faelle[] = {
        {"file too large", riesig, exchange::kImportLesefehler, "ist zu groß (mehr als 512 MB)"},
        {"archive too large", riesigZip, exchange::kImportLesefehler,
            "ist zu groß (mehr als 512 MB)"},
        {"damaged zip entry", beschaedigt, exchange::kImportLesefehler,
            "Der Eintrag mlp.ads des Archivs konnte nicht gelesen werden"},
        {"truncated", datei(QStringLiteral("kurz.ads"), gut.substr(0, gut.size() / 2)),
            exchange::kImportLesefehler, "unvollständig"},
        {"bad definition", datei(QStringLiteral("def.ads"), schlechteDefinition),
            exchange::kImportLesefehler, "Die Definition ist fehlerhaft"},
        {"wrong zip", datei(QStringLiteral("kaputt.zip"), "PK\x03\x04 kein Archiv" + gut),
            exchange::kImportLesefehler, "kein gültiges Zip-Archiv"},
        {"zip of other files", zip(QStringLiteral("fremd.zip"), {{"brief.txt", brief}}),
            exchange::kImportLesefehler, "keine lesbaren Daten"},
        {"bad line in the middle", datei(QStringLiteral("zeile.ads"), schlechteZeile),
            exchange::kImportSchwererFehler,
            "Der Wert 99999 passt nicht in das Feld Milchwert. Der Import wurde abgebrochen."},
    };
    // One snapshot serves all cases, because each of them must leave the database in this same
    // state.
    const QString vorher = stand();
    // The importer is reused without a new SetUp(), so its row count and log must start afresh
    // with each call; a leftover from the previous case would fail the checks below.
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(m_import->importDatei(f.pfad), f.ergebnis);
        EXPECT_EQ(stand(), vorher);
        EXPECT_EQ(m_import->importierteZeilen(), 0);
        // Nothing was kept: nothing to post-process, and no notes on rows that are gone.
        EXPECT_FALSE(m_import->nachbearbeitungNotwendig());
        for (const auto &e : m_import->protokoll())
            EXPECT_EQ(e.art, ProtokollArt::Allgemein) << e.werte.join(u'|').toStdString();
        // An ASSERT, because front() on an empty log is undefined behaviour.
        ASSERT_FALSE(m_import->protokoll().empty());
        EXPECT_EQ(m_import->protokoll().front().art, ProtokollArt::Allgemein);
        EXPECT_TRUE(protokollText().contains(QString::fromUtf8(f.meldung)))
            << protokollText().toStdString();
    }
    // A missing file has its own result code, distinct from the read error of a file that exists
    // but cannot be used.
    EXPECT_EQ(m_import->importDatei(m_dir.filePath(QStringLiteral("fehlt.ads"))),
        exchange::kImportDateiFehlt);
}

// Deliveries as other writers make them: every row is stored with exactly its values, or the
// log names it (line, ear tag, reason).
TEST_F(MLPImportTest, DeliveriesAsTheyComeAreImported)
{
    const std::string gut = mlptest::Lieferung{}.adis();
    // Swaps the 12-character name field of one cow in a copy of the delivery. The search text is
    // padded to the full width, so KUH 1 does not match KUH 10. The replacement may have more
    // bytes than the original, which is how the UTF-8 cases move the bytes behind it. A name not
    // found makes replace() throw.
    const auto name = [&](std::string text, int kuh, const std::string &neu) {
        const std::string alt = mlptest::text("KUH " + std::to_string(kuh), 12);
        text.replace(text.find(alt), alt.size(), neu);
        return text;
    };
    std::string ohneEnde = gut;
    // erase() with one argument cuts from the last ZN line to the end of the text.
    ohneEnde.erase(ohneEnde.rfind("ZN\r\n"));
    // UTF-8 padded by characters: every name and the birth date behind it stay in their columns.
    const std::string utf8 = name(name(gut, 3,
                                      "M\xc3\x84"
                                      "DCHEN \xc3\x9c"
                                      "B\xc3\x96 "),
        4, "J\xc3\xb6rg        ");
    // UTF-8 padded by bytes, as printf("%-12s") does.
    const std::string bytes = name(name(gut, 3, "M\xc3\xa4xi       "), 4, "J\xc3\xb6rg       ");
    // A Latin-1 file with one row in UTF-8.
    const std::string gemischt = name(name(gut, 3, "M\xc3\xa4xi        "), 4, "J\xf6rg        ");
    // A TAB inside a name ends the line there.
    const std::string tab = name(gut, 3, "KUH\t3       ");
    // The mark stands before the first line's code, so the import must skip it to recognise that
    // line. The table expects an empty log for it.
    const std::string bom = "\xef\xbb\xbf" + gut;
    // A character Latin-1 lacks in an entity the import does not read.
    std::string fremdeZeichen = gut;
    // The entity 123456 has one item of width 10. The replacement character and the 9 characters
    // after it fill that width exactly when counted as characters, though they take 12 bytes.
    fremdeZeichen.insert(fremdeZeichen.rfind("EN\r\n"),
        "DN12345600100001100\r\nVN123456\xef\xbf\xbd"
        "Stall 1  \r\n");
    const std::string apostroph = name(gut, 3, "O\xe2\x80\x99Hara      ");
    // 0x96 is an en dash in Windows-1252 and a control code in Latin-1. It must be read as the
    // dash and then logged as replaced by a hyphen, unlike the TAB above, which costs the row.
    const std::string strich = name(gut, 3, "Anna\x96Lena   ");
    // Cut at a line end between the test-day rows: no end line, the second test day partly there.
    std::string geschnitten = gut;
    // The 8 characters before the ear tag are the row's own VN880006, so the cut falls exactly
    // between two lines. What remains is 20 rows of the first test day and cows 0 to 9 of the
    // second, the 30 results expected below.
    geschnitten.erase(geschnitten.find(mlptest::zahl(mlptest::ohrmarke(10), 15) + "20230212") - 8);
    // Ear tags that are numbers but no ear tag reads them back.
    std::string ohrmarken = gut;
    for (const auto &[kuh, falsch] : {std::pair<int, const char *>{5, "276999999999999"},
             {6, "040000000000001"}, {7, "276007777777777"}}) {
        const std::string alt = mlptest::zahl(mlptest::ohrmarke(kuh), 15);
        // Replaces the ear tag in every row of the cow, so no other row can still bring her in.
        // Old and new number both have 15 digits, which keeps the columns in place, and the new
        // one differs from the old, so the search moves on.
        for (std::size_t i = ohrmarken.find(alt); i != std::string::npos;
             i = ohrmarken.find(alt, i))
            ohrmarken.replace(i, alt.size(), falsch);
    }
    // Test days that cannot be: before the cow's birth, after today.
    std::string testtage = gut;
    // Cow 1 was born on 2018-01-02, so a test day in 2017 lies before her birth. One row is
    // changed for each of the two cows, and 60 less 2 gives the expected 58.
    for (const auto &[kuh, datum] :
        {std::pair<int, const char *>{1, "20170101"}, {2, "20991231"}}) {
        const std::string alt = mlptest::zahl(mlptest::ohrmarke(kuh), 15) + "20230110";
        testtage.replace(testtage.find(alt) + 15, 8, datum);
    }
    // A definition of an entity the import does not read, with a width in base 36.
    std::string fremd = gut;
    // The import must finish and just log this definition. A broken definition in an entity that
    // is read, as in the test above with 880006, fails the whole file.
    fremd.insert(fremd.rfind("EN\r\n"), "DN12345600100001A10\r\nVN123456x\r\n");
    // Name, birth date, breed and father's number of cows 3 and 4. These columns would show it if
    // a changed name had shifted the values behind it.
    const QString kuh3und4 = QStringLiteral("Kuh 3/2018-01-04/1/123459,Kuh 4/2018-01-05/1/123460");
    // Rows that omit the trailing members get the defaults of an undamaged delivery. The
    // initialisers are positional, so a row that sets a later member must repeat the ones before
    // it.
    struct Fall
    {
        const char *name;
        std::string inhalt;
        QStringList meldungen; // empty: an empty log
        QString kuehe3und4 = QStringLiteral("Kuh 3/2018-01-04/1/123459,Kuh 4/2018-01-05/1/123460");
        int tiere = 20;
        int ergebnisse = 60;
        bool endezeileFehlt = false;
    };
    const Fall faelle[] = {
        {"DOS end-of-file byte after the end", gut + "\x1a", {}},
        {"blanks, a comment and NUL bytes after the end",
            gut + "      \r\nCN Ende der Lieferung\r\n" + std::string(64, '\0'), {}},
        {"no end line", ohneEnde, {QStringLiteral("kann nicht geprüft werden")}, kuh3und4, 20, 60,
            true},
        {"UTF-8", utf8, {},
            QStringLiteral("Mädchen übö/2018-01-04/1/123459,Jörg/2018-01-05/1/123460")},
        {"UTF-8 padded by bytes", bytes, {},
            QStringLiteral("Mäxi/2018-01-04/1/123459,Jörg/2018-01-05/1/123460")},
        {"Latin-1 with one row in UTF-8", gemischt, {},
            QStringLiteral("Mäxi/2018-01-04/1/123459,Jörg/2018-01-05/1/123460")},
        {"TAB in a name", tab,
            {QStringLiteral("DE 09 123 00003|Zeile 7|Die Zeile enthält ein Steuerzeichen")},
            QStringLiteral("Kuh 4/2018-01-05/1/123460"), 19, 57},
        {"byte-order mark", bom, {}},
        {"a character Latin-1 lacks in an entity not read", fremdeZeichen, {}},
        {"curly apostrophe", apostroph,
            {QStringLiteral("DE 09 123 00003|Zeile 7|Name|„O’Hara“ wurde als „O'Hara“ gelesen")},
            QStringLiteral("O'hara/2018-01-04/1/123459,Kuh 4/2018-01-05/1/123460")},
        {"Windows-1252 dash", strich,
            {QStringLiteral("DE 09 123 00003|Zeile 7|Name|„Anna–Lena“ wurde als „Anna-Lena“ "
                            "gelesen")},
            QStringLiteral("Anna-lena/2018-01-04/1/123459,Kuh 4/2018-01-05/1/123460")},
        {"cut at a line end", geschnitten, {QStringLiteral("kann nicht geprüft werden")},
            kuh3und4, 20, 30, true},
        {"ear tags no codec reads back", ohrmarken,
            {QStringLiteral("|276999999999999\n"), QStringLiteral("|040000000000001\n"),
                QStringLiteral("|276007777777777\n")},
            kuh3und4, 17, 51},
        {"test days before the birth and after today", testtage,
            {QStringLiteral("DE 09 123 00001|01.01.2017|Das Datum liegt vor der Geburt"),
                QStringLiteral("DE 09 123 00002|31.12.2099|Das Datum liegt nach dem heutigen Tag")},
            kuh3und4, 20, 58},
        {"broken definition of an entity not read", fremd,
            {QStringLiteral("Die Definition ist fehlerhaft")}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // The counts below are absolute, so each case needs an empty database. The framework calls
        // TearDown() once more after the last case, which is why the loop must end on a fixture
        // that has been set up.
        TearDown();
        SetUp();
        ASSERT_EQ(m_import->importDatei(datei(QStringLiteral("l.ads"), f.inhalt)),
            exchange::kImportFertig)
            << protokollText().toStdString();
        // No expected messages means the log must be empty. Otherwise the listed texts must occur,
        // and further entries are allowed.
        if (f.meldungen.isEmpty()) {
            EXPECT_EQ(protokollText(), QString());
        }
        for (const QString &m : f.meldungen)
            EXPECT_TRUE(protokollText().contains(m)) << protokollText().toStdString();
        EXPECT_EQ(m_import->endezeileFehlt(), f.endezeileFehlt);
        // A lost animal takes her 3 results with her: the TAB case keeps 19 cows and 57 results,
        // the ear tag case 17 cows and 51.
        EXPECT_EQ(anzahl("T_PROBEMELKEN_WERTE"), f.ergebnisse);
        // The inner query sorts by ear tag so that cow 3 comes before cow 4 in the list. If cow 3
        // was not stored, the list holds cow 4 alone.
        EXPECT_EQ(wert(QStringLiteral("SELECT LIST(NAME || '/' || GEBDAT || '/' || RASSE || '/' || "
                                      "VATERNR, ',') FROM (SELECT * FROM T_STAMMDATEN WHERE "
                                      "NUMMER_NUM IN (276000912300003, 276000912300004) ORDER BY "
                                      "NUMMER_NUM)")),
            db::Value(f.kuehe3und4));
        EXPECT_EQ(anzahl("T_STAMMDATEN"), f.tiere);
        // Every animal the delivery brought has its ear tag as a number.
        EXPECT_EQ(db::Field({}, wert(QStringLiteral(
                                   "SELECT COUNT(*) FROM T_STAMMDATEN WHERE NUMMER_NUM IS NULL")))
                      .asInt(-1),
            0);
        // The database had no animals before the import, so the importer's list of new ones must
        // be as long as the table.
        EXPECT_EQ(m_import->neueTiere().size(), std::size_t(f.tiere));
    }
}

TEST_F(MLPImportTest, AValueTooLargeForItsColumnIsNamedInGerman)
{
    // The delivery below has no master data, so the cow must exist already for her test-day row to
    // find an animal.
    exec(QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, "
                        "STATUSEXT, RASSE) VALUES (904, 'DE 09 123 00000', '2018-01-01', 'W', "
                        "'J', 'N', 1)"));
    // The shortest useful delivery: one definition, its rows and the closing ZN line. Without ZN
    // the log would also say that completeness cannot be checked, and the comparison of the whole
    // log would fail.
    const std::string adis
        = mlptest::definition(880006, {{900080, 15, 0}, {900032, 8, 0}, {900047, 5, 0}})
        + mlptest::werte(880006, {mlptest::zahl(mlptest::ohrmarke(0), 15), "20230110", "99999"})
        + "ZN\r\n";
    // Here the value that does not fit costs a log entry and the import still finishes. The
    // breeding value 99999 in the test of broken deliveries ends the import instead.
    ASSERT_EQ(m_import->importDatei(datei(QStringLiteral("z.ads"), adis)), exchange::kImportFertig);
    EXPECT_EQ(protokollText(),
        QStringLiteral("DE 09 123 00000|10.01.2023|Der Wert 99999 passt nicht in das Feld "
                       "Zellzahl.\n"));
}

TEST_F(MLPImportTest, ArchivesAreReadInMemoryAndEveryEntryCounts)
{
    QTemporaryDir tmp;
    // Temporary files of this process would now go to a directory of its own, so anything left
    // there by unpacking shows up in the isEmpty() check. The test's archives lie in m_dir and do
    // not disturb it.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    // The fixed-column animal is expected with breed 11, so this row must be there before the
    // import.
    exec(QStringLiteral("INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
                        "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
                        "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) "
                        "VALUES (11, 'Fleckvieh', 'T', 'FV', 450, 21, 50, 42, 224, 280)"));
    // The record has no separators, so unused columns are filled with blanks; leaving one out
    // would shift all later ones. The ear tag DE0912388888 is found again as 276000912388888, with
    // DE turned into 276.
    const std::string rdvZeile = "Z00101" + mlptest::text("DE0912388888", 14)
        + mlptest::text("", 28) + "01022019" + mlptest::text("ROSI", 12) + "01"
        + mlptest::text("", 7) + "W\r\n";
    const QString gemischt = zip(QStringLiteral("gemischt.zip"),
        {{"../../rdv.dat", rdvZeile + rdvZeile}, {"mlp.ads", mlptest::Lieferung{}.adis()}});
    EXPECT_EQ(m_import->importDatei(gemischt), exchange::kImportFertig)
        << protokollText().toStdString();
    EXPECT_EQ(anzahl("T_PROBEMELKEN_WERTE"), 60);
    // Both entries were imported: the fixed-column animal too.
    EXPECT_EQ(
        wert(QStringLiteral(
            "SELECT NAME || '/' || RASSE FROM T_STAMMDATEN WHERE NUMMER_NUM = 276000912388888")),
        db::Value(QStringLiteral("Rosi/11")));
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());
    // tmp and its directory end with this test, and later tests in the same process must not be
    // sent to a path that is gone.
    qunsetenv("TMPDIR");

    EXPECT_EQ(m_import->importDatei(zip(QStringLiteral("leer.zip"), {{"a.txt", "klein"}})),
        exchange::kImportZipLeer);
}

// The fixed-column phases name the animal of a record they could not save by her ear tag.
TEST_F(MLPImportTest, FixedColumnRecordsNameTheirAnimalInTheLog)
{
    exec(QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, "
                        "STATUSEXT, RASSE) VALUES (905, 'DE 09 123 88888', '2019-02-01', 'W', "
                        "'J', 'N', 1)"));
    // An insemination numbered 0, which the table refuses.
    const std::string besamung = "Z00201" + mlptest::text("DE0912388888", 14) + "01022023" + "00"
        + mlptest::text("", 14) + "\r\n";
    EXPECT_EQ(
        m_import->importDatei(zip(QStringLiteral("rdv.zip"), {{"rdv.dat", besamung + besamung}})),
        exchange::kImportFertig);
    bool genannt = false;
    for (const auto &e : m_import->protokoll()) {
        // value(0) gives an empty string for an entry without values, so such entries pass. A row
        // of 15 zeros would be an ear tag printed without having been filled.
        EXPECT_NE(e.werte.value(0), QStringLiteral("000000000000000"));
        genannt = genannt
            || (e.art == ProtokollArt::BesamungenNichtGespeichert
                && e.werte.value(0) == u"DE 09 123 88888");
    }
    EXPECT_TRUE(genannt) << protokollText().toStdString();
}

// Needs no database and therefore no fixture. The rule in the table is a ranking: a severe error
// beats a read error, that beats a finished import, and no data ranks lowest. Where both orders of
// a pair are listed, the result is the same.
TEST(MLPImportErgebnis, CombinesTheResultsOfArchiveEntries)
{
    using namespace exchange;
    const int faelle[][3] = {
        {kImportKeineDaten, kImportFertig, kImportFertig}, // data after an entry without
        {kImportFertig, kImportKeineDaten, kImportFertig},
        {kImportKeineDaten, kImportLesefehler, kImportLesefehler}, // not a step failure
        {kImportFertig, kImportLesefehler, kImportLesefehler},
        {kImportLesefehler, kImportFertig, kImportLesefehler},
        {kImportSchwererFehler, kImportLesefehler, kImportSchwererFehler},
        {kImportFertig, kImportSchwererFehler, kImportSchwererFehler},
        {kImportKeineDaten, kImportKeineDaten, kImportKeineDaten},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(kombiniereErgebnis(f[0], f[1]), f[2]) << f[0] << " + " << f[1];
}

TEST_F(MLPImportTest, AnimalLookupBindsTheEarTagAndAddsTheGermanCountry)
{
    exec(QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, "
                        "STATUSEXT, RASSE) VALUES (901, 'DE 09 123 45678', '2018-01-01', 'W', "
                        "'J', 'N', 1)"));
    std::string adis
        = mlptest::definition(880006, {{900080, 15, 0}, {900032, 8, 0}, {800044, 3, 1}});
    // This tag has no country, yet it must find the cow stored as DE 09 123 45678. The value 300
    // in an item with one decimal is 30.0, the {300, 1} expected below.
    adis += mlptest::werte(880006, {mlptest::text("0912345678", 15), "20230110", "300"});
    // The apostrophe would end a string literal if the tag were pasted into the SQL text. Here it
    // must lead to one log entry and leave the row before it untouched.
    adis += mlptest::werte(880006, {mlptest::text("DE 09'123 X", 15), "20230110", "300"});
    adis += "ZN\r\n";
    ASSERT_EQ(m_import->importDatei(datei(QStringLiteral("t.ads"), adis)), exchange::kImportFertig)
        << protokollText().toStdString();
    EXPECT_EQ(wert(QStringLiteral("SELECT MILCH FROM T_PROBEMELKEN_WERTE WHERE TIER = 901")),
        db::Value(db::Decimal{300, 1}));
    // An ASSERT, because the next two lines access element 0.
    ASSERT_EQ(m_import->protokoll().size(), 1u);
    EXPECT_EQ(m_import->protokoll()[0].art, ProtokollArt::LOMUngueltig);
    EXPECT_EQ(m_import->protokoll()[0].werte, QStringList{QStringLiteral("DE 09'123 X")});
}

TEST_F(MLPImportTest, StepRulesForTestDaysLactationsAndHerdMembership)
{
    exec(QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, "
                        "STATUSEXT, RASSE) VALUES (902, 'DE 09 123 00000', '2018-01-01', 'W', "
                        "'J', 'N', 1)"));
    using mlptest::definition;
    using mlptest::werte;
    const std::string tag = mlptest::zahl(mlptest::ohrmarke(0), 15);
    // The date 2023xx10 cannot be read and must be logged. The lactation row gives a start and a
    // number of days: 2022-12-01 plus 71 days is 2023-02-10, the second test day. The last row has
    // an arrival in 2017, before the birth in 2018, so its departure date is not stored either.
    std::string adis
        = definition(880006, {{900080, 15, 0}, {900032, 8, 0}, {800051, 1, 0}, {900026, 3, 0}})
        + werte(880006, {tag, "20230110", "3", "250"})
        + werte(880006, {tag, "20230210", " ", "310"})
        + werte(880006, {tag, "2023xx10", " ", "310"})
        + definition(880008, {{900080, 15, 0}, {900028, 8, 0}, {800061, 3, 0}})
        + werte(880008, {tag, "20221201", "071"})
        + definition(880003, {{900080, 15, 0}, {900034, 8, 0}, {900038, 8, 0}})
        + werte(880003, {tag, "20170101", "20240101"}) + "ZN\r\n";
    // The values follow the declaration order of MLPImportOptionen, so a member added or moved
    // there changes what this line switches on.
    m_import->setOptionen({true, false, false, false, false, true, true});
    ASSERT_EQ(m_import->importDatei(datei(QStringLiteral("r.ads"), adis)), exchange::kImportFertig);
    // Urea already in tenths; kind 3 is "2A", none is "1N".
    EXPECT_EQ(wert(QStringLiteral("SELECT LIST(TYP || HARNSTOFF, ',') FROM (SELECT w.TYP, "
                                  "w.HARNSTOFF FROM T_PROBEMELKEN_WERTE w JOIN T_PROBEMELKEN p ON "
                                  "p.ID = w.PROBEMELKEN ORDER BY p.DATUM)")),
        db::Value(QStringLiteral("2A250,1N310")));
    // The lactation row without a kind still stores its days (on the test day of 10.02.).
    EXPECT_EQ(wert(QStringLiteral("SELECT LTAGE FROM T_PROBEMELKEN_WERTE w JOIN T_PROBEMELKEN p "
                                  "ON p.ID = w.PROBEMELKEN WHERE p.DATUM = '2023-02-10'")),
        db::Value(71));
    // An arrival before the birth date changes nothing of the animal and is logged once.
    EXPECT_EQ(wert(QStringLiteral("SELECT COALESCE(GEKAUFT, VERKAUFT, 'leer') FROM T_STAMMDATEN "
                                  "WHERE ID = 902")),
        db::Value(QStringLiteral("leer")));
    EXPECT_TRUE(
        protokollText().contains(QStringLiteral("Das Geburtsdatum ist nach dem Zugangsdatum")));
    bool datumFehler = false;
    for (const auto &e : m_import->protokoll())
        datumFehler = datumFehler
            || (e.art == ProtokollArt::ProbemelkenDatenFehler && e.lom == u"DE 09 123 00000");
    EXPECT_TRUE(datumFehler);
}

TEST_F(MLPImportTest, AnimalWithoutABirthDateIsKeptWithThePlaceholderAndSaysWhy)
{
    using mlptest::zahl;
    // 30 February has the form of a date but does not exist, and the second row has blanks
    // instead. Both must give 1900-01-01, with different reasons in the log.
    const std::string adis = mlptest::definition(880005,
                                 {{900080, 15, 0}, {800029, 12, 0}, {900053, 8, 0}, {800030, 2, 0}})
        + mlptest::werte(
            880005, {zahl(mlptest::ohrmarke(0), 15), mlptest::text("ANNA", 12), "20240230", "01"})
        + mlptest::werte(
            880005, {zahl(mlptest::ohrmarke(1), 15), mlptest::text("BERTA", 12), "        ", "01"})
        + "ZN\r\n";
    ASSERT_EQ(m_import->importDatei(datei(QStringLiteral("g.ads"), adis)), exchange::kImportFertig);
    EXPECT_EQ(wert(QStringLiteral("SELECT LIST(NAME || '/' || GEBDAT, ',') FROM (SELECT NAME, "
                                  "GEBDAT FROM T_STAMMDATEN ORDER BY ID)")),
        db::Value(QStringLiteral("Anna/1900-01-01,Berta/1900-01-01")));
    // Both are stored, so neither is listed as not saved.
    QStringList texte;
    for (const auto &e : m_import->protokoll()) {
        EXPECT_NE(e.art, ProtokollArt::StammdatenNichtGespeichert);
        texte << e.werte.join(u'|');
    }
    // The whole list is compared, so the log may hold these two entries and no others, in the
    // order of the rows.
    EXPECT_EQ(texte,
        (QStringList{QStringLiteral("DE 09 123 00000|Das Geburtsdatum 30.02.2024 ist kein Datum"),
            QStringLiteral("DE 09 123 00001|Das Geburtsdatum fehlt")}));
}

TEST_F(MLPImportTest, NoNewTestDayWithoutTheOption)
{
    m_import->setOptionen({false, false, false, false, false, true, false});
    mlptest::Lieferung l;
    // The delivery then brings no animals, so the cow inserted below is the one its test-day rows
    // can find. Without her the rows could fail for want of an animal and not because of the
    // option.
    l.stammdaten = false;
    exec(QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, "
                        "STATUSEXT, RASSE) VALUES (903, 'DE 09 123 00000', '2018-01-01', 'W', "
                        "'J', 'N', 1)"));
    ASSERT_EQ(
        m_import->importDatei(datei(QStringLiteral("n.ads"), l.adis())), exchange::kImportFertig);
    EXPECT_EQ(anzahl("T_PROBEMELKEN_WERTE"), 0);
    EXPECT_FALSE(m_import->nachbearbeitungNotwendig());
    // One log entry per date, under its heading.
    int eintraege = 0;
    for (const auto &e : m_import->protokoll())
        eintraege += e.art == ProtokollArt::ProbemelkenNichtGelesen;
    // The comparison adds 1 for each matching entry. The delivery has three test days, so refused
    // rows of the same date must share one entry.
    EXPECT_EQ(eintraege, 3);
    EXPECT_EQ(exchange::protokollUeberschrift(ProtokollArt::ProbemelkenNichtGelesen),
        QStringLiteral("Folgende Probemelken wurden nicht eingelesen,\r\nda nicht gewünscht"));
}

} // namespace

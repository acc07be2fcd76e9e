/*
 * Sends one small table through the export writers and checks the output by parsing it again or by
 * searching it for exact byte sequences. The table packs the awkward cases together: separators,
 * quotes, umlauts, a line break and a null cell. The expected cells are a separate literal, so a
 * change to the table has to be repeated there. Most writers are checked on the bytes they return,
 * while the workbook and the failing write go through a file path.
 */
#include <core/lists/ListenExportFormate.h>

#include <QDate>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

ExportTabelle tabelle()
{
    ExportTabelle t;
    t.titel = "Kühe; \"Herde\" Süd";
    t.spalten = {"Nr", "Name", "Geb.-Datum", "Menge"};
    t.zeilen = {
        {QVariant(qint64(7)), QVariant(QString("Bärbel; die \"Große\"")), QVariant(QDate(2020, 1, 2)),
         QVariant(12.5)},
        {QVariant(qint64(12)), QVariant(QString("Zeile 1\nZeile 2")), QVariant(),
         QVariant(3.0)},
    };
    return t;
}

// The cells as the separated formats must give them back: the date as day.month.year, 12.5 with a
// decimal comma, 3.0 without decimals and the null value as an empty string. The table's title is
// not among them, so a title row in the output would fail the comparison.
QList<QStringList> erwarteteZellen()
{
    return {{"Nr", "Name", "Geb.-Datum", "Menge"},
            {"7", "Bärbel; die \"Große\"", "02.01.2020", "12,5"},
            {"12", "Zeile 1\nZeile 2", "", "3"}};
}

// A reader of separated text with "" quotes (as a spreadsheet program reads it).
QList<QStringList> liesGetrennt(QString text, QChar trenner)
{
    // A byte order mark left in place would become part of the first cell, which then no longer
    // equals "Nr".
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> zeilen;
    QStringList zeile;
    QString zelle;
    bool inQuotes = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            // Tested before the single quote, because a doubled one stands for one literal quote
            // and must not end the cell. In a cell ending in three quotes, the first two give one
            // character and the third closes it.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                zelle += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                // Separators and line feeds inside quotes land here as plain text, which keeps
                // "Zeile 1\nZeile 2" in one cell.
                zelle += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
        } else if (c == trenner) {
            zeile << zelle;
            zelle.clear();
        } else if (c == u'\r') {
        } else if (c == u'\n') {
            // A row is stored only at a line feed, so the last record needs one as well to appear
            // in the result.
            zeile << zelle;
            zeilen << zeile;
            zeile.clear();
            zelle.clear();
        } else {
            zelle += c;
        }
    }
    return zeilen;
}

TEST(ListenExportFormateTest, CsvUndTabulatorLesenSichZurueck)
{
    const QByteArray csv = ExportCsv(tabelle());
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(liesGetrennt(QString::fromUtf8(csv), u';'), erwarteteZellen());
    EXPECT_EQ(liesGetrennt(QString::fromUtf8(ExportTextTab(tabelle())), u'\t'),
              erwarteteZellen());
}

TEST(ListenExportFormateTest, TextMitFestenSpalten)
{
    const QStringList zeilen = QString::fromUtf8(ExportText(tabelle())).split("\r\n");
    ASSERT_GE(zeilen.size(), 8);
    EXPECT_EQ(zeilen[0], "Kühe; \"Herde\" Süd");
    const QString kopf = zeilen[2];
    const int name = int(kopf.indexOf("Name"));
    const int datum = int(kopf.indexOf("Geb.-Datum"));
    EXPECT_TRUE(zeilen[3].startsWith("----"));
    EXPECT_EQ(zeilen[4].mid(name, datum - name).trimmed(), "Bärbel; die \"Große\"");
    EXPECT_EQ(zeilen[4].mid(datum, 10), "02.01.2020");
    EXPECT_TRUE(zeilen[5].isEmpty()); // records of several lines are set apart
    EXPECT_EQ(zeilen[6].mid(name, datum - name).trimmed(), "Zeile 1");
    EXPECT_EQ(zeilen[7].mid(name).trimmed(), "Zeile 2");
}

TEST(ListenExportFormateTest, HtmlIstWohlgeformtUndBehaeltDenInhalt)
{
    for (const QByteArray &bytes : {ExportHtml(tabelle()), ExportWord(tabelle())}) {
        // <br> and <meta> are HTML, not XML: close them for the XML reader.
        QString text = QString::fromUtf8(bytes).remove("<!DOCTYPE html>");
        text.replace("<br>", "<br/>");
        text.replace(QRegularExpression("<meta ([^>]*)>"), "<meta \\1/>");
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(text)) << text.toStdString();
        const QDomNodeList zellen = doc.elementsByTagName("td");
        // Two records of four columns; the headings are th elements and don't count. Cell 5 is
        // therefore the second record's name, 1 * 4 + 1.
        ASSERT_EQ(zellen.size(), 8);
        EXPECT_EQ(zellen.at(1).toElement().text(), "Bärbel; die \"Große\"");
        const QDomElement mehrzeilig = zellen.at(5).toElement();
        EXPECT_EQ(mehrzeilig.elementsByTagName("br").size(), 1);
        // The text of an element joins its text nodes, and br adds nothing, hence no gap between
        // the two parts.
        EXPECT_EQ(mehrzeilig.text(), "Zeile 1Zeile 2");
        EXPECT_EQ(doc.elementsByTagName("th").at(2).toElement().text(), "Geb.-Datum");
        EXPECT_EQ(doc.elementsByTagName("h2").at(0).toElement().text(), tabelle().titel);
    }
}

TEST(ListenExportFormateTest, RtfMaskiertUmlauteUndKlammern)
{
    ExportTabelle t = tabelle();
    t.zeilen[0][1] = QString("Ä{x}\\");
    const QByteArray rtf = ExportRtf(t);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\u196?\\{x\\}\\\\"));
    EXPECT_TRUE(rtf.contains("Zeile 1\\line Zeile 2"));
    // Escaped braces are text, so they are subtracted on both sides; the remaining ones open and
    // close groups and must balance.
    EXPECT_EQ(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}"));
}

// Prints one archive entry to standard output through the external unzip program. If that can't
// start, the result is an empty string, which the caller has to check.
QString unzip(const QString &datei, const QString &eintrag)
{
    QProcess p;
    p.start("unzip", {"-p", datei, eintrag});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ListenExportFormateTest, XlsxEnthaeltDieZellen)
{
    QTemporaryDir dir;
    const QString datei = dir.filePath("liste.xlsx");
    SchreibeExport(tabelle(), ExportFormat::Excel, datei);
    const QString strings = unzip(datei, "xl/sharedStrings.xml");
    const QString blatt = unzip(datei, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(blatt.isEmpty()) << "unzip missing or the file is no zip";
    QDomDocument sst;
    ASSERT_TRUE(sst.setContent(strings));
    QStringList texte;
    const QDomNodeList si = sst.elementsByTagName("si");
    // Collected into a list and searched by content, so the order of the shared strings doesn't
    // matter.
    for (int i = 0; i < si.size(); ++i)
        texte << si.at(i).toElement().text();
    EXPECT_TRUE(texte.contains("Bärbel; die \"Große\"")) << texte.join('|').toStdString();
    EXPECT_TRUE(texte.contains("Zeile 1\nZeile 2"));
    EXPECT_TRUE(texte.contains("Kühe; \"Herde\" Süd"));
    // Numbers and dates are numbers in the sheet: 12.5 and the serial day of 2020-01-02.
    EXPECT_TRUE(blatt.contains("<v>12.5</v>"));
    EXPECT_TRUE(blatt.contains("<v>43832</v>"));
}

TEST(ListenExportFormateTest, NichtSchreibbareDateiMeldetDeutsch)
{
    for (ExportFormat f : {ExportFormat::CSV, ExportFormat::Excel}) {
        try {
            SchreibeExport(tabelle(), f, "/nonexistent-folder/x.out");
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the second format is still tried.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Die Datei")) << e.what();
        }
    }
}

} // namespace

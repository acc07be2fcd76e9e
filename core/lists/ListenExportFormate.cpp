/*
 * Turns one table of typed cells into HTML, Word-readable HTML, RTF, fixed-width or separated
 * text, or an Excel workbook. SchreibeExport picks the format: the builders return a complete file
 * as bytes, which schreibeDatei puts on disk, while ExportXlsx writes its own file through
 * libxlsxwriter and the clipboard takes the tab-separated text. ExportZellenText supplies the cell
 * text for the text formats, and for Excel cells that are neither numbers nor dates, so a change
 * there reaches them together. Failures to write a file surface as std::runtime_error with a
 * German text.
 */
#include "ListenExportFormate.h"

#include <controls/DisplayFormat.h>
#include <db/GermanFormat.h>

#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <stdexcept>

const QList<ExportFormatInfo> &ExportFormate()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Text and TextTab share the extension "txt", so an extension alone does not identify a
    // format. The clipboard entry has neither filter nor extension because it needs no file.
    static const QList<ExportFormatInfo> formate = {
        {ExportFormat::HTML, "HTML", "HTML Dokument (*.html)", "html"},
        {ExportFormat::Excel, "Excel", "Excel Dateien (*.xlsx)", "xlsx"},
        {ExportFormat::Word, "Word", "Word Dokumente (*.doc)", "doc"},
        {ExportFormat::Text, "Text", "Text Dateien (*.txt)", "txt"},
        {ExportFormat::CSV, "CSV", "CSV (Komma-getrennte Datei) (*.csv)", "csv"},
        {ExportFormat::TextTab, "Text (Tabulator getrennt)", "Text (Tabulator getrennt) (*.txt)",
         "txt"},
        {ExportFormat::RTF, "RTF", "Rich Text Format (*.rtf)", "rtf"},
        {ExportFormat::Zwischenablage, "Zwischenablage", {}, {}},
    };
    return formate;
}

QString ExportZellenText(const QVariant &wert)
{
    // The text the grid and the printout show; times in the export's own forms.
    switch (wert.typeId()) {
    case QMetaType::QDateTime:
        // Minutes are written nn here because mm stands for the month: 5 March 2024, 14:07 becomes
        // "14:07 05.03.2024".
        return DisplayFormat::format(wert, QStringLiteral("hh:nn dd.mm.yyyy"));
    case QMetaType::QTime:
        return DisplayFormat::format(wert, QStringLiteral("hh:nn"));
    default:
        return DisplayFormat::format(wert);
    }
}

namespace {

// Quotes a cell only when it contains the separator, a quote or a line break. With ";" the text
// 3,5 stays bare, while with "," it would be quoted.
QString quoted(const QString &text, QChar trenner)
{
    if (!text.contains(trenner) && !text.contains(u'"') && !text.contains(u'\n')
        && !text.contains(u'\r'))
        return text;
    QString q = text;
    // Inner quotes are doubled before the outer ones are added, otherwise the outer pair would be
    // doubled too: a"b becomes "a""b".
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Header and data rows go through the same lambda, so both are quoted alike. A row yields as many
// fields as it has cells; it is not padded to the number of titles.
QByteArray getrennt(const ExportTabelle &t, QChar trenner, bool bom)
{
    QString out;
    auto zeile = [&](const QStringList &zellen) {
        QStringList teile;
        for (const QString &z : zellen)
            teile << quoted(z, trenner);
        out += teile.join(trenner) + QStringLiteral("\r\n");
    };
    zeile(t.spalten);
    for (const auto &r : t.zeilen) {
        QStringList zellen;
        for (const QVariant &v : r)
            zellen << ExportZellenText(v);
        zeile(zellen);
    }
    QByteArray bytes = out.toUtf8();
    // The byte order mark lets spreadsheet programs such as Excel recognise the file as UTF-8
    // instead of reading umlauts in the local code page.
    if (bom)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

QString html(const QString &text)
{
    // Escaping has to come first, or the inserted <br> would itself be escaped. "a<b", a line
    // break and "c" give "a&lt;b<br>c".
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

// Returns the attribute with its leading space so that it can directly follow "<td". Left-aligned
// columns and those without an entry get no attribute.
QString htmlAusrichtung(const ExportTabelle &t, int spalte)
{
    const Qt::Alignment a = t.ausrichtung.value(spalte, Qt::AlignLeft);
    if (a & Qt::AlignRight)
        return QStringLiteral(" align=\"right\"");
    if (a & Qt::AlignHCenter)
        return QStringLiteral(" align=\"center\"");
    return {};
}

// kopfZusatz lands directly behind "<html" and must therefore bring its own leading space; empty
// gives a plain HTML document.
QString htmlDokument(const ExportTabelle &t, const QString &kopfZusatz)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html%1>\n<head>\n<meta charset=\"utf-8\">\n"
                                 "<title>%2</title>\n</head>\n<body>\n")
                      .arg(kopfZusatz, html(t.titel));
    if (!t.titel.isEmpty())
        out += QStringLiteral("<h2>%1</h2>\n").arg(html(t.titel));
    out += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
    for (const QString &s : t.spalten)
        out += QStringLiteral("<th>%1</th>").arg(html(s));
    out += QStringLiteral("</tr>\n");
    for (int r = 0; r < t.zeilen.size(); ++r) {
        // Counting from 0, the odd rows are grey, so the first data row is white and the second
        // shaded.
        out += r % 2 ? QStringLiteral("<tr bgcolor=\"#EEEEEE\">") : QStringLiteral("<tr>");
        for (int c = 0; c < t.zeilen[r].size(); ++c)
            out += QStringLiteral("<td%1>%2</td>")
                       .arg(htmlAusrichtung(t, c), html(ExportZellenText(t.zeilen[r][c])));
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n");
    if (t.erstellt.isValid())
        out += QStringLiteral("<p>Erstellt: %1</p>\n").arg(GermanFormat::date(t.erstellt));
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

QString rtf(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // Backslash and braces are RTF syntax and need a backslash before them to appear as text.
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QStringLiteral("\\line ");
        else if (c.unicode() > 127)
            out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        else
            out += c;
    }
    return out;
}

void schreibeDatei(const QString &datei, const QByteArray &inhalt)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit. If opening
    // fails or fewer bytes than expected are written, commit is not reached and an existing file
    // keeps its old content.
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.commit())
        throw std::runtime_error(
            QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(datei)
                .toStdString());
}

} // namespace

QByteArray ExportCsv(const ExportTabelle &tabelle, QChar trenner)
{
    return getrennt(tabelle, trenner, true);
}

QByteArray ExportTextTab(const ExportTabelle &tabelle)
{
    return getrennt(tabelle, u'\t', false);
}

// Works in two passes, because a column's width is known only after all rows have been seen: the
// first splits the cells into lines and measures them, the second writes. The titles fix the
// number of columns, so surplus cells of a row are dropped and missing ones stay empty.
QByteArray ExportText(const ExportTabelle &t)
{
    const int n = int(t.spalten.size());
    QList<QList<QStringList>> zellen; // row, column, lines
    QList<int> breite(n, 0);
    bool mehrzeilig = false;
    for (int c = 0; c < n; ++c)
        breite[c] = int(t.spalten[c].size());
    for (const auto &r : t.zeilen) {
        QList<QStringList> zeile;
        for (int c = 0; c < n; ++c) {
            // Splitting an empty text still gives one empty line, so every cell has at least one.
            const QStringList teile = ExportZellenText(r.value(c)).split(u'\n');
            mehrzeilig = mehrzeilig || teile.size() > 1;
            for (const QString &teil : teile)
                breite[c] = std::max(breite[c], int(teil.size()));
            zeile << teile;
        }
        zellen << zeile;
    }
    auto zeileText = [&](const QStringList &werte) -> QString {
        QString out;
        // Each column but the last is padded to its width plus two blanks. With widths 5 and 3,
        // "Anna" is filled up to 7 characters and the next column starts there. Blanks at the end
        // of the line are then cut off.
        for (int c = 0; c < n; ++c)
            out += c + 1 < n ? werte.value(c).leftJustified(breite[c] + 2) : werte.value(c);
        while (out.endsWith(u' '))
            out.chop(1);
        return out + QStringLiteral("\r\n");
    };
    QString out;
    if (!t.titel.isEmpty())
        out += t.titel + QStringLiteral("\r\n\r\n");
    out += zeileText(t.spalten);
    int gesamt = 0;
    for (int b : breite)
        gesamt += b + 2;
    // The rule spans the columns and the gaps between them: widths 5 and 3 give 7 + 5 - 2 = 10
    // dashes. Without columns the sum would be -2, hence the lower bound of 0.
    out += QString(std::max(0, gesamt - 2), u'-') + QStringLiteral("\r\n");
    for (int r = 0; r < zellen.size(); ++r) {
        // One multi-line cell anywhere in the table turns on the blank line between all records,
        // as continuation lines could otherwise be taken for new records.
        if (mehrzeilig && r > 0)
            out += QStringLiteral("\r\n");
        int zeilen = 1;
        for (const QStringList &z : zellen[r])
            zeilen = std::max(zeilen, int(z.size()));
        // The tallest cell decides how many lines the record takes. With cells of 3 and 1 lines,
        // the second column is empty in lines two and three.
        for (int l = 0; l < zeilen; ++l) {
            QStringList werte;
            for (const QStringList &z : zellen[r])
                werte << z.value(l);
            out += zeileText(werte);
        }
    }
    if (t.erstellt.isValid())
        out += QStringLiteral("\r\nErstellt: %1\r\n").arg(GermanFormat::date(t.erstellt));
    return out.toUtf8();
}

QByteArray ExportHtml(const ExportTabelle &tabelle)
{
    return htmlDokument(tabelle, {}).toUtf8();
}

QByteArray ExportWord(const ExportTabelle &tabelle)
{
    // The Office namespaces start with a blank because they are inserted directly behind "<html".
    return htmlDokument(tabelle, QStringLiteral(" xmlns:o=\"urn:schemas-microsoft-com:office:office\""
                                                " xmlns:w=\"urn:schemas-microsoft-com:office:word\""))
        .toUtf8();
}

QByteArray ExportRtf(const ExportTabelle &t)
{
    const int n = int(t.spalten.size());
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\n"
                                 "\\uc1\\f0\\fs20\n");
    if (!t.titel.isEmpty())
        out += QStringLiteral("{\\b\\fs28 %1}\\par\\par\n").arg(rtf(t.titel));
    // In RTF each row carries its own cell definitions, so they are repeated here before the
    // contents. Both loops run over n, which keeps definitions and \cell marks equal in number
    // even for short rows.
    auto zeile = [&](const QStringList &werte, bool fett, bool schattiert) {
        out += QStringLiteral("\\trowd\\trgaph70");
        // \cellx gives a cell's right edge in twips (1440 to the inch), so three columns end at
        // 2000, 4000 and 6000, each about 3.5 cm wide. \clshdng counts hundredths of a percent:
        // 1500 is 15 % grey.
        for (int c = 0; c < n; ++c)
            out += QStringLiteral("%1\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs"
                                  "\\clbrdrr\\brdrs\\cellx%2")
                       .arg(schattiert ? QStringLiteral("\\clshdng1500") : QString())
                       .arg((c + 1) * 2000);
        out += u'\n';
        // \pard resets only paragraph settings, so data cells need an explicit \b0 or the bold of
        // the header row would carry on.
        for (int c = 0; c < n; ++c)
            out += QStringLiteral("\\pard\\intbl%1 %2\\cell\n")
                       .arg(fett ? QStringLiteral("\\b") : QStringLiteral("\\b0"),
                            rtf(werte.value(c)));
        out += QStringLiteral("\\row\n");
    };
    zeile(t.spalten, true, false);
    for (int r = 0; r < t.zeilen.size(); ++r) {
        QStringList werte;
        for (const QVariant &v : t.zeilen[r])
            werte << ExportZellenText(v);
        zeile(werte, false, r % 2 == 1);
    }
    // A paragraph without \intbl ends the table, so the creation date stands below it.
    out += QStringLiteral("\\pard\n");
    if (t.erstellt.isValid())
        out += QStringLiteral("\\par Erstellt: %1\n").arg(GermanFormat::date(t.erstellt));
    out += QStringLiteral("}\n");
    return out.toLatin1(); // everything beyond ASCII is escaped
}

// libxlsxwriter collects the cells in memory and produces the file in workbook_close, so a full
// disk or a locked file usually shows up only there.
void ExportXlsx(const ExportTabelle &t, const QString &datei)
{
    const QByteArray pfad = QFile::encodeName(datei);
    lxw_workbook *buch = workbook_new(pfad.constData());
    if (!buch)
        throw std::runtime_error(
            QStringLiteral("Die Datei \"%1\" konnte nicht angelegt werden.").arg(datei)
                .toStdString());
    lxw_worksheet *blatt = workbook_add_worksheet(buch, nullptr);
    lxw_format *fett = workbook_add_format(buch);
    format_set_bold(fett);
    lxw_format *umbruch = workbook_add_format(buch);
    format_set_text_wrap(umbruch);
    format_set_align(umbruch, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *datum = workbook_add_format(buch);
    format_set_num_format(datum, "dd.mm.yyyy");
    format_set_align(datum, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *zeit = workbook_add_format(buch);
    // Excel reads mm directly after hh as minutes and the other mm as the month. Seconds are
    // stored in the cell but not displayed.
    format_set_num_format(zeit, "hh:mm dd.mm.yyyy");
    format_set_align(zeit, LXW_ALIGN_VERTICAL_TOP);
    // Column indexes are zero-based and inclusive: three columns give 0 to 2. Without columns the
    // max keeps the last index at 0 instead of letting it wrap around.
    worksheet_set_column(blatt, 0, lxw_col_t(std::max<qsizetype>(1, t.spalten.size()) - 1), 20,
                         nullptr);
    worksheet_set_footer(blatt, "&CSeite &P");

    lxw_row_t zeile = 0;
    if (!t.titel.isEmpty()) {
        worksheet_write_string(blatt, zeile, 0, t.titel.toUtf8().constData(), fett);
        // Leaves a blank row below the title: the column titles stand in row 2, or in row 0 when
        // there is no title.
        zeile += 2;
    }
    for (int c = 0; c < t.spalten.size(); ++c)
        worksheet_write_string(blatt, zeile, lxw_col_t(c), t.spalten[c].toUtf8().constData(),
                               fett);
    ++zeile;
    for (const auto &r : t.zeilen) {
        for (int c = 0; c < r.size(); ++c) {
            const QVariant &v = r[c];
            const auto spalte = lxw_col_t(c);
            if (!v.isValid() || v.isNull())
                continue;
            // Numbers are stored as numbers, not as formatted text, so that Excel can calculate
            // with them.
            if (const auto zahl = DisplayFormat::toNumber(v)) {
                worksheet_write_number(blatt, zeile, spalte, *zahl, nullptr);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                // Excel keeps dates as serial numbers; only the cell format makes this one appear
                // as a date.
                worksheet_write_datetime(blatt, zeile, spalte, &dt, datum);
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime d = v.toDateTime();
                lxw_datetime dt{d.date().year(), d.date().month(), d.date().day(),
                                d.time().hour(), d.time().minute(), double(d.time().second())};
                worksheet_write_datetime(blatt, zeile, spalte, &dt, zeit);
                break;
            }
            default: {
                const QString text = ExportZellenText(v);
                // Excel shows line breaks inside a cell only with text wrapping on, so such texts
                // get the wrapping format.
                worksheet_write_string(blatt, zeile, spalte, text.toUtf8().constData(),
                                       text.contains(u'\n') ? umbruch : nullptr);
            }
            }
        }
        ++zeile;
    }
    // zeile already points behind the last record, so the extra 1 leaves a blank row.
    if (t.erstellt.isValid())
        worksheet_write_string(
            blatt, zeile + 1, 0,
            QStringLiteral("Erstellt: %1").arg(GermanFormat::date(t.erstellt)).toUtf8().constData(),
            nullptr);
    // Also frees the workbook and everything created from it, so buch, blatt and the formats must
    // not be used afterwards.
    const lxw_error fehler = workbook_close(buch);
    if (fehler != LXW_NO_ERROR)
        throw std::runtime_error(
            QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden (%2).")
                .arg(datei, QString::fromUtf8(lxw_strerror(fehler)))
                .toStdString());
}

void SchreibeExport(const ExportTabelle &tabelle, ExportFormat format, const QString &datei)
{
    switch (format) {
    case ExportFormat::HTML:
        return schreibeDatei(datei, ExportHtml(tabelle));
    case ExportFormat::Excel:
        return ExportXlsx(tabelle, datei);
    case ExportFormat::Word:
        return schreibeDatei(datei, ExportWord(tabelle));
    case ExportFormat::Text:
        return schreibeDatei(datei, ExportText(tabelle));
    case ExportFormat::CSV:
        return schreibeDatei(datei, ExportCsv(tabelle));
    case ExportFormat::TextTab:
        return schreibeDatei(datei, ExportTextTab(tabelle));
    case ExportFormat::RTF:
        return schreibeDatei(datei, ExportRtf(tabelle));
    case ExportFormat::Zwischenablage:
        // datei is not used for this format.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(ExportTextTab(tabelle)));
        return;
    }
}

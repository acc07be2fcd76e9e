/*
 * Parses quickly typed dates in steps: DatumVervollstaendigen() unifies the separators and pads
 * day and month, DatumAusText() matches the result and builds a date, taking a missing or short
 * year from the program date, and DatumPruefen() reports a bad one to the user.
 */
#include "HVDateTools.h"

#include "Meldungen.h"
#include "ProgrammDatum.h"

#include <QDate>
#include <QRegularExpression>
#include <QWidget>

namespace {

constexpr QChar separator = u'.';

// Insert as the original date routines did: a position beyond the end appends (1-based).
void insertAt(QString &text, qsizetype position, QChar c)
{
    text.insert(std::min(position - 1, text.size()), c);
}

int windowedYear(int year, int digits, int currentYear)
{
    if (digits > 2)
        return year;
    const int base = currentYear - 50;
    // For the current year 2024 the base is 1974: 74 gives 1974, while 30 gives 1930, which lies
    // before the base and moves to 2030.
    int full = year + base / 100 * 100;
    if (full < base)
        full += 100;
    return full;
}

} // namespace

QString DatumVervollstaendigen(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    for (QChar &c : t) {
        if (c == u'.' || c == u',' || c == u'-' || c == u'/')
            c = separator;
    }
    if (!t.contains(separator)) {
        // The rear separator goes in first so that the front one does not shift its position:
        // 010213 becomes 0102.13, then 01.02.13.
        insertAt(t, 5, separator);
        insertAt(t, 3, separator);
    }
    if (t.indexOf(separator) == 1)
        t.prepend(u'0');
    // With the day at two digits the month starts at index 3; a separator at 4 means a single
    // digit, so 01.2.13 becomes 01.02.13.
    if (t.indexOf(separator, 3) == 4)
        insertAt(t, 4, u'0');
    return t;
}

std::optional<QDate> DatumAusText(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})(?:\\.(\\d{1,2}|\\d{4}))?$"));
    const auto m = form.match(DatumVervollstaendigen(text));
    if (!m.hasMatch())
        return std::nullopt;
    const int currentYear = ProgrammDatum().year();
    int year = currentYear;
    if (m.hasCaptured(3))
        year = windowedYear(m.captured(3).toInt(), int(m.capturedLength(3)), currentYear);
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    // The pattern lets 31.02.2024 through; the calendar check stops it here.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool DatumPruefen(const QString &text, QWidget *control, bool pflicht)
{
    QString message;
    if (text.trimmed().isEmpty()) {
        if (!pflicht)
            return false;
        message = QStringLiteral("Datum muß eingegeben werden!");
    } else if (DatumAusText(text)) {
        return false;
    } else {
        message = QStringLiteral("Datum ist falsch!");
    }
    ZeigeMeldung(message, MsgDlgType::Error, MsgDlgBtn::OK);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    return true;
}

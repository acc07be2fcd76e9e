/*
 * Pads, cuts, counts and formats texts, leaving the notation of decimal numbers to GermanFormat.
 * FormatText() copies literal text up to each '%', lets readSpec() move the position past the
 * directive, has convert() render the next argument and pads the result to the width. A directive
 * that is cut short or of unknown type stays in the output as written instead of failing.
 */
#include "TextTools.h"

#include <db/GermanFormat.h>

#include <QVariant>

#include <algorithm>
#include <optional>

namespace {

// fuell is repeated once per missing character: "7" to length 3 with "0" gives "007", but a fill
// of two characters would overshoot the length.
QString fillInFront(const QString &text, int laenge, const QString &fuell)
{
    const int missing = laenge - int(text.size());
    return missing > 0 ? fuell.repeated(missing) + text : text;
}

struct Spec
{
    bool left = false;
    int width = 0;
    // -1 means no precision was given, which differs from an explicit 0.
    int precision = -1;
    QChar type;
};

// Reads "[-][width][.prec]type" after a '%' at pos; pos ends after the type. False when the
// text ends before a type.
bool readSpec(const QString &fmt, qsizetype &pos, Spec &spec)
{
    const qsizetype n = fmt.size();
    if (pos < n && fmt.at(pos) == u'-') {
        spec.left = true;
        ++pos;
    }
    // Capping at each digit keeps a long run of digits from overflowing the int.
    while (pos < n && fmt.at(pos).isDigit())
        spec.width = std::min(spec.width * 10 + fmt.at(pos++).digitValue(), 1000);
    if (pos < n && fmt.at(pos) == u'.') {
        // A dot without digits means precision 0, not the default.
        spec.precision = 0;
        ++pos;
        while (pos < n && fmt.at(pos).isDigit())
            spec.precision = std::min(spec.precision * 10 + fmt.at(pos++).digitValue(), 100);
    }
    if (pos >= n)
        return false;
    spec.type = fmt.at(pos++).toLower();
    return true;
}

// The sign is set aside so that the zeros go behind it: -5 with precision 3 becomes -005. Longer
// numbers are not cut.
QString withDigits(const QString &digits, int precision)
{
    const bool negative = digits.startsWith(u'-');
    const QString plain = negative ? digits.mid(1) : digits;
    const QString padded = plain.rightJustified(std::max(precision, int(plain.size())), u'0');
    return negative ? u'-' + padded : padded;
}

// nullopt for a conversion this formatter does not know.
std::optional<QString> convert(const Spec &spec, const QVariant &arg)
{
    const int decimals = spec.precision >= 0 ? spec.precision : 2;
    switch (spec.type.unicode()) {
    case u's':
        return spec.precision >= 0 ? arg.toString().left(spec.precision) : arg.toString();
    case u'd':
        return withDigits(QString::number(arg.toLongLong()), spec.precision);
    case u'u':
        return withDigits(QString::number(arg.toULongLong()), spec.precision);
    case u'x':
        return withDigits(QString::number(arg.toULongLong(), 16).toUpper(), spec.precision);
    case u'f':
        return GermanFormat::number(arg.toDouble(), decimals);
    case u'n':
        return GermanFormat::numberGrouped(arg.toDouble(), decimals);
    }
    return std::nullopt;
}

} // namespace

// The last argument makes leftJustified() cut longer text too: "Meldung" at length 4 becomes
// "Meld".
QString PadRechts(const QString &text, int laenge)
{
    return text.leftJustified(std::max(laenge, 0), u' ', true);
}

// Unlike PadRechts(), this never shortens the text.
QString PadText(const QString &text, int laenge, const QString &fuell, bool rechts)
{
    const int missing = laenge - int(text.size());
    if (missing <= 0)
        return text;
    return rechts ? text + fuell.repeated(missing) : fuell.repeated(missing) + text;
}

QString IntToStrPad(qint64 wert, int laenge, const QString &fuell)
{
    return fillInFront(QString::number(wert), laenge, fuell);
}

QString FloatToStrPad(double wert, int laenge, int nachkomma, const QString &fuell)
{
    return fillInFront(GermanFormat::number(wert, std::max(nachkomma, 0)).trimmed(), laenge, fuell);
}

double StrToFloatSicher(const QString &text, double vorgabe)
{
    return GermanFormat::parseNumber(text).value_or(vorgabe);
}

int AnzahlZeilen(const QString &text)
{
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "\r\n" counts once, at its '\r'; the '\n' counts only when no '\r' precedes it. Empty
        // text has one line.
        if (c == u'\r' || (c == u'\n' && (i == 0 || text.at(i - 1) != u'\r')))
            ++lines;
    }
    return lines;
}

// Changes the caller's text in place and also returns it. An empty alt is skipped, as it would
// match at every position.
QString ErsetzeAlle(const QString &alt, const QString &neu, QString &text)
{
    if (!alt.isEmpty())
        text.replace(alt, neu, Qt::CaseSensitive);
    return text;
}

// ab counts from 1: "Hof" from 2 gives "of", and anything below 1 gives the whole text.
QString CopyAb(const QString &text, int ab)
{
    return text.mid(std::max(ab, 1) - 1);
}

QString FormatText(const QString &fmt, const QVariantList &args)
{
    QString out;
    out.reserve(fmt.size() + 16);
    qsizetype argIndex = 0;
    qsizetype pos = 0;
    while (pos < fmt.size()) {
        const qsizetype percent = fmt.indexOf(u'%', pos);
        if (percent < 0) {
            out += QStringView(fmt).mid(pos);
            break;
        }
        out += QStringView(fmt).mid(pos, percent - pos);
        if (percent + 1 < fmt.size() && fmt.at(percent + 1) == u'%') {
            out += u'%';
            pos = percent + 2;
            continue;
        }
        pos = percent + 1;
        Spec spec;
        if (!readSpec(fmt, pos, spec)) {
            out += QStringView(fmt).mid(percent);
            break;
        }
        const QVariant arg = argIndex < args.size() ? args.at(argIndex) : QVariant();
        const std::optional<QString> text = convert(spec, arg);
        if (!text) {
            // An unknown type uses up no argument, so the next directive still gets the one meant
            // for it.
            out += QStringView(fmt).mid(percent, pos - percent);
            continue;
        }
        ++argIndex;
        // A missing argument shows as empty text, not as the 0 that convert() makes of it for
        // "%d"; the width is still filled.
        const QString shown = arg.isValid() ? *text : QString();
        out += spec.left ? shown.leftJustified(spec.width) : shown.rightJustified(spec.width);
    }
    return out;
}

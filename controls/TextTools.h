#pragma once

#include <QString>
#include <QVariantList>

// Text helpers for fixed-width output and forgiving input. Numbers are written and read in
// the German form (GermanFormat), whatever the machine's locale.

// text followed by blanks up to laenge characters, then cut to exactly laenge.
QString PadRechts(const QString &text, int laenge);
// text filled up to laenge with copies of fuell (after it when rechts, else in front);
// one copy per missing character, so a two-character fuell doubles; never cut.
QString PadText(const QString &text, int laenge, const QString &fuell, bool rechts);
// The decimal text of wert with copies of fuell in front up to laenge; never cut.
QString IntToStrPad(qint64 wert, int laenge, const QString &fuell);
// wert with nachkomma decimals and a decimal comma, no grouping, padded as IntToStrPad.
QString FloatToStrPad(double wert, int laenge, int nachkomma, const QString &fuell);
// The German number in text ("1234,5"), or vorgabe when the text is none.
double StrToFloatSicher(const QString &text, double vorgabe);
// 1 plus the number of line breaks (CR LF, CR or LF each count once); "" has 1 line.
int AnzahlZeilen(const QString &text);
// Replaces every alt by neu (case matters), stores the result in text and returns it.
// An empty alt replaces nothing.
QString ErsetzeAlle(const QString &alt, const QString &neu, QString &text);
// The rest of text from the 1-based position ab; a position below 1 gives the whole text.
QString CopyAb(const QString &text, int ab);

// printf-like formatting of the designed message texts: %s, %d, %u, %x (capitals), %f and %n
// (German decimal comma; %n groups thousands; two decimals unless ".prec" is given) and %%;
// each with an optional "-" (left-justify), width and ".prec" (for %d the least number of
// digits). A missing argument formats as empty, an unknown conversion stays as written.
QString FormatText(const QString &fmt, const QVariantList &args);

#pragma once

#include <print/MyCanvas.h>
#include <print/PrintTypes.h>

#include <QColor>
#include <QList>
#include <QString>

// One drawing call as a test sees it: from a RecordingCanvas (page 0) or from the items a
// paper recorded (PaperCalls), with the font and alignment in effect for texts.
struct RecordedCall
{
    QString op; // the operation's name: "TextOut", "Line", "SetzeSchrift", "SetFont", ...
    int page = 0; // the paper's page; -1 for a paper's state items, 0 on a canvas
    QList<int> args; // the numbers of the call in its order (coordinates, sizes, widths)
    QString text; // a text argument (texts, font names)
    int angle = 0;

    // Texts: the font in effect (SetzeSchrift / SetFont: the font set).
    QString fontName;
    int fontSize = 0;
    FontStyles fontStyle;
    bool narrow = false;
    QColor color;
    // Texts: where the point lies on the text.
    Qt::Alignment hAlign = Qt::AlignLeft;
    quint32 vAlign = VAlignTop; // paper texts
    TVAlignment tvAlign = TVAlignment::tvaTop; // canvas texts

    int x() const { return args.value(0); }
    int y() const { return args.value(1); }
    // One readable line, for failure messages and dumps.
    QString toString() const;
};

// All calls one per line.
QString Dump(const QList<RecordedCall> &calls);

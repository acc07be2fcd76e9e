/*
 * Keeps the y position, page number, margins and font of a printout and records its text and lines
 * on the paper that the preview owns. The wrapping and shortening helpers measure in the paper's
 * current font, so the font has to be set before them; PrintText then adds the left margin and
 * writes at the current position. Page breaks go through the virtual NeueSeite, where a job's
 * override may print a header and change both position and font. Margins and position start at
 * zero, so InitDruck comes before any recording.
 */
#include "Druck.h"

#include "Paper.h"
#include "Preview.h"
#include "PreviewForm.h"
#include "SharedPrinter.h"

#include <common/HVDebug.h>

#include <QPageSetupDialog>
#include <QPrinter>

#include <cstdlib>

namespace {

constexpr int defaultMargin = 250; // 25 mm

} // namespace

// The callbacks capture this and call virtual methods. They reach the job's own overrides because
// they run later, not during this constructor.
TDruck::TDruck()
    : m_preview(std::make_unique<TPreview>())
{
    Paper().SetUnits(TUnits::unTenthMillimeters);
    m_preview->SetOnShowSetting([this](bool &changed) { PreviewShowSetting(changed); });
    m_preview->SetOnPrint([this] { PreviewPrint(); });
}

TDruck::~TDruck() = default;

TPaper &TDruck::Paper()
{
    return m_preview->Paper();
}

const TPaper &TDruck::Paper() const
{
    return m_preview->Paper();
}

// Each margin is held twice: here for the position arithmetic and in the paper's Indentions for
// the frame in the preview. Both have to change together, or text and frame would disagree.
void TDruck::SetSeitenrandUnten(int value)
{
    if (value == m_seitenrandUnten)
        return;
    m_seitenrandUnten = value;
    Paper().Indentions().Bottom = value;
}

void TDruck::SetSeitenrandRechts(int value)
{
    if (value == m_seitenrandRechts)
        return;
    m_seitenrandRechts = value;
    Paper().Indentions().Right = value;
}

void TDruck::SetSeitenrandOben(int value)
{
    if (value == m_seitenrandOben)
        return;
    m_seitenrandOben = value;
    Paper().Indentions().Top = value;
}

void TDruck::SetSeitenrandLinks(int value)
{
    if (value == m_seitenrandLinks)
        return;
    m_seitenrandLinks = value;
    Paper().Indentions().Left = value;
}

// No early return as in the margin setters: InitDruck has to select page 1 on the paper again
// after Clear, even when the number was 1 already.
void TDruck::SetAktSeite(int value)
{
    m_aktSeite = value;
    Paper().SetPage(value);
}

int TDruck::Copies() const
{
    return m_preview->Copies();
}

void TDruck::SetCopies(int value)
{
    m_preview->SetCopies(value);
}

// Leaves the font as it is; a job sets its own before it measures or prints.
void TDruck::InitDruck()
{
    Paper().Clear();
    SetAktSeite(1);
    SetSeitenrandLinks(defaultMargin);
    SetSeitenrandRechts(SeitenrandLinks());
    SetSeitenrandOben(SeitenrandLinks());
    SetSeitenrandUnten(SeitenrandLinks());
    m_position = m_seitenrandOben;
    Paper().SetAlign(Qt::AlignLeft, VAlignTop);
}

int TDruck::Zeilenhoehe() const
{
    return int(Paper().TextHeight(QStringLiteral("A")) * m_zeilenabstand + 0.5);
}

void TDruck::NeueSeite()
{
    SetAktSeite(m_aktSeite + 1);
    Paper().SetAlign(Qt::AlignLeft, VAlignTop);
    m_position = m_seitenrandOben;
}

void TDruck::PreviewShowSetting(bool &changed)
{
    TfmPreview *owner = m_preview->PreviewVisible() ? &m_preview->PreviewForm() : nullptr;
    QPageSetupDialog dialog(&SharedPrinter(), owner);
    changed = dialog.exec() == QDialog::Accepted;
}

// The preview branch records nothing itself; PreviewPrint is reached through the callback set in
// the constructor.
void TDruck::Druck(bool vorschau)
{
    if (vorschau) {
        m_preview->Preview();
        return;
    }
    PreviewPrint();
    m_preview->PrintSet();
}

// The font is remembered as well as set on the paper, so that SetzeSchriftStil can change the
// style alone and PrintBlock can restore it after a page break.
void TDruck::SetzeSchrift(
    const QString &name, int gr, FontStyles stil, const QColor &farbe, bool schmal)
{
    m_schrName = name;
    m_schrGr = gr;
    m_schrStil = stil;
    m_schrFarbe = farbe;
    m_schrSchmal = schmal;
    Paper().SetFont(name, gr, stil, farbe, schmal);
}

void TDruck::SetzeSchriftStil(FontStyles stil)
{
    SetzeSchrift(m_schrName, m_schrGr, stil, m_schrFarbe, m_schrSchmal);
}

void TDruck::NeueZeile()
{
    m_position += Zeilenhoehe();
}

// A line that ends exactly on the margin still fits: with the limit at 2720 and a height of 40,
// position 2680 stays on the page and 2681 breaks.
void TDruck::CheckNeueSeite(int hoehe)
{
    if (m_position + hoehe > GetPosRandUnten())
        NeueSeite();
}

// Dividing by the unit's size in millimetres gives paper units: 210 mm at 0.1 is 2100, less two
// margins of 250 leaves 1600.
int TDruck::GetPosRandRechts() const
{
    const double width = Paper().PrinterSetup().PaperWidth_MM() / Paper().CurrUnits();
    return RoundEven(width - m_seitenrandLinks - m_seitenrandRechts);
}

// Measured from the sheet's top edge, so the top margin is not subtracted: 2970 - 250 = 2720.
int TDruck::GetPosRandUnten() const
{
    const double height = Paper().PrinterSetup().PaperHeight_MM() / Paper().CurrUnits();
    return RoundEven(height - m_seitenrandUnten);
}

// Does not check for the end of the page; callers use CheckNeueSeite first.
void TDruck::PrintText(
    int links, const QString &text, bool nZeile, Qt::Alignment hAlign, quint32 vAlign)
{
    if (vAlign == VAlignDefault)
        vAlign = m_vAlignDef;
    Paper().SetAlign(hAlign, vAlign);
    Paper().TextOut(m_seitenrandLinks + links, m_position, text, 0);
    if (nZeile)
        NeueZeile();
}

void TDruck::PrintText(const QString &text, bool nZeile, Qt::Alignment hAlign, quint32 vAlign)
{
    PrintText(0, text, nZeile, hAlign, vAlign);
}

// The given y replaces the current position for good, so later lines go on from there.
void TDruck::PrintText(
    int links, int p, const QString &text, bool nZeile, Qt::Alignment hAlign, quint32 vAlign)
{
    m_position = p;
    PrintText(links, text, nZeile, hAlign, vAlign);
}

QString TDruck::GetWordWarp(const QString &text, double breite) const
{
    QString all = text;
    // Pairs go first; otherwise the next line would turn each "\r\n" into two line breaks.
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    all.replace(u'\r', u'\n');
    auto fits = [&](const QString &s) { return Paper().TextWidth(s) <= breite; };

    QString result;
    for (QString rest : all.split(u'\n')) {
        while (rest.endsWith(u' '))
            rest.chop(1);
        while (!rest.isEmpty()) {
            if (fits(rest)) {
                result += rest;
                break;
            }
            // Leading blanks indent the paragraph; a line never ends before its first word.
            int firstWord = 0;
            while (firstWord < rest.size() && rest[firstWord] == u' ')
                ++firstWord;
            // The longest start of the rest that ends before a blank and fits. Widths grow
            // with the text, so the search runs forward and stops at the first that does not.
            int breakAt = -1;
            for (int blank = rest.indexOf(u' ', firstWord); blank > 0;
                 blank = rest.indexOf(u' ', blank + 1)) {
                if (!fits(rest.left(blank)))
                    break;
                breakAt = blank;
            }
            if (breakAt < 0) {
                // The first word alone is wider than the line: it stands whole on its line.
                breakAt = rest.indexOf(u' ', firstWord);
                if (breakAt < 0) {
                    result += rest;
                    break;
                }
                // Skips the further blanks after the wide word, so that the next line starts with
                // a word.
                while (breakAt + 1 < rest.size() && rest[breakAt + 1] == u' ')
                    ++breakAt;
            }
            result += rest.left(breakAt) + u'\n';
            rest = rest.mid(breakAt + 1);
        }
        result += u'\n';
    }
    // Drops empty lines at the end of the text too; a text without content becomes an empty
    // string, which PrintBlock checks for.
    while (result.endsWith(u'\n'))
        result.chop(1);
    return result;
}

QStringList TDruck::Umbrechen(const QString &text, double breite) const
{
    const QString umbrochen = GetWordWarp(text.trimmed(), breite);
    QStringList zeilen;
    for (QString rest : umbrochen.split(u'\n')) {
        while (rest.size() > 1 && Paper().TextWidth(rest) > breite) {
            // The longest start that fits, at least one character so that the loop ends.
            qsizetype n = 1;
            // Stops one short of the whole, which is known to be too wide. With room for four
            // equally wide characters, "abcdef" becomes "abcd" and "ef".
            while (n + 1 < rest.size() && Paper().TextWidth(rest.left(n + 1)) <= breite)
                ++n;
            zeilen << rest.left(n);
            rest = rest.mid(n);
        }
        zeilen << rest;
    }
    while (zeilen.size() > 1 && zeilen.constLast().isEmpty())
        zeilen.removeLast();
    return zeilen;
}

QString TDruck::Kuerzen(const QString &text, double breite) const
{
    if (Paper().TextWidth(text) <= breite)
        return text;
    const QString punkte = QStringLiteral("\u2026");
    const auto anfang = [&](qsizetype n) -> QString {
        // Blanks before the cut are dropped so that the mark follows the last word directly.
        QString t = text.left(n);
        while (t.endsWith(u' '))
            t.chop(1);
        return t + punkte;
    };
    // Widths grow with the text: the longest start that fits with the mark, by halving.
    qsizetype passt = 0;
    qsizetype zuLang = text.size();
    // With ten characters of which six fit beside the mark, the bounds go 0/10, 5/10, 5/7, 6/7 and
    // the result keeps six.
    while (zuLang - passt > 1) {
        const qsizetype mitte = (passt + zuLang) / 2;
        if (Paper().TextWidth(anfang(mitte)) <= breite)
            passt = mitte;
        else
            zuLang = mitte;
    }
    // Length 0 is only assumed to fit and never measured in the loop, so the mark alone is checked
    // here.
    if (passt == 0 && Paper().TextWidth(punkte) > breite)
        return {};
    return anfang(passt);
}

void TDruck::PrintBlock(int links, int rechts, const QString &text, bool nZeile, quint32 vAlign)
{
    const QString name = m_schrName;
    const int size = m_schrGr;
    const FontStyles style = m_schrStil;
    const QColor color = m_schrFarbe;
    const bool narrow = m_schrSchmal; // kept: the lines were wrapped with it
    int start = m_position;

    const QString wrapped = GetWordWarp(text, std::abs(rechts - links));
    // Splitting an empty string would give one empty line; this way no line is printed, though
    // nZeile still moves on by one.
    const QStringList lines = wrapped.isEmpty() ? QStringList() : wrapped.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int page = m_aktSeite;
        CheckNeueSeite(Zeilenhoehe());
        if (m_aktSeite != page)
            start = m_position; // where the block goes on, on the new page
        // A page break may have printed a header in another font.
        SetzeSchrift(name, size, style, color, narrow);
        // The last line does not advance here; the end of the method decides. Three lines of
        // height 40 from 500 end at 620 with nZeile and return to 500 without.
        PrintText(links, lines[i], i + 1 < lines.size(), Qt::AlignLeft, vAlign);
    }
    if (nZeile)
        NeueZeile();
    else
        m_position = start;
}

void TDruck::PrintWert(const QString &bez, const QString &wert, int bezLinks, int wertLinks,
    bool fett, bool nZeile, quint32 vAlign)
{
    // The label is printed with no style at all, whatever was set before; the earlier style
    // returns before the line height is measured for NeueZeile.
    if (fett) {
        const FontStyles before = m_schrStil;
        SetzeSchriftStil({});
        PrintText(bezLinks, bez, false, Qt::AlignLeft, vAlign);
        SetzeSchriftStil(FontStyle::Bold);
        PrintText(wertLinks, wert, false, Qt::AlignLeft, vAlign);
        SetzeSchriftStil(before);
    } else {
        PrintText(bezLinks, bez, false, Qt::AlignLeft, vAlign);
        PrintText(wertLinks, wert, false, Qt::AlignLeft, vAlign);
    }
    if (nZeile)
        NeueZeile();
}

void TDruck::PrintTextBlockRich(
    const QString &text, Qt::TextFormat format, int links, int rechts, bool nZeile)
{
    int first = 0;
    int bottom = m_position;
    bool freshPage = false;
    for (;;) {
        // Rebuilt on each turn, because NeueSeite moves the position.
        QRect rect(
            m_seitenrandLinks + links, m_position, rechts - links, GetPosRandUnten() - m_position);
        int last = -1;
        // On a fresh page at least one line is taken, even one taller than the page: a text
        // that fits nowhere must not start page after page.
        const bool done = Paper().RichTextBounds(rect, first, last, text, format, freshPage);
        // No height means that nothing fitted on the rest of this page, so the text starts on the
        // next one.
        if (rect.height() > 0)
            Paper().RichText(rect, first, last, text, format);
        // Not QRect::bottom(), which lies one unit higher than top plus height.
        bottom = rect.top() + rect.height();
        if (done)
            break;
        if (freshPage && last <= first) {
            DebugMsg("PrintTextBlockRich: rich text makes no progress; the rest is left out");
            break;
        }
        // The next page resumes where this piece ended; when nothing was taken, first stays.
        if (last > first)
            first = last;
        NeueSeite();
        freshPage = true;
    }
    // Without nZeile the position remains at the top of the last piece.
    if (nZeile)
        m_position = bottom;
}

// Only x is shifted by the margin; y counts from the sheet's top edge and the current position is
// neither used nor changed.
void TDruck::Linie(int x1, int y1, int x2, int y2)
{
    Paper().Line(m_seitenrandLinks + x1, y1, m_seitenrandLinks + x2, y2);
}

#pragma once

#include "PrintTypes.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>

class TPaper;
class TPreview;

// The base of every printout. A job owns a preview with its paper and writes its pages with a
// few text and line operations that keep the current y position, the margins, the current font
// and the page number. Positions are tenths of a millimetre: x from the left margin, y from
// the sheet's top edge. The job's own class records its pages in PreviewPrint, which runs when
// the preview opens or before printing without preview.
//
// A job's own InitDruck calls the inherited one first; its own NeueSeite calls the inherited
// one and then Kopf; PreviewPrint calls InitDruck, Kopf, records the content and finally sets
// Preview().SetMaxPage(AktSeite()).
class TDruck
{
public:
    TDruck();
    virtual ~TDruck();
    TDruck(const TDruck &) = delete;
    TDruck &operator=(const TDruck &) = delete;

    TPreview &Preview() { return *m_preview; }
    TPaper &Paper();
    const TPaper &Paper() const;

    int SeitenrandUnten() const { return m_seitenrandUnten; }
    void SetSeitenrandUnten(int value);
    int SeitenrandRechts() const { return m_seitenrandRechts; }
    void SetSeitenrandRechts(int value);
    int SeitenrandOben() const { return m_seitenrandOben; }
    void SetSeitenrandOben(int value);
    int SeitenrandLinks() const { return m_seitenrandLinks; }
    void SetSeitenrandLinks(int value);
    int AktSeite() const { return m_aktSeite; }
    void SetAktSeite(int value); // also the page the paper records on
    int Position() const { return m_position; }
    void SetPosition(int value) { m_position = value; }
    quint32 VAlignDef() const { return m_vAlignDef; }
    void SetVAlignDef(quint32 value) { m_vAlignDef = value; }
    double Zeilenabstand() const { return m_zeilenabstand; }
    void SetZeilenabstand(double value) { m_zeilenabstand = value; }
    int Copies() const;
    void SetCopies(int value);

    virtual void InitDruck();
    virtual void Kopf() = 0; // the page's footer and header, at the start of every page
    virtual int Zeilenhoehe() const;
    virtual void NeueSeite();
    // The printer setup of the preview's "Druck einrichten"; `changed` when confirmed.
    virtual void PreviewShowSetting(bool &changed);
    virtual void PreviewPrint() = 0;
    // Shows the preview, or records and prints (print dialog first) without it. Printing
    // throws PrintError when the printer or file cannot be used.
    virtual void Druck(bool vorschau);
    void Vorschau() { Druck(true); }

    void SetzeSchrift(
        const QString &name, int gr, FontStyles stil, const QColor &farbe, bool schmal);
    void SetzeSchriftStil(FontStyles stil);
    const QString &SchrName() const { return m_schrName; }
    int SchrGr() const { return m_schrGr; }
    FontStyles SchrStil() const { return m_schrStil; }
    QColor SchrFarbe() const { return m_schrFarbe; }
    bool SchrSchmal() const { return m_schrSchmal; }

    void NeueZeile();
    void IncPos(int value) { m_position += value; }
    // A new page when Position + hoehe would pass the bottom margin.
    void CheckNeueSeite(int hoehe);
    int GetPosRandRechts() const; // width of the print area = x of the right margin
    int GetPosRandUnten() const; // y of the bottom margin

    void PrintText(int links, const QString &text, bool nZeile,
        Qt::Alignment hAlign = Qt::AlignLeft, quint32 vAlign = VAlignDefault);
    void PrintText(const QString &text, bool nZeile, Qt::Alignment hAlign = Qt::AlignLeft,
        quint32 vAlign = VAlignDefault);
    void PrintText(int links, int p, const QString &text, bool nZeile,
        Qt::Alignment hAlign = Qt::AlignLeft, quint32 vAlign = VAlignDefault);
    // Word-wrapped text between two x positions, breaking pages as needed. Without nZeile
    // Position returns to where the block began on its last page.
    void PrintBlock(
        int links, int rechts, const QString &text, bool nZeile, quint32 vAlign = VAlignDefault);
    // The text broken into lines ('\n') that fit `breite`; a word wider than a line stands
    // whole on a line of its own.
    QString GetWordWarp(const QString &text, double breite) const;
    // The text in lines that fit `breite`: at blanks where it can, inside a word that is wider
    // than the line by itself, so that no line runs past its column. At least one line.
    [[nodiscard]] QStringList Umbrechen(const QString &text, double breite) const;
    // The text as it fits `breite` on one line: whole, or cut with "…" at its end so that the
    // reader sees it goes on; empty when not even that fits.
    [[nodiscard]] QString Kuerzen(const QString &text, double breite) const;
    // A label and its value on one line; with `fett` the value bold, the label plain.
    void PrintWert(const QString &bez, const QString &wert, int bezLinks, int wertLinks, bool fett,
        bool nZeile, quint32 vAlign = VAlignDefault);
    // Rich text between two x positions over as many pages as needed: Qt rich text (HTML) with
    // format Qt::RichText, else plain text, as the caller knows it.
    void PrintTextBlockRich(
        const QString &text, Qt::TextFormat format, int links, int rechts, bool nZeile);
    void Linie(int x1, int y1, int x2, int y2);

private:
    std::unique_ptr<TPreview> m_preview;
    int m_seitenrandUnten = 0;
    int m_seitenrandRechts = 0;
    int m_seitenrandOben = 0;
    int m_seitenrandLinks = 0;
    int m_aktSeite = 0;
    int m_position = 0;
    quint32 m_vAlignDef = VAlignTop;
    QString m_schrName;
    int m_schrGr = 0;
    FontStyles m_schrStil;
    QColor m_schrFarbe = Qt::black;
    bool m_schrSchmal = false;
    double m_zeilenabstand = 1.0;
};

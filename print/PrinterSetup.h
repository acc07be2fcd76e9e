#pragma once

#include "PaperFormat.h"

#include <QPageLayout>

#include <functional>

// The sheet of a paper: format, orientation, size and the printer's resolution, kept in step
// with the program's one printer (SharedPrinter). Width and height always describe the sheet as
// it lies in the current orientation.
class TPrinterSetup
{
public:
    TPrinterSetup();

    // Re-reads the printer: its paper (when the table knows it), orientation and resolution.
    void Update();

    // The sizes of a format in the current orientation; for pfCustom the custom sheet's.
    void GetPaperSize(TPaperFormat format, double &widthInch, double &heightInch, int &widthMM,
        int &heightMM) const;
    static QString GetFormatName(TPaperFormat format);
    // Selects the format with this display name (case does not matter); false when none has it.
    bool SetFormatByName(const QString &formatName);

    QPageLayout::Orientation Orientation() const { return m_orientation; }
    void SetOrientation(QPageLayout::Orientation orientation);
    TPaperFormat PaperFormat() const { return m_format; }
    void SetPaperFormat(TPaperFormat format);
    QString PaperFormatName() const;
    int PaperWidth_MM() const { return m_widthMM; }
    int PaperHeight_MM() const { return m_heightMM; }
    void SetPaperWidth_MM(int value);
    void SetPaperHeight_MM(int value);
    double PaperWidth_Inch() const { return m_widthInch; }
    double PaperHeight_Inch() const { return m_heightInch; }
    double PixelsPerMM_byX() const { return m_pmmX; }
    double PixelsPerMM_byY() const { return m_pmmY; }

    // The page layout of this sheet (no margins), for printers and PDF writers.
    QPageLayout PageLayout() const;

    std::function<void()> OnChangeFormat;

private:
    void takeSizes();
    void recomputeResolution();
    void applyPageSizeToPrinter() const;
    void setCustomSize(int widthMM, int heightMM);
    void changed();

    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    TPaperFormat m_format = TPaperFormat::pfA4;
    int m_widthMM = 0;
    int m_heightMM = 0;
    double m_widthInch = 0;
    double m_heightInch = 0;
    double m_pmmX = 0;
    double m_pmmY = 0;
    // The custom sheet, as it lies in portrait; the orientation turns it.
    int m_customWidthMM = 100;
    int m_customHeightMM = 100;
};

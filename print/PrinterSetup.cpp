/*
 * Keeps one sheet description in step with the shared printer, in both directions. The format and
 * size setters change the stored format or custom sheet, derive sizes and pixel density, pass the
 * page size to the printer and then notify the listener. Update runs the other way and fills the
 * fields from the printer's page layout. Source sizes stay unturned and GetPaperSize swaps them
 * for landscape, so takeSizes has to run after a change of format, custom size or orientation.
 */
#include "PrinterSetup.h"

#include "SharedPrinter.h"

#include <QPageSize>
#include <QPrinter>

namespace {

constexpr double mmPerInch = 25.4;

QPageSize pageSizeOf(TPaperFormat format, int customWidthMM, int customHeightMM)
{
    if (format != TPaperFormat::pfCustom) {
        const QPageSize::PageSizeId id = QPageSize::id(PaperFormatRow(format).Index);
        // Qt answers Custom for a Windows paper code it does not know; the sheet is then built
        // from the table's own millimetres.
        if (id != QPageSize::Custom)
            return QPageSize(id);
        const TPaperFormatType &row = PaperFormatRow(format);
        customWidthMM = row.Width_MM;
        customHeightMM = row.Height_MM;
    }
    return QPageSize(QSizeF(customWidthMM, customHeightMM), QPageSize::Millimeter, QString(),
        QPageSize::ExactMatch);
}

} // namespace

TPrinterSetup::TPrinterSetup()
{
    // Makes the printer agree with the initial m_orientation, so creating a setup turns the shared
    // printer to portrait. The pixel densities stay 0 until recomputeResolution first runs.
    SharedPrinter().setPageOrientation(QPageLayout::Portrait);
    takeSizes();
}

void TPrinterSetup::Update()
{
    const QPrinter &printer = SharedPrinter();
    const QPageLayout layout = printer.pageLayout();
    const QPageSize pageSize = layout.pageSize();
    const TPaperFormat before = m_format;
    if (pageSize.id() == QPageSize::Custom) {
        // A user-defined sheet: its size as defined, whatever the orientation.
        const QSizeF size = pageSize.size(QPageSize::Millimeter);
        if (size.width() > 0 && size.height() > 0) {
            m_format = TPaperFormat::pfCustom;
            m_customWidthMM = qRound(size.width());
            m_customHeightMM = qRound(size.height());
        }
    } else if (const std::optional<TPaperFormat> format = PaperFormatByCode(pageSize.windowsId());
               format && *format != TPaperFormat::pfCustom) {
        // A paper code without a table row leaves the earlier format in place; orientation and
        // resolution are still taken over below.
        m_format = *format;
    }
    m_orientation = layout.orientation();
    takeSizes();
    recomputeResolution();
    if (m_format != before)
        changed();
}

void TPrinterSetup::GetPaperSize(
    TPaperFormat format, double &widthInch, double &heightInch, int &widthMM, int &heightMM) const
{
    if (format == TPaperFormat::pfCustom) {
        widthMM = m_customWidthMM;
        heightMM = m_customHeightMM;
        widthInch = widthMM / mmPerInch;
        heightInch = heightMM / mmPerInch;
    } else {
        const TPaperFormatType &row = PaperFormatRow(format);
        widthMM = row.Width_MM;
        heightMM = row.Height_MM;
        widthInch = row.Width_Inch;
        heightInch = row.Height_Inch;
    }
    // A row of 210 by 297 mm comes out as 297 by 210 in landscape. Millimetres and inches must be
    // swapped together.
    if (m_orientation == QPageLayout::Landscape) {
        std::swap(widthMM, heightMM);
        std::swap(widthInch, heightInch);
    }
}

QString TPrinterSetup::GetFormatName(TPaperFormat format)
{
    return QString::fromLatin1(PaperFormatRow(format).Name);
}

bool TPrinterSetup::SetFormatByName(const QString &formatName)
{
    for (int i = 0; i < PaperFormatCount; ++i) {
        const auto format = static_cast<TPaperFormat>(i);
        if (GetFormatName(format).compare(formatName, Qt::CaseInsensitive) == 0) {
            SetPaperFormat(format);
            return true;
        }
    }
    return false;
}

void TPrinterSetup::SetOrientation(QPageLayout::Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    // The printer is turned first because Update reads m_orientation back from it and derives the
    // sizes from that.
    SharedPrinter().setPageOrientation(orientation);
    Update();
    changed();
}

void TPrinterSetup::SetPaperFormat(TPaperFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    // Sizes come before applyPageSizeToPrinter, which tests them and sends nothing unless both are
    // positive.
    takeSizes();
    recomputeResolution();
    applyPageSizeToPrinter();
    changed();
}

QString TPrinterSetup::PaperFormatName() const
{
    return GetFormatName(m_format);
}

void TPrinterSetup::SetPaperWidth_MM(int value)
{
    if (value != m_widthMM)
        setCustomSize(value, m_heightMM);
}

void TPrinterSetup::SetPaperHeight_MM(int value)
{
    if (value != m_heightMM)
        setCustomSize(m_widthMM, value);
}

QPageLayout TPrinterSetup::PageLayout() const
{
    return QPageLayout(
        pageSizeOf(m_format, m_customWidthMM, m_customHeightMM), m_orientation, QMarginsF());
}

void TPrinterSetup::setCustomSize(int widthMM, int heightMM)
{
    // The custom sheet is kept as it lies in portrait; the sizes given are as it lies now.
    m_format = TPaperFormat::pfCustom;
    // In landscape, a 297 by 210 sheet given width 300 arrives as 300 by 210 and is stored as 210
    // by 300; takeSizes turns it back to 300 by 210.
    if (m_orientation == QPageLayout::Landscape)
        std::swap(widthMM, heightMM);
    m_customWidthMM = widthMM;
    m_customHeightMM = heightMM;
    takeSizes();
    recomputeResolution();
    applyPageSizeToPrinter();
    changed();
}

void TPrinterSetup::takeSizes()
{
    GetPaperSize(m_format, m_widthInch, m_heightInch, m_widthMM, m_heightMM);
}

void TPrinterSetup::recomputeResolution()
{
    // The printer's pixel density; the sheet's whole millimetres would only round it.
    const QPrinter &printer = SharedPrinter();
    const double pmm = printer.resolution() / mmPerInch;
    // At 600 dpi this is about 23.62 pixels per mm. A zero side keeps its previous density.
    m_pmmX = m_widthMM != 0 ? pmm : m_pmmX;
    m_pmmY = m_heightMM != 0 ? pmm : m_pmmY;
}

void TPrinterSetup::applyPageSizeToPrinter() const
{
    if (m_widthMM > 0 && m_heightMM > 0)
        SharedPrinter().setPageSize(pageSizeOf(m_format, m_customWidthMM, m_customHeightMM));
}

void TPrinterSetup::changed()
{
    // Calling an empty std::function would throw, so a setup without a listener is skipped.
    if (OnChangeFormat)
        OnChangeFormat();
}

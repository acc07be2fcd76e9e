/*
 * Controls the preview and the printing of one paper. The setters keep scale and page numbers
 * within their limits, and Preview shows the form modally. Print, PrintPage, PrintPages and
 * PrintEx go through printDocuments to the shared printer, PrintSet asks for printer and pages
 * first, and PrintToPdf uses a PDF writer of its own. On each of these ways TPaper::DrawToCanvas
 * draws the pages and OnPrinting follows each page. Printer settings such as the number of copies
 * stay on the shared printer between jobs.
 */
#include "Preview.h"

#include "Paper.h"
#include "PreviewForm.h"
#include "PrintError.h"
#include "SharedPrinter.h"

#include <common/HVDebug.h>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

// Leaves fromPage and toPage alone unless the user picked a page range; PrintSet passes zeros and
// reads them as all pages.
bool runPrintDialog(
    QWidget *parent, QPrinter &printer, int minPage, int maxPage, int &fromPage, int &toPage)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(minPage, maxPage);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
        | QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (printer.printRange() == QPrinter::PageRange) {
        fromPage = printer.fromPage();
        toPage = printer.toPage();
    }
    return true;
}

// The PDF file a job offers: named after its title, in the folder of the PDF printed last
// (else the documents folder). An earlier job's name is never offered again, so a second
// document cannot overwrite the first unless the user confirms the dialog's question.
QString defaultPdfName(const QString &title, const QString &lastFile)
{
    QString name = title;
    // Keeps letters and digits of any script, underscores, blanks, dots and hyphens: "Liste 4/2"
    // becomes "Liste 4_2".
    static const QRegularExpression unsafe(
        QStringLiteral("[^\\w .-]"), QRegularExpression::UseUnicodePropertiesOption);
    name.replace(unsafe, QStringLiteral("_"));
    name = name.trimmed();
    // A leading dot would make a hidden file on some systems, so such titles get the fallback name
    // too.
    if (name.isEmpty() || name.startsWith(u'.'))
        name = QStringLiteral("Druck");
    QString folder = lastFile.isEmpty() ? QString() : QFileInfo(lastFile).absolutePath();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

QString cannotWrite(const QString &fileName)
{
    return QStringLiteral("Die PDF-Datei „%1“ kann nicht geschrieben werden.")
        .arg(QDir::toNativeSeparators(fileName));
}

// Says why a printer cannot print before anything is sent to it.
void checkPrinter(const QPrinter &printer)
{
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    const bool noFile = pdf && printer.outputFileName().isEmpty();
    // A PDF job without a file name counts as a missing printer only if the system has none at
    // all; with printers installed, the second message asks for the name instead. The tests
    // therefore have to stay in this order.
    if ((!pdf && printer.printerName().isEmpty())
        || (noFile && QPrinterInfo::availablePrinterNames().isEmpty())) {
        throw PrintError(QStringLiteral("Es ist kein Drucker eingerichtet.\nWählen Sie im "
                                        "Druckdialog den Druck in eine PDF-Datei."));
    }
    if (noFile)
        throw PrintError(QStringLiteral("Für die PDF-Datei wurde kein Dateiname angegeben."));
}

} // namespace

// The handler only logs: at the end of a constructor's function-try-block C++ throws the exception
// on, so the caller still sees it.
TPreview::TPreview(QObject *parent)
try : QObject(parent), m_paper(std::make_unique<TPaper>()) {
    m_paper->OnChangeSize = [this] { updateScaleLimit(); };
    updateScaleLimit();
} catch (const std::exception &e) {
    DebugMsg(std::string("Preview: creating the preview failed: ") + e.what());
}

TPreview::~TPreview()
{
    // The form was built from this preview and must go while the paper and the other members still
    // exist.
    delete m_form;
}

// Finds the largest percentage at which neither side of the paper exceeds m_maximumSize: a limit
// of 5940 and a paper of 2100 by 2970 give min(2.0, 2.83), so 200. Runs again whenever the paper
// reports a new size. The maximum and the current scale are only ever lowered here, and
// OnChangeScale is not emitted.
void TPreview::updateScaleLimit()
{
    const int width = std::max(1, m_paper->Width()), height = std::max(1, m_paper->Height());
    m_maxScaleLimit = RoundEven(
        100.0 * std::min(double(m_maximumSize) / height, double(m_maximumSize) / width));
    m_maxScaleLimit = std::clamp(m_maxScaleLimit, 1, 999);
    m_maxScale = std::min(m_maxScale, m_maxScaleLimit);
    m_scale = std::min(m_scale, m_maxScale);
}

void TPreview::SetMaximumSize(int value)
{
    if (value == m_maximumSize || value <= 0)
        return;
    m_maximumSize = value;
    updateScaleLimit();
}

void TPreview::SetMaxScale(int value)
{
    if (value != m_maxScale)
        m_maxScale = std::min(value, m_maxScaleLimit);
}

void TPreview::SetMinScale(int value)
{
    if (value == m_minScale || value > m_maxScale)
        return;
    m_minScale = value;
    Q_EMIT OnChangeScale();
}

// Values out of range are ignored, not clamped, so callers that want the nearest limit must work
// it out themselves, as ZoomIn and ZoomOut do.
void TPreview::SetScale(int value)
{
    if (value < m_minScale || value > m_maxScale || value == m_scale)
        return;
    m_scale = value;
    Q_EMIT OnChangeScale();
}

// ZoomIn and ZoomOut divide by the step, so it must stay above zero.
void TPreview::SetStepScale(int value)
{
    if (value == m_stepScale || value < m_minScale || value > m_maxScale)
        return;
    m_stepScale = value;
    Q_EMIT OnChangeScale();
}

// Takes the current page along when it would fall below the new range, without emitting
// OnChangePage.
void TPreview::SetMinPage(int value)
{
    if (value > m_maxPage || value == m_minPage)
        return;
    m_minPage = value;
    m_currentPage = std::max(m_currentPage, value);
}

void TPreview::SetMaxPage(int value)
{
    if (value < m_minPage || value == m_maxPage)
        return;
    m_maxPage = value;
    m_currentPage = std::min(m_currentPage, value);
}

void TPreview::SetCurrentPage(int value)
{
    if (value < m_minPage || value > m_maxPage || value == m_currentPage)
        return;
    m_currentPage = value;
    Q_EMIT OnChangePage();
}

void TPreview::SetOnShowSetting(std::function<void(bool &)> handler)
{
    m_onShowSetting = std::move(handler);
}

void TPreview::ShowSetting(bool &changed)
{
    if (m_onShowSetting)
        m_onShowSetting(changed);
}

void TPreview::RunOnPrint()
{
    if (m_onPrint)
        m_onPrint();
}

void TPreview::SetPrintDialogHandler(PrintDialogHandler handler)
{
    m_printDialog = std::move(handler);
}

// Creates the form on first use and keeps it for later previews.
TfmPreview &TPreview::PreviewForm()
{
    if (!m_form)
        m_form = new TfmPreview(*this);
    return *m_form;
}

QWidget *TPreview::dialogParent() const
{
    return m_form && m_form->isVisible() ? m_form : nullptr;
}

void TPreview::Preview()
{
    TfmPreview &form = PreviewForm();
    // Set before OnPreview, so that a handler can already call FitPage while the form is not yet
    // visible. The guard below clears the flag on every way out, exceptions included.
    m_previewVisible = true;
    struct Hidden
    {
        TPreview *preview;
        ~Hidden() { preview->m_previewVisible = false; }
    } hidden{this};
    Q_EMIT OnPreview();
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.exec();
    Q_EMIT OnClosePreview();
}

void TPreview::printDocument(QPrinter &printer, int fromPage, int toPage, int scale)
{
    checkPrinter(printer);
    printer.setDocName(m_title);
    // Puts the origin at the sheet's corner and not at the printable area, as paper coordinates
    // are converted without any margin offset.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            throw PrintError(cannotWrite(printer.outputFileName()));
        }
        throw PrintError(
            QStringLiteral("Der Drucker „%1“ kann nicht drucken.").arg(printer.printerName()));
    }
    for (int page = fromPage; page <= toPage; ++page) {
        // The painter begins on the first page, so a page break comes only before the later ones.
        if (page != fromPage)
            printer.newPage();
        m_paper->DrawToCanvas(painter, scale, page, true);
        Q_EMIT OnPrinting(page);
    }
    painter.end();
}

// Sends a range as one document or as one per page: pages 1 to 3 with eachPageAlone make three
// jobs on a printer but a single PDF. An empty range prints nothing.
void TPreview::printDocuments(int fromPage, int toPage, bool eachPageAlone, int scale)
{
    if (toPage < fromPage)
        return;
    QPrinter &printer = SharedPrinter();
    // Pages as documents of their own would overwrite one another in a file.
    if (!eachPageAlone || printer.outputFormat() == QPrinter::PdfFormat) {
        printDocument(printer, fromPage, toPage, scale);
        return;
    }
    for (int page = fromPage; page <= toPage; ++page)
        printDocument(printer, page, page, scale);
}

void TPreview::Print()
{
    printDocuments(m_minPage, m_maxPage, true, 100);
}

void TPreview::PrintPage(int pageNumber)
{
    printDocuments(pageNumber, pageNumber, false, 100);
}

void TPreview::PrintPages(int fromPage, int toPage)
{
    printDocuments(fromPage, toPage, true, 100);
}

void TPreview::PrintEx(int pageNumber, int scale, int copies)
{
    // The count stays on the shared printer for later jobs, and through m_copies PrintSet offers
    // it next time.
    SharedPrinter().setCopyCount(copies);
    m_copies = copies;
    printDocuments(pageNumber, pageNumber, false, scale);
}

void TPreview::PrintSet()
{
    QPrinter &printer = SharedPrinter();
    // Without an installed printer the dialog starts with PDF output.
    if (printer.outputFormat() == QPrinter::NativeFormat
        && QPrinterInfo::availablePrinterNames().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    }
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFileName(defaultPdfName(m_title, printer.outputFileName()));
    printer.setCopyCount(std::max(1, m_copies));
    // The shared printer still holds the range of the previous job, so it is reset before the
    // dialog opens.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);

    int fromPage = 0, toPage = 0;
    QWidget *parent = dialogParent();
    // A handler set by SetPrintDialogHandler replaces the dialog and must return false to cancel.
    const bool accepted = m_printDialog
        ? m_printDialog(printer, m_minPage, m_maxPage, fromPage, toPage)
        : runPrintDialog(parent, printer, m_minPage, m_maxPage, fromPage, toPage);
    if (!accepted)
        return;
    m_copies = printer.copyCount();
    if (fromPage <= 0 || toPage <= 0) {
        fromPage = m_minPage;
        toPage = m_maxPage;
    }
    // Cuts the choice to the existing pages: with pages 1 to 5, a choice of 2 to 9 prints 2 to 5,
    // and 7 to 9 becomes 7 to 5 and prints nothing.
    fromPage = std::max(fromPage, m_minPage);
    toPage = std::min(toPage, m_maxPage);
    if (toPage >= fromPage)
        printDocument(printer, fromPage, toPage, 100);
}

void TPreview::PrintToPdf(const QString &fileName, int fromPage, int toPage)
{
    m_paper->Update();
    QPdfWriter writer(fileName);
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("HV Bovaro"));
    // The layout is set before painting begins, so it already applies to the first page.
    writer.setPageLayout(m_paper->PrinterSetup().PageLayout());
    QPainter painter;
    if (!painter.begin(&writer)) {
        throw PrintError(cannotWrite(fileName));
    }
    for (int page = fromPage; page <= toPage; ++page) {
        if (page != fromPage)
            writer.newPage();
        m_paper->DrawToCanvas(painter, 100, page, true);
        Q_EMIT OnPrinting(page);
    }
    painter.end();
}

// Works only while the form is shown or about to be. A work area 806 pixels wide and a paper width
// of 400 give (806 - 6) / 400, so 200 %. SetScale drops a result outside the limits, and the old
// scale remains.
void TPreview::FitPage(TFitScale fit)
{
    if (!m_form || !(m_previewVisible || m_form->isVisible()))
        return;
    const QRect work = m_form->WorkRect();
    const int width = std::max(1, m_paper->Width()), height = std::max(1, m_paper->Height());
    const int byWidth = RoundEven((work.width() - 6) / double(width) * 100);
    const int byHeight = RoundEven((work.height() - 6) / double(height) * 100);
    switch (fit) {
    case TFitScale::fitPageWidth:
        SetScale(byWidth);
        break;
    case TFitScale::fitPageHeight:
        SetScale(byHeight);
        break;
    case TFitScale::fitWholePage:
        SetScale(std::min(byWidth, byHeight));
        break;
    }
}

void TPreview::ZoomIn()
{
    // The integer division drops to a multiple of the step: from 105 with step 10, 115 becomes
    // 110. Where a full step would pass the maximum, the maximum is taken.
    const int next = m_scale + m_stepScale <= m_maxScale
        ? (m_scale + m_stepScale) / m_stepScale * m_stepScale
        : m_maxScale;
    if (next != m_scale)
        SetScale(next);
}

void TPreview::ZoomOut()
{
    // Adding 0.49 before rounding goes up to the next multiple: from 105 with step 10, 9.5 becomes
    // 9.99 and gives 100. An exact 100 gives 9.49 and goes down to 90.
    const int next = m_scale - m_stepScale >= m_minScale
        ? m_stepScale * RoundEven((m_scale - m_stepScale) / double(m_stepScale) + 0.49)
        : m_minScale;
    if (next != m_scale)
        SetScale(next);
}

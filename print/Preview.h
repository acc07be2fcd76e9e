#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;
class TPaper;
class TfmPreview;

enum class TFitScale { fitPageWidth, fitPageHeight, fitWholePage };

// Owns a paper, keeps the page range and the zoom of its preview, prints pages through the
// paper's replay and shows the modal preview window. Every print job owns one; the job records
// its pages in the OnPrint handler, which the window calls when it first opens.
// Print operations throw PrintError (German text) when the printer or file cannot be used.
class TPreview : public QObject
{
    Q_OBJECT

public:
    explicit TPreview(QObject *parent = nullptr);
    ~TPreview() override;

    TPaper &Paper() { return *m_paper; }
    const TPaper &Paper() const { return *m_paper; }

    int MaximumSize() const { return m_maximumSize; }
    void SetMaximumSize(int value);
    int MaxScale() const { return m_maxScale; }
    void SetMaxScale(int value);
    int MinScale() const { return m_minScale; }
    void SetMinScale(int value);
    int Scale() const { return m_scale; }
    void SetScale(int value);
    int StepScale() const { return m_stepScale; }
    void SetStepScale(int value);
    int MinPage() const { return m_minPage; }
    void SetMinPage(int value);
    int MaxPage() const { return m_maxPage; }
    void SetMaxPage(int value);
    int CurrentPage() const { return m_currentPage; }
    void SetCurrentPage(int value);
    bool PreviewVisible() const { return m_previewVisible; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    int Copies() const { return m_copies; }
    void SetCopies(int copies) { m_copies = copies; }

    // The printer setup of the window's "Druck einrichten"; sets `changed` when confirmed.
    void SetOnShowSetting(std::function<void(bool &changed)> handler);
    bool HasOnShowSetting() const { return bool(m_onShowSetting); }
    void ShowSetting(bool &changed);
    // Records the pages (the print job's PreviewPrint).
    void SetOnPrint(std::function<void()> handler) { m_onPrint = std::move(handler); }
    bool HasOnPrint() const { return bool(m_onPrint); }
    void RunOnPrint();

    // The print dialog: asks for printer, copies and page range of minPage..maxPage; false
    // when cancelled. `fromPage` and `toPage` stay 0 for all pages. Replaceable for tests.
    using PrintDialogHandler = std::function<bool(
        QPrinter &printer, int minPage, int maxPage, int &fromPage, int &toPage)>;
    void SetPrintDialogHandler(PrintDialogHandler handler);

    void Preview();
    void Print(); // every page, each a document of its own
    void PrintSet(); // print dialog, then one document with the chosen pages
    void PrintPage(int pageNumber);
    void PrintPages(int fromPage, int toPage);
    void PrintEx(int pageNumber, int scale, int copies);
    // One PDF file with the pages fromPage..toPage, on the paper's sheet.
    void PrintToPdf(const QString &fileName, int fromPage, int toPage);

    void FitPage(TFitScale fit);
    void ZoomIn();
    void ZoomOut();

    // The preview window, created on first use.
    TfmPreview &PreviewForm();

Q_SIGNALS:
    void OnPreview();
    void OnPrinting(int pageNumber);
    void OnClosePreview();
    void OnChangeScale();
    void OnChangePage();

private:
    void updateScaleLimit();
    void printDocuments(int fromPage, int toPage, bool eachPageAlone, int scale);
    void printDocument(QPrinter &printer, int fromPage, int toPage, int scale);
    QWidget *dialogParent() const;

    std::unique_ptr<TPaper> m_paper;
    TfmPreview *m_form = nullptr; // owned: deleted with the component
    int m_maximumSize = 6000;
    int m_maxScaleLimit = 750;
    int m_maxScale = 750;
    int m_minScale = 25;
    int m_scale = 100;
    int m_stepScale = 25;
    int m_minPage = 1;
    int m_maxPage = 1;
    int m_currentPage = 1;
    bool m_previewVisible = false;
    QString m_title = QStringLiteral("Preview printing");
    int m_copies = 1;
    std::function<void(bool &)> m_onShowSetting;
    std::function<void()> m_onPrint;
    PrintDialogHandler m_printDialog;
};

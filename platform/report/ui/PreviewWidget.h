#pragma once
// The preview of a prepared report: one page at a time, painted by the engine when shown, with
// zoom (whole page, page width, 25 to 400 %), page moves, a page-number box, print and export.
// Embeddable in a screen's preview pane; PreviewWindow puts it in a window.
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace norvane::report {

class PreparedReport;
class PageView;

class PreviewWidget : public QWidget
{
    Q_OBJECT
public:
    enum class ZoomMode { WholePage, PageWidth, Percent };

    explicit PreviewWidget(QWidget *parent = nullptr);

    // The pages shown (not owned); the title names exports and print jobs.
    void setReport(const PreparedReport *report, const QString &title = QString());
    const PreparedReport *report() const { return m_report; }

    int pageIndex() const { return m_page; } // 0-based
    int pageCount() const;
    void setPageIndex(int index);

    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent); // 25 to 400
    ZoomMode zoomMode() const { return m_mode; }
    double zoom() const { return m_zoom; } // 1.0 = 100 %

    // Print and export buttons; panes that only show a sample hide them.
    void setOutputButtonsVisible(bool visible);

    QSpinBox *pageBox() const { return m_pageBox; }
    QScrollArea *scrollArea() const { return m_scroll; }
    PageView *pageView() const { return m_view; }

public slots:
    void firstPage() { setPageIndex(0); }
    void priorPage() { setPageIndex(m_page - 1); }
    void nextPage() { setPageIndex(m_page + 1); }
    void lastPage() { setPageIndex(pageCount() - 1); }
    // Printer dialog (printer, copies, page range), then the job.
    void printWithDialog();
    // File dialog (PDF, XLSX, CSV), then the export with progress.
    void exportWithDialog();

signals:
    void pageChanged(int index);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();
    void updateZoom();
    void updateControls();
    void zoomChosen(int index);
    void showError(const QString &text, const QString &origin);

    const PreparedReport *m_report = nullptr;
    QString m_title;
    int m_page = 0;
    ZoomMode m_mode = ZoomMode::PageWidth;
    int m_percent = 100;
    double m_zoom = 1.0;

    QToolButton *m_first = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_ofPages = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_export = nullptr;
    QScrollArea *m_scroll = nullptr;
    PageView *m_view = nullptr;
};

// The page itself, on a grey desk.
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);
    void setPage(const PreparedReport *report, int index, double zoom);
    QSize pageSize() const; // pixels at the current zoom
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PreparedReport *m_report = nullptr;
    int m_index = 0;
    double m_zoom = 1.0;
};

} // namespace norvane::report

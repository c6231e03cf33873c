#include "platform/report/ui/PreviewWidget.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ui/ProgressBox.h"
#include "platform/report/ui/ReportPrinting.h"
#include "platform/report/ui/UiText.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace norvane::report {

namespace {

constexpr int kPreviewDesk = 12; // grey margin around the page, pixels
const int kPercents[] = {25, 50, 75, 100, 150, 200, 400};

QSizeF pagePixels(const PreparedReport *report, int index)
{
    if (!report || index < 0 || index >= report->pageCount())
        return {};
    const auto page = report->page(index);
    return {page->widthMm / 25.4 * 96.0, page->heightMm / 25.4 * 96.0};
}

} // namespace

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

void PageView::setPage(const PreparedReport *report, int index, double zoom)
{
    m_report = report;
    m_index = index;
    m_zoom = zoom;
    resize(sizeHint());
    update();
}

QSize PageView::pageSize() const
{
    const QSizeF s = pagePixels(m_report, m_index) * m_zoom;
    return QSize(qRound(s.width()), qRound(s.height()));
}

QSize PageView::sizeHint() const
{
    return pageSize() + QSize(2 * kPreviewDesk, 2 * kPreviewDesk);
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    if (!m_report || m_index >= m_report->pageCount())
        return;
    const QRect paper(QPoint(kPreviewDesk, kPreviewDesk), pageSize());
    p.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
    p.fillRect(paper, Qt::white);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.translate(paper.topLeft());
    p.setClipRect(QRect(QPoint(0, 0), paper.size()));
    renderPage(p, *m_report->page(m_index), 96.0 * m_zoom);
}

PreviewWidget::PreviewWidget(QWidget *parent) : QWidget(parent)
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    auto button = [&](QToolButton *&b, void (PreviewWidget::*slot)()) {
        b = new QToolButton(this);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
    };
    button(m_first, &PreviewWidget::firstPage);
    button(m_prior, &PreviewWidget::priorPage);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setRange(1, 1);
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageBox->setMinimumWidth(60);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setPageIndex(v - 1); });
    bar->addWidget(m_pageBox);
    m_ofPages = new QLabel(this);
    bar->addWidget(m_ofPages);
    button(m_next, &PreviewWidget::nextPage);
    button(m_last, &PreviewWidget::lastPage);
    bar->addSpacing(16);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->addItems({QString(), QString()});
    for (int p : kPercents)
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(p), p);
    connect(m_zoomBox, &QComboBox::activated, this, &PreviewWidget::zoomChosen);
    bar->addWidget(m_zoomBox);
    bar->addSpacing(16);
    button(m_print, &PreviewWidget::printWithDialog);
    button(m_export, &PreviewWidget::exportWithDialog);
    bar->addStretch();

    m_view = new PageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Always there, so fitting the page's width does not make it come and go.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    retranslate();
    updateControls();
}

void PreviewWidget::setReport(const PreparedReport *report, const QString &title)
{
    m_report = report;
    m_title = title;
    m_page = 0;
    updateZoom();
    updateControls();
}

int PreviewWidget::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

void PreviewWidget::setPageIndex(int index)
{
    index = qBound(0, index, qMax(0, pageCount() - 1));
    const bool changed = index != m_page;
    m_page = index;
    updateZoom();
    updateControls();
    if (changed)
        emit pageChanged(m_page);
}

void PreviewWidget::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    updateZoom();
    updateControls();
}

void PreviewWidget::setZoomPercent(int percent)
{
    m_percent = qBound(25, percent, 400);
    setZoomMode(ZoomMode::Percent);
}

void PreviewWidget::setOutputButtonsVisible(bool visible)
{
    m_print->setVisible(visible);
    m_export->setVisible(visible);
}

void PreviewWidget::zoomChosen(int index)
{
    if (index == 0)
        setZoomMode(ZoomMode::WholePage);
    else if (index == 1)
        setZoomMode(ZoomMode::PageWidth);
    else
        setZoomPercent(m_zoomBox->itemData(index).toInt());
}

void PreviewWidget::updateZoom()
{
    const QSizeF page = pagePixels(m_report, m_page);
    const QSize room =
        m_scroll->maximumViewportSize()
        - QSize(m_scroll->verticalScrollBar()->sizeHint().width() + 2 * kPreviewDesk,
                2 * kPreviewDesk);
    switch (m_mode) {
    case ZoomMode::Percent:
        m_zoom = m_percent / 100.0;
        break;
    case ZoomMode::PageWidth:
        m_zoom = page.width() > 0 ? room.width() / page.width() : 1.0;
        break;
    case ZoomMode::WholePage:
        m_zoom = page.width() > 0 && page.height() > 0
                     ? qMin(room.width() / page.width(), room.height() / page.height())
                     : 1.0;
        break;
    }
    m_zoom = qBound(0.05, m_zoom, 4.0);
    m_view->setPage(m_report, m_page, m_zoom);
}

void PreviewWidget::updateControls()
{
    const int count = pageCount();
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setRange(count ? 1 : 0, qMax(1, count));
    m_pageBox->setValue(count ? m_page + 1 : 0);
    m_ofPages->setText(uiText(this, "من %1", "of %1").arg(count));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    m_print->setEnabled(count > 0);
    m_export->setEnabled(count > 0);
    const QSignalBlocker blockZoom(m_zoomBox);
    if (m_mode == ZoomMode::WholePage)
        m_zoomBox->setCurrentIndex(0);
    else if (m_mode == ZoomMode::PageWidth)
        m_zoomBox->setCurrentIndex(1);
    else
        m_zoomBox->setCurrentIndex(m_zoomBox->findData(m_percent));
}

void PreviewWidget::retranslate()
{
    m_first->setText(uiText(this, "الأولى", "First"));
    m_prior->setText(uiText(this, "السابقة", "Prior"));
    m_next->setText(uiText(this, "التالية", "Next"));
    m_last->setText(uiText(this, "الأخيرة", "Last"));
    m_print->setText(uiText(this, "طباعة", "Print"));
    m_export->setText(uiText(this, "تصدير", "Export"));
    m_zoomBox->setItemText(0, uiText(this, "الصفحة كاملة", "Whole page"));
    m_zoomBox->setItemText(1, uiText(this, "عرض الصفحة", "Page width"));
    m_pageBox->setToolTip(uiText(this, "رقم الصفحة", "Page number"));
    updateControls();
}

void PreviewWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PreviewWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_mode != ZoomMode::Percent)
        updateZoom();
}

void PreviewWidget::showError(const QString &text, const QString &origin)
{
    ui::PromptRequest r;
    r.kind = ui::PromptKind::Error;
    r.text = text;
    r.rightToLeft = isRightToLeft();
    r.origin = origin;
    r.parent = this;
    ui::ask(r);
}

void PreviewWidget::printWithDialog()
{
    if (!pageCount())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    QPrintDialog dialog(&printer, this);
    dialog.setLayoutDirection(layoutDirection());
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 0;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_page + 1;
    }
    ProgressBox progress(this, "جاري الطباعة...", "Printing...");
    QString error;
    const int total = (to ? to : pageCount()) - (from ? from : 1) + 1;
    if (!printPrepared(*m_report, printer, &error, from, to,
                       [&](int done) { progress.set(done, total); })) {
        showError(error, QStringLiteral("Report.Print"));
    }
}

void PreviewWidget::exportWithDialog()
{
    if (!pageCount())
        return;
    const QStringList filters{uiText(this, "ملفات PDF (*.pdf)", "PDF files (*.pdf)"),
                              uiText(this, "ملفات إكسل (*.xlsx)", "Excel files (*.xlsx)"),
                              uiText(this, "ملفات CSV (*.csv)", "CSV files (*.csv)")};
    QString chosenFilter = filters.first();
    QString file = QFileDialog::getSaveFileName(
        this, uiText(this, "تصدير", "Export"),
        (m_title.isEmpty() ? QStringLiteral("report") : m_title) + QStringLiteral(".pdf"),
        filters.join(QStringLiteral(";;")), &chosenFilter);
    if (file.isEmpty())
        return;
    ExportFormat format = ExportFormat(qMax(0, int(filters.indexOf(chosenFilter))));
    if (!exportFormatOf(file, &format))
        file += u'.' + exportSuffix(format);
    ProgressBox progress(this, "جاري التصدير...", "Exporting...");
    QString error;
    if (!exportPrepared(*m_report, file, format, &error, m_title,
                        [&](int done, int total) { progress.set(done, total); })) {
        showError(error, QStringLiteral("Report.Export"));
    }
}

} // namespace norvane::report

#include "moc_PreviewWidget.cpp"

/*
 * Puts a PreviewWidget edge to edge in a dialog with a maximize button, hands it the report, and
 * keeps the title so that the caption can be built again when the layout direction changes.
 */
#include "platform/report/ui/PreviewWindow.h"

#include "platform/report/ui/PreviewWidget.h"
#include "platform/report/ui/UiText.h"

#include <QEvent>
#include <QVBoxLayout>

namespace norvane::report {

PreviewWindow::PreviewWindow(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_preview = new PreviewWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
    resize(900, 700);
    retranslate();
}

void PreviewWindow::setReport(const PreparedReport *report, const QString &title)
{
    m_title = title;
    m_preview->setReport(report, title);
    retranslate();
}

void PreviewWindow::retranslate()
{
    const QString caption = uiText(this, "معاينة", "Preview");
    // With the title "Sales" the English caption reads "Preview - Sales"; an empty title gives
    // "Preview" alone, without the dash.
    setWindowTitle(m_title.isEmpty() ? caption : caption + QStringLiteral(" - ") + m_title);
}

void PreviewWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace norvane::report

#include "moc_PreviewWindow.cpp"

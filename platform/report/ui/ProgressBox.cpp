/*
 * Drives an optional QProgressDialog: without a QApplication the constructor leaves m_box null and
 * set returns at once, so callers need no check of their own.
 */
#include "platform/report/ui/ProgressBox.h"

#include "platform/report/ui/UiText.h"

#include <QApplication>
#include <QProgressDialog>

namespace norvane::report {

ProgressBox::ProgressBox(QWidget *parent, const char *arabic, const char *english)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_box = std::make_unique<QProgressDialog>(parent);
    m_box->setLayoutDirection(parent ? parent->layoutDirection()
                                     : QGuiApplication::layoutDirection());
    m_box->setLabelText(uiText(m_box.get(), arabic, english));
    m_box->setCancelButton(nullptr);
    m_box->setWindowModality(Qt::WindowModal);
    m_box->setMinimumDuration(500);
    m_box->setRange(0, 0);
}

// Defined here because unique_ptr needs the complete QProgressDialog to delete it, and the header
// only declares that class.
ProgressBox::~ProgressBox() = default;

void ProgressBox::set(int done, int total)
{
    if (!m_box)
        return;
    if (total > 0 && m_box->maximum() != total)
        m_box->setRange(0, total);
    m_box->setValue(total > 0 ? qMin(done, total) : 0);
}

} // namespace norvane::report

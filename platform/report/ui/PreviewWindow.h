/*
 * Declares a dialog that makes its own PreviewWidget, passes the report on to it and keeps just
 * the title, from which the caption is rebuilt.
 */
#pragma once
// The modal preview window around a PreviewWidget.
#include <QDialog>

namespace norvane::report {

class PreparedReport;
class PreviewWidget;

class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget *parent = nullptr);
    void setReport(const PreparedReport *report, const QString &title);
    PreviewWidget *preview() const { return m_preview; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    PreviewWidget *m_preview = nullptr;
    QString m_title;
};

} // namespace norvane::report

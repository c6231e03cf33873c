#pragma once
// The report designer, modal: the page canvas with zoom and a switcher between the template's
// pages, a palette of objects and bands, the bound data sets' fields and the variables, a
// property grid with colour and font pickers, page setup, undo and redo, a preview with the data
// bound at the time, and a save to the file the template came from.
#include "platform/report/ui/DesignerModel.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace norvane::report {

class DesignCanvas;
class Report;

class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesigner(Report &report, QWidget *parent = nullptr);

    DesignerModel &model() { return m_model; }
    DesignCanvas *canvas() const { return m_canvas; }
    QTreeWidget *names() const { return m_names; }
    QTableWidget *properties() const { return m_properties; }
    QLineEdit *textEdit() const { return m_text; }
    QLabel *checkLabel() const { return m_check; }

    // True when the template was saved to its file while the designer was open.
    bool saved() const { return m_model.saved(); }

    // The page switcher: one entry per page of the template.
    QComboBox *pages() const { return m_pages; }

    // Toolbar commands, also for tests.
    bool saveTemplate();
    void preview();
    bool pageSetup();
    // The pickers of the property grid: the selected object's fill colour (QColorDialog) and
    // font (QFontDialog). False when cancelled or refused.
    bool pickFill();
    bool pickFont();

    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void retranslate();
    void fillNames();
    void fillProperties();
    void fillPages();
    QWidget *pickerCell(const QString &property, const QString &value);
    void propertyEdited(int row, int column);
    void nameActivated(QTreeWidgetItem *item);
    void textTyped(const QString &text);
    void textCommitted();
    void complain(const QString &message);
    QString propertyCaption(const QString &name) const;

    DesignerModel m_model;
    QToolBar *m_tools = nullptr;
    QComboBox *m_zoom = nullptr;
    QComboBox *m_pages = nullptr;
    DesignCanvas *m_canvas = nullptr;
    QTreeWidget *m_names = nullptr;
    QTableWidget *m_properties = nullptr;
    QLineEdit *m_text = nullptr;
    QLabel *m_check = nullptr;
    bool m_filling = false;
};

} // namespace norvane::report

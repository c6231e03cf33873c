#pragma once
// What the report designer does, without widgets: the selection, edits of objects, bands and
// the page as undoable steps, the names a template can print, expression checks, and the save
// to the file the template came from. Edits change the report's own template; closing without
// a save puts the saved one back.
#include "platform/report/Template.h"

#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace norvane::report {

class Report;

class DesignerModel : public QObject
{
    Q_OBJECT
public:
    explicit DesignerModel(Report &report, QObject *parent = nullptr);

    Report &report() { return m_report; }
    Template &layout();
    // ---- pages: the designer shows one page of the template at a time.
    Page *page() const; // the page shown
    int pageCount() const;
    int pageIndex() const { return m_pageIndex; }
    // Shows another page and clears the selection; a view change, not an edit.
    void setPageIndex(int index);
    // The page that holds a band; -1 when none does.
    int pageIndexOf(const Band *band) const;

    // ---- selection: an object or a band (selecting one clears the other).
    ReportObject *selectedObject() const { return m_object; }
    Band *selectedBand() const { return m_band; }
    bool select(const QString &name);
    void selectObject(ReportObject *object);
    void selectBand(Band *band);
    // The band that holds an object.
    Band *bandOf(const ReportObject *object) const;

    // ---- edits, each one undo step; false with errorString() when refused.
    // Properties of the selected object: name, left, top, width, height (mm), text, fontName,
    // fontSize, bold, italic, hAlign (left, center, right), rightToLeft, frame, fill (a colour
    // name, empty for none), displayFormat, visible, dataField, barcodeType (Code128, Ean13),
    // margin, pixelSize. Of the selected band: name, dataSet, condition, height (mm), rowCount.
    static QStringList objectProperties(ObjectKind kind);
    static QStringList bandProperties(BandKind kind);
    QVariant property(const QString &name) const;
    bool setProperty(const QString &name, const QVariant &value);
    // The selected object's font in one step (a font picker's answer).
    bool setFont(const QString &family, double pointSize, bool bold, bool italic);
    // Moves or resizes the selected object to bounds in mm, each edge snapped to whole mm.
    bool setSelectedBoundsMm(const QRectF &mm);
    // Arrow keys: whole millimetres.
    bool moveSelected(int dxMm, int dyMm);
    ReportObject *addObject(ObjectKind kind, Band *band, const QPointF &atMm = QPointF(2, 2));
    Band *addBand(BandKind kind);
    // Moves a band to another place among its siblings (the page's bands, or a data band's
    // children); the bands print in that order.
    bool moveBand(Band *band, int toIndex);
    // The band's siblings, itself included, in order.
    std::vector<Band *> siblingsOf(const Band *band) const;
    bool deleteSelected();
    // A text printing a field ([db."Item_id"]) or a variable ([_ItemNo]) into the band.
    ReportObject *insertField(const QString &dataSet, const QString &field, Band *band);
    ReportObject *insertVariable(const QString &variable, Band *band);
    bool setPage(double widthMm, double heightMm, bool landscape, const QMarginsF &marginsMm);

    // ---- names
    struct DataFields {
        QString dataSet;
        QStringList fields;
    };
    // The bound data sets' fields; without data, the data-set fields the template uses.
    QList<DataFields> dataFields() const;
    QStringList variables() const;
    // Every name the template's expressions use ("db.Item_id", "_ItemNo"), sorted.
    QStringList usedNames() const;

    // Empty when the text's [expressions] parse, else the reason (an unclosed bracket, a bad
    // expression).
    static QString checkText(const QString &text, bool arabic = false);
    static QString checkExpression(const QString &expression, bool arabic = false);

    // ---- undo
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    void undo();
    void redo();
    bool isModified() const;

    // Saves to the file the template came from, through the report's safe save.
    bool save();
    bool saved() const { return m_saved; }
    // Puts the template of the last save (or of the opening) back.
    void revert();

    const QString &errorString() const { return m_error; }
    void setArabic(bool arabic) { m_arabic = arabic; }

signals:
    void changed();
    void selectionChanged();
    void pageShown(int index);

private:
    struct Snapshot {
        QByteArray xml;
        QString selection;
        int page = 0;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot &s);
    void beginEdit();
    void endEdit();
    bool refuse(const QString &message);
    void showPageOf(const Band *band);
    QString uniqueName(const QString &prefix) const;
    QString selectionName() const;

    Report &m_report;
    ReportObject *m_object = nullptr;
    Band *m_band = nullptr;
    int m_pageIndex = 0;
    std::vector<Snapshot> m_undo;
    std::vector<Snapshot> m_redo;
    QByteArray m_savedXml;
    bool m_saved = false;
    bool m_arabic = false;
    QString m_error;
};

} // namespace norvane::report

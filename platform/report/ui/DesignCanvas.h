#pragma once
// The designer's page (the one the model shows): the bands stacked under their captions and
// their objects, drawn by the engine's own page painter; select, move and resize with the mouse
// (1 mm snap) and the arrow keys; a band dragged by its caption moves among its siblings.
#include <QRectF>
#include <QWidget>

namespace norvane::report {

class Band;
class DesignerModel;
class ReportObject;
struct PreparedPage;

class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DesignCanvas(DesignerModel &model, QWidget *parent = nullptr);

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

    // The design page as draw items (objects in page units, texts as typed).
    PreparedPage designPage() const;
    // Where a band's area starts on the page, in units (below its caption).
    double bandTop(const Band *band) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Placed {
        Band *band;
        double top; // units, band area
    };
    std::vector<Placed> placedBands() const;
    QRectF objectRect(const ReportObject *object) const; // page units
    QPointF toUnits(const QPointF &widgetPoint) const;
    QRectF toWidget(const QRectF &units) const;

    DesignerModel &m_model;
    double m_zoom = 1.0;
    // Bands: where among its siblings a band dropped at `y` (units) goes, and the line that
    // shows it while dragging.
    int bandDropIndex(const Band *band, double y) const;
    double dropY() const;

    enum class Drag { None, Move, Resize, Band } m_drag = Drag::None;
    double m_dragY = 0; // units, while dragging a band
    QPointF m_pressUnits;
    QRectF m_startRect; // units
    QRectF m_dragRect;  // units, while dragging
};

} // namespace norvane::report

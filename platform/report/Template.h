#pragma once
// The object model of a report template: pages of bands holding objects, loaded from and saved to
// our own XML. Names of pages, bands and objects are found without regard to case.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace norvane::report {

enum class ObjectKind { Text, Line, Rect, Picture, Barcode, QRCode };
enum class BandKind {
    ReportTitle,
    PageHeader,
    Header,
    MasterData,
    DetailData,
    GroupHeader,
    GroupFooter,
    Footer,
    ReportSummary,
    PageFooter
};
enum class BarcodeType { Code128, Ean13 };

QString objectKindName(ObjectKind kind);
QString bandKindName(BandKind kind);

// One object of a band. A single class carries the settings of every kind; each kind reads and
// saves its own. Bounds are in units relative to the band.
class ReportObject
{
public:
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF bounds;
    QString visible; // an expression; empty: always shown

    // Text: the text with [expressions]; also the text of barcodes and QR codes.
    QString text;
    QString fontName = QStringLiteral("Tahoma");
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignTop;
    bool rightToLeft = false;
    bool wordWrap = true;
    bool autoGrow = false;
    QString displayFormat;
    // Frame (all four sides) and fill of texts, rectangles, pictures and symbols.
    bool frame = false;
    double frameWidth = 1;
    QColor frameColor = Qt::black;
    QColor fill; // invalid: transparent

    // Picture: a blob field ("db2.Photo"), a file, or a picture set before printing.
    QString dataField; // also the source of barcode and QR texts
    QString fileName;
    // What fills a picture or QR code before printing (a field name, "Logo"), and a free
    // text the filler reads (the separator of a QR code's joined fields).
    QString description;
    QString hint;
    QImage picture;

    // Barcode
    BarcodeType barcodeType = BarcodeType::Code128;
    bool showText = true;

    // QR code
    int margin = 4;
    int pixelSize = 3;

    // Units from millimetres and back (1/96 inch).
    void setBoundsMm(double left, double top, double width, double height);
    QRectF boundsMm() const;
};

class Band
{
public:
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 0;
    QString dataSet;   // data bands: the user name of their data set
    QString rowCount;  // data bands without a data set: how many times they print (expression)
    QString condition; // group headers: the expression that starts a new group when it changes
    std::vector<std::unique_ptr<ReportObject>> objects;
    // Data bands: their Header, Footer, GroupHeader, GroupFooter and nested DetailData bands.
    std::vector<std::unique_ptr<Band>> children;

    bool isData() const { return kind == BandKind::MasterData || kind == BandKind::DetailData; }
    Band *child(BandKind kind) const;
};

class Page
{
public:
    QString name;
    double paperWidth = 210; // millimetres, portrait
    double paperHeight = 297;
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    std::vector<std::unique_ptr<Band>> bands;

    // The printed size in millimetres (orientation applied).
    double widthMm() const { return landscape ? paperHeight : paperWidth; }
    double heightMm() const { return landscape ? paperWidth : paperHeight; }
    // Every band of the page, parents before their children.
    std::vector<Band *> allBands() const;
};

struct TemplateVariable {
    QString name;
    QString expression;
};

class Template
{
public:
    std::vector<std::unique_ptr<Page>> pages;
    std::vector<TemplateVariable> variables;

    void clear();
    // Reads our XML; false with the reason in error.
    bool read(const QByteArray &xml, QString *error);
    QByteArray write() const;

    Band *findBand(const QString &name) const;
    ReportObject *findObject(const QString &name) const;
    // Every band of every page, parents before their children.
    std::vector<Band *> allBands() const;
};

} // namespace norvane::report

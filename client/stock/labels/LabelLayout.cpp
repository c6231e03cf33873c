/*
 * Maps the flat record of 30 texts to objects in the label template and back. A single index ties
 * it together: the member table, the field names and elementField() must agree on the order, and
 * the element table supplies object names and default places. Applying converts all texts before
 * it touches the page, while reading rounds the page's measures to whole millimetres. The
 * remaining functions choose which template file to read or write for a language, and build a
 * template in memory when no file is found.
 */
#include "client/stock/labels/LabelLayout.h"

#include "client/foundation/ui/ScreenTexts.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/core/Currency.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/Units.h"

#include <QDir>

#include <array>
#include <cmath>
#include <optional>

namespace norvane::stock::labels {

namespace {

// Two label sizes plus seven elements of four parts: 2 + 7 * 4 = 30. A further element needs this
// count, the member table and the built-in texts extended together.
constexpr int kFields = 30;
// Shared by the default layout and the built-in template, so that both describe the same label.
constexpr int kLabelWidth = 100;
constexpr int kLabelHeight = 45;

using Member = QString TBarcodeLabel::*;

// The record's fields in their stored order.
const std::array<Member, kFields> &members()
{
    using L = TBarcodeLabel;
    // Member pointers let loops reach the record by index. The order must match labelFieldNames()
    // and elementField(): entry 10 is HzBarcode, and elementField(2, 0) = 2 + 2 * 4 + 0 = 10.
    static const std::array<Member, kFields> m = {&L::LabelWidth,
                                                  &L::LabelHeight,
                                                  &L::HzItemNameHeader,
                                                  &L::VerItemNameHeader,
                                                  &L::HeightItemNameHeader,
                                                  &L::WidthItemNameHeader,
                                                  &L::HzItemName,
                                                  &L::VerItemName,
                                                  &L::HeightItemName,
                                                  &L::WidthItemName,
                                                  &L::HzBarcode,
                                                  &L::VerBarcode,
                                                  &L::HeightBarcode,
                                                  &L::WidthBarcode,
                                                  &L::HzItemNo,
                                                  &L::VerItemNo,
                                                  &L::HeightItemNo,
                                                  &L::WidthItemNo,
                                                  &L::HzItemPriceHeader,
                                                  &L::VerItemPriceheader,
                                                  &L::HeightItemPriceHeader,
                                                  &L::WidthItemPriceHeader,
                                                  &L::HzCurrency,
                                                  &L::VerCurrency,
                                                  &L::HeightCurrency,
                                                  &L::WidthCurrency,
                                                  &L::HzItemPrice,
                                                  &L::VerItemPrice,
                                                  &L::HeightItemPrice,
                                                  &L::WidthItemPrice};
    return m;
}

QString optionsMessage(int id, const QString &text)
{
    // Callers pass message 1 for an element box and message 2 for a label size; the rejected text
    // fills the message's place marker.
    return clientui::ScreenTexts::of(QStringLiteral("Bar_code_options")).message(id).arg(text);
}

// A whole number as the element boxes need it.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    // " 12 " gives 12 and negative numbers pass, but an empty text, "3.5" or a number beyond the
    // int range gives no value.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// An element object of the page: a text or a barcode of that name (case ignored).
report::ReportObject *elementObject(const report::Page &page, const LabelElement &element)
{
    // Kind and name must both match, so a text object called "Bar1" is not taken for the barcode.
    // The first match in band order wins.
    const report::ObjectKind kind =
        element.barcode ? report::ObjectKind::Barcode : report::ObjectKind::Text;
    for (report::Band *band : page.allBands()) {
        for (const auto &o : band->objects) {
            if (o->kind == kind
                && o->name.compare(QLatin1String(element.object), Qt::CaseInsensitive) == 0)
                return o.get();
        }
    }
    // Null is an ordinary answer: the callers skip an element that the template does not have.
    return nullptr;
}

QString reportsFolder()
{
    // The folder name is joined directly, so the program path has to end with a separator.
    return n47::ProgPath() + QStringLiteral("Reports/");
}

// The files LoadReport tries for the language, best first.
QStringList languageFiles(bool english)
{
    if (!english)
        return {QStringLiteral("460.fr3")};
    // The plain file must stay last, because labelTemplateTarget() removes the last name to keep
    // English from writing to it.
    return {QStringLiteral("460_e.fr3"), QStringLiteral("460e.fr3"), QStringLiteral("460.fr3")};
}

} // namespace

const QList<LabelElement> &labelElements()
{
    // The numbers are left, top, width and height, while the record keeps height before width. The
    // barcode is thus 72 wide and 6 high. The order of the rows fixes the field indexes and pairs
    // each row with its text in buildDefaultLabel().
    static const QList<LabelElement> elements = {
        {"ItemNameHeader", "MName", false, 3, 3, 30, 30},
        {"ItemName", "MNameValue", false, 23, 3, 30, 30},
        {"Barcode", "Bar1", true, 23, 12, 72, 6},
        {"ItemNo", "MSN", false, 3, 23, 30, 30},
        {"ItemPriceHeader", "MPriceHeader", false, 3, 33, 30, 30},
        {"Currency", "MCurrency", false, 23, 33, 30, 30},
        {"ItemPrice", "MPriceValue", false, 33, 33, 30, 30},
    };
    return elements;
}

const QStringList &labelFieldNames()
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("LabelWidth"), QStringLiteral("LabelHeight")};
        for (const LabelElement &e : labelElements()) {
            const QString name = QLatin1String(e.name);
            // The top of the price header is spelled with a small "h" in the record, so its name
            // cannot be composed like the others. It is field 2 + 4 * 4 + 1 = 19.
            n << QStringLiteral("Hz") + name
              << (name == u"ItemPriceHeader" ? QStringLiteral("VerItemPriceheader")
                                             : QStringLiteral("Ver") + name)
              << QStringLiteral("Height") + name << QStringLiteral("Width") + name;
        }
        return n;
    }();
    return names;
}

// The reference points into the given layout, so assigning to it changes the record. An index
// outside 0 to 29, negative ones included, makes at() throw std::out_of_range.
QString &labelField(TBarcodeLabel &layout, int index)
{
    return layout.*members().at(size_t(index));
}

const QString &labelField(const TBarcodeLabel &layout, int index)
{
    return layout.*members().at(size_t(index));
}

// Skips the two label sizes, then four fields per element: the last width is 2 + 6 * 4 + 3 = 29.
// The arguments are not checked, and a part of 4 would land on the next element's left.
int elementField(int element, int part)
{
    return 2 + element * 4 + part;
}

TBarcodeLabel defaultLabelLayout()
{
    TBarcodeLabel l;
    l.LabelWidth = QString::number(kLabelWidth);
    l.LabelHeight = QString::number(kLabelHeight);
    for (int i = 0; i < labelElements().size(); ++i) {
        const LabelElement &e = labelElements().at(i);
        labelField(l, elementField(i, 0)) = QString::number(e.left);
        labelField(l, elementField(i, 1)) = QString::number(e.top);
        // Part 2 is height and part 3 width, the reverse of the order in the element table.
        labelField(l, elementField(i, 2)) = QString::number(e.height);
        labelField(l, elementField(i, 3)) = QString::number(e.width);
    }
    return l;
}

// One other text is enough to count as stored. The comparison is on text, so "0.0" or "00" also
// counts as stored although its value is zero.
bool labelLayoutNeverStored(const TBarcodeLabel &layout)
{
    for (int i = 0; i < kFields; ++i) {
        const QString text = labelField(layout, i).trimmed();
        if (!text.isEmpty() && text != u"0")
            return false;
    }
    return true;
}

// Works in two passes, first converting and then writing, so a bad box or a missing page leaves
// the report unchanged. An element without an object in the template is passed over and is no
// failure.
bool applyLabelLayout(report::Report &report, const TBarcodeLabel &layout, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Every box converts before anything changes.
    double size[2] = {0, 0};
    // The label size may have decimals, unlike the element boxes. The message shows the text as it
    // was typed, before trimming.
    for (int i = 0; i < 2; ++i) {
        const QString text = labelField(layout, i).trimmed();
        const std::optional<Currency> mm = Currency::parse(text);
        if (!mm)
            return fail(optionsMessage(2, labelField(layout, i)));
        size[i] = mm->toDouble();
    }
    // Slots 0 and 1 stay unused so that the field index serves directly as the index here.
    std::array<int, kFields> values{};
    for (int i = 2; i < kFields; ++i) {
        const std::optional<int> v = wholeNumber(labelField(layout, i));
        if (!v)
            return fail(optionsMessage(1, labelField(layout, i)));
        values[size_t(i)] = *v;
    }
    report::Page *page = report.page(0);
    if (!page)
        return fail(QStringLiteral("The label template has no page."));
    // The label's width and height are the page's printed size.
    page->paperWidth = page->landscape ? size[1] : size[0];
    page->paperHeight = page->landscape ? size[0] : size[1];
    for (int i = 0; i < labelElements().size(); ++i) {
        report::ReportObject *o = elementObject(*page, labelElements().at(i));
        if (!o)
            continue;
        auto at = [&](int part) { return values[size_t(elementField(i, part))]; };
        // setBoundsMm() takes width before height, hence part 3 ahead of part 2.
        o->setBoundsMm(at(0), at(1), at(3), at(2));
    }
    return true;
}

TBarcodeLabel readLabelLayout(const report::Report &report, const TBarcodeLabel &current)
{
    // Starting from the current texts preserves whatever the template cannot supply: one element
    // without its object, or everything when there is no page.
    TBarcodeLabel l = current;
    const report::Page *page = report.page(0);
    if (!page)
        return l;
    // Rounds to the nearest whole number, halves away from zero: 44.6 becomes "45" and 2.5 becomes
    // "3". The element boxes accept whole numbers only, so these texts convert again on the next
    // apply.
    auto whole = [](double mm) { return QString::number(std::lround(mm)); };
    l.LabelWidth = whole(page->widthMm());
    l.LabelHeight = whole(page->heightMm());
    for (int i = 0; i < labelElements().size(); ++i) {
        const report::ReportObject *o = elementObject(*page, labelElements().at(i));
        if (!o)
            continue;
        const QRectF mm = o->boundsMm();
        labelField(l, elementField(i, 0)) = whole(mm.left());
        labelField(l, elementField(i, 1)) = whole(mm.top());
        labelField(l, elementField(i, 2)) = whole(mm.height());
        labelField(l, elementField(i, 3)) = whole(mm.width());
    }
    return l;
}

// The first name that resolves wins, so an English file goes before the plain one. An empty answer
// makes loadLabelTemplate() build the label in memory.
QString labelTemplateSource(bool english)
{
    for (const QString &name : languageFiles(english)) {
        const QString file = report::ReportFiles::resolve(reportsFolder(), name);
        if (!file.isEmpty())
            return file;
    }
    return QString();
}

// A language file that exists is written under its own name, so an existing "460_e.fr3" is updated
// and no "460e.fr3" appears beside it.
QString labelTemplateTarget(bool english)
{
    // The plain file stands in for a missing English one when printing, but an English Apply
    // writes a file of its own so the Arabic label stays as it is.
    QStringList names = languageFiles(english);
    if (english)
        names.removeLast();
    for (const QString &name : names) {
        const QString file = report::ReportFiles::resolve(reportsFolder(), name);
        if (!file.isEmpty())
            return file;
    }
    return reportsFolder() + (english ? QStringLiteral("460e.fr3") : QStringLiteral("460.fr3"));
}

// Builds the whole template in memory and saves nothing; the file first appears when apply() saves
// the report.
void buildDefaultLabel(report::Report &report, bool english)
{
    using namespace report;
    report.clear();
    Template &t = report.layout();
    auto page = std::make_unique<Page>();
    page->name = QStringLiteral("Page1");
    page->paperWidth = kLabelWidth;
    page->paperHeight = kLabelHeight;
    page->marginLeft = page->marginTop = page->marginRight = page->marginBottom = 0;
    auto band = std::make_unique<Band>();
    band->kind = BandKind::MasterData;
    band->name = QStringLiteral("Label");
    // The band's height is in report units while the paper size is in millimetres, so only this
    // one is converted.
    band->height = mmToUnits(kLabelHeight);
    // One label per copy: the band prints _CopiesNo times, one band to a page.
    band->rowCount = QStringLiteral("_CopiesNo");
    // Paired by position with labelElements(). The third and fourth texts are the same because the
    // item number appears both as a barcode and as text.
    const QString texts[] = {english ? QStringLiteral("Item:") : QStringLiteral("الصنف:"),
                             QStringLiteral("[_ItemName]"),
                             QStringLiteral("[_ItemNo]"),
                             QStringLiteral("[_ItemNo]"),
                             english ? QStringLiteral("Price:") : QStringLiteral("السعر:"),
                             english ? QStringLiteral("[CurrNamesE1]")
                                     : QStringLiteral("[CurrNames1]"),
                             QStringLiteral("[_ItemPrice]")};
    for (int i = 0; i < labelElements().size(); ++i) {
        const LabelElement &e = labelElements().at(i);
        auto o = std::make_unique<ReportObject>();
        o->kind = e.barcode ? ObjectKind::Barcode : ObjectKind::Text;
        o->name = QLatin1String(e.object);
        o->text = texts[i];
        o->fontName = QStringLiteral("Tahoma");
        o->fontSize = 9;
        // The whole name is compared, so "ItemPriceHeader" does not become bold.
        o->bold = qstrcmp(e.name, "ItemPrice") == 0;
        o->rightToLeft = !english;
        o->showText = false;
        o->setBoundsMm(e.left, e.top, e.width, e.height);
        band->objects.push_back(std::move(o));
    }
    // Ownership moves from object to band, band to page and page to template, so each is filled in
    // before it is handed over.
    page->bands.push_back(std::move(band));
    t.pages.push_back(std::move(page));
    // Declares variables that the texts and the band's row count refer to; the model's preview()
    // later gives them sample values.
    for (const char *name : {"_ItemNo", "_ItemName", "_CopiesNo", "_ItemPrice"})
        report.setVariable(QLatin1String(name), QStringLiteral("''"));
}

// Having no file is not an error, as the built-in label takes its place. A file that is found but
// does not load is an error and is not replaced by the built-in one.
bool loadLabelTemplate(report::Report &report, bool english, QString *error)
{
    const QString file = labelTemplateSource(english);
    if (file.isEmpty()) {
        buildDefaultLabel(report, english);
        return true;
    }
    if (report.load(file))
        return true;
    // The file's path comes first and the report's reason on the next line.
    if (error)
        *error = file + u'\n' + report.errorString();
    return false;
}

} // namespace norvane::stock::labels

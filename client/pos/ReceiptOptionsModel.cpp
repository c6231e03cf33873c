/*
 * Moves the width and the six lines between the edits, the shared setup record and the report, and
 * works out where a template's objects go on the paper. open builds two in-memory data sets, binds
 * them to the report and fills the edits, so it has to run before design or preview. preview goes
 * through relayout, which loads the template from disk, places its objects, stores the settings
 * and saves the file; the variables are set and the pages prepared after that. The layout kind
 * taken in the constructor decides the template, the settings fields, the variable names and the
 * shape of the sample.
 */
#include "client/pos/ReceiptOptionsModel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/ClientSettings.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/DocumentQr.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Log.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/dates/IntDates.h"
#include "common/shared/DateFormats.h"
#include "platform/core/Clock.h"
#include "platform/data/Field.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/Units.h"
#include "platform/report/ui/ReportUi.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace norvane::pos {

namespace {

using data::FieldType;

// Both folders are relative to n47::ProgPath(). templatePath and backupPath add the slash and the
// file name, so neither constant ends in a slash.
const QString ReportsFolder = QStringLiteral("Reports");
const QString BackupFolder = QStringLiteral("Reports/InvoiceBackup");

// round() of the layout: to the nearest whole unit, halves to even.
int even(double value)
{
    // rint follows the current rounding mode, by default halves to the even neighbour: 70.5 gives
    // 70 and 71.5 gives 72. std::round would give 71 for the first and shift a column by one unit.
    return int(std::rint(value));
}

// One column of a sample data set. The size is given for the text columns and stays 0 for the
// others.
struct SampleField {
    const char *name;
    FieldType type;
    int size = 0;
};

void addFields(data::DataSet &ds, std::initializer_list<SampleField> fields)
{
    // The set is closed before the columns are declared, and createDataSet comes after the last of
    // them, so buildSample can append its rows straight afterwards.
    ds.close();
    for (const SampleField &f : fields)
        ds.addField(f.type, QLatin1String(f.name), f.size);
    ds.createDataSet();
}

void set(data::DataSet &ds, const char *name, const QVariant &value)
{
    // The name has to be one that addFields declared for the same set. The two layouts declare
    // different columns, so a value that fits one of them belongs inside that layout's branch.
    ds.fieldByName(QString::fromLatin1(name))->setValue(value);
}

Currency units(int value)
{
    return Currency::fromUnits(value);
}

// The sample's customer and user names.
void setNames(data::DataSet &ds)
{
    // The customer number is read back from the row being filled, so buildSample sets Cust_id
    // before it calls this. With the sample's number 1 both names are filled; with 0 they would
    // stay unset.
    const int cust = ds.fieldByName(fld::Cust_id)->asInteger();
    if (cust > 0) {
        set(ds, "CustNameA", QStringLiteral("عميل 1"));
        set(ds, "CustNameE", QStringLiteral("Customert no 1"));
    }
    set(ds, "UserName", access::CurrentUser().User_name);
}

int nowAsHhmm()
{
    const QTime t = clock::now().time();
    // Hours and minutes packed into one number without leading zeros: 14:05 becomes 1405 and 00:07
    // becomes 7.
    return t.hour() * 100 + t.minute();
}

} // namespace

// The two kinds are built at the first call and live until the program ends, which is why a model
// can hold its kind as a reference. The last entry is a pointer to member: applied to the setup
// record, it selects the receipt's or the order ticket's own settings.
const ReceiptLayoutKind &ReceiptLayoutKind::of(ReceiptLayout layout)
{
    static const ReceiptLayoutKind receipt{QStringLiteral("Reciept_Options"),
                                           QStringLiteral("RecieptSetupOptions"),
                                           QStringLiteral("RestInvoiceR"),
                                           QStringLiteral("Header"),
                                           QStringLiteral("Footer"),
                                           true,
                                           &shared::TAppSetupDataRec::RecieptInfoinv};
    static const ReceiptLayoutKind order{QStringLiteral("Reciept_Order_Options"),
                                         QStringLiteral("RecieptOrderSetupOptions"),
                                         QStringLiteral("OrderInvoiceR"),
                                         QStringLiteral("HeaderO"),
                                         QStringLiteral("FooterO"),
                                         false,
                                         &shared::TAppSetupDataRec::RecieptInfoOrd};
    return layout == ReceiptLayout::Receipt ? receipt : order;
}

int receiptUsableWidth(int widthMm)
{
    // The product is rounded before the margins come off. For 80 mm at 96 units to the inch it is
    // 302.36, rounded to 302, which leaves 282.
    return even(report::kUnitsPerInch * 0.03937007874015748 * widthMm) - 20;
}

std::optional<ReceiptColumn> receiptMemoColumn(const QString &name, int r)
{
    // For r = 282 these come to third 94, half 141, twoThirds 188, wide 53 (from 52.875) and
    // narrow 35 (from 35.25).
    const int third = even(r / 3.0);
    const int half = even(r / 2.0);
    const int twoThirds = even(2.0 * r / 3.0);
    const int wide = even(3.0 * r / 16.0);   // total and price columns
    const int narrow = even(2.0 * r / 16.0); // quantity column
    struct Rule {
        QStringList names;
        ReceiptColumn column;
    };
    // Lefts start at the margin of 10. An item row's four columns touch each other, and the last
    // one takes what the rounding leaves over. With r = 282 the total runs from 10 to 63, the
    // quantity to 98, the price to 151 and the item to 292, which is r + 10. A new width for one
    // column therefore has to be carried into the lefts after it and into the item's remainder.
    const Rule rules[] = {
        {{"mHeader1", "mHeader2", "mHeader3"}, {third + 10, 2 * third}},
        {{"mFooter1", "mFooter2", "mFooter3", "mBill", "mtable", "mCust"}, {10, r}},
        {{"mfdate"}, {10, half}},
        {{"mfhTotal", "mfhCredit", "mfTime"}, {half + 10, r - half}},
        {{"mfCasher"}, {10, twoThirds}},
        {{"mfhCasher"}, {twoThirds + 10, r - twoThirds}},
        {{"mfDue", "mfDISC", "mhTotal", "mTotal", "mDisc"}, {10, wide}},
        {{"MfhdISC", "mfhDue", "mhQty", "mQty"}, {wide + 10, narrow}},
        {{"mfCredit", "mfTotal", "mhPrice", "mPrice"}, {wide + narrow + 10, wide}},
        {{"mhItem", "mItem", "mhDisc"}, {2 * wide + narrow + 10, r - 2 * wide - narrow}},
    };
    // The first rule holding the name wins, so a name belongs in one list. The case is ignored
    // because templates may spell the names differently from the table.
    for (const Rule &rule : rules) {
        if (rule.names.contains(name, Qt::CaseInsensitive))
            return rule.column;
    }
    return std::nullopt;
}

QStringList relayoutReceiptPage(report::Page &page, int widthMm)
{
    using report::BandKind;
    using report::ObjectKind;
    // The columns are worked out from the paper width and not from the present bounds, so fitting
    // a template twice to the same width gives the same lefts and widths.
    const int r = receiptUsableWidth(widthMm);
    page.landscape = false;
    page.paperWidth = widthMm;
    QStringList visited;
    for (report::Band *band : page.allBands()) {
        // The listed kinds leave the switch and go on to their objects. In the default branch,
        // continue belongs to the band loop and skips the band, so its objects are neither moved
        // nor reported.
        switch (band->kind) {
        case BandKind::MasterData:
        case BandKind::Header:
        case BandKind::Footer:
        case BandKind::PageHeader:
        case BandKind::ReportSummary:
            break;
        default:
            continue;
        }
        for (const auto &object : band->objects) {
            // Noted before a place is looked up, so objects that stay where they are appear in the
            // answer too.
            visited << report::objectKindName(object->kind) + u':' + object->name;
            // Stays empty for other kinds of object, such as QR codes, and for memos the table
            // does not know; those keep their bounds. With r = 282 a picture gets left 10 and
            // width 94, ending at 104 where the mHeader memos begin.
            std::optional<ReceiptColumn> column;
            if (object->kind == ObjectKind::Picture)
                column = ReceiptColumn{10, even(r / 3.0)};
            else if (object->kind == ObjectKind::Line)
                column = ReceiptColumn{10, r};
            else if (object->kind == ObjectKind::Text)
                column = receiptMemoColumn(object->name, r);
            if (!column)
                continue;
            QRectF &b = object->bounds;
            b = QRectF(column->left, b.top(), column->width, b.height());
        }
    }
    return visited;
}

ReceiptOptionsModel::ReceiptOptionsModel(ReceiptLayout layout)
    : m_kind(ReceiptLayoutKind::of(layout))
{}

void ReceiptOptionsModel::open()
{
    // The sample comes first: should building it throw, the settings are not read again and the
    // edits keep their text.
    buildSample();
    dataaccess::LoadSettings(access::CurrentUser().User_ID, 0);
    const shared::TRecieptInfo &info = shared::SetupData().*m_kind.info;
    width = QString::number(info.rWidth);
    // This order, three header lines and then three footer lines, is shared with storeSettings and
    // setPreviewVariables; the three have to change together.
    lines = {info.Header1, info.Header2, info.Header3, info.Footer1, info.Footer2, info.Footer3};
}

int ReceiptOptionsModel::widthValue() const
{
    // Blanks around the number are accepted, so " 80 " gives 80, while an empty text or "8.5"
    // throws. The message quotes the text as it was typed, blanks included.
    bool ok = false;
    const int value = width.trimmed().toInt(&ok);
    if (!ok)
        throw n47::Exception(QStringLiteral("'%1' is not a valid integer value").arg(width));
    return value;
}

void ReceiptOptionsModel::storeSettings(int widthMm)
{
    // A reference into the shared setup record, so the assignments change it before SaveSettings
    // is called. The width arrives already converted; callers run widthValue first, and a bad
    // width throws before a field is touched.
    shared::TRecieptInfo &info = shared::SetupData().*m_kind.info;
    info.rWidth = widthMm;
    info.Header1 = lines[0];
    info.Header2 = lines[1];
    info.Header3 = lines[2];
    info.Footer1 = lines[3];
    info.Footer2 = lines[4];
    info.Footer3 = lines[5];
    dataaccess::SaveSettings(access::CurrentUser().User_ID, 0);
}

void ReceiptOptionsModel::saveVars()
{
    storeSettings(widthValue());
}

QString ReceiptOptionsModel::templatePath() const
{
    const QString name = m_kind.templateName + QStringLiteral(".fr3");
    const QString found =
        report::ReportFiles::resolve(n47::ProgPath(), ReportsFolder + u'/' + name);
    // With no match the plain path is still returned, so an error can name the file and
    // restoreDefault can create a template that is gone. This form needs ProgPath to end with a
    // separator, as none is added here.
    return found.isEmpty() ? n47::ProgPath() + ReportsFolder + u'/' + name : found;
}

QString ReceiptOptionsModel::backupPath() const
{
    const QString name = m_kind.templateName + QStringLiteral(".fr3");
    const QString found =
        report::ReportFiles::resolve(n47::ProgPath(), BackupFolder + u'/' + name);
    return found.isEmpty() ? n47::ProgPath() + BackupFolder + u'/' + name : found;
}

bool ReceiptOptionsModel::restoreDefault()
{
    // The right is tested before either file is opened. The false answer stands for a missing
    // right, while file errors are thrown.
    if (!access::HasRight(m_kind.screenKey, QStringLiteral("Edit")))
        return false;
    // The backup is opened before the target, so a missing or unreadable backup leaves the present
    // template in place.
    QFile backup(backupPath());
    if (!backup.open(QIODevice::ReadOnly))
        throw n47::EInOutError(backup.fileName() + QStringLiteral(": ") + backup.errorString());
    // Written whole or not at all, as the engine saves templates.
    QSaveFile target(templatePath());
    // The checks run in order and stop at the first failure. The data goes to a temporary file
    // that replaces the template at commit; if commit is not reached, the old template stays.
    if (!target.open(QIODevice::WriteOnly) || target.write(backup.readAll()) < 0
        || !target.commit())
        throw n47::EInOutError(target.fileName() + QStringLiteral(": ") + target.errorString());
    return true;
}

void ReceiptOptionsModel::loadTemplate()
{
    // Reads the file again at each call, so a template just restored or changed on disk is what
    // design and relayout work on. Layout changes held in m_report but not saved are replaced.
    if (!m_report.load(templatePath()))
        throw n47::Exception(m_report.errorString());
}

void ReceiptOptionsModel::design()
{
    loadTemplate();
    setPreviewVariables();
    report::design(m_report);
}

void ReceiptOptionsModel::relayout()
{
    // Converted before the template is loaded, so a bad width ends the step with the file and the
    // settings untouched.
    const int widthMm = widthValue();
    loadTemplate();
    report::Page *page = m_report.page(0);
    if (!page)
        throw n47::Exception(m_report.fileName() + QStringLiteral(": the template has no page"));
    for (const QString &line : relayoutReceiptPage(*page, widthMm))
        n47::WriteDailyLog(line);
    // The settings first: a refused save leaves the template as it was.
    storeSettings(widthMm);
    // Saved under the name it was loaded from. By now the settings are stored, so if this throws,
    // the new width stays in them while the file has not taken the new layout.
    if (!m_report.save(m_report.fileName()))
        throw n47::EInOutError(m_report.errorString());
}

void ReceiptOptionsModel::preview()
{
    // The preview is more than a view: relayout writes both the settings and the template file. It
    // also loads the report again, so the variables are set after it and before prepare, which
    // builds the pages.
    relayout();
    setPreviewVariables();
    if (!m_report.prepare())
        throw n47::Exception(m_report.errorString());
    report::showPreview(m_report);
}

QString ReceiptOptionsModel::sampleQrText() const
{
    // The date and time come from the header row, so open must have run, and with the receipt
    // layout: the order ticket's sample has no Bill_date or Bill_time. The amounts 105 and 5 match
    // NetCost and TaxAmount in setPreviewVariables, so a change there belongs here too.
    const auto &setup = shared::SetupData();
    shared::TQrReq req;
    req.firmName = setup.FirmInfo.firmName;
    req.VatNo = setup.VatNumber;
    req.BillDate = m_header.fieldByName(u"Bill_date")->asInteger();
    req.TransTime = m_header.fieldByName(u"Bill_time")->asInteger();
    req.BillID = QStringLiteral("1");
    req.BillAmoun = units(105);
    req.Taxamount = units(5);
    return printing::QrPayloadText(req);
}

void ReceiptOptionsModel::setPreviewVariables()
{
    const auto &setup = shared::SetupData();
    // The index picks both the variable and its number: 0 to 2 give Header1 to Header3, and 3 to 5
    // give Footer1 to Footer3 because 2 is taken off. For the order ticket the names start with
    // HeaderO and FooterO.
    for (int i = 0; i < 6; ++i) {
        const QString name = i < 3 ? m_kind.headerVariable + QString::number(i + 1)
                                   : m_kind.footerVariable + QString::number(i - 2);
        m_report.setVariableText(name, lines[size_t(i)]);
    }
    m_report.setVariableText(QStringLiteral("CasherName"), access::CurrentUser().User_name);
    m_report.setVariableText(QStringLiteral("VatNo"), setup.VatNumber);
    m_report.setVariableText(QStringLiteral("Cust_VatNo"), QStringLiteral("123"));
    // Fixed figures, not summed from the sample rows: 100 less 5 discount plus 5 extra gives the
    // gross 100, and 5 tax makes the net 105.
    const std::pair<const char *, int> figures[] = {
        {"Items_cost", 100}, {"Disc_a", 5},    {"Extra_cost", 5}, {"Gross_a", 100},
        {"TaxAmount", 5},    {"NetCost", 105}, {"Payed", 5},      {"Due", 95}};
    for (const auto &[name, value] : figures)
        m_report.setVariable(QLatin1String(name), QString::number(value));
    m_report.setVariable(QStringLiteral("TaxPercent"), setup.TaxPercent.toString());
    m_report.setVariableText(QStringLiteral("waitingId"), QStringLiteral("1"));
    m_report.setVariableText(QStringLiteral("InvoiceSummary"), QString());

    // QR objects get the sample's payload and pictures the firm's logo; neither may stop the
    // preview.
    QString qr;
    if (m_kind.qrCode) {
        try {
            qr = sampleQrText();
        } catch (const std::exception &) {
        }
    }
    // The payload is worked out once and copied into the hook, which may run for many objects. If
    // it could not be built, the QR objects get an empty text. For the order ticket they keep the
    // text from the template.
    m_report.onBeforePrint = [this, qr](report::ReportObject &o) {
        if (o.kind == report::ObjectKind::QRCode && m_kind.qrCode)
            o.text = qr;
        else if (o.kind == report::ObjectKind::Picture)
            m_pictures.LaodRepImages_(o);
    };
}

void ReceiptOptionsModel::buildSample()
{
    const int today = n47::DateToInt(clock::today());
    const int user = access::CurrentUser().User_ID;
    // The report lets go of both sets before they are closed and given new columns. They are bound
    // again under the same names at the end, once their rows are complete, which also lets open
    // run more than once.
    m_report.unbind(QStringLiteral("FrDB"));
    m_report.unbind(QStringLiteral("frdb2"));
    // The qrCode flag also tells the two samples apart: true builds a bill with Bill_ fields,
    // false an order with Order_ fields.
    if (m_kind.qrCode) {
        addFields(m_header,
                  {{"Bill_id", FieldType::Int32},         {"Bill_date", FieldType::Int32},
                   {"Bill_time", FieldType::Int32},       {"Cust_id", FieldType::Int32},
                   {"Disc", FieldType::Currency},         {"Ship_addr", FieldType::String, 100},
                   {"Table_id", FieldType::Int32},        {"User_id", FieldType::Int32},
                   {"IsClosed", FieldType::Boolean},      {"Paid", FieldType::Boolean},
                   {"Deleted", FieldType::Boolean},       {"Total_cost", FieldType::Currency},
                   {"Credits", FieldType::Currency},      {"Dues", FieldType::Currency},
                   {"Rent_id", FieldType::Int32},         {"Order_Type", FieldType::Int32},
                   {"Notes_id", FieldType::Int32},        {"Voucher_id", FieldType::Int32},
                   {"CustNameA", FieldType::String, 100}, {"CustNameE", FieldType::String, 100},
                   {"UserName", FieldType::String, 100}});
        // The row stays open from here to the post, so the fields common to both layouts can be
        // set after the branches.
        m_header.append();
        set(m_header, "Bill_id", 1);
        set(m_header, "Bill_date", today);
        set(m_header, "Bill_time", nowAsHhmm());
        set(m_header, "Table_id", 1);
    } else {
        addFields(
            m_header,
            {{"PayedToCashier", FieldType::Boolean},  {"AssignToDriver", FieldType::Boolean},
             {"Driver_id", FieldType::Int32},         {"Added_Tax_amount", FieldType::Currency},
             {"Added_Tax_Perc", FieldType::Currency}, {"Order_id", FieldType::Int32},
             {"Order_date", FieldType::Int32},        {"Order_time", FieldType::Int32},
             {"Cust_id", FieldType::Int32},           {"Ship_addr", FieldType::String, 100},
             {"Phone", FieldType::String, 50},        {"Total_cost", FieldType::Currency},
             {"Disc", FieldType::Currency},           {"Paid", FieldType::Boolean},
             {"Delivered", FieldType::Boolean},       {"User_id", FieldType::Int32},
             {"Credits", FieldType::Currency},        {"Dues", FieldType::Currency},
             {"Voucher_id", FieldType::Int32},        {"Deleted", FieldType::Boolean},
             {"CustNameA", FieldType::String, 100},   {"CustNameE", FieldType::String, 100},
             {"UserName", FieldType::String, 100},    {"Remainder", FieldType::Currency}});
        m_header.append();
        set(m_header, "Order_id", 1);
        set(m_header, "Order_date", today);
        set(m_header, "Order_time", nowAsHhmm());
        set(m_header, "Phone", QStringLiteral("0500000000"));
    }
    set(m_header, "Cust_id", 1);
    set(m_header, "Disc", QVariant::fromValue(units(10)));
    set(m_header, "Ship_addr", QStringLiteral("12 King Fahd Road, Riyadh"));
    set(m_header, "User_id", user);
    set(m_header, "Deleted", false);
    set(m_header, "Total_cost", QVariant::fromValue(units(40)));
    set(m_header, "Credits", QVariant::fromValue(units(30)));
    set(m_header, "Dues", QVariant::fromValue(units(40) - units(30)));
    if (m_kind.qrCode) {
        set(m_header, "IsClosed", false);
        set(m_header, "Paid", false);
    }
    setNames(m_header);
    m_header.post();
    m_header.mergeChangeLog();

    struct Line {
        int item;
        int rate;
    };
    // Two of each item make 2 x 10 + 2 x 15 = 50. Less the header's discount of 10 that is its
    // Total_cost of 40, and with 30 in Credits the Dues are 10. Change the rates and the header's
    // figures together.
    const Line sample[] = {{1, 10}, {2, 15}};
    if (m_kind.qrCode) {
        addFields(m_lines, {{"Bill_id", FieldType::Int32},
                            {"Item_id", FieldType::Int32},
                            {"Notes_id", FieldType::Int32},
                            {"Rate", FieldType::Currency},
                            {"Qty", FieldType::Currency},
                            {"ItemNameA", FieldType::String, 100},
                            {"ItemNameE", FieldType::String, 100},
                            {"Price", FieldType::Currency}});
        for (const Line &l : sample) {
            m_lines.append();
            set(m_lines, "Bill_id", 1);
            set(m_lines, "Item_id", l.item);
            set(m_lines, "ItemNameA",
                l.item == 1 ? QStringLiteral("سمك") : QStringLiteral("لحم مشوى"));
            set(m_lines, "ItemNameE",
                l.item == 1 ? QStringLiteral("Fish") : QStringLiteral("meat"));
            set(m_lines, "Notes_id", 1);
            set(m_lines, "Rate", QVariant::fromValue(units(l.rate)));
            set(m_lines, "Qty", QVariant::fromValue(units(2)));
            set(m_lines, "Price", QVariant::fromValue(units(l.rate) * units(2)));
            m_lines.post();
        }
    } else {
        // Item_id is text here but a number in the receipt's lines, so the item number is turned
        // into a string before it is set and looked up.
        addFields(m_lines, {{"Exp_date", FieldType::Int32},
                            {"Order_id", FieldType::Int32},
                            {"Item_id", FieldType::String, 15},
                            {"Notes_id", FieldType::Int32},
                            {"Rate", FieldType::Currency},
                            {"Qty", FieldType::Currency},
                            {"Added_Tax_Perc", FieldType::Currency},
                            {"Added_Tax_amount", FieldType::Currency},
                            {"ItemNameA", FieldType::String, 200},
                            {"ItemNameE", FieldType::String, 200},
                            {"Price", FieldType::Currency},
                            {"Exp_datestr", FieldType::String, 20},
                            {"Gross", FieldType::Currency}});
        const auto &texts = clientui::ScreenTexts::of(QStringLiteral("Reciept_Order_Options"));
        for (const Line &l : sample) {
            m_lines.append();
            const QString code = QString::number(l.item);
            set(m_lines, "Order_id", 1);
            set(m_lines, "Item_id", code);
            set(m_lines, "Notes_id", 1);
            set(m_lines, "Rate", QVariant::fromValue(units(l.rate)));
            set(m_lines, "Qty", QVariant::fromValue(units(2)));
            // Unlike the receipt's fixed names, this one is looked up in the Items table, one
            // query per sample line. The expression joins both languages, so the same text serves
            // ItemNameA and ItemNameE.
            const QString name = dataaccess::RemoteDLookup(
                QStringLiteral("Items"), QStringLiteral("Name_a || Name_e"),
                texts.sql(QStringLiteral("ItemName"), {{QStringLiteral("item"), code}}));
            set(m_lines, "ItemNameA", name);
            set(m_lines, "ItemNameE", name);
            // The tax is added per piece, before the quantity: a rate of 10 with a tax of 0 gives
            // (10 + 0) x 2 = 20, and a tax of 1 would give 22.
            const Currency tax = m_lines.fieldByName(u"Added_Tax_amount")->asCurrency();
            const Currency price = (units(l.rate) + tax) * units(2);
            set(m_lines, "Price", QVariant::fromValue(price));
            set(m_lines, "Gross", QVariant::fromValue(price));
            // A date number below 1 counts as no expiry date and gives an empty text. Otherwise
            // the date gets a leading dash, so a template can print it right behind another text.
            const int exp = m_lines.fieldByName(fld::Exp_date)->asInteger();
            set(m_lines, "Exp_datestr", exp < 1 ? QString() : u'-' + shared::DateIntToText(exp));
            m_lines.post();
        }
    }
    m_lines.mergeChangeLog();
    // Appending leaves the cursor on the last line; it goes back to the first before the report
    // gets the set.
    m_lines.first();
    m_report.bindDataSet(QStringLiteral("FrDB"), &m_header);
    m_report.bindDataSet(QStringLiteral("frdb2"), &m_lines);
}

} // namespace norvane::pos

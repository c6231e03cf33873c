/*
 * Holds the label rows as text, with one flag, m_browse, that says whether they are validated.
 * startEdit clears the flag, save sets it once the code of each row names an item, and print works
 * while it is set. Between calls the list has at least one row, which setCurrent relies on for its
 * range. Methods that add, remove or replace rows emit rowsChanged before currentChanged, so a
 * view has the row before it is told to go there. Names and prices come from lookups by code, or
 * from a document's lines in fill.
 */
#include "client/stock/labels/BarCodePrintModel.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/printing/ReportLoad.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/stock/StockPosting.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/report/ui/ReportUi.h"

namespace norvane::stock::labels {

namespace {

const clientui::ScreenTexts &labelTexts()
{
    return clientui::ScreenTexts::of(BarCodePrintModel::ScreenKey);
}

QString moneyText(const QVariant &value)
{
    return shared::VarAsCurr(value).toString();
}

} // namespace

BarCodePrintModel::BarCodePrintModel(QObject *parent) : QObject(parent), m_rows{LabelRow{}}
{}

// A single row is judged by its code alone, so a number or price typed without a code does not
// keep fill from replacing it.
bool BarCodePrintModel::isEmpty() const
{
    return m_rows.isEmpty() || (m_rows.size() == 1 && m_rows.first().code.isEmpty());
}

// Compares with the ASCII digits, so digits of other scripts, such as Arabic-Indic ones, are
// refused.
bool BarCodePrintModel::allowsChar(int column, QChar c)
{
    switch (column) {
    case ColCode:
        return c >= u'0' && c <= u'9';
    case ColCopies:
    case ColPrice:
        return (c >= u'0' && c <= u'9') || c == u'.';
    default:
        return false;
    }
}

QString BarCodePrintModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    const LabelRow &r = m_rows.at(row);
    switch (column) {
    case ColCode:
        return r.code;
    case ColName:
        return r.name;
    case ColCopies:
        return r.copies;
    default:
        return r.price;
    }
}

void BarCodePrintModel::setBrowse(bool on)
{
    if (m_browse == on)
        return;
    m_browse = on;
    emit browseChanged(on);
}

void BarCodePrintModel::setCurrent(int row, int column)
{
    // With three rows a request for row 5 gives 2. The list must not be empty here.
    m_current = qBound(0, row, int(m_rows.size()) - 1);
    emit currentChanged(m_current, column);
}

void BarCodePrintModel::startEdit()
{
    setBrowse(false);
}

QString BarCodePrintModel::itemName(const QString &code, bool arabic) const
{
    const QString where = shared::ItemCriteria(code);
    const QString name = dataaccess::RemoteDLookup(
        QStringLiteral("Items"), arabic ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
        where);
    // The lookup answers "0" when no row matches: an unknown code shows no name.
    if (name == u"0" && dataaccess::RemoteDCount(QStringLiteral("Items"), where) == 0)
        return QString();
    return name;
}

QString BarCodePrintModel::defaultUnitPrice(const QString &code) const
{
    const auto &item = labelTexts().sqlItem(QStringLiteral("UnitPrice"));
    const QString where =
        labelTexts().sql(item.name, {{QStringLiteral("item"), code},
                                     {QStringLiteral("unit"), DefaultItemUnit(code)}});
    return moneyText(dataaccess::RemoteDLookup(item.table, QStringLiteral("Price"), where));
}

void BarCodePrintModel::fillItem(int row, bool arabicName)
{
    LabelRow &r = m_rows[row];
    r.name = itemName(r.code, arabicName);
    r.price = defaultUnitPrice(r.code);
}

// A code that is not empty replaces both name and price, even a price typed by hand; an emptied
// code leaves them standing.
void BarCodePrintModel::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size())
        return;
    startEdit();
    LabelRow &r = m_rows[row];
    switch (column) {
    case ColCode:
        r.code = text;
        if (!text.isEmpty())
            fillItem(row, n47::IsRightToLeft());
        break;
    case ColName:
        r.name = text;
        break;
    case ColCopies:
        r.copies = text;
        break;
    default:
        r.price = text;
        break;
    }
    emit rowsChanged();
}

void BarCodePrintModel::select(int row)
{
    const int last = int(m_rows.size()) - 1;
    // With an empty code in the last of rows 0 to 2, choosing row 0 drops row 2, while choosing
    // row 2 keeps it. The chosen row thus stays in the list.
    if (row >= 0 && row < last && m_rows.at(last).code.isEmpty()) {
        m_rows.removeLast();
        emit rowsChanged();
    }
    setCurrent(row, ColCode);
}

void BarCodePrintModel::add()
{
    startEdit();
    // The number "0" keeps a new row out of printing until one above 0 is entered.
    m_rows.append(LabelRow{QString(), QString(), QStringLiteral("0"), QStringLiteral("0")});
    emit rowsChanged();
    setCurrent(int(m_rows.size()) - 1, ColCode);
}

// Removing the sole row puts an empty one in its place and starts edit mode. Removing one of
// several keeps the validated state, since the remaining rows have not changed.
void BarCodePrintModel::deleteCurrent()
{
    if (m_rows.size() <= 1) {
        m_rows = {LabelRow{}};
        startEdit();
        emit rowsChanged();
        setCurrent(0, ColCode);
        return;
    }
    const int row = m_current;
    m_rows.removeAt(row);
    emit rowsChanged();
    setCurrent(qMin(row, int(m_rows.size()) - 1), ColCode);
}

void BarCodePrintModel::clear()
{
    m_rows = {LabelRow{}};
    startEdit();
    emit rowsChanged();
    setCurrent(0, ColCode);
}

// Stops at the first code that fails and leaves m_browse as it was, so methods that change a row's
// code must call startEdit themselves.
bool BarCodePrintModel::save()
{
    clientui::RequireEditRight(ScreenKey);
    for (const LabelRow &r : m_rows) {
        if (!CheckItemExists(r.code, false))
            return false;
    }
    setBrowse(true);
    return true;
}

void BarCodePrintModel::downOnLastRow()
{
    if (!m_browse)
        save();
    // Read again because save may just have set it; when save fails, no row is added.
    if (m_browse)
        add();
}

bool BarCodePrintModel::pickItem(int row)
{
    const QString code = PickItem();
    if (code.isEmpty() || row < 0 || row >= m_rows.size())
        return false;
    startEdit();
    m_rows[row].code = code;
    fillItem(row, n47::IsRightToLeft());
    emit rowsChanged();
    setCurrent(row, ColName);
    return true;
}

bool BarCodePrintModel::addInvoice()
{
    if (!m_browse && !isEmpty()) {
        n47::ShowError(labelTexts().message(LabelMsg::SaveFirst));
        return false;
    }
    // Purchase invoices only: the lines are read as type 5.
    const int invoice = access::SelectVendorInvoice(QStringLiteral("1=1"));
    if (invoice == 0)
        return false;
    fill(invoice, 5);
    return true;
}

void BarCodePrintModel::fill(int transId, int transType)
{
    data::DataSet lines;
    const QString sql =
        labelTexts().sql(QStringLiteral("FillGrida"), {{QStringLiteral("transType"), transType},
                                                       {QStringLiteral("transId"), transId}});
    if (!dataaccess::OpenQuery(lines, QStringLiteral("FillGrida"), sql))
        return;
    // Comes after the query has opened, so a failed one leaves the grid as it was. The blank row
    // goes; other rows stay and the lines follow them.
    if (isEmpty())
        m_rows.clear();
    const bool arabic = n47::IsRightToLeft();
    const QString priceField =
        transType == 1 ? QStringLiteral("UnitPrice") : QStringLiteral("LinePrice");
    for (lines.first(); !lines.eof(); lines.next()) {
        LabelRow r;
        r.code = lines.fieldByName(fld::Item_id)->asString();
        r.name = lines.fieldByName(arabic ? QStringLiteral("Name_a") : QStringLiteral("Name_e"))
                     ->asString();
        // The quantity becomes the number of labels. One such as 2.5 is not whole, so print passes
        // over that row until it is changed.
        r.copies = lines.fieldByName(fld::Qty)->asCurrency().toString();
        r.price = lines.fieldByName(priceField)->asCurrency().toString();
        m_rows.append(r);
    }
    if (m_rows.isEmpty())
        m_rows.append(LabelRow{});
    // Needed before save: lines appended to validated rows would otherwise keep the flag set even
    // if one of their codes failed.
    startEdit();
    emit rowsChanged();
    setCurrent(0, ColCode);
    save();
}

// An empty cell counts as zero and gives "0.00" with ok true; "7.5" gives "7.50"; text that does
// not parse gives an empty string and ok false.
QString BarCodePrintModel::labelPrice(const QString &cell, bool *ok)
{
    const QString text = cell.trimmed();
    const std::optional<Currency> price =
        text.isEmpty() ? std::optional<Currency>(Currency()) : Currency::parse(text);
    if (ok)
        *ok = price.has_value();
    return price ? price->toString(2) : QString();
}

// "12" gives 12, while "2.5" and an empty cell give 0. "-3" gives -3, so callers must test for
// above 0.
int BarCodePrintModel::labelCopies(const QString &cell)
{
    bool ok = false;
    const int n = cell.trimmed().toInt(&ok);
    return ok ? n : 0;
}

int BarCodePrintModel::print()
{
    if (!m_browse) {
        n47::ShowError(labelTexts().message(LabelMsg::SaveFirst));
        return 0;
    }
    report::Report rep;
    if (!printing::LoadReport(rep, QStringLiteral("460"), 0))
        return 0;
    const report::PrintJob job{shared::SetupData().BarCodePrinter};
    int jobs = 0;
    // Rows that fail a test are skipped without a message, while a failed prepare or print ends
    // the loop; jobs already printed stay counted. The code is checked again because the item may
    // have gone since save.
    for (const LabelRow &r : std::as_const(m_rows)) {
        bool priceOk = false;
        const QString price = labelPrice(r.price, &priceOk);
        if (labelCopies(r.copies) <= 0 || !priceOk || !CheckItemExists(r.code, false))
            continue;
        // One loaded template serves all rows, so its variables are set again before each prepare.
        // The number of labels goes in as the cell's text; the loop itself sends one job per row.
        rep.setVariableText(QStringLiteral("_ItemNo"), r.code);
        rep.setVariableText(QStringLiteral("_ItemName"), r.name);
        rep.setVariableText(QStringLiteral("_CopiesNo"), r.copies);
        rep.setVariableText(QStringLiteral("_ItemPrice"), price);
        QString why;
        if (!rep.prepare()) {
            n47::ShowError(rep.errorString());
            break;
        }
        if (!report::print(rep, job, &why)) {
            n47::ShowError(why);
            break;
        }
        ++jobs;
    }
    return jobs;
}

} // namespace norvane::stock::labels

#include "moc_BarCodePrintModel.cpp"

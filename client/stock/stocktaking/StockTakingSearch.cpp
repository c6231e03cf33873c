/*
 * Turns the search panel's boxes and the sort choice into SQL text, keeps that text in the sheet's
 * rules and reads the lines again so that it takes effect. Conditions come from the text table's
 * fragments and are joined into one; the order is a fixed column list. Both change only while
 * neither header nor line is being edited, because the lines are closed and reopened. The two
 * finders move the cursor among the loaded lines, so an active filter limits them too. The export
 * runs a query of its own and leaves the open lines alone.
 */
#include "client/stock/stocktaking/StockTakingSearch.h"

#include "client/foundation/printing/ReportLoad.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/stock/stocktaking/StockTakingRules.h"
#include "common/shared/FieldNames.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/report/ReportExport.h"

#include <QStringList>

namespace norvane::stock {

namespace {

using clientui::SqlFragment;

const clientui::ScreenTexts &takingTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Stock_Taking"));
}

// A typed beginning for Like: "_", "%" and the escape character match themselves under
// ESCAPE '\', the rest of the column may follow.
QString prefixPattern(const QString &typed)
{
    // The percent sign is added after the escaping and so stays the one wildcard: a typed A_1
    // becomes A\_1%.
    return db::Dialect::likePattern(typed, {}) + u'%';
}

// Header (db1) and lines (db2) both count, since reopenLines would close db2 in the middle of an
// edit.
bool isBusy(const frames::document::DocModel &doc)
{
    return doc.db1.isEditing() || doc.db2.isEditing();
}

// Without a header there is nothing to read; the new filter or order then stays in the rules until
// lines are next opened.
void reopenLines(frames::document::DocModel &doc)
{
    if (!doc.hasHeader())
        return;
    doc.db2.close();
    doc.openLines();
}

} // namespace

// Made from int values alone, so the text holds only digits, minus signs and commas.
// TakingFilterWhere relies on that when it puts the list into SQL unquoted.
QString TakingVendorList(const QList<int> &vendors)
{
    QStringList parts;
    for (int v : vendors)
        parts << QString::number(v);
    return parts.join(u',');
}

QList<int> TakingVendorsOf(const QString &list)
{
    QList<int> vendors;
    // "1, x,,3" gives 1 and 3: the empty entry is skipped, the blank is trimmed and x fails the
    // conversion. Duplicates are kept.
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        if (ok)
            vendors << v;
    }
    return vendors;
}

// With code AB and group 3 filled, two conditions are joined by one " and "; with nothing filled
// the result is empty, which means all lines. Boxes holding only blanks count as empty.
QString TakingFilterWhere(const TakingFilter &filter, bool rightToLeft)
{
    const clientui::ScreenTexts &texts = takingTexts();
    QStringList parts;
    // Wrapped as a fragment so that 1,2 enters the statement as a list of numbers and not as one
    // quoted text.
    if (!filter.vendors.isEmpty())
        parts << texts.sql(QStringLiteral("FilterVendors"),
                           {{QStringLiteral("vendors"),
                             QVariant::fromValue(SqlFragment{TakingVendorList(filter.vendors)})}});
    if (!filter.code.trimmed().isEmpty())
        parts << texts.sql(QStringLiteral("FilterCode"),
                           {{QStringLiteral("code"), prefixPattern(filter.code.trimmed())}});
    if (!filter.name.trimmed().isEmpty())
        parts << texts.sql(rightToLeft ? QStringLiteral("FilterNameA")
                                       : QStringLiteral("FilterNameE"),
                           {{QStringLiteral("name"), prefixPattern(filter.name.trimmed())}});
    if (filter.group != 0)
        parts << texts.sql(QStringLiteral("FilterGroup"),
                           {{QStringLiteral("group"), filter.group}});
    if (!filter.location.trimmed().isEmpty())
        parts << texts.sql(QStringLiteral("FilterLocation"),
                           {{QStringLiteral("location"), filter.location.trimmed()}});
    return parts.join(QStringLiteral(" and "));
}

// Name orders put Item_Id second, so that lines of different items sharing a name stay grouped by
// item. Batch and expiry ascend in all four orders; only name and item number turn round.
QString TakingSortOrder(TakingSort sort, bool arabic)
{
    const QString name = takingTexts().message(TakingMsg::NameColumn, arabic);
    switch (sort) {
    case TakingSort::ItemCodeAZ:
        return QStringLiteral("Stock_B.Item_Id Asc,Stock_B.Batch_id ASC, Stock_B.Exp_date ASC ");
    case TakingSort::ItemNameAZ:
        return QStringLiteral("Items.") + name
               + QStringLiteral(" ASC,Stock_B.Item_Id Asc,Stock_B.Batch_id ASC,"
                                " Stock_B.Exp_date ASC ");
    case TakingSort::ItemCodeZA:
        return QStringLiteral(" Stock_B.Item_Id Desc,Stock_B.Batch_id ASC, Stock_B.Exp_date ASC");
    case TakingSort::ItemNameZA:
        return QStringLiteral("Items.") + name
               + QStringLiteral(" Desc, Stock_B.Item_Id Desc,Stock_B.Batch_id ASC,"
                                " Stock_B.Exp_date ASC");
    }
    // Reached only by a value outside the enum; an empty order means the sheet's default one.
    return QString();
}

bool applyTakingFilter(StockTakingRules &sheet, const QString &where)
{
    if (isBusy(sheet.doc()))
        return false;
    // Set only after the busy test, so a refused call keeps the filter that matches the lines on
    // show.
    sheet.SQLWhere = where;
    reopenLines(sheet.doc());
    return true;
}

bool applyTakingSort(StockTakingRules &sheet, TakingSort sort, bool arabic)
{
    if (isBusy(sheet.doc()))
        return false;
    sheet.SQLOrder = TakingSortOrder(sort, arabic);
    reopenLines(sheet.doc());
    return true;
}

void findTakingItemByCode(frames::document::DocModel &doc, const QString &code)
{
    if (code.isEmpty())
        return;
    if (!doc.db2.isActive() || !doc.db2.locate(QStringLiteral("Item_Id"), code))
        n47::RaiseError(doc.msg(TakingMsg::CodeNotFound));
}

// Works in two steps: the server finds an item number on this sheet by the name's beginning, then
// locate looks for it among the loaded lines. The lookup is not given the panel's filter, so an
// item it finds may still be missing from the lines; that ends in the same message.
void findTakingItemByName(frames::document::DocModel &doc, const QString &name)
{
    if (name.isEmpty())
        return;
    QString item;
    if (doc.hasHeader()) {
        const QString criteria = doc.sqlText(QStringLiteral("FindName"),
                                             {{QStringLiteral("sheet"), doc.currentTransId()},
                                              {QStringLiteral("name"), prefixPattern(name)}});
        try {
            item = dataaccess::RemoteDLookup(QStringLiteral("Stock_B"),
                                             QStringLiteral("Stock_b.Item_ID"), criteria);
        } catch (const std::exception &) {
            // A failed lookup is treated like a name without a match.
            item.clear();
        }
    }
    if (item.isEmpty() || item == QStringLiteral("0") || !doc.db2.isActive()
        || !doc.db2.locate(QStringLiteral("Item_Id"), item))
        n47::RaiseError(doc.msg(TakingMsg::NameNotFound));
}

bool exportStockTaking(frames::document::DocModel &doc, const QString &fileName, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!doc.hasHeader())
        return fail(QStringLiteral("no sheet"));
    // Gets only the sheet and store numbers; SQLWhere and SQLOrder are not passed on.
    const QString sql =
        doc.sqlText(QStringLiteral("ExportSheet"),
                    {{QStringLiteral("sheet"), doc.currentTransId()},
                     {QStringLiteral("store"), doc.db1.fieldByName(fld::Store_id)->asInteger()}});
    // Declared before the report, which is bound to its address, so that it is destroyed after it.
    data::DataSet rows;
    if (!dataaccess::OpenQuery(rows, QStringLiteral("Stock_Takingdb1dbSQLServer"), sql))
        return fail(QStringLiteral("the export data did not open"));
    report::Report rep;
    if (!printing::LoadReport(rep, QStringLiteral("Stock_Excel"), 0))
        return fail(QStringLiteral("no template Stock_Excel"));
    rep.bindDataSet(QStringLiteral("db"), &rows);
    if (!rep.prepare(report::Report::Use::Sheet))
        return fail(rep.errorString());
    QString why;
    if (!report::exportPrepared(rep.prepared(), fileName, report::ExportFormat::Xlsx, &why))
        return fail(why);
    return true;
}

} // namespace norvane::stock

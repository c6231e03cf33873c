/*
 * Turns a list of browser items into SELECT statements and runs the modal window in which the user
 * picks a record. ShowBrowser first has ReadDataTypes learn the column types from the database,
 * because FilterCondition and BuildStatement choose between a LIKE and an exact comparison, or a
 * cast, by those types. Column names depend on the application's direction, and items without a
 * name are left out of the select list. SourceTables must hold no WHERE of its own, since one is
 * appended after it.
 */
#include "library/components/browsers/AdoBrowser.h"

#include "library/components/browsers/AdoBrowserForm.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/dates/IntDates.h"
#include "platform/db/ResultPacket.h"

#include <QRegularExpression>

namespace n47 {

using norvane::data::FieldType;

namespace {

// A value typed into a filter field as an SQL literal of the item's type; empty when the text
// does not read as that type.
QString typedLiteral(const norvane::db::Dialect &sql, const Tk47BrowserItem &item,
                     const QString &text)
{
    bool ok = false;
    // Dates and times are tested before DataType because they are compared as whole numbers,
    // whatever type the column reports.
    if (item.FieldClass == fcTime) {
        const int t = StringToTime(text);
        // The pattern accepts an hour, optionally with minutes: "8", "8:30" and "8.30" pass,
        // "8:30:15" gives no literal.
        return text.contains(
                   QRegularExpression(QStringLiteral("^\\s*\\d{1,2}([.:]\\d{1,2})?\\s*$")))
                   ? QString::number(t)
                   : QString();
    }
    if (item.FieldClass == fcDate) {
        const int d = AsDate(text);
        return d > 0 ? QString::number(d) : QString();
    }
    switch (item.DataType) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        // The parsed number is written out again, not the typed text: " 12 " gives 12, "12a" gives
        // nothing.
        const qlonglong v = text.trimmed().toLongLong(&ok);
        return ok ? QString::number(v) : QString();
    }
    case FieldType::Currency:
    case FieldType::Float: {
        const auto c = norvane::Currency::parse(text.trimmed());
        return c ? c->toString() : QString();
    }
    case FieldType::Boolean:
        // Unlike the other types, this one does not reject text: anything but "1" or "true" counts
        // as false.
        return sql.literal(text.trimmed() == u"1"
                                   || text.trimmed().compare(u"true", Qt::CaseInsensitive) == 0
                               ? 1
                               : 0);
    default:
        return sql.quoteLiteral(text);
    }
}

bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::Memo;
}

} // namespace

norvane::db::Dialect Tk47AdoBrowser::dialect() const
{
    // Without a connection the SQLite dialect is used, so statements can still be built.
    return norvane::db::Dialect(Connection ? Connection->engine() : norvane::db::Engine::SQLite);
}

QString Tk47AdoBrowser::SqlSelect() const
{
    QStringList names;
    const bool rtl = IsRightToLeft();
    for (const auto &item : BrowserItems) {
        const QString name = item.ColumnName(rtl);
        if (!name.isEmpty())
            names << name;
    }
    return QStringLiteral("SELECT ")
           + (names.isEmpty() ? QStringLiteral("*") : names.join(QStringLiteral(", ")))
           + QStringLiteral(" FROM ") + SourceTables;
}

QString Tk47AdoBrowser::BuildStatement(const QString &quickSearch, int sortIndex,
                                       const QString &filterCondition) const
{
    const auto sql = dialect();
    const bool rtl = IsRightToLeft();
    // An index outside the items, or an item without a name, leaves this empty; both the quick
    // search and the ORDER BY are then dropped.
    const QString sortColumn = sortIndex >= 0 && sortIndex < BrowserItems.size()
                                   ? BrowserItems[sortIndex].ColumnName(rtl)
                                   : QString();
    QStringList parts;
    if (!quickSearch.isEmpty() && !sortColumn.isEmpty()) {
        const Tk47BrowserItem &item = BrowserItems[sortIndex];
        if (isTextType(item.DataType) && item.FieldClass == fcStandard)
            parts << sql.likeCondition(sortColumn, quickSearch, false, true);
        else
            parts << sql.likeCondition(QStringLiteral("CAST(") + sortColumn
                                           + QStringLiteral(" AS VARCHAR(40))"),
                                       quickSearch, false, true);
    }
    // Criteria and filterCondition are taken as finished SQL conditions; only the quick search is
    // turned into one here.
    if (!Criteria.trimmed().isEmpty())
        parts << Criteria;
    if (!filterCondition.trimmed().isEmpty())
        parts << filterCondition;
    QString statement = SqlSelect();
    if (!parts.isEmpty())
        statement += QStringLiteral(" WHERE ") + JoinConditions(parts);
    if (!sortColumn.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + sortColumn;
    // The limit goes at the very end, after the ORDER BY, so that MaxRows cuts the sorted rows.
    return statement + sql.limit(MaxRows);
}

QString Tk47AdoBrowser::FilterCondition(const QStringList &texts, bool rtl) const
{
    const auto sql = dialect();
    QStringList parts;
    // texts[i] belongs to BrowserItems[i]; a shorter list leaves the remaining items unfiltered.
    for (int i = 0; i < BrowserItems.size() && i < texts.size(); ++i) {
        const QString &text = texts[i];
        if (text.trimmed().isEmpty())
            continue;
        const Tk47BrowserItem &item = BrowserItems[i];
        const QString column = item.ColumnName(rtl);
        if (isTextType(item.DataType) && item.FieldClass == fcStandard) {
            parts << sql.likeCondition(column, text, true, true);
            continue;
        }
        const QString literal = typedLiteral(sql, item, text);
        // Text that does not read as the column's type adds no condition instead of an error: for
        // an Int32 column Qty, "12" gives "(Qty = 12)" and "12a" is ignored.
        if (!literal.isEmpty())
            parts << u'(' + column + QStringLiteral(" = ") + literal + u')';
    }
    return JoinConditions(parts);
}

void Tk47AdoBrowser::ReadDataTypes()
{
    if (!Connection)
        return;
    // A statement that fails changes nothing.
    norvane::data::DataPacket packet;
    try {
        // The condition is never true, so no rows come back, only the field descriptions.
        packet = norvane::db::packetOf(
            Connection->readOnlyQuery(SqlSelect() + QStringLiteral(" WHERE 1=2")));
    } catch (const norvane::db::Error &) {
        return;
    }
    // Item i is column i of the select list, which leaves out the items without a name.
    int column = 0;
    const bool rtl = IsRightToLeft();
    for (auto &item : BrowserItems) {
        if (item.ColumnName(rtl).isEmpty())
            continue;
        // Date and time items keep their DataType but still count as a column below. With items A,
        // unnamed, C, item C reads fields[1]; counting the unnamed one would shift the types.
        if (column < packet.fields.size() && item.FieldClass == fcStandard)
            item.DataType = packet.fields[column].type;
        ++column;
    }
}

bool Tk47AdoBrowser::ShowBrowser()
{
    // Stands outside the try block, so anything thrown here goes on to the caller.
    if (BrowserItems.isEmpty())
        PromptErrorAndAbort(objectName() + u'\n' + NoFieldsMessage());
    if (!Connection) {
        PromptError(ConnectionNotOpenMessage());
        return false;
    }
    try {
        ReadDataTypes();
        TAdoBrowserForm form(nullptr, this);
        const bool ok = form.exec() == QDialog::Accepted;
        // The values are taken over only on acceptance and while the form still exists.
        if (ok)
            form.CopyValues();
        return ok;
    } catch (const std::exception &e) {
        // A failure is shown to the user and then returns false, just as a cancelled choice does.
        PromptError(QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace n47

#include "moc_AdoBrowser.cpp"

/*
 * Turns a base SELECT and a list of column items into the statement of a pick-a-record window, and
 * runs that window modally. SetSqlSelect keeps the base text in m_select; ReadDataTypes and
 * BuildStatement both append their own WHERE to it, so it has to end where a WHERE clause can
 * follow. ShowBrowser needs BrowserItems filled first: it takes the column types from the server,
 * then opens the form, which calls back into BuildStatement for its statement.
 */
#include "library/components/browsers/ClientBrowser.h"

#include "library/components/browsers/ClientBrowserForm.h"
#include "library/components/browsers/RemoteBrowser.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"

namespace n47 {

using norvane::data::DataError;

bool Tk47ClientBrowser::SetSqlSelect(const QString &sql)
{
    try {
        // Without a RemoteServer the statement is stored untested. A text that already ends in its
        // own WHERE or ORDER BY fails here, because a second WHERE after it is a syntax error.
        if (RemoteServer)
            RemoteServer->Query(sql + QStringLiteral(" WHERE 1=2"));
    } catch (const DataError &e) {
        PromptError(e.message());
        return false;
    }
    m_select = sql;
    return true;
}

int Tk47ClientBrowser::DefaultSortIndex() const
{
    // A leading item of width 0 is passed over for the first one with a positive width. An empty
    // list also gives 0, which BuildStatement's range checks turn into no sort column.
    if (!BrowserItems.isEmpty() && BrowserItems[0].Width == 0) {
        for (int i = 0; i < BrowserItems.size(); ++i) {
            if (BrowserItems[i].Width > 0)
                return i;
        }
    }
    return 0;
}

QString Tk47ClientBrowser::BuildStatement(const QString &quickSearch, int sortIndex,
                                          bool descending) const
{
    const norvane::db::Dialect sql(Engine);
    // Any limit below 1 means 9999 rows, not zero rows.
    const int n = MaxRecords < 1 ? 9999 : MaxRecords;
    const bool rtl = IsRightToLeft();
    QString sortColumn = sortIndex >= 0 && sortIndex < BrowserItems.size()
                             ? BrowserItems[sortIndex].ColumnName(rtl)
                             : QString();
    // The qualifier the statement gives the sort column ("i.Code" in "SELECT i.Code, ...").
    const QString upper = m_select.toUpper();
    // For "SELECT i.Code, i.Name" and the column Code, ".CODE" is found at 8, the walk back stops
    // at 7 after the space, and the sort column becomes "i.Code". Without the qualifier, a name
    // that occurs in two joined tables would be ambiguous.
    if (!sortColumn.isEmpty()) {
        const qsizetype at = upper.indexOf(u'.' + sortColumn.toUpper());
        if (at > 0) {
            qsizetype start = at;
            while (start > 0 && upper[start - 1] != u' ' && upper[start - 1] != u',')
                --start;
            sortColumn = m_select.mid(start, at - start) + u'.' + sortColumn;
        }
    }
    QString condition;
    // A WHERE added at the end of a UNION would bind to its last SELECT only, so neither the quick
    // search nor Criteria is applied to such a statement.
    if (!upper.contains(QStringLiteral("UNION"))) {
        QStringList parts;
        if (!quickSearch.isEmpty() && sortIndex >= 0 && sortIndex < BrowserItems.size()) {
            const Tk47BrowserItem &item = BrowserItems[sortIndex];
            if (item.FieldClass == fcDate)
                parts << sql.likeCondition(QStringLiteral("CAST(") + sortColumn
                                               + QStringLiteral(" AS VARCHAR(8))"),
                                           DateSearchDigits(quickSearch), true, false);
            else
                parts << sql.likeCondition(sortColumn, quickSearch, false, true);
        }
        // The parentheses keep an OR inside Criteria from regrouping with the quick search
        // condition.
        if (!Criteria.trimmed().isEmpty())
            parts << u'(' + Criteria + u')';
        if (!parts.isEmpty())
            condition = QStringLiteral(" WHERE ") + JoinConditions(parts);
    }
    QString statement = m_select + u' ' + condition;
    if (!sortColumn.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + sortColumn
                     + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return statement + sql.limit(n);
}

void Tk47ClientBrowser::ReadDataTypes()
{
    if (!RemoteServer)
        throw DataError(NoRemoteServerMessage());
    const auto packet = RemoteServer->Query(m_select + QStringLiteral(" WHERE 1=2"));
    const bool rtl = IsRightToLeft();
    for (auto &item : BrowserItems) {
        // Items with another field class keep the DataType they have, as do standard items that
        // match no column.
        if (item.FieldClass != fcStandard)
            continue;
        for (const auto &f : packet.fields) {
            if (f.name.compare(item.ResultName(rtl), Qt::CaseInsensitive) == 0) {
                item.DataType = f.type;
                break;
            }
        }
    }
}

bool Tk47ClientBrowser::ShowBrowser()
{
    // This check stands outside the try block, so an exception raised by it reaches the caller
    // instead of the error box below.
    if (BrowserItems.isEmpty())
        PromptErrorAndAbort(objectName() + u'\n' + NoFieldsMessage());
    try {
        ReadDataTypes();
        TClientBrowserForm form(nullptr, this);
        if (form.exec() != QDialog::Accepted)
            return false;
        // Runs only after OK, so a cancelled window copies nothing into the items.
        form.CopyValues();
        return true;
    } catch (const std::exception &e) {
        PromptError(QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace n47

#include "moc_ClientBrowser.cpp"

/*
 * Builds and runs the statements behind the record browsers, both over a direct connection and
 * through a server object. For the direct one, ShowBrowser opens the connection, reads the column
 * types and shows the form, which rebuilds and reruns the statement whenever search, sort or
 * filter changes; an accepted row ends up in the items. The server browser runs a single SELECT
 * handed to it, and the client browser tries its select text there before extending it with
 * conditions, order and limit. Typed text enters a statement through LikeCondition or
 * typedLiteral, while Criteria is inserted as SQL.
 */
#include "library/components/browsers/Browsers.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "library/components/dates/IntDates.h"
#include "library/components/grid/DbGrid.h"
#include "library/generations/controls/lookup/AdoLists.h"
#include "library/generations/data/adoconn/SqlScript.h"
#include "library/generations/data/adoconn/Tk47AdoConnection.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace n47 {

using norvane::data::DataError;
using norvane::data::FieldType;

// ---- items

void Tk47BrowserItem::SetFieldName_a(const QString &name)
{
    m_fieldA = name;
    if (Caption_a.isEmpty() || name.isEmpty())
        Caption_a = name;
    // Width 0 hides a column, so a caller who wants it hidden sets Width after the field names.
    if (Width == 0)
        Width = 10;
}

void Tk47BrowserItem::SetFieldName_e(const QString &name)
{
    m_fieldE = name;
    if (Caption_e.isEmpty() || name.isEmpty())
        Caption_e = name;
    if (Width == 0)
        Width = 10;
}

QString Tk47BrowserItem::FieldNameOf(bool rtl) const
{
    const QString &own = rtl ? m_fieldA : m_fieldE;
    // A column named in one language alone is used for both.
    return own.isEmpty() ? (rtl ? m_fieldE : m_fieldA) : own;
}

QString Tk47BrowserItem::ColumnName(bool rtl) const
{
    const QString name = FieldNameOf(rtl);
    // An empty name stays empty and does not become "Table."; SqlSelect relies on that to leave
    // the item out.
    if (name.isEmpty() || SourceTable.isEmpty())
        return name;
    return SourceTable + u'.' + name;
}

QString Tk47BrowserItem::DisplayName(bool rtl) const
{
    return FieldNameOf(rtl);
}

// ---- statement pieces

QString LikeCondition(const norvane::db::Dialect &sql, const QString &column, const QString &typed,
                      bool anyBefore, bool anyAfter)
{
    // Escapes the typed text character by character. For "50%_a" with anyAfter the pattern is
    // "50\%\_a%", so the typed signs match themselves and only the last one is a wildcard.
    QString pattern;
    for (QChar c : typed) {
        // The backslash is the escape character named in the condition, so a typed one has to be
        // doubled.
        if (c == u'%' || c == u'_' || c == u'\\')
            pattern += u'\\';
        pattern += c;
    }
    // The condition's own wildcards are added after the escaping, otherwise they would be escaped
    // too.
    if (anyBefore)
        pattern.prepend(u'%');
    if (anyAfter)
        pattern += u'%';
    // The column is put in as SQL, which lets callers pass a CAST expression; the typed pattern is
    // quoted. The parentheses keep the condition whole when it is joined to others.
    return u'(' + column + QStringLiteral(" LIKE ") + sql.quoteLiteral(pattern)
           + QStringLiteral(" ESCAPE '\\')");
}

QString DateSearchDigits(const QString &typed)
{
    const int v = AsDate(typed);
    // Splits yyyymmdd by division: 1225 has year 0, month 12 and day 25 and gives "1225"; 7 has
    // neither year nor month and gives "07".
    const int y = v / 10000, m = (v / 100) % 100, d = v % 100;
    if (y > 0)
        return QStringLiteral("%1").arg(v, 8, 10, QLatin1Char('0'));
    if (m > 0)
        return QStringLiteral("%1%2").arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
}

namespace {

QString joinAnd(const QStringList &parts)
{
    // An empty list gives an empty string, which BuildStatement takes as no condition.
    return parts.join(QStringLiteral(" AND "));
}

// A value typed into a filter field as an SQL literal of the item's type; empty when the text
// does not read as that type.
QString typedLiteral(const norvane::db::Dialect &sql, const Tk47BrowserItem &item, const QString &text)
{
    bool ok = false;
    if (item.FieldClass == fcTime) {
        const int t = StringToTime(text);
        // The pattern decides whether the text counts as a time: "9", "9:30" and "09.30" pass,
        // while "930" and "abc" give an empty literal.
        return text.contains(QRegularExpression(QStringLiteral("^\\s*\\d{1,2}([.:]\\d{1,2})?\\s*$")))
                   ? QString::number(t) : QString();
    }
    if (item.FieldClass == fcDate) {
        const int d = AsDate(text);
        // A result of 0 or less counts as no date and leaves the column out of the filter.
        return d > 0 ? QString::number(d) : QString();
    }
    switch (item.DataType) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        // The number is written out again from its parsed value, so " 007 " becomes 7. Text that
        // is no number, or one too large for 64 bits, gives an empty literal.
        const qlonglong v = text.trimmed().toLongLong(&ok);
        return ok ? QString::number(v) : QString();
    }
    case FieldType::Currency:
    case FieldType::Float: {
        const auto c = norvane::Currency::parse(text.trimmed());
        return c ? c->toString() : QString();
    }
    case FieldType::Boolean:
        return sql.literal(text.trimmed() == u"1" || text.trimmed().compare(u"true", Qt::CaseInsensitive) == 0 ? 1 : 0);
    default:
        return sql.quoteLiteral(text);
    }
}

bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::Memo;
}

} // namespace

// ---- ADO browser

norvane::db::Dialect Tk47AdoBrowser::dialect() const
{
    // Without a connection the SQLite dialect is used, so a statement can still be built.
    return norvane::db::Dialect(Connection ? Connection->Engine() : norvane::db::Engine::SQLite);
}

// Gives "SELECT Code, Name FROM Items" for two columns over Items, and "*" when no item has a
// name. It adds no WHERE, so that its callers can append their own.
QString Tk47AdoBrowser::SqlSelect() const
{
    QStringList names;
    const bool rtl = IsRightToLeft();
    for (const auto &item : BrowserItems) {
        const QString name = item.ColumnName(rtl);
        if (!name.isEmpty())
            names << name;
    }
    return QStringLiteral("SELECT ") + (names.isEmpty() ? QStringLiteral("*") : names.join(QStringLiteral(", ")))
           + QStringLiteral(" FROM ") + SourceTables;
}

QString Tk47AdoBrowser::BuildStatement(const QString &quickSearch, int sortIndex,
                                       const QString &filterCondition) const
{
    const auto sql = dialect();
    const bool rtl = IsRightToLeft();
    // The sort column is also the one searched. With an index outside the items, or an item
    // without a name, both the search and the ORDER BY are left out.
    const QString sortColumn = sortIndex >= 0 && sortIndex < BrowserItems.size()
                                   ? BrowserItems[sortIndex].ColumnName(rtl) : QString();
    QStringList parts;
    if (!quickSearch.isEmpty() && !sortColumn.isEmpty()) {
        const Tk47BrowserItem &item = BrowserItems[sortIndex];
        // Text columns are compared directly, others as text through a CAST. Both match from the
        // start: typing 12 finds 12, 120 and 1250. On a text column Name, "Bo" gives (Name LIKE
        // 'Bo%' ESCAPE '\').
        if (isTextType(item.DataType) && item.FieldClass == fcStandard)
            parts << LikeCondition(sql, sortColumn, quickSearch, false, true);
        else
            parts << LikeCondition(sql, QStringLiteral("CAST(") + sortColumn + QStringLiteral(" AS VARCHAR(40))"),
                                   quickSearch, false, true);
    }
    if (!Criteria.trimmed().isEmpty())
        parts << Criteria;
    if (!filterCondition.trimmed().isEmpty())
        parts << filterCondition;
    QString statement = SqlSelect();
    if (!parts.isEmpty())
        statement += QStringLiteral(" WHERE ") + joinAnd(parts);
    if (!sortColumn.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + sortColumn;
    // The limit goes in last, so it applies to the rows after searching and sorting. Typing
    // therefore searches the whole source and not just the rows already on screen.
    return statement + sql.limit(MaxRows);
}

// Builds one condition per filled entry: "ab" for a text column Name and "5" for an integer column
// Qty give (Name LIKE '%ab%' ESCAPE '\') AND (Qty = 5). With nothing usable the result is empty.
QString Tk47AdoBrowser::FilterCondition(const QStringList &texts, bool rtl) const
{
    const auto sql = dialect();
    QStringList parts;
    // Texts belong to items by position; surplus entries on either side are ignored.
    for (int i = 0; i < BrowserItems.size() && i < texts.size(); ++i) {
        const QString &text = texts[i];
        if (text.trimmed().isEmpty())
            continue;
        const Tk47BrowserItem &item = BrowserItems[i];
        const QString column = item.ColumnName(rtl);
        if (isTextType(item.DataType) && item.FieldClass == fcStandard) {
            // The filter finds the text anywhere in the column, unlike the quick search, which
            // matches from the start.
            parts << LikeCondition(sql, column, text, true, true);
            continue;
        }
        const QString literal = typedLiteral(sql, item, text);
        // An empty literal means the text did not read as the column's type, so no condition is
        // added for it.
        if (!literal.isEmpty())
            parts << u'(' + column + QStringLiteral(" = ") + literal + u')';
    }
    return joinAnd(parts);
}

void Tk47AdoBrowser::ReadDataTypes()
{
    if (!Connection)
        return;
    // The condition 1=2 is never true, so the database returns the column types without rows.
    // SourceTables must therefore be text that a WHERE can follow.
    auto set = Connection->OpenRecordSet(SqlSelect() + QStringLiteral(" WHERE 1=2"));
    if (!set)
        return;
    const auto packet = PacketFromResult(set->Rows());
    for (int i = 0; i < BrowserItems.size() && i < packet.fields.size(); ++i) {
        // Date and time items keep their DataType, since their class already decides how they are
        // searched and filtered.
        if (BrowserItems[i].FieldClass == fcStandard)
            BrowserItems[i].DataType = packet.fields[i].type;
    }
}

bool Tk47AdoBrowser::ShowBrowser()
{
    // Checked before the try block, so anything PromptErrorAndAbort throws passes to the caller
    // and is not prompted a second time by the handler below.
    if (BrowserItems.isEmpty()) {
        PromptErrorAndAbort(objectName() + u'\n'
                            + BiStr(QStringLiteral("لم تحدد حقول المستعرض."),
                                    QStringLiteral("No fields has been defined in the browser.")));
    }
    try {
        if (!Connection)
            return false;
        Connection->Open();
        // Needs the open connection and must come before the form, because the form's first
        // statements already depend on the types.
        ReadDataTypes();
        TAdoBrowserForm form(nullptr, this);
        const bool ok = form.exec() == QDialog::Accepted;
        // The values are taken while the form and its data set still exist. After a cancel the
        // items keep the values they had.
        if (ok) {
            auto &ds = form.Data();
            for (int i = 0; i < BrowserItems.size() && i < ds.fieldCount(); ++i)
                BrowserItems[i].Value = ds.field(i)->value();
        }
        Connection->Close();
        return ok;
    } catch (const std::exception &e) {
        PromptError(QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- window

TAdoBrowserForm::TAdoBrowserForm(QWidget *parent, Tk47AdoBrowser *browser)
    : QDialog(parent), m_browser(browser)
{
    setWindowTitle(BiStr(browser->Caption_a, browser->Caption_e));
    setLayoutDirection(IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setMinimumSize(380, 300);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(BiStr(QStringLiteral("البحث السريع"), QStringLiteral("Quick search")), this));
    m_search = new QLineEdit(this);
    top->addWidget(m_search);
    lay->addLayout(top);
    m_grid = new Tk47dbGrid(this);
    m_grid->SetReadonly(true);
    m_grid->SetOptions(m_grid->Options() | dgRowSelect);
    lay->addWidget(m_grid);
    const bool rtl = IsRightToLeft();
    for (const auto &item : browser->BrowserItems) {
        // Hidden items get a column too, so a column's index stays equal to its item's index for
        // the title click.
        Tk47Column *c = m_grid->Columns().Add();
        // A result set names its fields without the qualifier, so "i.Code" is bound as "Code".
        c->_BiDiField()->SetFieldName_a(item.FieldNameOf(true).section(u'.', -1));
        c->_BiDiField()->SetFieldName_e(item.FieldNameOf(false).section(u'.', -1));
        c->Title()->SetCaption_a(item.Caption_a);
        c->Title()->SetCaption_e(item.Caption_e);
        c->SetVisible(item.Width > 0);
        c->SetWidth(item.Width * 8);
    }
    Q_UNUSED(rtl);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(BiStr(QStringLiteral("موافق"), QStringLiteral("Ok")), this);
    auto *cancel = new QPushButton(BiStr(QStringLiteral("إهمال"), QStringLiteral("Cancel")), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    lay->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TAdoBrowserForm::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, &TAdoBrowserForm::OpenData);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TAdoBrowserForm::Ok);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        SetSortIndex(m_grid->DataColumn(section));
    });
    m_grid->SetDataSource(&m_source);
    OpenData();
}

void TAdoBrowserForm::SetSortIndex(int index)
{
    // An index outside the items, such as a click that maps to no column, leaves the order as it
    // was.
    if (index < 0 || index >= m_browser->BrowserItems.size())
        return;
    m_sort = index;
    OpenData();
}

void TAdoBrowserForm::SetFilterCondition(const QString &condition)
{
    m_filter = condition;
    OpenData();
}

void TAdoBrowserForm::OpenData()
{
    m_statement = m_browser->BuildStatement(m_search->text(), m_sort, m_filter);
    // The old rows go first, so after a failed read, or without a connection, the grid is empty
    // and does not show rows of an earlier statement.
    m_data.close();
    if (!m_browser->Connection)
        return;
    try {
        m_data.loadPacket(PacketFromResult(m_browser->Connection->Connection()->guardedQuery(m_statement)));
    } catch (const std::exception &e) {
        PromptError(QString::fromUtf8(e.what()), this);
    }
}

void TAdoBrowserForm::Ok()
{
    // ShowBrowser copies the current row once the form is accepted, so OK is ignored while there
    // is none.
    if (m_data.isActive() && m_data.recordCount() > 0)
        accept();
}

// ---- server browser

norvane::data::DataPacket Tk47ServerBrowser::Query(const QString &sql)
{
    // The statement comes from a client: one SELECT, nothing else.
    const QStringList statements = SplitSqlScript(sql);
    // value(0) gives an empty string for an empty script, so the test below refuses it without a
    // separate check.
    const QString first = statements.value(0).trimmed();
    // The word is compared without regard to case, and a query opening with WITH is refused as
    // well.
    if (statements.size() != 1 || !first.startsWith(QStringLiteral("select"), Qt::CaseInsensitive))
        throw DataError(BiStr(QStringLiteral("يقبل المستعرض جملة استعلام واحدة فقط."),
                              QStringLiteral("The browser accepts one SELECT statement only.")));
    if (!Connection || !Connection->Connected())
        throw DataError(BiStr(QStringLiteral("الاتصال غير مفتوح."),
                              QStringLiteral("The connection is not open.")));
    try {
        // Runs the trimmed statement that was checked, not the text as received.
        return PacketFromResult(Connection->Connection()->guardedQuery(first));
    } catch (const norvane::db::Error &e) {
        // Database errors are turned into DataError, the type SetSqlSelect catches.
        throw DataError(e.message());
    }
}

// ---- client browser

bool Tk47ClientBrowser::SetSqlSelect(const QString &sql)
{
    try {
        // Tries the text with a condition that is never true, so mistakes show up without fetching
        // rows. The text must end where a WHERE can follow. Without a server it is accepted
        // untried.
        if (RemoteServer)
            RemoteServer->Query(sql + QStringLiteral(" WHERE 1=2"));
    } catch (const DataError &e) {
        PromptError(e.message());
        return false;
    }
    // Reached only when the trial did not fail, so a refused text leaves the previous select in
    // place.
    m_select = sql;
    return true;
}

int Tk47ClientBrowser::DefaultSortIndex() const
{
    // A hidden first column would give an order the user cannot see, so the first visible one is
    // taken: widths 0, 0, 12 give index 2. If all are hidden the result is 0.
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
    // A limit below 1 stands for 9999 rows.
    const int n = MaxRecords < 1 ? 9999 : MaxRecords;
    const bool rtl = IsRightToLeft();
    QString sortColumn = sortIndex >= 0 && sortIndex < BrowserItems.size()
                             ? BrowserItems[sortIndex].ColumnName(rtl) : QString();
    // The qualifier the statement gives the sort column ("i.Code" in "SELECT i.Code, ...").
    const QString upper = m_select.toUpper();
    if (!sortColumn.isEmpty()) {
        // Searches the select for the column behind a dot. In "SELECT i.Code, c.Name" the sort
        // column Name is found after "c" and becomes "c.Name". A column not found this way keeps
        // its name.
        const qsizetype at = upper.indexOf(u'.' + sortColumn.toUpper());
        if (at > 0) {
            qsizetype start = at;
            // Walks back to a space or comma, so the qualifier is also found when no space follows
            // the comma before it.
            while (start > 0 && upper[start - 1] != u' ' && upper[start - 1] != u',')
                --start;
            sortColumn = m_select.mid(start, at - start) + u'.' + sortColumn;
        }
    }
    QString condition;
    // A WHERE added at the end of a UNION would belong to its last SELECT alone, so search and
    // Criteria are left out for such a text; the ORDER BY below still covers the whole result.
    if (!upper.contains(QStringLiteral("UNION"))) {
        QStringList parts;
        if (!quickSearch.isEmpty() && sortIndex >= 0 && sortIndex < BrowserItems.size()) {
            const Tk47BrowserItem &item = BrowserItems[sortIndex];
            // Dates are matched from the end of their eight digits: "0315" finds 15 March of any
            // year, and "15" the 15th of any month.
            if (item.FieldClass == fcDate)
                parts << LikeCondition(sql, QStringLiteral("CAST(") + sortColumn + QStringLiteral(" AS VARCHAR(8))"),
                                       DateSearchDigits(quickSearch), true, false);
            else
                parts << LikeCondition(sql, sortColumn, quickSearch, false, true);
        }
        if (!Criteria.trimmed().isEmpty())
            parts << u'(' + Criteria + u')';
        if (!parts.isEmpty())
            condition = QStringLiteral(" WHERE ") + joinAnd(parts);
    }
    // The condition brings its own leading space and is empty when there is nothing to restrict.
    QString statement = m_select + u' ' + condition;
    if (!sortColumn.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + sortColumn
                     + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return statement + sql.limit(n);
}

} // namespace n47

/*
 * Lets the user pick one row of a small list by typing, and hands back its key and display text.
 * GeneralSearchList looks up the settings of a list and calls GeneralSearch, which asks
 * ScriptedPick first and builds the dialog only when no scripted answerer is installed. In the
 * dialog, Load connects the search box, Search reopens the data set with a new statement, and
 * Answer stores the current row for GeneralSearch to copy out. Scripted and dialog answers both
 * pass through keyOrZero and textOrZero, so nulls come out alike on either path.
 */
#include "client/frames/picker/GeneralSearch.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/picker/Picker.h"
#include "common/shared/SharedTypes.h"
#include "library/components/browsers/BrowserItems.h"
#include "library/components/core/ExceptionName.h"
#include "library/components/grid/DbGrid.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataTypes.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"

#include <QBoxLayout>
#include <QtMath>

namespace norvane::frames::picker {

using clientui::ScreenTexts;

namespace {

const QString kSearchWindow = QStringLiteral("CLGeneralSearch");

const ScreenTexts &searchTexts()
{
    return ScreenTexts::of(QStringLiteral("CL_General_Search"));
}

// The key of an answer (0 for none); a whole money key (the employees' Emp_id) as a plain
// integer.
QVariant keyOrZero(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant(0);
    // raw() holds the amount multiplied by Scale. A raw value of 7 * Scale leaves no remainder and
    // becomes the integer 7; one of 7 * Scale + 1 has a fraction and is returned below as the
    // currency it was.
    if (data::isCurrency(v)) {
        const Currency c = v.value<Currency>();
        if (c.raw() % Currency::Scale == 0)
            return QVariant(qint64(c.raw() / Currency::Scale));
    }
    return v;
}
// The display text of an answer ("0" for none).
QString textOrZero(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("0");
}

// No grid column is added by this class: Search works with whatever columns the grid has once the
// statement is open.
class TCLGeneralSearch : public GridPicker
{
public:
    TCLGeneralSearch(const QString &sql, const QString &keyField, const QString &displayField,
                     const QStringList &searchFields, bool searchFirst)
        : GridPicker(kSearchWindow, QStringLiteral("CL_General_Search")), BaseSQL(sql),
          KeyField(keyField), DisplayField(displayField), SearchFields(searchFields),
          SearchFirst(searchFirst)
    {
        const ScreenTexts &t = searchTexts();
        SetCaptions(t.captionA(), t.captionE());
        // Neither Find nor Sort is overridden here, so both commands are switched off.
        SetToolbar(false, false);
        btnOk->setCaptionE(QStringLiteral("Ok"));
        // This name and the grid's below replace the ones GridPicker gave, so a lookup by object
        // name has to use the new ones.
        xSearch->setObjectName(QStringLiteral("edtSearch"));
        Grid->setObjectName(QStringLiteral("GValueList"));
        // The caption panel on top, the buttons at the bottom.
        auto *header = new n47::Tk47Panel(this);
        header->setObjectName(QStringLiteral("Header"));
        header->setCaptionA(t.captionA());
        header->setCaptionE(t.captionE());
        header->setFixedHeight(28);
        Body()->insertWidget(0, header);
        // Picker puts the toolbar row first. removeItem detaches it without deleting it, and
        // adding it again places it last, under the body.
        if (auto *main = qobject_cast<QBoxLayout *>(layout())) {
            main->removeItem(Toolbar());
            main->addLayout(Toolbar());
        }
        setMinimumSize(420, 436);
        Fx->OnActivate = [this] { xSearch->setFocus(Qt::OtherFocusReason); };
    }

    // Set by a successful Answer and meaningful only after Run has returned true.
    QVariant KeyValue;
    QString DisplayText;

protected:
    bool Load() override
    {
        // Search reads the box itself, so the trimmed text passed to the callback is not used.
        UseSearchLine([this](const QString &) { Search(); });
        if (!SearchFirst) {
            // An error of this first search is shown and the window still opens, because Load
            // returns true either way.
            try {
                Search();
            } catch (const std::exception &e) {
                n47::ShowError(n47::ExceptionClassName(e) + QStringLiteral(": ")
                               + QString::fromUtf8(e.what()));
            }
        }
        return true;
    }

    // Nothing happens before a list was loaded; an empty list answers 0 and "0".
    bool Answer() override
    {
        if (!List().isActive())
            return false;
        // An exception while the row is read is shown and gives false, on which OkClick keeps the
        // window open.
        try {
            const bool any = !List().isEmpty();
            const data::Field *key = List().fieldByName(KeyField);
            const data::Field *text = List().fieldByName(DisplayField);
            KeyValue = keyOrZero(any ? key->value() : QVariant());
            DisplayText = textOrZero(any ? text->value() : QVariant());
            return true;
        } catch (const std::exception &e) {
            n47::ShowError(QString::fromUtf8(e.what()));
            return false;
        }
    }

private:
    void Search()
    {
        // The grid stays hidden while its data set is closed, reopened and its columns are set up.
        Grid->hide();
        List().close();
        // Each search starts again from BaseSQL, so the conditions of earlier searches do not pile
        // up.
        const QString sql =
            SearchStatement(BaseSQL, BuildSearchCriteria(SearchFields, xSearch->text()));
        // A refused statement is reported by the data path; the grid comes back empty.
        if (dataaccess::OpenQuery(List(), QStringLiteral("General_SearchF"), sql))
            List().first();
        const int columns = Grid->Columns().Count();
        // The lists' columns titled in both languages rather than by their field names (which
        // PostgreSQL gives in lower case).
        const auto &labels = frames::card::CardLabels::of(QStringLiteral("CL_General_Search"));
        for (int i = 0; i < columns; ++i) {
            n47::Tk47Column *column = Grid->Columns().Items(i);
            for (const char *field : {"Emp_id", "Name_a", "Name_e", "Pay_method", "Voucher_type",
                                      "User_id", "User_name"}) {
                // The label key uses the spelling of the array, not that of the column. A column
                // that arrives as emp_id is still looked up as "column.Emp_id", and a column
                // outside the array keeps its title.
                const QString key = QStringLiteral("column.") + QLatin1String(field);
                if (column->FieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0) {
                    column->Title()->SetCaption_a(labels.arabic(key));
                    column->Title()->SetCaption_e(labels.english(key));
                }
            }
        }
        // The test also guards the division. The columns share the viewport evenly, less 5 pixels
        // each: a width of 400 with 3 columns gives 133 - 5 = 128.
        if (columns > 0) {
            if (layout())
                layout()->activate();
            const int width = qRound(double(Grid->viewport()->width()) / columns) - 5;
            for (int i = 0; i < columns; ++i)
                Grid->Columns().Items(i)->SetWidth(width);
        }
        Grid->show();
        // With this focus reason QLineEdit does not select its text as it would on Tab, so the
        // next letter typed does not replace the earlier ones.
        xSearch->setFocus(Qt::OtherFocusReason);
    }

    QString BaseSQL;
    QString KeyField;
    QString DisplayField;
    QStringList SearchFields;
    bool SearchFirst;
};

} // namespace

// Builds one like test per field and folds it into the condition. Names are trimmed, so blanks
// around a "|" do no harm. Without fields the condition stays empty and SearchStatement returns
// the base statement as it is.
QString BuildSearchCriteria(const QStringList &fields, const QString &typed)
{
    // Quoting is the same on both engines.
    const db::Dialect sql(db::Engine::SQLite);
    QString condition;
    for (const QString &field : fields)
        shared::AddCriteria(sql.likeCondition(field.trimmed(), typed, true, true), condition,
                            false);
    return condition;
}

// The condition goes at the very end, so the base statement must not finish with an "order by" or
// "group by". With the condition "X Or Y", "select * from T where A = 1" gets " And (X Or Y)" and
// "select * from T" gets " where X Or Y".
QString SearchStatement(const QString &baseSql, const QString &condition)
{
    if (condition.trimmed().isEmpty())
        return baseSql;
    // The condition is one term, so that its "Or"s stay inside the statement's own "where".
    if (baseSql.contains(QLatin1String("where"), Qt::CaseInsensitive))
        return baseSql + QStringLiteral(" And (") + condition + u')';
    return baseSql + QStringLiteral(" where ") + condition;
}

bool GeneralSearch(const QString &sql, const QString &keyField, const QString &displayField,
                   QVariant &keyValue, QString &displayText, const QString &searchFields,
                   bool searchFirst)
{
    // The outer optional says whether an answerer is installed, the inner one whether a row was
    // chosen. Asking before the dialog exists means that a scripted pick sends no statement.
    if (const auto scripted = ScriptedPick(
            kSearchWindow, {sql, keyField, displayField, searchFields, searchFirst})) {
        if (!*scripted)
            return false;
        // A field that the scripted row lacks yields an invalid QVariant and so becomes 0, or "0"
        // for the text.
        keyValue = keyOrZero((*scripted)->value(keyField));
        displayText = textOrZero((*scripted)->value(displayField));
        return true;
    }
    // Empty names are dropped: "Name_a||Name_e" gives two fields, not three.
    const QStringList fields = searchFields.split(u'|', Qt::SkipEmptyParts);
    TCLGeneralSearch dialog(sql, keyField, displayField, fields, searchFirst);
    if (!dialog.Run())
        return false;
    keyValue = dialog.KeyValue;
    displayText = dialog.DisplayText;
    return true;
}

bool GeneralSearchList(SearchList list, QVariant &keyValue, QString &displayText, bool arabic)
{
    // sql is the name of a statement template in the CL_General_Search texts, not the statement
    // itself.
    struct Row {
        SearchList list;
        const char *sql, *key, *displayA, *displayE, *fields;
        bool searchFirst;
    };
    // Rows are found by their list value, so their order is free. A new SearchList value needs a
    // row here; without one the function returns false, just as for a cancel, and leaves the
    // caller's values alone.
    static const Row rows[] = {
        {SearchList::Employees, "Employees", "Emp_id", "Name_a", "Name_e", "Name_a|Name_e", true},
        {SearchList::PayMethods, "PayMethods", "Pay_method", "Name_a", "Name_e", "Name_a|Name_e",
         false},
        {SearchList::VoucherTypes, "VoucherTypes", "Voucher_type", "Name_a", "Name_e",
         "Name_a|Name_e", false},
        {SearchList::Users, "Users", "User_id", "User_name", "User_name", "User_name", false}};
    for (const Row &r : rows) {
        if (r.list != list)
            continue;
        return GeneralSearch(searchTexts().sqlTemplate(QLatin1String(r.sql)), QLatin1String(r.key),
                             QLatin1String(arabic ? r.displayA : r.displayE), keyValue,
                             displayText, QLatin1String(r.fields), r.searchFirst);
    }
    return false;
}

} // namespace norvane::frames::picker

/*
 * Lets the user choose a custody item, a unit of an item or an employee from a grid window, and
 * returns the choice as a plain value. Each public function first asks for a scripted answer, then
 * gives up if its window is already open, and only then runs the window and reads its Answer_. An
 * empty string or 0 means that nothing was chosen, whatever the reason. The windows build their
 * SQL from their screen texts, adding conditions and order as the user searches or sorts.
 */
#include "client/custody/CustodyPickers.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/picker/Picker.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"

namespace norvane::custody {

using clientui::ScreenTexts;
using frames::picker::GridPicker;
using frames::picker::Picker;
using frames::picker::ScriptedPick;

namespace {

// Each name serves as the window's identity throughout: it finds the screen texts, matches
// scripted answers and is what AlreadyOpen looks for. These uses must keep the same name.
const QString kItemWindow = QStringLiteral("FormSelectCustody");
const QString kUnitWindow = QStringLiteral("FormSelectCustodyUnit");
const QString kEmployeeWindow = QStringLiteral("EmpChoose");

// The name condition of a picker's texts (NameA or NameE by the interface language).
QString nameCriteria(const ScreenTexts &texts, const QString &pattern)
{
    // The pattern must arrive with its wildcards in place, since the callers differ: the item
    // picker matches the start of a name, the employee picker any part of it.
    return texts.sql(n47::IsRightToLeft() ? QStringLiteral("NameA") : QStringLiteral("NameE"),
                     {{"pattern", pattern}});
}

QString nameColumn(const QWidget *w)
{
    return n47::IsRightToLeft(w) ? QStringLiteral("Name_a") : QStringLiteral("Name_e");
}

// ---------------------------------------------------------------------------------------------
// The custody item picker.

class TFormSelectCustody : public GridPicker
{
public:
    // criteriaForm: the list is the items under criteria, without a search line.
    TFormSelectCustody(const QString &criteria, bool criteriaForm)
        : GridPicker(kItemWindow, kItemWindow), m_criteria(criteria), m_criteriaForm(criteriaForm)
    {
        const ScreenTexts &t = texts();
        SetCaptions(t.captionA(), t.captionE());
        AddColumn(QStringLiteral("Custody_id"), QString(), QStringLiteral("كود العهدة"),
                  QStringLiteral("Custody_id"), 120);
        AddColumn(QStringLiteral("Name_a"), QStringLiteral("Name_e"), QStringLiteral("الاسم"),
                  QStringLiteral("Name"), 240);
        xSearch->setObjectName(QStringLiteral("xUnitName"));
        xSearch->setPlaceholderText(t.message(1));
    }

    QString Answer_;

protected:
    bool Load() override
    {
        // With criteria the list is filled at once. Without them the window opens with no list,
        // and the search line fills it as text is typed.
        if (m_criteriaForm)
            LoadList(m_criteria, QString());
        else
            UseSearchLine([this](const QString &text) { SearchChanged(text); });
        return true;
    }

    bool Answer() override
    {
        // An empty or unopened list still counts as an answer, the empty string, which callers
        // cannot tell from a cancelled window.
        Answer_ = List().isActive() && !List().isEmpty()
                      ? List().fieldByName(fld::Custody_id)->asString()
                      : QString();
        return true;
    }

    // The item find dialog: custody items have a code and names, but no group or vendor.
    void Find() override
    {
        const auto found = stock::FindItemCriteria(
            this, {.codeSql = QStringLiteral("CustodyCode"), .groupAndVendor = false});
        if (found)
            LoadList(*found, QString());
    }

    void Sort(bool byName) override
    {
        // Sorting runs the query again, so the opening criteria must be passed once more or the
        // criteria form would widen to the whole catalogue.
        LoadList(m_criteriaForm ? m_criteria : QString(),
                 byName ? nameColumn(this) : QStringLiteral("Custody_id"));
    }

private:
    static const ScreenTexts &texts() { return ScreenTexts::of(kItemWindow); }

    void SearchChanged(const QString &text)
    {
        // Empty text closes the list; going on would search for "%", which matches any name.
        // Typing "cha" searches for "cha%", names that begin with it.
        if (text.isEmpty()) {
            List().close();
            return;
        }
        LoadList(nameCriteria(texts(), db::Dialect::likePattern(text, {}) + u'%'), QString());
    }

    void LoadList(const QString &criteria, const QString &order)
    {
        // The stored text must stop before any Where or Order by, because both are appended here.
        // With criteria Unit_id=2 and order Name_a it ends in " Where Unit_id=2 Order by Name_a";
        // an empty part is left out with its keyword.
        QString sql = texts().msg1(1);
        if (!criteria.isEmpty())
            sql += QStringLiteral(" Where ") + criteria;
        if (!order.isEmpty())
            sql += QStringLiteral(" Order by ") + order;
        QString error;
        if (!dataaccess::OpenQueryGetError(List(), QStringLiteral("TFormSelectCustody"), sql,
                                           error)) {
            // The criteria form fails without a message, in line with SelectCustodyWhere, which
            // turns exceptions into an empty answer.
            if (!m_criteriaForm)
                ShowLoadError(error);
            return;
        }
        List().first();
    }

    QString m_criteria;
    bool m_criteriaForm;
};

QString runItemPicker(const QString &criteria, bool criteriaForm)
{
    // The result has two levels: the outer one says that a script answered in place of the window,
    // the inner one whether it chose a row. A script that chose nothing gives the empty string and
    // the window stays closed.
    if (const auto scripted = ScriptedPick(kItemWindow, {criteria}))
        return *scripted ? scripted->value().value(QStringLiteral("Custody_id")).toString()
                         : QString();
    // A second call while the window is up returns as if nothing had been chosen, instead of
    // stacking another window.
    if (Picker::AlreadyOpen(kItemWindow))
        return QString();
    TFormSelectCustody picker(criteria, criteriaForm);
    return picker.Run() ? picker.Answer_ : QString();
}

// ---------------------------------------------------------------------------------------------
// The unit picker of one custody item.

class TFormSelectCustodyUnit : public GridPicker
{
public:
    explicit TFormSelectCustodyUnit(const QString &custodyId)
        : GridPicker(kUnitWindow, kUnitWindow), m_custodyId(custodyId)
    {
        const ScreenTexts &t = ScreenTexts::of(kUnitWindow);
        SetCaptions(t.captionA(), t.captionE());
        SetToolbar(false, true);
        AddColumn(QStringLiteral("Unit_id"), QString(), QStringLiteral("#"), QStringLiteral("#"),
                  50);
        AddColumn(QStringLiteral("Name_a"), QStringLiteral("Name_e"), QStringLiteral("الاسم"),
                  QStringLiteral("Name"), 220);
    }

    // Stays 0, meaning no unit, until a row is accepted.
    qint16 Answer_ = 0;

protected:
    bool Load() override
    {
        if (!LoadList(QString()))
            return false;
        // An item without units gets a message and a failed load, so the user is not left with an
        // empty grid.
        if (List().isEmpty()) {
            n47::PromptError(Msg(85));
            return false;
        }
        return true;
    }

    bool Answer() override
    {
        // Unlike the item picker, this one does not accept an answer without a row.
        if (!List().isActive() || List().isEmpty())
            return false;
        Answer_ = qint16(List().fieldByName(fld::Unit_id)->asInteger());
        return true;
    }

    void Sort(bool byName) override
    {
        // The columns are written with their tables, so the List text must keep the names LUnit
        // and Custody_List in its From part.
        LoadList(byName ? QStringLiteral("LUnit.") + nameColumn(this)
                        : QStringLiteral("Custody_List.Unit_id"));
    }

private:
    bool LoadList(const QString &order)
    {
        // The item is filled into the text itself, and the order is appended after it, so the List
        // text must not end in an Order by of its own.
        QString sql =
            ScreenTexts::of(kUnitWindow).sql(QStringLiteral("List"), {{"custody", m_custodyId}});
        if (!order.isEmpty())
            sql += QStringLiteral(" Order by ") + order;
        QString error;
        if (!dataaccess::OpenQueryGetError(List(), QStringLiteral("Select_Custody_Unit"), sql,
                                           error)) {
            ShowLoadError(error);
            return false;
        }
        List().first();
        return true;
    }

    QString m_custodyId;
};

// ---------------------------------------------------------------------------------------------
// The employee picker.

class TEmpChooseWindow : public GridPicker
{
public:
    TEmpChooseWindow() : GridPicker(kEmployeeWindow, kEmployeeWindow)
    {
        const ScreenTexts &t = texts();
        SetCaptions(t.captionA(), t.captionE());
        SetToolbar(false, false);
        btnOk->hide();
        AddColumn(QStringLiteral("Emp_id"), QString(), QStringLiteral("رقم الموظف"),
                  QStringLiteral("Emp. #"), 90);
        AddColumn(QStringLiteral("Name_a"), QStringLiteral("Name_e"), QStringLiteral("اسم الموظف"),
                  QStringLiteral("Name"), 240);
        xSearch->setObjectName(QStringLiteral("XempName"));
    }

    QString Answer_;

protected:
    bool Load() override
    {
        // The full employee list is loaded at opening, before any search, and comes back when the
        // search line is emptied.
        UseSearchLine([this](const QString &text) { SearchChanged(text); });
        LoadList(QString());
        return true;
    }

    // The current row is the choice; an empty list answers nothing.
    bool Answer() override
    {
        // Cleared first so that an earlier choice cannot survive. Only a number above zero is
        // taken, written without decimals: employee 12 gives "12".
        Answer_.clear();
        if (List().isActive() && !List().isEmpty()) {
            const Currency id = List().fieldByName(fld::Emp_id)->asCurrency();
            if (id > Currency())
                Answer_ = id.toString(0);
        }
        return true;
    }

private:
    static const ScreenTexts &texts() { return ScreenTexts::of(kEmployeeWindow); }

    void SearchChanged(const QString &text)
    {
        // Typing "ali" searches for "%ali%". Only searches are guarded like this; the first load,
        // called from Load, lets its exception through to the caller.
        try {
            LoadList(
                text.isEmpty()
                    ? QString()
                    : nameCriteria(texts(), u'%' + db::Dialect::likePattern(text, {}) + u'%'));
        } catch (const std::exception &) {
            // A failed search leaves the list as it was.
        }
    }

    void LoadList(const QString &criteria)
    {
        QString sql = texts().msg1(1);
        if (!criteria.isEmpty())
            sql += QStringLiteral(" Where (") + criteria + u')';
        // The order is fixed by employee number and is added to each load, searched or not.
        sql += QStringLiteral(" Order By Emp_id");
        dataaccess::OpenQuery(List(), QStringLiteral("Emp_choose"), sql);
        List().first();
    }
};

} // namespace

QString SelectCustody()
{
    return runItemPicker(QString(), false);
}

QString SelectCustodyWhere(const QString &criteria)
{
    // A caller with its own criteria gets the empty string for any standard exception, for
    // instance from a scripted pick or the window, and need not catch it.
    try {
        return runItemPicker(criteria, true);
    } catch (const std::exception &) {
        return QString();
    }
}

qint16 SelectCustodyUnit(const QString &custodyId)
{
    if (const auto scripted = ScriptedPick(kUnitWindow, {custodyId}))
        return *scripted ? qint16(scripted->value().value(QStringLiteral("Unit_id")).toInt())
                         : qint16(0);
    // The same 0 is returned for a window already open, a cancelled one and a script that chose
    // nothing.
    if (Picker::AlreadyOpen(kUnitWindow))
        return 0;
    TFormSelectCustodyUnit picker(custodyId);
    return picker.Run() ? picker.Answer_ : qint16(0);
}

qint16 SelectCustodyUnitOfField(const data::Field *custodyField)
{
    // A null field is allowed and goes on as an empty item code.
    return SelectCustodyUnit(custodyField ? custodyField->asString() : QString());
}

QString TEmpChoose()
{
    if (const auto scripted = ScriptedPick(kEmployeeWindow, {}))
        return *scripted ? scripted->value().value(QStringLiteral("Emp_id")).toString()
                         : QString();
    if (Picker::AlreadyOpen(kEmployeeWindow))
        return QString();
    TEmpChooseWindow picker;
    return picker.Run() ? picker.Answer_ : QString();
}

void installEmployeePicker()
{
    // The hook goes through TEmpChoose on each call, so scripted answers and the check for an open
    // window apply to its callers too.
    access::registerTEmpChoose([] { return TEmpChoose(); });
}

} // namespace norvane::custody

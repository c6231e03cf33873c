/*
 * Shows the departments as a tree in a modal picker window and hands back the number and name of
 * the chosen one. Load() fills the data set and builds the tree on it, Answer() copies the current
 * row into Answer_ and Name_, and PickDepartment() reads those two after Run(). A scripted answer
 * yields the same two values without opening the window.
 */
#include "client/custody/DepartmentPicker.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/picker/Picker.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/dataaware/DbLists.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <QBoxLayout>

namespace norvane::custody {

namespace {

const QString kWindow = QStringLiteral("DepSelect");

// Used for the data set and for scripted rows alike, so both answer the name in the same language.
QString nameField()
{
    return n47::IsRightToLeft() ? QStringLiteral("Desc_Name_a") : QStringLiteral("Desc_Name_e");
}

class TDepSelect : public frames::picker::Picker
{
public:
    TDepSelect() : Picker(kWindow, QStringLiteral("Dep_Select")), m_db1(this), m_ds(&m_db1, this)
    {
        const auto &texts = clientui::ScreenTexts::of(QStringLiteral("Dep_Select"));
        SetCaptions(texts.captionA(), texts.captionE());
        SetToolbar(false, false);
        m_db1.setObjectName(QStringLiteral("db1"));
        Firms = new n47::Tk47dbTreeView(this);
        Firms->setObjectName(QStringLiteral("Firms"));
        Firms->Set_Node_id(QStringLiteral("Firm_id"));
        Firms->Set_Parent_id(QStringLiteral("Parent_id"));
        Firms->Set_NodeText_a(QStringLiteral("Desc_Name_a"));
        Firms->Set_NodeText_e(QStringLiteral("Desc_Name_e"));
        Firms->Set_ShowKey(false);
        Firms->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Body()->addWidget(Firms);
        resize(360, 420);
    }
    // Hidden while the data set lives: the tree reads it as it hides.
    ~TDepSelect() override { hide(); }

    n47::Tk47dbTreeView *Firms;
    Currency Answer_;
    QString Name_;

protected:
    bool Load() override
    {
        // The tree is taken off the data source while the query is reopened, then attached and
        // rebuilt, so it does not follow a half-loaded data set.
        Firms->Set_DataSource(nullptr);
        QString error;
        if (!dataaccess::OpenQueryGetError(
                m_db1, QStringLiteral("Dep_Select"),
                clientui::ScreenTexts::of(QStringLiteral("Dep_Select")).msg1(1), error))
            n47::ShowError(error);
        Firms->Set_DataSource(&m_ds);
        Firms->BuildTree();
        // Puts the selection on the data set's current row, so the tree opens with a department
        // already selected.
        if (m_db1.isActive() && !m_db1.isEmpty())
            Firms->SelectItem(m_db1.fieldByName(fld::Firm_id)->asInteger());
        return true;
    }

    bool Answer() override
    {
        // Cleared first, so an empty or unopened data set leaves 0 and no name.
        Answer_ = Currency();
        Name_.clear();
        if (m_db1.isActive() && !m_db1.isEmpty()) {
            Answer_ = m_db1.fieldByName(fld::Firm_id)->asCurrency();
            Name_ = m_db1.fieldByName(nameField())->asString();
        }
        return true;
    }

private:
    // Declared before m_ds, which is built with its address and so must be destroyed first.
    data::DataSet m_db1;
    data::DataSource m_ds;
};

} // namespace

Currency PickDepartment(QString &name)
{
    name.clear();
    // There are two levels: an empty outer value means no script, so the window opens; an empty
    // inner one means a scripted cancel.
    if (const auto scripted = frames::picker::ScriptedPick(kWindow, {})) {
        if (!*scripted)
            return Currency();
        const QVariantMap &row = scripted->value();
        name = row.value(nameField()).toString();
        return currencyFromVariant(row.value(QStringLiteral("Firm_id")));
    }
    TDepSelect picker;
    if (!picker.Run())
        return Currency();
    name = picker.Name_;
    return picker.Answer_;
}

} // namespace norvane::custody

/*
 * Supplies the department and location trees: each model describes its table, fields and edit
 * boxes in a TreeScreen and leaves the common work to TreeCardModel. Departments add a code beside
 * the key: newNode() offers one, numberAtSave() settles it once the key is known, and checkSave()
 * fills a blank one on an existing row.
 */
#include "client/custody/DepartmentTrees.h"

#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/access/Hooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/Field.h"

namespace norvane::custody {

using frames::tree::TreeBox;
using frames::tree::TreeScreen;

namespace {

const QString FirmId = QStringLiteral("Firm_ID");
const QString FirmCode = QStringLiteral("Firm_Code");

const clientui::ScreenTexts &depTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Dep_Tree"));
}

// The third part is built from the field name, so "Phone" gives "label.Phone".
TreeBox box(const char *name, const char *field)
{
    const QString f = QString::fromLatin1(field);
    return {QString::fromLatin1(name), f, QStringLiteral("label.") + f};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Departments.

const TreeScreen &DepartmentTreeModel::treeScreen()
{
    // Built on the first call and kept, so the returned reference stays valid for the model and
    // for openTreeCard.
    static const TreeScreen screen{
        .key = ScreenKey,
        .texts = QStringLiteral("Dep_Tree"),
        .formName = QStringLiteral("DepTree"),
        .table = QStringLiteral("Firms"),
        .keyField = FirmId,
        .parentField = QStringLiteral("Parent_id"),
        .nameA = QStringLiteral("Desc_Name_a"),
        .nameE = QStringLiteral("Desc_Name_e"),
        .boxes = {box("xFirm_id", "Firm_Code"), box("xName_a", "Desc_Name_a"),
                  box("xName_e", "Desc_Name_e"), box("xAddress", "Address"),
                  box("xPhone", "Phone"), box("xFax", "Fax"), box("xManagerName", "ManagerName")},
    };
    return screen;
}

DepartmentTreeModel::DepartmentTreeModel(QObject *parent) : TreeCardModel(treeScreen(), parent)
{}

QString DepartmentTreeModel::codeUnder(qint64 parent)
{
    // The highest Firm_ID among the parent's children, plus one, is written after the parent's
    // number: parent 1 with a highest child of 12 gives "113". It is built from the keys, not from
    // the children's codes.
    const QString highest =
        dataaccess::RemoteDMax(QStringLiteral("Firms"), FirmId,
                               depTexts().sql(QStringLiteral("Children"), {{"parent", parent}}));
    const qint64 next = whole(QVariant::fromValue(Currency::fromString(highest))) + 1;
    // Parent_id is a money column: its number is written whole ("1", not "1.0000").
    return QString::number(parent) + QString::number(next);
}

void DepartmentTreeModel::newNode(data::DataSet &db)
{
    // Remembered so that numberAtSave() can tell an untouched offer from a code the user typed.
    // Dividing raw() by Scale gives the parent as a whole number.
    m_offeredCode = codeUnder(CurParent.raw() / Currency::Scale);
    db.fieldByName(FirmCode)->setAsString(m_offeredCode);
}

void DepartmentTreeModel::checkSave()
{
    data::Field *code = field(FirmCode);
    const qint64 id = whole(field(FirmId)->value());
    // New nodes are left out, as their code is settled in numberAtSave(). The blank is filled
    // before the base class runs its own check, so that check meets the filled code.
    if (!savingNewNode() && id >= 1 && code->asString().trimmed().isEmpty())
        code->setAsString(QString::number(id));
    TreeCardModel::checkSave();
}

void DepartmentTreeModel::numberAtSave()
{
    // The base class goes first because the blank case below copies Firm_ID, which must be there
    // by then.
    TreeCardModel::numberAtSave();
    data::Field *code = field(FirmCode);
    const QString typed = code->asString().trimmed();
    if (typed.isEmpty())
        code->setAsString(QString::number(whole(field(FirmId)->value())));
    else if (typed == m_offeredCode)
        code->setAsString(codeUnder(whole(field(QStringLiteral("Parent_id"))->value())));
}

void DepartmentTreeModel::checkDelete(qint64 node)
{
    // One employee in the department is enough to raise message 101 as an error.
    if (dataaccess::RemoteDCount(QStringLiteral("Employees"),
                                 depTexts().sql(QStringLiteral("EmployeesOf"), {{"firm", node}}))
        > 0)
        n47::RaiseError(message(101));
}

QString DepartmentTreeModel::deleteQuestion(qint64) const
{
    const QString name =
        field(n47::IsRightToLeft() ? QStringLiteral("Desc_Name_a") : QStringLiteral("Desc_Name_e"))
            ->asString();
    return message(102).replace(u'@', field(FirmCode)->asString() + QStringLiteral(" - ") + name);
}

// ---------------------------------------------------------------------------------------------
// Locations.

const TreeScreen &LocationTreeModel::treeScreen()
{
    // There is no separate code here: the xFirm_id box is bound to the key Item_id itself, so this
    // model needs none of the code handling above.
    static const TreeScreen screen{
        .key = ScreenKey,
        .texts = QStringLiteral("List04"),
        .formName = QStringLiteral("List04"),
        .table = QStringLiteral("L04"),
        .keyField = QStringLiteral("Item_id"),
        .parentField = QStringLiteral("Parent_id"),
        .nameA = QStringLiteral("Name_a"),
        .nameE = QStringLiteral("Name_e"),
        .boxes = {box("xFirm_id", "Item_id"), box("xName_a", "Name_a"), box("xName_e", "Name_e")},
    };
    return screen;
}

LocationTreeModel::LocationTreeModel(QObject *parent) : TreeCardModel(treeScreen(), parent)
{}

// ---------------------------------------------------------------------------------------------

frames::tree::TreeCard *TDepTree()
{
    return frames::tree::openTreeCard(DepartmentTreeModel::treeScreen(),
                                      [] { return std::make_unique<DepartmentTreeModel>(); });
}

frames::tree::TreeCard *TList04()
{
    return frames::tree::openTreeCard(LocationTreeModel::treeScreen(),
                                      [] { return std::make_unique<LocationTreeModel>(); });
}

void installDepartmentTrees()
{
    // The departments tree opens through a hook and the locations tree through a named command,
    // whose name must match its row in the table of registerCustodyScreens().
    access::registerOpenDepartmentsTree([] { TDepTree(); });
    access::InstallOpener(QStringLiteral("List04"), [] { TList04(); });
}

} // namespace norvane::custody

#include "moc_DepartmentTrees.cpp"

/*
 * Supplies the tree card with what is particular to item groups: the table and fields that hold
 * the tree, the number of a new group, and the conditions for a save or a deletion. The checks are
 * overrides of the base card's steps and refuse by raising a message from the screen's texts. Use
 * by items is counted on the server, while ancestry is walked through parentOf.
 */
#include "client/stock/items/GroupsTreeModel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/stock/items/ItemIconPicker.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

#include <QSet>

namespace norvane::stock::items {

using data::DataSet;
using data::DataSetState;
using namespace dataaccess;

namespace {

const QString GroupId = QStringLiteral("Group_id");
const QString ParentId = QStringLiteral("Parent_id");

// The groups that items name.
qint32 itemsOfGroup(qint64 group)
{
    return RemoteDCount(QStringLiteral("Items"),
                        clientui::ScreenTexts::of(GroupsTreeModel::ScreenKey)
                            .sql(QStringLiteral("ItemsOfGroup"), {{"group", group}}));
}

} // namespace

const frames::tree::TreeScreen &GroupsTreeModel::treeScreen()
{
    static const frames::tree::TreeScreen screen{
        .key = ScreenKey,
        .texts = QStringLiteral("Groups_Tree"),
        .formName = QStringLiteral("GroupsTree"),
        .table = QStringLiteral("IGroups"),
        .keyField = GroupId,
        .parentField = ParentId,
        .nameA = QStringLiteral("Group_name"),
        .nameE = QStringLiteral("Group_name_e"),
        .boxes = {},
    };
    return screen;
}

GroupsTreeModel::GroupsTreeModel(QObject *parent) : TreeCardModel(treeScreen(), parent)
{}

void GroupsTreeModel::newNode(DataSet &db)
{
    db.fieldByName(GroupId)->setAsInteger(
        RemoteNextID(QStringLiteral("IGroups"), GroupId, QString()));
}

bool GroupsTreeModel::isSelfOrDescendant(int candidate, int group) const
{
    QSet<qint64> seen; // a loop already stored ends the walk
    // Climbs from candidate to its main group, whose parent is 0. With 7 under 3 and 3 under 0, a
    // search for 3 tests 7, then 3, and answers true. Candidate 0 answers false at once.
    for (qint64 g = candidate; g != 0 && !seen.contains(g); g = parentOf(g)) {
        if (g == group)
            return true;
        seen.insert(g);
    }
    return false;
}

void GroupsTreeModel::checkSave()
{
    TreeCardModel::checkSave();
    data::Field *id = field(GroupId);
    const int group = id->asInteger();
    const int parent = field(ParentId)->asInteger();
    // The number itself may have been edited, so the tree is searched under the stored one. A
    // record without an old value falls back on the number in the field.
    const QVariant oldId = id->oldValue();
    const int stored = oldId.isValid() ? oldId.toInt() : group;
    // The parent is judged on the stored tree: the group itself or one of its sub-groups.
    if (parent != 0 && (parent == group || isSelfOrDescendant(parent, stored)))
        n47::RaiseError(message(103));
    // Items and sub-groups refer to a group by number, so changing 5 to 9 is refused while either
    // still names 5.
    if (dataSet().state() == DataSetState::Edit && stored != group
        && (itemsOfGroup(stored) > 0 || hasSubGroups(stored)))
        n47::RaiseError(message(106));
}

void GroupsTreeModel::checkDelete(qint64 group)
{
    if (itemsOfGroup(group) > 0)
        n47::RaiseError(message(101));
}

QString GroupsTreeModel::deleteQuestion(qint64 group) const
{
    return message(102).replace(u'@', QString::number(group));
}

bool GroupsTreeModel::pickIcon()
{
    int number = field(QStringLiteral("Picture_NAme"))->asString().toInt();
    if (!PickItemIcon(number))
        return false;
    setIcon(number);
    return true;
}

void GroupsTreeModel::setIcon(int number)
{
    // A browsing record must enter edit before its field is written; one already being edited or
    // added keeps its state.
    if (dataSet().state() == DataSetState::Browse)
        dataSet().edit();
    field(QStringLiteral("Picture_NAme"))->setAsString(QString::number(number));
    emit moved();
}

} // namespace norvane::stock::items

#include "moc_GroupsTreeModel.cpp"

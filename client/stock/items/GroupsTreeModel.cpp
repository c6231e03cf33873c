#include "client/stock/items/GroupsTreeModel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardRights.h"
#include "client/stock/items/ItemIconPicker.h"
#include "library/components/core/BiDi.h"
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

void requireRight(const QString &right)
{
    frames::card::requireCardRight(GroupsTreeModel::ScreenKey, right);
}

} // namespace

GroupsTreeModel::GroupsTreeModel(QObject *parent)
    : QObject(parent), m_db1(this), m_ds1(&m_db1, this)
{
    m_db1.setObjectName(QStringLiteral("db1"));
    wire();
}

QString GroupsTreeModel::message(int id) const
{
    return clientui::ScreenTexts::of(ScreenKey).message(id);
}

void GroupsTreeModel::wire()
{
    m_db1.beforeInsert = [](DataSet &) { requireRight(QStringLiteral("Add")); };
    m_db1.beforeEdit = [](DataSet &) { requireRight(QStringLiteral("Edit")); };
    m_db1.beforeDelete = [](DataSet &) { requireRight(QStringLiteral("Delete")); };
    m_db1.onNewRecord = [this](DataSet &db) {
        db.fieldByName(GroupId)->setAsInteger(
            RemoteNextID(QStringLiteral("IGroups"), GroupId, QString()));
        db.fieldByName(ParentId)->setAsInteger(CurParent.raw() / Currency::Scale);
        db.fieldByName(QStringLiteral("Group_name"))->setAsString(QString());
        db.fieldByName(QStringLiteral("Group_name_e"))->setAsString(QString());
    };
    m_db1.beforePost = [this](DataSet &) { beforeSave(); };
    m_db1.afterPost = [this](DataSet &) {
        CurID = Currency::fromUnits(field(GroupId)->asInteger());
        reload();
    };
    m_db1.afterScroll = [this](DataSet &db) {
        if (m_reloading)
            return;
        CurID = Currency();
        CurParent = Currency();
        if (!db.isEmpty()) {
            CurID = Currency::fromUnits(field(GroupId)->asInteger());
            CurParent = Currency::fromUnits(field(ParentId)->asInteger());
        }
        emit moved();
    };
}

int GroupsTreeModel::parentOf(int group) const
{
    const QVariant p = m_db1.lookup(GroupId, {group}, ParentId);
    return p.isValid() ? p.toInt() : 0;
}

bool GroupsTreeModel::hasSubGroups(int group) const
{
    for (int row = 0; row < m_db1.recordCount(); ++row) {
        if (m_db1.valueAt(row, field(ParentId)).toInt() == group)
            return true;
    }
    return false;
}

bool GroupsTreeModel::isSelfOrDescendant(int candidate, int group) const
{
    QSet<int> seen; // a loop already stored ends the walk
    for (int g = candidate; g != 0 && !seen.contains(g); g = parentOf(g)) {
        if (g == group)
            return true;
        seen.insert(g);
    }
    return false;
}

void GroupsTreeModel::beforeSave()
{
    data::Field *id = field(GroupId);
    if (id->isNull() || id->asInteger() < 1)
        n47::RaiseError(message(105));
    data::Field *nameA = field(QStringLiteral("Group_name"));
    data::Field *nameE = field(QStringLiteral("Group_name_e"));
    const QString a = nameA->asString().trimmed(), e = nameE->asString().trimmed();
    if (a.isEmpty() && e.isEmpty())
        n47::RaiseError(message(104));
    if (a.isEmpty())
        nameA->setAsString(e);
    if (e.isEmpty())
        nameE->setAsString(a);

    const int group = id->asInteger();
    const int parent = field(ParentId)->asInteger();
    const QVariant oldId = id->oldValue();
    const int stored = oldId.isValid() ? oldId.toInt() : group;
    // The parent is judged on the stored tree: the group itself or one of its sub-groups.
    if (parent != 0 && (parent == group || isSelfOrDescendant(parent, stored)))
        n47::RaiseError(message(103));
    if (m_db1.state() == DataSetState::Edit && stored != group) {
        const bool used = RemoteDCount(QStringLiteral("Items"),
                                       clientui::ScreenTexts::of(ScreenKey).sql(
                                           QStringLiteral("ItemsOfGroup"), {{"group", stored}}))
                          > 0;
        if (used || hasSubGroups(stored))
            n47::RaiseError(message(106));
    }
}

bool GroupsTreeModel::load()
{
    return reload();
}

bool GroupsTreeModel::reload()
{
    bool saved = true;
    m_reloading = true;
    try {
        if (m_db1.isActive()) {
            if (m_db1.changeCount() > 0)
                saved = PostDataSet(m_db1, ScreenKey, true);
            m_db1.close();
        }
        emit aboutToOpen();
        OpenQuery(m_db1, ScreenKey, clientui::ScreenTexts::of(ScreenKey).msg1(1));
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        saved = false;
    }
    m_reloading = false;
    if (!m_db1.isActive())
        return false;
    const int cur = int(CurID.raw() / Currency::Scale);
    if (cur == 0 || !m_db1.locate(GroupId, cur))
        m_db1.first();
    m_db1.afterScroll(m_db1);
    return saved;
}

void GroupsTreeModel::add()
{
    if (m_db1.isActive() && !m_db1.isEmpty())
        CurParent = Currency::fromUnits(field(GroupId)->asInteger());
    else
        CurParent = Currency();
    m_db1.append();
}

void GroupsTreeModel::addMain()
{
    CurID = Currency();
    CurParent = Currency();
    m_db1.append();
}

bool GroupsTreeModel::deleteCurrent()
{
    if (!m_db1.isActive() || m_db1.isEmpty() || m_db1.state() != DataSetState::Browse)
        return false;
    if (!access::HasRight(ScreenKey, QStringLiteral("Delete")))
        return false;
    const int group = field(GroupId)->asInteger();
    // Any group with sub-groups, main or not: its sub-groups would lose their parent.
    if (hasSubGroups(group))
        n47::RaiseError(message(100));
    if (RemoteDCount(QStringLiteral("Items"),
                     clientui::ScreenTexts::of(ScreenKey).sql(QStringLiteral("ItemsOfGroup"),
                                                              {{"group", group}}))
        > 0)
        n47::RaiseError(message(101));
    QString text = message(102);
    if (!n47::Sure(text.replace(u'@', QString::number(group))))
        return false;
    m_db1.deleteRecord();
    const bool applied = PostDataSet(m_db1, ScreenKey, true);
    CurID = Currency();
    reload();
    return applied;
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
    if (m_db1.state() == DataSetState::Browse)
        m_db1.edit();
    field(QStringLiteral("Picture_NAme"))->setAsString(QString::number(number));
    emit moved();
}

} // namespace norvane::stock::items

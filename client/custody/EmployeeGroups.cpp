/*
 * Holds the groups and their membership behind two models, one for the groups screen and one that
 * moves employees in and out of a single group. In the first, handlers on the groups' data set
 * check rights, number new rows and complete the names; the posted row then becomes one statement
 * and the groups are read again. The number noted when an edit begins is what tells an update from
 * an insert. Membership changes in both models take one path: settle who is meant, run a
 * statement, read the lists again.
 */
#include "client/custody/EmployeeGroups.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardRights.h"
#include "client/frames/card/FieldChecks.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::custody {

using clientui::ScreenTexts;
using data::DataSet;
using data::DataSetState;
using dataaccess::OpenQuery;
using frames::card::guardedCardEvent;
using frames::card::isBlank;
using frames::card::requireCardRight;

namespace {

const ScreenTexts &groupTexts()
{
    return ScreenTexts::of(GroupsListModel::ScreenKey);
}

const ScreenTexts &memberTexts()
{
    return ScreenTexts::of(GroupEditModel::ScreenKey);
}

QString memberMessage(MembersMsg id)
{
    return memberTexts().message(int(id));
}

// The numbers as the list of an IN (...): whole numbers only, so no quoting is needed.
clientui::SqlFragment numberList(const QList<qint64> &numbers)
{
    // The numbers 5, 8 and 12 give "5, 8, 12". An empty list would give an empty text, so join()
    // and leave() return before they come here with one.
    QStringList texts;
    for (qint64 n : numbers)
        texts << QString::number(n);
    return {texts.join(QStringLiteral(", "))};
}

// 0 stands for no employee, whether the list is closed or empty; callers test for it before
// building a statement.
qint64 currentEmployee(const DataSet &list)
{
    if (!list.isActive() || list.isEmpty())
        return 0;
    return list.fieldByName(fld::Emp_id)->asLargeInt();
}

} // namespace

QList<qint64> employeesAt(const DataSet &list, const QList<int> &rows)
{
    QList<qint64> numbers;
    const data::Field *id = list.findField(fld::Emp_id);
    for (int row : rows) {
        const QVariant v = list.valueAt(row, id);
        // Emp_id may arrive as Currency, whose raw value counts ten-thousandths: a raw 120000
        // divided by the scale of 10000 is employee 12.
        numbers << (v.userType() == qMetaTypeId<Currency>()
                        ? v.value<Currency>().raw() / Currency::Scale
                        : v.toLongLong());
    }
    return numbers;
}

// ---- groups screen

GroupsListModel::GroupsListModel(QObject *parent)
    : QObject(parent), m_db1(this), m_ds(&m_db1, this), m_db2(this), m_ds2(&m_db2, this)
{
    m_db1.setObjectName(QStringLiteral("db1"));
    m_db2.setObjectName(QStringLiteral("db2"));
    m_ds.setObjectName(QStringLiteral("ds"));
    m_ds2.setObjectName(QStringLiteral("ds2"));
    wire();
}

void GroupsListModel::wire()
{
    // The rights are asked in the data set's before-events, so the check covers changes begun in
    // the grid as well as from a button.
    m_db1.beforeInsert = [](DataSet &) { requireCardRight(ScreenKey, QStringLiteral("Add")); };
    m_db1.afterInsert = [this](DataSet &) { m_remembered = 0; };
    m_db1.beforeEdit = [](DataSet &) { requireCardRight(ScreenKey, QStringLiteral("Edit")); };
    // Taken before the user can overtype it: a group renumbered from 4 to 9 must still be updated
    // under 4.
    m_db1.afterEdit = [this](DataSet &db) {
        m_remembered = db.fieldByName(QStringLiteral("Group_id"))->asInteger();
    };
    m_db1.beforeDelete = [](DataSet &) { requireCardRight(ScreenKey, QStringLiteral("Delete")); };
    m_db1.onNewRecord = guardedCardEvent([](DataSet &db) {
        db.fieldByName(QStringLiteral("Group_id"))
            ->setAsInteger(dataaccess::RemoteNextID(QStringLiteral("Table_02"),
                                                    QStringLiteral("Group_id"), QString()));
    });
    m_db1.beforePost = guardedCardEvent([](DataSet &db) {
        data::Field *a = db.fieldByName(QStringLiteral("Name_a"));
        data::Field *e = db.fieldByName(QStringLiteral("Name_e"));
        if (isBlank(a) && isBlank(e))
            n47::RaiseError(groupTexts().message(int(GroupsMsg::BadName)));
        // One name is enough: a blank Name_a beside the Name_e "Sales" posts as "Sales" in both.
        if (isBlank(a))
            a->setAsString(e->asString());
        else if (isBlank(e))
            e->setAsString(a->asString());
        // Keeps 0 out of the saved numbers, since currentGroup() uses it for no group and
        // m_remembered for a new row.
        data::Field *number = db.fieldByName(QStringLiteral("Group_id"));
        if (number->asInteger() <= 0)
            number->setAsInteger(dataaccess::RemoteNextID(QStringLiteral("Table_02"),
                                                          QStringLiteral("Group_id"), QString()));
    });
    m_db1.afterPost = [this](DataSet &) { writeGroup(); };
    // A delete is sent by applying the data set, unlike a saved row, which writeGroup() sends as a
    // statement.
    m_db1.afterDelete = [](DataSet &db) { dataaccess::PostDataSet(db, ScreenKey, true); };
    m_db1.afterScroll = [this](DataSet &) { reloadMembers(); };
}

bool GroupsListModel::open()
{
    if (!OpenQuery(m_db1, ScreenKey, groupTexts().sql(QStringLiteral("Groups"))))
        return false;
    reloadMembers();
    return true;
}

int GroupsListModel::currentGroup() const
{
    if (!m_db1.isActive() || m_db1.isEmpty())
        return 0;
    return m_db1.fieldByName(QStringLiteral("Group_id"))->asInteger();
}

// The posted row goes to the server by one statement, not by applying the data set: a new
// group is inserted, an edited one updated where it had its old number. The groups are read
// again either way, standing on the saved group.
void GroupsListModel::writeGroup()
{
    // The row's values are copied first, because reloadGroups() opens this data set anew.
    const int number = currentGroup();
    const QString nameA = m_db1.fieldByName(QStringLiteral("Name_a"))->asString();
    const QString nameE = m_db1.fieldByName(QStringLiteral("Name_e"))->asString();
    // Remembered 0 with number 7 inserts group 7; remembered 4 with number 7 updates group 4 and
    // gives it the number 7.
    const bool inserted = m_remembered == 0 && number != 0;
    const QString statement = inserted ? groupTexts().sql(QStringLiteral("InsertGroup"),
                                                          {{QStringLiteral("group"), number},
                                                           {QStringLiteral("nameA"), nameA},
                                                           {QStringLiteral("nameE"), nameE}})
                                       : groupTexts().sql(QStringLiteral("UpdateGroup"),
                                                          {{QStringLiteral("group"), number},
                                                           {QStringLiteral("nameA"), nameA},
                                                           {QStringLiteral("nameE"), nameE},
                                                           {QStringLiteral("old"), m_remembered}});
    // The statement already holds the old number, so the mark is cleared here and cannot carry
    // over to the next row.
    m_remembered = 0;
    dataaccess::RemoteExec(statement);
    reloadGroups(number);
}

void GroupsListModel::reloadGroups(int group)
{
    if (!OpenQuery(m_db1, ScreenKey, groupTexts().sql(QStringLiteral("Groups"))))
        return;
    m_db1.locate(QStringLiteral("Group_id"), group);
    // Read for whichever group is current now, even if locate() did not find the saved one.
    reloadMembers();
}

void GroupsListModel::reloadMembers()
{
    // With no current group the query still runs, for group 0, so that the list is not simply left
    // with the previous group's members.
    OpenQuery(
        m_db2, MembersProvider,
        groupTexts().sql(QStringLiteral("Members"), {{QStringLiteral("group"), currentGroup()}}));
}

void GroupsListModel::runAndReload(const QString &statement)
{
    dataaccess::RemoteExec(statement);
    reloadMembers();
}

void GroupsListModel::addMember(const QString &empIdText)
{
    // The whole trimmed text must be a number: " 17 " gives 17, while "17a", an empty text and "0"
    // are passed over without a message.
    bool ok = false;
    const qint64 employee = empIdText.trimmed().toLongLong(&ok);
    if (!ok || employee == 0 || currentGroup() == 0)
        return;
    runAndReload(
        groupTexts().sql(QStringLiteral("AddMember"), {{QStringLiteral("group"), currentGroup()},
                                                       {QStringLiteral("emp"), employee}}));
}

void GroupsListModel::removeMember()
{
    // The employee's number is enough for the statement, as an employee has a single Group_id.
    const qint64 member = currentEmployee(m_db2);
    if (member == 0)
        return;
    runAndReload(
        groupTexts().sql(QStringLiteral("RemoveMember"), {{QStringLiteral("emp"), member}}));
}

void GroupsListModel::removeAllMembers()
{
    if (!m_db2.isActive() || m_db2.isEmpty())
        return;
    runAndReload(groupTexts().sql(QStringLiteral("RemoveAll"),
                                  {{QStringLiteral("group"), currentGroup()}}));
}

bool GroupsListModel::locateMember(const QString &typed)
{
    // A closed or empty list answers false without a message; the message is for a text that is no
    // number or a number not among the members.
    if (!m_db2.isActive() || m_db2.isEmpty())
        return false;
    bool ok = false;
    const qint64 number = typed.trimmed().toLongLong(&ok);
    if (ok && m_db2.locate(QStringLiteral("Emp_id"), number))
        return true;
    n47::RaiseError(memberMessage(MembersMsg::NoNumber));
}

// ---- membership screen

GroupEditModel::GroupEditModel(int group, QObject *parent)
    : QObject(parent), m_group(group), m_db1(this), m_ds1(&m_db1, this), m_db2(this),
      m_ds2(&m_db2, this)
{
    m_db1.setObjectName(QStringLiteral("db1"));
    m_db2.setObjectName(QStringLiteral("db2"));
    m_ds1.setObjectName(QStringLiteral("ds1"));
    m_ds2.setObjectName(QStringLiteral("ds2"));
}

bool GroupEditModel::open()
{
    // Each list has a provider name of its own, "Group_Editdb1" and "Group_Editdb2". The members
    // are requested even if the first list failed, but only the first result is returned.
    const bool opened = OpenQuery(m_db1, ScreenKey + QStringLiteral("db1"),
                                  memberTexts().sql(QStringLiteral("WithoutGroup")));
    OpenQuery(m_db2, ScreenKey + QStringLiteral("db2"),
              memberTexts().sql(QStringLiteral("Members"), {{QStringLiteral("group"), m_group}}));
    return opened;
}

void GroupEditModel::reload()
{
    open();
}

void GroupEditModel::change(const QString &statement)
{
    // Both lists are read again, since an employee who leaves one belongs in the other.
    dataaccess::RemoteExec(statement);
    reload();
}

void GroupEditModel::join(const QList<qint64> &employees)
{
    // The current row counts only when no rows were chosen: with 5 and 8 chosen and 12 current,
    // only 5 and 8 join. An empty list leaves nothing to do.
    QList<qint64> chosen = employees;
    if (chosen.isEmpty() && currentEmployee(m_db1) != 0)
        chosen << currentEmployee(m_db1);
    if (chosen.isEmpty())
        return;
    change(memberTexts().sql(QStringLiteral("Join"),
                             {{QStringLiteral("group"), m_group},
                              {QStringLiteral("emps"), QVariant::fromValue(numberList(chosen))}}));
}

void GroupEditModel::joinAll()
{
    change(memberTexts().sql(QStringLiteral("JoinAll"), {{QStringLiteral("group"), m_group}}));
}

void GroupEditModel::leave(const QList<qint64> &employees)
{
    // The same choice as in join(), made among the members. The statement gets no group, only the
    // employees.
    QList<qint64> chosen = employees;
    if (chosen.isEmpty() && currentEmployee(m_db2) != 0)
        chosen << currentEmployee(m_db2);
    if (chosen.isEmpty())
        return;
    change(memberTexts().sql(QStringLiteral("Leave"),
                             {{QStringLiteral("emps"), QVariant::fromValue(numberList(chosen))}}));
}

void GroupEditModel::leaveAll()
{
    change(memberTexts().sql(QStringLiteral("LeaveAll"), {{QStringLiteral("group"), m_group}}));
}

} // namespace norvane::custody

#include "moc_EmployeeGroups.cpp"

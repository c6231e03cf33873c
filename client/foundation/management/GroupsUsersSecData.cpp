/*
 * Moves users, groups and their rights between the server and the windows that edit them. Rows of
 * secUsers travel through a DataSet opened and saved on one provider, while rights texts and
 * passwords go through the user security client, encoded on the way out. Exceptions of that client
 * are caught here and become a false or empty result, so callers need only stop. When a write is
 * refused, its reason is fetched by a second call. The tree is built from an opened row set and
 * keeps the ids by which items are found again.
 */
#include "GroupsUsersSecData.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/WireText.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QTreeWidget>

#include <map>

namespace norvane::management {

namespace {

QString securityCallError(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Shows the server's refusal, or the text of a failed call.
void showSecurityRefusal(const QString &fallback)
{
    // The refused call answers just false, so its reason has to be asked for separately; the
    // fallback covers the case where no reason comes back.
    const QString text = SecurityError();
    n47::ShowError(text.isEmpty() ? fallback : text);
}

} // namespace

// The criteria are appended as they stand and need their own leading space: " Where User_ID = 7"
// gives "From secUsers Where User_ID = 7". Empty criteria read the whole table.
QString SecUsersSql(const QString &where)
{
    return QStringLiteral("Select User_id, Parent_id, User_name, Features, Expires, Expire_date,"
                          " Expired, Phone, Email From secUsers")
           + where;
}

bool OpenSecUsers(data::DataSet &ds, const QString &where)
{
    return dataaccess::OpenQuery(ds, SecUserProvider, SecUsersSql(where));
}

bool SaveSecUsers(data::DataSet &ds, bool showErrors)
{
    return dataaccess::PostDataSet(ds, SecUserProvider, showErrors);
}

// Leaves the new row unposted and without a User_name; the caller fills that in, posts and saves.
// A nonzero userId is used as given, which lets the group editor rebuild a refused row under the
// number it already took.
void AppendSecUser(data::DataSet &ds, int userId, int parentId, int features)
{
    ds.append();
    if (userId == 0)
        userId =
            dataaccess::RemoteNextID(QStringLiteral("secUsers"), QStringLiteral("User_ID"), {});
    ds.fieldByName(fld::User_id)->setAsInteger(userId);
    ds.fieldByName(u"Parent_id")->setAsInteger(parentId);
    ds.fieldByName(u"Features")->setAsInteger(features);
    for (const char16_t *field : {u"Expires", u"Expire_date", u"Expired"})
        ds.fieldByName(field)->setAsInteger(0);
}

// An optional is true in a condition whenever it holds a value, so callers test for presence first
// and read the bool second: a taken name is a present false, not an empty result.
std::optional<bool> IsUserNameFree(int userId, const QString &name)
{
    try {
        return access::UserSecurityClient().IsUserNameValid(userId, name);
    } catch (const std::exception &e) {
        n47::ShowError(securityCallError(e));
        return std::nullopt;
    }
}

bool ReadRightsTexts(int userId, QString &userText, QString &screenText)
{
    try {
        // The answer lands in locals first, so the caller's texts keep their old values when
        // GetUserInfo throws.
        QString user, screens;
        access::UserSecurityClient().GetUserInfo(userId, user, screens);
        userText = n47::FullDecode(user);
        screenText = n47::FullDecode(screens);
        return true;
    } catch (const std::exception &e) {
        n47::ShowError(securityCallError(e));
        return false;
    }
}

bool ReadUserRights(int userId, TzSecUserInfo &info, std::vector<TzSecUsersFormPreviliges> &rights)
{
    QString user, screens;
    if (!ReadRightsTexts(userId, user, screens))
        return false;
    access::ParseUserRights(user, screens, info, rights);
    return true;
}

bool WriteUserRightsText(const TzSecUserInfo &info, const QString *screenText)
{
    QString userText, unused;
    // FormatUserRights puts the screen text in its third argument and the user text in its fourth,
    // the reverse of the order ParseUserRights takes them in. The screen text made here is
    // dropped, because the caller supplies its own.
    shared::FormatUserRights(info, {}, unused, userText);
    // "|" is the list without entries: the server then clears the user's screen rows.
    QString screens;
    if (screenText)
        screens = n47::FullEncode(screenText->isEmpty() ? QStringLiteral("|") : *screenText);
    try {
        if (access::UserSecurityClient().UpdateAccountInfo(info.User_ID, n47::FullEncode(userText),
                                                           screens))
            return true;
        showSecurityRefusal(QString());
    } catch (const std::exception &e) {
        n47::ShowError(securityCallError(e));
    }
    return false;
}

bool WriteUserRights(const TzSecUserInfo &info,
                     const std::vector<TzSecUsersFormPreviliges> *screens)
{
    if (!screens)
        return WriteUserRightsText(info, nullptr);
    QString screenText, unused;
    shared::FormatUserRights(info, *screens, screenText, unused);
    return WriteUserRightsText(info, &screenText);
}

bool SetUserPassword(int userId, const QString &password)
{
    try {
        if (access::UserSecurityClient().SetUserPassword(userId, n47::FullEncode(password)))
            return true;
        showSecurityRefusal(n47::BiStr(QStringLiteral("لم يتم حفظ كلمة السر"),
                                       QStringLiteral("The password was not saved")));
    } catch (const std::exception &e) {
        n47::ShowError(securityCallError(e));
    }
    return false;
}

QString SecurityError()
{
    // This runs while another failure is being reported, so its own failure is swallowed instead
    // of raising a second box.
    try {
        return access::UserSecurityClient().ErrorMessage();
    } catch (const std::exception &) {
        return QString();
    }
}

QString NoScreenRightText()
{
    return n47::BiStr(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                      QStringLiteral("You do not have permission to do this task"));
}

QString NoEditPermText()
{
    return n47::BiStr(QStringLiteral("ليس لديك الصلاحية لتنفيذ هذا الامر"),
                      QStringLiteral("You have no premission to do this task"));
}

void FillUsersTree(QTreeWidget &tree, data::DataSet &rows)
{
    tree.clear();
    if (!rows.isActive())
        return;
    struct Row {
        int id, parent;
        QString name;
    };
    std::vector<Row> all;
    const data::Field *id = rows.fieldByName(fld::User_id);
    const data::Field *parent = rows.fieldByName(u"Parent_id");
    const data::Field *name = rows.fieldByName(u"User_name");
    for (int r = 0; r < rows.recordCount(); ++r)
        all.push_back({rows.valueAt(r, id).toInt(), rows.valueAt(r, parent).toInt(),
                       rows.valueAt(r, name).toString()});
    // The item is made without an owner; adding it to the tree or to a group item hands over
    // ownership, so each call must be followed by one of the two.
    const auto makeItem = [](const Row &row) {
        auto *item = new QTreeWidgetItem(QStringList{row.name});
        item->setData(0, Qt::UserRole, row.id);
        item->setData(0, Qt::UserRole + 1, row.parent);
        return item;
    };
    // Groups are placed in a first pass so that a user row may come before its group's row. With
    // (id 5, parent 1), (1, 0), (6, 9) the first pass puts 1 at the top; the second puts 5 under 1
    // and 6 at the top, since no group 9 exists.
    std::map<int, QTreeWidgetItem *> groups;
    for (const Row &row : all) {
        if (row.parent != 0)
            continue;
        QTreeWidgetItem *item = makeItem(row);
        tree.addTopLevelItem(item);
        groups[row.id] = item;
    }
    for (const Row &row : all) {
        if (row.parent == 0)
            continue;
        const auto group = groups.find(row.parent);
        if (group != groups.end())
            group->second->addChild(makeItem(row));
        else
            tree.addTopLevelItem(makeItem(row));
    }
    tree.expandAll();
}

int ItemUserId(const QTreeWidgetItem *item)
{
    // No item gives 0, the value the callers use for "no row", so a missing selection needs no
    // separate test.
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

QTreeWidgetItem *FindUserItem(QTreeWidget &tree, int userId)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (ItemUserId(*it) == userId)
            return *it;
    }
    return nullptr;
}

} // namespace norvane::management

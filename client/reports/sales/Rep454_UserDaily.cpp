/*
 * Sets up the criteria of the user daily report and prints the money vouchers that match them.
 * applyDefaults() reads the users into the drop list, so it has to run before a user can be
 * chosen. run() checks the user and the first date, joins its conditions into one text, opens the
 * query into m_dbx and fills template 454. It counts on refuse() not returning, because nothing
 * after a refusal tests the input again.
 */
#include "client/reports/sales/Rep454_UserDaily.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/reports/sales/SalesReportKit.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/DateFormats.h"
#include "common/shared/SharedText.h"

namespace norvane::reports {

using frames::criteria::makeDropList;
using frames::criteria::makeOption;

namespace {

// The opener of this screen finds the combo and the check box by these same two keys, written out
// again there, so a key changed here must change there too.
const QString UserList = QStringLiteral("UserIdlist");
const QString SpecificUser = QStringLiteral("cbSpecificUser");

} // namespace

TRep454Model::TRep454Model()
    : StockReportModel(QStringLiteral("User_Daily_Rep"), {},
                       {makeOption(SpecificUser, utf8Text("مستخدم محدد", "Specific User")),
                        makeOption(QStringLiteral("CbDesign"), utf8Text("تصميم", "Design"))})
{
    addDropList(makeDropList(UserList, utf8Text("المستخدم", "User"), {}));
    dates.caption = utf8Text("الفترة", "Period");
}

void TRep454Model::applyDefaults()
{
    StockReportModel::applyDefaults();
    fillLookupList(dropList(UserList), provider(QStringLiteral("Users")),
                   texts().sql(QStringLiteral("Users")), QStringLiteral("User_id"),
                   QStringLiteral("User_name"));
    if (dates.from.trimmed().isEmpty() && dates.to.trimmed().isEmpty())
        dates.setToday();
}

// Also false while the list has not been filled. The choice alone does not limit the report: run()
// uses it only when the "Specific User" box is ticked.
bool TRep454Model::chooseUser(int userId)
{
    return chooseLookup(dropList(UserList), userId);
}

void TRep454Model::run()
{
    // The empty choice is refused before the lookup, because the number is joined straight onto
    // "User_id=" and the condition would lack its value.
    const bool oneUser = isChecked(SpecificUser);
    const QString user = dropList(UserList).value();
    if (oneUser && user.isEmpty())
        refuse(Rep454Msg::NoUser, UserList);
    // The list may be older than a user's removal.
    if (oneUser
        && dataaccess::RemoteDCount(QStringLiteral("secUsers"), QStringLiteral("User_id=") + user)
               == 0)
        refuse(Rep454Msg::BadUser, UserList);
    if (dates.from.trimmed().isEmpty() || dates.from.contains(u'_'))
        refuse(Rep454Msg::NoDate, QStringLiteral("DateRange_a"));
    // One date alone means that day.
    const int first = dateFromText(dates.from);
    // A second date left half typed counts as empty. With 20240305 in first, last becomes 20240305
    // too and periodCondition() writes a single equality.
    const int last =
        dates.to.trimmed().isEmpty() || dates.to.contains(u'_') ? first : dateFromText(dates.to);

    QString where;
    if (oneUser)
        shared::AddCriteria(QStringLiteral("Vouchers.User_id=") + user, where);
    shared::AddCriteria(QStringLiteral("Vouchers.Deleted=0"), where);
    // Adjustments never; vendor receipts and payments only while purchases move the cash box.
    shared::AddCriteria(shared::SetupData().PurchaseAffectCashBox
                            ? QStringLiteral("Vouchers.Trans_type Not In(7,2)")
                            : QStringLiteral("Vouchers.Trans_type Not In(2,5,6,7)"),
                        where);
    shared::AddCriteria(periodCondition(QStringLiteral("Vouchers.Trans_date"), first, last),
                        where);

    m_report.bindDataSet(QStringLiteral("dbx"), &m_dbx);
    open(m_dbx, QStringLiteral("dbx"),
         texts().sql(
             QStringLiteral("Vouchers"),
             {{QStringLiteral("criteria"), QVariant::fromValue(clientui::SqlFragment{where})}}));
    // A template that did not load ends the action.
    output(QStringLiteral("454"), false, [&] {
        // Both ends are written even for one day, which then appears twice.
        setVariableText(QStringLiteral("_Title"), u'(' + shared::DateIntToText(first)
                                                      + QStringLiteral(")  -  (")
                                                      + shared::DateIntToText(last) + u')');
    });
}

} // namespace norvane::reports

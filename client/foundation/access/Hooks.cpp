/*
 * Connects screens with functions that other subsystems supply: a register function stores the
 * provider in a variable of this unit, and the matching entry point calls whatever that variable
 * holds at the time. Two templates carry the common path, callOr for entries that return a value
 * and callOrShow for those that return nothing. With an empty variable both show the box from
 * ShowNotAvailableYet, which RunOpener uses too. A new entry needs a variable, an entry point and
 * a register function here, the last two also declared in the header.
 */
#include "client/foundation/access/Hooks.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"

namespace norvane::access {

namespace {

// The registered providers; empty until their subsystem registers them.
std::function<short()> pickStore, pickPOSStation;
std::function<void(const QString &)> reportsBrowser, custodyReportsBrowser;
std::function<void()> departmentsTree, employeeGroups, employeesList, setupLists, usersAndGroups,
    generalOptions, excuter;
std::function<QString()> empChoose;
std::function<int(const QString &)> vendorInvoiceSearch;
// The order is type, number, store; all three are int, so the compiler will not catch a swap.
std::function<void(int, int, int)> invoiceDetail;

// Calls the provider, or shows the box and gives the neutral value.
template <typename R, typename Fn, typename... Args>
R callOr(const Fn &provider, R neutral, Args &&...args)
{
    if (provider)
        return provider(std::forward<Args>(args)...);
    ShowNotAvailableYet();
    return neutral;
}

// For providers without a result: there is no neutral value, so the caller cannot tell that only
// the box was shown.
template <typename Fn, typename... Args>
void callOrShow(const Fn &provider, Args &&...args)
{
    if (provider)
        provider(std::forward<Args>(args)...);
    else
        ShowNotAvailableYet();
}

} // namespace

void ShowNotAvailableYet()
{
    n47::PromptInformation(n47::BiStr(QStringLiteral("هذه الوظيفة غير متوفرة بعد."),
                                      QStringLiteral("This function is not available yet.")));
}

// A missing provider gives the same 0 as a cancelled picker, so callers need one check for
// "nothing chosen".
short PickStore()
{
    return callOr<short>(pickStore, short(0));
}
short PickPOSStation()
{
    return callOr<short>(pickPOSStation, short(0));
}
void OpenReportsBrowser(const QString &reportName)
{
    callOrShow(reportsBrowser, reportName);
}
void OpenCustodyReportsBrowser(const QString &reportName)
{
    callOrShow(custodyReportsBrowser, reportName);
}
void OpenDepartmentsTree()
{
    callOrShow(departmentsTree);
}
void OpenEmployeeGroups()
{
    callOrShow(employeeGroups);
}
void OpenEmployeesList()
{
    callOrShow(employeesList);
}
void OpenSetupLists()
{
    callOrShow(setupLists);
}
QString TEmpChoose()
{
    return callOr<QString>(empChoose, QString());
}
void OpenUsersAndGroups()
{
    callOrShow(usersAndGroups);
}
void OpenGeneralOptions()
{
    callOrShow(generalOptions);
}
void OpenExcuter()
{
    callOrShow(excuter);
}
int SelectVendorInvoice(const QString &criterion)
{
    return callOr<int>(vendorInvoiceSearch, 0, criterion);
}
void ShowInvoiceDetail(int transType, int transId, int storeId)
{
    callOrShow(invoiceDetail, transType, transId, storeId);
}

// Registering replaces the stored function in place, and the entry point calls that same object,
// not a copy as RunOpener does. A provider must therefore not register its own hook again while it
// is running. This holds for all the register functions below.
void registerPickStore(std::function<short()> p)
{
    pickStore = std::move(p);
}
void registerPickPOSStation(std::function<short()> p)
{
    pickPOSStation = std::move(p);
}
void registerOpenReportsBrowser(std::function<void(const QString &)> p)
{
    reportsBrowser = std::move(p);
}
void registerOpenCustodyReportsBrowser(std::function<void(const QString &)> p)
{
    custodyReportsBrowser = std::move(p);
}
void registerOpenDepartmentsTree(std::function<void()> p)
{
    departmentsTree = std::move(p);
}
void registerOpenEmployeeGroups(std::function<void()> p)
{
    employeeGroups = std::move(p);
}
void registerOpenEmployeesList(std::function<void()> p)
{
    employeesList = std::move(p);
}
void registerOpenSetupLists(std::function<void()> p)
{
    setupLists = std::move(p);
}
void registerTEmpChoose(std::function<QString()> p)
{
    empChoose = std::move(p);
}
void registerOpenUsersAndGroups(std::function<void()> p)
{
    usersAndGroups = std::move(p);
}
void registerOpenGeneralOptions(std::function<void()> p)
{
    generalOptions = std::move(p);
}
void registerOpenExcuter(std::function<void()> p)
{
    excuter = std::move(p);
}
void registerSelectVendorInvoice(std::function<int(const QString &)> p)
{
    vendorInvoiceSearch = std::move(p);
}
void registerShowInvoiceDetail(std::function<void(int, int, int)> p)
{
    invoiceDetail = std::move(p);
}

namespace {
std::function<bool(bool, QString &, QString &, QString &, QString &)> moneyCriteria;
}
// The condition and the ordering are emptied before the provider is called, so without one the
// caller gets false and two empty texts, not leftovers of an earlier use. The dates are not
// touched here, so the provider sees those passed in. All four texts go through callOr as
// references, and the provider writes straight into the caller's strings.
bool AskMoneyTransactionsCriteria(bool arabic, QString &where, QString &orderBy, QString &dateFrom,
                                  QString &dateTo)
{
    where.clear();
    orderBy.clear();
    return callOr<bool>(moneyCriteria, false, arabic, where, orderBy, dateFrom, dateTo);
}
void registerAskMoneyTransactionsCriteria(
    std::function<bool(bool, QString &, QString &, QString &, QString &)> p)
{
    moneyCriteria = std::move(p);
}

} // namespace norvane::access

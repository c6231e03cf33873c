#pragma once
// Entry points the client's later subsystems provide: pickers and openers that screens of the
// foundation call by name. Until the providing subsystem registers its own by its explicit
// registerXxx() call at start-up, each shows "This function is not available yet." and gives
// its neutral value (0 or an empty text).
//
//   registerPickStore([] { return StorePicker::choose(); });   // the stock subsystem
//   const short storeId = PickStore();                          // any screen
#include <QString>

#include <functional>

namespace norvane::access {

// The modal store picker: the chosen Store_id, 0 on cancel (or when one is already open).
short PickStore();
// The modal point-of-sale picker: the chosen POS_ID, 0 on cancel.
short PickPOSStation();
// The reports browser as a child window; the main window passes no report name.
void OpenReportsBrowser(const QString &reportName = QString());
// The custody and asset reports browser with that report name.
void OpenCustodyReportsBrowser(const QString &reportName);
void OpenDepartmentsTree();
void OpenEmployeeGroups();
void OpenEmployeesList();
void OpenSetupLists();
// The modal employee picker: the chosen Emp_id as text, empty on cancel.
QString TEmpChoose();
void OpenUsersAndGroups();
void OpenGeneralOptions();
void OpenExcuter();
// The purchasing vendor bill search (a criterion on Trans_a, or empty): the chosen invoice's
// Trans_id, 0 on cancel.
int SelectVendorInvoice(const QString &criterion);
// The read-only lines of a purchase or sales document (type, number, store); nothing opens when
// all three are 0.
void ShowInvoiceDetail(int transType, int transId, int storeId);

// The providers' replacements; an empty function puts the "not available yet" entry back.
void registerPickStore(std::function<short()> provider);
void registerPickPOSStation(std::function<short()> provider);
void registerOpenReportsBrowser(std::function<void(const QString &)> provider);
void registerOpenCustodyReportsBrowser(std::function<void(const QString &)> provider);
void registerOpenDepartmentsTree(std::function<void()> provider);
void registerOpenEmployeeGroups(std::function<void()> provider);
void registerOpenEmployeesList(std::function<void()> provider);
void registerOpenSetupLists(std::function<void()> provider);
void registerTEmpChoose(std::function<QString()> provider);
void registerOpenUsersAndGroups(std::function<void()> provider);
void registerOpenGeneralOptions(std::function<void()> provider);
void registerOpenExcuter(std::function<void()> provider);
void registerSelectVendorInvoice(std::function<int(const QString &criterion)> provider);
void registerShowInvoiceDetail(
    std::function<void(int transType, int transId, int storeId)> provider);

// The money-transactions criteria dialog in the given language (Arabic when true): on OK true
// with the condition (its values quoted), the ordering and the from and to date texts; on
// Cancel false, the date texts left as they were.
bool AskMoneyTransactionsCriteria(bool arabic, QString &where, QString &orderBy, QString &dateFrom,
                                  QString &dateTo);
void registerAskMoneyTransactionsCriteria(
    std::function<bool(bool arabic, QString &where, QString &orderBy, QString &dateFrom,
                       QString &dateTo)>
        provider);

// The box every entry shows before its provider is registered.
void ShowNotAvailableYet();

} // namespace norvane::access

#pragma once
// The custody voucher preview without its window: the employee custody vouchers (cVouchers
// with their type, employee and user names, provider "CLVouchers_Preview") searched across
// days by employee, type, user, date range and deleted state, newest first; the current
// voucher's print by its type, the filtered list's print ("Rep_432", with the custody name
// as well), and the deletion of an adjustment through the server, which reverses the
// employee's ledger once, all or nothing.
//
//   VouchersPreviewCustodyModel preview;
//   CustodyVoucherFilter f;
//   f.employee = "Employee Seven";
//   preview.find(f);          // his live vouchers, newest first
//   preview.printList(f);     // the same filter printed as a list
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QObject>
#include <QString>

namespace norvane::treasury {

// What the filter panel holds. A blank text and a date or type of 0 take no part; the custody
// name narrows the printed list only.
struct CustodyVoucherFilter {
    QString employee;       // the exact name in the interface's language
    QString voucherType;    // the type box as shown; blank: no type condition
    int voucherTypeId = -1; // the type the picker chose (ChosenVoucherTypeId); -1 none
    QString custody;
    bool deleted = false;         // only deleted vouchers; else only live ones
    int dateFrom = 0, dateTo = 0; // Gregorian yyyymmdd
    bool arabic = false;          // the interface's language: which employee name is compared
};

class VouchersPreviewCustodyModel : public QObject
{
    Q_OBJECT
public:
    static inline const QString ScreenKey = QStringLiteral("CLVouchers_Preview");
    static inline const QString FormName = QStringLiteral("VouchersPreviewCustody");

    explicit VouchersPreviewCustodyModel(QObject *parent = nullptr);

    data::DataSet db;
    data::DataSource ds;

    // The user the list is kept to (SelectedUserId); 0 for all users.
    qint32 SelectedUserId = 0;

    // Find's condition on V = cVouchers and C = Employees, every value through the literal
    // helper or as a number.
    QString findCondition(const CustodyVoucherFilter &f) const;
    // The list's statement: item 1, the condition, newest first.
    QString statement(const CustodyVoucherFilter &f) const;
    // Opens the list; false when the server refused the statement (its message shown, the
    // list left closed).
    bool find(const CustodyVoucherFilter &f);
    // Print List's own condition on the unaliased cVouchers and Employees, the custody name
    // taking part as a LIKE whose wildcards match themselves.
    QString listCondition(const CustodyVoucherFilter &f) const;
    // Closes the list and clears the user filter.
    void clear();

    bool hasCurrent() const;
    // The current voucher is an adjustment (type 2), the only kind this screen deletes.
    bool currentIsAdjustment() const;
    // The current voucher's print by its type (nothing for a cheque or card draw, or a row
    // without a number).
    void printSelected();
    // The filtered list through PrintCustodyVoucherList, with the user filter.
    void printList(const CustodyVoucherFilter &f);
    // Deletes the current adjustment: the Delete right (else the refusal box), the question
    // (No by default), then the server's deletion; its refusal is shown. The list stays as it
    // was until the next Find. True when the voucher was deleted.
    bool deleteCurrent();
};

} // namespace norvane::treasury

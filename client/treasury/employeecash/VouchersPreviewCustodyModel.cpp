/*
 * Builds the SQL conditions that select employee custody vouchers, keeps the found rows open in
 * one data set and acts on the row it stands on. A search joins the screen's statement text with
 * findCondition() and opens the result; printing one voucher or deleting an adjustment then reads
 * the current row, so both do nothing until a search has brought rows. The list print does not use
 * the open rows but builds its own condition from the filter it is handed. The chosen user is kept
 * in the model, outside the filter, and enters both conditions.
 */
#include "client/treasury/employeecash/VouchersPreviewCustodyModel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/DateDisplay.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/treasury/employeecash/CashDayPanel.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"
#include "library/components/browsers/BrowserItems.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"

namespace norvane::treasury {

namespace {

const clientui::ScreenTexts &previewTexts()
{
    return clientui::ScreenTexts::of(VouchersPreviewCustodyModel::ScreenKey);
}

// The conditions both of the screen's filters share: the employee's exact name in the
// interface's language, the type the picker chose, the date range.
void addCommonConditions(const CustodyVoucherFilter &f, const QString &employees,
                         const QString &vouchers, QString &cri)
{
    // Quoting is the same on both engines.
    const db::Dialect sql(db::Engine::SQLite);
    // Trimming only decides whether the box counts as blank; the literal holds the text as given,
    // spaces included.
    if (!f.employee.trimmed().isEmpty())
        shared::AddCriteria(employees + (f.arabic ? u".Name_a = " : u".Name_e = ")
                                + sql.quoteLiteral(f.employee),
                            cri);
    // A type typed by hand without a choice has no number to compare with.
    if (!f.voucherType.trimmed().isEmpty() && f.voucherTypeId >= 0)
        shared::AddCriteria(
            vouchers + QStringLiteral(".Voucher_type = ") + QString::number(f.voucherTypeId), cri);
    // Dates are plain yyyymmdd numbers, so comparing them as integers follows the calendar. Both
    // ends are inclusive and independent: 20240101 to 20240131 gives >= 20240101 and <= 20240131,
    // and an end left at 0 leaves that side open.
    if (f.dateFrom > 0)
        shared::AddCriteria(
            vouchers + QStringLiteral(".Voucher_date >= ") + QString::number(f.dateFrom), cri);
    if (f.dateTo > 0)
        shared::AddCriteria(
            vouchers + QStringLiteral(".Voucher_date <= ") + QString::number(f.dateTo), cri);
}

} // namespace

// The header declares db before ds, so db is already constructed when ds takes its address; keep
// that order.
VouchersPreviewCustodyModel::VouchersPreviewCustodyModel(QObject *parent)
    : QObject(parent), db(this), ds(&db, this)
{
    db.setObjectName(QStringLiteral("db"));
    ds.setObjectName(QStringLiteral("ds"));
    // Dates as dates, amounts with their decimals (blank for 0).
    db.afterOpen = [](data::DataSet &rows) {
        clientui::ShowAsDate(rows.findField(fld::Voucher_date));
        clientui::ShowAsDate(rows.findField(fld::Voucher_dateH));
        // A column the statement does not bring back is passed over. Only the displayed text is
        // replaced; the field's value stays the number.
        for (const char16_t *money : {u"Credits", u"Debits"})
            if (data::Field *f = rows.findField(QString::fromUtf16(money)))
                f->onGetText = [](const data::Field &field, QString &text, bool) {
                    text = DayFigureText(field.asCurrency());
                };
    };
}

// Each part goes through AddCriteria, which gathers them in cri. User 7, live vouchers and a start
// of 20240101 give the parts (V.User_id=7), (V.Deleted=0) and V.Voucher_date >= 20240101.
QString VouchersPreviewCustodyModel::findCondition(const CustodyVoucherFilter &f) const
{
    QString cri;
    if (SelectedUserId != 0)
        shared::AddCriteria(QStringLiteral("(V.User_id=") + QString::number(SelectedUserId) + u')',
                            cri);
    // Added in either state, so the condition is not empty even with a blank filter; statement()
    // puts its Where in front without testing.
    shared::AddCriteria(
        f.deleted ? QStringLiteral("(V.Deleted=1)") : QStringLiteral("(V.Deleted=0)"), cri);
    addCommonConditions(f, QStringLiteral("C"), QStringLiteral("V"), cri);
    return cri;
}

// Item 1 must name its tables V and C and stop before any Where of its own, as both follow here.
// Voucher_id orders the vouchers of one day, the higher number first.
QString VouchersPreviewCustodyModel::statement(const CustodyVoucherFilter &f) const
{
    return previewTexts().msg1(1) + QStringLiteral(" Where ") + findCondition(f)
           + QStringLiteral(" ORDER BY V.Voucher_date DESC, V.Voucher_id DESC");
}

// EAbort has its own handler ahead of the general one, so it ends the search without a message
// box; other exceptions are shown.
bool VouchersPreviewCustodyModel::find(const CustodyVoucherFilter &f)
{
    try {
        if (dataaccess::OpenQuery(db, ScreenKey, statement(f)))
            return true;
    } catch (const n47::EAbort &) {
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
    }
    // Reached on a refusal and after either exception, so the rows of an earlier search do not
    // stay on show under the new filter.
    db.close();
    return false;
}

// With deleted set, user 7 and an end of 20240131 the parts are (cVouchers.Deleted=1),
// (cVouchers.User_id=7) and cVouchers.Voucher_date <= 20240131. The full table names must match
// those in the list print's statement, so this text cannot be exchanged with findCondition()'s.
QString VouchersPreviewCustodyModel::listCondition(const CustodyVoucherFilter &f) const
{
    const db::Dialect sql(db::Engine::SQLite);
    QString cri;
    shared::AddCriteria(f.deleted ? QStringLiteral("(cVouchers.Deleted=1)")
                                  : QStringLiteral("(cVouchers.Deleted=0)"),
                        cri);
    if (SelectedUserId != 0)
        shared::AddCriteria(
            QStringLiteral("(cVouchers.User_id=") + QString::number(SelectedUserId) + u')', cri);
    if (!f.custody.trimmed().isEmpty())
        shared::AddCriteria(
            sql.likeCondition(QStringLiteral("cVouchers.Asset_name"), f.custody, true, true), cri);
    addCommonConditions(f, QStringLiteral("Employees"), QStringLiteral("cVouchers"), cri);
    return cri;
}

// Emptying the window's boxes alone would leave the next search kept to the last chosen user.
void VouchersPreviewCustodyModel::clear()
{
    SelectedUserId = 0;
    db.close();
}

bool VouchersPreviewCustodyModel::hasCurrent() const
{
    return db.isActive() && !db.isEmpty();
}

bool VouchersPreviewCustodyModel::currentIsAdjustment() const
{
    // The row test comes first, so the type is read only when there is a row to read it from.
    return hasCurrent() && db.fieldByName(fld::Voucher_type)->asInteger() == 2;
}

void VouchersPreviewCustodyModel::printSelected()
{
    if (!hasCurrent())
        return;
    const qint32 id = db.fieldByName(fld::Voucher_id)->asInteger();
    if (id <= 0)
        return;
    // Type 1 is split further by ExpenseType: voucher 52 of type 1 prints as an expense outlay
    // when ExpenseType is nonzero and as a plain outlay when it is 0.
    switch (db.fieldByName(fld::Voucher_type)->asInteger()) {
    case 0:
        PrintCustodyCollectVoucher(id);
        break;
    case 1:
        if (db.fieldByName(fld::ExpenseType)->asInteger() != 0)
            PrintCustodyExpenseOutlay(id);
        else
            PrintCustodyOutlayVoucher(id);
        break;
    case 2:
        PrintCustodyAdjustVoucher(id);
        break;
    case 3:
        PrintCustodyCashDeposit(id);
        break;
    case 4:
        PrintCustodyCashDraw(id);
        break;
    case 5:
        PrintCustodyInsuranceCollect(id);
        break;
    case 6:
        PrintCustodyInsuranceOutlay(id);
        break;
    case 7:
        PrintCustodyInsuranceDeposit(id);
        break;
    case 8:
        PrintCustodyInsuranceDraw(id);
        break;
    default: // the cheque and card draws print from the cash book
        break;
    }
}

void VouchersPreviewCustodyModel::printList(const CustodyVoucherFilter &f)
{
    // The user travels twice, inside the condition and as an argument of its own.
    PrintCustodyVoucherList(listCondition(f), SelectedUserId);
}

bool VouchersPreviewCustodyModel::deleteCurrent()
{
    if (!currentIsAdjustment())
        return false;
    // Checked after the type and before the question, so nobody is asked to confirm a deletion
    // they have no right to make.
    clientui::RequireDeleteRight(ScreenKey);
    // Taken before the question opens, so the voucher named there is the one sent to the server,
    // whatever row is current afterwards.
    const qint32 id = db.fieldByName(fld::Voucher_id)->asInteger();
    const auto &labels = frames::card::CardLabels::of(ScreenKey);
    const QString question = n47::BiStr(labels.arabic(QStringLiteral("deleteQuestion")),
                                        labels.english(QStringLiteral("deleteQuestion")));
    if (!n47::Sure(question + QString::number(id)))
        return false;
    // The server marks the adjustment and takes it back out of the employee's ledger in one
    // unit; one already deleted is refused ("not found").
    auto &admin = access::MethodAdminClient();
    // The 2 is the adjustment type that currentIsAdjustment() tests for; the two must stay the
    // same.
    if (!admin.DeleteVoucher(access::CurrentUser().User_ID, 2, id)) {
        n47::ShowError(admin.ErrorMessage());
        return false;
    }
    return true;
}

} // namespace norvane::treasury

#include "moc_VouchersPreviewCustodyModel.cpp"

/*
 * Shows one day's custody vouchers beside the day's figures and starts the work on them. The
 * window takes date and user from its panel and passes them to the model, which fills the list and
 * then the balances; the window writes the balances on the panel and sets its buttons by the
 * current row. Edit, delete and print take the voucher from the row the data set stands on at that
 * moment. The model keeps the last date and user, so the balances can be read again after a
 * deletion without asking the panel.
 */
#include "client/treasury/employeecash/CashBookCustody.h"

#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardRights.h"
#include "client/frames/document/DocScreen.h"
#include "client/treasury/employeecash/EmployeeCashBoxVouchers.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "client/treasury/employeecash/EmployeeCashVouchers.h"
#include "client/treasury/employeecash/VoucherAdjust.h"
#include "client/treasury/employeecash/VoucherCollect.h"
#include "client/treasury/employeecash/VoucherExpenseOutlay.h"
#include "client/treasury/employeecash/VoucherOutlay.h"
#include "client/treasury/employeecash/VouchersPreviewCustody.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>
#include <QGridLayout>

namespace norvane::treasury {

namespace {

using Type = CustodyVoucherType;

// The List statement and the messages are looked up under the same screen key as the book's
// rights.
const clientui::ScreenTexts &bookTexts()
{
    return clientui::ScreenTexts::of(CustodyCashBookModel::ScreenKey);
}

// A new voucher of a screen guarded by the book's Add right.
std::function<void()> added(const std::function<void()> &open)
{
    // The right is asked for at the click, not when the button is built. Its result is not looked
    // at, so a refusal must leave by exception for open() to be skipped. The opener is captured by
    // copy, because the caller's temporary function is gone by the time of the click.
    return [open] {
        frames::card::requireCardRight(CustodyCashBookModel::ScreenKey, QStringLiteral("Add"));
        open();
    };
}

} // namespace

// ---- the model

CustodyCashBookModel::CustodyCashBookModel(QObject *parent)
    : QObject(parent), m_db(this), m_ds(&m_db, this)
{
    // Done before the first open, since the date and money display is attached by the data set's
    // afterOpen handler. m_db is declared before m_ds, so the source is given a data set that is
    // already constructed.
    SetUpDayList(m_db, QStringLiteral("Voucher_date"), QStringLiteral("Pay_method"));
}

QString CustodyCashBookModel::listSql(int date, qint32 userId)
{
    // DayListCriteria puts "V." before the column names, so the List statement must give the
    // voucher table the alias V. For load(20240115, 2) the criteria hold V.Voucher_date=20240115
    // and V.User_id=2; for user 0 the second of these is left out.
    const QString where = DayListCriteria(QStringLiteral("Voucher_type"),
                                          QStringLiteral("Voucher_date"), date, userId);
    return bookTexts().sql(
        QStringLiteral("List"),
        {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{where})}});
}

bool CustodyCashBookModel::load(int date, qint32 userId)
{
    // Kept before anything can fail, so a later loadBalances asks for the same day and user as
    // this call.
    m_date = date;
    m_userId = userId;
    try {
        // A refused statement was shown and leaves the list empty; the figures still come.
        if (!dataaccess::OpenQuery(m_db, ScreenKey, listSql(date, userId)))
            m_db.close();
        // If this throws, m_balances keeps its earlier value, and the false answer tells the
        // window not to show it as the new day's.
        m_balances = ComputeBalances(date, userId);
        return true;
    } catch (const n47::EAbort &) {
        // This handler stands first, so an abort ends the load without a message while other
        // exceptions show their text.
        return false;
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

// Works on the date and user kept by load, so load must have run first. On a failure the text is
// shown and the earlier figures stay.
void CustodyCashBookModel::loadBalances()
{
    try {
        m_balances = ComputeBalances(m_date, m_userId);
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
    }
}

bool CustodyCashBookModel::hasVoucher() const
{
    // isActive is asked first because load closes the data set after a refused statement.
    return m_db.isActive() && !m_db.isEmpty();
}

bool CustodyCashBookModel::isDeleted() const
{
    // hasVoucher guards the field access: with a closed or empty list the answer is false and no
    // field is read.
    return hasVoucher() && m_db.fieldByName(fld::Deleted)->asInteger() != 0;
}

namespace {

// Transfers are made and undone by the transfer screens only: message 8 and the silent abort.
void refuseTransfer(data::DataSet &db)
{
    // Either flag alone is enough to refuse. The refusal leaves by exception, so callers simply go
    // on after the call; they must have checked hasVoucher, since the current row is read here.
    if (db.fieldByName(fld::Is_Transfer)->asInteger() != 0
        || db.fieldByName(fld::Is_insTransfer)->asInteger() != 0)
        n47::RaiseError(bookTexts().message(CashBookCustodyMsg::Transfer));
}

} // namespace

void CustodyCashBookModel::editCurrent()
{
    // The right comes before the test for a row, so a user without it is refused on an empty list
    // too.
    frames::card::requireCardRight(ScreenKey, QStringLiteral("Edit"));
    if (!hasVoucher())
        return;
    refuseTransfer(m_db);
    const int id = m_db.fieldByName(fld::Voucher_id)->asInteger();
    // A null Cust_id is passed on as a zero amount. Only collect and outlay take the employee
    // along; deposit and draw are opened by number alone.
    const data::Field *cust = m_db.fieldByName(fld::Cust_id);
    const Currency employee = cust->isNull() ? Currency() : cust->asCurrency();
    switch (Type(m_db.fieldByName(fld::Voucher_type)->asInteger())) {
    case Type::Collect:
        OpenCustodyCollectVoucher(id, employee);
        break;
    case Type::Outlay:
        OpenCustodyOutlayVoucher(id, employee);
        break;
    case Type::Deposit:
        OpenCustodyCashDeposit(id);
        break;
    case Type::Draw:
        OpenCustodyCashDraw(id);
        break;
    default:
        break;
    }
}

bool CustodyCashBookModel::deleteCurrent()
{
    frames::card::requireCardRight(ScreenKey, QStringLiteral("Delete"));
    if (!hasVoucher())
        return false;
    refuseTransfer(m_db);
    // Type, number and name are copied from the row before the question, so the voucher the user
    // confirms is the one deleted even if the current row changes meanwhile.
    const int type = m_db.fieldByName(fld::Voucher_type)->asInteger();
    const int id = m_db.fieldByName(fld::Voucher_id)->asInteger();
    const QString typeName =
        m_db.fieldByName(n47::IsRightToLeft() ? u"VoucherTypeNameA" : u"VoucherTypeNameE")
            ->asString();
    // The type name and number take the place of "@" in the message: a type named "Draw" with
    // number 27 reads "Draw 27". Answering no returns false before anything is changed.
    if (!n47::Sure(bookTexts()
                       .message(CashBookCustodyMsg::ConfirmDelete)
                       .replace(u'@', typeName + u' ' + QString::number(id))))
        return false;
    bool deleted = false;
    if (type == int(Type::ChequeDraw) || type == int(Type::CardDraw)) {
        // These draws post to no ledger: the mark alone, only on a live voucher.
        // The server lets exactly this statement through under the book's Delete right.
        deleted = dataaccess::RemoteExec(
            QStringLiteral("Update cVouchers Set Deleted = 1 Where (Voucher_type = %1) And"
                           " (Voucher_id = %2) And (Deleted = 0)")
                .arg(type)
                .arg(id));
    } else {
        // The server marks it and takes its amounts back out of the ledgers, all or nothing;
        // it refuses a box that would fall below zero or a voucher already deleted.
        auto &admin = access::MethodAdminClient();
        // A refusal comes back as false, so its text is fetched from the same client right after
        // the call.
        deleted = admin.DeleteVoucher(access::CurrentUser().User_ID, type, id);
        if (!deleted)
            n47::ShowError(admin.ErrorMessage());
    }
    // By now the voucher is deleted, so the answer stays true even if reading the figures fails;
    // loadBalances shows that failure itself.
    if (deleted)
        loadBalances();
    return deleted;
}

void CustodyCashBookModel::printCurrent()
{
    if (!hasVoucher())
        return;
    const int id = m_db.fieldByName(fld::Voucher_id)->asInteger();
    // The cast accepts whatever number is stored, because the enum is based on int. Adjustment (2)
    // has no case and would print nothing; DayListCriteria leaves that type out of the list.
    switch (Type(m_db.fieldByName(fld::Voucher_type)->asInteger())) {
    case Type::Collect:
        PrintCustodyCollectVoucher(id);
        break;
    case Type::Outlay:
        // Expense outlays are stored under the same type as employee outlays, so ExpenseType picks
        // the form: 0 prints the employee outlay, another value the expense outlay.
        if (m_db.fieldByName(fld::ExpenseType)->asInteger() != 0)
            PrintCustodyExpenseOutlay(id);
        else
            PrintCustodyOutlayVoucher(id);
        break;
    case Type::Deposit:
        PrintCustodyCashDeposit(id);
        break;
    case Type::Draw:
        PrintCustodyCashDraw(id);
        break;
    case Type::ChequeDraw:
        PrintCustodyChequeDraw(id);
        break;
    case Type::CardDraw:
        PrintCustodyCardDraw(id);
        break;
    default:
        break;
    }
}

// ---- the window

TCashBookCustody::TCashBookCustody(QWidget *parent)
    : DayBookWindow(FormName, CustodyCashBookModel::ScreenKey, parent)
{
    setMinimumSize(960, 640);
    QWidget *bar = toolBar();
    CashDayPanel *day = panel();
    btnPrintV =
        DayButton(bar, "btnPrintV", QStringLiteral("Print Voucher"), QStringLiteral("طباعة السند"),
                  QKeySequence(Qt::CTRL | Qt::Key_V), [this] { m_book.printCurrent(); });
    // Prints the whole day, not the current row. Date and user are read from the panel at the
    // click, so they follow later changes of day.
    btnPrint = DayButton(bar, "btnPrint", QStringLiteral("Print"), QStringLiteral("طباعة"),
                         QKeySequence(Qt::CTRL | Qt::Key_P),
                         [day] { PrintCustodyCashBook(day->date(), day->userId()); });
    DayButton(bar, "btnFind", QStringLiteral("Find"), QStringLiteral("بحث"),
              QKeySequence(Qt::Key_F3), [] { OpenCustodyVoucherPreview(); });
    // btnUser is read through this at the click; while the handler is being built the member is
    // not assigned yet.
    btnUser =
        DayButton(bar, "btnUser", QStringLiteral("User"), QStringLiteral("المستخدم"),
                  QKeySequence(Qt::CTRL | Qt::Key_U), [this, day] { day->popUserMenu(btnUser); });
    btnDel = DayButton(bar, "btnDel", QStringLiteral("Delete"), QStringLiteral("إلغاء"),
                       QKeySequence(), [this] {
                           // False covers an empty list, a "no" and a server refusal; the panel
                           // then keeps its figures.
                           if (m_book.deleteCurrent())
                               panel()->showBalances(m_book.balances());
                       });
    btnEdit = DayButton(bar, "btnEdit", QStringLiteral("Edit "), QStringLiteral("تعديل "),
                        QKeySequence(), [this] { m_book.editCurrent(); });
    // The picker starts at the server's day, not at the day shown.
    DayButton(bar, "btnDate", QStringLiteral("Date"), QStringLiteral("التاريخ"),
              QKeySequence(Qt::CTRL | Qt::Key_D), [day] { day->pickDay(ServerDay()); });
    DayButton(bar, "btnNext", QStringLiteral("Next"), QStringLiteral("التالي"),
              QKeySequence(Qt::Key_Plus), [day] { day->nextDay(); });
    DayButton(bar, "btnPrior", QStringLiteral("Prior"), QStringLiteral("السابق"),
              QKeySequence(Qt::Key_Minus), [day] { day->priorDay(); });
    DayButton(bar, "btnRefresh", QStringLiteral("Refresh"), QStringLiteral("تنشيط"),
              QKeySequence(Qt::CTRL | Qt::Key_F5), [this] { load(); });
    DayButton(bar, "btnClose", QStringLiteral("Close"), QStringLiteral("إغلاق"),
              QKeySequence(Qt::Key_Escape), [this] { close(); });

    // The new vouchers, under the toolbar in two rows; the two expense screens check their
    // own rights.
    auto *news = new QWidget(this);
    news->setObjectName(QStringLiteral("NewVouchers"));
    // An empty key sequence makes DayButton set no hot key.
    const QKeySequence none;
    // Number 0 asks for a new voucher, and the empty Currency names no employee.
    const QList<n47::TsDBSpeedButtonMod *> newButtons{
        DayButton(news, "btnExpenceoutlay", QStringLiteral("Expences  Debits advise"),
                  QStringLiteral("سند سحب مصروفات"), none,
                  [] { OpenCustodyExpenseOutlay(0, Currency()); }),
        DayButton(news, "btnCashExpenceDraw", QStringLiteral("Cash Expence Draw"),
                  QStringLiteral("سحب مصروفات نقدى"), none, [] { OpenCustodyExpenseDraw(0); }),
        DayButton(news, "btnCardDraw", QStringLiteral("Custody Card  Check out"),
                  QStringLiteral("تسليم   عهدة إئتمان"), none,
                  added([] { OpenCustodyCardDraw(0); })),
        DayButton(news, "btnchequeDraw", QStringLiteral("Custody Cheque Check out"),
                  QStringLiteral("تسليم عهدة  شيك"), none,
                  added([] { OpenCustodyChequeDraw(0); })),
        DayButton(news, "btnEmpAdjust", QStringLiteral("Emp Custody Adjust"),
                  QStringLiteral("تسوية عهدة  موظف"), none,
                  added([] { OpenCustodyAdjustVoucher(0, Currency()); })),
        DayButton(news, "BtnEmpDraw", QStringLiteral("Emp  Custody Check out"),
                  QStringLiteral("تسليم عهدة موظف"), none,
                  added([] { OpenCustodyOutlayVoucher(0, Currency()); })),
        DayButton(news, "BtnEmpDeposit", QStringLiteral("Emp Custody Check in"),
                  QStringLiteral("استلام عهدة  موظف"), none,
                  added([] { OpenCustodyCollectVoucher(0, Currency()); })),
        DayButton(news, "BtnDraw", QStringLiteral(" Custody Check out"),
                  QStringLiteral("تسليم  عهدة"), none, added([] { OpenCustodyCashDraw(0); })),
        DayButton(news, "BtnDeposit", QStringLiteral("Custody Check in"),
                  QStringLiteral("استلام  عهدة"), none, added([] { OpenCustodyCashDeposit(0); }))};
    auto *grid = new QGridLayout(news);
    grid->setContentsMargins(0, 0, 0, 0);
    // The news widget had no layout while the buttons were made, so DayButton placed none of them
    // and the grid does it here, five to a row. BtnDraw, at index 7, lands in row 1, column 2.
    for (qsizetype i = 0; i < newButtons.size(); ++i)
        grid->addWidget(newButtons.at(i), int(i / 5), int(i % 5));
    // Position 2 follows the caption band and the toolbar that DayBookTop adds, as long as those
    // two stand first. The cast holds only while the window's layout is a box layout.
    static_cast<QBoxLayout *>(layout())->insertWidget(2, news);

    // Each entry gives the label key, the English field, the Arabic field and the width. Equal
    // field names make a column that does not change with the language.
    finish(&m_book.source(), {{"Voucher_date", "Voucher_date", "Voucher_date", 80},
                              {"VoucherTypeName", "VoucherTypeNameE", "VoucherTypeNameA", 170},
                              {"Voucher_id", "Voucher_id", "Voucher_id", 50},
                              {"Asset_name", "Asset_name", "Asset_name", 92},
                              {"CustName", "CustNameE", "CustNameA", 135},
                              {"PaymentMethodName", "PaymentMethodName", "PaymentMethodName", 106},
                              {"Credits", "Credits", "Credits", 60},
                              {"Debits", "Debits", "Debits", 65},
                              {"ExpenceTypeName", "ExpenceTypeNameE", "ExpenceTypeNameA", 100}});
}

TCashBookCustody::~TCashBookCustody()
{
    // m_book is destroyed before the base class deletes the child widgets, so the list is released
    // while its data set and source still exist.
    releaseList();
}

n47::TsDBSpeedButtonMod *TCashBookCustody::button(const QString &name) const
{
    // Searches nested widgets too, so the buttons of the new-voucher rows are found; an unknown
    // name gives null.
    return findChild<n47::TsDBSpeedButtonMod *>(name);
}

void TCashBookCustody::load()
{
    // Date 0 means no day is set yet, so nothing is asked of the server.
    if (panel()->date() == 0)
        return;
    if (m_book.load(panel()->date(), panel()->userId()))
        panel()->showBalances(m_book.balances());
    // Runs after a failed load as well, so the buttons match whatever the list now holds.
    showRow();
}

void TCashBookCustody::showRow()
{
    DayBookWindow::showRow();
    // DayButton leaves its buttons enabled whatever the list holds, so the ones that need a
    // voucher are switched here. Delete is also off for a voucher already deleted.
    const bool any = m_book.hasVoucher();
    btnEdit->setEnabled(any);
    btnPrint->setEnabled(any);
    btnDel->setEnabled(any && !m_book.isDeleted());
    btnPrintV->setEnabled(any && m_book.db().state() == data::DataSetState::Browse);
}

QWidget *OpenCustodyCashBook()
{
    return clientui::OpenScreen(TCashBookCustody::FormName, CustodyCashBookModel::ScreenKey,
                                clientui::OpenRight::Silent,
                                [] { return new TCashBookCustody(); });
}

void installCustodyCashBook()
{
    // The command goes through OpenCustodyCashBook, so it meets the same right check as a direct
    // call; the returned window is dropped.
    access::InstallOpener(TCashBookCustody::FormName, [] { OpenCustodyCashBook(); });
}

} // namespace norvane::treasury

#include "moc_CashBookCustody.cpp"

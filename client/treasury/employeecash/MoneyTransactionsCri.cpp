/*
 * Asks for the filters of a money transactions list and turns them into the text of an SQL
 * condition and its order. The constructor builds the boxes, fills the lists and puts today in
 * both dates. Ok or Enter leads to OkClick, which keeps the date texts and calls BuildCriteria; a
 * refusal there leaves the dialog open, success closes it with Cri and SQLOrder filled.
 * AskMoneyTransactionsCriteria runs the dialog and copies the results out before it is destroyed.
 * installMoneyTransactionsCriteria registers that function as a hook and has to run before the
 * hook is used.
 */
#include "client/treasury/employeecash/MoneyTransactionsCri.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/management/AskForRange.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/picker/GeneralSearch.h"
#include "common/shared/DateFormats.h"
#include "common/shared/SharedTypes.h"
#include "library/components/browsers/BrowserItems.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/controls/ui/N52Ctrls.h"
#include "platform/db/Dialect.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <optional>

namespace norvane::treasury {

using frames::picker::GeneralSearchList;
using frames::picker::SearchList;

using clientui::ScreenTexts;

namespace {

// One table of texts, found by this key, gives the captions, the SQL of the lists and the
// refusals.
const ScreenTexts &criteriaTexts()
{
    return ScreenTexts::of(QStringLiteral("Money_transactions_CRI"));
}

// Message ids of the dialog's table.
namespace MoneyCriMsg {
enum : int { SelectVoucherType = 3, IncorrectDate = 18 };
}

// The names used here and in BuildCriteria (secUsers, cVoucherTypes, PayMethods, C, V) must be
// tables or aliases of the query that takes these texts.
const QString kCriteriaOrder =
    QStringLiteral("secUsers.User_name ,cVoucherTypes.Name_e,  V.Voucher_id asc");

// The chosen item's key as a number; empty when no item is chosen.
std::optional<qint64> chosenKey(const n52::Tk52LookupCombo *list)
{
    // Zero can be a real key (Voucher_type 0 is Collect), so "nothing chosen" travels as nullopt
    // and not as 0. Blank or non-numeric data fails toLongLong and ends the same way.
    bool ok = false;
    const qint64 key = list->Data().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(key) : std::nullopt;
}

// The digits of a number box (0 when there are none).
qint64 boxNumber(const n47::Tk47Edit *box)
{
    QString digits;
    for (QChar c : box->text())
        if (c.isDigit())
            digits += c;
    // Cut to 18 digits because the largest qint64 has 19, and a number beyond it would make
    // toLongLong return 0. An empty string also gives 0, which BuildCriteria reads as no limit on
    // the voucher numbers.
    return digits.left(18).toLongLong();
}

n47::Tk47Edit *digitsBox(QWidget *parent, const char *name)
{
    auto *box = new n47::Tk47Edit(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSizeStep(0);
    // Only digits are typed; the decimal point and every other key are dropped.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\d*)")), box));
    return box;
}

n47::Tk47Edit *textBox(QWidget *parent, const char *name)
{
    auto *box = new n47::Tk47Edit(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSizeStep(0);
    return box;
}

n47::Tk47EditButton *buttonBox(QWidget *parent, const char *name)
{
    auto *box = new n47::Tk47EditButton(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSizeStep(0);
    return box;
}

n52::Tk52LookupCombo *listBox(QWidget *parent, const char *name, const QString &sqlName,
                              const QString &key, const QString &nameA, const QString &nameE)
{
    auto *list = new n52::Tk52LookupCombo(parent);
    list->setObjectName(QLatin1String(name));
    list->setFixedSizeStep(0);
    // sqlName is a name in the text table, not a statement; sqlTemplate finds the SQL behind it.
    // The key column has to hold whole numbers, since chosenKey treats anything else as no choice.
    dialogs::FillLookupCombo(*list, criteriaTexts().sqlTemplate(sqlName), key, nameA, nameE);
    return list;
}

} // namespace

TMoneytransactionsCRI::TMoneytransactionsCRI(bool arabic, QWidget *parent)
    : QDialog(parent), m_arabic(arabic)
{
    setObjectName(QStringLiteral("MoneytransactionsCRI"));
    setModal(true);
    const ScreenTexts &t = criteriaTexts();
    auto *header = management::HeaderPanel(this, t.captionA(), t.captionE());

    xCustID = digitsBox(this, "xCustID");
    CustomerName = buttonBox(this, "CustomerName");
    CustomerName->setHotKey(QKeySequence(Qt::CTRL | Qt::Key_D));
    VoucherTypeID = listBox(this, "VoucherTypeID", QStringLiteral("VoucherTypes"),
                            QStringLiteral("Voucher_type"), QStringLiteral("Name_a"),
                            QStringLiteral("Name_e"));
    PayMethodID =
        listBox(this, "PayMethodID", QStringLiteral("PayMethods"), QStringLiteral("Pay_method"),
                QStringLiteral("Name_a"), QStringLiteral("Name_e"));
    User_id = listBox(this, "User_id", QStringLiteral("Users"), QStringLiteral("User_id"),
                      QStringLiteral("User_name"), QStringLiteral("User_name"));
    expenseTypeID =
        listBox(this, "expenseTypeID", QStringLiteral("ExpenseTypes"), QStringLiteral("Item_id"),
                QStringLiteral("Name_a"), QStringLiteral("Name_e"));
    FromDate = buttonBox(this, "FromDate");
    ToDate = buttonBox(this, "ToDate");
    FromVoucherID = digitsBox(this, "FromVoucherID");
    ToVoucherID = digitsBox(this, "ToVoucherID");
    xCustody = textBox(this, "xCustody");

    btnOk = dialogs::DialogButton(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("Ok"),
                                  QKeySequence(Qt::Key_Return));
    btnCancel = dialogs::DialogButton(this, "btnCancel", QStringLiteral("إهمال"),
                                      QStringLiteral("Cancel"), QKeySequence(Qt::Key_Escape));
    connect(btnOk, &QAbstractButton::clicked, this, &TMoneytransactionsCRI::OkClick);
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(CustomerName, &n47::Tk47EditButton::buttonClicked, this,
            &TMoneytransactionsCRI::PickEmployee);
    connect(FromDate, &n47::Tk47EditButton::buttonClicked, this,
            [this] { PickDateInto(FromDate, pDate1); });
    connect(ToDate, &n47::Tk47EditButton::buttonClicked, this,
            [this] { PickDateInto(ToDate, pDate2); });

    // Two columns of labelled boxes.
    struct Row {
        const char *label;
        const char *arabicCaption, *englishCaption;
        QWidget *box;
    };
    // The boxes must exist by now, as the rows copy their pointers. The order of this array
    // decides which boxes stand side by side.
    const Row rows[] = {{"LCustID", "كود الموظف :", "Emp  Id :", xCustID},
                        {"LCustomerName", "اسم الموظف", "Employee Name :", CustomerName},
                        {"LVoucherType", "نوع الحركة :", "VoucherType :", VoucherTypeID},
                        {"LPayMethod", "طريقة السداد :", "Pay Method :", PayMethodID},
                        {"LUser", "اسم المستخدم :", "User ID :", User_id},
                        {"LExpenseType", "نوع المصروفات :", "Expense Type :", expenseTypeID},
                        {"LFromDate", "من تاريخ :", "From Date :", FromDate},
                        {"LToDate", "الى تاريخ :", "To Date :", ToDate},
                        {"LFromVoucher", "من رقم سند :", "From Voucher ID :", FromVoucherID},
                        {"LToVoucher", "الى رقم سند :", "To Voucher ID :", ToVoucherID},
                        {"LCustody", "العهدة", "Custody", xCustody}};
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row &r = rows[i];
        // Two entries share a grid row, each with a label column and a box column: entry 3
        // (LPayMethod) gets row 1, columns 2 and 3, and entry 10 (LCustody) stands alone in row 5,
        // columns 0 and 1.
        const int row = i / 2, column = (i % 2) * 2;
        fields->addWidget(management::BiLabel(this, r.label, QString::fromUtf8(r.arabicCaption),
                                              QString::fromUtf8(r.englishCaption)),
                          row, column);
        r.box->setMinimumWidth(150);
        fields->addWidget(r.box, row, column + 1);
    }
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 0);
    body->addLayout(fields);
    body->addStretch();
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    setFixedSize(565, 310);

    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter);
    t.loadInto(*Fx);
    Fx->SetLang(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    Fx->SetLangLocked(true);
    Fx->BeforeOpen = [this](QObject *, bool &) { theme::RestyleForm(this, true); };

    // Today in both date boxes, in the program's date form.
    const int today = shared::TodayInt();
    const QString todayText = shared::DateIntToText(today);
    FromDate->setText(todayText);
    ToDate->setText(todayText);
    // Each date is kept twice: pDate1 and pDate2 are the numbers that go into the condition,
    // Datestart and DateEnd the texts handed back to the caller. Left as it opens, the dialog asks
    // for today alone.
    pDate1 = pDate2 = today;
    Datestart = DateEnd = todayText;

    // The form sees keys first: Enter answers, Esc cancels, Ctrl+D searches the employees.
    ui::addFormKeyHandler(this, [this](QKeyEvent *e) {
        // Enter on the keypad carries Qt's keypad modifier, so only Shift, Ctrl and Alt are kept;
        // comparing the raw modifiers with NoModifier would turn that key away. Shift+Enter is
        // still passed on.
        const Qt::KeyboardModifiers mods =
            e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (mods == Qt::ControlModifier && e->key() == Qt::Key_D) {
            PickEmployee();
            return true;
        }
        if (mods != Qt::NoModifier)
            return false;
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OkClick();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            return false;
        }
    });
}

TMoneytransactionsCRI::~TMoneytransactionsCRI()
{
    // The handler's lambda holds this dialog's pointer, so it must not outlive the dialog.
    ui::removeFormKeyHandlers(this);
}

QString TMoneytransactionsCRI::Msg(int id) const
{
    return criteriaTexts().message(id, m_arabic);
}

void TMoneytransactionsCRI::PickEmployee()
{
    QVariant key;
    QString name;
    // Only the name is taken: key is not used and xCustID stays as it was, so a code typed there
    // still adds its own condition. The search gets the same language flag by which BuildCriteria
    // picks the name column.
    if (GeneralSearchList(SearchList::Employees, key, name, m_arabic))
        CustomerName->setText(name);
}

void TMoneytransactionsCRI::PickDateInto(n47::Tk47EditButton *box, int &date)
{
    // The calendar starts on today whatever the box holds. A cancel, or a day of zero or less,
    // leaves both the box and its date as they were.
    int day = shared::TodayInt();
    if (!dialogs::PickDate(day, false) || day <= 0)
        return;
    date = day;
    box->setText(shared::DateIntToText(day));
}

void TMoneytransactionsCRI::BuildCriteria()
{
    // Quoting is the same on both engines.
    const db::Dialect sql(db::Engine::SQLite);
    const auto blank = [](const QLineEdit *box) { return box->text().trimmed().isEmpty(); };
    // A typed date is read in the program's date form.
    const auto readDate = [&](n47::Tk47EditButton *box, int &date) {
        // A blank box means no limit on that side. The date keeps its old number then, so the
        // conditions below must test the returned flag and not pDate1 or pDate2.
        if (blank(box))
            return false;
        const int typed = shared::TextToDateInt(box->text());
        // RaiseError leaves by an exception, so an unreadable date is not stored and no condition
        // is built from it.
        if (typed <= 0)
            n47::RaiseError(Msg(MoneyCriMsg::IncorrectDate), box);
        date = typed;
        return true;
    };
    const bool fromDate = readDate(FromDate, pDate1);
    const bool toDate = readDate(ToDate, pDate2);

    QString cri = QStringLiteral(" ");
    if (const auto key = chosenKey(PayMethodID))
        shared::AddCriteria(QStringLiteral("PayMethods.Pay_method = ") + QString::number(*key),
                            cri);
    // The name has to match whole, in the column of the dialog's language. quoteLiteral keeps an
    // apostrophe inside the name from ending the SQL literal.
    if (!blank(CustomerName))
        shared::AddCriteria(QStringLiteral("C.") + (m_arabic ? u"Name_A" : u"Name_E")
                                + QStringLiteral(" = ") + sql.quoteLiteral(CustomerName->text()),
                            cri);
    if (!blank(xCustody))
        shared::AddCriteria(
            sql.likeCondition(QStringLiteral("v.Asset_name"), xCustody->text(), true, true), cri);
    if (!blank(xCustID))
        shared::AddCriteria(QStringLiteral("C.Emp_ID = ") + QString::number(boxNumber(xCustID)),
                            cri);
    if (fromDate)
        shared::AddCriteria(QStringLiteral(" V.Voucher_date >=") + QString::number(pDate1), cri);
    if (toDate)
        shared::AddCriteria(QStringLiteral(" V.Voucher_date <= ") + QString::number(pDate2), cri);
    if (const auto key = chosenKey(User_id))
        shared::AddCriteria(
            QStringLiteral("  (v.user_id = ") + QString::number(*key) + QStringLiteral(") "), cri);
    if (const auto key = chosenKey(expenseTypeID))
        shared::AddCriteria(QStringLiteral("  (v.ExpenseType = ") + QString::number(*key)
                                + QStringLiteral(") "),
                            cri);
    const auto voucherType = chosenKey(VoucherTypeID);
    if (voucherType)
        shared::AddCriteria(QStringLiteral("V.Voucher_type = ") + QString::number(*voucherType),
                            cri);
    const qint64 from = boxNumber(FromVoucherID), to = boxNumber(ToVoucherID);
    QString numbers;
    // Both ends are included. 10 and 20 give V.Voucher_ID >=10 And V.Voucher_ID <=20; 50 in the
    // first box alone gives >=50, and 50 in the second alone gives <=50.
    if (from > 0 && to > 0 && from < to)
        numbers = QStringLiteral("  V.Voucher_ID >=") + QString::number(from)
                  + QStringLiteral(" And V.Voucher_ID <=") + QString::number(to);
    else if (from > 0 && to == 0)
        numbers = QStringLiteral(" V.Voucher_ID >=") + QString::number(from);
    else if (to > 0 && from == 0)
        numbers = QStringLiteral(" V.Voucher_ID <=") + QString::number(to);
    if (!numbers.isEmpty()) {
        // A limit on voucher numbers is refused until a voucher type is chosen. The test is on the
        // optional and not on the key, so type 0 counts as chosen.
        if (!voucherType)
            n47::RaiseError(Msg(MoneyCriMsg::SelectVoucherType), VoucherTypeID);
        shared::AddCriteria(numbers, cri);
    }
    // With no box filled only the deleted test stays: "( )" is no condition.
    Cri = cri.trimmed().isEmpty() ? QStringLiteral("(V.Deleted=0)")
                                  : u'(' + cri + QStringLiteral(")AND (V.Deleted=0)");
    // Set at the end, as Cri is, after every check that can throw, so a refused attempt leaves the
    // earlier results unchanged.
    SQLOrder = kCriteriaOrder;
}

void TMoneytransactionsCRI::OkClick()
{
    // The texts are kept as typed, before BuildCriteria has read them, but the caller gets them
    // only once the dialog is accepted. A cleared box leaves the earlier text in place.
    if (!FromDate->text().isEmpty())
        Datestart = FromDate->text();
    if (!ToDate->text().isEmpty())
        DateEnd = ToDate->text();
    // Qt does not support an exception leaving a slot, so everything thrown as std::exception ends
    // here. A refusal by RaiseError arrives as a silent abort with its message already shown;
    // other errors are shown now.
    try {
        BuildCriteria();
    } catch (const std::exception &e) {
        // The refusal was shown; the dialog stays open.
        if (!ui::isSilentAbort(e))
            n47::ShowError(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

bool AskMoneyTransactionsCriteria(bool arabic, QString &where, QString &orderBy, QString &dateFrom,
                                  QString &dateTo)
{
    where.clear();
    // Both texts are emptied before the dialog opens, so after Cancel the caller finds them empty,
    // while dateFrom and dateTo keep what they held.
    orderBy.clear();
    TMoneytransactionsCRI dialog(arabic, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    where = dialog.Cri;
    orderBy = dialog.SQLOrder;
    dateFrom = dialog.Datestart;
    dateTo = dialog.DateEnd;
    return true;
}

void installMoneyTransactionsCriteria()
{
    // The lambda captures nothing, so it does not depend on the life of a dialog.
    access::registerAskMoneyTransactionsCriteria(
        [](bool arabic, QString &where, QString &orderBy, QString &dateFrom, QString &dateTo) {
            return AskMoneyTransactionsCriteria(arabic, where, orderBy, dateFrom, dateTo);
        });
}

} // namespace norvane::treasury

#include "moc_MoneyTransactionsCri.cpp"

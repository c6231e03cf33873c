/*
 * Lists the vouchers of one day with their totals and lets the user step through days and add,
 * edit, delete or print vouchers. The model holds the date, and every move to another day goes
 * through setDate(), which stores it and loads. A completed load emits loaded, which makes the
 * window rewrite its footer, and a change of row emits moved, which updates the Delete button.
 * Deletion is left to the server and the list is then read again. Editing takes place in separate
 * editors, and the day is reloaded when the window becomes active again.
 */
#include "client/treasury/DailyTrans.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/treasury/DailyTransPrints.h"
#include "client/treasury/VoucherEditors.h"
#include "client/treasury/employeecash/CashDayPanel.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/skins/SkinnedControls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

namespace norvane::treasury {

namespace {

const clientui::ScreenTexts &dayTexts()
{
    return clientui::ScreenTexts::of(DailyTransModel::ScreenKey);
}

const frames::card::CardLabels &dayLabels()
{
    return frames::card::CardLabels::of(DailyTransModel::ScreenKey);
}

// A day moved by `days`: in the Hijri calendar when the settings use it.
int movedDay(int date, int days)
{
    // The setting is not enough: the date itself must be Hijri too, so a Gregorian date stays
    // Gregorian. The days are added on a QDate, which takes care of month and year ends: 20240131
    // moved by 1 gives 20240201. For a Hijri date the result is swapped back at the end.
    const bool hijri = shared::SetupData().UseHijri && n47::IsHijri(date);
    const QDate day = n47::DateIntToDateTime(date);
    // A number that is no valid day is returned unchanged, so stepping from it stays where it is.
    if (!day.isValid())
        return date;
    const int moved = n47::DateToInt(day.addDays(days));
    return hijri ? n47::SwapCalendarDate(moved) : moved;
}

} // namespace

// ---- the model

DailyTransModel::DailyTransModel(QObject *parent) : QObject(parent), m_db(this), m_ds(&m_db, this)
{
    m_db.setObjectName(QStringLiteral("db"));
    m_db.afterScroll = [this](data::DataSet &) { emit moved(); };
    // The display functions are attached after each open, when the fields can be looked up by
    // name. They change only the text shown; the field values remain amounts.
    m_db.afterOpen = [](data::DataSet &db) {
        for (const char16_t *money : {u"Credits", u"Debits"})
            db.fieldByName(QString::fromUtf16(money))->onGetText = [](const data::Field &field,
                                                                      QString &text, bool) {
                text = DayFigureText(field.asCurrency());
            };
    };
}

bool DailyTransModel::setDate(int date)
{
    // Stored before loading because load() reads m_date. It stays set when the load fails, so a
    // later reload() asks for the same day.
    m_date = date;
    return load();
}

bool DailyTransModel::load()
{
    try {
        if (!dataaccess::OpenQuery(
                m_db, ScreenKey,
                dayTexts().sql(QStringLiteral("Day"), {{QStringLiteral("day"), m_date}})))
            return false;
        // A condition on the Vouchers table, used for both sums. The totals are added up by the
        // server under this condition and not from the rows of the list, so a deleted voucher can
        // be listed and counted without being in the totals.
        const QString live =
            dayTexts().sql(QStringLiteral("LiveOfDay"), {{QStringLiteral("day"), m_date}});
        m_debits =
            dataaccess::RemoteDSum(QStringLiteral("Vouchers"), QStringLiteral("Debits"), live);
        m_credits =
            dataaccess::RemoteDSum(QStringLiteral("Vouchers"), QStringLiteral("Credits"), live);
        // Emitted only when the rows and both sums have been read, so the footer is not written
        // from a half-finished load.
        emit loaded();
        return true;
    } catch (const n47::EAbort &) {
        // An abort ends the load without a box here; other exceptions are shown with their text.
        return false;
    } catch (const std::exception &e) {
        n47::ShowError(QStringLiteral("DailyTrans: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void DailyTransModel::reload()
{
    // The key is taken before the load, since reopening the list loses the current row. Type and
    // number are both needed because numbers run separately for each type: deposit 12 (type 3) and
    // draw 12 (type 4) can stand on the same day. With no current voucher the key is empty and no
    // search follows.
    const QVariantList key = hasVoucher()
                                 ? QVariantList{m_db.fieldByName(fld::Trans_type)->value(),
                                                m_db.fieldByName(fld::Trans_id)->value()}
                                 : QVariantList();
    if (load() && !key.isEmpty())
        m_db.locate(QStringLiteral("Trans_type;Trans_id"), key);
}

void DailyTransModel::priorDay()
{
    setDate(movedDay(m_date, -1));
}

void DailyTransModel::nextDay()
{
    setDate(movedDay(m_date, 1));
}

int DailyTransModel::count() const
{
    // A list that is not open counts as 0 rows.
    return m_db.isActive() ? m_db.recordCount() : 0;
}

bool DailyTransModel::hasVoucher() const
{
    return m_db.isActive() && !m_db.isEmpty();
}

bool DailyTransModel::isDeleted() const
{
    // hasVoucher() comes first, so the field is read only when there is a row.
    return hasVoucher() && m_db.fieldByName(fld::Deleted)->asInteger() != 0;
}

// The voucher type is the index into the table, so the order of the names matters: 3 gives
// "Voucher_Deposit" and 4 gives "Voucher_Draw". A type outside 0 to 7 falls back to the right of
// this screen.
QString DailyTransModel::deleteKey(int transType)
{
    static const char *const keys[] = {"Cust_Pay",        "Cust_Outlay",  "Cust_Adjust",
                                       "Voucher_Deposit", "Voucher_Draw", "Vendor_Pay",
                                       "Vendor_Outlay",   "Vendor_Adjust"};
    return transType >= 0 && transType < 8 ? QString::fromLatin1(keys[transType]) : ScreenKey;
}

bool DailyTransModel::deleteCurrent()
{
    // Checks run from the cheapest to the question: no voucher, an already deleted one or a
    // missing Delete right answer false without a message, while a posted voucher raises an error.
    // The user is asked only when all of these have passed.
    if (!hasVoucher() || isDeleted())
        return false;
    // Type and number are copied now, as the right, the question and the server call all need
    // them.
    const int type = m_db.fieldByName(fld::Trans_type)->asInteger();
    const int id = m_db.fieldByName(fld::Trans_id)->asInteger();
    if (!access::HasRight(deleteKey(type), QStringLiteral("Delete")))
        return false;
    if (m_db.fieldByName(fld::Posted)->asInteger() != 0)
        n47::RaiseError(dayTexts().message(DailyTransMsg::Posted));
    const QString typeName =
        m_db.fieldByName(n47::IsRightToLeft() ? u"TransTypeA" : u"TransTypeE")->asString();
    if (!n47::Sure(dayTexts().message(DailyTransMsg::ConfirmDelete) + u' ' + typeName + u' '
                   + QString::number(id)))
        return false;
    // The server takes the voucher's effects back and marks it deleted in one transaction.
    auto &ledger = access::CashLedgerClient();
    const bool deleted = ledger.DeleteVoucher(type, id, n47::IsRightToLeft());
    // The server's error text is shown before the list is read again.
    if (!deleted)
        n47::ShowError(ledger.ErrorMessage());
    // Read again after a refusal too, so the list shows what the server holds now. The answer
    // still reports the deletion and not the reload.
    reload();
    return deleted;
}

// Only deposits (3) and draws (4) have an editor here; for the other types the call does nothing.
// The list is not reloaded at this point but when the window is activated again, see event().
void DailyTransModel::editCurrent()
{
    if (!hasVoucher())
        return;
    const int id = m_db.fieldByName(fld::Trans_id)->asInteger();
    switch (m_db.fieldByName(fld::Trans_type)->asInteger()) {
    case 3:
        OpenDepositEditor(id);
        break;
    case 4:
        OpenDrawEditor(id);
        break;
    default:
        break;
    }
}

// ---- the window

TDailyTrans::TDailyTrans(QWidget *parent) : QWidget(parent)
{
    setObjectName(FormName);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(640, 480);

    auto *layout = new QVBoxLayout(this);
    QWidget *bar = DayBookTop(this, layout, DailyTransModel::ScreenKey);
    DayButton(bar, "btnClose", QStringLiteral("Close"), QStringLiteral("إغلاق"),
              QKeySequence(Qt::Key_Escape), [this] { close(); });
    DayButton(bar, "btnPrior", QStringLiteral("Prior"), QStringLiteral("السابق"),
              QKeySequence(Qt::Key_Minus), [this] { m_day.priorDay(); });
    DayButton(bar, "btnNext", QStringLiteral("Next"), QStringLiteral("التالي"),
              QKeySequence(Qt::Key_Plus), [this] { m_day.nextDay(); });
    auto *date = DayButton(
        bar, "btnDate", QStringLiteral("Date"), QStringLiteral("التاريخ"),
        QKeySequence(Qt::Key_F5), [this] {
            const bool hijri = shared::SetupData().UseHijri;
            const int today = shared::TodayInt();
            // The picker starts at today, converted first when the Hijri calendar is in use. An
            // answer of 0 leaves the day as it is.
            if (const int day = dialogs::PickDate(hijri, hijri ? n47::ConvertDate(today) : today))
                m_day.setDate(day);
        });
    date->setToolTip(QStringLiteral("عرض سجلات يوم محدد"));
    // The handler reads btnAdd and AddMenu when clicked, so it does not matter that the menu is
    // created further down. The menu opens at the lower edge of the button.
    btnAdd = DayButton(
        bar, "btnAdd", QStringLiteral("Add"), QStringLiteral("إضافة"), QKeySequence(Qt::Key_F4),
        [this] { AddMenu->popup(btnAdd->mapToGlobal(QPoint(0, btnAdd->height()))); });
    DayButton(bar, "btnEdit", QStringLiteral("Edit"), QStringLiteral("تعديل"),
              QKeySequence(Qt::CTRL | Qt::Key_E), [this] { m_day.editCurrent(); });
    btnDel = DayButton(bar, "btnDel", QStringLiteral("Delete"), QStringLiteral("حذف"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { m_day.deleteCurrent(); });
    DayButton(bar, "btnPrint", QStringLiteral("Print"), QStringLiteral("طباعة"),
              QKeySequence(Qt::Key_F10), [this] { PrintDayVouchers(m_day.date()); });
    DayButton(bar, "btnRefresh", QStringLiteral("Refresh"), QStringLiteral("تحديث"),
              QKeySequence(), [this] { m_day.reload(); });
    static_cast<QBoxLayout *>(bar->layout())->addStretch();

    // The add menu: the cash box's deposit and draw, under the editors' Add rights; the
    // other vouchers have their own screens.
    AddMenu = new QMenu(this);
    AddMenu->setObjectName(QStringLiteral("AddMenu"));
    // Each entry carries its label key as data, and the handler below compares that key, so it
    // does not depend on the wording or language of the caption.
    for (const char *item : {"add.collect", "add.outlay", "add.adjust", "add.deposit", "add.draw"})
        AddMenu->addAction(dayLabels().text(QLatin1String(item)))->setData(QLatin1String(item));
    // The Add right is checked at the click: without it the entry is still shown but opens
    // nothing. Number 0 asks the editor for a new voucher.
    connect(AddMenu, &QMenu::triggered, this, [](QAction *a) {
        const QString item = a->data().toString();
        if (item == QLatin1String("add.deposit")
            && access::HasRight(TVoucherDeposit::ScreenKey, QStringLiteral("Add")))
            OpenDepositEditor(0);
        else if (item == QLatin1String("add.draw")
                 && access::HasRight(TVoucherDraw::ScreenKey, QStringLiteral("Add")))
            OpenDrawEditor(0);
    });

    G = DayGrid(this, &m_day.source(), DailyTransModel::ScreenKey,
                {{"TransType", "TransTypeE", "TransTypeA", 170},
                 {"Trans_id", "Trans_id", "Trans_id", 70},
                 {"Cust_name", "Cust_nameE", "Cust_name", 200},
                 {"Debits", "Debits", "Debits", 90},
                 {"Credits", "Credits", "Credits", 90}});
    // The filter lets eventFilter() see the grid's key presses before the grid does.
    G->installEventFilter(this);
    connect(G, &QAbstractItemView::doubleClicked, this,
            [this] { frames::card::runCardStep([this] { m_day.editCurrent(); }); });
    layout->addWidget(G, 1);

    // The footer: the day in words, the live vouchers' totals and the number of rows.
    auto *footer = new QHBoxLayout;
    DateLine = new QLabel(this);
    DateLine->setObjectName(QStringLiteral("DateLine"));
    DebitTotal = new QLabel(this);
    DebitTotal->setObjectName(QStringLiteral("DebitTotal"));
    CreditTotal = new QLabel(this);
    CreditTotal->setObjectName(QStringLiteral("CreditTotal"));
    CountLine = new QLabel(this);
    CountLine->setObjectName(QStringLiteral("CountLine"));
    footer->addWidget(DateLine, 1);
    footer->addWidget(CountLine);
    footer->addWidget(DebitTotal);
    footer->addWidget(CreditTotal);
    layout->addLayout(footer);

    // Connected after the labels and the Delete button exist, because both slots write to them,
    // and before the form is opened below, so the first load already fills the footer.
    connect(&m_day, &DailyTransModel::loaded, this, &TDailyTrans::showDay);
    connect(&m_day, &DailyTransModel::moved, this, &TDailyTrans::showCurrent);

    Fx = new n47::Tk47Form(this);
    dayTexts().loadInto(*Fx);
    // Opening loads today's vouchers; if that fails, the opening is cancelled.
    Fx->BeforeOpen = [this](QObject *, bool &cancel) {
        cancel = !m_day.setDate(shared::TodayInt());
    };
    Fx->Loaded();
    // With a main MDI area the window is placed inside it, and its frame is set to be deleted on
    // closing as well. Without one it remains a window of its own.
    if (QMdiArea *area = clientui::MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
}

TDailyTrans::~TDailyTrans()
{
    // The grid is a child widget and is deleted only by the base class, after m_day is gone, so it
    // must be detached from the data source here.
    hide();
    G->SetDataSource(nullptr);
}

void TDailyTrans::showDay()
{
    DateLine->setText(u' ' + shared::DateIntToLongText(m_day.date()) + u' ');
    DebitTotal->setText(u' ' + DayFigureText(m_day.debits()));
    CreditTotal->setText(u' ' + DayFigureText(m_day.credits()));
    CountLine->setText(u' ' + dayTexts().message(DailyTransMsg::RecordCount) + u' '
                       + QString::number(m_day.count()));
    // The new day may have no vouchers or start on a deleted one, so the Delete button is set
    // again too.
    showCurrent();
}

void TDailyTrans::showCurrent()
{
    // Uses the same two conditions with which deleteCurrent() starts; the right and the posted
    // state are checked only when deleting.
    btnDel->setEnabled(m_day.hasVoucher() && !m_day.isDeleted());
}

bool TDailyTrans::eventFilter(QObject *watched, QEvent *event)
{
    // Enter (without Shift) edits the voucher, as a double click does.
    if (watched == G && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & Qt::ShiftModifier) && m_day.hasVoucher()) {
            // Answering true keeps the key from the grid. On an empty day this branch is not taken
            // and the grid handles Enter itself.
            frames::card::runCardStep([this] { m_day.editCurrent(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Both reactions wait until a day is set, as date 0 means there is nothing to show yet. The event
// is passed on to QWidget in every case, so its normal handling is kept.
bool TDailyTrans::event(QEvent *event)
{
    // The footer is written in the interface's language.
    if (event->type() == QEvent::LayoutDirectionChange && m_day.date() != 0)
        showDay();
    // Back from an editor: the day again, on the same voucher.
    if (event->type() == QEvent::WindowActivate && m_day.date() != 0)
        m_day.reload();
    return QWidget::event(event);
}

void registerDailyTrans()
{
    // The command only names the screen and how to create it; OpenScreen checks the open right
    // and, with Silent, is asked to refuse without a message.
    access::RegisterProc(QStringLiteral("DailyTrans"), [] {
        clientui::OpenScreen(TDailyTrans::FormName, DailyTransModel::ScreenKey,
                             clientui::OpenRight::Silent, [] { return new TDailyTrans(); });
    });
    access::RegisterScreen(DailyTransModel::ScreenKey,
                           dayLabels().english(QStringLiteral("title")),
                           dayLabels().arabic(QStringLiteral("title")));
}

} // namespace norvane::treasury

#include "moc_DailyTrans.cpp"

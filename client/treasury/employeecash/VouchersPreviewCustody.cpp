/*
 * Builds the custody voucher list window: a toolbar, a filter panel and a grid over the model's
 * data source. FindVouchers gathers the boxes through filter() and hands them to the model, whose
 * rows the grid shows. The chosen user travels apart from the filter, in the model's
 * SelectedUserId. Data source signals, searching and clearing bring the button states up to date.
 * Printing one voucher and deleting are left to the model, which works on its current row.
 */
#include "client/treasury/employeecash/VouchersPreviewCustody.h"

#include "client/foundation/dialogs/TwinDateBoxes.h"
#include "client/foundation/management/AskForRange.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/frames/picker/GeneralSearch.h"
#include "client/treasury/employeecash/CashDayPanel.h"
#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace norvane::treasury {

using frames::picker::GeneralSearchList;
using frames::picker::SearchList;

namespace {

using Model = VouchersPreviewCustodyModel;

const frames::card::CardLabels &previewLabels()
{
    return frames::card::CardLabels::of(Model::ScreenKey);
}

// One key, the same as the object name of the box it describes, finds the caption in both
// languages.
n47::Tk47Label *previewCaption(QWidget *parent, const char *key)
{
    const QString k = QLatin1String(key);
    return management::BiLabel(parent, "", previewLabels().arabic(k), previewLabels().english(k));
}

// The name boxes are created typeable and the four date boxes read-only, so a date arrives through
// the picker or chooseDate and not as free text.
n47::Tk47EditButton *pickerBox(QWidget *parent, const char *name, bool readOnly)
{
    auto *box = new n47::Tk47EditButton(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSizeStep(0);
    box->setReadOnly(readOnly);
    return box;
}

} // namespace

TVouchersPreviewCustody::TVouchersPreviewCustody(QWidget *parent) : QWidget(parent)
{
    setObjectName(Model::FormName);
    setAttribute(Qt::WA_DeleteOnClose);
    const auto &texts = clientui::ScreenTexts::of(Model::ScreenKey);
    setWindowTitle(n47::BiStr(texts.captionA(), texts.captionE()));
    auto *layout = new QVBoxLayout(this);

    // The toolbar: the panel's Find and Clear sit with the filters.
    QWidget *bar = DayBookTop(this, layout, Model::ScreenKey);
    // The button's name is also the key of its captions. DayButton takes the English text before
    // the Arabic, the reverse of BiLabel and BiCheckBox, so the order matters when a call is
    // copied.
    const auto button = [this](QWidget *owner, const char *name, const QKeySequence &key,
                               std::function<void()> click) {
        const QString k = QLatin1String(name);
        return DayButton(owner, name, previewLabels().english(k), previewLabels().arabic(k), key,
                         std::move(click));
    };
    // The menu is filled at each click, just before it opens one pixel below the button.
    btnUser = button(bar, "btnUser", QKeySequence(Qt::CTRL | Qt::Key_U), [this] {
        BuildUserMenu();
        UserMenu->popup(btnUser->mapToGlobal(QPoint(0, btnUser->height() + 1)));
    });
    btnPrintOne = button(bar, "btnPrintOne", QKeySequence(Qt::CTRL | Qt::Key_P),
                         [this] { PrintSelected(); });
    btnPrintAll = button(bar, "btnPrintAll", QKeySequence(Qt::Key_F10), [this] { PrintList(); });
    btnDelete = button(bar, "btnDelete", QKeySequence(), [this] { Delete(); });
    btnClose = button(bar, "btnClose", QKeySequence(Qt::Key_Escape), [this] { close(); });
    // The cast is unchecked and relies on DayBookTop giving the bar a box layout.
    static_cast<QBoxLayout *>(bar->layout())->addStretch();
    UserMenu = new QMenu(this);
    UserMenu->setObjectName(QStringLiteral("UserMenu"));
    // Connected once to the menu and not to its entries, so it goes on working after the entries
    // are refilled. Each entry carries its user id as data.
    connect(UserMenu, &QMenu::triggered, this, [this](QAction *a) {
        const qint32 id = a->data().toInt();
        frames::card::runCardStep([this, id] { chooseUser(id); });
    });

    // The filter panel: the names and the custody, then the dates in both calendars.
    CustomerName = pickerBox(this, "CustomerName", false);
    CustomerName->setHotKey(QKeySequence(Qt::CTRL | Qt::Key_D));
    VTypes = pickerBox(this, "VTypes", false);
    UserName = pickerBox(this, "UserName", false);
    xCustody = new n47::Tk47Edit(this);
    xCustody->setObjectName(QStringLiteral("xCustody"));
    xCustody->setFixedSizeStep(0);
    chDeleted = management::BiCheckBox(
        this, "chDeleted", previewLabels().arabic(QStringLiteral("chDeleted")),
        previewLabels().english(QStringLiteral("chDeleted")), false);
    btn_From = pickerBox(this, "btn_From", true);
    btn_to = pickerBox(this, "btn_to", true);
    btn_fromH = pickerBox(this, "btn_fromH", true);
    btn_ToH = pickerBox(this, "btn_ToH", true);
    for (auto [label, name] : {std::pair{&XFrom, "XFrom"}, std::pair{&XTo, "XTo"},
                               std::pair{&XFromH, "XFromH"}, std::pair{&XToH, "XToH"}}) {
        *label = new n47::Tk47Label(this);
        (*label)->setObjectName(QLatin1String(name));
        (*label)->setMinimumWidth(90);
    }
    auto *panel = new QGridLayout;
    panel->setHorizontalSpacing(8);
    panel->setVerticalSpacing(4);
    const std::pair<const char *, QWidget *> boxes[] = {{"CustomerName", CustomerName},
                                                        {"VTypes", VTypes},
                                                        {"UserName", UserName},
                                                        {"xCustody", xCustody}};
    // Two boxes to a row, each group taking three grid columns: i = 3 gives row 1 and column 3,
    // with the caption in column 3 and the box across 4 and 5.
    for (int i = 0; i < 4; ++i) {
        const int row = i / 2, column = (i % 2) * 3;
        panel->addWidget(previewCaption(this, boxes[i].first), row, column);
        boxes[i].second->setMinimumWidth(200);
        panel->addWidget(boxes[i].second, row, column + 1, 1, 2);
    }
    const std::tuple<const char *, n47::Tk47EditButton *, n47::Tk47Label *> dates[] = {
        {"btn_From", btn_From, XFrom},
        {"btn_fromH", btn_fromH, XFromH},
        {"btn_to", btn_to, XTo},
        {"btn_ToH", btn_ToH, XToH}};
    // The start dates share row 2 and the end dates row 3, Gregorian beside Hijri: btn_to, at i =
    // 2, lands in row 3, column 0. The box takes one column here, as its label needs the third.
    for (int i = 0; i < 4; ++i) {
        const auto &[name, box, label] = dates[i];
        const int row = 2 + i / 2, column = (i % 2) * 3;
        panel->addWidget(previewCaption(this, name), row, column);
        box->setFixedWidth(120);
        panel->addWidget(box, row, column + 1);
        panel->addWidget(label, row, column + 2);
    }
    // Columns 2 and 5 share the spare width, so the name boxes and the date labels grow while the
    // date boxes keep their 120 pixels.
    panel->setColumnStretch(2, 1);
    panel->setColumnStretch(5, 1);
    // Deleted, Find and Clear in a column beside the filters.
    auto *actionsColumn = new QWidget(this);
    auto *actions = new QVBoxLayout(actionsColumn);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addWidget(chDeleted);
    btnFind =
        button(actionsColumn, "btnFind", QKeySequence(Qt::Key_F3), [this] { FindVouchers(); });
    btnEmpty =
        button(actionsColumn, "btnEmpty", QKeySequence(Qt::CTRL | Qt::Key_R), [this] { Clear(); });
    actions->addStretch();
    auto *filters = new QHBoxLayout;
    filters->addLayout(panel, 1);
    filters->addSpacing(12);
    filters->addWidget(actionsColumn);
    layout->addLayout(filters);

    // The alignment step below finds Credits and Debits by position, 6 and 7 counted from 0;
    // adding or moving a column ahead of them means changing those numbers.
    G = DayGrid(this, &m_model.ds, Model::ScreenKey,
                {{"Voucher_date", "Voucher_date", "Voucher_date", 94},
                 {"Voucher_dateH", "Voucher_dateH", "Voucher_dateH", 84},
                 {"VoucherTypeName", "VoucherTypeNameE", "VoucherTypeNameA", 122},
                 {"Voucher_id", "Voucher_id", "Voucher_id", 76},
                 {"Asset_name", "Asset_name", "Asset_name", 113},
                 {"CustName", "CustNameE", "CustNameA", 129},
                 {"Credits", "Credits", "Credits", 94},
                 {"Debits", "Debits", "Debits", 84}});
    // Amounts on the side figures are read from.
    for (int amount : {6, 7})
        G->Columns().Items(amount)->_BiDiField()->SetAlign_e(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(G, 1);

    // Turns a picker into a slot without arguments that runs through runCardStep, as the user
    // menu's choice does.
    const auto step = [](auto work) { return [work] { frames::card::runCardStep(work); }; };
    connect(CustomerName, &n47::Tk47EditButton::buttonClicked, this,
            step([this] { pickEmployee(); }));
    connect(VTypes, &n47::Tk47EditButton::buttonClicked, this,
            step([this] { pickVoucherType(); }));
    connect(UserName, &n47::Tk47EditButton::buttonClicked, this, step([this] { pickUser(); }));
    // The pairs go in as start Gregorian, start Hijri, end Gregorian, end Hijri. The connections
    // below address them as end 0 or 1 with a Hijri flag, so btn_ToH is end 1 with true.
    m_dates = {{btn_From, XFrom}, {btn_fromH, XFromH}, {btn_to, XTo}, {btn_ToH, XToH}};
    for (const auto &[box, end, hijri] :
         {std::tuple{btn_From, 0, false}, std::tuple{btn_fromH, 0, true},
          std::tuple{btn_to, 1, false}, std::tuple{btn_ToH, 1, true}})
        connect(box, &n47::Tk47EditButton::buttonClicked, this,
                [this, end = end, hijri = hijri] { m_dates.pick(end, hijri); });
    for (auto signal : {&data::DataSource::dataSetChanged, &data::DataSource::stateChanged,
                        &data::DataSource::scrolled})
        connect(&m_model.ds, signal, this, &TVouchersPreviewCustody::showButtonStates);
    // Sets the starting state without waiting for a signal from the data source.
    showButtonStates();

    Fx = new n47::Tk47Form(this);
    texts.loadInto(*Fx);
    Fx->BeforeOpen = [this](QObject *, bool &) {
        theme::RestyleForm(this, true);
        shared::InitFormatSettings();
        for (n47::Tk47EditButton *box : {VTypes, UserName, CustomerName})
            box->clear();
    };
    Fx->Loaded();
    setMinimumSize(860, 520);
    // addSubWindow wraps this widget in a frame that becomes its parent, so the frame needs
    // delete-on-close too, or it would outlive its content. The move sets the left edge to 55 and
    // keeps the vertical place the area chose.
    if (QMdiArea *area = clientui::MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(55, sub->y());
    }
}

TVouchersPreviewCustody::~TVouchersPreviewCustody()
{
    // The grid lets go of the list before the model goes.
    hide();
    // The grid is a child widget and is deleted by the QWidget base destructor, which runs after
    // the members are gone. Detached here, it cannot reach the model's data source in between.
    G->SetDataSource(nullptr);
}

// Takes a snapshot of the boxes. The type goes as text and as the id last picked, because the box
// can also be typed in and typing does not change m_voucherTypeId. The user is not part of it.
CustodyVoucherFilter TVouchersPreviewCustody::filter() const
{
    CustodyVoucherFilter f;
    f.employee = CustomerName->text();
    f.voucherType = VTypes->text();
    f.voucherTypeId = m_voucherTypeId;
    f.custody = xCustody->text();
    f.deleted = chDeleted->Checked();
    // Only the Gregorian boxes filter.
    f.dateFrom = dialogs::TwinDateBoxes::dateOf(btn_From);
    f.dateTo = dialogs::TwinDateBoxes::dateOf(btn_to);
    f.arabic = n47::IsRightToLeft(this);
    return f;
}

// Sets a date without the picker; end is 0 for the start of the range and 1 for its end, as in the
// button connections.
void TVouchersPreviewCustody::chooseDate(int end, bool hijri, int date)
{
    m_dates.choose(end, hijri, date);
}

void TVouchersPreviewCustody::FindVouchers()
{
    m_model.find(filter());
    showButtonStates();
}

void TVouchersPreviewCustody::Clear()
{
    for (n47::Tk47EditButton *box : {CustomerName, VTypes, UserName})
        box->clear();
    xCustody->clear();
    m_dates.clear();
    // filter() copies the id whatever the box says, so an id left here would go into the next
    // search with VTypes empty. The value 0 could not mean no choice, since it is the collect
    // voucher's type.
    m_voucherTypeId = -1;
    m_model.clear();
    showButtonStates();
}

QMenu *TVouchersPreviewCustody::BuildUserMenu()
{
    FillUserMenu(UserMenu);
    return UserMenu;
}

// A choice from the menu searches at once, whereas pickUser only stores the id for the next
// search. The id is set first because filter() does not carry it.
void TVouchersPreviewCustody::chooseUser(qint32 userId)
{
    m_model.SelectedUserId = userId;
    FindVouchers();
}

// The key is dropped: the filter knows the employee only by the text in the box, picked or typed.
void TVouchersPreviewCustody::pickEmployee()
{
    QVariant key;
    QString name;
    if (GeneralSearchList(SearchList::Employees, key, name, n47::IsRightToLeft(this)))
        CustomerName->setText(name);
}

// Id and name are replaced together, and only when the search returns true; a cancelled search
// leaves the earlier choice in place.
void TVouchersPreviewCustody::pickVoucherType()
{
    QVariant key;
    QString name;
    if (GeneralSearchList(SearchList::VoucherTypes, key, name, n47::IsRightToLeft(this))) {
        m_voucherTypeId = key.toInt();
        VTypes->setText(name);
    }
}

// The id goes straight to the model. The name is there for display, as filter() does not read
// UserName.
void TVouchersPreviewCustody::pickUser()
{
    QVariant key;
    QString name;
    if (GeneralSearchList(SearchList::Users, key, name, n47::IsRightToLeft(this))) {
        m_model.SelectedUserId = key.toInt();
        UserName->setText(name);
    }
}

void TVouchersPreviewCustody::PrintSelected()
{
    m_model.printSelected();
}

// The model receives the boxes as they stand now, not as they stood at the last search.
void TVouchersPreviewCustody::PrintList()
{
    m_model.printList(filter());
}

void TVouchersPreviewCustody::Delete()
{
    m_model.deleteCurrent();
}

// Both print buttons need a current row, so an empty list disables them. Deleting is further
// limited to a current row that is an adjustment; moving from an adjustment to a collect voucher
// turns btnDelete off.
void TVouchersPreviewCustody::showButtonStates()
{
    const bool any = m_model.hasCurrent();
    btnPrintOne->setEnabled(any);
    btnPrintAll->setEnabled(any);
    btnDelete->setEnabled(m_model.currentIsAdjustment());
}

// The lambda is a factory that OpenScreen calls when it needs a new window. The cast gives null
// when OpenScreen returns null or a widget of another class, so a caller has to allow for null.
TVouchersPreviewCustody *OpenCustodyVoucherPreview()
{
    return qobject_cast<TVouchersPreviewCustody *>(
        clientui::OpenScreen(Model::FormName, Model::ScreenKey, clientui::OpenRight::Silent,
                             [] { return new TVouchersPreviewCustody(); }));
}

} // namespace norvane::treasury

#include "moc_VouchersPreviewCustody.cpp"

/*
 * Searches the assets by the criteria typed or picked in its boxes and shows the result in a grid,
 * from which it can be printed. criteria() gathers the boxes, find() hands them to the model, and
 * the grid and the print buttons follow the model's data source. The user to filter by is not part
 * of the criteria but is kept in the model, where the menu and the user search set it.
 */
#include "client/custody/assets/AssetsPreview.h"

#include "client/custody/ScreenWindow.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/dialogs/TwinDateBoxes.h"
#include "client/foundation/management/AskForRange.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/MainArea.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/frames/picker/GeneralSearch.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/controls/ui/N52Ctrls.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/ui/FormKeys.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>

#include <cmath>

namespace norvane::custody {

using clientui::ScreenTexts;

namespace {

const ScreenTexts &previewTexts()
{
    return ScreenTexts::of(AssetsPreviewModel::ScreenKey);
}

n47::Tk47Edit *previewTextBox(QWidget *parent, const char *name, bool digits = false)
{
    auto *box = new n47::Tk47Edit(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSizeStep(0);
    // The pattern also matches empty text, so the box can be left blank; it takes 0 to 9 and no
    // other digits, such as Arabic-Indic ones.
    if (digits) // only digits reach the search
        box->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\d*)")), box));
    return box;
}

n47::Tk47EditButton *previewButtonBox(QWidget *parent, const char *name)
{
    auto *box = new n47::Tk47EditButton(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSizeStep(0);
    box->setReadOnly(true);
    return box;
}

// Fills a list from one of the screen's statements. Only a statement containing ":order" is given
// that parameter: the name column of the language in use, nameA or nameE. It goes in as an
// SqlFragment because a quoted value could not name a column.
n52::Tk52LookupCombo *previewListBox(QWidget *parent, const char *name, const QString &sqlName,
                                     const QString &key, const QString &nameA,
                                     const QString &nameE)
{
    auto *list = new n52::Tk52LookupCombo(parent);
    list->setObjectName(QLatin1String(name));
    list->setFixedSizeStep(0);
    // The names in the order of the interface language.
    const QString sql =
        previewTexts().sqlItem(sqlName).text.contains(QLatin1String(":order"))
            ? previewTexts().sql(
                sqlName, {{QStringLiteral("order"),
                           QVariant::fromValue(clientui::SqlFragment{n47::BiStr(nameA, nameE)})}})
            : previewTexts().sql(sqlName);
    dialogs::FillLookupCombo(*list, sql, key, nameA, nameE);
    return list;
}

// The key of the chosen row, or nothing when the list is blank: "12" gives 12, while empty text
// does not convert and gives nullopt. An optional keeps key 0 apart from no choice.
std::optional<int> previewKey(const n52::Tk52LookupCombo *list)
{
    bool ok = false;
    const int key = list->Data().trimmed().toInt(&ok);
    return ok ? std::optional<int>(key) : std::nullopt;
}

const frames::card::CardLabels &previewLabels()
{
    return frames::card::CardLabels::of(AssetsPreviewModel::ScreenKey);
}

n47::Tk47Label *previewCaption(QWidget *parent, const QString &key)
{
    return management::BiLabel(parent, "", previewLabels().arabic(key),
                               previewLabels().english(key));
}

// The object name is also the key of the caption, so renaming a button means renaming its label.
QAbstractButton *previewButton(QWidget *parent, const char *name, const QKeySequence &key)
{
    const QString k = QString::fromLatin1(name);
    return dialogs::DialogButton(parent, name, previewLabels().arabic(k),
                                 previewLabels().english(k), key);
}

} // namespace

TAssetsPreview::TAssetsPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(AssetsPreviewModel::FormName);
    QVBoxLayout *layout = screenWindow(this, AssetsPreviewModel::ScreenKey);

    // The form key handler at the end of the constructor acts on these same keys; a key changed
    // here must be changed there too.
    btnFind = previewButton(this, "btnFind", Qt::Key_F3);
    btnClear = previewButton(this, "btnClear", Qt::CTRL | Qt::Key_R);
    btnUser = previewButton(this, "btnUser", Qt::CTRL | Qt::Key_U);
    btnPrintSelected = previewButton(this, "btnPrintSelected", Qt::CTRL | Qt::Key_P);
    btnPrintList = previewButton(this, "btnPrintList", Qt::Key_F10);
    btnClose = previewButton(this, "btnClose", Qt::CTRL | Qt::Key_F);
    auto *toolbar = new QHBoxLayout;
    for (QAbstractButton *b :
         {btnFind, btnClear, btnUser, btnPrintSelected, btnPrintList, btnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();
    layout->addLayout(toolbar);
    UserMenu = new QMenu(this);
    UserMenu->setObjectName(QStringLiteral("UserMenu"));

    xAsset_id = previewTextBox(this, "xAsset_id", true);
    xAsset_name = previewTextBox(this, "xAsset_name");
    xBar_code = previewTextBox(this, "xBar_code");
    xSerial_id = previewTextBox(this, "xSerial_id");
    xModel_id = previewTextBox(this, "xModel_id");
    xRemarks = previewTextBox(this, "xRemarks");
    xInvoice_1 = previewTextBox(this, "xInvoice_1", true);
    const QString item = QStringLiteral("Item_id"), nameA = QStringLiteral("Name_a"),
                  nameE = QStringLiteral("Name_e");
    xLocation = previewListBox(this, "xLocation", QStringLiteral("locations"), item, nameA, nameE);
    xClass = previewListBox(this, "xClass", QStringLiteral("classes"), item, nameA, nameE);
    xStatus = previewListBox(this, "xStatus", QStringLiteral("states"), item, nameA, nameE);
    // Makers and dealers have one name column, given for both languages.
    xMaker = previewListBox(this, "xMaker", QStringLiteral("makers"), QStringLiteral("Maker_id"),
                            QStringLiteral("Maker_name"), QStringLiteral("Maker_name"));
    xDealer =
        previewListBox(this, "xDealer", QStringLiteral("dealers"), QStringLiteral("Dealer_id"),
                       QStringLiteral("Dealer_name"), QStringLiteral("Dealer_name"));
    xDateFrom = previewButtonBox(this, "xDateFrom");
    xDateFromH = previewButtonBox(this, "xDateFromH");
    xDateTo = previewButtonBox(this, "xDateTo");
    xDateToH = previewButtonBox(this, "xDateToH");
    xEmployee = previewButtonBox(this, "xEmployee");
    xEmployee->setHotKey(QKeySequence(Qt::CTRL | Qt::Key_D));
    xUser = previewButtonBox(this, "xUser");
    // Goes through the members' addresses so that each new label is stored in its own member. This
    // must come before dateRows and m_dates, which copy the pointers.
    for (auto [box, name] :
         {std::pair{&lDateFrom, "lDateFrom"}, std::pair{&lDateFromH, "lDateFromH"},
          std::pair{&lDateTo, "lDateTo"}, std::pair{&lDateToH, "lDateToH"}}) {
        *box = new n47::Tk47Label(this);
        (*box)->setObjectName(QLatin1String(name));
        (*box)->setMinimumWidth(150);
    }

    // Three columns of labelled boxes, then the purchase dates.
    const std::pair<const char *, QWidget *> boxes[] = {
        {"xAsset_id", xAsset_id}, {"xAsset_name", xAsset_name},
        {"xBar_code", xBar_code}, {"xSerial_id", xSerial_id},
        {"xModel_id", xModel_id}, {"xInvoice_1", xInvoice_1},
        {"xLocation", xLocation}, {"xClass", xClass},
        {"xStatus", xStatus},     {"xMaker", xMaker},
        {"xDealer", xDealer},     {"xRemarks", xRemarks},
        {"xEmployee", xEmployee}, {"xUser", xUser}};
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(4);
    for (int i = 0; i < int(std::size(boxes)); ++i) {
        // Each box takes two grid columns, caption then box. xClass, with i = 7, lands in row 2
        // with its caption in column 2 and itself in column 3.
        const int row = i / 3, column = (i % 3) * 2;
        fields->addWidget(previewCaption(this, QLatin1String(boxes[i].first)), row, column);
        boxes[i].second->setMinimumWidth(140);
        fields->addWidget(boxes[i].second, row, column + 1);
    }
    for (int c : {1, 3, 5})
        fields->setColumnStretch(c, 1);
    layout->addLayout(fields);
    auto *dates = new QGridLayout;
    dates->setHorizontalSpacing(8);
    const std::tuple<const char *, n47::Tk47EditButton *, n47::Tk47Label *> dateRows[] = {
        {"xDateFrom", xDateFrom, lDateFrom},
        {"xDateFromH", xDateFromH, lDateFromH},
        {"xDateTo", xDateTo, lDateTo},
        {"xDateToH", xDateToH, lDateToH}};
    for (int i = 0; i < 4; ++i) {
        const auto &[name, box, text] = dateRows[i];
        // Three grid columns for each date: caption, box, label. xDateToH, with i = 3, goes to row
        // 1, columns 3 to 5, beside the Gregorian end date.
        const int row = i / 2, column = (i % 2) * 3;
        dates->addWidget(previewCaption(this, QLatin1String(name)), row, column);
        box->setFixedWidth(120);
        dates->addWidget(box, row, column + 1);
        dates->addWidget(text, row, column + 2);
    }
    dates->setColumnStretch(2, 1);
    dates->setColumnStretch(5, 1);
    layout->addLayout(dates);

    G = new n47::TsDBGridMod(this);
    G->setObjectName(QStringLiteral("G"));
    G->SetReadonly(true);
    // The caption's key, then the field for Arabic and the field for English; one field is named
    // twice where both languages show the same column.
    const std::tuple<const char *, const char *, const char *> columns[] = {
        {"Asset_id", "Asset_id", "Asset_id"},
        {"Bar_code", "Bar_code", "Bar_code"},
        {"Asset_name", "Asset_name", "Asset_name"},
        {"Location", "LocationNameA", "LocationNameE"},
        {"Maker", "Maker_name", "Maker_name"},
        {"Dealer", "Dealer_name", "Dealer_name"},
        {"Status", "StatusnameA", "StatusNameE"},
        {"Serial_id", "Serial_id", "Serial_id"},
        {"Purchase_date", "Purchase_date", "Purchase_date"}};
    for (const auto &[title, fieldA, fieldE] : columns) {
        const QString key = QStringLiteral("column.") + QLatin1String(title);
        n47::Tk47Column *c = G->Columns().Add();
        c->_BiDiField()->SetFieldName_a(QLatin1String(fieldA));
        c->_BiDiField()->SetFieldName_e(QLatin1String(fieldE));
        c->Title()->SetCaption_a(previewLabels().arabic(key));
        c->Title()->SetCaption_e(previewLabels().english(key));
    }
    G->SetDataSource(&m_model.ds);
    layout->addWidget(G, 1);

    // Wraps a piece of work so that a click runs it through runCardStep(); the returned lambda
    // holds its own copy.
    const auto step = [](auto work) { return [work] { frames::card::runCardStep(work); }; };
    connect(btnFind, &QAbstractButton::clicked, this, step([this] { find(); }));
    connect(btnClear, &QAbstractButton::clicked, this, step([this] { clear(); }));
    connect(btnUser, &QAbstractButton::clicked, this, step([this] {
                // Built anew at each press, so the menu lists what users() gives at that moment.
                buildUserMenu();
                // Below the button: at its right edge right-to-left, at the toolbar's left edge
                // else.
                const QPoint at =
                    layoutDirection() == Qt::RightToLeft
                        ? btnUser->mapToGlobal(QPoint(btnUser->width(), btnUser->height()))
                        : mapToGlobal(QPoint(0, btnUser->geometry().bottom()));
                UserMenu->popup(at);
            }));
    connect(btnPrintSelected, &QAbstractButton::clicked, this,
            step([this] { m_model.printSelected(); }));
    connect(btnPrintList, &QAbstractButton::clicked, this, step([this] { m_model.printList(); }));
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    connect(xEmployee, &n47::Tk47EditButton::buttonClicked, this,
            step([this] { searchEmployee(); }));
    connect(xUser, &n47::Tk47EditButton::buttonClicked, this, step([this] { searchUser(); }));
    // Set once the boxes and labels exist, because m_dates copies their pointers.
    m_dates = {{xDateFrom, lDateFrom},
               {xDateFromH, lDateFromH},
               {xDateTo, lDateTo},
               {xDateToH, lDateToH}};
    // end is 0 for the start of the range and 1 for its end. Both values are copied into the
    // lambda, since the bindings refer to a list that is gone after the loop.
    for (const auto &[box, end, hijri] :
         {std::tuple{xDateFrom, 0, false}, std::tuple{xDateFromH, 0, true},
          std::tuple{xDateTo, 1, false}, std::tuple{xDateToH, 1, true}})
        connect(box, &n47::Tk47EditButton::buttonClicked, this,
                [this, end = end, hijri = hijri] { m_dates.pick(end, hijri); });
    for (auto signal : {&data::DataSource::dataSetChanged, &data::DataSource::stateChanged,
                        &data::DataSource::scrolled})
        connect(&m_model.ds, signal, this, &TAssetsPreview::showButtonStates);
    // The signals bring later changes only, so the first state is set by hand.
    showButtonStates();

    // The form sees its keys first.
    ui::addFormKeyHandler(this, [this](QKeyEvent *e) {
        // Other modifiers, such as the keypad's, are masked out so that they do not hide a match.
        // Shift or Alt with a key matches neither branch, so Shift+F3 is left alone.
        const Qt::KeyboardModifiers mods =
            e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        QAbstractButton *target = nullptr;
        if (mods == Qt::NoModifier) {
            if (e->key() == Qt::Key_F3)
                target = btnFind;
            else if (e->key() == Qt::Key_F10)
                target = btnPrintList;
            else if (e->key() == Qt::Key_Escape)
                target = btnClose;
        } else if (mods == Qt::ControlModifier) {
            switch (e->key()) {
            case Qt::Key_R:
                target = btnClear;
                break;
            case Qt::Key_U:
                target = btnUser;
                break;
            case Qt::Key_P:
                target = btnPrintSelected;
                break;
            case Qt::Key_F:
                target = btnClose;
                break;
            case Qt::Key_D:
                // The employee box is not one of the buttons target can point to, so its search is
                // called directly and the key reported as handled.
                frames::card::runCardStep([this] { searchEmployee(); });
                return true;
            default:
                break;
            }
        }
        // A disabled button leaves its key unhandled, for example F10 while there is no current
        // row to print.
        if (!target || !target->isEnabled())
            return false;
        target->click();
        return true;
    });
    theme::RestyleForm(this, true);
    resize(1000, 600);
}

// The body runs before m_model is destroyed and the QWidget base after it, so whatever needs the
// model must be taken down here.
TAssetsPreview::~TAssetsPreview()
{
    // The key handler holds this window and uses its buttons, so it is removed before anything
    // else goes.
    ui::removeFormKeyHandlers(this);
    // The grid goes before the model whose rows it shows.
    delete G;
    G = nullptr;
}

// Texts go over as typed, and a list without a choice leaves its criterion unset. The user is not
// set here because chooseUser() and searchUser() put it into m_model.userFilter.
AssetCriteria TAssetsPreview::criteria() const
{
    AssetCriteria c;
    c.number = xAsset_id->text();
    c.name = xAsset_name->text();
    c.barcode = xBar_code->text();
    c.serial = xSerial_id->text();
    c.model = xModel_id->text();
    c.remarks = xRemarks->text();
    c.invoice = xInvoice_1->text();
    c.location = previewKey(xLocation);
    c.classId = previewKey(xClass);
    c.state = previewKey(xStatus);
    c.maker = previewKey(xMaker);
    c.dealer = previewKey(xDealer);
    // Only the Gregorian boxes filter.
    c.dateFrom = dialogs::TwinDateBoxes::dateOf(xDateFrom);
    c.dateTo = dialogs::TwinDateBoxes::dateOf(xDateTo);
    return c;
}

// Sets just the given box and its label, found by comparing pointers; a box that is not one of the
// four date boxes changes nothing.
void TAssetsPreview::setBoxDate(n47::Tk47EditButton *box, int date)
{
    for (const dialogs::DateBox &d : {m_dates.from, m_dates.fromH, m_dates.to, m_dates.toH})
        if (d.box == box)
            dialogs::TwinDateBoxes::setDate(d, date);
}

// Same numbering as the date buttons: end 1 with hijri true is xDateToH.
void TAssetsPreview::chooseDate(int end, bool hijri, int date)
{
    m_dates.choose(end, hijri, date);
}

void TAssetsPreview::find()
{
    if (m_model.find(criteria()))
        fitColumns();
}

void TAssetsPreview::clear()
{
    for (n47::Tk47Edit *box :
         {xAsset_id, xAsset_name, xBar_code, xSerial_id, xModel_id, xRemarks, xInvoice_1})
        box->clear();
    for (n52::Tk52LookupCombo *list : {xLocation, xClass, xStatus, xMaker, xDealer})
        list->Clear();
    m_dates.clear();
    xEmployee->clear();
    xUser->clear();
    m_employee = QVariant();
    m_model.clear();
}

void TAssetsPreview::buildUserMenu()
{
    // Emptied first, or every press would add the users once more.
    UserMenu->clear();
    // User 0 stands for all users. Two slots hang on this entry and Qt calls them in the order of
    // connecting: the search runs first, then xUser is emptied.
    QAction *all = UserMenu->addAction(AssetsPreviewModel::message(AssetsPreviewModel::AllUsers),
                                       this, [this] { chooseUser(0); });
    all->setObjectName(QStringLiteral("mAllUsers"));
    connect(all, &QAction::triggered, xUser, &QLineEdit::clear);
    UserMenu->addSeparator();
    for (const auto &[id, name] : m_model.users()) {
        // id and name are copied into the lambda, which is called after the loop's list is gone.
        // User 7 gets the object name mUser7.
        QAction *a = UserMenu->addAction(name, this, [this, id = id, name = name] {
            xUser->setText(name);
            chooseUser(id);
        });
        a->setObjectName(QStringLiteral("mUser%1").arg(id));
    }
}

void TAssetsPreview::chooseUser(int userId)
{
    // The menu calls this directly, not through step(), so runCardStep() is applied here. The
    // search starts at once with whatever the other boxes hold.
    frames::card::runCardStep([this, userId] {
        m_model.userFilter = userId;
        find();
    });
}

void TAssetsPreview::searchEmployee()
{
    QVariant key;
    QString name;
    if (frames::picker::GeneralSearchList(frames::picker::SearchList::Employees, key, name)) {
        m_employee = key;
        xEmployee->setText(name);
    }
}

void TAssetsPreview::searchUser()
{
    QVariant key;
    QString name;
    // Unlike the menu, this sets the filter without searching, so it takes effect at the next
    // find. If the picker answers false, filter and box stay as they were.
    if (frames::picker::GeneralSearchList(frames::picker::SearchList::Users, key, name)) {
        m_model.userFilter = key.toInt();
        xUser->setText(name);
    }
}

void TAssetsPreview::showButtonStates()
{
    // Both printouts depend on a current row; without one the whole-list button is disabled as
    // well.
    const bool current = m_model.hasCurrent();
    btnPrintSelected->setEnabled(current);
    btnPrintList->setEnabled(current);
}

// Every column the grid's width shared out, less 5.
void TAssetsPreview::fitColumns()
{
    const int count = G->Columns().Count();
    if (count == 0)
        return;
    // With nine columns a view 900 wide gives 100 each, less 5 is 95. At 270 the result would be
    // 25, so the lower bound of 40 applies and the columns together are wider than the view.
    const int width = int(std::lround(double(G->viewport()->width()) / count)) - 5;
    for (int i = 0; i < count; ++i)
        G->Columns().Items(i)->SetWidth(std::max(width, 40));
}

void TAssetsPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Until a search has opened the data set, the columns keep the widths they have.
    if (m_model.db.isActive())
        fitColumns();
}

TAssetsPreview *OpenAssetsPreview()
{
    // The window is made inside the factory, so none is built unless OpenScreen() calls it; a null
    // answer stays null through the cast.
    return qobject_cast<TAssetsPreview *>(
        clientui::OpenScreen(AssetsPreviewModel::FormName, AssetsPreviewModel::ScreenKey,
                             clientui::OpenRight::Silent, []() -> QWidget * {
                                 auto *screen = new TAssetsPreview;
                                 clientui::AddToMainArea(screen);
                                 return screen;
                             }));
}

} // namespace norvane::custody

#include "moc_AssetsPreview.cpp"

// The stocktaking sheet's search panel, its sort and find-item menus and the export.
#include "client/stock/stocktaking/StockTaking.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/stock/pickers/ListPickers.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/ui/Prompt.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpressionValidator>

namespace norvane::stock {

namespace {

// Runs onSpace for a Space typed without shift keys into the watched box (and swallows it).
class SpaceKey : public QObject
{
public:
    // Being a child of the box, the filter is deleted together with it, so callers create it with
    // new and need not keep the pointer.
    SpaceKey(QObject *box, std::function<void()> onSpace)
        : QObject(box), m_onSpace(std::move(onSpace))
    {
        box->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // A space typed with Shift, Ctrl or Alt is passed on to the box like other keys.
        if (key->key() != Qt::Key_Space
            || (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // An empty function is allowed: the space is then swallowed and nothing else happens,
        // which is how VendorCode uses it.
        if (m_onSpace)
            m_onSpace();
        return true;
    }

private:
    std::function<void()> m_onSpace;
};

// The Maximum policy keeps the label from growing beyond its size hint, so spare width in a row
// goes to the boxes.
n47::Tk47Label *caption(QWidget *parent, const QString &english, const QString &arabic)
{
    auto *l = new n47::Tk47Label(parent);
    l->setCaptionE(english);
    l->setCaptionA(arabic);
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return l;
}

// The rule has to match the whole text, so it needs no anchors. Rules should also accept an empty
// text: QLineEdit does not emit editingFinished while its validator finds the input unacceptable,
// and groupLeft depends on that signal to clear the group's name.
n47::Tk47Edit *box(QWidget *parent, const char *name, const QString &rule = QString())
{
    auto *e = new n47::Tk47Edit(parent);
    e->setObjectName(QLatin1String(name));
    if (!rule.isEmpty())
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(rule), e));
    return e;
}

n47::Tk47SpeedButton *button(QWidget *parent, const char *name, const QString &english,
                             const QString &arabic)
{
    auto *b = new n47::Tk47SpeedButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setCaptionE(english);
    b->setCaptionA(arabic);
    b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return b;
}

// A menu item with both captions, named as the menu's items are.
QAction *menuItem(QMenu *menu, const char *name, const QString &english, const QString &arabic,
                  std::function<void()> run)
{
    QAction *a = menu->addAction(english);
    a->setObjectName(QLatin1String(name));
    // captionsOnShow reads these two properties back by name; an action without them would be
    // shown with an empty text.
    a->setProperty("captionE", english);
    a->setProperty("captionA", arabic);
    QObject::connect(a, &QAction::triggered, menu, [run = std::move(run)] { run(); });
    return a;
}

// The language is read each time the menu is about to open, so a change of language shows at the
// next opening without rebuilding the menu.
void captionsOnShow(QMenu *menu)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        const bool arabic = n47::IsRightToLeft();
        menu->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        for (QAction *a : menu->actions())
            a->setText(a->property(arabic ? "captionA" : "captionE").toString());
    });
}

const QString Digits = QStringLiteral("[0-9]*");

} // namespace

// Creates the boxes, lays them out in two rows and connects them, then makes the two menus. It
// must run once, after xPanel1 exists, because it gives the panel its layout.
void TStockTaking::buildSearchPanel()
{
    auto *rows = new QVBoxLayout(xPanel1);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    xItem_code =
        box(xPanel1, "xItem_code", QStringLiteral("[0-9A-Za-z()\\-/:_\\x{00C1}-\\x{00ED}]*"));
    xItem_Name = box(xPanel1, "xItem_Name");
    xItemloc = box(xPanel1, "xItemloc");
    xGroup_id = box(xPanel1, "xGroup_id", Digits);
    xGroupName = box(xPanel1, "xGroupName");
    // The group's name is filled in by groupLeft from the number, so it can't be typed or focused.
    // VendorName is treated the same way and filled by vendorsChanged.
    xGroupName->setReadOnly(true);
    xGroupName->setFocusPolicy(Qt::NoFocus);
    btnGroup = button(xPanel1, "btnGroup", QStringLiteral("..."), QStringLiteral("..."));
    VendorCode = box(xPanel1, "VendorCode", QStringLiteral("[0-9,]*"));
    VendorName = box(xPanel1, "VendorName");
    VendorName->setReadOnly(true);
    VendorName->setFocusPolicy(Qt::NoFocus);
    B4 = button(xPanel1, "B4", QStringLiteral("..."), QStringLiteral("..."));
    // Never shown: this box holds the ids of the picked vendors, separated by commas, while
    // VendorCode shows their codes. The filter reads the vendors from here.
    F4 = box(xPanel1, "F4");
    F4->setVisible(false);
    F4->setEnabled(false);
    btnSearch = button(xPanel1, "btnSearch", QStringLiteral("Filter"), QStringLiteral("بحث"));
    // The casts give the list elements one common type, which the range loop over a braced list
    // requires.
    for (QWidget *w : {static_cast<QWidget *>(xItem_code), static_cast<QWidget *>(xGroup_id),
                       static_cast<QWidget *>(VendorCode)})
        w->setMaximumWidth(110);

    auto *first = new QHBoxLayout;
    auto *second = new QHBoxLayout;
    // Adding the rows to the outer layout also hands over their ownership, as they were made
    // without a parent.
    rows->addLayout(first);
    rows->addLayout(second);
    first->addWidget(caption(xPanel1, QStringLiteral("Item code"), QStringLiteral("كود الصنف")));
    first->addWidget(xItem_code);
    first->addWidget(caption(xPanel1, QStringLiteral("Item name"), QStringLiteral("اسم الصنف")));
    first->addWidget(xItem_Name, 2);
    first->addWidget(
        caption(xPanel1, QStringLiteral("Loc. on shelf "), QStringLiteral("الموقع على الرف ")));
    first->addWidget(xItemloc, 1);
    first->addWidget(btnSearch);
    second->addWidget(caption(xPanel1, QStringLiteral("Group"), QStringLiteral("المجموعة")));
    second->addWidget(xGroup_id);
    second->addWidget(btnGroup);
    second->addWidget(xGroupName, 1);
    second->addWidget(caption(xPanel1, QStringLiteral("Vendor"), QStringLiteral("مورد")));
    second->addWidget(VendorCode);
    second->addWidget(B4);
    second->addWidget(VendorName, 1);
    xPanel1->setVisible(true);

    connect(btnGroup, &QAbstractButton::clicked, this, [this] { pickGroup(); });
    new SpaceKey(xGroup_id, [this] { pickGroup(); });
    // Fires on Enter or when the box loses the focus, not on each typed digit, so there is one
    // name lookup per finished entry.
    connect(xGroup_id, &QLineEdit::editingFinished, this, [this] { groupLeft(); });
    connect(B4, &QAbstractButton::clicked, this, [this] { pickVendor(); });
    new SpaceKey(VendorCode, {});
    // Emptying the visible codes drops the hidden ids too; otherwise the filter would go on using
    // vendors the user no longer sees.
    connect(VendorCode, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            F4->clear();
    });
    // textChanged is emitted for changes made by code as well, so both pickVendor and the clearing
    // above refresh the vendor's name through this connection.
    connect(F4, &QLineEdit::textChanged, this, [this] { vendorsChanged(); });
    connect(btnSearch, &QAbstractButton::clicked, this, [this] { search(); });

    MenuItemSort = new QMenu(this);
    MenuItemSort->setObjectName(QStringLiteral("MenuItemSort"));
    // The returned handler holds its own copy of sort, so it stays valid after this method ends.
    // The language is asked for at the click and not when the menu is built.
    auto sortBy = [this](TakingSort sort) {
        return [this, sort] {
            G->setUpdatesEnabled(false);
            applyTakingSort(sheet(), sort, n47::IsRightToLeft());
            G->setUpdatesEnabled(true);
        };
    };
    menuItem(MenuItemSort, "mItemCodeAZ", QStringLiteral("Item Code A..Z"),
             QStringLiteral("كود الصنف تصاعدى"), sortBy(TakingSort::ItemCodeAZ));
    menuItem(MenuItemSort, "mItemNameAZ", QStringLiteral("Item Name A..Z"),
             QStringLiteral("اسم الصنف تصاعدى"), sortBy(TakingSort::ItemNameAZ));
    menuItem(MenuItemSort, "mItemCodeZA", QStringLiteral("Item Code Z..A"),
             QStringLiteral("كود الصنف تنازلى"), sortBy(TakingSort::ItemCodeZA));
    menuItem(MenuItemSort, "mItemNameZA", QStringLiteral("Item Name Z..A"),
             QStringLiteral("اسم الصنف تنازلى"), sortBy(TakingSort::ItemNameZA));
    captionsOnShow(MenuItemSort);
    MenuItem = new QMenu(this);
    MenuItem->setObjectName(QStringLiteral("MenuItem"));
    menuItem(MenuItem, "mItemCode", QStringLiteral("Item Code"), QStringLiteral("كود الصنف"),
             [this] { findItem(false); });
    menuItem(MenuItem, "mItemName", QStringLiteral("Item Name"), QStringLiteral("اسم الصنف"),
             [this] { findItem(true); });
    captionsOnShow(MenuItem);
}

// Vendors come from the hidden F4 box. A group box that is empty or holds no valid int gives group
// 0, since toInt returns 0 on failure.
TakingFilter TStockTaking::searchFilter() const
{
    TakingFilter f;
    f.vendors = TakingVendorsOf(F4->text());
    f.code = xItem_code->text();
    f.name = xItem_Name->text();
    f.group = xGroup_id->text().trimmed().toInt();
    f.location = xItemloc->text();
    return f;
}

// Turns the boxes into a where text and applies it to the sheet. The grid is not painted while the
// lines change and is asked to repaint once at the end.
void TStockTaking::search()
{
    G->setUpdatesEnabled(false);
    applyTakingFilter(sheet(), TakingFilterWhere(searchFilter(), n47::IsRightToLeft()));
    G->setUpdatesEnabled(true);
    G->update();
}

void TStockTaking::pickGroup()
{
    const int group = PickItemGroup(RefuseMain);
    // Zero means no group was picked, and the box then keeps what it had.
    if (group == 0)
        return;
    xGroup_id->setText(QString::number(group));
    // setText does not emit editingFinished, so the name has to be looked up by a direct call.
    groupLeft();
}

// An empty box clears the name without a query. The text is turned into an int before it enters
// the criteria: "007" asks for Group_id=7, and a number too large for an int asks for Group_id=0.
void TStockTaking::groupLeft()
{
    const QString number = xGroup_id->text().trimmed();
    if (number.isEmpty()) {
        xGroupName->clear();
        return;
    }
    try {
        xGroupName->setText(dataaccess::RemoteDLookup(
            QStringLiteral("IGroups"), model().msg(TakingMsg::GroupNameColumn),
            QStringLiteral("Group_id=") + QString::number(number.toInt())));
    } catch (const std::exception &) {
        // A failed lookup leaves the name blank without a message, and the number stays in the
        // box.
        xGroupName->clear();
    }
}

// Adds a vendor to those already picked. With 12 in F4, picking vendor 40 makes it "12,40", and
// the vendor's code is appended to VendorCode in the same way.
void TStockTaking::pickVendor()
{
    const int vendor = PickVendor(false);
    if (vendor <= 0)
        return;
    QString code;
    try {
        code = dataaccess::RemoteDLookup(QStringLiteral("Vendors"), QStringLiteral("Vendor_Code"),
                                         QStringLiteral("Vendor_id=") + QString::number(vendor));
    } catch (const std::exception &) {
        code.clear();
    }
    auto append = [](n47::Tk47Edit *e, const QString &value) {
        e->setText(e->text().isEmpty() ? value : e->text() + u',' + value);
    };
    append(F4, QString::number(vendor));
    // With the signals blocked, an empty code can't trigger the handler that clears F4 and so wipe
    // out the id appended just before.
    const QSignalBlocker keep(VendorCode);
    append(VendorCode, code);
}

// Shows a name only when exactly one vendor is picked: "12" converts to an int and is looked up,
// while "12,40" does not convert and leaves the name blank.
void TStockTaking::vendorsChanged()
{
    VendorName->clear();
    bool single = false;
    const int vendor = F4->text().trimmed().toInt(&single);
    if (!single)
        return;
    try {
        const QString name = dataaccess::RemoteDLookup(
            QStringLiteral("Vendors"),
            n47::IsRightToLeft() ? QStringLiteral("Vendor_name") : QStringLiteral("Vendor_nameE"),
            QStringLiteral("Vendor_id=") + QString::number(vendor));
        // A lookup answer of "0" is taken as no name.
        VendorName->setText(name == QStringLiteral("0") ? QString() : name);
    } catch (const std::exception &) {
        VendorName->clear();
    }
}

// Asks for a code or a name, with the same text as title and prompt, and searches the lines for it
// with outer blanks removed. Cancelling the question leaves the current line alone.
void TStockTaking::findItem(bool byName)
{
    const int ask = byName ? TakingMsg::AskName : TakingMsg::AskCode;
    QString value;
    if (!dialogs::AskForText(model().msg(ask), model().msg(ask), value, true))
        return;
    try {
        if (byName)
            findTakingItemByName(model(), value.trimmed());
        else
            findTakingItemByCode(model(), value.trimmed());
    } catch (const std::exception &e) {
        // The error box was shown; the silent abort ends here.
        if (!ui::isSilentAbort(e))
            n47::ShowError(QString::fromUtf8(e.what()));
    }
}

void TStockTaking::exportToExcel()
{
    // Checked before the file dialog, so the user is not asked for a name when there is no sheet
    // to write.
    if (!model().hasHeader())
        return;
    QString file;
    if (!clientui::SelectSaveFile(file, QStringLiteral("xlsx"),
                                  QStringLiteral("Excel files (*.xlsx)|*.xlsx")))
        return;
    QString why;
    if (!exportStockTaking(model(), file, &why)) {
        n47::ShowError(model().msg(TakingMsg::ExportFailed));
        return;
    }
    n47::ShowMsg(n47::BiStr(QStringLiteral("تم التصدير ."), QStringLiteral("Export Done.")));
}

} // namespace norvane::stock

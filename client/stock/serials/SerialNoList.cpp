/*
 * Shows the serial numbers of one document line in a modal dialog, with a button bar above an
 * editable grid. The buttons and the grid share the data source of m_list, so they act on the same
 * current row, and the rules for changes stay in SerialList. The rows are read when the form is
 * about to open, not in the constructor. The count label is fed by countChanged, which fires after
 * each read, save and delete.
 */
#include "client/stock/serials/SerialNoList.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/ui/Prompt.h"

#include <QBoxLayout>

namespace norvane::stock {

namespace {

// Makes one bar button and ties it to the data source. The action says what a click does to the
// dataset, and the enabled rule says in which state it can be clicked. Buttons with atUserOnClick
// get their handler from SetOnClick afterwards.
n47::TsDBSpeedButtonMod *button(QWidget *owner, QBoxLayout *row, const char *name,
                                const QString &english, const QString &arabic,
                                const QKeySequence &key, data::DataSource *source,
                                n47::TxActionType action, n47::TxEnabledWhenType enabled)
{
    auto *b = new n47::TsDBSpeedButtonMod(owner);
    b->setObjectName(QLatin1String(name));
    b->setCaptionE(english);
    b->setCaptionA(arabic);
    // The key is added to the hint in both languages, as in "Find [F3]" or "Refresh [Ctrl+F5]". A
    // button without a key gets neither hotkey nor hint here.
    if (!key.isEmpty()) {
        b->setHotKey(key);
        b->setHintE(english + QStringLiteral(" [") + key.toString() + u']');
        b->setHintA(arabic + QStringLiteral(" [") + key.toString() + u']');
    }
    b->Set_DataSource(source);
    b->Set_DataAction(action);
    b->Set_EnabledWhen(enabled);
    row->addWidget(b);
    return b;
}

} // namespace

TSerialNoList::TSerialNoList(int storeId, int transType, int transId, const QString &itemId,
                             int rowId, QWidget *parent)
    : QDialog(parent), m_list(storeId, transType, transId, itemId, rowId)
{
    setObjectName(QStringLiteral("TSerialNoList"));
    // The dialog deletes itself on closing, so it has to be created with new and its pointer is
    // dead once exec() returns.
    setAttribute(Qt::WA_DeleteOnClose);
    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter | n47::FoSavePosition | n47::FoSaveSize | n47::FoAutoFree);
    clientui::ScreenTexts::of(SerialList::ScreenKey).loadInto(*Fx);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    data::DataSource *ds = &m_list.ds;
    // Add and Delete belong to browsing, Save and Undo to editing, so a row in progress has to be
    // saved or undone before another is added. Delete also needs a row to be present.
    btnAdd = button(this, bar, "btnAdd", QStringLiteral("Add"), QStringLiteral("إضافة"), {}, ds,
                    n47::atAdd, n47::txBrowsing);
    btnSave = button(this, bar, "btnSave", QStringLiteral("Save"), QStringLiteral("حفظ"), {}, ds,
                     n47::atSave, n47::txEditing);
    btnUndo = button(this, bar, "btnUndo", QStringLiteral("Undo"), QStringLiteral("تراجع"), {}, ds,
                     n47::atCancel, n47::txEditing);
    btnDelete = button(this, bar, "btnDelete", QStringLiteral("Delete"), QStringLiteral("حذف"), {},
                       ds, n47::atDelete, n47::txBrowsingNotEmpty);
    btnFind = button(this, bar, "btnFind", QStringLiteral("Find"), QStringLiteral("بحث"),
                     QKeySequence(Qt::Key_F3), ds, n47::atUserOnClick, n47::txAllways);
    btnFind->SetOnClick([this] { findSerial(); });
    btnRefresh =
        button(this, bar, "btnRefresh", QStringLiteral("Refresh"), QStringLiteral("تحديث"),
               QKeySequence(Qt::CTRL | Qt::Key_F5), ds, n47::atUserOnClick, n47::txAllways);
    btnRefresh->SetOnClick([this] { m_list.refresh(); });
    bar->addStretch();
    k47Label1 = new n47::Tk47Label(this);
    k47Label1->setObjectName(QStringLiteral("k47Label1"));
    bar->addWidget(k47Label1);
    // Escape is bound to this button, so the key and a click both leave through close().
    btnClose = button(this, bar, "btnClose", QStringLiteral("Exit"), QStringLiteral("خروج"),
                      QKeySequence(Qt::Key_Escape), ds, n47::atUserOnClick, n47::txAllways);
    btnClose->SetOnClick([this] { close(); });
    layout->addLayout(bar);

    G = new n47::TsDBGridMod(this);
    G->setObjectName(QStringLiteral("G"));
    G->SetOptions(n47::dgEditing | n47::dgTitles | n47::dgColLines | n47::dgRowLines | n47::dgTabs
                  | n47::dgAlwaysShowSelection | n47::dgCancelOnExit);
    // Each row gives field, English title, Arabic title and read-only flag. Item_id is locked
    // because SerialList fills it in for new rows; the serial is what the user types.
    for (auto [field, english, arabic, readOnly] :
         {std::tuple{"Item_id", "Item_ID", "رقم الصنف", true},
          std::tuple{"SerialN0", "Serial", "السيريال", false}}) {
        n47::Tk47Column *c = G->Columns().Add();
        c->SetFieldName(QLatin1String(field));
        // The titles are decoded as UTF-8 because the Arabic ones do not fit Latin-1, which is
        // enough for the field names.
        c->Title()->SetCaption_e(QString::fromUtf8(english));
        c->Title()->SetCaption_a(QString::fromUtf8(arabic));
        c->SetReadonly(readOnly);
        c->Set_AutoSize(true);
    }
    G->SetDataSource(ds);
    layout->addWidget(G, 1);
    resize(420, 360);

    // Connected before the first read, so the count sent by open() already reaches the label.
    connect(&m_list, &SerialList::countChanged, this,
            [this](int count) { k47Label1->setText(QString::number(count)); });
    Fx->BeforeOpen = [this](QObject *, bool &cancel) {
        theme::RestyleForm(this, true);
        // A failed read cancels the opening; the error has been shown by then, and the user is
        // spared an empty grid.
        cancel = !m_list.open();
    };
    // Called last, when the buttons, the grid and the BeforeOpen handler are all in place.
    Fx->Loaded();
}

void TSerialNoList::findSerial()
{
    QString serial;
    // Leaving the prompt without an answer ends the search, and the current row stays where it
    // was.
    if (!dialogs::AskForText(m_list.msg(SerialMsg::Find), m_list.msg(SerialMsg::SerialNo), serial,
                             false))
        return;
    // After a miss, with its message already shown by find(), the focus goes back to the grid. A
    // hit has moved the current row, which the grid follows through the shared data source.
    if (!m_list.find(serial))
        G->setFocus();
}

void ShowLineSerials(int Store, int TransType, int TransId, const QString &ItemId, int RowId)
{
    auto *dialog = new TSerialNoList(Store, TransType, TransId, ItemId, RowId);
    // Blocks until the dialog closes; nothing may use the pointer after this call.
    dialog->exec();
}

void registerLineSerials()
{
    // Registered under the same key that SerialList uses for its rights checks, texts and saves,
    // so the two must stay equal.
    access::RegisterScreen(SerialList::ScreenKey, QStringLiteral("Item Serials"),
                           QStringLiteral("سيريال الاصناف"));
}

} // namespace norvane::stock

#include "moc_SerialNoList.cpp"

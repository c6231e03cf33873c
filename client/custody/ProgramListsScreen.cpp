/*
 * Puts an ItemListsModel into a window with the masters' grid above the items' grid and a toolbar
 * bound to the items. OpenItemLists() builds the window, lets the model open its data and shows
 * the window only when that succeeds; installItemLists() makes both screens reachable. The
 * controls work on the model's data sources, so they must be gone before the model is.
 */
#include "client/custody/ProgramListsScreen.h"

#include "client/custody/ScreenWindow.h"

#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/access/Hooks.h"
#include "client/foundation/ui/MainArea.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>

namespace norvane::custody {

using frames::card::Button;
using frames::card::CardLabels;

namespace {

// Builds a grid whose columns show the same field in both languages and change only their
// captions. These are looked up as prefix plus field: "item." and "Name_a" give "item.Name_a".
n47::TsDBGridMod *namesGrid(QWidget *window, const char *name, const CardLabels &labels,
                            const QString &prefix, const QStringList &fields)
{
    auto *grid = new n47::TsDBGridMod(window);
    grid->setObjectName(QString::fromLatin1(name));
    for (const QString &field : fields) {
        n47::Tk47Column *c = grid->Columns().Add();
        c->_BiDiField()->SetFieldName_a(field);
        c->_BiDiField()->SetFieldName_e(field);
        c->Title()->SetCaption_a(labels.arabic(prefix + field));
        c->Title()->SetCaption_e(labels.english(prefix + field));
        c->SetWidth(field.startsWith(u"Name") ? 220 : 50);
        // The Arabic name keeps to the right in the English layout as well.
        if (field == u"Name_a")
            c->_BiDiField()->SetAlign_e(Qt::AlignRight);
    }
    return grid;
}

} // namespace

TItemListsScreen::TItemListsScreen(const ItemListsScreen &screen, QWidget *parent)
    : QWidget(parent), m_model(screen)
{
    setObjectName(screen.formName);
    const CardLabels &labels = CardLabels::of(screen.key);
    QVBoxLayout *layout = screenWindow(this, screen.key);

    // Bound to the items, so Add, Save and Cancel act on G2's rows, not on the masters.
    const auto made = frames::card::buildCardToolbar(
        this, layout, {Button::Add, Button::Del, Button::Save, Button::Cancel, Button::Close},
        frames::card::Esc::CancelsFirst, &m_model.itemsSource());
    const std::pair<Button, const char *> names[] = {{Button::Add, "btnAdd"},
                                                     {Button::Del, "btnDelete"},
                                                     {Button::Save, "btnSave"},
                                                     {Button::Cancel, "btnUndo"},
                                                     {Button::Close, "btnExit"}};
    // Each button of the list was asked for above, so value() finds it. The names given here are
    // the keys button() looks up.
    for (const auto &[b, name] : names) {
        n47::TsDBSpeedButtonMod *button = made.value(int(b));
        button->setObjectName(QString::fromLatin1(name));
        m_buttons.insert(button->objectName(), button);
    }
    auto *exit = made.value(int(Button::Close));
    exit->setCaptionA(labels.arabic(QStringLiteral("btnExit")));
    exit->setCaptionE(labels.english(QStringLiteral("btnExit")));
    // Delete goes through the model, which does nothing on an empty items list.
    made.value(int(Button::Del))->SetOnClick([this] {
        frames::card::runCardStep([this] { m_model.deleteItem(); });
    });

    G = namesGrid(this, "G", labels, QStringLiteral("master."),
                  {QStringLiteral("Name_a"), QStringLiteral("Name_e")});
    G->SetOptions((G->Options() | n47::dgRowSelect) & ~n47::dgEditing);
    G->SetReadonly(true);
    G->SetDataSource(&m_model.masterSource());
    layout->addWidget(G, 1);
    G2 =
        namesGrid(this, "G2", labels, QStringLiteral("item."),
                  {QStringLiteral("Item_Id"), QStringLiteral("Name_a"), QStringLiteral("Name_e")});
    G2->SetOptions(G2->Options() | n47::dgEditing);
    G2->SetDataSource(&m_model.itemsSource());
    layout->addWidget(G2, 1);
    resize(QSize(560, 520));
}

TItemListsScreen *OpenItemLists(const ItemListsScreen &screen)
{
    try {
        return qobject_cast<TItemListsScreen *>(
            clientui::OpenScreen(screen.formName, screen.key, clientui::OpenRight::NewInstance,
                                 [&screen]() -> QWidget * {
                                     auto *window = new TItemListsScreen(screen);
                                     // Opened before the window enters the main area, so a refused
                                     // one never appears there. It was never closed either, so
                                     // WA_DeleteOnClose cannot free it and it is deleted here.
                                     if (!window->model().open()) {
                                         delete window;
                                         return nullptr;
                                     }
                                     clientui::AddToMainArea(window);
                                     return window;
                                 }));
    } catch (const n47::EAbort &) {
        // An abort while opening counts as no window.
        return nullptr;
    }
}

void installItemLists()
{
    // The program lists have an empty command, so a hook opens them.
    access::registerOpenSetupLists([] { OpenItemLists(TSetupList()); });
    access::InstallOpener(TList02().command, [] { OpenItemLists(TList02()); });
}

// The grids go before the model whose data sets they show: a window closed while visible
// still repaints them on the way out.
TItemListsScreen::~TItemListsScreen()
{
    // Left alone, these children would be deleted by the QWidget base, whose destructor runs after
    // m_model has been destroyed.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

} // namespace norvane::custody

#include "moc_ProgramListsScreen.cpp"

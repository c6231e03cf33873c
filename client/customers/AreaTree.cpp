/*
 * Shows the areas as a tree and adds, renames, deletes, finds and prints them. Button handlers run
 * their steps through run(), which turns exceptions into a message or a silent stop, so a step may
 * refuse simply by raising. A change goes to the database first and the tree is then refilled by
 * reload(), which carries selection and collapsed branches over by area id. m_id and m_parent hold
 * the selected area as last read by readCurrent(), which has to come before any step that uses
 * them.
 */
#include "client/customers/AreaTree.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/TreeFillers.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/controls/outline/TxOutline.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"

#include <QBoxLayout>
#include <QEvent>
#include <QSet>

namespace norvane::customers {

namespace {

const QString ScreenKey = QStringLiteral("Area_Tree");
const QString Areas = QStringLiteral("Areas");

namespace AreaMsg {
enum : int {
    HasChildren = 1,
    InUse = 2,
    ConfirmDelete = 3,
    FindCaption = 4,
    FindPrompt = 5,
    NoMatch = 6
};
} // namespace AreaMsg

const clientui::ScreenTexts &texts()
{
    return clientui::ScreenTexts::of(ScreenKey);
}

const frames::card::CardLabels &labels()
{
    return frames::card::CardLabels::of(ScreenKey);
}

} // namespace

// The order matters at the end: the texts are loaded into Fx before Loaded(), and reload() needs
// Tree to exist. The window deletes itself on closing, so a pointer to it must not be kept beyond
// that.
TAreaTree::TAreaTree(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AreaTree"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    // The button's name is also the key of its Arabic and English captions. The handler is a
    // member function pointer, called on this window at each click.
    const auto button = [this, bar](const char *name, QKeySequence key, auto click) {
        const QString id = QString::fromLatin1(name);
        auto *b = dialogs::DialogButton(this, name, labels().arabic(id), labels().english(id));
        b->setHotKey(key);
        bar->addWidget(b);
        connect(b, &QAbstractButton::clicked, this, [this, click] { (this->*click)(); });
        return b;
    };
    btnRoot = button("btnRoot", QKeySequence(Qt::SHIFT | Qt::Key_F4), &TAreaTree::RootClick);
    btnAdd = button("btnAdd", QKeySequence(Qt::Key_F4), &TAreaTree::AddClick);
    btnEdit = button("btnEdit", QKeySequence(Qt::CTRL | Qt::Key_E), &TAreaTree::EditClick);
    btnDel = button("btnDel", QKeySequence(Qt::CTRL | Qt::Key_Delete), &TAreaTree::DelClick);
    btnFind = button("btnFind", QKeySequence(Qt::Key_F3), &TAreaTree::FindClick);
    btnPrint = button("btnPrint", QKeySequence(Qt::Key_F10), &TAreaTree::PrintClick);
    btnClose = dialogs::DialogButton(this, "btnClose", labels().arabic(QStringLiteral("btnClose")),
                                     labels().english(QStringLiteral("btnClose")));
    btnClose->setHotKey(QKeySequence(Qt::Key_Escape));
    bar->addWidget(btnClose);
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    bar->addStretch();

    Tree = new n47::TxOutline(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setMinimumSize(360, 320);
    layout->addWidget(Tree, 1);

    Fx = new n47::Tk47Form(this);
    texts().loadInto(*Fx);
    Fx->SetOptions(n47::FoSavePosition | n47::FoSaveSize);
    theme::RestyleOnOpen(Fx, false);
    Fx->Loaded();
    reload();
}

bool TAreaTree::event(QEvent *e)
{
    const bool handled = QWidget::event(e);
    // Refilling on activation picks up areas changed elsewhere. It can also happen when one of
    // this window's own dialogs closes, so a tree index taken before a dialog may no longer point
    // at the same area after it.
    if (e->type() == QEvent::WindowActivate)
        reload();
    return handled;
}

QString TAreaTree::message(int id) const
{
    return texts().message(id);
}

// The abort is caught ahead of the general handler so that it stays silent; other standard
// exceptions are shown by their text. Code after the raising step is skipped, which is how a
// refusal stops a change.
void TAreaTree::run(const std::function<void()> &work)
{
    try {
        work();
    } catch (const n47::EAbort &) {
        // Refused: the refusal was shown.
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
    }
}

// Refuses by raising, so it belongs inside run() and ahead of the step it protects.
void TAreaTree::requireRight(const QString &right) const
{
    if (!access::HasRight(ScreenKey, right))
        n47::RaiseError(n47::BiStr(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                                   QStringLiteral("You do not have permission to do this task")));
}

// ---- the tree

void TAreaTree::reload()
{
    // Selection and collapsed branches are remembered by area id, because refilling can give the
    // same area another index.
    const int selected = selectedId();
    QSet<int> collapsed;
    for (int i = 1; i <= Tree->ItemCount(); ++i) {
        if (Tree->Items(i)->HasItems() && !Tree->Items(i)->Expanded())
            collapsed.insert(dialogs::OutlineItemId(*Tree, i));
    }
    dialogs::FillAreaTree(*Tree);
    // The tree is opened fully and then only the remembered branches are closed, so an area new to
    // the tree appears expanded. On the first fill nothing is remembered and everything is open.
    Tree->FullExpand();
    for (int i = 1; i <= Tree->ItemCount(); ++i) {
        if (collapsed.contains(dialogs::OutlineItemId(*Tree, i)))
            Tree->Items(i)->Collapse();
    }
    // Comes after the collapsing, since selectId() opens the branches above the selected area
    // again. If that area is gone, the first item is selected instead.
    if (!selectId(selected) && Tree->ItemCount() > 0)
        Tree->SetSelectedItem(1);
}

int TAreaTree::selectedId() const
{
    // Outline indexes run from 1 to ItemCount(), so anything outside that range counts as no
    // selection and gives 0.
    const int index = Tree->SelectedItem();
    return index > 0 && index <= Tree->ItemCount() ? dialogs::OutlineItemId(*Tree, index) : 0;
}

bool TAreaTree::selectId(int areaId)
{
    if (areaId == 0)
        return false;
    for (int i = 1; i <= Tree->ItemCount(); ++i) {
        if (dialogs::OutlineItemId(*Tree, i) != areaId)
            continue;
        // Opens each ancestor so the item can be seen, stopping at a level 0 node, which is not
        // treated as an area.
        for (auto *up = Tree->Items(i)->Parent(); up && up->Level() > 0; up = up->Parent())
            up->Expand();
        Tree->SetSelectedItem(i);
        return true;
    }
    return false;
}

void TAreaTree::readCurrent()
{
    // Cleared first, so that an early return leaves 0 and not the area read before. Both stay 0
    // when nothing is selected or the row no longer exists; a failed query aborts the whole action
    // instead.
    m_id = m_parent = 0;
    const int selected = selectedId();
    if (selected == 0)
        return;
    data::DataSet current;
    if (!dataaccess::OpenQuery(current, ScreenKey,
                               texts().sql(QStringLiteral("Node"), {{"id", selected}})))
        n47::Abort();
    current.first();
    if (current.isEmpty())
        return;
    m_id = current.fieldByName(QStringLiteral("Area_id"))->asInteger();
    const data::Field *parent = current.fieldByName(QStringLiteral("Parent_id"));
    // A null parent marks a root area and is kept as 0, the same value addArea() takes for a root.
    m_parent = parent->isNull() ? 0 : parent->asInteger();
}

bool TAreaTree::askName(QString &name) const
{
    return dialogs::AskForText(labels().text(QStringLiteral("askCaption")),
                               labels().text(QStringLiteral("askPrompt")), name, false);
}

// ---- the toolbar

void TAreaTree::RootClick()
{
    run([this] {
        requireRight(QStringLiteral("Add"));
        QString name;
        if (askName(name))
            addArea(0, name);
    });
}

void TAreaTree::AddClick()
{
    run([this] {
        requireRight(QStringLiteral("Add"));
        // The parent is read before the name is asked for, so a refill while the dialog is open
        // does not change where the area goes. In an empty tree m_id is 0 and the new area becomes
        // a root.
        readCurrent();
        QString name;
        if (askName(name))
            addArea(m_id, name);
    });
}

void TAreaTree::EditClick()
{
    if (Tree->ItemCount() == 0)
        return;
    run([this] {
        requireRight(QStringLiteral("Edit"));
        readCurrent();
        if (m_id == 0)
            return;
        // The box starts with the name now in the database, not with the text shown in the tree.
        QString name =
            dataaccess::RemoteDLookup(Areas, QStringLiteral("Area_name"),
                                      texts().sql(QStringLiteral("ById"), {{"id", m_id}}));
        if (askName(name))
            renameArea(m_id, name);
    });
}

void TAreaTree::DelClick()
{
    if (Tree->ItemCount() == 0)
        return;
    run([this] { deleteSelected(); });
}

void TAreaTree::FindClick()
{
    if (Tree->ItemCount() == 0)
        return;
    QString typed;
    if (dialogs::AskForText(message(AreaMsg::FindCaption), message(AreaMsg::FindPrompt), typed,
                            false))
        run([&] { findArea(typed); });
}

void TAreaTree::PrintClick()
{
    if (Tree->ItemCount() > 0)
        access::RunProc(QStringLiteral("PrintRep400_"));
}

// ---- the steps

bool TAreaTree::addArea(int parentId, const QString &name)
{
    const int id = dataaccess::RemoteNextID(Areas, QStringLiteral("Area_id"), QString());
    // A root is stored with a null parent, not with 0, matching how readCurrent() reads it back.
    const QVariant parent = parentId > 0 ? QVariant(parentId) : QVariant();
    if (!dataaccess::RemoteExec(texts().sql(QStringLiteral("Insert"),
                                            {{"id", id}, {"name", name}, {"parent", parent}})))
        return false;
    // The refill has to come first, as the new area is not in the tree until then; selectId() then
    // moves the selection from the old area to it.
    reload();
    selectId(id);
    return true;
}

bool TAreaTree::renameArea(int areaId, const QString &name)
{
    if (!dataaccess::RemoteExec(
            texts().sql(QStringLiteral("Rename"), {{"id", areaId}, {"name", name}})))
        return false;
    reload();
    return true;
}

// The checks run from cheap to costly: the right, children in the tree, customers using the area,
// then the user's consent. The first two refusals about the area itself raise, so they must run
// under run(); no selection, a vanished row or a declined question just return false.
bool TAreaTree::deleteSelected()
{
    if (Tree->ItemCount() == 0)
        return false;
    requireRight(QStringLiteral("Delete"));
    const int index = Tree->SelectedItem();
    if (index <= 0)
        return false;
    if (Tree->Items(index)->HasItems())
        n47::RaiseError(message(AreaMsg::HasChildren));
    readCurrent();
    if (m_id == 0)
        return false;
    if (dataaccess::RemoteDCount(QStringLiteral("Customers"),
                                 texts().sql(QStringLiteral("UsedBy"), {{"id", m_id}}))
        > 0)
        n47::RaiseError(message(AreaMsg::InUse));
    if (!n47::Sure(message(AreaMsg::ConfirmDelete) + Tree->Items(index)->Text()))
        return false;
    if (!dataaccess::RemoteExec(texts().sql(QStringLiteral("Delete"), {{"id", m_id}})))
        return false;
    // The deleted area can't be selected again, so reload() falls back to the first item; the
    // parent is then selected if there is one. For a root the first item stays selected.
    const int parent = m_parent;
    reload();
    if (parent > 0)
        selectId(parent);
    return true;
}

bool TAreaTree::findArea(const QString &typed)
{
    const QString pattern =
        norvane::db::Dialect::likePattern(typed, norvane::db::Dialect::likeWildcards);
    // The first area by number among those that match.
    const QString found =
        dataaccess::RemoteDMin(Areas, QStringLiteral("Area_id"),
                               texts().sql(QStringLiteral("Find"), {{"pattern", pattern}}));
    // The lowest number comes back as text: "12" gives 12, while an empty answer gives 0 and so
    // counts as no match.
    const int id = int(found.toDouble());
    Tree->FullExpand();
    if (id == 0 || !selectId(id)) {
        n47::ShowError(message(AreaMsg::NoMatch));
        return false;
    }
    return true;
}

// Gives null when opening is aborted, so callers have to test the result.
TAreaTree *openAreaTree()
{
    try {
        return qobject_cast<TAreaTree *>(
            clientui::OpenScreen(QStringLiteral("AreaTree"), ScreenKey,
                                 clientui::OpenRight::Refusal, [] { return new TAreaTree(); }));
    } catch (const n47::EAbort &) {
        return nullptr;
    }
}

} // namespace norvane::customers

#include "moc_AreaTree.cpp"

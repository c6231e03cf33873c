/*
 * Shows the accounts tree in a modal dialog and hands back the number of the chosen account.
 * runPicker sets the public fields, calls LoadTree, which reads them, and then runs the dialog;
 * Choose writes the result into pAcc_id and closes it. AccountsTree holds the data and the rules,
 * while the widget items mirror its nodes one to one, tied together by node index. The connection
 * is shared by all pickers and has to be set before a tree can be loaded.
 */
#include "server/services/accounting/ui/AccSelect.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "server/foundation/utils/ServerUtils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norvane::accounting {

namespace {

// Not owned here. While it is null, LoadTree reports that the accounting database is not
// connected.
n47::Tk47AdoConnection *pickerConnection = nullptr;

} // namespace

TAccSelect::TAccSelect(QWidget *parent) : QDialog(parent)
{
    using namespace n47;
    setObjectName(QStringLiteral("AccSelect"));
    resize(420, 480);
    Fx = new Tk47Form(this);
    Fx->SetCapA(QStringLiteral("عرض شجرة الحسابات واختيار حساب"));
    Fx->SetCapE(QStringLiteral("View Accounts Tree And Select Account"));
    Fx->SetOptions(FoAutoCenter);
    const struct {
        int id;
        const char16_t *arabic;
        const char16_t *english;
    } messages[] = {
        {1, u"الاصول", u"Assets"},
        {2, u"الخصوم", u"Liabilities"},
        {3, u"المصروفات", u"Expenses"},
        {4, u"الايرادات", u"Income"},
        {10, u"اسم الحساب", u"Account name"},
        {11, u"البحث عن حساب", u"Account search"},
        {100, u"لايمكن إختيار حساب رئيسي ، من فضلك إختر حساب فرعي.",
         u"Selecting a main account is not allowed. Please select another account."},
        {101, u"لايوجد حساب يماثل البحث المطلوب.", u"No matched name for the specified account."},
    };
    // The messages are looked up by number later: 10 and 11 label the search box, and 101 is shown
    // by FindNext.
    for (const auto &m : messages)
        Fx->BiStrings().Add(m.id, QString::fromUtf16(m.arabic), QString::fromUtf16(m.english));

    auto *layout = new QVBoxLayout(this);
    // The search text of the find-next step (Space in the tree).
    auto *search = new QHBoxLayout;
    lbSearch = new Tk47Label(this);
    lbSearch->setObjectName(QStringLiteral("lbSearch"));
    lbSearch->setCaptionA(Fx->BiStrings().GetItem(11, true));
    lbSearch->setCaptionE(Fx->BiStrings().GetItem(11, false));
    edSearch = new Tk47Edit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(Fx->GetBiMsg(10));
    // FindNext reads FindStr and not the edit, so the copy has to follow each change of the text.
    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString &t) { FindStr = t; });
    lbSearch->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    edSearch->setMinimumWidth(200);
    edSearch->setMaximumWidth(QWIDGETSIZE_MAX);
    search->addWidget(lbSearch);
    search->addWidget(edSearch, 1);
    layout->addLayout(search);

    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    // Lets eventFilter see the tree's keys before the tree handles them itself.
    Tree->installEventFilter(this);
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] { Choose(); });
    layout->addWidget(Tree, 1);

    auto *bottom = new QHBoxLayout;
    btn_ok = new Tk47BitBtn(this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_ok->setCaptionA(QStringLiteral("موافق"));
    btn_ok->setCaptionE(QStringLiteral("Ok"));
    btn_ok->setHintA(QStringLiteral("Enter"));
    btn_ok->setHintE(QStringLiteral("Enter"));
    // Goes to Choose and not straight to accept, so the window stays open when the selected node
    // may not be chosen.
    connect(btn_ok, &QPushButton::clicked, this, &TAccSelect::Choose);
    btn_Cancel = new Tk47BitBtn(this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Cancel->setCaptionA(QStringLiteral("إهمال"));
    btn_Cancel->setCaptionE(QStringLiteral("Cancel"));
    btn_Cancel->setHintA(QStringLiteral("Esc"));
    btn_Cancel->setHintE(QStringLiteral("Esc"));
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addStretch(1);
    bottom->addWidget(btn_ok);
    bottom->addWidget(btn_Cancel);
    layout->addLayout(bottom);
    Fx->Loaded();
}

TAccSelect::~TAccSelect() = default;

void TAccSelect::SetConnection(n47::Tk47AdoConnection *conn)
{
    // Only the pointer is kept, so the connection must outlive its use here, or null must be set
    // before it goes.
    pickerConnection = conn;
}

void TAccSelect::LoadTree()
{
    // Clearing the tree deletes its items, so the pointers in m_items have to go at the same time.
    Tree->clear();
    m_items.clear();
    QString error;
    db::Connection *conn = pickerConnection ? pickerConnection->Connection() : nullptr;
    if (!conn) {
        error = n47::BiStr(QStringLiteral("قاعدة بيانات الحسابات غير متصلة"),
                           QStringLiteral("The accounting database is not connected"));
    } else {
        // An error is kept as text and not passed on, so the nodes built before it can still be
        // shown below.
        try {
            m_tree.Load(*conn, CurFirm, CurYear, AccType1, AccType2);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    const QList<AccountNode> &nodes = m_tree.Nodes();
    for (int i = 0; i < nodes.size(); ++i) {
        const AccountNode &node = nodes.at(i);
        // Build appends a parent before its children, so the parent's item is already in m_items
        // at this point. Showing the nodes in another order would break this lookup.
        auto *item = node.Parent < 0 ? new QTreeWidgetItem(Tree)
                                     : new QTreeWidgetItem(m_items.at(node.Parent));
        // The number leads on the reading side of the window's language, though the name is
        // Arabic in both.
        item->setText(0, (n47::IsRightToLeft() ? QChar(0x200F) : QChar(0x200E)) + node.Text);
        // The node index links the item back to m_tree; selectedNode reads it from here.
        item->setData(0, Qt::UserRole, i);
        m_items.append(item);
    }
    Tree->expandAll();
    // FindAccount answers -1 for account 0 as well as for an unknown one; the first item is then
    // selected, so that the keys have a node to work on.
    if (const int preselect = m_tree.FindAccount(pAcc_id); preselect >= 0)
        Tree->setCurrentItem(m_items.at(preselect));
    else if (!m_items.isEmpty())
        Tree->setCurrentItem(m_items.first());
    // Reported last, when the items and the selection are already in place.
    if (!error.isEmpty()) {
        server::WriteLogLine(QStringLiteral("AccSelect: ") + error);
        n47::PromptError(error);
    }
}

QTreeWidgetItem *TAccSelect::ItemOf(int node) const
{
    return node >= 0 && node < m_items.size() ? m_items.at(node) : nullptr;
}

int TAccSelect::selectedNode() const
{
    QTreeWidgetItem *item = Tree->currentItem();
    // Without a current item the result is -1, which CanChoose refuses and FindNext takes as a
    // start from the first node.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TAccSelect::Choose()
{
    const int node = selectedNode();
    if (!m_tree.CanChoose(node, AskForMain))
        return;
    // Taken from the node's text and not the item's, because the item's text begins with an
    // invisible direction mark. A node text such as "1201: Cash" gives 1201.
    pAcc_id = AccountsTree::AccountOfText(m_tree.Nodes().at(node).Text);
    accept();
}

void TAccSelect::FindNext()
{
    if (FindStr.isEmpty())
        return;
    const int found = m_tree.FindNext(selectedNode(), FindStr);
    if (found >= 0)
        Tree->setCurrentItem(m_items.at(found));
    else
        n47::PromptError(Fx->GetBiMsg(101));
}

bool TAccSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Tree && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only Shift, Ctrl and Alt count. Enter on the numeric keypad carries a keypad modifier of
        // its own, which this mask drops, so it still works as a plain key.
        const Qt::KeyboardModifiers shifts =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (shifts == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                Choose();
                // Returning true ends the handling of the key here; otherwise the tree or the
                // dialog could act on it a second time.
                return true;
            case Qt::Key_Escape:
                reject();
                return true;
            case Qt::Key_Space:
                FindNext();
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

Currency runPicker(int firm, int year, Currency account, bool askForMain)
{
    // A headless server runs with a plain QCoreApplication, under which no widget may be created,
    // so this check has to come before the dialog is built.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        server::WriteLogLine(QStringLiteral("AccSelect: no desktop, no account chosen"));
        return Currency();
    }
    TAccSelect picker(QApplication::activeWindow());
    picker.CurFirm = firm;
    picker.CurYear = year;
    picker.AccType1 = 1;
    picker.AccType2 = 4;
    picker.pAcc_id = account;
    picker.AskForMain = askForMain;
    picker.LoadTree();
    // pAcc_id holds the preselected account from the start, so it counts as an answer only after
    // Accepted; on cancel the result is 0, not the old account.
    return picker.exec() == QDialog::Accepted ? picker.pAcc_id : Currency();
}

} // namespace

Currency SelectAccount(int Firm_id, int Year_id, Currency Acc_id)
{
    return runPicker(Firm_id, Year_id, Acc_id, false);
}

Currency PickMainAccount(int Firm_id, int Year_id)
{
    // Account 0 matches no node, so the picker opens on the first one.
    return runPicker(Firm_id, Year_id, Currency(), true);
}

} // namespace norvane::accounting

#include "moc_AccSelect.cpp"

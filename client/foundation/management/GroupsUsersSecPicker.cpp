/*
 * Shows a modal tree of groups and users and returns the name of the chosen row. PickUserName
 * builds the dialog, has Open load the rows and fill the tree, runs it and reads SelectedName
 * while the dialog still exists. Names are read from and searched in column 0 of the tree, so
 * FillUsersTree has to keep putting them there.
 */
#include "GroupsUsersSecPicker.h"

#include "AskForRange.h"
#include "GroupsUsersSecData.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/FormRestyle.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/data/DataSet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norvane::management {

TSelectUser::TSelectUser(QWidget *parent)
    : QDialog(parent), m_db(std::make_unique<data::DataSet>())
{
    setObjectName(QStringLiteral("SelectUser"));
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint);
    auto *header = HeaderPanel(this, QStringLiteral("اختيار مجموعة  مستخدم"),
                               QStringLiteral("Select Group - User"));
    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("tvUsers"));
    Tree->setHeaderHidden(true);
    Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnOk = dialogs::DialogButton(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("Ok"),
                                  QKeySequence(Qt::Key_Return));
    btnCancel = dialogs::DialogButton(this, "btnCancel", QStringLiteral("إهمال"),
                                      QStringLiteral("Cancel"), QKeySequence(Qt::Key_Escape));
    connect(btnOk, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addWidget(Tree, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    setMinimumSize(300, 380);

    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter | n47::FoSavePosition | n47::FoSaveSize);
    Fx->BeforeOpen = [this](QObject *, bool &) { theme::RestyleForm(this, true); };
}

TSelectUser::~TSelectUser() = default;

bool TSelectUser::Open()
{
    // Set at each opening rather than in the constructor, so the dialog follows the direction in
    // force when it opens.
    setLayoutDirection(n47::IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    if (!OpenSecUsers(*m_db, QStringLiteral(" Where User_ID > 0")))
        return false;
    FillUsersTree(*Tree, *m_db);
    return true;
}

QString TSelectUser::SelectedName() const
{
    const QTreeWidgetItem *item = Tree->currentItem();
    return item ? item->text(0) : QString();
}

// Searches below the top level too, which findItems does only with MatchRecursive. The match is
// exact, case included; of several equal names the first one found becomes current. With no match
// the selection stays as it was.
bool TSelectUser::SelectName(const QString &name)
{
    const QList<QTreeWidgetItem *> found =
        Tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    Tree->setCurrentItem(found.first());
    return true;
}

// An empty result has three causes the caller cannot tell apart: Open failed, the user cancelled,
// or Ok was pressed with no current row.
QString PickUserName()
{
    TSelectUser picker;
    if (!picker.Open() || picker.exec() != QDialog::Accepted)
        return QString();
    return picker.SelectedName();
}

} // namespace norvane::management

#include "moc_GroupsUsersSecPicker.cpp"

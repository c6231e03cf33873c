/*
 * Edits one group: its name, held in a row of secUsers, and its administration flags, held in the
 * flag box until OK. EditGroupDetails checks the right to open, Open loads or appends the row, and
 * the modal loop then ends through Ok or Cancel. Which of the two parts the buttons act on follows
 * the keyboard focus. Ok validates, writes the row through the provider or else by a direct
 * statement, and then has the server apply the group's permissions to its children.
 */
#include "GroupsUsersSecGroup.h"

#include "AskForRange.h"
#include "GroupsUsersSecData.h"
#include "GroupsUsersSecFlags.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/FormRestyle.h"
#include "common/shared/FieldNames.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace norvane::management {

TGroupDetails::TGroupDetails(QWidget *parent)
    : QDialog(parent), m_db(std::make_unique<data::DataSet>())
{
    setObjectName(QStringLiteral("GroupDetails"));
    setModal(true);
    auto *header =
        HeaderPanel(this, QStringLiteral("بيانات مجموعة"), QStringLiteral("Group  details"));

    edtName = new n47::Tk47Edit(this);
    edtName->setObjectName(QStringLiteral("edtGroupName"));
    edtName->setMaxLength(50);
    Flags = new UserFlagsBox(this, QStringLiteral("الادارة"), QStringLiteral("Administration"));

    btnOk = dialogs::DialogButton(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("OK"),
                                  QKeySequence(Qt::Key_Return));
    btnCancel = dialogs::DialogButton(this, "btnCancel", QStringLiteral("الغاء"),
                                      QStringLiteral("Cancel"), QKeySequence(Qt::Key_Escape));
    connect(btnOk, &QAbstractButton::clicked, this, &TGroupDetails::Ok);
    connect(btnCancel, &QAbstractButton::clicked, this, &TGroupDetails::Cancel);

    // Typing the name edits the group row; the buttons follow the row and the flag box.
    m_source = new data::DataSource(m_db.get(), this);
    connect(m_source, &data::DataSource::stateChanged, this, &TGroupDetails::updateButtons);
    connect(m_source, &data::DataSource::dataSetChanged, this, &TGroupDetails::updateButtons);
    connect(Flags, &UserFlagsBox::editingChanged, this, &TGroupDetails::updateButtons);
    // Typing starts the edit only from Browse: a new row is already being inserted, and an empty
    // set has no row to edit. m_loading keeps the setText in Open from counting as typing.
    connect(edtName, &QLineEdit::textChanged, this, [this] {
        if (!m_loading && m_db->state() == data::DataSetState::Browse && !m_db->isEmpty())
            m_db->edit();
    });
    // The signal reports focus changes in the whole application, so pointAt has to sort out the
    // widgets that matter here.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { pointAt(now); });
    updateButtons();

    auto *name = new QHBoxLayout;
    name->addWidget(BiLabel(this, "LGroupName", QStringLiteral("اسم المجموعة :"),
                            QStringLiteral("Group name:")));
    name->addWidget(edtName, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addLayout(name);
    body->addWidget(Flags);
    body->addLayout(buttons);
    layout->addLayout(body);
    setMinimumWidth(420);

    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter | n47::FoSavePosition);
    n47::TxBiStrings &msg = Fx->BiStrings();
    msg.Add(GroupMsg::NameExists, QStringLiteral("اسم المجموعة موجود مسبقا"),
            QStringLiteral("Group name already Exist"));
    msg.Add(GroupMsg::InvalidName, QStringLiteral("اسم المجموعة غير صحيح"),
            QStringLiteral("Invalid group name"));
    Fx->BeforeOpen = [this](QObject *, bool &) { theme::RestyleForm(this, true); };
}

// m_source is also a child of the dialog, and children are deleted by the base class destructor,
// which runs after the m_db member is gone. Deleting it here first also takes it off the list of
// children, so it is not deleted twice.
TGroupDetails::~TGroupDetails()
{
    // The source goes before the data set it points at.
    delete m_source;
}

// Focus that goes to a button, or to nothing when the application loses it, leaves the target as
// it was. Without this, pressing OK or Cancel would lose track of the part the user was working
// on.
void TGroupDetails::pointAt(const QWidget *focus)
{
    if (!focus)
        return;
    if (focus == edtName)
        m_target = ButtonTarget::Row;
    else if (Flags->isAncestorOf(focus))
        m_target = ButtonTarget::Flags;
    else
        return;
    updateButtons();
}

void TGroupDetails::updateButtons()
{
    // The flag box has its own edit state, separate from the row's: ticking a flag does not put
    // m_db in edit, so each target is asked for its own state.
    btnOk->setEnabled(m_target == ButtonTarget::Flags ? Flags->Editing() : m_db->isEditing());
}

// Undoes the part the buttons point at and closes the dialog either way. Changes in the other part
// vanish with the editor, which EditGroupDetails creates anew for each call.
void TGroupDetails::Cancel()
{
    if (m_target == ButtonTarget::Flags)
        Flags->Cancel();
    else if (m_db->isEditing())
        m_db->cancel();
    reject();
}

// A userId of 0 means a new group. Its right to add is checked before anything is read or a number
// is taken, whereas the right to edit an existing group is checked later, in Ok.
bool TGroupDetails::Open(int userId)
{
    if (userId == 0 && !access::HasRight(QStringLiteral("Group_Details"), QStringLiteral("Add"))) {
        n47::ShowError(NoScreenRightText());
        return false;
    }
    // The query runs for a new group too, because the append that follows needs an opened set.
    if (!OpenSecUsers(*m_db, QStringLiteral(" Where User_ID = ") + QString::number(userId)))
        return false;
    if (userId == 0) {
        // The 0 for the id makes AppendSecUser take the next number, and the 0 for the parent
        // makes the row a group. In 0xFFF all six low bits are set, along with six above them that
        // the boxes do not show.
        AppendSecUser(*m_db, 0, 0, 0xFFF);
        edtName->setFocus();
    } else if (m_db->isEmpty()) {
        // The row is no longer there; the editor is not shown and no message appears.
        return false;
    }
    {
        // The guard lasts for this block only, so that later typing does start an edit.
        const QScopedValueRollback<bool> loading(m_loading, true);
        edtName->setText(m_db->fieldByName(u"User_name")->asString());
    }
    Flags->SetBits(m_db->fieldByName(u"Features")->asInteger());
    m_target = ButtonTarget::Row;
    // Called directly because SetBits sends no signal when the box was not in edit.
    updateButtons();
    return true;
}

// All checks come before the row is touched, so a refusal leaves the dialog open with the input as
// typed. Only a complete save reaches accept.
bool TGroupDetails::Ok()
{
    if (!access::CurrentUser().secUser.CanEditPerm) {
        n47::ShowError(NoEditPermText());
        return false;
    }
    // Read now because the post below ends the Insert state, and both the direct statement and the
    // recovery need to know which case it was.
    const bool isNew = m_db->state() == data::DataSetState::Insert;
    if (!isNew && !access::HasRight(QStringLiteral("Group_Details"), QStringLiteral("Edit"))) {
        n47::ShowError(NoScreenRightText());
        return false;
    }
    const QString name = edtName->text();
    if (name.trimmed().isEmpty()) {
        n47::ShowError(Fx->GetBiMsg(GroupMsg::InvalidName), edtName);
        return false;
    }
    const int id = m_db->fieldByName(fld::User_id)->asInteger();
    // The id goes along so that the group's own row does not count as holding the name; otherwise
    // saving with an unchanged name would be refused.
    const std::optional<bool> free = IsUserNameFree(id, name);
    // The failed call has already shown its error box.
    if (!free)
        return false;
    if (!*free) {
        n47::ShowError(Fx->GetBiMsg(GroupMsg::NameExists), edtName);
        return false;
    }
    // The row is still in Browse when only flags were changed, or after a refused save has read it
    // again; fields are set only once it is in edit.
    if (m_db->state() == data::DataSetState::Browse)
        m_db->edit();
    m_db->fieldByName(u"User_name")->setAsString(name);
    // The row's present number is passed in so that its bits above the six flags survive the save.
    const int features = Flags->Bits(m_db->fieldByName(u"Features")->asInteger());
    m_db->fieldByName(u"Features")->setAsInteger(features);
    // Values of the direct statement, read before a failed apply cancels the edit.
    const int parent = m_db->fieldByName(u"Parent_id")->asInteger();
    m_db->post();
    // The provider is tried first without error boxes, and the direct statement runs only if it
    // fails. When both fail, a new group is appended again under the same id, so another OK takes
    // no further number and is still treated as an insert.
    if (!SaveSecUsers(*m_db, false) && !writeDirectly(isNew, id, parent, name, features)) {
        // Both refused: the editor stays on the row as typed, so the user can correct it.
        if (OpenSecUsers(*m_db, QStringLiteral(" Where User_ID = ") + QString::number(id))
            && isNew)
            AppendSecUser(*m_db, id, parent, features);
        return false;
    }
    // Parent 0 marks a group, the only kind of row with children to update. This comes after the
    // row is stored; a refusal or failed call shows its error and keeps the editor open.
    if (parent == 0) {
        try {
            if (!access::UserSecurityClient().OverrideChildrenPremissions(id, 0)) {
                const QString error = SecurityError();
                n47::ShowError(error);
                return false;
            }
        } catch (const std::exception &e) {
            n47::ShowError(QString::fromUtf8(e.what()));
            return false;
        }
    }
    accept();
    return true;
}

// Takes plain values instead of reading m_db, whose row may be gone after the failed apply. For id
// 7, parent 0, name Sales and features 63 the update reads: Update secUsers Set Parent_id = 0,
// User_name = 'Sales', Features = 63 Where User_id = 7. The insert writes the same three expiry
// zeros as AppendSecUser.
bool TGroupDetails::writeDirectly(bool isNew, int id, int parent, const QString &name,
                                  int features)
{
    const db::Dialect sql(db::Engine::SQLite);
    const QString values[] = {QString::number(id), QString::number(parent), sql.quoteLiteral(name),
                              QString::number(features)};
    QString text;
    if (isNew)
        text = QStringLiteral("Insert Into secUsers (User_id, Parent_id, User_name, Features,"
                              " Expires, Expire_date, Expired) Values (")
               + values[0] + QStringLiteral(", ") + values[1] + QStringLiteral(", ") + values[2]
               + QStringLiteral(", ") + values[3] + QStringLiteral(", 0, 0, 0)");
    else
        text = QStringLiteral("Update secUsers Set Parent_id = ") + values[1]
               + QStringLiteral(", User_name = ") + values[2] + QStringLiteral(", Features = ")
               + values[3] + QStringLiteral(" Where User_id = ") + values[0];
    return dataaccess::RemoteExec(text);
}

// True means the group was saved, so a caller can use it to decide whether to read its rows again.
// A missing right to open gives false without a message.
bool EditGroupDetails(int userId)
{
    if (!access::HasRight(QStringLiteral("Group_Details"), QStringLiteral("Open")))
        return false;
    TGroupDetails editor;
    if (!editor.Open(userId))
        return false;
    return editor.exec() == QDialog::Accepted;
}

} // namespace norvane::management

#include "moc_GroupsUsersSecGroup.cpp"

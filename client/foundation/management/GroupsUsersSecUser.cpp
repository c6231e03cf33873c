/*
 * Edits one user account: its row, password, administration flags and rights per screen.
 * EditUserDetails checks the screen right, has Open load m_db, WorkInfo and WorkRights, and runs
 * the dialog modally. Open ends with BuildGrid, which turns WorkRights into rows of the in-memory
 * data set m_scr; ToggleRight and SetAll change those rows. Save collects the typed text, the flag
 * box and GridRights, and sends row, password and rights in that order. m_target, which pointAt
 * sets as the focus moves, decides which part updateButtons looks at and which part Cancel rolls
 * back.
 */
#include "GroupsUsersSecUser.h"

#include "AskForRange.h"
#include "GroupsUsersSecData.h"
#include "GroupsUsersSecFlags.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/theme/FormRestyle.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

namespace norvane::management {

namespace {

using shared::TzSecUsersFormPreviliges;

// The four right columns of the grid, in the order of the "all" boxes.
const QString kRightFields[] = {QStringLiteral("CanOperate"), QStringLiteral("CanAdd"),
                                QStringLiteral("CanEdit"), QStringLiteral("CanDelete")};

struct RightsColumn {
    const char *field;
    const char16_t *arabic;
    const char *english;
    int width;
};

// Both screen-name columns are in the grid whatever the language. The constructor centres columns
// by their width of 60, so giving a right column another width, or another column 60, also changes
// its alignment.
constexpr RightsColumn kRightsColumns[] = {
    {"Sec_name", u"#", "#", 110},
    {"FormNameA", u"اسم الشاشة", "Screen Name", 190},
    {"FormNameE", u"اسم الشاشة", "Screen Name", 190},
    {"CanOperate", u"تشغيل", "Operate", 60},
    {"CanAdd", u"اضافة", "Add", 60},
    {"CanEdit", u"تعديل", "Edit", 60},
    {"CanDelete", u"حذف ", "Delete", 60},
};

QString expiryText(int date)
{
    return shared::DateIntToText(date);
}

n47::Tk47Edit *userEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new n47::Tk47Edit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

TUserDetails::TUserDetails(QWidget *parent)
    : QDialog(parent), m_db(std::make_unique<data::DataSet>()),
      m_scr(std::make_unique<data::DataSet>())
{
    setObjectName(QStringLiteral("UserDetails"));
    setModal(true);
    auto *header =
        HeaderPanel(this, QStringLiteral("بيانات مستخدم"), QStringLiteral("User  details"));

    edtUserName = userEdit(this, "edtUserName", 50);
    edtPassword = userEdit(this, "edtPassword", 128);
    edtConfirm = userEdit(this, "edtConfirm", 128);
    for (n47::Tk47Edit *e : {edtPassword, edtConfirm})
        e->setEchoMode(QLineEdit::Password);
    edtPhone = userEdit(this, "edtPhone", 15);
    edtEmail = userEdit(this, "edtEmail", 128);
    chkExpires = BiCheckBox(this, "chkExpires", QStringLiteral("انتهاء الحساب :"),
                            QStringLiteral("Account Expire :"));
    connect(chkExpires, &n47::Tk47CheckBox::clicked, this, &TUserDetails::SwitchExpiry);
    lblExpireDate = new n47::Tk47Label(this);
    lblExpireDate->setObjectName(QStringLiteral("lblExpireDate"));
    lblExpireDate->setMinimumWidth(90);
    btnExpireDate =
        dialogs::DialogButton(this, "btnExpireDate", QStringLiteral("..."), QStringLiteral("..."));
    connect(btnExpireDate, &QAbstractButton::clicked, this, &TUserDetails::ChooseExpiry);
    lblGroup = new n47::Tk47Label(this);
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    Flags = new UserFlagsBox(this, QStringLiteral("صلاحيات الادارة"),
                             QStringLiteral("Administration Permissions"));

    auto *screens = new n47::Tk47GroupBox(this);
    screens->setObjectName(QStringLiteral("gbScreens"));
    screens->setCaptionA(QStringLiteral("صلاحيات الشاشات"));
    screens->setCaptionE(QStringLiteral("Screens Permissions"));
    chkOperateAll = BiCheckBox(screens, "chkOperateAll", QStringLiteral("تشغيل الكل"),
                               QStringLiteral("Operate All"));
    chkAddAll =
        BiCheckBox(screens, "chkAddAll", QStringLiteral("اضافة الكل"), QStringLiteral("Add All"));
    chkEditAll = BiCheckBox(screens, "chkEditAll", QStringLiteral("تعديل الكل"),
                            QStringLiteral("Edit All"));
    chkDeleteAll = BiCheckBox(screens, "chkDeleteAll", QStringLiteral("حذف الكل"),
                              QStringLiteral("Delete All"));
    const n47::Tk47CheckBox *allBoxes[] = {chkOperateAll, chkAddAll, chkEditAll, chkDeleteAll};
    for (int i = 0; i < 4; ++i) {
        auto *box = const_cast<n47::Tk47CheckBox *>(allBoxes[i]);
        // The box has already changed when clicked arrives, so a refusal has to flip it back, with
        // its signals blocked so that the flip is not reported as a change. The check sits here
        // because SetAll does not call mayEdit itself.
        connect(box, &n47::Tk47CheckBox::clicked, this, [this, box, i] {
            if (!mayEdit()) {
                const QSignalBlocker block(box);
                box->SetChecked(!box->Checked());
                return;
            }
            SetAll(kRightFields[i], box->Checked());
        });
    }

    // The rights grid's rows.
    m_scr->addField(data::FieldType::Int32, QStringLiteral("User_id"));
    m_scr->addField(data::FieldType::Int32, QStringLiteral("Perm_group"));
    m_scr->addField(data::FieldType::String, QStringLiteral("Sec_name"), 50);
    m_scr->addField(data::FieldType::Int32, QStringLiteral("Features"));
    for (const QString &f : kRightFields) {
        data::Field *field = m_scr->addField(data::FieldType::Boolean, f);
        // Changes only the displayed text: the field keeps its Boolean value, which GridRights
        // reads back.
        field->onGetText = [](const data::Field &fd, QString &text, bool) {
            text = fd.asBoolean() ? QStringLiteral("√") : QStringLiteral("X");
        };
    }
    m_scr->addField(data::FieldType::String, QStringLiteral("FormNameA"), 250);
    m_scr->addField(data::FieldType::String, QStringLiteral("FormNameE"), 250);
    m_scr->createDataSet();
    m_scrSource = new data::DataSource(m_scr.get(), this);

    Grid = new n47::TsDBGridMod(screens);
    Grid->setObjectName(QStringLiteral("dbgScreens"));
    Grid->SetReadonly(true);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const RightsColumn &g : kRightsColumns) {
        n47::Tk47Column *c = Grid->Columns().Add();
        c->SetFieldName(QLatin1String(g.field));
        c->Title()->SetCaption_a(QString::fromUtf16(g.arabic));
        c->Title()->SetCaption_e(QLatin1String(g.english));
        c->SetWidth(g.width);
        c->SetReadonly(true);
        if (g.width == 60)
            c->SetAlignment(Qt::AlignCenter);
    }
    Grid->SetDataSource(m_scrSource);
    Grid->installEventFilter(this);
    // index.column() counts the view's columns; DataColumn turns it into the index fieldOfColumn
    // expects. The Can prefix limits the toggle to the four rights, so a double click on a key or
    // a screen name does nothing.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const QString field = fieldOfColumn(Grid->DataColumn(index.column()));
        if (field.startsWith(QLatin1String("Can")))
            ToggleRight(field);
    });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString field = fieldOfColumn(Grid->DataColumn(section));
        if (!field.isEmpty())
            SortBy(field);
    });

    btnSave =
        dialogs::DialogButton(this, "btnSave", QStringLiteral("حفظ"), QStringLiteral("Save"));
    btnCancel = dialogs::DialogButton(this, "btnCancel", QStringLiteral("الغاء"),
                                      QStringLiteral("Cancel"), QKeySequence(Qt::Key_Escape));
    btnOk = dialogs::DialogButton(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("OK"));
    // Both buttons run the same Save and differ only in when updateButtons enables them. OK
    // therefore writes the row and the rights even when nothing is being edited.
    connect(btnSave, &QAbstractButton::clicked, this, &TUserDetails::Save);
    connect(btnOk, &QAbstractButton::clicked, this, &TUserDetails::Save);
    connect(btnCancel, &QAbstractButton::clicked, this, &TUserDetails::Cancel);

    // Typing into the boxes edits the user row; the buttons follow the row, the flag box and the
    // grid.
    m_source = new data::DataSource(m_db.get(), this);
    for (data::DataSource *source : {m_source, m_scrSource}) {
        connect(source, &data::DataSource::stateChanged, this, &TUserDetails::updateButtons);
        connect(source, &data::DataSource::dataSetChanged, this, &TUserDetails::updateButtons);
    }
    connect(Flags, &UserFlagsBox::editingChanged, this, &TUserDetails::updateButtons);
    // Typing only moves the row to edit state; the text is copied into the fields by Save. The
    // password boxes belong here although they match no field, so that a new password alone also
    // enables Save.
    for (n47::Tk47Edit *e : {edtUserName, edtPassword, edtConfirm, edtPhone, edtEmail})
        connect(e, &QLineEdit::textChanged, this, &TUserDetails::editRow);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { pointAt(now); });
    updateButtons();

    auto *fields = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const char *name, const char16_t *arabic, const char *english,
                            QWidget *w) {
        fields->addWidget(BiLabel(this, name, QString::fromUtf16(arabic), QLatin1String(english)),
                          row, 0);
        fields->addWidget(w, row++, 1);
    };
    addRow("LUserName", u"اسم المستخدم :", "User name:", edtUserName);
    addRow("LPassword", u"كلمة السر :", "Password :", edtPassword);
    addRow("LConfirm", u"تأكيد :", "Confirm :", edtConfirm);
    addRow("LPhone", u"الهاتف :", "Phone :", edtPhone);
    addRow("LEmail", u"البريد :", "Email :", edtEmail);
    auto *expiry = new QHBoxLayout;
    expiry->addWidget(chkExpires);
    expiry->addWidget(BiLabel(this, "LExpireDate", QStringLiteral("تاريخ الانتهاء :"),
                              QStringLiteral("Expire Date:")));
    expiry->addWidget(lblExpireDate);
    expiry->addWidget(btnExpireDate);
    expiry->addStretch();
    fields->addLayout(expiry, row++, 0, 1, 2);
    addRow("LGroup", u"المجموعة :", "Group :", lblGroup);
    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addWidget(Flags, 1);

    auto *alls = new QHBoxLayout;
    for (n47::Tk47CheckBox *box : {chkOperateAll, chkAddAll, chkEditAll, chkDeleteAll})
        alls->addWidget(box);
    alls->addStretch();
    auto *screensLayout = new QVBoxLayout(screens);
    screensLayout->addLayout(alls);
    screensLayout->addWidget(Grid, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addLayout(top);
    body->addWidget(screens, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(820, 620);

    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter);
    n47::TxBiStrings &msg = Fx->BiStrings();
    msg.Add(UserMsg::PasswordDiffers, QStringLiteral("يوجد اختلاف فى كلمة السر"),
            QStringLiteral("Password not the same"));
    msg.Add(UserMsg::PasswordEmpty, QStringLiteral("لا يوجد كلمة سر"),
            QStringLiteral("Password is empty"));
    msg.Add(UserMsg::InvalidName, QStringLiteral("اسم المستخدم غير صحيح"),
            QStringLiteral("Invalid user name"));
    msg.Add(UserMsg::NameExists, QStringLiteral("اسم المستخدم موجود مسبقا"),
            QStringLiteral("User name already exist"));
    Fx->BeforeOpen = [this](QObject *, bool &) { theme::RestyleForm(this, true); };
}

TUserDetails::~TUserDetails()
{
    // The sources go before the data sets they point at.
    Grid->SetDataSource(nullptr);
    // Both sources are children of the dialog. Left to Qt, they would be deleted in the base class
    // destructor, after the unique_ptr members have already destroyed the data sets. Deleting a
    // child by hand also takes it off its parent's list, so it is not deleted twice.
    delete m_scrSource;
    delete m_source;
}

// Only a browsing, non-empty row is moved to edit state. A new user's row stays in Insert state,
// by which Save recognises it, and m_loading keeps the setText calls in Open from counting as
// typing.
void TUserDetails::editRow()
{
    if (!m_loading && m_db->state() == data::DataSetState::Browse && !m_db->isEmpty())
        m_db->edit();
}

// Chooses the part the buttons serve from the widget that has just received the focus. Widgets
// outside the three groups leave the target alone, so a click on Cancel or on an "all" box keeps
// the last one. Null, which Qt reports when the application loses the focus, is ignored for the
// same reason.
void TUserDetails::pointAt(const QWidget *focus)
{
    if (!focus)
        return;
    const QWidget *rowControls[] = {edtUserName, edtPassword, edtConfirm,   edtPhone,
                                    edtEmail,    chkExpires,  btnExpireDate};
    if (Flags->isAncestorOf(focus))
        m_target = ButtonTarget::Flags;
    else if (focus == Grid || Grid->isAncestorOf(focus))
        m_target = ButtonTarget::Grid;
    else if (std::find(std::begin(rowControls), std::end(rowControls), focus)
             != std::end(rowControls))
        m_target = ButtonTarget::Row;
    else
        return;
    updateButtons();
}

// Save and OK are not enabled together: Save needs edits to be true, OK needs it false. hasRow
// stays true for the flag box, which has no rows, so there OK depends on editing alone.
void TUserDetails::updateButtons()
{
    bool edits = false;
    bool hasRow = true;
    switch (m_target) {
    case ButtonTarget::Row:
        edits = m_db->isEditing();
        hasRow = m_db->isActive() && !m_db->isEmpty();
        break;
    case ButtonTarget::Flags:
        edits = Flags->Editing();
        break;
    case ButtonTarget::Grid:
        edits = m_scr->isEditing();
        hasRow = m_scr->isActive() && !m_scr->isEmpty();
        break;
    }
    btnSave->setEnabled(edits);
    btnOk->setEnabled(!edits && hasRow);
}

// Only the targeted part is rolled back; reject then closes the dialog in every case. Toggled
// rights are already posted in m_scr, but only Save sends them on, so they disappear with the
// dialog.
void TUserDetails::Cancel()
{
    data::DataSet *ds = nullptr;
    if (m_target == ButtonTarget::Flags)
        Flags->Cancel();
    else
        ds = m_target == ButtonTarget::Grid ? m_scr.get() : m_db.get();
    if (ds && ds->isEditing())
        ds->cancel();
    reject();
}

// The order of the steps matters, because later ones read or overwrite what earlier ones set: the
// row, the group's rights, the group label, the user's own rights, then the boxes, flags, expiry
// and grid. An existing id that finds no row returns false.
bool TUserDetails::Open(int userId, int parentId, int features)
{
    m_scr->setIndexFieldNames(n47::IsRightToLeft() ? QStringLiteral("FormNameA")
                                                   : QStringLiteral("FormNameE"));
    if (userId == 0 && !access::HasRight(QStringLiteral("User_Details"), QStringLiteral("Add"))) {
        n47::ShowError(NoScreenRightText());
        return false;
    }
    if (!OpenSecUsers(*m_db, QStringLiteral(" Where User_ID = ") + QString::number(userId)))
        return false;
    // The group's rights first; a user's own replace them.
    if (!ReadUserRights(parentId, WorkInfo, WorkRights))
        return false;
    // WorkInfo still describes the group here. For an existing user the next ReadUserRights
    // replaces it with the user's own data, so the label has to be filled now.
    lblGroup->setCaptionA(WorkInfo.User_name);
    lblGroup->setCaptionE(WorkInfo.User_name);
    if (userId != 0) {
        if (m_db->isEmpty() || !ReadUserRights(userId, WorkInfo, WorkRights))
            return false;
    } else {
        AppendSecUser(*m_db, 0, parentId, features);
        edtUserName->setFocus();
    }
    {
        // setText and clear emit textChanged, which would put a browsing row into edit state and
        // enable Save before anything was typed. The rollback resets m_loading when this block
        // ends.
        const QScopedValueRollback<bool> loading(m_loading, true);
        edtUserName->setText(m_db->fieldByName(u"User_name")->asString());
        edtPhone->setText(m_db->fieldByName(fld::Phone)->asString());
        edtEmail->setText(m_db->fieldByName(u"Email")->asString());
        // The password is never read back: both boxes start empty and blank keeps the old one.
        edtPassword->clear();
        edtConfirm->clear();
    }
    Flags->SetBits(m_db->fieldByName(u"Features")->asInteger());
    showExpiry();
    BuildGrid();
    m_target = ButtonTarget::Row;
    updateButtons();
    return true;
}

// Sets the expiry controls from the row, so it has to run after each change of Expires or
// Expire_date. Only the value 1 counts as expiring. A stored date stays visible but greyed when
// the account does not expire, and a date of 0 or less shows as blank.
void TUserDetails::showExpiry()
{
    const bool expires = m_db->fieldByName(u"Expires")->asInteger() == 1;
    chkExpires->SetChecked(expires);
    btnExpireDate->setEnabled(expires);
    lblExpireDate->setEnabled(expires);
    const int date = m_db->fieldByName(u"Expire_date")->asInteger();
    lblExpireDate->setText(date > 0 ? expiryText(date) : QString());
}

// Toggles the field instead of copying the box: 1 becomes 0 and any other value becomes 1, then
// showExpiry sets the box to match. Insert and Edit rows can already be written, so only Browse
// needs edit().
void TUserDetails::SwitchExpiry()
{
    if (m_db->state() == data::DataSetState::Browse)
        m_db->edit();
    data::Field *expires = m_db->fieldByName(u"Expires");
    expires->setAsInteger(expires->asInteger() == 1 ? 0 : 1);
    showExpiry();
}

void TUserDetails::ChooseExpiry()
{
    // Today is passed as one integer, year * 10000 + month * 100 + day. A result of 0 leaves the
    // row untouched, its edit state included.
    const int date = dialogs::PickDate(false, clock::today().toString(u"yyyyMMdd").toInt());
    if (date == 0)
        return;
    if (m_db->state() == data::DataSetState::Browse)
        m_db->edit();
    m_db->fieldByName(u"Expire_date")->setAsInteger(date);
    showExpiry();
}

// Rebuilds m_scr from nothing by merging WorkRights with the registered screens. If WorkRights
// lists A and the screens are A and B, A keeps its listed rights and B enters with all four set.
// Controls are disabled meanwhile so that the grid does not follow each deletion and append; an
// early return added in between would leave them disabled.
void TUserDetails::BuildGrid()
{
    m_scr->disableControls();
    while (!m_scr->isEmpty()) {
        m_scr->first();
        m_scr->deleteRecord();
    }
    const int userId = m_db->fieldByName(fld::User_id)->asInteger();
    const int features = m_db->fieldByName(u"Features")->asInteger();
    std::vector<TzSecUsersFormPreviliges> entries = WorkRights;
    const auto listed = [](const std::vector<TzSecUsersFormPreviliges> &list, const QString &key) {
        for (const TzSecUsersFormPreviliges &r : list) {
            if (r.ScreenKey.compare(key, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    for (const access::TScreen_List &s : access::ScreenList()) {
        if (!listed(WorkRights, s.Key))
            entries.push_back({s.Key, s.ScreenNameA, s.ScreenNameE, true, true, true, true});
    }
    QStringList shown;
    for (const TzSecUsersFormPreviliges &r : entries) {
        // A key no screen registers any more has no titles: it leaves the grid.
        if (r.ScreenNameA.trimmed().isEmpty() && r.ScreenNameE.trimmed().isEmpty())
            continue;
        // Of entries whose keys differ at most in case, the first one wins and the rest are
        // dropped.
        if (shown.contains(r.ScreenKey, Qt::CaseInsensitive))
            continue;
        shown << r.ScreenKey;
        m_scr->append();
        m_scr->fieldByName(fld::User_id)->setAsInteger(userId);
        m_scr->fieldByName(u"Perm_group")->setAsInteger(features);
        m_scr->fieldByName(u"Features")->setAsInteger(features);
        m_scr->fieldByName(u"Sec_name")->setAsString(r.ScreenKey);
        m_scr->fieldByName(u"FormNameA")->setAsString(r.ScreenNameA);
        m_scr->fieldByName(u"FormNameE")->setAsString(r.ScreenNameE);
        const bool rights[] = {r.CanOperate, r.CanAdd, r.CanEdit, r.CanDel};
        // rights[] has to follow the order of kRightFields. GridRights and the "all" boxes rely on
        // the same order and on the count of 4, so a new right must be added at the same place in
        // each.
        for (int i = 0; i < 4; ++i)
            m_scr->fieldByName(kRightFields[i])->setAsBoolean(rights[i]);
        m_scr->post();
    }
    m_scr->first();
    m_scr->enableControls();
}

// Reads by row number through valueAt, without stepping the current row, so it can run while the
// user stays on a row. The titles are looked up again by key. A screen BuildGrid left out is
// missing here as well, and so from the rights Save writes.
std::vector<TzSecUsersFormPreviliges> TUserDetails::GridRights() const
{
    std::vector<TzSecUsersFormPreviliges> rights;
    const data::Field *key = m_scr->fieldByName(u"Sec_name");
    const data::Field *flags[4];
    for (int i = 0; i < 4; ++i)
        flags[i] = m_scr->fieldByName(kRightFields[i]);
    for (int row = 0; row < m_scr->recordCount(); ++row) {
        TzSecUsersFormPreviliges r;
        r.ScreenKey = m_scr->valueAt(row, key).toString();
        r.ScreenNameA = access::ScreenTitleA(r.ScreenKey);
        r.ScreenNameE = access::ScreenTitleE(r.ScreenKey);
        r.CanOperate = m_scr->valueAt(row, flags[0]).toBool();
        r.CanAdd = m_scr->valueAt(row, flags[1]).toBool();
        r.CanEdit = m_scr->valueAt(row, flags[2]).toBool();
        r.CanDel = m_scr->valueAt(row, flags[3]).toBool();
        rights.push_back(r);
    }
    return rights;
}

// Asks about the logged-in user, not the one being edited. It shows the error box itself, so
// callers simply return on false.
bool TUserDetails::mayEdit() const
{
    if (access::CurrentUser().secUser.CanEditPerm)
        return true;
    n47::ShowError(NoEditPermText());
    return false;
}

// An index outside the columns gives an empty name, which the callers' prefix and isEmpty tests
// turn into no action.
QString TUserDetails::fieldOfColumn(int dataColumn) const
{
    if (dataColumn < 0 || dataColumn >= Grid->Columns().Count())
        return QString();
    return Grid->Columns().Items(dataColumn)->FieldName();
}

// The empty test comes before mayEdit so that an empty grid raises no error box. The change is
// posted into m_scr at once and leaves no edit pending; if the grid is sorted by this field, the
// row may move.
void TUserDetails::ToggleRight(const QString &field)
{
    if (m_scr->isEmpty() || !mayEdit())
        return;
    data::Field *f = m_scr->fieldByName(field);
    m_scr->edit();
    f->setAsBoolean(!f->asBoolean());
    m_scr->post();
}

// Ends on the row it started from. A loop by row number could miss rows: sorted ascending by
// CanAdd with A off, B off and C on, switching A on moves it behind B, so row 1 is no longer B and
// B would stay off.
void TUserDetails::SetAll(const QString &field, bool on)
{
    const data::Bookmark here = m_scr->bookmark();
    m_scr->disableControls();
    data::Field *f = m_scr->fieldByName(field);
    // Rows may move when the grid is sorted by this column: visit them by bookmark.
    std::vector<data::Bookmark> rows;
    for (int row = 0; row < m_scr->recordCount(); ++row)
        rows.push_back(m_scr->bookmarkAt(row));
    for (const data::Bookmark b : rows) {
        m_scr->gotoBookmark(b);
        m_scr->edit();
        f->setAsBoolean(on);
        m_scr->post();
    }
    m_scr->gotoBookmark(here);
    m_scr->enableControls();
}

void TUserDetails::SortBy(const QString &field)
{
    // Has to be computed before m_sortField changes, since it compares with the previous field.
    // Clicks on FormNameE, FormNameE and Sec_name give ascending, descending and ascending. The
    // order Open sets is not recorded in m_sortField, so a first click on that column sorts
    // ascending too.
    m_sortDescending = field == m_sortField && !m_sortDescending;
    m_sortField = field;
    data::IndexDef def;
    def.name = QStringLiteral("TitleSort");
    def.fields = field;
    def.descending = m_sortDescending;
    m_scr->addIndexDef(def);
    m_scr->setIndexName(def.name);
}

// Space in the grid toggles the right in the current cell. It is consumed in the other columns as
// well, so the grid never handles it itself; everything else goes on to QDialog.
bool TUserDetails::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        const int column = Grid->DataColumn(Grid->currentIndex().column());
        const QString field = fieldOfColumn(column);
        if (column > 0 && field.startsWith(QLatin1String("Can")))
            ToggleRight(field);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Rebuilds only the data set and leaves the boxes and the flag box alone, which is how the typed
// input survives. An existing user's row is simply read again, and the next Save calls edit() on
// it. A new user's row has to be appended again so that the next Save still takes it for new.
void TUserDetails::restoreRow(bool isNew, int id)
{
    // A refused apply cancelled the row: the editor stays on it as typed.
    if (!OpenSecUsers(*m_db, QStringLiteral(" Where User_ID = ") + QString::number(id)) || !isNew)
        return;
    AppendSecUser(*m_db, id, WorkInfo.Parent_ID, Flags->Bits(0));
}

// The local checks come first, then the name lookup, then the writes, each one only after the step
// before it succeeded. Every refusal returns before accept, so the dialog stays open with the
// input in place.
bool TUserDetails::Save()
{
    if (!access::CurrentUser().secUser.CanEditPerm) {
        n47::ShowError(NoEditPermText());
        return false;
    }
    const QString name = edtUserName->text();
    if (name.trimmed().isEmpty()) {
        n47::ShowError(Fx->GetBiMsg(UserMsg::InvalidName), edtUserName);
        return false;
    }
    if (edtPassword->text() != edtConfirm->text()) {
        n47::ShowError(Fx->GetBiMsg(UserMsg::PasswordDiffers), edtConfirm);
        return false;
    }
    const int id = m_db->fieldByName(fld::User_id)->asInteger();
    const int parent = m_db->fieldByName(u"Parent_id")->asInteger();
    // Three outcomes: no value means the lookup itself failed and ends Save without a message from
    // here, false means the name is taken, and true lets it pass.
    const std::optional<bool> free = IsUserNameFree(id, name);
    if (!free)
        return false;
    if (!*free) {
        n47::ShowError(Fx->GetBiMsg(UserMsg::NameExists), edtUserName);
        return false;
    }
    // Must be read before post(), which ends the Insert state. It decides below whether a blank
    // password is still set and whether restoreRow appends the row again.
    const bool isNew = m_db->state() == data::DataSetState::Insert;
    if (m_db->state() == data::DataSetState::Browse)
        m_db->edit();
    m_db->fieldByName(u"User_name")->setAsString(name);
    m_db->fieldByName(fld::Phone)->setAsString(edtPhone->text());
    m_db->fieldByName(u"Email")->setAsString(edtEmail->text());
    data::Field *features = m_db->fieldByName(u"Features");
    features->setAsInteger(Flags->Bits(features->asInteger()));
    m_db->post();
    if (!SaveSecUsers(*m_db)) {
        restoreRow(isNew, id);
        return false;
    }
    // A new user's password is set even when empty: the row holds no password of its own.
    if ((isNew || !edtPassword->text().isEmpty()) && !SetUserPassword(id, edtPassword->text()))
        return false;
    // The rights are sent apart from the row, with the id, name, group and flags in info. They
    // come from the grid, because WorkRights still holds the state from opening and is replaced
    // only once the write has succeeded.
    shared::TzSecUserInfo info;
    info.User_ID = id;
    info.User_name = name;
    info.Parent_ID = parent;
    info.secUser = Flags->Flags();
    const std::vector<TzSecUsersFormPreviliges> rights = GridRights();
    if (!WriteUserRights(info, &rights))
        return false;
    WorkRights = rights;
    accept();
    return true;
}

// False covers a missing Open right, a failed load and Cancel alike, and the missing right gives
// no message here. A new user also needs the Add right, which TUserDetails::Open checks.
bool EditUserDetails(int userId, int parentId, int features)
{
    if (!access::HasRight(QStringLiteral("User_Details"), QStringLiteral("Open")))
        return false;
    TUserDetails editor;
    if (!editor.Open(userId, parentId, features))
        return false;
    return editor.exec() == QDialog::Accepted;
}

} // namespace norvane::management

#include "moc_GroupsUsersSecUser.cpp"

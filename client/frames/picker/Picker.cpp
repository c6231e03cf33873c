/*
 * Gives picker windows their common frame and the order in which a pick runs. Run calls Load
 * before anything is visible and then exec; buttons and keys lead to OkClick, which closes the
 * window only when the subclass's Answer agrees. GridPicker adds a data set, its source, a grid
 * and a search line, and leaves loading and answering to its subclass. ScopedPickerAnswers and
 * ScriptedPick work without a window: they share one global pointer, through which queued rows
 * take the place of a dialog.
 */
#include "client/frames/picker/Picker.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/grid/DbGrid.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/FormKeys.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace norvane::frames::picker {

namespace {

// The scripted answerer in use; the user-interface thread only.
ScopedPickerAnswers *g_answers = nullptr;

} // namespace

// Remembers the answerer in use so that the destructor can put it back. Nested answerers must
// therefore end in the reverse order of their creation, as local variables do.
ScopedPickerAnswers::ScopedPickerAnswers() : m_previous(g_answers)
{
    g_answers = this;
}

ScopedPickerAnswers::~ScopedPickerAnswers()
{
    g_answers = m_previous;
}

std::optional<std::optional<QVariantMap>> ScriptedPick(const QString &picker,
                                                       const QVariantList &arguments)
{
    if (!g_answers)
        return std::nullopt;
    // The call is recorded before the queue is looked at, so a pick that finds the queue empty
    // appears in calls() too.
    g_answers->m_calls.append({picker, arguments});
    // The inner type has to be spelled out. A bare std::nullopt would empty the outer optional,
    // and the picker would take that as no answerer and open its window.
    if (g_answers->m_queue.isEmpty())
        return std::optional<QVariantMap>();
    // A queued cancel is an empty inner value inside a filled outer one, so the caller can still
    // tell it from a missing answerer.
    return g_answers->m_queue.takeFirst();
}

// Without a parent the active window is used, so that the modal dialog belongs to the window the
// user is working in. The list is not loaded here, because Load is virtual and the subclass is not
// built yet.
Picker::Picker(const QString &componentName, const QString &screen, QWidget *parent)
    : QDialog(parent ? parent : QApplication::activeWindow())
{
    setObjectName(componentName);
    setModal(true);
    setMinimumSize(420, 320);

    btnOk = dialogs::DialogButton(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("OK"));
    btnCancel = dialogs::DialogButton(this, "btnCancel", QStringLiteral("إهمال"),
                                      QStringLiteral("Cancel"));
    btnFind =
        dialogs::DialogButton(this, "btnFind", QStringLiteral("بحث"), QStringLiteral("Find"));
    btnSort =
        dialogs::DialogButton(this, "btnSort", QStringLiteral("ترتيب"), QStringLiteral("Sort"));
    const std::pair<n47::Tk47SpeedButton *, QKeySequence> keys[] = {
        {btnOk, QKeySequence(Qt::Key_F12)},
        {btnCancel, QKeySequence(Qt::Key_Pause)},
        {btnFind, QKeySequence(Qt::Key_F3)},
        {btnSort, QKeySequence(Qt::Key_F11)}};
    for (const auto &[button, key] : keys) {
        // Caption and key name make the hint, for example "OK [F12]". toString() gives the
        // portable key name, so the Arabic hint shows the same one.
        const QString hint =
            button->captionE() + QStringLiteral(" [") + key.toString() + QStringLiteral("]");
        button->setHintE(hint);
        button->setHintA(button->captionA() + QStringLiteral(" [") + key.toString()
                         + QStringLiteral("]"));
        button->setHotKey(key);
    }
    connect(btnOk, &QAbstractButton::clicked, this, &Picker::OkClick);
    connect(btnCancel, &QAbstractButton::clicked, this, &Picker::CancelClick);
    connect(btnFind, &QAbstractButton::clicked, this, &Picker::FindClick);

    // The sort menu drops below its button, on a click and on F11 alike.
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    mID = Menu->addAction(QStringLiteral("ID"));
    mID->setObjectName(QStringLiteral("mID"));
    mName = Menu->addAction(QStringLiteral("Name"));
    mName->setObjectName(QStringLiteral("mName"));
    connect(mID, &QAction::triggered, this, [this] { SortClick(false); });
    connect(mName, &QAction::triggered, this, [this] { SortClick(true); });
    // The Sort button gets no click handler like the other three; sorting starts from the two menu
    // actions above.
    btnSort->setPopupMenu(Menu);

    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(btnOk);
    toolbar->addWidget(btnCancel);
    toolbar->addWidget(btnFind);
    toolbar->addWidget(btnSort);
    toolbar->addStretch();
    // Kept so that a subclass can add to the row or move it elsewhere in the window.
    m_toolbar = toolbar;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(toolbar);
    m_body = new QVBoxLayout;
    // The stretch of 1 gives the body the spare height, while the toolbar row keeps its own.
    layout->addLayout(m_body, 1);

    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter | n47::FoSavePosition | n47::FoSaveSize);
    clientui::ScreenTexts::of(screen).loadInto(*Fx);
    // The sort menu's captions in both languages, switched with the window's language.
    for (auto [action, arabic] : {std::pair(mID, QStringLiteral("الرقـــم")),
                                  std::pair(mName, QStringLiteral("الاســــم"))}) {
        Fx->BiMenuItems().AddMenuItem(action);
        const int index = Fx->BiMenuItems().GetMenuItem(action);
        n47::TxMenuItemRec rec;
        // The record is read into a local variable, so the Arabic caption takes effect only once
        // it is written back. The other members go back as they were read.
        if (Fx->BiMenuItems().GetMenuItemRec(index, rec)) {
            rec.CapA = arabic;
            Fx->BiMenuItems().SetMenuItemRec(index, rec);
        }
    }
    theme::RestyleOnOpen(Fx, false);

    // The form sees keys first: Enter answers, Esc cancels, whichever control has the focus.
    ui::addFormKeyHandler(this, [this](QKeyEvent *e) {
        // KeypadModifier is not in this mask, so Enter on the numeric pad answers too, while
        // Shift, Ctrl or Alt with these keys is left to the focused control.
        if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            return false;
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The key counts as handled even when Answer refuses, so it does not go on to the
            // focused control.
            OkClick();
            return true;
        case Qt::Key_Escape:
            CancelClick();
            return true;
        default:
            return false;
        }
    });
}

Picker::~Picker()
{
    // The handler's lambda holds this pointer and must not outlive the window.
    ui::removeFormKeyHandlers(this);
}

// Looks through the top-level windows by object name, ignoring case. A hidden window with that
// name also gives true, but it is not raised.
bool Picker::AlreadyOpen(const QString &componentName)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName().compare(componentName, Qt::CaseInsensitive) != 0)
            continue;
        if (w->isVisible()) {
            w->raise();
            w->activateWindow();
        }
        return true;
    }
    return false;
}

bool Picker::Run()
{
    // A failed load gives the same false as a cancel, and exec is never entered.
    if (!Load())
        return false;
    return exec() == QDialog::Accepted;
}

QString Picker::Msg(int id) const
{
    return Fx->GetBiMsg(id);
}

void Picker::ShowLoadError(const QString &text) const
{
    n47::PromptError(objectName() + QStringLiteral(": ") + text);
}

void Picker::ShowNoMatch() const
{
    n47::PromptError(n47::BiStr(QStringLiteral("لا يوجد سجل يطابق البحث."),
                                QStringLiteral("No record matches the search.")));
}

void Picker::OkClick()
{
    // Ignores a call that comes before the window shows or after it has closed, so a second Enter
    // cannot answer twice.
    if (!isVisible())
        return;
    if (Answer())
        accept();
}

void Picker::CancelClick()
{
    if (isVisible())
        reject();
}

// The button's state is checked here as well, so a direct call obeys SetToolbar just as a click
// does.
void Picker::FindClick()
{
    if (btnFind->isVisible() && btnFind->isEnabled())
        Find();
}

// The menu actions can be triggered without the button, so its state is tested before sorting.
void Picker::SortClick(bool byName)
{
    if (btnSort->isVisible() && btnSort->isEnabled())
        Sort(byName);
}

// Visibility and enabled state change together because FindClick and SortClick require both.
void Picker::SetToolbar(bool find, bool sort)
{
    btnFind->setVisible(find);
    btnFind->setEnabled(find);
    btnSort->setVisible(sort);
    btnSort->setEnabled(sort);
}

void Picker::SetCaptions(const QString &arabic, const QString &english)
{
    Fx->SetCapA(arabic);
    Fx->SetCapE(english);
}

// Builds the parts in the order they depend on each other: the data set, the source that points at
// it, then the grid that reads from the source.
GridPicker::GridPicker(const QString &componentName, const QString &screen, QWidget *parent)
    : Picker(componentName, screen, parent), m_list(std::make_unique<data::DataSet>())
{
    m_source = new data::DataSource(m_list.get(), this);
    xSearch = new n47::Tk47Edit(this);
    xSearch->setObjectName(QStringLiteral("xSearch"));
    xSearch->setFixedSizeStep(0);
    xSearch->hide();
    Grid = new n47::Tk47dbGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetReadonly(true);
    Grid->SetOptions(Grid->Options() | n47::dgRowSelect | n47::dgAlwaysShowSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->SetDataSource(m_source);
    // DoubleClickAnswers is read at each double-click, so a subclass may turn it off after this
    // constructor has run.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (DoubleClickAnswers)
            OkClick();
    });
    Body()->addWidget(xSearch);
    Body()->addWidget(Grid, 1);
}

GridPicker::~GridPicker()
{
    // The grid lets go of the source, and the source goes, before the data set.
    Grid->SetDataSource(nullptr);
    // Left to the dialog's own clean-up of its children, the source would go only after m_list.
    delete m_source;
}

void GridPicker::AddColumn(const QString &fieldA, const QString &fieldE, const QString &titleA,
                           const QString &titleE, int width)
{
    n47::Tk47Column *c = Grid->Columns().Add();
    c->_BiDiField()->SetFieldName_a(fieldA);
    c->_BiDiField()->SetFieldName_e(fieldE.isEmpty() ? fieldA : fieldE);
    c->_BiDiField()->SetBiDiField();
    c->Title()->SetCaption_a(titleA);
    c->Title()->SetCaption_e(titleE);
    c->Title()->SetBiDiCaption();
    c->SetWidth(width);
}

// Call it once per window: each call adds a connection, and a second one would run the search
// twice for every change. The callback is copied, so a temporary may be passed. Changes are
// reported before trimming, so going from "ab" to "ab " calls it again with "ab".
void GridPicker::UseSearchLine(const std::function<void(const QString &)> &searchChanged)
{
    xSearch->show();
    connect(xSearch, &QLineEdit::textChanged, this,
            [searchChanged](const QString &text) { searchChanged(text.trimmed()); });
    xSearch->setFocus(Qt::OtherFocusReason);
}

} // namespace norvane::frames::picker

#include "moc_Picker.cpp"

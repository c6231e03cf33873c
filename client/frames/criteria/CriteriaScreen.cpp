/*
 * Lays out a criteria window from the lists its model gives: a line of widgets per criterion, then
 * the unit, the drop lists and the options. The model holds the state and the widgets only mirror
 * it. Typing, ticking and picking on a criterion go to the model first, and refresh then copies
 * the whole state back; drop lists and options just update the model. m_refreshing keeps that
 * copying from being taken for user input. The event filter decides which keys reach the edits.
 */
#include "client/frames/criteria/CriteriaScreen.h"

#include "client/frames/criteria/CriteriaScreenModel.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace norvane::frames::criteria {

// The widgets of one criterion. They are children of the screen, which deletes them, so a Row only
// points to them; `edit` is the name by which the model knows the criterion.
struct CriteriaScreen::Row {
    QString edit;
    QCheckBox *check = nullptr;
    QLineEdit *text = nullptr;
    QToolButton *button = nullptr;
    QLineEdit *echo = nullptr;
};

// The defaults go into the model before the widgets exist, and the closing refresh shows them. The
// window deletes itself when closed, so it must be created with new and not be used after that.
CriteriaScreen::CriteriaScreen(std::unique_ptr<CriteriaScreenModel> model, QWidget *parent)
    : QWidget(parent), m_model(std::move(model))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(m_model->unitName());
    const bool ar = n47::IsRightToLeft();
    // If this changes the direction, Qt calls changeEvent at once, before build has run, so
    // echoAgain and refresh must cope with a screen that has no rows or unit yet.
    setLayoutDirection(ar ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(m_model->caption(ar));
    m_model->applyDefaults();
    build();
    refresh();
}

// Defaulted here because the owned rows can be destroyed only where Row is a complete type.
CriteriaScreen::~CriteriaScreen() = default;

void CriteriaScreen::build()
{
    const bool ar = n47::IsRightToLeft();
    auto *outer = new QVBoxLayout(this);
    auto *toolbar = new QHBoxLayout;
    m_ok = new QToolButton(this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setText(ar ? QStringLiteral("موافق") : QStringLiteral("OK"));
    m_ok->setToolTip(QStringLiteral("موافق [F12]"));
    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setText(ar ? QStringLiteral("إهمال") : QStringLiteral("Cancel"));
    m_cancel->setToolTip(QStringLiteral("إهمال [ESC]"));
    toolbar->addWidget(m_ok);
    toolbar->addWidget(m_cancel);
    toolbar->addStretch();
    outer->addLayout(toolbar);
    connect(m_ok, &QToolButton::clicked, this, [this] { ok(); });
    connect(m_cancel, &QToolButton::clicked, this, [this] { cancel(); });
    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] { ok(); });
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] { cancel(); });

    auto *grid = new QGridLayout;
    int line = 0;
    for (const Criterion &c : m_model->criteria()) {
        auto row = std::make_unique<Row>();
        row->edit = c.edit;
        row->check = new QCheckBox(c.caption.in(ar), this);
        row->check->setObjectName(c.check);
        row->check->setVisible(c.checkShown);
        row->text = new QLineEdit(this);
        row->text->setObjectName(c.edit);
        row->text->installEventFilter(this);
        row->button = new QToolButton(this);
        row->button->setText(QStringLiteral("..."));
        // The button takes the edit's name with its first letter replaced by "B": an edit "xStore"
        // gives "BStore".
        row->button->setObjectName(QStringLiteral("B") + c.edit.mid(1));
        // Number lists, date ranges and single numbers have no picker; dates show no name.
        const bool picks = c.kind != CriterionKind::Numbers && c.kind != CriterionKind::Dates
                           && c.kind != CriterionKind::Number;
        row->button->setVisible(picks);
        row->text->setMaximumWidth(260);
        row->echo = new QLineEdit(this);
        row->echo->setMaximumWidth(320);
        row->echo->setReadOnly(true);
        row->echo->setFocusPolicy(Qt::NoFocus);
        row->echo->setVisible(picks && c.kind != CriterionKind::Date);
        // The check box exists even when it is not shown, because refresh and check() use it for
        // every row; a plain label then takes its place in the grid.
        if (c.checkShown)
            grid->addWidget(row->check, line, 0);
        else
            grid->addWidget(new QLabel(c.caption.in(ar), this), line, 0);
        grid->addWidget(row->text, line, 1);
        grid->addWidget(row->button, line, 2);
        grid->addWidget(row->echo, line, 3);
        // The handlers outlive this loop, so they capture a copy of the name and not the reference
        // `c`.
        const QString edit = c.edit;
        connect(row->check, &QCheckBox::toggled, this, [this, edit](bool on) {
            if (m_refreshing)
                return;
            m_model->setTicked(edit, on);
            refresh();
        });
        // textEdited comes only from the user's editing and not from setText, so this handler
        // needs no m_refreshing test, unlike the toggled one above.
        connect(row->text, &QLineEdit::textEdited, this, [this, edit](const QString &text) {
            n47::ShowingErrors([&] { m_model->setText(edit, text); });
            refresh();
        });
        connect(row->button, &QToolButton::clicked, this, [this, edit] { pick(edit); });
        m_rows.push_back(std::move(row));
        ++line;
    }
    if (m_model->hasUnit()) {
        grid->addWidget(new QLabel(ar ? QStringLiteral("الوحدة") : QStringLiteral("Unit"), this),
                        line, 0);
        m_unit = new QLineEdit(this);
        m_unit->setObjectName(QStringLiteral("xUnit"));
        m_unit->setReadOnly(true);
        m_unit->setMaximumWidth(260);
        m_unit->installEventFilter(this);
        grid->addWidget(m_unit, line, 1);
        ++line;
    }
    for (const DropList &l : m_model->dropLists()) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(l.name);
        for (const BiText &item : l.items)
            combo->addItem(item.in(ar));
        combo->setMaximumWidth(260);
        grid->addWidget(new QLabel(l.caption.in(ar), this), line, 0);
        grid->addWidget(combo, line, 1);
        const QString name = l.name;
        // Connected after the items are added: the first item moves the index from -1 to 0, and
        // that change would otherwise overwrite the index the model holds.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, name](int index) {
            if (!m_refreshing)
                m_model->setListIndex(name, index);
        });
        m_lists.append({name, combo});
        ++line;
    }
    grid->setColumnStretch(4, 1);
    outer->addLayout(grid);

    QGroupBox *group = nullptr;
    for (Option &o : m_model->options()) {
        const QString name = o.name;
        if (!o.group.isEmpty()) {
            // The box is made at the first option that names a group and takes all later grouped
            // options too, so the window has at most one.
            if (!group) {
                group = new QGroupBox(m_model->optionGroupCaption().in(ar), this);
                group->setObjectName(o.group);
                group->setLayout(new QHBoxLayout);
                outer->addWidget(group);
            }
            auto *radio = new QRadioButton(o.caption.in(ar), group);
            radio->setObjectName(name);
            group->layout()->addWidget(radio);
            // Moving from one radio button to another fires toggled for both; only the one
            // switched on is passed to the model.
            connect(radio, &QRadioButton::toggled, this, [this, name](bool on) {
                if (!m_refreshing && on)
                    m_model->setChecked(name, true);
            });
            m_radios.append({name, radio});
            continue;
        }
        auto *box = new QCheckBox(o.caption.in(ar), this);
        box->setObjectName(name);
        box->setVisible(o.shown);
        outer->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
            if (!m_refreshing)
                m_model->setChecked(name, on);
        });
        m_checks.append({name, box});
    }
    outer->addStretch();
}

// Copies the model into the widgets, never the other way. The setters below fire the same signals
// as a user's click, so m_refreshing must stay set until the last one has run.
void CriteriaScreen::refresh()
{
    m_refreshing = true;
    for (const auto &row : m_rows) {
        const Criterion &c = m_model->criterion(row->edit);
        // A criterion without a visible check box cannot be ticked by the user, so it counts as on
        // and its edit stays enabled.
        const bool on = c.ticked || !c.checkShown;
        row->check->setChecked(on);
        row->text->setEnabled(on);
        row->button->setEnabled(on);
        // setText puts the cursor at the end, so an unchanged text is left alone; otherwise typing
        // in the middle of a code would throw the cursor forward after each key.
        if (row->text->text() != c.text)
            row->text->setText(c.text);
        row->echo->setText(c.echo);
    }
    if (m_unit)
        m_unit->setText(m_model->unitText());
    for (const auto &[name, box] : m_checks)
        box->setChecked(m_model->isChecked(name));
    for (const auto &[name, radio] : m_radios)
        radio->setChecked(m_model->isChecked(name));
    for (const auto &[name, combo] : m_lists)
        combo->setCurrentIndex(m_model->dropList(name).index);
    m_refreshing = false;
}

// Finds an edit by name, ignoring case. The result is null for an unknown name, and for "xUnit"
// when the model has no unit, so callers must test it.
QLineEdit *CriteriaScreen::edit(const QString &name) const
{
    if (name.compare(QStringLiteral("xUnit"), Qt::CaseInsensitive) == 0)
        return m_unit;
    for (const auto &row : m_rows)
        if (row->edit.compare(name, Qt::CaseInsensitive) == 0)
            return row->text;
    return nullptr;
}

// The criteria's boxes are searched before the options', so a criterion wins if both use the same
// name. A criterion's box is returned even when it is hidden.
QCheckBox *CriteriaScreen::check(const QString &name) const
{
    for (const auto &row : m_rows)
        if (row->check->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return row->check;
    for (const auto &[n, box] : m_checks)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return box;
    return nullptr;
}

QComboBox *CriteriaScreen::dropList(const QString &name) const
{
    for (const auto &[n, combo] : m_lists)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return combo;
    return nullptr;
}

// refresh comes before the focus because it sets whether the edit is enabled, and a disabled edit
// cannot take the focus.
void CriteriaScreen::pick(const QString &edit)
{
    n47::ShowingErrors([&] { m_model->pick(edit); });
    refresh();
    if (QLineEdit *e = this->edit(edit); e && e->isEnabled())
        e->setFocus();
}

// Returning true swallows the key, so the edit never sees it. The tests run in order: the unit's
// edit first, then Space on a criterion, then the model's say on each printable character.
bool CriteriaScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_unit) {
        // A unit comes only from its picker.
        if (key->key() == Qt::Key_Space) {
            n47::ShowingErrors([&] { m_model->pickUnit(); });
            refresh();
        }
        // Everything but Tab and Backtab is swallowed, so the focus can still leave. F12 and Esc
        // keep working because Qt matches shortcuts before it delivers the key press.
        return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
    }
    for (const auto &row : m_rows) {
        if (watched != row->text)
            continue;
        const Criterion &c = m_model->criterion(row->edit);
        // For such a criterion Space does nothing at all, with or without Shift: only the button
        // opens the picker.
        if (key->key() == Qt::Key_Space && c.buttonPicks)
            return true;
        // Dates are separated by a blank.
        const bool typesBlank = c.kind == CriterionKind::Dates;
        // With Shift held, Space passes on to acceptsKey below like any other character.
        if (key->key() == Qt::Key_Space && !(key->modifiers() & Qt::ShiftModifier)
            && !typesBlank) {
            // Space opens the edit's picker and is never typed.
            pick(row->edit);
            return true;
        }
        // Backspace, the arrows and similar keys carry no printable character, so they skip the
        // model's test and still edit the text.
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint()
            && !m_model->acceptsKey(row->edit, text.at(0)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The refresh comes first so that the edit the model names after a refusal has its current enabled
// state when it gets the focus. The window is not closed here; the caller gets the model's answer.
bool CriteriaScreen::ok()
{
    const bool done = m_model->ok();
    refresh();
    if (!done && !m_model->focusEdit().isEmpty())
        if (QLineEdit *e = edit(m_model->focusEdit()))
            e->setFocus();
    return done;
}

void CriteriaScreen::cancel()
{
    m_model->cancel();
    // The model hears of the cancel first. Closing only schedules the deletion, which lets this
    // call return normally.
    close();
}

void CriteriaScreen::changeEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    // ActivationChange arrives both when the window gains activation and when it loses it, so the
    // names beside the codes are read again each time, not only on a change of language or
    // direction.
    if (type == QEvent::ActivationChange || type == QEvent::LanguageChange
        || type == QEvent::LayoutDirectionChange) {
        n47::ShowingErrors([&] { m_model->echoAgain(); });
        refresh();
    }
    QWidget::changeEvent(event);
}

} // namespace norvane::frames::criteria

#include "moc_CriteriaScreen.cpp"

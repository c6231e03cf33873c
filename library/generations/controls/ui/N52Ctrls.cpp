/*
 * Check boxes, edits, combos and buttons built on the n47 controls, some of them tied to a data
 * store or a data source. The data-aware check box and button follow the same pattern: setting a
 * source drops the old signal connections, makes new ones and refreshes at once, after which the
 * source's signals keep the control current. User input travels the other way, from the toggled or
 * clicked signal into the data set. Exceptions raised there are shown to the user unless they are
 * silent aborts.
 */
#include "N52Ctrls.h"

#include "library/generations/data/msgholder/Tk52DataStore.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Theme.h"
#include "library/generations/controls/base/N52Base.h"
#include "platform/data/DataSet.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace n52 {

namespace {

QFont N52Font()
{
    return n47::VclFont(QStringLiteral("Tahoma"), 8);
}

// The English font of the N52 controls is bold.
void BoldEnglish(n47::BiCaption *c)
{
    QFont f = c->fontE();
    f.setBold(true);
    c->setFontE(f);
}

// The bitmap flag sets two traits together: the modal result on a hot key and the glyph swap on a
// direction change. Tk52BitBtn passes (false, true), while the speed and colour buttons pass
// (true, false).
n47::BiButton::Traits N52Traits(bool hookAlways, bool bitmap)
{
    n47::BiButton::Traits t;
    t.lang = n47::BiButton::LangRule::N52;
    t.hookAlways = hookAlways;
    t.modalResultOnHotKey = bitmap;
    t.swapGlyphOnDirection = bitmap;
    return t;
}

} // namespace

QString N52About()
{
    return QStringLiteral("v7.XE.2013-10-21");
}

Tk52CheckBox::Tk52CheckBox(QWidget *parent) : QCheckBox(parent), n47::BiCaption(this)
{
    BoldEnglish(this);
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_control)
            m_control->setEnabled(on);
    });
}

// The check state is applied here as well because toggled fires only on a change; a control linked
// to an unchecked box would otherwise stay enabled until the first click.
void Tk52CheckBox::setControl(QWidget *w)
{
    m_control = w;
    if (w)
        w->setEnabled(isChecked());
}

void Tk52CheckBox::setDataStore(Tk52DataStore *store)
{
    if (store)
        store->AddControl(this, QStringLiteral("Checked"));
}

void Tk52CheckBox::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LayoutDirectionChange) {
        const bool rtl = n47::IsRightToLeft(this);
        // A caption that is empty or only spaces for the new direction leaves both the text and
        // the font as they were.
        if (!m_texts.caption(rtl).trimmed().isEmpty()) {
            setText(m_texts.caption(rtl));
            setFont(m_texts.font(rtl));
        }
    }
    QCheckBox::changeEvent(e);
}

// Return and Enter act like Tab. The event is accepted so that it does not travel on to the
// parent, where a dialog could press its default button.
void Tk52CheckBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        n47::FocusNextControl(this, true);
        e->accept();
        return;
    }
    QCheckBox::keyPressEvent(e);
}

// The base constructor connects its own toggled handler first, so a linked control is enabled or
// disabled before the field is written.
Tk52DBCheckBox::Tk52DBCheckBox(QWidget *parent) : Tk52CheckBox(parent)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (!m_updating)
            WriteField(on);
    });
}

void Tk52DBCheckBox::setDataSource(norvane::data::DataSource *source)
{
    // The null signal and slot act as wildcards, so one call removes every connection from the old
    // source to this box.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &norvane::data::DataSource::dataSetChanged, this,
                &Tk52DBCheckBox::DataChange);
        connect(source, &norvane::data::DataSource::scrolled, this, &Tk52DBCheckBox::DataChange);
        connect(source, &norvane::data::DataSource::recordChanged, this,
                [this](norvane::data::Field *f) {
                    // A null field stands for a change that is not limited to one field, so it
                    // refreshes too; changes to other fields are skipped.
                    if (!f || f == field())
                        DataChange();
                });
    }
    DataChange();
}

void Tk52DBCheckBox::setDataField(const QString &name)
{
    m_field = name;
    DataChange();
}

// Gives null unless there is a source with an active data set and a field name is set. Callers
// must test the result.
norvane::data::Field *Tk52DBCheckBox::field() const
{
    norvane::data::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    return ds && ds->isActive() && !m_field.isEmpty() ? ds->findField(m_field) : nullptr;
}

// Shows the field in the box; a missing field or a NULL value gives unchecked. setChecked emits
// toggled synchronously, so m_updating has to be set around it. Without it, scrolling from a
// record holding 1 to one holding 0 would count as a user click and put the data set into edit
// mode.
void Tk52DBCheckBox::DataChange()
{
    norvane::data::Field *f = field();
    m_updating = true;
    setChecked(f && !f->isNull() && f->asBoolean());
    m_updating = false;
}

void Tk52DBCheckBox::WriteField(bool on)
{
    norvane::data::Field *f = field();
    if (!f || f->isReadOnly())
        return;
    // m_source needs no test here, since field() returns non-null only when there is a source with
    // a data set.
    norvane::data::DataSet *ds = m_source->dataSet();
    try {
        // Only a browsing data set is switched to edit; one already editing or inserting keeps its
        // state.
        if (ds->state() == norvane::data::DataSetState::Browse)
            ds->edit();
        // Flags are 0/1 numbers in the database; a Boolean field takes the Boolean.
        if (f->dataType() == norvane::data::FieldType::Boolean)
            f->setAsBoolean(on);
        else
            f->setAsInteger(on ? 1 : 0);
    } catch (const std::exception &e) {
        if (!norvane::ui::isSilentAbort(e))
            n52::ShowError(QString::fromUtf8(e.what()));
        // Reads the field again so that the box does not keep showing a value that failed to be
        // written.
        DataChange();
    }
}

Tk52MaskEdit::Tk52MaskEdit(QWidget *parent) : n47::Tk47Edit(parent)
{
    setFixedSizeStep(0);
    setFont(N52Font());
}

void Tk52MaskEdit::setDataStore(Tk52DataStore *store)
{
    if (store)
        store->AddControl(this, QStringLiteral("Text"));
}

Tk52CustomLookupCombo::Tk52CustomLookupCombo(QWidget *parent) : n47::Tk47CustomLookupCombo(parent)
{
    m_bilingualItems = false;
    setFixedSizeStep(0);
    setFont(N52Font());
    norvane::ui::setBackground(this, Qt::white);
    // lineEdit() is null for a combo that is not editable.
    if (lineEdit())
        norvane::ui::setBackground(lineEdit(), Qt::white);
}

void Tk52CustomLookupCombo::setDataStore(Tk52DataStore *store)
{
    if (store)
        store->AddControl(this, QStringLiteral("Data"));
}

Tk52BitBtn::Tk52BitBtn(QWidget *parent) : n47::BiButton(N52Traits(false, true), parent)
{}

Tk52DBBitBtn::Tk52DBBitBtn(QWidget *parent) : Tk52BitBtn(parent)
{
    // Stays disabled until UpdateEnabled finds a data set in a suitable state.
    setEnabled(false);
    connect(this, &QAbstractButton::clicked, this, &Tk52DBBitBtn::DoAction);
}

void Tk52DBBitBtn::setDataSource(norvane::data::DataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &norvane::data::DataSource::stateChanged, this,
                &Tk52DBBitBtn::UpdateEnabled);
        connect(source, &norvane::data::DataSource::dataSetChanged, this,
                &Tk52DBBitBtn::UpdateEnabled);
    }
    UpdateEnabled();
}

// Chooses the data set state in which the button is enabled. Save and Cancel need an edit in
// progress, Delete needs browsing with at least one record, and the default branch, which covers
// moving, adding, editing and closing, needs plain browsing.
void Tk52DBBitBtn::setDataAction(TxActionType action)
{
    m_action = action;
    switch (action) {
    case at_Save:
    case at_Cancel:
        m_when = Editing;
        break;
    case at_Delete:
        m_when = BrowsingNotEmpty;
        break;
    // Leaves m_when as it was, so the enabling rule of the previous action stays in force.
    case at_UserOnClick:
        break;
    default:
        m_when = Browsing;
        break;
    }
    UpdateEnabled();
}

void Tk52DBBitBtn::UpdateEnabled()
{
    using norvane::data::DataSetState;
    const norvane::data::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    bool on = false;
    if (ds) {
        const DataSetState st = ds->state();
        switch (m_when) {
        case Editing:
            on = ds->isEditing();
            break;
        case Browsing:
            on = st == DataSetState::Browse;
            break;
        case BrowsingNotEmpty:
            on = st == DataSetState::Browse && ds->recordCount() > 0;
            break;
        }
    }
    setEnabled(on);
}

void Tk52DBBitBtn::DoAction()
{
    norvane::data::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (m_action == at_UserOnClick)
        return;
    // Handled ahead of the data set test because closing the window needs no data set.
    if (m_action == at_CloseForm) {
        window()->close();
        return;
    }
    if (!ds)
        return;
    try {
        switch (m_action) {
        case at_Save:
            ds->post();
            break;
        case at_Cancel:
            try {
                ds->cancel();
            } catch (...) {
                // A failed cancel is ignored.
            }
            break;
        case at_Add:
            ds->insert();
            break;
        case at_Edit:
            ds->edit();
            break;
        case at_Delete:
            ds->deleteRecord();
            break;
        case at_First:
            ds->first();
            break;
        case at_Prior:
            ds->prior();
            break;
        case at_Next:
            ds->next();
            break;
        case at_Last:
            ds->last();
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        if (!norvane::ui::isSilentAbort(e))
            n52::ShowError(QString::fromUtf8(e.what()));
    }
    // Reached after a failed action too, but not after the early returns above.
    if (QWidget *w = focusControl(); w && w->isEnabled() && w->isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

Tk52SpeedButton::Tk52SpeedButton(QWidget *parent) : n47::BiButton(N52Traits(true, false), parent)
{
    // Clicking the button leaves the keyboard focus in the control that had it.
    setFocusPolicy(Qt::NoFocus);
}

namespace {
// Starts from the same traits as Tk52SpeedButton and changes only the focus and popup behaviour.
n47::BiButton::Traits ColorTraits()
{
    n47::BiButton::Traits t = N52Traits(true, false);
    t.takeFocusAfterClick = true;
    t.popupInsteadOfClick = false;
    return t;
}
} // namespace

Tk52ColorButton::Tk52ColorButton(QWidget *parent) : n47::BiButton(ColorTraits(), parent)
{}

void Tk52ColorButton::setBackColor(quint32 c)
{
    m_back = c;
    update();
}

void Tk52ColorButton::setForeColor(quint32 c)
{
    m_fore = c;
    update();
}

QColor Tk52ColorButton::shownBackColor() const
{
    return n47::ToQColor(m_hovered ? m_hover : m_back);
}

void Tk52ColorButton::enterEvent(QEnterEvent *e)
{
    m_hovered = true;
    update();
    n47::BiButton::enterEvent(e);
}

void Tk52ColorButton::leaveEvent(QEvent *e)
{
    m_hovered = false;
    update();
    n47::BiButton::leaveEvent(e);
}

// Draws the button through the style instead of the base class's painting. The colours go into the
// option's copy of the palette, so the widget's own palette stays unchanged and setting them here
// triggers no further repaint.
void Tk52ColorButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.palette.setColor(QPalette::Button, shownBackColor());
    opt.palette.setColor(QPalette::ButtonText, n47::ToQColor(m_fore));
    p.drawControl(QStyle::CE_PushButton, opt);
}

} // namespace n52

#include "moc_N52Ctrls.cpp"

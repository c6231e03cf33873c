#include "library/components/dataaware/DbButtons.h"

#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QMdiSubWindow>

namespace n47 {

namespace {

// The first of the object and its owners that is a window, or the screen a main window's
// sub-window holds (never the main window itself); null when there is none.
QWidget *formOf(QObject *o)
{
    for (; o; o = o->parent()) {
        if (auto *w = qobject_cast<QWidget *>(o);
            w && (w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget())))
            return w;
    }
    return nullptr;
}

} // namespace

using norvane::data::DataError;
using norvane::data::DataSetState;

TxEnabledWhenType EnabledWhenOf(TxActionType action, TxEnabledWhenType current)
{
    switch (action) {
    case atUserOnClick:
        return current;
    case atSave:
    case atCancel:
        return txEditing;
    case atDelete:
        return txBrowsingNotEmpty;
    case atApplyUpdates:
        return txAllways;
    default:
        return txBrowsing;
    }
}

DbActionCore::DbActionCore(QAbstractButton *button, const DbActionRules &rules)
    : QObject(button), m_button(button), m_rules(rules), m_link(this)
{
    connect(&m_link, &DataLink::activeChanged, this, &DbActionCore::updateEnabled);
    connect(&m_link, &DataLink::dataSetChanged, this, &DbActionCore::updateEnabled);
    connect(&m_link, &DataLink::editingChanged, this, &DbActionCore::updateEnabled);
    // After the button's own handling (the focused control has finished its edit).
    connect(button, &QAbstractButton::clicked, this, &DbActionCore::Click);
}

void DbActionCore::SetAction(TxActionType a)
{
    m_action = a;
    m_enabledWhen = EnabledWhenOf(a, m_enabledWhen);
    updateEnabled();
}

void DbActionCore::updateEnabled()
{
    const auto *ds = m_link.DataSet();
    const bool active = m_link.Active();
    const bool editing = m_link.Editing();
    bool on = false;
    switch (m_enabledWhen) {
    case txAllways:
        on = active;
        break;
    case txEditing:
        on = active && m_link.CanModify() && editing;
        break;
    case txBrowsing:
        on = active && !editing;
        break;
    case txBrowsingNotEmpty:
        on = active && !editing && ds && !ds->isEmpty();
        break;
    }
    m_button->setEnabled(on);
}

void DbActionCore::Click()
{
    auto *ds = m_link.DataSet();
    bool apply = false;
    try {
        switch (m_action) {
        case atUserOnClick:
            if (OnClick)
                OnClick();
            apply = true;
            break;
        case atSave:
            if (ds)
                ds->post();
            apply = true;
            break;
        case atCancel:
            if (ds) {
                try {
                    ds->cancel();
                } catch (const DataError &) {
                    if (!m_rules.ignoreCancelErrors)
                        throw;
                }
            }
            break;
        case atAdd:
            if (ds)
                ds->append();
            break;
        case atEdit:
            if (ds)
                ds->edit();
            break;
        case atDelete:
            if (ds)
                ds->deleteRecord();
            apply = true;
            break;
        case atCloseForm:
            // The form that owns the data source, which need not be the button's: a window,
            // or the screen a main window's sub-window holds (never the main window itself).
            // A data source that no widget owns (a screen's model) closes the button's form.
            if (QWidget *form = formOf(m_link.DataSource()); form || (form = formOf(m_button)))
                form->close();
            break;
        case atFirst:
            if (ds)
                ds->first();
            apply = true;
            break;
        case atPrior:
            if (ds)
                ds->prior();
            apply = true;
            break;
        case atNext:
            if (ds)
                ds->next();
            apply = true;
            break;
        case atLast:
            if (ds)
                ds->last();
            apply = true;
            break;
        case atRefresh:
            if (ds)
                ds->refresh();
            break;
        case atApplyUpdates:
            if (ds && ds->provider())
                ds->applyUpdates(0);
            break;
        }
    } catch (const DataError &e) {
        // A failing post leaves the record in editing: the user can mend it and save again.
        if (m_rules.showErrors && !e.message().isEmpty())
            PromptError(e.message(), m_button);
        updateEnabled();
        return;
    } catch (const EAbort &) {
        return;
    } catch (const Exception &e) {
        if (m_rules.showErrors)
            PromptError(e.message(), m_button);
        return;
    }
    if (apply && m_applyUpdates && ds && ds->provider()) {
        try {
            ds->applyUpdates(0);
        } catch (...) {
            // Errors of the apply step after an action are not shown.
        }
    }
}

// ---- panel

Tk47dbPanel::Tk47dbPanel(QWidget *parent) : Tk47Panel(parent), m_link(this)
{
    connect(&m_link, &DataLink::activeChanged, this, &Tk47dbPanel::Refresh);
    connect(&m_link, &DataLink::editingChanged, this, &Tk47dbPanel::Refresh);
    connect(&m_link, &DataLink::dataSetChanged, this, &Tk47dbPanel::Refresh);
}

void Tk47dbPanel::Set_DataSource(norvane::data::DataSource *s)
{
    m_link.SetDataSource(s);
    Refresh();
}

void Tk47dbPanel::Refresh()
{
    const auto *ds = m_link.DataSet();
    const DataSetState st = ds ? ds->state() : DataSetState::Inactive;
    bool on = true;
    switch (m_enabledWhen) {
    case txAllways:
        on = true;
        break;
    case txEditing:
        on = ds && ds->isEditing();
        break;
    case txBrowsing:
        on = st == DataSetState::Browse;
        break;
    case txBrowsingNotEmpty:
        on = st == DataSetState::Browse && ds->recordCount() > 0;
        break;
    }
    setEnabled(on);
    update();
}

} // namespace n47

#include "moc_DbButtons.cpp"

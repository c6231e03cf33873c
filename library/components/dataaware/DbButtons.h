#pragma once
// Buttons that act on a data set without code (save, cancel, add, edit, delete, move, refresh,
// apply the updates, close the form) and enable themselves by the data set's state, and the
// panel that enables its children by that state. Each generation's button is the same button
// with its own rules (DbActionRules).
#include "library/components/core/ActionType.h"
#include "library/components/dataaware/FieldLink.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Labels.h"

#include <functional>

namespace n47 {

enum TxEnabledWhenType { txAllways, txEditing, txBrowsing, txBrowsingNotEmpty };

// The enabling rule that an action implies (atUserOnClick keeps the current one).
TxEnabledWhenType EnabledWhenOf(TxActionType action, TxEnabledWhenType current);

// How a generation's button reports failures.
struct DbActionRules {
    bool showErrors = true; // an action's error goes to the error box
    bool ignoreCancelErrors = true;
};

// The data side of a data-action button: the link, the action, the rule and the click.
class DbActionCore : public QObject
{
    Q_OBJECT
public:
    DbActionCore(QAbstractButton *button, const DbActionRules &rules);

    DataLink *Link() { return &m_link; }
    TxActionType Action() const { return m_action; }
    void SetAction(TxActionType a);
    TxEnabledWhenType EnabledWhen() const { return m_enabledWhen; }
    void SetEnabledWhen(TxEnabledWhenType w)
    {
        m_enabledWhen = w;
        updateEnabled();
    }
    bool ApplyUpdates() const { return m_applyUpdates; }
    void SetApplyUpdates(bool on) { m_applyUpdates = on; }
    // The screen's own click of atUserOnClick buttons.
    std::function<void()> OnClick;
    // Runs the action on the data set.
    void Click();
    // Applies the enabling rule now.
    void updateEnabled();

private:
    QAbstractButton *m_button;
    DbActionRules m_rules;
    DataLink m_link;
    TxActionType m_action = atUserOnClick;
    TxEnabledWhenType m_enabledWhen = txAllways;
    bool m_applyUpdates = false;
};

// A button class with a data action; Base is one of the library's buttons.
template <class Base>
class DbActionButton : public Base
{
public:
    explicit DbActionButton(QWidget *parent = nullptr, const DbActionRules &rules = {})
        : Base(parent), m_core(this, rules)
    {}
    norvane::data::DataSource *_DataSource() const { return m_core.Link()->DataSource(); }
    void Set_DataSource(norvane::data::DataSource *s)
    {
        m_core.Link()->SetDataSource(s);
        m_core.updateEnabled();
    }
    TxActionType _DataAction() const { return m_core.Action(); }
    void Set_DataAction(TxActionType a) { m_core.SetAction(a); }
    TxEnabledWhenType _EnabledWhen() const { return m_core.EnabledWhen(); }
    void Set_EnabledWhen(TxEnabledWhenType w) { m_core.SetEnabledWhen(w); }
    bool _ApplyUpdates() const { return m_core.ApplyUpdates(); }
    void Set_ApplyUpdates(bool on) { m_core.SetApplyUpdates(on); }
    void SetOnClick(std::function<void()> fn) { m_core.OnClick = std::move(fn); }
    DbActionCore *Core() { return &m_core; }

private:
    mutable DbActionCore m_core;
};

class Tk47dbSpeedButton : public DbActionButton<Tk47SpeedButton>
{
    Q_OBJECT
public:
    explicit Tk47dbSpeedButton(QWidget *parent = nullptr) : DbActionButton(parent) {}
};

class Tk47dbBitBtn : public DbActionButton<Tk47BitBtn>
{
    Q_OBJECT
public:
    explicit Tk47dbBitBtn(QWidget *parent = nullptr) : DbActionButton(parent) {}
};

class Tk47dbIconButton : public DbActionButton<Tk47IconButton>
{
    Q_OBJECT
public:
    explicit Tk47dbIconButton(QWidget *parent = nullptr)
        : DbActionButton(parent, DbActionRules{true, false})
    {}
};

// A panel enabled by the state of its data source.
class Tk47dbPanel : public Tk47Panel
{
    Q_OBJECT
public:
    explicit Tk47dbPanel(QWidget *parent = nullptr);
    void Set_DataSource(norvane::data::DataSource *s);
    TxEnabledWhenType _EnabledWhen() const { return m_enabledWhen; }
    void Set_EnabledWhen(TxEnabledWhenType w)
    {
        m_enabledWhen = w;
        Refresh();
    }
    // Applies the rule now.
    void Refresh();

private:
    DataLink m_link;
    TxEnabledWhenType m_enabledWhen = txAllways;
};

} // namespace n47

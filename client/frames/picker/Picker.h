#pragma once
// The one base of every picker window: a modal dialog on Tk47Form that asks one question and is
// freed after it. It holds the window conventions once:
//   - Enter (no modifier) and F12 answer with the current row, Esc and Pause cancel, F3 finds,
//     F11 drops the sort menu ("ID" / "Name") just below the Sort button;
//   - the list is loaded as the window opens; an empty list shows the picker's "No records."
//     message and a load error "<window name>: <text>", and the window closes before it shows,
//     so the picker answers its cancel value;
//   - a picker that checks for its window answers its "already open" value at once, bringing
//     the open one to the front;
//   - position and size are kept in the program's ini file, captions follow the language.
//
// Screen tests answer pickers without a window through ScopedPickerAnswers:
//
//   frames::picker::ScopedPickerAnswers answers;
//   answers.push({{"Item_id", "A1"}});           // the row the user would choose
//   answers.pushCancel();                         // the next picker is cancelled
//   ... the screen calls PickItem(...) twice ...
//   QCOMPARE(answers.calls().first().picker, "FormSelectItem");
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

#include <memory>

class QAction;
class QBoxLayout;
class QMenu;

namespace n47 {
class Tk47dbGrid;
class Tk47Edit;
class Tk47Form;
class Tk47SpeedButton;
} // namespace n47

namespace norvane::data {
class DataSet;
class DataSource;
} // namespace norvane::data

namespace norvane::frames::picker {

// One picker call as the scripted answerer saw it: the window's component name and the
// arguments in the order of the picker's signature.
struct PickerCall {
    QString picker;
    QVariantList arguments;
};

// Installs scripted answers for its lifetime (nesting restores the outer one). While it lives,
// every picker that would show a window answers from the queue instead, in order, without a
// window and without reading the server: a pushed row answers as if the user chose a row with
// those fields, pushCancel() (or an empty queue) as if the user cancelled. Each picker names
// the fields it reads in its header.
class ScopedPickerAnswers
{
public:
    ScopedPickerAnswers();
    ~ScopedPickerAnswers();
    ScopedPickerAnswers(const ScopedPickerAnswers &) = delete;
    ScopedPickerAnswers &operator=(const ScopedPickerAnswers &) = delete;

    void push(const QVariantMap &row) { m_queue.append(row); }
    void pushCancel() { m_queue.append(std::nullopt); }
    const QList<PickerCall> &calls() const { return m_calls; }
    int pending() const { return int(m_queue.size()); }

private:
    friend std::optional<std::optional<QVariantMap>> ScriptedPick(const QString &,
                                                                  const QVariantList &);
    QList<std::optional<QVariantMap>> m_queue;
    QList<PickerCall> m_calls;
    ScopedPickerAnswers *m_previous = nullptr;
};

// For the pickers: empty when no scripted answerer is installed; otherwise the call is recorded
// and the inner value is the chosen row, or empty for a cancel.
std::optional<std::optional<QVariantMap>> ScriptedPick(const QString &picker,
                                                       const QVariantList &arguments);

class Picker : public QDialog
{
    Q_OBJECT
public:
    // screen: the window's text table (":/texts/<screen>.json"), whose messages go into Fx.
    Picker(const QString &componentName, const QString &screen, QWidget *parent = nullptr);
    ~Picker() override;

    // True when a window of that component name is open; it is brought to the front.
    static bool AlreadyOpen(const QString &componentName);

    // Loads (see Load) and, unless that closed the window, shows it modally. True when the
    // user answered; the subclass then holds the answer.
    bool Run();
    // The message of the window's text table in the application's language.
    QString Msg(int id) const;
    // The error box of a failed load: "<window name>: <text>".
    void ShowLoadError(const QString &text) const;
    // The error box of a Find that matched nothing; the list stays where it was.
    void ShowNoMatch() const;

    n47::Tk47Form *Fx;
    n47::Tk47SpeedButton *btnOk;
    n47::Tk47SpeedButton *btnCancel;
    n47::Tk47SpeedButton *btnFind;
    n47::Tk47SpeedButton *btnSort;
    QMenu *Menu;
    QAction *mID;
    QAction *mName;

    // OK, Cancel, Find and the two sort choices, as the keys and buttons run them.
    void OkClick();
    void CancelClick();
    void FindClick();
    void SortClick(bool byName);

protected:
    // Fills the list before the window shows; false when the window must not show (the
    // message was given), which makes the picker answer its cancel value.
    virtual bool Load() = 0;
    // OK: false refuses (the message was given) and the window stays open.
    virtual bool Answer() = 0;
    virtual void Find() {}
    virtual void Sort(bool byName) { Q_UNUSED(byName) }

    // Shows or hides the Find and Sort buttons (both shown by default).
    void SetToolbar(bool find, bool sort);
    // The layout under the toolbar where the subclass puts its list.
    QBoxLayout *Body() const { return m_body; }
    // The toolbar's row, where a subclass adds a button of its own before the stretch.
    QBoxLayout *Toolbar() const { return m_toolbar; }
    // Sets the window's captions.
    void SetCaptions(const QString &arabic, const QString &english);

private:
    QBoxLayout *m_body;
    QBoxLayout *m_toolbar = nullptr;
};

// A picker over a read-only grid of one data set (whole-row selection, double-click answers),
// with a one-line search box above it that is hidden until a picker shows it.
class GridPicker : public Picker
{
    Q_OBJECT
public:
    GridPicker(const QString &componentName, const QString &screen, QWidget *parent = nullptr);
    ~GridPicker() override;

    data::DataSet &List() const { return *m_list; }
    n47::Tk47dbGrid *Grid;
    n47::Tk47Edit *xSearch;

protected:
    // A column showing fieldA in Arabic and fieldE in English (the same field for both when
    // fieldE is empty), with its two titles.
    void AddColumn(const QString &fieldA, const QString &fieldE, const QString &titleA,
                   const QString &titleE, int width = 100);
    // Shows the search line and calls searchChanged with its trimmed text on every change.
    void UseSearchLine(const std::function<void(const QString &)> &searchChanged);
    // A double-click on a row answers like OK unless turned off.
    bool DoubleClickAnswers = true;

private:
    std::unique_ptr<data::DataSet> m_list;
    data::DataSource *m_source;
};

} // namespace norvane::frames::picker

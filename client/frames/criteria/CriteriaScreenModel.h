#pragma once
// The rules under every report criteria screen, without widgets: the criteria as rows of data
// (a check box, an edit, its picker, the name echoed beside it, the keys it takes and the
// message shown when it is ticked and empty), the options (check boxes and report types), the
// defaults on opening, the pickers, the echoed names, the key filters and OK. A report derives
// from it, declares its rows and builds its SQL, template and variables in run(); the thin
// CriteriaScreen lays the rows out.
//
//   Rep406Model m;                    // declares F1..F4, C5..C8, R1/R2
//   m.applyDefaults();                // the default store, the first report type
//   m.setTicked("F2", true);
//   m.pick("F2");                     // the item picker; the code joins the list
//   m.ok();                           // validates (message, focus), then run()
#include "client/foundation/ui/BiText.h"
#include "client/foundation/ui/ScreenTexts.h"

#include <QList>
#include <QString>

namespace norvane::frames::criteria {

using clientui::BiText;

enum class CriterionKind {
    Store,   // one store number; "..." picks a store; the store's name is echoed
    Items,   // item codes and ranges ("A,B-C"); "..." picks an item; a scanned code is read
    Groups,  // group numbers and ranges; "..." picks a group, or all its sub-groups
    Vendors, // vendor codes shown, vendor numbers kept apart; "..." picks a vendor
    // Document numbers and ranges; no picker, no name.
    Numbers,
    // One date, or two separated by a blank, in the settings' date format; no picker.
    Dates,
    // Country numbers and ranges; "..." picks a country; its name is echoed.
    Countries,
    // Customer codes shown, customer numbers kept apart; "..." picks an active customer.
    Customers,
    // A date in the settings' format, today when opened empty; "..." opens the calendar.
    Date,
    // A number as typed ("2024"); no picker, no name.
    Number,
};

struct Criterion {
    QString edit;  // "F1"
    QString check; // "C1"
    CriterionKind kind = CriterionKind::Store;
    BiText caption;
    int message = 0;        // the screen's message when ticked and empty
    bool ticked = false;    // the check box
    bool checkShown = true; // a required criterion has its box ticked and hidden
    QString text;           // what the edit shows
    QString numbers;        // vendors: the numbers behind the codes shown
    QString echo;           // the name beside the edit
    QString field;          // the condition's field ("Items.Item_id"); empty: none
    // The picker replaces what the edit holds instead of joining the list.
    bool pickReplaces = false;
    // Only "..." opens the picker: Space in the edit picks nothing and is not typed.
    bool buttonPicks = false;
    bool storeList = false; // a store criterion that takes a list of numbers and ranges
    // One party: a typed code finds its number, a pick replaces the code; lists otherwise.
    bool single = false;

    bool isParty() const
    {
        return kind == CriterionKind::Vendors || kind == CriterionKind::Customers;
    }
    bool takesList() const
    {
        return kind != CriterionKind::Store && kind != CriterionKind::Date
               && kind != CriterionKind::Number && !single;
    }
    // The numbers or codes the criterion stands for (parties: the hidden numbers).
    const QString &value() const { return isParty() ? numbers : text; }
};

// A drop-down list whose choice is read by its position (-1: none).
struct DropList {
    QString name; // "Status"
    BiText caption;
    QList<BiText> items;
    QStringList values; // parallel to items; empty when only the position counts
    int index = -1;
    QString value() const
    {
        return index >= 0 && index < values.size() ? values.at(index) : QString();
    }
};

// A check box or a radio button of the screen; radio buttons of one group share `group`.
struct Option {
    QString name; // "C5", "R1", "CbDesign"
    BiText caption;
    QString group; // empty for a check box
    bool checked = false;
    bool shown = true;
};

// A criterion of a check box and an edit; an option (a radio button when it has a group).
Criterion makeCriterion(const QString &edit, const QString &check, CriterionKind kind,
                        const BiText &caption, int message, const QString &field = QString());
Option makeOption(const QString &name, const BiText &caption, const QString &group = QString());
DropList makeDropList(const QString &name, const BiText &caption, QList<BiText> items);

class CriteriaScreenModel
{
public:
    // unitName: the report's unit ("Rep406_ItemsStock"): its texts file, screen key and the
    // provider prefix of its data sets.
    CriteriaScreenModel(const QString &unitName, QList<Criterion> criteria, QList<Option> options);
    virtual ~CriteriaScreenModel();

    const QString &unitName() const { return m_unit; }
    const clientui::ScreenTexts &texts() const;
    QString caption(bool arabic) const;
    // The message in the language of the screen.
    QString message(int id) const;
    static bool arabic();

    QList<Criterion> &criteria() { return m_criteria; }
    const QList<Criterion> &criteria() const { return m_criteria; }
    Criterion &criterion(const QString &edit);
    const Criterion &criterion(const QString &edit) const;
    QList<Option> &options() { return m_options; }
    bool isChecked(const QString &option) const;
    // Checking a radio button unchecks the others of its group.
    void setChecked(const QString &option, bool checked);
    void setTicked(const QString &edit, bool ticked);
    QList<DropList> &dropLists() { return m_lists; }
    DropList &dropList(const QString &name);
    const DropList &dropList(const QString &name) const;
    void setListIndex(const QString &name, int index);

    // The unit edit of a report that shows quantities in a unit of the chosen item; filled by
    // its picker only.
    bool hasUnit() const { return m_hasUnit; }
    const QString &unitText() const { return m_unitText; }

    // Opening: the default store when the settings use one, the first button of each radio
    // group without a choice, the Design box shown by the setting unless the report always
    // shows it.
    virtual void applyDefaults();
    // "..." or Space in the edit: its picker, only while the criterion is ticked (a hidden
    // required box counts as ticked). True when something was picked.
    bool pick(const QString &edit);
    // Space in the unit edit: the units of the chosen item, while the item is ticked and named.
    bool pickUnit();
    // The edit's text changed (typed, pasted or picked): the echoed name follows.
    void setText(const QString &edit, const QString &text);
    // The keys an edit takes: digits and Backspace; lists also "," and "-"; items any key.
    bool acceptsKey(const QString &edit, QChar key) const;

    // OK: validation (the message of the first ticked criterion left empty, the focus on its
    // edit), then run(). False when refused or when run() ended silently.
    bool ok();
    // Cancel, before the screen closes: what the last OK left is let go.
    virtual void cancel() {}
    // The conditions of the criteria in force (ticked, or required) that name a field, each
    // appended to start with " And ": numbers and ranges for stores, groups and vendors, codes
    // and ranges for items. A malformed list ends the action with the builders' message.
    QString conditions(const QString &start = QString()) const;

    // The screen came to the front again or its language changed: a report whose echoed
    // names must follow reads them anew.
    virtual void echoAgain() {}

    // The edit that a refusal focused; empty when none.
    const QString &focusEdit() const { return m_focus; }
    // The caption of the box around the radio buttons.
    const BiText &optionGroupCaption() const { return m_groupCaption; }

protected:
    void setHasUnit(bool has) { m_hasUnit = has; }
    void setDesignAlwaysShown(bool always) { m_designAlways = always; }
    void setOptionGroupCaption(const BiText &caption) { m_groupCaption = caption; }
    // Whether a refusal focuses the edit it is about (the default) or leaves the focus.
    void setRefusalsFocus(bool focus) { m_refusalsFocus = focus; }
    void addDropList(DropList list) { m_lists.append(std::move(list)); }
    // Shows the message, focuses the edit and ends the action silently.
    [[noreturn]] void refuse(int message, const QString &edit);
    // Checks of a report that come before the empty-criterion check of ok(); a refusal ends the
    // action through refuse().
    virtual void checkFirst() {}
    // Builds and outputs the report; refusals end it through refuse() or the criteria builders.
    virtual void run() = 0;
    // The provider name of a data set of this unit ("Rep406_ItemsStockdbx").
    QString provider(const QString &dataSet) const { return m_unit + dataSet; }
    // A picked value joins a list after a "," unless the list is empty or ends with "-" (a
    // range typed between two picks).
    static void appendToList(QString &list, const QString &value);

private:
    void echo(Criterion &c);

    QString m_unit;
    QList<Criterion> m_criteria;
    QList<Option> m_options;
    QList<DropList> m_lists;
    bool m_hasUnit = false;
    bool m_designAlways = false;
    QString m_unitText;
    QString m_focus;
    bool m_busy = false;
    bool m_refusalsFocus = true;
    BiText m_groupCaption{QStringLiteral("  نوع التقرير  "), QStringLiteral("  Type  ")};
};

} // namespace norvane::frames::criteria

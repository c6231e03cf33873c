#pragma once
// What the stock movement reports share beside the criteria frame: a report model that keeps
// its last choice (template, SQL, variables, bound data sets) for the screen and the tests,
// date-range inputs in the settings' date format, month names in both languages, the unit
// quantity of a chosen item, and the rows a screen adds under the frame's own (a period of
// months, a date range, a list of choices).
//
//   class TRep404Model : public StockReportModel { ... };
//   output(QStringLiteral("404"), true, [&](report::Report &r) { setText(r, "StoreID", ..); });
#include "client/foundation/printing/ReportLoad.h"
#include "client/foundation/ui/BiText.h"
#include "client/frames/criteria/CriteriaScreenModel.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"

#include <QMap>

#include <functional>
#include <memory>

class QComboBox;

namespace norvane::frames::criteria {
class CriteriaScreen;
}

namespace norvane::reports {

using clientui::BiText;

// A text in both languages from UTF-8 literals.
BiText utf8Text(const char *ar, const char *en);
// A store criterion that is always required: its box ticked and hidden; with a field it takes
// a list of stores.
frames::criteria::Criterion requiredStore(const QString &edit, const BiText &caption, int message,
                                          const QString &field = QString());
// The name of a month (1-12) in either language; empty for another number.
QString monthName(int month, bool arabic);
// An integer date as the date edits show it: the settings' date format and separator.
QString dateEditText(int date);

// The document kinds ticked, as "(Trans_a.Trans_type=1 Or Trans_a.Trans_type=4)" in the order
// given; the fixed condition when none is ticked.
QString kindsCondition(const QList<std::pair<bool, int>> &kinds, const QString &none);

// A date range: its check box (empty when the range is required) and its two edits.
struct DateRangeInput {
    QString check; // "C2"
    BiText caption;
    bool ticked = false;
    QString from;
    QString to;

    bool inForce() const { return check.isEmpty() || ticked; }
    // The two dates as the range parsers read them.
    QString text() const { return from.trimmed() + u' ' + to.trimmed(); }
    void setToday();
};

class StockReportModel : public frames::criteria::CriteriaScreenModel
{
public:
    using frames::criteria::CriteriaScreenModel::CriteriaScreenModel;

    // What the last OK chose and set.
    struct Choice {
        QString templateId;
        QString sql;
        QMap<QString, QString> variables; // name -> expression, as set on the loaded report
        QStringList bound;                // the data set names bound when it was output
        bool output = false;
    };
    const Choice &lastChoice() const { return m_choice; }
    report::Report &report() { return m_report; }

    // The date ranges of the screen, for its view.
    virtual QList<DateRangeInput *> dateRanges() { return {}; }

protected:
    // Opens the query of a data set under its provider ("<unit><dataSet>") and remembers it.
    void open(data::DataSet &rows, const QString &dataSet, const QString &sql);
    // Loads the template; when it loaded sets the variables; outputs when it loaded or when
    // outputEmpty (the frame's output step); then clears the report.
    void output(const QString &templateId, bool outputEmpty,
                const std::function<void()> &variables);
    void setVariable(const QString &name, const QString &expression);
    void setVariableText(const QString &name, const QString &text);
    // The edits of a range filled, or the message on its "from" edit.
    void requireRange(const DateRangeInput &range, int message, const QString &edit);
    // The unit quantity of the item chosen in the item edit with the unit edit filled (at
    // least 1; 1 without a unit), read through this unit's texts UnitOfName(A) and ItemUnit.
    Currency chosenUnitQty(const QString &itemEdit) const;

    Choice m_choice;
    report::Report m_report;
};

// A report's screen in the browser's tab after the open right (refused with its box): the
// frame over the model, with the model's date ranges under its rows.
frames::criteria::CriteriaScreen *openReportScreen(QWidget *tab, const QString &screenKey,
                                                   std::unique_ptr<StockReportModel> model,
                                                   bool maskedDates);

// The view's rows for what the frame does not lay out, placed under its criteria.
// A date range: check box (or label), two date edits and their calendar buttons.
void addDateRangeRow(frames::criteria::CriteriaScreen &screen, DateRangeInput &range, bool masked);
// A labelled box of radio buttons for a choice the model keeps as an index.
void addChoiceRow(frames::criteria::CriteriaScreen &screen, const QString &name,
                  const BiText &title, const QList<BiText> &choices, std::function<int()> current,
                  std::function<void(int)> choose);
// A drop list for a choice the model keeps as an index (0: the first entry).
QComboBox *addListRow(frames::criteria::CriteriaScreen &screen, const QString &name,
                      const BiText &label, const QStringList &entries,
                      std::function<int()> current, std::function<void(int)> choose);

} // namespace norvane::reports

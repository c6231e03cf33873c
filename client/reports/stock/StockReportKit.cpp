/*
 * Gives the stock reports their common data steps and screen rows. On the model's side open() runs
 * a query and output() loads a template, sets its variables and sends it out, and both note what
 * they used in m_choice so that the last run can be read back. On the screen's side the row
 * builders show the model's current values first and then connect handlers that write later
 * changes into it by reference. openReportScreen joins the two: it checks the right, wraps the
 * model in a screen and adds a row for its date ranges.
 */
#include "client/reports/stock/StockReportKit.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/printing/ReportOutput.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/DateFormats.h"
#include "common/shared/SharedText.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace norvane::reports {

using printing::OutputReport;

using frames::criteria::CriteriaScreen;
using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;

BiText utf8Text(const char *ar, const char *en)
{
    return {QString::fromUtf8(ar), QString::fromUtf8(en)};
}

Criterion requiredStore(const QString &edit, const BiText &caption, int message,
                        const QString &field)
{
    Criterion store =
        makeCriterion(edit, QStringLiteral("C1"), CriterionKind::Store, caption, message, field);
    store.ticked = true;
    store.checkShown = false;
    // A condition on a field takes a list of stores; without one the store is a single number.
    store.storeList = !field.isEmpty();
    return store;
}

QString monthName(int month, bool arabic)
{
    static const char *const english[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    static const char *const arabicNames[] = {"يناير",  "فبراير", "مارس",   "أبريل",
                                              "مايو",   "يونيو",  "يوليو",  "أغسطس",
                                              "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};
    // Also guards the arrays: month 1 reads entry 0, while 0 or 13 would read outside them.
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf8(arabic ? arabicNames[month - 1] : english[month - 1]);
}

QString dateEditText(int date)
{
    const shared::TAppSetupDataRec &s = shared::SetupData();
    QString text = s.DateFormat.toLower();
    const auto pad = [](int n, int width) {
        return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    };
    const int year = date / 10000, month = date / 100 % 100, day = date % 100;
    // The four-digit year goes first, since replacing yy first would turn yyyy into 2424 for 2024.
    // With the format dd/mm/yyyy and the separator '-', 20240315 ends as 15-03-2024.
    text.replace(QStringLiteral("yyyy"), pad(year, 4));
    text.replace(QStringLiteral("yy"), pad(year % 100, 2));
    text.replace(QStringLiteral("mm"), pad(month, 2));
    text.replace(QStringLiteral("dd"), pad(day, 2));
    text.replace(u'/', s.DateSeparator);
    return text;
}

QString kindsCondition(const QList<std::pair<bool, int>> &kinds, const QString &none)
{
    QStringList ticked;
    for (const auto &[on, type] : kinds)
        if (on)
            ticked << QStringLiteral("Trans_a.Trans_type=") + QString::number(type);
    // The brackets keep the Or together when the caller joins this with And; none is returned as
    // it stands and brings its own brackets if it needs them.
    return ticked.isEmpty() ? none : u'(' + ticked.join(QStringLiteral(" Or ")) + u')';
}

void DateRangeInput::setToday()
{
    from = to = dateEditText(shared::TodayInt());
}

void StockReportModel::open(data::DataSet &rows, const QString &dataSet, const QString &sql)
{
    // Noted before the query runs, so the text can be read back even if the query fails; a second
    // open() replaces it.
    m_choice.sql = sql;
    dataaccess::OpenQuery(rows, provider(dataSet), sql);
}

void StockReportModel::output(const QString &templateId, bool outputEmpty,
                              const std::function<void()> &variables)
{
    m_choice.templateId = templateId;
    m_choice.variables.clear();
    m_choice.output = false;
    const bool loaded = printing::LoadReport(m_report, templateId, -1);
    // The variables belong to the loaded report, so they are not set when loading failed, even if
    // outputEmpty still sends the report out.
    if (loaded && variables)
        variables();
    if (loaded || outputEmpty) {
        // Read before the clear below empties the report. bound is written on this path alone, so
        // read it together with the output flag.
        m_choice.bound = m_report.boundNames();
        m_choice.output = true;
        OutputReport(m_report, isChecked(QStringLiteral("CbDesign")));
    }
    m_report.clear();
}

void StockReportModel::setVariable(const QString &name, const QString &expression)
{
    m_report.setVariable(name, expression);
    m_choice.variables.insert(name, expression);
}

void StockReportModel::setVariableText(const QString &name, const QString &text)
{
    setVariable(name, report::Report::quoted(text));
}

void StockReportModel::requireRange(const DateRangeInput &range, int message, const QString &edit)
{
    // A range whose box is unticked passes with empty edits. Whether the texts are real dates is
    // not tested here.
    if (range.inForce() && (range.from.trimmed().isEmpty() || range.to.trimmed().isEmpty()))
        refuse(message, edit);
}

Currency StockReportModel::chosenUnitQty(const QString &itemEdit) const
{
    const Currency one = Currency::fromUnits(1);
    const Criterion &item = criterion(itemEdit);
    if (!item.ticked || unitText().isEmpty())
        return one;
    const clientui::ScreenTexts &t = texts();
    const QString unit = dataaccess::RemoteDLookup(
        QStringLiteral("LUnit"), QStringLiteral("Item_id"),
        t.sql(arabic() ? QStringLiteral("UnitOfNameA") : QStringLiteral("UnitOfName"),
              {{QStringLiteral("name"), unitText()}}));
    // A result that is not an integer counts as no unit found; the conversion with toLongLong
    // below relies on this test.
    if (!shared::IsIntegerText(unit))
        return one;
    const Currency qty = Currency::fromString(dataaccess::RemoteDLookup(
        QStringLiteral("Items_units"), QStringLiteral("Qty"),
        t.sql(QStringLiteral("ItemUnit"), {{QStringLiteral("item"), item.text},
                                           {QStringLiteral("unit"), unit.toLongLong()}})));
    // A quantity of 0 or 0.5 becomes 1, while 12 stays 12, so a caller can divide by the result.
    return qty < one ? one : qty;
}

namespace {

// The frame's layout: the rows go above its closing stretch.
void place(CriteriaScreen &screen, QWidget *row)
{
    auto *outer = qobject_cast<QBoxLayout *>(screen.layout());
    if (!outer)
        return;
    // With four rows and the stretch the count is 5, so the row goes in at 4 and rows appear in
    // the order of the calls.
    outer->insertWidget(outer->count() - 1, row);
}

} // namespace

CriteriaScreen *openReportScreen(QWidget *tab, const QString &screenKey,
                                 std::unique_ptr<StockReportModel> model, bool maskedDates)
{
    clientui::RequireOpenRight(screenKey);
    auto *screen =
        new frames::criteria::TypedCriteriaScreen<StockReportModel>(std::move(model), tab);
    // The model is typed as the base class here, so the ranges come through the virtual
    // dateRanges(); a model that does not override it gets no rows.
    for (DateRangeInput *range : screen->model().dateRanges())
        addDateRangeRow(*screen, *range, maskedDates);
    // A lookup list is as wide as the names it shows.
    for (QComboBox *list : screen->findChildren<QComboBox *>())
        list->setMinimumWidth(200);
    if (tab && tab->layout())
        tab->layout()->addWidget(screen);
    screen->show();
    return screen;
}

void addDateRangeRow(CriteriaScreen &screen, DateRangeInput &range, bool masked)
{
    const bool ar = n47::IsRightToLeft();
    auto *row = new QWidget(&screen);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QCheckBox *check = nullptr;
    if (range.check.isEmpty()) {
        line->addWidget(new QLabel(range.caption.in(ar), row));
    } else {
        check = new QCheckBox(range.caption.in(ar), row);
        check->setObjectName(range.check);
        check->setChecked(range.ticked);
        line->addWidget(check);
    }
    const auto edit = [&](const QString &name, QString &value) {
        auto *e = new QLineEdit(value, row);
        e->setObjectName(name);
        e->setMaximumWidth(120);
        if (masked)
            e->setInputMask(shared::QtDateEditMask());
        // Connected after the mask is set, so that a text reshaped by the mask does not go back
        // into the model by itself.
        QObject::connect(e, &QLineEdit::textChanged, row,
                         [&value](const QString &text) { value = text; });
        auto *pick = new QToolButton(row);
        pick->setObjectName(QStringLiteral("btnPick") + name);
        pick->setText(QStringLiteral("..."));
        QObject::connect(pick, &QToolButton::clicked, row, [e, check] {
            // Unticking disables the two edits but not this button, so the handler has to test the
            // box itself.
            if (check && !check->isChecked())
                return;
            const int date = dialogs::PickDate(shared::SetupData().UseHijri, 0);
            // setText fires textChanged, which carries the picked date into the model. A result of
            // 0 or less leaves the edit as it was.
            if (date > 0)
                e->setText(dateEditText(date));
        });
        line->addWidget(e);
        line->addWidget(pick);
        return e;
    };
    QLineEdit *from = edit(QStringLiteral("DateRange_a"), range.from);
    QLineEdit *to = edit(QStringLiteral("DateRange_b"), range.to);
    line->addStretch();
    if (check) {
        const auto enable = [from, to](bool on) {
            from->setEnabled(on);
            to->setEnabled(on);
        };
        enable(range.ticked);
        QObject::connect(check, &QCheckBox::toggled, row, [&range, enable](bool on) {
            range.ticked = on;
            enable(on);
        });
    }
    place(screen, row);
}

void addChoiceRow(CriteriaScreen &screen, const QString &name, const BiText &title,
                  const QList<BiText> &choices, std::function<int()> current,
                  std::function<void(int)> choose)
{
    const bool ar = n47::IsRightToLeft();
    auto *box = new QGroupBox(title.in(ar), &screen);
    box->setObjectName(name);
    auto *line = new QHBoxLayout(box);
    auto *buttons = new QButtonGroup(box);
    for (int i = 0; i < choices.size(); ++i) {
        auto *radio = new QRadioButton(choices.at(i).in(ar), box);
        radio->setChecked(current() == i);
        // The id is given explicitly so that it equals the position in choices; ids that Qt
        // assigns itself are negative.
        buttons->addButton(radio, i);
        line->addWidget(radio);
    }
    line->addStretch();
    // idClicked answers to clicks, so the setChecked calls above do not reach choose.
    QObject::connect(buttons, &QButtonGroup::idClicked, box, std::move(choose));
    place(screen, box);
}

QComboBox *addListRow(CriteriaScreen &screen, const QString &name, const BiText &label,
                      const QStringList &entries, std::function<int()> current,
                      std::function<void(int)> choose)
{
    const bool ar = n47::IsRightToLeft();
    auto *row = new QWidget(&screen);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(label.in(ar), row));
    auto *list = new QComboBox(row);
    list->setObjectName(name);
    list->addItems(entries);
    list->setCurrentIndex(current());
    line->addWidget(list);
    line->addStretch();
    // Connected after the first index is set, so building the row does not call choose. Later
    // changes made in code do, and clearing the returned list passes -1.
    QObject::connect(list, &QComboBox::currentIndexChanged, row, std::move(choose));
    place(screen, row);
    return list;
}

} // namespace norvane::reports

/*
 * Builds the criteria screens of five stock reports and registers an opener for them with the
 * report browser. An opener tests the user's right, makes a fresh model and passes it to the
 * report's make function, which moves it into a screen and adds the rows the frame does not lay
 * out. Those rows write what the user enters straight into the model's fields by reference, so the
 * model inside the screen has to stay the same object while the rows exist.
 */
#include "client/reports/stock/StockMovementOpeners.h"

#include "client/foundation/access/Registries.h"
#include "client/reports/browser/ReportOpeners.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/stock/Rep404_Additions_Outlay.h"
#include "client/reports/stock/Rep407_ItemsLedger.h"
#include "client/reports/stock/Rep408_ItemTrans.h"
#include "client/reports/stock/Rep411_ItemsTrans.h"
#include "client/reports/stock/Rep472_ItemsTransfer.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace norvane::reports {

using frames::criteria::CriteriaScreen;
using frames::criteria::TypedCriteriaScreen;

namespace {

// The date ranges of a model, each on its own row.
void addDateRows(CriteriaScreen &screen, StockReportModel &model, bool masked)
{
    // addDateRangeRow keeps a reference to the range for its signal handlers, so these pointers
    // must lead to members of the model, as in Rep472's dateRanges(), and not to temporaries.
    for (DateRangeInput *range : model.dateRanges())
        addDateRangeRow(screen, *range, masked);
}

// The ledger's period: from-month and from-year, to-month and to-year.
void addPeriodRow(CriteriaScreen &screen, TRep407Model &model)
{
    const bool ar = n47::IsRightToLeft();
    QStringList months;
    n47::ShowingErrors([&] { months = model.monthList(); });
    auto *row = new QWidget(&screen);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    const auto month = [&](const QString &name, int &value) {
        auto *list = new QComboBox(row);
        list->setObjectName(name);
        // The blank entry takes index 0, so the first name of months has index 1 and the model
        // holds 0 while no month is chosen.
        list->addItem(QString());
        list->addItems(months);
        list->setCurrentIndex(value);
        // Connected after the list is filled: the first item added to an empty combo box becomes
        // current, and a handler connected earlier would overwrite the model's month with 0.
        QObject::connect(list, &QComboBox::currentIndexChanged, row,
                         [&value](int index) { value = index; });
        line->addWidget(list);
    };
    const auto year = [&](const QString &name, QString &value) {
        auto *edit = new QLineEdit(value, row);
        edit->setObjectName(name);
        edit->setMaxLength(4);
        edit->setMaximumWidth(60);
        edit->setValidator(nullptr);
        QObject::connect(edit, &QLineEdit::textChanged, row,
                         [&value](const QString &text) { value = text; });
        line->addWidget(edit);
    };
    line->addWidget(new QLabel(ar ? QStringLiteral("من شهر") : QStringLiteral("From month"), row));
    month(QStringLiteral("F6"), model.fromMonth);
    year(QStringLiteral("F7"), model.fromYear);
    line->addWidget(new QLabel(ar ? QStringLiteral("إلى شهر") : QStringLiteral("To month"), row));
    month(QStringLiteral("F8"), model.toMonth);
    year(QStringLiteral("F9"), model.toYear);
    line->addStretch();
    auto *outer = qobject_cast<QBoxLayout *>(screen.layout());
    if (outer)
        outer->insertWidget(outer->count() - 1, row);
}

// Opens the screen in the tab when the right allows it; without the right the tab stays
// empty, for the next report.
template <typename Model>
void registerOpener(const char *key, const char *screenKey,
                    CriteriaScreen *(*make)(std::unique_ptr<Model>))
{
    const QString right = QString::fromLatin1(screenKey);
    registerReportOpener(QString::fromLatin1(key), [right, make](QWidget *tab) {
        // Tested at each opening and not at registration, so the answer fits the user's rights at
        // that moment.
        if (!access::HasRight(right, QStringLiteral("Open")))
            return;
        CriteriaScreen *screen = make(std::make_unique<Model>());
        // setParent hides a widget, so show() has to stay after it. Without a tab the screen is
        // shown with no parent set here.
        if (tab) {
            screen->setParent(tab);
            if (tab->layout())
                tab->layout()->addWidget(screen);
        }
        screen->show();
    });
}

} // namespace

CriteriaScreen *makeRep407Screen(std::unique_ptr<TRep407Model> model)
{
    auto *screen = new TypedCriteriaScreen<TRep407Model>(std::move(model));
    // The unique_ptr is empty after the move, so the row is bound to the model through the screen
    // that now owns it.
    addPeriodRow(*screen, screen->model());
    return screen;
}

CriteriaScreen *makeRep408Screen(std::unique_ptr<TRep408Model> model)
{
    auto *screen = new TypedCriteriaScreen<TRep408Model>(std::move(model));
    addDateRows(*screen, screen->model(), true);
    return screen;
}

CriteriaScreen *makeRep404Screen(std::unique_ptr<TRep404Model> model)
{
    auto *screen = new TypedCriteriaScreen<TRep404Model>(std::move(model));
    addDateRows(*screen, screen->model(), false);
    return screen;
}

CriteriaScreen *makeRep411Screen(std::unique_ptr<TRep411Model> model)
{
    auto *screen = new TypedCriteriaScreen<TRep411Model>(std::move(model));
    TRep411Model &m = screen->model();
    addDateRows(*screen, m, true);
    // status is the position in statusEntries(), so a change in the order of those entries changes
    // what a kept number selects.
    addListRow(
        *screen, QStringLiteral("Status"), {QStringLiteral("الحالة"), QStringLiteral("Status")},
        m.statusEntries(), [&m] { return m.status; }, [&m](int i) { m.status = i; });
    return screen;
}

CriteriaScreen *makeRep472Screen(std::unique_ptr<TRep472Model> model)
{
    auto *screen = new TypedCriteriaScreen<TRep472Model>(std::move(model));
    TRep472Model &m = screen->model();
    addDateRows(*screen, m, false);
    // The choices must stand in the order of TRep472Model::Arrange because the button's index is
    // cast to it: the third choice gives 2, which is ItemName.
    addChoiceRow(
        *screen, QStringLiteral("G1"), {QStringLiteral("ترتيب حسب"), QStringLiteral("Arrange by")},
        {{QStringLiteral("رقم السند"), QStringLiteral("Voucher ID")},
         {QStringLiteral("رقم الصنف"), QStringLiteral("Item Code")},
         {QStringLiteral("اسم الصنف"), QStringLiteral("Item name")}},
        [&m] { return int(m.arrange); }, [&m](int i) { m.arrange = TRep472Model::Arrange(i); });
    // The voucher layouts untick the expired filter, on the screen as in the model.
    QCheckBox *expired = screen->check(QStringLiteral("cbShowOnlyExpired"));
    for (const QString &name : {QStringLiteral("RTotal"), QStringLiteral("rSummary")}) {
        auto *radio = screen->findChild<QRadioButton *>(name);
        if (!radio)
            continue;
        // toggled fires for the button that loses the choice too, hence the test on the new state;
        // name is copied because the handler outlives the loop.
        QObject::connect(radio, &QRadioButton::toggled, screen, [&m, expired, name](bool on) {
            if (!on)
                return;
            name == u"RTotal" ? m.RTotalClick() : m.rSummaryClick();
            if (expired)
                expired->setChecked(false);
        });
    }
    return screen;
}

void registerStockMovementReports()
{
    // The first text is the key the browser opens a report by, the second the name of the right
    // that is tested.
    registerOpener<TRep407Model>("PrintRep407", "Rep407_ItemsLedger", &makeRep407Screen);
    registerOpener<TRep408Model>("PrintRep408", "Rep408_ItemTrans", &makeRep408Screen);
    registerOpener<TRep404Model>("PrintRep404", "Rep404_Additions_Outlay", &makeRep404Screen);
    registerOpener<TRep411Model>("PrintRep411", "Rep411_ItemsTrans", &makeRep411Screen);
    registerOpener<TRep472Model>("PrintRep472", "Rep472_ItemsTransfer", &makeRep472Screen);
}

} // namespace norvane::reports

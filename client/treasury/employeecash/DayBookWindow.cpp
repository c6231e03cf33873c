/*
 * Builds the window shared by the day books and keeps its list, labels and day panel in step. The
 * constructor makes the toolbar, a book adds its buttons, and finish() then adds the list, labels
 * and panel, connects the signals and opens the form. After that the panel's dayChanged and each
 * return to the window lead to load(), while signals of the data source lead to showRow().
 * releaseList() cuts those ties before the book's data set goes.
 */
#include "client/treasury/employeecash/DayBookWindow.h"

#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace norvane::treasury {

int ServerDay()
{
    qint32 today = 0, time = 0;
    access::MethodAdminClient().GetServerDateAndTime(today, time);
    return today;
}

DayBookWindow::DayBookWindow(const QString &formName, const QString &screenKey, QWidget *parent)
    : QWidget(parent), m_screenKey(screenKey)
{
    setObjectName(formName);
    setAttribute(Qt::WA_DeleteOnClose);
    m_layout = new QVBoxLayout(this);
    m_panel = new CashDayPanel(this);
    m_bar = DayBookTop(this, m_layout, screenKey);
}

void DayBookWindow::finish(data::DataSource *source, std::initializer_list<DayColumn> columns)
{
    // The stretch has to follow the book's buttons to keep them packed at the start of the bar, so
    // a book adds them before calling finish(). The cast relies on the bar having a box layout.
    static_cast<QBoxLayout *>(m_bar->layout())->addStretch();
    G = DayGrid(this, source, m_screenKey, columns);
    m_layout->addWidget(G, 1);

    // The current voucher's user and remarks.
    auto *current = new QHBoxLayout;
    UserName = new QLabel(this);
    UserName->setObjectName(QStringLiteral("xUser_name"));
    Remarks = new QLabel(this);
    Remarks->setObjectName(QStringLiteral("xRemarks"));
    current->addWidget(UserName);
    current->addWidget(Remarks, 1);
    m_layout->addLayout(current);
    m_layout->addWidget(m_panel);

    connect(m_panel, &CashDayPanel::dayChanged, this, &DayBookWindow::load);
    m_source = source;
    for (auto signal : {&data::DataSource::dataSetChanged, &data::DataSource::scrolled,
                        &data::DataSource::stateChanged})
        connect(source, signal, this, &DayBookWindow::showRow);
    connect(source, &data::DataSource::recordChanged, this, &DayBookWindow::showRow);

    Fx = new n47::Tk47Form(this);
    clientui::ScreenTexts::of(m_screenKey).loadInto(*Fx);
    // Set before Loaded() so that the handler is in place when the form opens. setDate() sends no
    // signal, so load() has to be called here by hand.
    Fx->BeforeOpen = [this](QObject *, bool &) {
        m_panel->setDate(ServerDay());
        load();
    };
    Fx->Loaded();
    if (QMdiArea *area = clientui::MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(34, 31);
        // Coming back to the book from another window of the area (a voucher screen just
        // closed or left) counts as coming back too.
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    // Only a change from inactive to active counts; maximizing a window that is
                    // already active reads nothing. Date 0 means that the day is not known yet.
                    if (!before.testFlag(Qt::WindowActive) && now.testFlag(Qt::WindowActive)
                        && m_panel->date() != 0)
                        load();
                });
    }
}

void DayBookWindow::releaseList()
{
    hide();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    // With the source cleared, showRow() returns at once even if it is called directly during
    // destruction.
    m_source = nullptr;
    if (G)
        G->SetDataSource(nullptr);
}

void DayBookWindow::showRow()
{
    if (!m_source)
        return;
    const data::DataSet &db = *m_source->dataSet();
    // A closed or empty list has no current voucher, so both labels are blanked instead of keeping
    // the last one's texts.
    const bool any = db.isActive() && !db.isEmpty();
    // Named as the voucher's clerk, apart from the user the day is shown for.
    const QString clerk = any ? db.fieldByName(u"User_name")->asString() : QString();
    UserName->setText(clerk.isEmpty()
                          ? QString()
                          : n47::BiStr(QStringLiteral("أدخله: "), QStringLiteral("Entered by: "))
                                + clerk);
    Remarks->setText(any ? db.fieldByName(fld::Remarks)->asString() : QString());
}

bool DayBookWindow::event(QEvent *event)
{
    // Coming back to the book shows what the voucher screens changed meanwhile; the names
    // of the list are read again in the interface's language.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::LayoutDirectionChange)
        && m_panel->date() != 0)
        load();
    return QWidget::event(event);
}

} // namespace norvane::treasury

#include "moc_DayBookWindow.cpp"

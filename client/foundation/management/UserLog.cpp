/*
 * Shows one user's log rows in a modal dialog, narrows them by dates, prints them and has the
 * server clear a range. ShowUserLog checks the Open right, builds the window, loads it through
 * Open and then runs it. Each search reopens the data set with the statement from SearchSql, and
 * the grid and the report both read that data set. The user id and the two dates are members
 * shared by searching and clearing.
 */
#include "UserLog.h"

#include "AskForRange.h"
#include "DateBox.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/FormRestyle.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ui/ReportUi.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvane::management {

namespace {

const QString kProvider = QStringLiteral("GeneralSearch");
const QString kScreen = QStringLiteral("User_Log");

void addColumn(n47::TsDBGridMod *grid, const char *field, const QString &ar, const QString &en,
               int width, bool visible = true)
{
    n47::Tk47Column *c = grid->Columns().Add();
    c->SetFieldName(QLatin1String(field));
    c->Title()->SetCaption_a(ar);
    c->Title()->SetCaption_e(en);
    c->SetWidth(width);
    c->SetVisible(visible);
}

} // namespace

TUserLog::TUserLog(QWidget *parent) : QDialog(parent), m_db(std::make_unique<data::DataSet>())
{
    setObjectName(QStringLiteral("UserLog"));
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint);
    setMinimumSize(560, 380);
    m_source = new data::DataSource(m_db.get(), this);

    auto *header = HeaderPanel(this, QStringLiteral("سجل مستخدم"), QStringLiteral("User Log"));

    UserName = new n47::Tk47Label(this);
    UserName->setObjectName(QStringLiteral("xUserName"));
    xDateFrom = new DateBox(this);
    xDateFrom->setObjectName(QStringLiteral("xDateFrom"));
    xDateTo = new DateBox(this);
    xDateTo->setObjectName(QStringLiteral("xDateTo"));
    for (DateBox *box : {xDateFrom, xDateTo}) {
        // Lets the user drop a bound: SearchSql leaves out the condition of a box whose text is
        // empty.
        box->clearsOnBackspace = true;
        box->setMinimumWidth(110);
    }
    // SearchSql takes the number of each bound from these members and asks the box only whether it
    // is empty, so both members must follow dateChanged.
    connect(xDateFrom, &DateBox::dateChanged, this, [this](int d) { iStartdate = d; });
    connect(xDateTo, &DateBox::dateChanged, this, [this](int d) { iEndDate = d; });
    btnSearch =
        dialogs::DialogButton(this, "btnSearch", QStringLiteral("بحث"), QStringLiteral("Search"));
    btnSearch->setHintA(QStringLiteral("بحث فى فترة زمنية محددة"));
    btnSearch->setHintE(QStringLiteral("Search in specific period "));
    connect(btnSearch, &QAbstractButton::clicked, this, &TUserLog::Search);

    Grid = new n47::TsDBGridMod(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetReadonly(true);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    addColumn(Grid, "User_id", QStringLiteral("#"), QStringLiteral("#"), 40, false);
    addColumn(Grid, "Log_date", QStringLiteral("التاريخ"), QStringLiteral("Date"), 90);
    addColumn(Grid, "Log_time", QStringLiteral("الوقت"), QStringLiteral("Time"), 60);
    addColumn(Grid, "OP_Remarks", QStringLiteral("ملحوظة"), QStringLiteral("Remark"), 320);
    Grid->SetDataSource(m_source);

    btnOk = dialogs::DialogButton(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("Ok"));
    btnClear = dialogs::DialogButton(this, "btnClear", QStringLiteral("حذف سجل مستخدم"),
                                     QStringLiteral("Clear Log"));
    btnPrint =
        dialogs::DialogButton(this, "btnPrint", QStringLiteral("طباعة"), QStringLiteral("Print"));
    connect(btnOk, &QAbstractButton::clicked, this, [this] {
        m_db->close();
        accept();
    });
    connect(btnClear, &QAbstractButton::clicked, this, &TUserLog::ClearLog);
    connect(btnPrint, &QAbstractButton::clicked, this, &TUserLog::Print);

    auto *filters = new QHBoxLayout;
    filters->addWidget(
        BiLabel(this, "LUser", QStringLiteral("اسم المستخدم : "), QStringLiteral("User Name :")));
    filters->addWidget(UserName, 1);
    filters->addWidget(BiLabel(this, "LFrom", QStringLiteral("من :"), QStringLiteral("From")));
    filters->addWidget(xDateFrom);
    filters->addWidget(BiLabel(this, "LTo", QStringLiteral("إلى"), QStringLiteral("To")));
    filters->addWidget(xDateTo);
    filters->addWidget(btnSearch);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnClear);
    buttons->addWidget(btnPrint);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addLayout(filters);
    body->addWidget(Grid, 1);
    body->addLayout(buttons);
    layout->addLayout(body);

    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter | n47::FoSavePosition | n47::FoSaveSize);
    Fx->BeforeOpen = [this](QObject *, bool &) { theme::RestyleForm(this, true); };
}

TUserLog::~TUserLog()
{
    // The source goes before the data set it points at.
    Grid->SetDataSource(nullptr);
    // m_source is a child of the dialog, and the QObject base deletes children only after the
    // members, m_db among them, are gone; hence the explicit delete.
    delete m_source;
}

// The user id must be set before Search, which builds its statement from it. While iEndDate is 0
// the first search lists the user's whole log.
void TUserLog::Open(int userId)
{
    iUser_ID = userId;
    // Both boxes start on the end date, which is none yet.
    xDateFrom->SetDate(iEndDate);
    xDateTo->SetDate(iEndDate);
    Search();
}

// Adds one condition per bound that is set: for user 7 with a start of 100 and no end it gives
// (secLog.User_id = 7) and (secLog.Log_date >= 100). Both bounds are inclusive. The values are
// integers, so they need no quotes.
QString TUserLog::SearchSql() const
{
    QString criteria = QStringLiteral("(secLog.User_id = %1)").arg(iUser_ID);
    if (!xDateFrom->text().isEmpty())
        criteria += QStringLiteral(" and (secLog.Log_date >= %1)").arg(iStartdate);
    if (!xDateTo->text().isEmpty())
        criteria += QStringLiteral(" and (secLog.Log_date <= %1)").arg(iEndDate);
    // The inner join supplies User_name for the label and drops log rows whose user is not in
    // secUsers. Ordering by date and then time puts the oldest entry first.
    return QStringLiteral("Select secLog.Log_date, secLog.Log_time, secLog.User_id, "
                          "secLog.OP_Remarks, secLog.Sec_ID, secUsers.User_name "
                          "From secLog inner join secUsers on (secLog.User_id = "
                          "secUsers.User_ID) Where ")
           + criteria + QStringLiteral(" Order By secLog.Log_date, secLog.Log_time");
}

void TUserLog::Search()
{
    // Closed before the new query, so that a query that fails leaves no rows of the previous
    // search on screen.
    m_db->close();
    if (!dataaccess::OpenQuery(*m_db, kProvider, SearchSql()))
        return;
    m_db->first();
    // The name comes from the joined rows, so a search without rows leaves the label as it was.
    if (!m_db->isEmpty())
        UserName->setText(m_db->fieldByName(u"User_name")->asString());
}

void TUserLog::ClearLog()
{
    if (!access::HasRight(kScreen, QStringLiteral("Delete"))) {
        n47::PromptError(n47::BiStr(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                                    QStringLiteral("You do not have permission to do this task")));
        return;
    }
    // The dialog works on the same two members the search uses. A false answer ends here, before
    // the server is called.
    if (!AskForDateRange(iStartdate, iEndDate))
        return;
    access::UserSecurityClient().CLearUserLog(iUser_ID, iStartdate, iEndDate);
}

void TUserLog::Print()
{
    // The report walks through the data set the grid shows; the controls are off meanwhile so that
    // the grid does not follow each move.
    m_db->disableControls();
    try {
        const QString name = (n47::IsRightToLeft() ? QString() : QStringLiteral("e"))
                             + QStringLiteral("UserLog.fr3");
        const QString file =
            report::ReportFiles::resolve(n47::ProgPath() + QStringLiteral("Reports/"), name);
        report::Report rep;
        rep.bindDataSet(QStringLiteral("frxDBDataset1"), m_db.get());
        // The order matters: an unresolved template is not loaded, and the preview opens only
        // after loading and preparing have both succeeded.
        if (!file.isEmpty() && rep.load(file) && report::prepareReport(rep, this))
            report::showPreview(rep, this);
    } catch (const std::exception &) {
        // A missing or bad template shows nothing; the window stays usable.
    }
    // Placed after the handler, so the grid comes back after a failed report as well.
    m_db->enableControls();
}

void ShowUserLog(int userId)
{
    if (!access::HasRight(QStringLiteral("User_Log"), QStringLiteral("Open")))
        return;
    TUserLog window;
    // The rows are loaded before exec starts the modal loop; the window lives on the stack and
    // ends with this call.
    window.Open(userId);
    window.exec();
}

} // namespace norvane::management

#include "moc_UserLog.cpp"

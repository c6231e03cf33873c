/*
 * Builds a window with one tab per store, each holding a summary of last successes and failures
 * and a grid of the logged operations. The window's constructor opens or takes over a connection,
 * reads the stores and lets each page load its own rows; nothing is read again afterwards. The
 * summary finds its labels by operation code and outcome, while the grid shows an in-memory data
 * set whose texts are calculated from stored numbers. A failed build is only remembered, and the
 * window closes after it has been shown.
 */
#include "server/services/exchange/ui/OperationLog.h"

#include "library/components/core/BiDi.h"
#include "library/components/grid/DbGrid.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/components/widgets/Tk47Pages.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/ResultPacket.h"
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/utils/ServerUtils.h"

#include <QGridLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace norvane::exchange {

namespace {

// The summary rows, top to bottom: caption, code and the names of the two labels.
struct SummaryRowDef {
    const char16_t *english;
    const char16_t *arabic;
    // Must equal the Operation_Id of the summary rows, since the labels are looked up by it.
    int code;
    const char *successName;
    const char *failureName;
};
// The array order is the screen order and not the code order: code 6 stands last, after 7 and 8. A
// new operation needs an entry here to be shown in the summary; without one its summary rows are
// skipped.
const SummaryRowDef summaryRows[] = {
    {u"Item lacking request", u"طلب نواقص الأصناف", 1, "lblackingSuccess", "lbLackingFail"},
    {u"Upload Expiry", u"تحميل الأصناف منتهية الصلاحية", 2, "lbExpSuccess", "lbExpfailed"},
    {u"Download Items transfer", u"تنزيل تحويلات أصناف", 3, "lbTrensferSuccess", "lbTransferFail"},
    {u"Download Items data", u"تنزيل بيانات الاصناف", 4, "lbItemsSuccess", "lbItemsFail"},
    {u"Download Items data update", u"تنزيل التغيرات فى بيانات الاصناف ", 5,
     "lbItemschangeSuccess", "lbItemsChangeFail"},
    {u"Upload items stock ", u"تحميل أرصدة الأصناف", 7, "lbItemsStockSuccess", "lbItemsStockFail"},
    {u"Upload items stock change", u"تحميل  تغيرات أرصدة الأصناف", 8, "lbItemsStockchangeSuccess",
     "lbItemsStockchangeFail"},
    {u"Download Stores", u"تنزيل الأصناف", 6, "lbstoresSuccess", "lbStoresFails"},
};

// The parent owns the label. The name becomes its object name, by which the label can be found,
// and stays empty for headings and row captions.
n47::Tk47Label *newLabel(QWidget *parent, const QString &arabic, const QString &english,
                         const QString &name = QString())
{
    auto *label = new n47::Tk47Label(parent);
    label->setObjectName(name);
    label->setCaptionA(arabic);
    label->setCaptionE(english);
    return label;
}

} // namespace

TFrStoreOperationLogSummary::TFrStoreOperationLogSummary(QWidget *parent) : QWidget(parent)
{
    using namespace n47;
    setObjectName(QStringLiteral("FrStoreOperationLogSummary"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Pages = new Tk47PageControl(this);
    layout->addWidget(Pages);
    pgSummary = new Tk47TabSheet(Pages);
    pgSummary->setObjectName(QStringLiteral("pgSummary"));
    pgSummary->setCaptionA(QStringLiteral("ملخص"));
    pgSummary->setCaptionE(QStringLiteral("Summary"));
    pgDetails = new Tk47TabSheet(Pages);
    pgDetails->setObjectName(QStringLiteral("pgDetails"));
    pgDetails->setCaptionA(QStringLiteral("تفاصيل"));
    pgDetails->setCaptionE(QStringLiteral("Details"));

    auto *grid = new QGridLayout(pgSummary);
    // The two result columns share the spare width equally, and the caption column keeps the width
    // it needs.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // The headings are English in both languages.
    const QString success = QStringLiteral("Last successful  operation");
    const QString failure = QStringLiteral("Last failed operation");
    grid->addWidget(newLabel(pgSummary, success, success), 0, 1);
    grid->addWidget(newLabel(pgSummary, failure, failure), 0, 2);
    // Row 0 holds the headings, so the operations start at 1.
    int row = 1;
    for (const SummaryRowDef &def : summaryRows) {
        grid->addWidget(
            newLabel(pgSummary, QString::fromUtf16(def.arabic), QString::fromUtf16(def.english)),
            row, 0);
        // Both result labels start empty, so an operation that has no success or no failure in the
        // log shows a blank there.
        Tk47Label *ok = newLabel(pgSummary, QString(), QString(), QLatin1String(def.successName));
        Tk47Label *fail =
            newLabel(pgSummary, QString(), QString(), QLatin1String(def.failureName));
        grid->addWidget(ok, row, 1);
        grid->addWidget(fail, row, 2);
        m_success.insert(def.code, ok);
        m_failure.insert(def.code, fail);
        ++row;
    }
    // After the eight operations row is 9, an empty row that takes the spare height and keeps the
    // others together at the top.
    grid->setRowStretch(row, 1);

    // The data set and its source are children of this frame, so they live as long as the grid
    // that shows them and need no delete.
    DBFr = new data::DataSet(this);
    DBFr->setObjectName(QStringLiteral("DBFr"));
    m_source = new data::DataSource(DBFr, this);
    auto *details = new QVBoxLayout(pgDetails);
    DbG = new Tk47dbGrid(pgDetails);
    DbG->setObjectName(QStringLiteral("DbG"));
    DbG->SetReadonly(true);
    details->addWidget(DbG);
    // Operation and Status name the calculated fields that OpenDetails adds, not columns of the
    // query; a field renamed there must be renamed here too.
    const struct {
        const char *field;
        const char16_t *arabic;
        const char *english;
        int width;
    } columns[] = {
        {"Operation", u"العمليه", "Operation", 220},
        {"Operation_date", u"التاريخ", "Date", 90},
        {"Operation_Time", u"الوقت", "Time", 60},
        {"Status", u"الحالة", "Status", 70},
        {"User_Name", u"اسم المستخدم", "User name", 140},
    };
    for (const auto &c : columns) {
        Tk47Column *column = DbG->Columns().Add();
        // Both languages read the same field, because the calculated texts already follow the
        // language; only the column titles differ.
        column->_BiDiField()->SetFieldName_a(QLatin1String(c.field));
        column->_BiDiField()->SetFieldName_e(QLatin1String(c.field));
        column->Title()->SetCaption_a(QString::fromUtf16(c.arabic));
        column->Title()->SetCaption_e(QLatin1String(c.english));
        column->Title()->SetAlignment(Qt::AlignCenter);
        column->SetWidth(c.width);
    }
}

TFrStoreOperationLogSummary::~TFrStoreOperationLogSummary() = default;

// Queries first and touches the data set afterwards, so a query that throws leaves the rows shown
// before as they were. It can be called again for another store: the fields are kept and only the
// rows are replaced.
void TFrStoreOperationLogSummary::OpenDetails(db::Connection &conn, qint16 store)
{
    using data::FieldKind;
    using data::FieldType;
    const db::Result rows = conn.query(StoreOperationsSql(), {store});
    DBFr->close();
    // The fields and their handlers are set up on the first call only; adding them again would
    // define each name twice.
    if (DBFr->fieldCount() == 0) {
        for (const auto &[type, name, size] : {std::tuple{FieldType::Int16, "Store_Id", 0},
                                               {FieldType::Int32, "Operation_date", 0},
                                               {FieldType::Int32, "Operation_Time", 0},
                                               {FieldType::String, "User_Name", 50},
                                               {FieldType::Int16, "Operation_Id", 0},
                                               {FieldType::Int16, "Operation_Status", 0}}) {
            data::Field *f = DBFr->addField(type, QLatin1String(name), size);
            f->setReadOnly(true);
        }
        // Calculated fields are not in the loaded packet; onCalcFields fills them from
        // Operation_Status and Operation_Id.
        DBFr->addField(FieldType::String, QStringLiteral("Status"), 60, FieldKind::Calculated);
        DBFr->addField(FieldType::String, QStringLiteral("Operation"), 60, FieldKind::Calculated);
        // The integer date and time shown as "0000-00-00" and "00:00".
        DBFr->fieldByName(u"Operation_date")->onGetText = [](const data::Field &f, QString &text,
                                                             bool) {
            // Padding to eight digits keeps the positions fixed. The later dash goes in first so
            // that position 4 is still right: 20240305 becomes 202403-05 and then 2024-03-05. A
            // null date gets no text from here.
            if (!f.isNull())
                text = QStringLiteral("%1")
                           .arg(f.asInteger(), 8, 10, QLatin1Char('0'))
                           .insert(6, u'-')
                           .insert(4, u'-');
        };
        DBFr->fieldByName(u"Operation_Time")->onGetText = [](const data::Field &f, QString &text,
                                                             bool) {
            // Four digits with leading zeros: 905 becomes 0905 and then 09:05, and 7 becomes
            // 00:07.
            if (!f.isNull())
                text = QStringLiteral("%1")
                           .arg(f.asInteger(), 4, 10, QLatin1Char('0'))
                           .insert(2, u':');
        };
        DBFr->onCalcFields = [](data::DataSet &ds) {
            // Any status other than 0 counts as a success.
            const bool success = ds.fieldByName(u"Operation_Status")->asInteger() != 0;
            ds.fieldByName(u"Status")->setValue(OperationStatusText(success));
            // The operation's name is chosen by the reading direction at the time of the
            // calculation, so rows calculated earlier keep their language until they are
            // calculated again.
            ds.fieldByName(u"Operation")
                ->setValue(OperationName(ds.fieldByName(u"Operation_Id")->asInteger(),
                                         n47::IsRightToLeft()));
        };
    }
    // The packet is built from the finished result, so the grid's rows come from memory and not
    // from an open query.
    DBFr->loadPacket(db::packetOf(rows, db::PacketFields::Local));
    DbG->SetDataSource(m_source);
}

// Only labels named by a row are written. Labels without a row keep their text, so a second call
// does not blank what an earlier one set.
void TFrStoreOperationLogSummary::ShowSummary(const QList<OperationSummaryRow> &rows)
{
    for (const OperationSummaryRow &row : rows) {
        n47::Tk47Label *label = SummaryLabel(row.Operation_Id, row.Success);
        // A code that is missing from summaryRows has no label and is passed over, so an operation
        // unknown here does not stop the others.
        if (!label)
            continue;
        const QString text = OperationMoment(row.Operation_date, row.Operation_Time);
        // The date and time read the same in both languages, so both captions get one text.
        label->setCaptionA(text);
        label->setCaptionE(text);
    }
}

n47::Tk47Label *TFrStoreOperationLogSummary::SummaryLabel(int code, bool success) const
{
    // QMap::value gives a null pointer for an unknown code, and callers must test for it.
    return (success ? m_success : m_failure).value(code);
}

// Takes ownership of the connection passed in. The page control has to exist before build(), which
// hangs the store pages on it, and the outcome goes to m_built because a constructor has no result
// to return.
TOperationLog::TOperationLog(QWidget *parent, std::unique_ptr<n47::Tk47AdoConnection> conn)
    : QWidget(parent, Qt::Window), dbCon(std::move(conn))
{
    using namespace n47;
    setObjectName(QStringLiteral("OperationLog"));
    // The window deletes itself when closed, so a caller must not keep a plain pointer to it
    // beyond that, nor create it on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 420);
    Fx = new Tk47Form(this);
    Fx->SetCapA(QStringLiteral("سجل لعمليات المخازن"));
    Fx->SetCapE(QStringLiteral("Stores operation  log"));
    Fx->SetOptions(FoAutoCenter);
    auto *layout = new QVBoxLayout(this);
    PControl = new Tk47PageControl(this);
    PControl->setObjectName(QStringLiteral("PControl"));
    layout->addWidget(PControl, 1);
    auto *bottom = new QHBoxLayout;
    btnExit = new Tk47BitBtn(this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setCaptionA(QStringLiteral("خروج"));
    btnExit->setCaptionE(QStringLiteral("Exit"));
    btnExit->setMinimumWidth(96);
    connect(btnExit, &QPushButton::clicked, this, &TOperationLog::btnOkClick);
    bottom->addStretch(1);
    bottom->addWidget(btnExit);
    layout->addLayout(bottom);
    m_built = build();
    Fx->Loaded();
}

TOperationLog::~TOperationLog() = default;

// Gives false only when no connection can be had or the stores cannot be read. An empty list of
// stores gives true and a window without pages, and a store whose own queries fail still keeps its
// page.
bool TOperationLog::build()
{
    if (!dbCon || !dbCon->Connected()) {
        // A connection that was passed in but is not open is dropped and replaced by one to the
        // server's data source.
        dbCon.reset();
        if (!server::OpenDataSource(dbCon, false) || !dbCon || !dbCon->Connected())
            return false;
    }
    db::Connection &conn = *dbCon->Connection();
    QList<OperationLogStore> stores;
    try {
        stores = ReadOperationLogStores(conn);
    } catch (const db::Error &e) {
        // The reason goes to the server's log; the window itself shows no message.
        server::WriteLogLine(QStringLiteral("OperationLog: ") + e.message());
        return false;
    }
    for (const OperationLogStore &store : std::as_const(stores)) {
        auto *page = new n47::Tk47TabSheet(PControl);
        page->setCaptionA(store.Store_name);
        page->setCaptionE(store.Store_nameE);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        // The frame is a child of its tab sheet, which is how StoreFrame finds it again.
        auto *frame = new TFrStoreOperationLogSummary(page);
        pageLayout->addWidget(frame);
        // A failing query leaves its part of the page empty.
        try {
            frame->OpenDetails(conn, store.Store_id);
        } catch (const std::exception &e) {
            server::WriteLogLine(QStringLiteral("OperationLog: ") + QString::fromUtf8(e.what()));
        }
        // Guarded apart from the details, so a failure in one still lets the other fill, and the
        // loop goes on to the next store.
        try {
            frame->ShowSummary(ReadOperationSummary(conn, store.Store_id));
        } catch (const db::Error &e) {
            server::WriteLogLine(QStringLiteral("OperationLog: ") + e.message());
        }
    }
    return true;
}

// Null when there is no sheet at that index or the sheet holds no frame.
TFrStoreOperationLogSummary *TOperationLog::StoreFrame(int page) const
{
    n47::Tk47TabSheet *sheet = PControl->Pages(page);
    return sheet ? sheet->findChild<TFrStoreOperationLogSummary *>() : nullptr;
}

void TOperationLog::btnOkClick()
{
    // Once build() is over the pages no longer use the connection, so it can be freed before the
    // window goes. Closing the window in another way frees it with the window.
    dbCon.reset();
    close();
}

void TOperationLog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The close is queued to run after the show event has been handled, because closing from
    // inside it would interfere with a show still under way. The timer is tied to this window and
    // lapses if the window is destroyed first.
    if (!m_built)
        QTimer::singleShot(0, this, &QWidget::close);
}

void ShowOperationLog(QWidget *parent)
{
    // No pointer is kept: the window frees itself on closing, or goes with its parent if that is
    // destroyed earlier.
    auto *window = new TOperationLog(parent);
    window->show();
}

} // namespace norvane::exchange

#include "moc_OperationLog.cpp"

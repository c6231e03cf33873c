/*
 * Builds and prints the list of purchase documents, types 5 and 6, from the choices on a criteria
 * screen. The model declares the criteria and options, turns them into one condition text and puts
 * that text into the unit's "Purchases" statement. Its run step then opens the rows, binds them to
 * the report as "dbx", loads template 402 and outputs it. The screen class adds only the status
 * list, which writes its index straight into the model.
 */
#include "client/reports/lists/Rep402_Purchases_Rejections.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/ReportOutput.h"
#include "client/reports/lists/ListTexts.h"
#include "client/reports/stock/StockReportKit.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/DateFormats.h"
#include "common/shared/SharedText.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/BiDi.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace norvane::reports {

using printing::OutputReport;

using frames::criteria::CriteriaScreen;
using frames::criteria::CriteriaScreenModel;
using frames::criteria::Criterion;
using frames::criteria::CriterionKind;
using frames::criteria::makeCriterion;
using frames::criteria::makeOption;
using frames::criteria::Option;

namespace {

using clientui::SqlFragment;

// Each criterion ties an edit and its check box to a column of Trans_a, so conditions() can build
// the filter without knowing this report. The names given here are the keys that run() and
// applyDefaults() look up later, so a renamed one must be changed there too.
QList<Criterion> rep402Criteria()
{
    // The store is always required (its box ticked and hidden) and takes a list of stores.
    const Criterion store =
        requiredStore(QStringLiteral("F1"), listText("رقم المستودع", "Store number"),
                      Rep402Msg::NoStore, QStringLiteral("Trans_a.Store_id"));
    // Kept as a separate variable because pickReplaces has to be set after makeCriterion. run()
    // relies on a single number here: it refuses text that is not one integer.
    Criterion vendor =
        makeCriterion(QStringLiteral("F4"), QStringLiteral("C4"), CriterionKind::Vendors,
                      listText("مورد محدد", "Specific vendor"), Rep402Msg::BadVendor,
                      QStringLiteral("Trans_a.Vendor_id"));
    // One vendor: a second pick replaces the first.
    vendor.pickReplaces = true;
    return {store,
            makeCriterion(QStringLiteral("F2"), QStringLiteral("C2"), CriterionKind::Numbers,
                          listText("رقم / أرقام السندات", "Transaction number(s)"),
                          Rep402Msg::NoNumbers, QStringLiteral("Trans_a.Trans_id")),
            makeCriterion(QStringLiteral("PDate"), QStringLiteral("C3"), CriterionKind::Dates,
                          listText("مجال التاريخ", "Date range"), 0,
                          QStringLiteral("Trans_a.Trans_date")),
            vendor};
}

QList<Option> rep402Options()
{
    return {makeOption(QStringLiteral("C5"), listText("فواتير", "Invoices")),
            makeOption(QStringLiteral("C6"), listText("مرتجعات", "Rejections")),
            makeOption(QStringLiteral("CbDesign"), listText("تصميم", "Design"))};
}

// Today in the settings' date format ("dd/mm/yyyy" -> "15/03/2024").
QString todayInDateFormat()
{
    const int today = shared::TodayInt();
    // Takes the integer date apart: 20240315 / 10000 is 2024, 20240315 / 100 % 100 is 3, and
    // 20240315 % 100 is 15.
    const QDate date(today / 10000, today / 100 % 100, today % 100);
    // Qt reads a small m as minutes and a capital M as the month, so the settings' "dd/mm/yyyy"
    // has to become "dd/MM/yyyy" first.
    return date.toString(QString(shared::SetupData().DateFormat).replace(u'm', u'M'));
}

} // namespace

TRep402Model::TRep402Model()
    : CriteriaScreenModel(QStringLiteral("Rep402_Purchases_Rejections"), rep402Criteria(),
                          rep402Options())
{}

void TRep402Model::applyDefaults()
{
    // The base defaults go first, so that the date set next is not overwritten by them.
    CriteriaScreenModel::applyDefaults();
    criterion(QStringLiteral("PDate")).text = todayInDateFormat();
    m_status = 0;
}

QStringList TRep402Model::statusTexts() const
{
    // The order is fixed by criteriaText(): index 1 must stay the deleted records and index 2 the
    // undeleted ones, since the list's index is stored as the status.
    return {message(Rep402Msg::AllRecords), message(Rep402Msg::DeletedRecords),
            message(Rep402Msg::UndeletedRecords)};
}

// Starts from the document types, lets conditions() add the ticked criteria, then adds the status
// and the user restriction. Status 0 adds nothing, so deleted and undeleted rows both come.
QString TRep402Model::criteriaText() const
{
    const bool invoices = isChecked(QStringLiteral("C5"));
    const bool rejections = isChecked(QStringLiteral("C6"));
    QString types;
    if (invoices || rejections) {
        if (invoices)
            shared::AddCriteria(QStringLiteral("Trans_a.Trans_type=5"), types, false);
        if (rejections)
            shared::AddCriteria(QStringLiteral("Trans_a.Trans_type=6"), types, false);
        // A row has one Trans_type, so the two terms can only match as alternatives; the
        // parentheses keep them together when further conditions follow.
        types = u'(' + types + u')';
    } else {
        // Neither box: invoices and returns, postponed invoices left out.
        types = QStringLiteral("(Trans_a.Trans_type In (5,6))and(Trans_a.Postponed=0)");
    }
    QString where = conditions(types);
    if (m_status == 1)
        shared::AddCriteria(QStringLiteral("Trans_a.Deleted<>0"), where);
    else if (m_status == 2)
        shared::AddCriteria(QStringLiteral("Trans_a.Deleted=0"), where);
    // Added whatever the user chose on the screen, so no choice there can widen a restricted
    // user's list.
    if (shared::SetupData().RestrictUser)
        shared::AddCriteria(QStringLiteral("Trans_a.User_id=")
                                + QString::number(access::CurrentUser().User_ID),
                            where);
    return where;
}

void TRep402Model::run()
{
    const Criterion &vendor = criterion(QStringLiteral("F4"));
    // The integer test comes first and short-circuits, so the lookup in Vendors is built only from
    // a whole number. An integer that no vendor has is refused with the same message as text that
    // is no number.
    if (vendor.ticked
        && (!shared::IsIntegerText(vendor.numbers)
            || dataaccess::RemoteDCount(QStringLiteral("Vendors"),
                                        QStringLiteral("Vendor_id=") + vendor.numbers)
                   == 0))
        refuse(Rep402Msg::BadVendor, vendor.edit);
    // The statement is kept in a member, so lastSql() shows what the last run opened.
    m_sql = texts().sql(
        QStringLiteral("Purchases"),
        {{QStringLiteral("criteria"), QVariant::fromValue(SqlFragment{criteriaText()})}});
    dataaccess::OpenQuery(m_rows, provider(QStringLiteral("dbx")), m_sql);
    m_report.bindDataSet(QStringLiteral("dbx"), &m_rows);
    if (printing::LoadReport(m_report, QStringLiteral("402"), -1)) {
        // These variables belong to the loaded template, so they are set after loading and before
        // the output.
        const Criterion &store = criterion(QStringLiteral("F1"));
        m_report.setVariableText(QStringLiteral("StoreID"), store.text);
        m_report.setVariableText(QStringLiteral("StoreName"), store.echo);
    }
    // The report goes out whether or not its template loaded.
    OutputReport(m_report, isChecked(QStringLiteral("CbDesign")));
    // The report is a member used again by the next OK, so it does not keep this run's state.
    m_report.clear();
}

TRep402::TRep402(QWidget *parent) : TypedCriteriaScreen(std::make_unique<TRep402Model>(), parent)
{
    TRep402Model &m = model();
    const bool ar = n47::IsRightToLeft();
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(ar ? QStringLiteral("الحالة") : QStringLiteral("Status"), this));
    auto *status = new QComboBox(this);
    status->setObjectName(QStringLiteral("F5"));
    status->addItems(m.statusTexts());
    // Set before the signal is connected, so showing the model's status does not write it back.
    status->setCurrentIndex(m.status());
    row->addWidget(status);
    row->addStretch();
    connect(status, &QComboBox::currentIndexChanged, this,
            [&m](int index) { m.setStatus(index); });
    // Above the stretch that closes the screen's column.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    // insertLayout puts the row before the item now at that index: with five items, index 4 moves
    // the closing stretch to the end. The cast above relies on the screen's layout being a
    // QVBoxLayout.
    outer->insertLayout(outer->count() - 1, row);
}

} // namespace norvane::reports

#include "moc_Rep402_Purchases_Rejections.cpp"

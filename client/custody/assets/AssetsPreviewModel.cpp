/*
 * Turns the preview's boxes into one SQL statement over the asset register, opens it in db and
 * prints from the rows found. The path is criteria, statement, find; the user filter is kept apart
 * from the boxes and joins the condition at each build, so changing it shows only after another
 * find. Both prints work on db as it is open, so they do nothing until a find has returned rows.
 */
#include "client/custody/assets/AssetsPreviewModel.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/printing/ReportLoad.h"
#include "client/foundation/ui/DateDisplay.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"
#include "library/components/browsers/BrowserItems.h"
#include "library/components/core/Prompt.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/report/Report.h"
#include "platform/report/ui/ReportUi.h"

namespace norvane::custody {

namespace {

const clientui::ScreenTexts &modelTexts()
{
    return clientui::ScreenTexts::of(AssetsPreviewModel::ScreenKey);
}

// The digits of a number box, as a number; none when it holds no digit.
std::optional<qint64> boxDigits(const QString &typed)
{
    // Characters other than 0 to 9 are dropped, not refused: "A-00120" becomes "00120" and then
    // 120.
    QString digits;
    for (QChar c : typed)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (digits.isEmpty())
        return std::nullopt;
    // Eighteen digits always fit a qint64, whose largest value has nineteen, so the conversion
    // cannot overflow; further digits are cut off.
    return digits.left(18).toLongLong();
}

} // namespace

QString AssetsPreviewModel::message(int id)
{
    return modelTexts().message(id);
}

// ds is given the address of db, so db has to stay declared before ds in the class. The afterOpen
// hook is set here, ahead of any find.
AssetsPreviewModel::AssetsPreviewModel(QObject *parent) : QObject(parent), db(this), ds(&db, this)
{
    db.setObjectName(QStringLiteral("db"));
    ds.setObjectName(QStringLiteral("ds"));
    db.afterOpen = [](data::DataSet &rows) { clientui::ShowDatesAsDates(rows); };
}

QString AssetsPreviewModel::criteria(const AssetCriteria &c) const
{
    // Quoting is the same on both engines.
    const db::Dialect sql(db::Engine::SQLite);
    QString cri;
    const auto number = [&cri](const char *column, const QString &typed) {
        if (const auto n = boxDigits(typed))
            shared::AddCriteria(QLatin1String(column) + QString::number(*n), cri);
    };
    // The test is for a chosen item, not for a nonzero key, so a chosen key of 0 still makes a
    // condition.
    const auto key = [&cri](const char *column, const std::optional<int> &k) {
        if (k)
            shared::AddCriteria(QLatin1String(column) + QString::number(*k), cri);
    };
    // Trimming only decides whether the box counts as blank; the text goes into the condition as
    // typed.
    const auto like = [&cri, &sql](const char *column, const QString &typed) {
        if (!typed.trimmed().isEmpty())
            shared::AddCriteria(sql.likeCondition(QLatin1String(column), typed, true, true), cri);
    };
    number("Assets.Asset_id = ", c.number);
    key("Assets.Location_id = ", c.location);
    like("Assets.Model_id", c.model);
    like("Assets.Asset_name", c.name);
    like("Assets.Bar_code", c.barcode);
    like("Assets.Serial_id", c.serial);
    key("Assets.Class_id = ", c.classId);
    key("Assets.Status_id = ", c.state);
    like("Assets.Remarks", c.remarks);
    number("Assets.Invoice_1 = ", c.invoice);
    key("Assets.Maker_id = ", c.maker);
    key("Assets.Dealer_id = ", c.dealer);
    // Both ends are inclusive, and either may stand alone. Days as yyyymmdd integers sort in
    // calendar order, so 20240101 and 20241231 keep the whole of 2024 by plain number comparison.
    if (c.dateFrom > 0)
        shared::AddCriteria(
            QStringLiteral("Assets.Purchase_date >= ") + QString::number(c.dateFrom), cri);
    if (c.dateTo > 0)
        shared::AddCriteria(QStringLiteral("Assets.Purchase_date <= ") + QString::number(c.dateTo),
                            cri);
    if (userFilter > 0)
        shared::AddCriteria(QStringLiteral("Assets.User_id = ") + QString::number(userFilter),
                            cri);
    return cri.trimmed();
}

QString AssetsPreviewModel::statement(const AssetCriteria &c) const
{
    const QString cri = criteria(c);
    // The Where keyword is added only with a condition, since an empty one would leave broken SQL;
    // with no criteria and no user filter the whole list is asked for.
    return modelTexts().msg1(1) + (cri.isEmpty() ? QString() : QStringLiteral(" Where ") + cri)
           + QStringLiteral(" ORDER BY Assets.Asset_ID DESC ");
}

bool AssetsPreviewModel::find(const AssetCriteria &c)
{
    return dataaccess::OpenQuery(db, ScreenKey, statement(c));
}

void AssetsPreviewModel::clear()
{
    // The filter lives outside the boxes, so emptying them alone would leave the next find kept to
    // one user.
    userFilter = 0;
    db.close();
}

bool AssetsPreviewModel::hasCurrent() const
{
    return db.isActive() && !db.isEmpty();
}

void AssetsPreviewModel::printSelected()
{
    if (!hasCurrent())
        return;
    const int id = db.fieldByName(u"Asset_id")->asInteger();
    if (id > 0)
        printing::PrintAssetCard(qint16(id));
}

void AssetsPreviewModel::printList()
{
    if (!hasCurrent())
        return;
    // The report is bound to the live list, not to a copy, so preparing it can move the current
    // row; the bookmark brings the user back to it.
    const data::Bookmark at = db.bookmark();
    report::Report rep;
    rep.bindDataSet(QStringLiteral("db1"), &db);
    if (printing::LoadReport(rep, QStringLiteral("C_408"), -1)) {
        if (report::prepareReport(rep))
            report::showPreview(rep);
        else if (rep.pageCount() > 0)
            n47::PromptError(rep.errorString());
    }
    // Done whether or not the template loaded, so that rep lets go of db before the row is
    // restored.
    rep.unbind(QStringLiteral("db1"));
    if (db.bookmarkValid(at))
        db.gotoBookmark(at);
}

QList<std::pair<int, QString>> AssetsPreviewModel::users() const
{
    QList<std::pair<int, QString>> list;
    // A data set of its own, so filling the menu leaves the list in db and its current row alone.
    // A failed query gives an empty list.
    data::DataSet rows;
    if (!dataaccess::OpenQuery(rows, QStringLiteral("UsersList"),
                               modelTexts().sql(QStringLiteral("users"))))
        return list;
    for (rows.first(); !rows.eof(); rows.next())
        list.append({rows.fieldByName(fld::User_id)->asInteger(),
                     rows.fieldByName(u"User_name")->asString()});
    return list;
}

} // namespace norvane::custody

#include "moc_AssetsPreviewModel.cpp"

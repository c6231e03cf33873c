/*
 * Prints one record of the asset register at a time. Each procedure makes a CustodyReport for its
 * key, stops without the Open right, opens its data sets and hands the template to printCard().
 * The maker, dealer, employee, check-out and removal prints share printRecord(); the asset card
 * has its own path because it fills three data sets and adds a calculated column.
 */
#include "client/reports/custody/CustodyPrints.h"

#include "client/reports/custody/CustodyReport.h"
#include "client/foundation/printing/PrintHooks.h"
#include "library/components/core/BiDi.h"
#include "platform/data/Field.h"

namespace norvane::custody {

namespace {

// A card or voucher of one record: its key's query "name" with :id, into "db".
void printRecord(const char *key, const char *sqlName, const char *templateId, qint32 id,
                 const clientui::SqlValues &more = {})
{
    CustodyReport r{QString::fromLatin1(key)};
    if (!r.allowed())
        return;
    clientui::SqlValues values{{QStringLiteral("id"), id}};
    // A query with no values beyond :id leaves more empty.
    values += more;
    r.open(QStringLiteral("db"), r.texts().sql(QLatin1String(sqlName), values));
    r.printCard(QLatin1String(templateId));
}

} // namespace

void PrintAssetCard(qint32 assetId)
{
    CustodyReport r(QStringLiteral("C_Rep_400"));
    if (!r.allowed())
        return;
    const clientui::SqlValues values{{QStringLiteral("Asset_id"), assetId}};
    // Asking for db3 here makes and binds it before open(), so the added column is in place when
    // the rows arrive.
    data::DataSet &schedule = r.dataSet(QStringLiteral("db3"));
    // Each installment's book value after it, as the schedule holds it: a partial removal
    // lowers the values after it, so the start value less the total would not do.
    schedule.addField(data::FieldType::Currency, QStringLiteral("CurValue"), 0,
                      data::FieldKind::Calculated);
    schedule.onCalcFields = [](data::DataSet &row) {
        row.fieldByName(u"CurValue")->setAsCurrency(row.fieldByName(u"Cur_Val")->asCurrency());
    };
    // All three statements come from the texts of C_Rep_400, but each runs through a provider of
    // its own instead of the key.
    r.open(QStringLiteral("db1"), r.texts().sql(QStringLiteral("Asset"), values),
           QStringLiteral("C_Rep_400_1"));
    r.open(QStringLiteral("db2"), r.texts().sql(QStringLiteral("Info"), values),
           QStringLiteral("C_Rep_400_2"));
    r.open(QStringLiteral("db3"), r.texts().sql(QStringLiteral("Schedule"), values),
           QStringLiteral("C_Rep_400_3"));
    r.printCard(QStringLiteral("C_400"));
}

void PrintMakerCard(qint32 makerId)
{
    printRecord("C_Rep_402", "Maker", "C_402", makerId);
}

void PrintDealerCard(qint32 dealerId)
{
    printRecord("C_Rep_403", "Dealer", "C_403", dealerId);
}

void PrintEmployeeCard(qint32 empId)
{
    printRecord("C_Rep_405", "Employee", "C_405", empId);
}

void PrintAssetCheckOutIn(qint32 transId)
{
    // The employee's name in the interface language.
    const QString name = n47::IsRightToLeft() ? QStringLiteral("Employees.Name_a")
                                              : QStringLiteral("Employees.Name_e");
    // The column name is wrapped as an SqlFragment because it is a piece of the statement, not a
    // value to compare with.
    printRecord("C_Rep_406", "CheckOutIn", "C_406", transId,
                {{QStringLiteral("empName"), QVariant::fromValue(clientui::SqlFragment{name})}});
}

void PrintAssetRemoval(qint32 transId)
{
    printRecord("C_Rep_407", "Removal", "C_407", transId);
}

// Until this has run, the print hooks do not lead to the procedures above.
void installCustodyPrints()
{
    printing::registerPrintAssetCard([](qint16 id) { PrintAssetCard(id); });
    printing::registerPrintMakerCard([](qint16 id) { PrintMakerCard(id); });
    printing::registerPrintDealerCard([](qint16 id) { PrintDealerCard(id); });
    printing::registerPrintEmployeeCard([](qint32 id) { PrintEmployeeCard(id); });
    printing::registerPrintAssetCheckOutIn([](qint32 id) { PrintAssetCheckOutIn(id); });
    printing::registerPrintAssetRemoval([](qint32 id) { PrintAssetRemoval(id); });
}

} // namespace norvane::custody

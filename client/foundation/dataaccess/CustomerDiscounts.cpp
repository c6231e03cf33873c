/*
 * Decides whether a customer's ticket earns a discount and how much, and recomputes the customer's
 * points. CustClassDiscount looks for a class row by coupon number first and then by the
 * customer's own class, tests the limits that belong to that row, and leaves the result to
 * applyDiscount. The sales sums are fetched through one Sales object per request. On a refusal
 * both output values stay as the caller passed them.
 */
#include "client/foundation/dataaccess/CustomerDiscounts.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "common/settings/AppSettings.h"
#include "common/shared/FieldConvert.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSet.h"
#include "platform/db/Dialect.h"

#include <optional>

namespace norvane::dataaccess {

namespace {

const QString kLines = QStringLiteral("Trans_POS_b");
const QString kHeaders = QStringLiteral("Trans_POS_A");
// The sales value of a ticket line.
const QString kLineValue = QStringLiteral("Qty * (TaxAmount + Price -   Disc_a)");

QString num(qint64 n)
{
    return QString::number(n);
}

// The leading space lets the condition follow an "and" directly as well as stand alone.
QString ofCustomer(int custId)
{
    return QStringLiteral(" (trans_Id in (select Trans_ID from trans_pos_a where Cust_id=")
           + num(custId) + QStringLiteral(" ))");
}

// The customer's sales: today's other tickets, and all tickets.
class Sales
{
public:
    // Each sum is asked from the server on first use and then kept, so the coverage test and the
    // discount work with the same figure and cost one query between them.
    Sales(int custId, int transId) : m_custId(custId), m_transId(transId) {}

    Currency today()
    {
        if (!m_today)
            m_today = RemoteDSum(kLines, kLineValue,
                                 QStringLiteral("(Trans_date=")
                                     + clock::today().toString(QStringLiteral("yyyyMMdd"))
                                     + QStringLiteral(")and (Trans_Id<>") + num(m_transId)
                                     + QStringLiteral(")  and") + ofCustomer(m_custId));
        return *m_today;
    }
    Currency all()
    {
        if (!m_all)
            m_all = RemoteDSum(kLines, kLineValue, ofCustomer(m_custId));
        return *m_all;
    }

private:
    int m_custId;
    int m_transId;
    std::optional<Currency> m_today;
    std::optional<Currency> m_all;
};

// The fields of the Cust_class row used here, read as whole numbers and flags.
struct ClassRow {
    // Copies the values out, because the data set is local to firstClassRow and gone by the time
    // the row is used.
    explicit ClassRow(const data::DataSet &ds)
    {
        auto i = [&](const char *name) {
            return shared::FieldAsInt(ds.findField(QString::fromLatin1(name)));
        };
        auto b = [&](const char *name) {
            return shared::FieldAsBool(ds.findField(QString::fromLatin1(name)));
        };
        couponNo = i("couponNo");
        startCoupon = i("startCopon");
        endCoupon = i("EndCopon");
        maxUsed = i("Class_Max_Used");
        disc = i("Disc");
        discAmount = i("Disc_Amount");
        maxCoverage = i("MaxCoverage");
        maxCoverageAll = i("MaxCoverageAll");
        mealCount = i("MealCount");
        startPoint = i("StartPoint");
        endPoint = i("EndPoint");
        employeeMeal = b("ISEmployeeMeal");
        employeeMealCount = b("ISEmployeeMealCount");
        coupon = b("IScoupon");
        pointDisc = b("ISPointDisc");
    }
    // Accepts the single number or the range, both ends included: with couponNo 500 and a range of
    // 100 to 199, the coupons 100, 199 and 500 fit and 200 does not.
    bool hasCoupon(int c) const { return c == couponNo || (startCoupon <= c && c <= endCoupon); }

    int couponNo, startCoupon, endCoupon, maxUsed, disc, discAmount, maxCoverage, maxCoverageAll,
        mealCount, startPoint, endPoint;
    bool employeeMeal, employeeMealCount, coupon, pointDisc;
};

// The first row of the query, when it returns one.
std::optional<ClassRow> firstClassRow(const QString &sql)
{
    data::DataSet ds;
    if (!OpenQuery(ds, QStringLiteral("Customer_Class_Check"), sql) || ds.isEmpty())
        return std::nullopt;
    ds.first();
    return ClassRow(ds);
}

// Other tickets that carry the coupon (the header keeps coupon numbers as text).
int couponUses(int couponNo, int transId)
{
    // The ticket in hand is left out, so checking a saved ticket again does not count itself. With
    // a limit of 3, two other tickets still pass and three refuse.
    return RemoteDCount(
        kHeaders, QStringLiteral("(Trans_id<>") + num(transId) + QStringLiteral(") and couponNo=")
                      + db::Dialect(db::Engine::SQLite).quoteLiteral(QString::number(couponNo)));
}

// Writes only the output that applies, so the caller has to set both beforehand. A row may fill
// both: the percentage from its first part and the fixed amount from its second. Call it after
// overCoverage, which ensures that today's sales do not exceed MaxCoverage and the remainder below
// is not negative.
bool applyDiscount(const ClassRow &row, Sales &sales, Currency amount, Currency &discAmount,
                   double &discPercent)
{
    if (row.disc > 0) {
        if (row.maxCoverage <= 0) {
            discPercent = row.disc;
        } else {
            const Currency t = sales.today();
            // With 10 percent on 200, v is 20. Under a coverage of 100, sales of 70 today give 90
            // and the percentage stands; sales of 85 give 105, so the discount becomes the
            // remaining amount of 15.
            const Currency v = amount * row.disc / 100;
            if (Currency::fromUnits(row.maxCoverage) >= v + t)
                discPercent = row.disc;
            else
                discAmount = Currency::fromUnits(row.maxCoverage) - t;
        }
    }
    if (row.discAmount > 0) {
        const Currency fixed = Currency::fromUnits(row.discAmount);
        // A fixed discount never exceeds the ticket: 30 on a ticket of 20 gives 20. It also
        // replaces a remainder set above.
        discAmount = fixed > amount ? amount : fixed;
    }
    return true;
}

bool overCoverage(const ClassRow &row, Sales &sales)
{
    const Currency limit = Currency::fromUnits(row.maxCoverage);
    // Sales equal to the limit are not yet over it; applyDiscount then finds a remainder of 0.
    if (row.maxCoverage > 0 && limit < sales.today())
        return true;
    return row.maxCoverageAll > 0 && limit < sales.all();
}

} // namespace

void UpdateCustPoints(int custId)
{
    // Summed anew from all ticket lines instead of added to the stored value, so running it twice
    // does not count a sale twice. One unit of sales value is one point, rounded to whole points.
    const Currency points = RemoteDSum(kLines, kLineValue, ofCustomer(custId)).rounded(0);
    RemoteExec(QStringLiteral("Update Customers set Points=") + points.toString()
               + QStringLiteral(" where Cust_ID=") + num(custId));
}

bool CustClassDiscount(int custId, Currency &discAmount, double &discPercent, Currency amount,
                       Currency otherAmount, int couponNo, int transId)
{
    Q_UNUSED(otherAmount);
    Sales sales(custId, transId);
    if (couponNo > 0) {
        const QString c = num(couponNo);
        // A row found by its coupon decides alone: if its limits refuse, the customer's own class
        // is not tried. Only a coupon without a row goes on to the class below.
        if (const auto row =
                firstClassRow(QStringLiteral("Select * from Cust_class where (couponNo=") + c
                              + QStringLiteral(") or ((startCopon<=") + c
                              + QStringLiteral(") and (EndCopon>=") + c + QStringLiteral("))"))) {
            if (row->maxUsed > 0 && couponUses(couponNo, transId) >= row->maxUsed)
                return false;
            if (overCoverage(*row, sales))
                return false;
            return applyDiscount(*row, sales, amount, discAmount, discPercent);
        }
    }
    const auto row = firstClassRow(
        QStringLiteral("Select * from Cust_class where (Calss_Active=") + num(shared::TrueValue())
        + QStringLiteral(") and (class_id in (select Class_Id from Customers where Cust_Id=")
        + num(custId) + QStringLiteral("))"));
    // The coverage limits hold for every kind of class, so they are tested before the kind is
    // looked at.
    if (!row || overCoverage(*row, sales))
        return false;
    // The kinds are tested in a fixed order and the first flag that is set decides: a class marked
    // as both employee meal and points is handled as an employee meal.
    if (row->employeeMeal) {
        if (row->employeeMealCount && row->mealCount > 0) {
            // The ticket in hand is left out of the count and added back as one, which gives the
            // same number whether or not it is already stored. With MealCount 2, one other ticket
            // passes and two refuse.
            const int tickets =
                RemoteDCount(kHeaders, QStringLiteral("(Trans_id<>") + num(transId)
                                           + QStringLiteral(") and Cust_Id=") + num(custId))
                + 1;
            if (tickets > row->mealCount)
                return false;
        }
        return applyDiscount(*row, sales, amount, discAmount, discPercent);
    }
    if (row->coupon) {
        if (couponNo <= 0 || !row->hasCoupon(couponNo))
            return false;
        if (row->maxUsed > 0 && couponUses(couponNo, transId) >= row->maxUsed)
            return false;
        return applyDiscount(*row, sales, amount, discAmount, discPercent);
    }
    if (row->pointDisc) {
        // Reads the stored points, so sales made since the last UpdateCustPoints are not in them.
        const int points = RemoteDLookup(QStringLiteral("Customers"), QStringLiteral("Points"),
                                         QStringLiteral("Cust_Id=") + num(custId))
                               .toInt();
        // Both ends belong to the range: for 100 to 500, a customer with 100 or 500 points passes
        // and one with 99 does not.
        if (points < row->startPoint || points > row->endPoint)
            return false;
        // The use limit counts this customer's other tickets.
        if (row->maxUsed > 0
            && RemoteDCount(kHeaders, QStringLiteral("(Trans_id<>") + num(transId)
                                          + QStringLiteral(") and Cust_Id=") + num(custId))
                   > row->maxUsed)
            return false;
        return applyDiscount(*row, sales, amount, discAmount, discPercent);
    }
    // A class with none of the three flags gives no discount, even when its row holds a percentage
    // or an amount.
    return false;
}

} // namespace norvane::dataaccess

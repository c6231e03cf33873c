#pragma once
// The rows of the list reports, added once per engine to the report seed's server:
//
//   unit 3 "Pack": A100 in packs of 6 (cost 25, price 35);
//   vendors 1 "V1" "Gulf Foods", 2 "V2" "Tools Co"; B200 bought from V2, made in Germany (49);
//   purchase documents of store 1: invoice 1 on 20240311 (V1, net 460, user 2), return 1 on
//   20240312 (V1, 50, user 5 "Clerk"), invoice 2 on 20240313 (V1, postponed, 100, user 2);
//   agents 1 "Salem" (deal "Sales", rate 2.5, active), 2 "Nasser" (deal "Revenue", inactive);
//   areas 1 "Riyadh", 2 "North" (in 1), 3 "Olaya" (in 2), 4 "Jeddah", 5 "Lost" (in 9, which
//   does not exist).
#include "tests/reports/ReportSeed.h"

#include <set>

namespace norvane::test {

inline void seedAreas(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Areas (Area_id, Area_name, Parent_id) VALUES"
                          " (1, 'Riyadh', 0), (2, 'North', 1), (3, 'Olaya', 2),"
                          " (4, 'Jeddah', 0), (5, 'Lost', 9)"));
}

inline void seedListReports(db::Connection &c)
{
    c.exec(
        QStringLiteral("INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (3, 'عبوة', 'Pack')"));
    c.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price) VALUES"
                          " ('A100', 3, 6, 25, 35)"));
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE)"
                          " VALUES (1, 'V1', 'أغذية الخليج', 'Gulf Foods'),"
                          " (2, 'V2', 'شركة العدد', 'Tools Co')"));
    c.exec(QStringLiteral("UPDATE Items SET Vendor_id = 2, Country_Of_Origin_id = 49"
                          " WHERE Item_id = 'B200'"));
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                          " TStore_id, Vendor_id, Net_cost, User_id, Postponed) VALUES"
                          " (1, 5, 1, 20240311, 0, 1, 460, 2, 0),"
                          " (1, 6, 1, 20240312, 0, 1, 50, 5, 0),"
                          " (1, 5, 2, 20240313, 0, 1, 100, 2, 1)"));
    c.exec(QStringLiteral("INSERT INTO Commissary (Comm_id, Comm_name, Deal_type, Rate, Amount,"
                          " Is_active) VALUES (1, 'Salem', 0, 2.5, 0, 1),"
                          " (2, 'Nasser', 1, 0, 0, 0)"));
    seedAreas(c);
}

// The report seed's server of the row's engine with the list rows added.
inline void seedListReportsOnce(ReportSeedServer &server)
{
    static std::set<const ReportSeedServer *> seeded;
    if (seeded.insert(&server).second)
        seedListReports(server.database->connection());
}

} // namespace norvane::test

#define NV_LIST_SERVER(var)                                                                       \
    NV_REPORT_SERVER(var);                                                                        \
    norvane::test::seedListReportsOnce(var)

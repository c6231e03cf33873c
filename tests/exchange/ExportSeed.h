#pragma once
// What the package export tests of the server and the client share: the sending side's rows
// (master data, stores, stock, transfers, change logs, a lacking request, the branch's user)
// and a package's elements as lines.
#include "platform/db/Connection.h"
#include "tests/exchangepackages/PackageTestTools.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace norvane::test {

inline void exec(db::Connection &conn, const char *sql, const QVariantList &values = {})
{
    conn.exec(QString::fromUtf8(sql), values);
}

// The sending side: master data, stores, stock, transfers, change logs, a lacking request and
// the branch's user.
inline void seed(db::Connection &conn)
{
    exec(conn, "Insert Into LUnit (Item_id, Name_a, Name_e) Values (1, ?, 'Piece')",
         {QStringLiteral("حبة")});
    exec(conn, "Insert Into LUnit (Item_id, Name_a, Name_e) Values (2, ?, 'Carton')",
         {QStringLiteral("كرتون")});
    exec(conn, "Insert Into IGroups (Group_id, Group_name, Group_name_e) Values (2, 'g2', 'G2')");
    exec(conn, "Insert Into IGroups (Group_id, Group_name, Group_name_e, Parent_id) Values "
               "(1, 'g1', 'G1 & <co>', 2)");
    const char *item = "Insert Into Items (Item_id, Name_a, Name_e, Group_id, Unit_id, Is_asm, "
                       "Can_sell) Values (?, ?, ?, ?, 1, ?, 1)";
    exec(conn, item,
         {QStringLiteral("AB-12X"), QStringLiteral("قطعة"), QStringLiteral("Widget"), 1, 0});
    exec(conn, item,
         {QStringLiteral("KIT-1"), QStringLiteral("طقم"), QStringLiteral("Kit"), 1, 1});
    exec(conn, item,
         {QStringLiteral("CD-1"), QStringLiteral("قرص"), QStringLiteral("Disc"), QVariant(), 0});
    exec(conn, item,
         {QStringLiteral("XY-9"), QStringLiteral("علبة"), QStringLiteral("Tin"), 1, 0});
    exec(conn, "Insert Into Items_units (Item_id, Unit_id, Qty, Cost, Price) Values "
               "('AB-12X', 1, 1, 4.5, 6)");
    exec(conn, "Insert Into Items_units (Item_id, Unit_id, Qty, Cost, Price) Values "
               "('AB-12X', 2, 12, 50, 70.25)");
    exec(conn, "Insert Into Items_units (Item_id, Unit_id, Qty, Cost, Price) Values "
               "('CD-1', 1, 1, Null, 3)");
    exec(conn, "Insert Into Items_Barcode (Item_ID, BarCode) Values ('AB-12X', '12345670')");
    exec(conn, "Insert Into Items_prices (Item_id, Unit_id, Batch_ID, Exp_Date, Purch_Price, "
               "Sales_Price) Values ('CD-1', 1, 7, 20250331, Null, 5)");
    exec(conn, "Insert Into Items_asm (Item_id, Asm_id, Qty) Values ('KIT-1', 'AB-12X', 1)");
    exec(conn, "Insert Into Items_asm (Item_id, Asm_id, Qty) Values ('KIT-1', 'CD-1', 2)");
    exec(conn, "Insert Into Items_alter (Item_id, Alter_id, Remarks) Values "
               "('AB-12X', 'CD-1', 'a\"b')");
    // Store 1 as the documents' own tests write it.
    exec(conn,
         "Insert Into Stores (Store_id, Store_name, Store_nameE, Address, Phone, Contact, "
         "Is_Main_store, Is_Expiry_store) Values (1, ?, 'Main', '1 Main St & Co', '0112345678', "
         "'Front desk', 1, 0)",
         {QStringLiteral("الرئيسي")});
    exec(conn,
         "Insert Into Stores (Store_id, Store_name, Store_nameE) Values (3, 'S3', 'Store 3')");
    exec(conn, "Insert Into Items_stock (Store_id, Item_id, Qty_in, Qty_out) Values "
               "(3, 'XY-9', 7, 2)");
    exec(conn, "Insert Into Options (User_id, Option_name, Option_data) Values (-1, "
               "'items_log_p_id', '7')");
    // Transfers from store 2 to store 3: 15 and 17 pending, 16 posted; an issue of store 2.
    const char *header = "Insert Into Trans_a (Store_id, Trans_type, Trans_ID, TStore_Id, "
                         "Trans_date, Remarks, Posted) Values (2, ?, ?, 3, ?, ?, ?)";
    exec(conn, header, {4, 17, 20240112, QStringLiteral("second"), 0});
    exec(conn, header, {4, 15, 20240110, QStringLiteral("first & <one>"), 0});
    exec(conn, header, {4, 16, 20240111, QString(), 1});
    exec(conn, header, {2, 18, 20240111, QString(), 0});
    const char *line = "Insert Into Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, "
                       "Batch_id, Exp_date, Unit_id, Unit_qty, Qty, Cost, Price, Trans_date) "
                       "Values (2, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 20240110)";
    exec(conn, line, {4, 15, 2, QStringLiteral("CD-1"), 7, 20250331, 1, 1, 3, 0, 2.5});
    exec(conn, line, {4, 15, 1, QStringLiteral("AB-12X"), 0, 0, 2, 12, 2, 50, 70.25});
    exec(conn, line, {4, 17, 1, QStringLiteral("XY-9"), 0, 0, 1, 1, 1.5, 0, 0});
    exec(conn, line, {4, 16, 1, QStringLiteral("XY-9"), 0, 0, 1, 1, 9, 0, 0});
    exec(conn, line, {2, 18, 1, QStringLiteral("XY-9"), 0, 0, 1, 1, 9, 0, 0});
    const char *lacking = "Insert Into Purchase_b (Store_id, Trans_Type, Trans_id, Row_id, "
                          "Item_id, Qty, Unit_id, Unit_qty, CurrentItemQty, "
                          "LastMonthSoldItemQty) Values (3, 1, 40, ?, ?, ?, 1, 1, ?, 4)";
    exec(conn, lacking, {2, QStringLiteral("CD-1"), 2, 6});
    exec(conn, lacking, {1, QStringLiteral("AB-12X"), 5, QVariant()});
    // The branch's user.
    exec(conn, "Update secUsers Set User_name = 'branch3' Where User_id = 7");
}

// The change logs hold only the rows of the cases: the triggers log every change of the tables
// the cases restore, so a case reading the logs puts them back first. PostgreSQL numbers the
// triggers' rows far above the cases' positions.
inline void resetLogs(db::Connection &conn)
{
    exec(conn, "Delete From Items_Log");
    exec(conn, "Delete From Items_Stock_Log");
    for (int p : {5, 8, 11})
        exec(conn,
             "Insert Into Items_Log (P_Id, Ch_Date, Ch_Time, SQL_Batch) Values "
             "(?, 20240114, 900, ?)",
             {p, QStringLiteral("Update Items Set Name_e = 'v%1' Where Item_id = 'XY-9'").arg(p)});
    for (int p : {11, 8})
        exec(conn,
             "Insert Into Items_Stock_Log (P_Id, Store_Id, Ch_date, Ch_Time, SQL_Batch) "
             "Values (?, 3, 20240114, 900, ?)",
             {p, QStringLiteral("Update Items_stock Set Qty_in = %1 Where Store_id = 3").arg(p)});
}

// One element of a package: its name, its line ("name attr=value ..." with the attributes in
// document order) and its children.
struct Node {
    QString name;
    QString line;
    QList<Node> children;
    const Node &child(const QString &tag) const
    {
        static const Node none;
        for (const Node &c : children)
            if (c.name == tag)
                return c;
        return none;
    }
    QStringList lines() const
    {
        QStringList all;
        for (const Node &c : children)
            all << c.line;
        return all;
    }
};

inline Node rootOf(const QString &xml)
{
    QXmlStreamReader reader(xml);
    Node top;
    QList<Node *> open{&top};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            Node n;
            n.name = reader.name().toString();
            n.line = n.name;
            for (const QXmlStreamAttribute &a : reader.attributes())
                n.line += u' ' + a.name().toString() + u'=' + a.value().toString();
            open.last()->children.append(n);
            open.append(&open.last()->children.last());
        } else if (reader.isEndElement()) {
            open.removeLast();
        }
    }
    return reader.hasError() || top.children.isEmpty() ? Node() : top.children.first();
}

inline QStringList childLines(const Node &node)
{
    return node.lines();
}

// PostgreSQL numbers the triggers' log rows far above the cases' positions; then the logs hold
// the cases' rows only.
inline void prepareLogs(db::Connection &conn)
{
    if (conn.engine() == db::Engine::PostgreSQL)
        for (const char *log : {"Items_Log", "Items_Stock_Log"})
            conn.exec(QStringLiteral("Alter Table %1 Alter Column P_Id Restart With 100000")
                          .arg(QLatin1String(log)));
    resetLogs(conn);
}

// What the exporters of both programs send for the seed's pending transfers from store 2 to
// store 3 (the headers, then the lines of transfer 15), and for the stock of store 3.
inline const QStringList PendingTransfers{
    "Transfer FromStock=2 ToStock=3 trans_date=20240110 Remarks=first & <one> Trans_Id=15",
    "Transfer FromStock=2 ToStock=3 trans_date=20240112 Remarks=second Trans_Id=17"};
inline const QStringList TransferLines{
    "R Row_id=1 Item_id=AB-12X Batch_ID=0 Exp_Date=0 Qty=2 Unit_id=2 Unit_qty=12 Cost=50 "
    "Price=70.25",
    "R Row_id=2 Item_id=CD-1 Batch_ID=7 Exp_Date=20250331 Qty=3 Unit_id=1 Unit_qty=1 Cost=0 "
    "Price=2.5"};
inline const QString StockOfStore3 =
    QStringLiteral("<Items_stock Store_Id=\"3\"><R Store_Id=\"3\" I=\"XY-9\" B=\"0\" E=\"0\" "
                   "QI=\"7\" QO=\"2\" QB=\"0\"/></Items_stock>");

} // namespace norvane::test

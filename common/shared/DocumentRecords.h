#pragma once
// The plain records that screens and shared routines pass by value: snapshots of a document
// header and line (taken before an edit, compared after it), their custody counterparts, the
// custody cash voucher, and the small records of QR requests, employee scope, labels, pictures,
// report variables, menus and hot keys. Money and quantities are Currency; dates yyyymmdd and
// times hhmm are integers.
#include "platform/core/Currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace norvane::shared {

// One row of Trans_a, the document header (61 fields).
struct TTrans_a {
    qint32 Store_id = 0;
    qint32 Trans_type = 0;
    qint32 Trans_ID = 0;
    Currency book_id;
    Currency Vendor_Inv_ID;
    qint32 Trans_Date = 0;
    qint32 Exp_date = 0;
    qint32 TStore_id = 0;
    Currency Items_cost;
    Currency Disc_a;
    qint32 Pay_Method_no = 0;
    Currency Disc_b;
    Currency Extra_cost;
    Currency Net_cost;
    Currency Amount;
    Currency Cust_id;
    qint32 Vendor_id = 0;
    qint32 Comm_id = 0;
    qint32 Driver_id = 0;
    QString Remarks;
    qint32 User_ID = 0;
    bool Deleted = false;
    bool Posted = false;
    bool Postponed = false;
    qint32 Purch_Rej_InvID = 0;
    qint32 Purch_Rej_Store_ID = 0;
    qint32 Purch_Rej_trans_type = 0;
    qint32 Order_Id = 0;
    qint32 Order_Store_Id = 0;
    qint32 Order_Trans_type = 0;
    qint32 Sales_Offer_Store_Id = 0;
    qint32 Sales_Offer_ID = 0;
    qint32 V_Book_Id = 0;
    qint32 V_Book_Store_ID = 0;
    qint32 V_Book_Trans_type = 0;
    qint32 Off_Store_id = 0;
    qint32 Off_Trans_id = 0;
    qint32 Vou_Trans_type = 0;
    qint32 Voucher_id = 0;
    qint32 Sales_Store_id = 0;
    qint32 Sales_Trans_type = 0;
    qint32 Serial_id = 0;
    qint32 Sales_Trans_ID = 0;
    Currency Taxamount;
    Currency TaxPercent;
    bool ISWebSite = false;
    qint32 DeliveryStatus_id = 0;
    qint32 DeliveryDate = 0;
    qint32 TransTime = 0;
    qint32 Inv_Prev_Trans_Id = 0;
    QString Inv_UUId;
    QString Inv_Hash;
    QString Inv_Hash_Prev;
    QString Inv_Xml;
    QString Inv_QRXml;
    QString Inv_Xml_Stamp;
    QString Inv_QR;
    qint32 Inv_PaymentMeansCode = 0;
    qint32 Inv_InvoiceTypeCode = 0;
    QString Inv_InvoiceTypeCodeSubtype;
    QString Inv_InstructionNote;
    bool operator==(const TTrans_a &) const = default;
};

// One row of Trans_b, a document line (34 fields).
struct TTrans_b {
    qint32 Store_id = 0;
    qint32 Trans_type = 0;
    qint32 Trans_ID = 0;
    qint32 Row_id = 0;
    QString Item_id;
    qint32 Batch_ID = 0;
    qint32 Trans_Date = 0;
    qint32 Exp_date = 0;
    qint32 Unit_id = 0;
    Currency Unit_qty;
    Currency Qty;
    Currency Bonus_Qty;
    Currency Qty_in;
    Currency Qty_out;
    Currency Cost;
    Currency Price;
    Currency Disc_a;
    Currency Disc_b;
    Currency Disc_a_2;
    Currency Disc_b_2;
    Currency Profit;
    qint32 Sales_Offer_Tr_Id = 0;
    qint32 Sales_Offer_Store_Id = 0;
    qint32 Pur_Off_Store_id = 0;
    qint32 Pur_Off_Trans_id = 0;
    qint32 Pur_Off_Trans_Type = 0;
    bool Deleted = false;
    qint32 Serial_id = 0;
    qint32 Return_id = 0;
    Currency Taxamount;
    Currency TaxPercent;
    bool ISWebSite = false;
    QString ItemName; // filled by the screens, never by the reader
    QString ItemNamee;
    bool operator==(const TTrans_b &) const = default;
};

// One row of Custody_Trans_a (37 fields).
struct TCustody_Trans_a {
    qint32 Store_id = 0;
    qint32 Trans_type = 0;
    qint32 Trans_ID = 0;
    qint32 TStore_id = 0;
    Currency Firm_id;
    Currency Emp_id;
    QString Place;
    Currency TFirm_id;
    Currency TEmp_id;
    QString TPlace;
    qint32 Trans_Date = 0;
    qint32 Exp_date = 0;
    Currency book_id;
    Currency Vendor_Inv_ID;
    Currency Items_cost;
    Currency Disc_a;
    qint32 Pay_Method_no = 0;
    Currency Disc_b;
    Currency Extra_cost;
    Currency Net_cost;
    Currency Amount;
    QString Remarks;
    qint32 User_ID = 0;
    bool Deleted = false;
    bool Posted = false;
    qint32 Order_Id = 0;
    qint32 Order_Store_Id = 0;
    qint32 Order_Trans_type = 0;
    qint32 Off_Store_id = 0;
    qint32 Off_Trans_id = 0;
    qint32 Vou_Trans_type = 0;
    qint32 Voucher_id = 0;
    qint32 Serial_id = 0;
    Currency Taxamount;
    Currency TaxPercent;
    Currency Start_Price;
    Currency End_Price;
    bool operator==(const TCustody_Trans_a &) const = default;
};

// One row of Custody_Trans_b (27 fields).
struct TCustody_Trans_b {
    qint32 Store_id = 0;
    qint32 Trans_type = 0;
    qint32 Trans_ID = 0;
    Currency Firm_id;
    Currency Emp_id;
    qint32 Row_id = 0;
    QString Custody_id;
    qint32 Batch_ID = 0;
    qint32 Trans_Date = 0;
    qint32 Exp_date = 0;
    qint32 Unit_id = 0;
    Currency Unit_qty;
    Currency Qty;
    Currency Qty_in;
    Currency Qty_out;
    Currency Cost;
    Currency Price;
    Currency Start_Price;
    Currency End_Price;
    Currency Profit;
    qint32 Sales_Offer_Tr_Id = 0;
    qint32 Sales_Offer_Store_Id = 0;
    bool Deleted = false;
    qint32 Serial_id = 0;
    qint32 Return_id = 0;
    Currency Taxamount;
    Currency TaxPercent;
    bool operator==(const TCustody_Trans_b &) const = default;
};

// One row of cVouchers, an employee custody cash voucher (25 fields); Cust_id holds the
// employee.
struct TCLVouchers {
    qint32 Voucher_type = 0;
    qint32 Voucher_id = 0;
    qint32 Voucher_date = 0;
    qint32 Voucher_dateH = 0;
    qint32 Voucher_time = 0;
    Currency Cust_id;
    Currency Bill_id;
    Currency Debits;
    Currency Credits;
    qint32 Pay_method = 0;
    QString Check_id;
    qint32 Check_date = 0;
    qint32 Check_dateH = 0;
    QString Check_bank;
    qint32 Card_type = 0;
    QString Remarks;
    QString Asset_name;
    qint32 User_ID = 0;
    bool Deleted = false;
    bool Posted = false;
    qint32 Bank_id = 0;
    bool Is_Transfer = false;
    bool Is_insTransfer = false;
    qint32 ExpenseType = 0;
    qint32 Parent_Voucher_id = 0;
    bool operator==(const TCLVouchers &) const = default;
};

// The input of an e-invoice QR payload.
struct TQrReq {
    QString firmName;
    QString VatNo;
    qint32 BillDate = 0;
    qint32 TransTime = 0;
    Currency BillAmoun;
    Currency Taxamount;
    QString BillID;
    QString Hash;
    QString Cryptographic_stamp;
    QString public_key;
    bool operator==(const TQrReq &) const = default;
};

// The scope of an employee login.
struct TSecEmp {
    bool ISManager = false;
    qint32 ManagedGroupID = 0;
    Currency Manage_Dept_ID;
    Currency Emp_id;
    QString DeptCRI;
    bool operator==(const TSecEmp &) const = default;
};

// The wording of "employee" for one employee type.
struct TLableRec {
    qint32 Emp_type = 0;
    QString Arabic_Single_Name;
    QString English_Single_Name;
    QString Arabic_Plural_Name;
    QString English_Plural_Name;
    bool operator==(const TLableRec &) const = default;
};

struct TarrLableRec {
    QList<TLableRec> lbl;
    bool operator==(const TarrLableRec &) const = default;
};

// One picture kept through the server.
struct TImages_List {
    QVariant Key;
    QString CheckPath;
    QString localCheckPath;
    QString FieldName;
    bool operator==(const TImages_List &) const = default;
};

// Extra report variables: entry i of NameLisT names entry i of VarLisT.
struct TVarRec {
    QStringList NameLisT;
    QStringList VarLisT;
    bool operator==(const TVarRec &) const = default;
};

struct TMenueData {
    QString Name;
    QString _Caption_e;
    QString _Caption_a;
    QString Picture_NAme;
    bool operator==(const TMenueData &) const = default;
};

struct TMenueDataList {
    qint32 CurrenMenueNo = 0;
    QString CurrenMenue_Caption_e;
    QString CurrenMenue_Caption_a;
    QList<TMenueData> List;
    bool operator==(const TMenueDataList &) const = default;
};

// A named keyboard shortcut (the platform's 16-bit shortcut code).
struct HotKeyRecord {
    QString Name;
    quint16 Key = 0;
    bool operator==(const HotKeyRecord &) const = default;
};

} // namespace norvane::shared

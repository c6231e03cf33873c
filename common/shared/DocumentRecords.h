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

// The rows of the document, custody and voucher tables, made from the tables' description:
// TTrans_a (Trans_a, the document header), TTrans_b (Trans_b, a document line),
// TCustody_Trans_a and TCustody_Trans_b (the custody documents) and TCLVouchers (cVouchers, an
// employee custody cash voucher; Cust_id holds the employee). Each holds the fields that
// Tables.def gives it, every one 0, false or empty to begin with.
// clang-format off
#define NV_KIND_Int qint32
#define NV_KIND_Money Currency
#define NV_KIND_Flag bool
#define NV_KIND_Text QString
#define NV_TABLE(Table, PrimaryKeyName, Key, Record) struct Record {
#define NV_FIELD(Column, Type, Null, Default, Kind, Field, Read) NV_KIND_##Kind Field{};
#define NV_EXTRA(Kind, Field) NV_KIND_##Kind Field{};
#define NV_END(Table, Record)                                                                     \
    bool operator==(const Record &) const = default;                                              \
    };
// clang-format on
#include "common/schema/Tables.def"
#undef NV_KIND_Int
#undef NV_KIND_Money
#undef NV_KIND_Flag
#undef NV_KIND_Text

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

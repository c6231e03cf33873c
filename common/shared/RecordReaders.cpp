#include "common/shared/RecordReaders.h"

#include "common/shared/FieldConvert.h"
#include "platform/data/DataSet.h"

#include <initializer_list>
#include <variant>

namespace norvane::shared {

namespace {

// How a missing column is taken: an error, or a field left as it is.
enum class Column { Mandatory, Optional };

// One step of a reader: the column, the record's field it fills, and whether it must exist.
template <class R>
struct Step {
    const char *column;
    std::variant<qint32 R::*, Currency R::*, bool R::*, QString R::*> member;
    Column kind = Column::Mandatory;
};

template <class R>
void run(const data::DataSet &ds, R &rec, std::initializer_list<Step<R>> steps,
         bool everyOptional = false)
{
    for (const Step<R> &step : steps) {
        const QString name = QString::fromLatin1(step.column);
        const data::Field *f = everyOptional || step.kind == Column::Optional
                                   ? ds.findField(name)
                                   : ds.fieldByName(name);
        if (!f)
            continue;
        std::visit(
            [&](auto member) {
                using V = std::remove_reference_t<decltype(rec.*member)>;
                if constexpr (std::is_same_v<V, qint32>)
                    rec.*member = FieldAsInt(f);
                else if constexpr (std::is_same_v<V, Currency>)
                    rec.*member = FieldAsCurr(f);
                else if constexpr (std::is_same_v<V, bool>)
                    rec.*member = FieldAsBool(f);
                else
                    rec.*member = FieldText(f);
            },
            step.member);
    }
}

constexpr Column Opt = Column::Optional;

} // namespace

bool DataSetHasField(const data::DataSet &dataSet, const QString &name)
{
    try {
        return dataSet.findField(name) != nullptr;
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

void readTransA(const data::DataSet &ds, TTrans_a &r, bool everyOptional)
{
    using R = TTrans_a;
    run<R>(ds, r,
           {{"Store_id", &R::Store_id},
            {"Trans_type", &R::Trans_type},
            {"Trans_ID", &R::Trans_ID},
            {"book_id", &R::book_id},
            {"Vendor_Inv_ID", &R::Vendor_Inv_ID},
            {"Trans_date", &R::Trans_Date},
            {"Exp_date", &R::Exp_date},
            {"Items_cost", &R::Items_cost},
            {"Disc_a", &R::Disc_a},
            {"Pay_Method_no", &R::Pay_Method_no},
            {"Disc_b", &R::Disc_b},
            {"Extra_cost", &R::Extra_cost},
            {"Net_cost", &R::Net_cost},
            {"Amount", &R::Amount},
            {"Cust_id", &R::Cust_id},
            {"Vendor_id", &R::Vendor_id},
            {"Comm_id", &R::Comm_id},
            {"Driver_id", &R::Driver_id},
            {"Remarks", &R::Remarks},
            {"User_id", &R::User_ID},
            {"Deleted", &R::Deleted},
            {"Posted", &R::Posted},
            {"Postponed", &R::Postponed},
            {"Purch_Rej_InvID", &R::Purch_Rej_InvID},
            {"Purch_Rej_Store_ID", &R::Purch_Rej_Store_ID},
            {"Purch_Rej_trans_type", &R::Purch_Rej_trans_type},
            {"Order_Id", &R::Order_Id},
            {"Order_Store_Id", &R::Order_Store_Id},
            {"Order_Trans_type", &R::Order_Trans_type},
            {"Sales_Offer_Store_Id", &R::Sales_Offer_Store_Id},
            {"Sales_Offer_ID", &R::Sales_Offer_ID},
            {"V_Book_Id", &R::V_Book_Id},
            {"V_Book_Store_ID", &R::V_Book_Store_ID},
            {"V_Book_Trans_type", &R::V_Book_Trans_type},
            {"Off_Store_id", &R::Off_Store_id},
            {"Off_Trans_id", &R::Off_Trans_id},
            {"Vou_Trans_type", &R::Vou_Trans_type},
            {"Voucher_id", &R::Voucher_id},
            {"Sales_Store_id", &R::Sales_Store_id},
            {"Sales_Trans_type", &R::Sales_Trans_type},
            {"Serial_id", &R::Serial_id, Opt},
            {"Sales_Trans_ID", &R::Sales_Trans_ID},
            {"TaxAmount", &R::Taxamount, Opt},
            {"TaxPercent", &R::TaxPercent, Opt},
            {"ISWebSite", &R::ISWebSite, Opt},
            {"DeliveryStatus_id", &R::DeliveryStatus_id, Opt},
            {"DeliveryDate", &R::DeliveryDate, Opt},
            {"TransTime", &R::TransTime, Opt},
            {"Inv_Prev_Trans_Id", &R::Inv_Prev_Trans_Id, Opt},
            {"Inv_UUId", &R::Inv_UUId, Opt},
            {"Inv_Hash", &R::Inv_Hash, Opt},
            {"Inv_Hash_Prev", &R::Inv_Hash_Prev, Opt},
            {"Inv_Xml", &R::Inv_Xml, Opt},
            {"Inv_QRXml", &R::Inv_QRXml, Opt},
            {"Inv_Xml_Stamp", &R::Inv_Xml_Stamp, Opt},
            {"Inv_QR", &R::Inv_QR, Opt},
            {"Inv_PaymentMeansCode", &R::Inv_PaymentMeansCode, Opt},
            {"Inv_InvoiceTypeCode", &R::Inv_InvoiceTypeCode, Opt},
            {"Inv_InvoiceTypeCodeSubtype", &R::Inv_InvoiceTypeCodeSubtype, Opt},
            {"Inv_InstructionNote", &R::Inv_InstructionNote, Opt}},
           everyOptional);
}

} // namespace

void ReadTransA(const data::DataSet &ds, TTrans_a &r)
{
    readTransA(ds, r, false);
}

void ReadTransAPresent(const data::DataSet &ds, TTrans_a &r)
{
    readTransA(ds, r, true);
}

void ReadTransB(const data::DataSet &ds, TTrans_b &r)
{
    using R = TTrans_b;
    run<R>(ds, r,
           {{"Store_id", &R::Store_id, Opt},
            {"Trans_type", &R::Trans_type, Opt},
            {"Trans_id", &R::Trans_ID, Opt},
            {"Row_id", &R::Row_id, Opt},
            {"Item_id", &R::Item_id, Opt},
            {"Batch_id", &R::Batch_ID, Opt},
            {"Trans_date", &R::Trans_Date, Opt},
            {"Exp_date", &R::Exp_date, Opt},
            {"Unit_id", &R::Unit_id, Opt},
            {"Unit_qty", &R::Unit_qty, Opt},
            {"Qty", &R::Qty, Opt},
            {"Qty_in", &R::Qty_in, Opt},
            {"Qty_out", &R::Qty_out, Opt},
            {"Bonus_Qty", &R::Bonus_Qty, Opt},
            {"Cost", &R::Cost, Opt},
            {"Price", &R::Price, Opt},
            {"Profit", &R::Profit, Opt},
            {"Sales_Offer_Tr_Id", &R::Sales_Offer_Tr_Id, Opt},
            {"Sales_Offer_Store_Id", &R::Sales_Offer_Store_Id, Opt},
            {"Deleted", &R::Deleted, Opt},
            {"Serial_id", &R::Serial_id, Opt},
            {"Return_id", &R::Return_id, Opt},
            {"TaxAmount", &R::Taxamount, Opt},
            {"TaxPercent", &R::TaxPercent, Opt},
            {"Disc_a", &R::Disc_a, Opt},
            {"Disc_b", &R::Disc_b, Opt},
            {"Disc_a_2", &R::Disc_a_2, Opt},
            {"Disc_b_2", &R::Disc_b_2, Opt},
            {"Pur_Off_Store_id", &R::Pur_Off_Store_id, Opt},
            {"Pur_Off_Trans_id", &R::Pur_Off_Trans_id, Opt},
            {"Pur_Off_Trans_Type", &R::Pur_Off_Trans_Type, Opt},
            {"ISWebSite", &R::ISWebSite, Opt}});
}

void ReadCustodyTransA(const data::DataSet &ds, TCustody_Trans_a &r)
{
    using R = TCustody_Trans_a;
    run<R>(ds, r,
           {{"Store_id", &R::Store_id},
            {"Trans_type", &R::Trans_type},
            {"Trans_ID", &R::Trans_ID},
            {"TStore_id", &R::TStore_id},
            {"Firm_id", &R::Firm_id},
            {"Emp_id", &R::Emp_id},
            {"Place", &R::Place},
            {"TFirm_id", &R::TFirm_id},
            {"TEmp_id", &R::TEmp_id},
            {"TPlace", &R::TPlace},
            {"Trans_date", &R::Trans_Date},
            {"Exp_date", &R::Exp_date},
            {"book_id", &R::book_id},
            {"Vendor_Inv_ID", &R::Vendor_Inv_ID},
            {"Items_cost", &R::Items_cost},
            {"Disc_a", &R::Disc_a},
            {"Pay_Method_no", &R::Pay_Method_no},
            {"Disc_b", &R::Disc_b},
            {"Extra_cost", &R::Extra_cost},
            {"Net_cost", &R::Net_cost},
            {"Amount", &R::Amount},
            {"Remarks", &R::Remarks},
            {"User_ID", &R::User_ID},
            {"Deleted", &R::Deleted},
            {"Posted", &R::Posted},
            {"Order_Id", &R::Order_Id},
            {"Order_Store_Id", &R::Order_Store_Id},
            {"Order_Trans_type", &R::Order_Trans_type},
            {"Off_Store_id", &R::Off_Store_id},
            {"Off_Trans_id", &R::Off_Trans_id},
            {"Vou_Trans_type", &R::Vou_Trans_type},
            {"Voucher_id", &R::Voucher_id},
            {"Serial_id", &R::Serial_id},
            {"TaxAmount", &R::Taxamount},
            {"TaxPercent", &R::TaxPercent},
            {"Start_Price", &R::Start_Price},
            {"End_Price", &R::End_Price}});
}

void ReadCustodyTransB(const data::DataSet &ds, TCustody_Trans_b &r)
{
    using R = TCustody_Trans_b;
    run<R>(ds, r,
           {{"Store_id", &R::Store_id},
            {"Trans_type", &R::Trans_type},
            {"Trans_ID", &R::Trans_ID},
            {"Firm_id", &R::Firm_id},
            {"Emp_id", &R::Emp_id},
            {"Row_id", &R::Row_id},
            {"Custody_id", &R::Custody_id},
            {"Batch_id", &R::Batch_ID},
            {"Trans_date", &R::Trans_Date},
            {"Exp_date", &R::Exp_date},
            {"Unit_id", &R::Unit_id},
            {"Unit_qty", &R::Unit_qty},
            {"Qty", &R::Qty},
            {"Qty_in", &R::Qty_in},
            {"Qty_out", &R::Qty_out},
            {"Cost", &R::Cost},
            {"Price", &R::Price},
            {"Start_Price", &R::Start_Price},
            {"End_Price", &R::End_Price},
            {"Profit", &R::Profit},
            {"Sales_Offer_Tr_Id", &R::Sales_Offer_Tr_Id},
            {"Sales_Offer_Store_Id", &R::Sales_Offer_Store_Id},
            {"Deleted", &R::Deleted},
            {"Serial_id", &R::Serial_id},
            {"Return_id", &R::Return_id},
            {"TaxAmount", &R::Taxamount},
            {"TaxPercent", &R::TaxPercent}});
}

void ReadCLVoucher(const data::DataSet &ds, TCLVouchers &r)
{
    using R = TCLVouchers;
    run<R>(ds, r,
           {{"Voucher_type", &R::Voucher_type, Opt},
            {"Voucher_id", &R::Voucher_id, Opt},
            {"Voucher_date", &R::Voucher_date, Opt},
            {"Voucher_dateH", &R::Voucher_dateH, Opt},
            {"Voucher_time", &R::Voucher_time, Opt},
            {"Cust_id", &R::Cust_id, Opt},
            {"Bill_id", &R::Bill_id, Opt},
            {"Debits", &R::Debits, Opt},
            {"Credits", &R::Credits, Opt},
            {"Pay_method", &R::Pay_method, Opt},
            {"Check_id", &R::Check_id, Opt},
            {"Check_date", &R::Check_date, Opt},
            {"Check_dateH", &R::Check_dateH, Opt},
            {"Check_bank", &R::Check_bank, Opt},
            {"Card_type", &R::Card_type, Opt},
            {"Remarks", &R::Remarks, Opt},
            {"Asset_name", &R::Asset_name, Opt},
            {"User_ID", &R::User_ID, Opt},
            {"Deleted", &R::Deleted, Opt},
            {"Posted", &R::Posted, Opt},
            {"Bank_id", &R::Bank_id, Opt},
            {"Is_Transfer", &R::Is_Transfer, Opt},
            {"Is_insTransfer", &R::Is_insTransfer, Opt},
            {"ExpenseType", &R::ExpenseType, Opt},
            {"Parent_Voucher_id", &R::Parent_Voucher_id, Opt}});
}

void ClearCLVoucher(TCLVouchers &rec)
{
    rec = TCLVouchers();
}

} // namespace norvane::shared

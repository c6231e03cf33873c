#pragma once
// The windows of the purchase invoice pickers (InvoicePickers.h opens them).
#include "client/frames/picker/InvoiceListDialog.h"

namespace n47 {
class Tk47Edit;
}

namespace norvane::stock {
class VendorDateFilter;
}

namespace norvane::purchasing {

// The read-only lines of one document; closes on Esc.
class TInvoice_details : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    TInvoice_details(int transType, int transId, int storeId, QWidget *parent = nullptr);
    // Reads the lines; a failing query leaves the grid empty (the data path reports it).
    void load();

    int BillTransType, BillTransId, BillStoreId;
};

// The vendor bill search: shows nothing until a vendor, a date or a vendor invoice number is
// chosen.
class TSelectVendorInvoice : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    explicit TSelectVendorInvoice(const QString &criterion, QWidget *parent = nullptr);
    bool load();
    void applyFilter();
    int chosen() const { return m_chosen; }

    stock::VendorDateFilter *Filter;
    n47::Tk47Edit *VendorInvNo;
    n47::Tk47SpeedButton *btnbrowseInv;

protected:
    void onOk() override;
    // Space in the list: Browse.
    bool gridSpace() override;

private:
    void browse();
    QString m_criterion;
    int m_chosen = 0;
};

// The purchase invoice picker.
class TFormVendorInvoice : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    explicit TFormVendorInvoice(const QString &criterion, QWidget *parent = nullptr);
    // False (message 1 shown) when there is no invoice to pick or the list cannot be read.
    bool load();
    int chosen() const { return m_chosen; }

protected:
    void onOk() override;

private:
    QString m_criterion;
    int m_chosen = 0;
};

// The lines of a purchase invoice with a quantity left to return.
class TPurchaseSelectItem : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    TPurchaseSelectItem(int storeId, int transId, QWidget *parent = nullptr);
    // False (message 85 shown) when no line is left to return or the list cannot be read.
    bool load();
    short chosen() const { return m_chosen; }

protected:
    void onOk() override;

private:
    int m_storeId, m_transId;
    short m_chosen = 0;
};

} // namespace norvane::purchasing

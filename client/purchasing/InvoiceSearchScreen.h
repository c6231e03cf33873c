#pragma once
// The two lists of purchase invoices with an amount still due: the postponed cash invoices,
// released and paid from here, and the unpaid invoices, paid from here. Both are child windows
// of the application that close themselves once an invoice has been handled.
#include "client/purchasing/InvoiceSearchModel.h"
#include "client/frames/picker/InvoiceListDialog.h"

namespace norvane::stock {
class VendorDateFilter;
}

namespace norvane::purchasing {

class InvoiceSearchScreen : public frames::picker::InvoiceListDialog
{
    Q_OBJECT
public:
    InvoiceSearchScreen(InvoiceSearchModel::Kind kind, const QString &formName,
                        QWidget *parent = nullptr);
    ~InvoiceSearchScreen() override;

    // Reads the list; false (error shown) when it cannot be read and the screen must not open.
    bool load();
    InvoiceSearchModel &model() { return m_model; }

    stock::VendorDateFilter *Filter;
    n47::Tk47SpeedButton *btnbrowseInv;

protected:
    // Release (postponed) or pay (unpaid) the current invoice; the screen closes when done.
    void onOk() override;
    // Space in the list: Browse.
    bool gridSpace() override;

private:
    void browse();
    void filterChanged();

    InvoiceSearchModel m_model;
};

// TPostPonedPurchaseForm: the postponed cash purchase invoices.
class TPostPonedPurchaseForm : public InvoiceSearchScreen
{
    Q_OBJECT
public:
    explicit TPostPonedPurchaseForm(QWidget *parent = nullptr);
};

// TNotPaiedPurchaseForm: the purchase invoices with an amount still due.
class TNotPaiedPurchaseForm : public InvoiceSearchScreen
{
    Q_OBJECT
public:
    explicit TNotPaiedPurchaseForm(QWidget *parent = nullptr);
};

} // namespace norvane::purchasing

#pragma once
// The transfer voucher: goods moving from a sending store (Store_id) to a receiving store
// (TStore_id) at once, document type 4. The document screen with the transfer posting policy,
// two store choosers, header checks that keep both stores and the date fixed once lines exist,
// the current quantity in the sending store, both totals and the transfer printout.
#include "client/frames/document/DocScreen.h"

namespace n47 {
class Tk47CheckBox;
}

namespace norvane::stock {

// Messages of the transfer voucher beyond the frame's.
namespace TransferMsg {
enum : int {
    InvalidSourceStore = 6,
    InvalidDestinationStore = 7,
    SameStore = 8,
    InvalidDate = 11,
    StoreChangeWithLines = 116,
    DateChangeWithLines = 117,
};
}

// Type 4, "StockTransfer", "Stock_Transfer", with TransferRules.
frames::document::DocType StockTransferType();

// The transfer's rules: after the frame's sending store and date checks, the receiving store,
// and, once the voucher has lines, neither store nor date may change (the header edit is given
// up first); the deletion of both stores' stock on the server.
class TransferRules : public QObject, public frames::document::DocumentRules
{
    Q_OBJECT
public:
    explicit TransferRules(frames::document::DocModel &doc);

    // The stores that send goods on any voucher, with their names: opened with the screen's
    // other lookups under "Stock_TransferQ4" and again on each refresh.
    data::DataSet sendingStores;

    void dataOpened(frames::document::DocModel &doc) override;
    void newHeader(frames::document::DocModel &doc) override;
    void checkHeader(frames::document::DocModel &doc) override;
    bool deleteOnServer(frames::document::DocModel &doc) override;

signals:
    // A new voucher was started.
    void newVoucher();
};

class TStockTransfer : public frames::document::DocScreen
{
    Q_OBJECT
public:
    // Rights key and texts table of the screen.
    static constexpr const char16_t *ScreenKey = u"Stock_Transfer";

    // The screen for document transId (0 starts a new one); frees itself when closed.
    static TStockTransfer *CreateForm(int transId);

    n47::Tk47dbEdit *xTStore_id = nullptr;
    n47::Tk47dbFixedDropList *xStoreName2_ = nullptr;
    // "Print purchase price.": cleared on every new voucher.
    n47::Tk47CheckBox *C1 = nullptr;
    data::DataSet *Q4_ = nullptr;

private:
    explicit TStockTransfer(int transId);
    explicit TStockTransfer(frames::document::RuledDocModel<TransferRules> *doc);
    void buildReceivingStore();
};

// The command "StockTransfer" and the screen key "Stock_Transfer".
void registerStockTransfer();

} // namespace norvane::stock

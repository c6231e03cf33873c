#pragma once
// The rules of the general options screen, without a window: which options the data no longer
// lets change, the checks of Ok, the cash customer and general vendor rows that some options
// need, the default store's name and the scale-barcode layout lists. Every statement runs
// through the client's data path, so the same rules hold on both engines.
#include <QString>
#include <QStringList>

namespace n47 {
class TxBiStrings;
}

namespace norvane::management {

// The screen's messages (the numbers stay those of its message table).
namespace OptionsMsg {
enum : int {
    IncorrectCashCustomer = 17,
    IncorrectDefaultStore = 18,
    ExpireDateInUse = 78,
};
}
// The logo's question, kept in a table of its own.
namespace LogoMsg {
enum : int { LogoWillBeDeleted = 4 };
}
void AddOptionsMessages(n47::TxBiStrings &table);
void AddLogoMessages(n47::TxBiStrings &table);

// Options that stay as they are once documents depend on them.
struct TOptionLocks {
    bool purchaseInvoices = false;  // purchase invoices (types 5 and 10) exist
    bool postponedInvoices = false; // a postponed invoice that is not deleted exists
    bool expiryLines = false;       // a document line carries a batch or an expiry date
};

// What Ok refuses, before anything is copied or written.
enum class TOptionsRefusal { None, ExpireDateInUse, IncorrectCashCustomer, IncorrectDefaultStore };

struct TOptionsOkInput {
    bool useExpireDate = false;
    int cashCustomer = 0;
    bool useDefaultStore = false;
    QString storeNo;
};

// The scale-barcode layout: field names and their digit counts, as lists and as "+"-joined
// texts.
struct TBarcodeLayout {
    QStringList fields;
    QStringList digits;
    QString fieldsText;
    QString digitsText;

    // Splits the stored "+"-joined texts into the lists (an empty text gives no entry).
    static TBarcodeLayout fromTexts(const QString &fieldsText, const QString &digitsText);
    // Appends one field with its digit count to the lists and the texts.
    void add(const QString &field, const QString &digitCount);
    void clear();
    // The lists as the settings keep them: joined by "|".
    QString fieldsJoined() const { return fields.join(QLatin1Char('|')); }
    QString digitsJoined() const { return digits.join(QLatin1Char('|')); }
};

// The field names a scale barcode can hold, in the order the chooser shows them.
QStringList BarcodeFieldNames();

class TGeneralOptionsModel
{
public:
    static TOptionLocks ReadLocks();
    static TOptionsRefusal CheckOk(const TOptionsOkInput &input);

    // The store's name in the interface's language ("Store_name" or "Store_nameE"); empty for an
    // empty or non-numeric number, a store that does not exist, or a failed lookup.
    static QString StoreName(const QString &storeNo, bool arabic);

    // Makes the cash customer (Cust_id 0) or the general vendor (Vendor_id 0) active, adding
    // the row when missing, or inactive when not used. Failures are ignored: the option is
    // saved either way.
    static void UseCashCustomer(bool use);
    static void UseGeneralVendor(bool use);
};

} // namespace norvane::management

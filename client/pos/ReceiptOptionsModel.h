#pragma once
// The receipt layout options and their twin for the order ticket: the paper width and the
// three header and three footer lines of the settings record, and the receipt template
// ("Reports/RestInvoiceR.fr3", "Reports/OrderInvoiceR.fr3") previewed over invented sample
// data, opened in the designer, restored from its backup ("Reports/InvoiceBackup/") and laid
// out again as fractions of the paper width.
//
//   ReceiptOptionsModel m(ReceiptLayout::Receipt);
//   m.open();                       // sample data, the settings into the edits
//   m.width = "80";
//   m.saveVars();                   // the settings for the user; throws on a bad width
//   m.relayout();                   // the template's columns fitted to 80 mm and saved
#include "client/foundation/pictures/ListImage.h"
#include "common/settings/SetupRecord.h"
#include "platform/data/DataSet.h"
#include "platform/report/Report.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace norvane::pos {

enum class ReceiptLayout { Receipt, OrderTicket };

// What tells the two screens apart.
struct ReceiptLayoutKind {
    QString screenKey;      // "Reciept_Options"
    QString command;        // "RecieptSetupOptions"
    QString templateName;   // "RestInvoiceR"
    QString headerVariable; // the report's line variables: "Header" (Header1..3) or "HeaderO"
    QString footerVariable; // "Footer" or "FooterO"
    bool qrCode;            // the sample's QR objects carry an e-invoice payload
    shared::TRecieptInfo shared::TAppSetupDataRec::*info;

    static const ReceiptLayoutKind &of(ReceiptLayout layout);
};

// One re-laid-out object's new left and width, in report units.
struct ReceiptColumn {
    int left = 0;
    int width = 0;
};

// The usable width in report units of a paper w millimetres wide: P = round(96 / 25.4 x w),
// halves to even, less 10 units of margin on each side.
int receiptUsableWidth(int widthMm);
// The place of a memo named `name` (any case) on a usable width r; nullopt for a name the
// layout does not place.
std::optional<ReceiptColumn> receiptMemoColumn(const QString &name, int r);
// Fits a template's first page to a paper w millimetres wide: the paper width, then every
// object of its master-data, header, footer, page-header and summary bands (pictures, lines,
// the named memos); tops and heights stay. Answers one "<kind>:<name>" per object visited.
QStringList relayoutReceiptPage(report::Page &page, int widthMm);

class ReceiptOptionsModel
{
public:
    explicit ReceiptOptionsModel(ReceiptLayout layout);

    const ReceiptLayoutKind &kind() const { return m_kind; }

    // The edits: the width as typed, then Header1..3 and Footer1..3.
    QString width;
    std::array<QString, 6> lines;

    // The sample data, the user's settings read again and put into the edits.
    void open();
    // The width (a whole number, else the conversion error is thrown and nothing changes) and
    // the six lines into the settings, saved for the user. A refused save throws the server's
    // text; the settings then hold what is stored.
    void saveVars();
    // The backup template copied over the template, with the Edit right on the screen; false
    // (and nothing changed) without it. A failed copy throws.
    bool restoreDefault();
    // The template in the designer over the sample data; a missing template throws the
    // engine's error.
    void design();
    // Fits the template to the width, saves the settings as saveVars does, then the template
    // (which a refused save leaves as it was).
    void relayout();
    // The re-layout, then the sample prepared and shown; the prepared pages stay in report().
    void preview();

    // "Reports/RestInvoiceR.fr3" and its backup, in the home; found without regard to case.
    QString templatePath() const;
    QString backupPath() const;

    report::Report &report() { return m_report; }
    data::DataSet &header() { return m_header; }
    data::DataSet &detail() { return m_lines; }
    // The payload the sample's QR objects print (receipt only).
    QString sampleQrText() const;

private:
    int widthValue() const;
    void buildSample();
    void loadTemplate();
    void setPreviewVariables();
    void storeSettings(int widthMm);

    const ReceiptLayoutKind &m_kind;
    data::DataSet m_header;
    data::DataSet m_lines;
    report::Report m_report;
    access::TList_Image m_pictures;
};

} // namespace norvane::pos

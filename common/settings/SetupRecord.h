#pragma once
// The settings record both programs keep (SetupData) and the small records it is made of. The
// record starts zeroed but for the date, total and barcode formats, which the formatting
// routines may use before the first load; the settings loader fills it from the Settings table
// (SettingsStorage.h).
#include "common/theme/TMSStyles.h"
#include "library/components/core/FontText.h"
#include "platform/core/Currency.h"

#include <QString>
#include <QStringList>

#include <array>
#include <shared_mutex>

namespace norvane::shared {

// The five footer lines of receipt (credit) and payment (debit) vouchers.
struct TCreditFooter {
    QString Footer1, Footer2, Footer3, Footer4, Footer5;
    bool operator==(const TCreditFooter &) const = default;
};

struct TDebitsFooter {
    QString Footer1, Footer2, Footer3, Footer4, Footer5;
    bool operator==(const TDebitsFooter &) const = default;
};

struct TFirmInfo {
    QString firmName;
    QString Address;
    QString Phone;
    QString Fax;
    TCreditFooter CRFooter;
    TDebitsFooter DebFoorer;
    bool operator==(const TFirmInfo &) const = default;
};

// Layout of a barcode label: texts holding numbers, for each printed element its horizontal
// position, vertical position, height and width.
struct TBarcodeLabel {
    QString LabelWidth, LabelHeight;
    QString HzItemNameHeader, VerItemNameHeader, HeightItemNameHeader, WidthItemNameHeader;
    QString HzItemName, VerItemName, HeightItemName, WidthItemName;
    QString HzBarcode, VerBarcode, HeightBarcode, WidthBarcode;
    QString HzItemNo, VerItemNo, HeightItemNo, WidthItemNo;
    QString HzItemPriceHeader, VerItemPriceheader, HeightItemPriceHeader, WidthItemPriceHeader;
    QString HzCurrency, VerCurrency, HeightCurrency, WidthCurrency;
    QString HzItemPrice, VerItemPrice, HeightItemPrice, WidthItemPrice;
    bool operator==(const TBarcodeLabel &) const = default;
};

// Barcode printer parameters (the trailing h and v are horizontal and vertical positions).
struct TBarCodeInfo {
    int LabelType = 0;
    int Printer = 0;
    int commport = 0;
    QString company;
    int barratio = 0, bartype = 0, barheight = 0, barlength = 0, Itemsize = 0;
    int companyh = 0, companyv = 0, barcodeh = 0, barcodev = 0;
    int itemnoh = 0, itemnov = 0, itemnameh = 0, itemnameV = 0;
    int priceh = 0, pricev = 0, SpriceH = 0, SpriceV = 0;
    bool operator==(const TBarCodeInfo &) const = default;
};

// Receipt layout.
struct TRecieptInfo {
    int rWidth = 0;
    QString Header1, Header2, Header3;
    QString Footer1, Footer2, Footer3;
    bool operator==(const TRecieptInfo &) const = default;
};

// Layout of a touch point-of-sale menu: row separation, row height, first column width, font
// size, icon size; whether prices and both names are shown.
struct TMenuItemsSpec {
    int irowsep = 0;
    int irRowH = 0;
    int iFirstWidth = 0;
    int fontSize = 0;
    int IconHeight = 0;
    int IconWidth = 0;
    bool ShowItemPrice = false;
    bool ShowItemArEn = false;
    bool operator==(const TMenuItemsSpec &) const = default;
};

// The installation's options. Printers are kept by name (empty: the system's default printer
// when printing); colours are 24-bit blue-green-red values.
struct TAppSetupDataRec {
    bool ShowDesign = false;
    QString Version;
    TFirmInfo FirmInfo;
    std::array<std::array<QString, 5>, 2> AdviseFooter;
    TBarcodeLabel BarcodeLabel;
    TBarCodeInfo BarCodeInfo;
    QString BarCodePrinter;
    QString DefaultPrinter;
    QString PhotosPath;
    QString DesktopBackground;
    qint16 Language = 0;
    bool TimeAM_PM = false;
    bool UseHijri = false;
    bool UseHijriDate = false;
    bool ShowHijriInReport = false;
    bool DoBackup = false;
    int BackupCount = 0;
    QString BackupPath;
    bool BackupOnExit = false;
    bool BackupOnceDaily = false;
    int BackupLastDate = 0; // yyyymmdd
    QString LogoPath;
    std::array<QString, 4> CurrNames;
    QString MainFormBackground;
    std::array<QString, 5> Audit_1; // Audit_1[1] .. Audit_1[5] of the keys
    std::array<QString, 5> Audit_2;
    bool RestrictUser = false;
    int Valid_days = 0;
    int offer_start_Serial = 0;
    QString Photos; // the photos folder: the data folder + "Photos/"
    bool SaveRepQuery = false;
    int IconSize = 0;
    bool UseExpireDate = false;
    int CashCustomer = 0;
    QString DateFormat = QStringLiteral("dd/mm/yyyy");
    QString DateSeparator = QStringLiteral("-");
    bool UseDefaultStore = false;
    QString DStoreNo;
    QString DStoreName;
    bool UseCashCustomer = false;
    bool UseGeneralVendor = false;
    bool AutomaticInvoicePayment = false;
    bool UseTotalsAproxNearstInt = false;
    bool UseTotalsAproxHieghtHalf = false;
    bool UseTotalDecimalFormat = false;
    QString TotalDecimalFormat = QStringLiteral("0.####");
    int MaxInvoiceOutlayPercent = 0;
    bool PreviewReceipt = false;
    bool LinkToAccounts = false;
    QString AccountsPath;
    int AccFirm_id = 0;
    int AccYear_id = 0;
    Currency AccSales;
    Currency AccCust;
    Currency AccPurchase;
    Currency AccVendor;
    Currency AccCash;
    Currency AccBank;
    int AccUser = 0;
    bool Show_Del_Document = false;
    bool UsePostpenedInvoices = false;
    bool PosponedInvoiceAffectStock = false;
    bool PurchaseAffectCashBox = false;
    bool UseReceiptinPOSEndOfDayRep = false;
    QString ReceiptPrinter;
    TRecieptInfo RecieptInfoinv;
    TRecieptInfo RecieptInfoOrd;
    bool LinktoMainStock = false;
    int ServerStock_ID = 0;
    int ClientStock_ID = 0;
    int ExpiryStock_ID = 0;
    int Items_Stock_Log_P_ID = 0;
    int Items_Log_Stock_Time = 0;
    Currency TaxPercent;
    bool UseTaxPercent = false;
    QString VatNumber;
    bool UseZakateRestriction = false;
    bool AddTaxNoForCustomer = false;
    QString Build_No;
    QString street_Name;
    QString District;
    QString City;
    QString Country;
    QString Postal_code;
    QString Aditional_No;
    QString RegistrationName;
    QString CitySubdivisionName;
    int Maincolor = 0;
    int Tocolor = 0;
    int FromColor = 0;
    int buttonColors = 0;
    int Hovercolor = 0;
    int MenuBackground = 0;
    int CornerRadius = 0;
    int Rounding = 0;
    bool Transparent = false;
    bool Flat = false;
    n47::TxFontSpec fontbutton;
    theme::TTMSStyle MSStyle = theme::tsOffice2003Blue;
    QString MSStyleName;
    int MSStylei = 0;
    bool UseglassButton = false;
    QString BorderSkinName;
    bool UseCurvey = false;
    int CurvyBackColor = 0;
    QString CurvyFont_;
    n47::TxFontSpec CurvyFont;
    bool UseNewQRXML = false;
    bool UseNewQRXMLDebugMode = false;
    QString Cryptographic_stamp;
    QString public_key;
    bool OptmizememoryTheme = false;
    bool DisableThemes = false;
    bool UseDefaultBarcodeSetting = true;
    bool UseCustomBarcodeSetting = false;
    QString BarcodeSeparator;
    QString BarcodeFieldList;
    QString BarcodeDegitsCountList;
    QString BarcodeFieldListStr;
    QString BarcodeDegitsCountListStr;
    QStringList Barcode_FieldList;       // BarcodeFieldListStr split at "+"
    QStringList Barcode_DegitsCountList; // BarcodeDegitsCountListStr split at "+"
    bool UsetwoReceiptsprinters = false;
    QString ReceiptPrinter2;
    bool ShowReceipprinteDialog = false;
    bool UseReceiptinOrd = false;
    bool UseReceiptinInv = false;
    TMenuItemsSpec MenuSpecs;
    TMenuItemsSpec ItemSpecs;
    int ReceiptinInvCount = 0;
    int ReceiptinOrdercount = 0;
    bool Menusortbyname = true;
    bool MenusortbyId = false;
    bool Menusortbyprice = false;
};

// The names of a currency for amounts in words, in the singular, dual, plural and accusative
// forms and its abbreviation: entries 1 to 5.
struct TCurrencyNames {
    std::array<QString, 5> names;
    QString &operator[](int i) { return names.at(std::size_t(i - 1)); }
    const QString &operator[](int i) const { return names.at(std::size_t(i - 1)); }
    bool operator==(const TCurrencyNames &) const = default;
};

// The program's one settings record and its two currency-name arrays (Arabic, English).
// Threads: loaded before sessions start; afterwards written only under SetupDataLock().
TAppSetupDataRec &SetupData();
// Guards the record where a session thread rereads one setting while others read it.
std::shared_mutex &SetupDataLock();
TCurrencyNames &CurrencyNamesA();
TCurrencyNames &CurrencyNamesE();

} // namespace norvane::shared

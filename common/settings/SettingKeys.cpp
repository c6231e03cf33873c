/*
 * Holds the table of application settings and the conversions between a setting's value and its
 * stored text. buildKeys assembles the rows once, each tying a key to a scope, a default text, a
 * type and a function that yields the address of the variable it fills. SettingKeys() hands out
 * that one table, while scopeId and defaultText work out, on each call, what depends on the user
 * or on the home. The SettingText overloads write values as text and the SettingTo functions read
 * them back, reporting failure without touching the caller's value.
 */
#include "SettingKeys.h"

#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/core/ProgramVersion.h"

namespace norvane::shared {

namespace {

using S = TSettingScope;
using T = TSettingType;

// The field of the record a key fills.
#define NV_FIELD(member) [](TAppSetupDataRec &r) -> TSettingField { return &r.member; }

// These two texts serve as defaults in the table, as the output of SettingText(bool) and as the
// words SettingToBool recognises, so what is written can be read back. They are variables of this
// file, so code that runs during another file's static initialisation should not be the first to
// call SettingKeys(): the table could copy them before they are set.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// Appends thirty rows: the label's width and height, then a horizontal and vertical position, a
// height and a width for each of seven printed elements. The values are kept as text although
// their default is "0", so the row type does not check that a stored one is a number.
void addBarcodeLabelKeys(QList<TSettingKey> &k)
{
    // Each key is this prefix followed by the member's own name, odd capitals included:
    // "BarcodeLabel.VerItemPriceheader" has a small h because the member has one. Correcting only
    // the key would give the setting a different name from the one used so far.
    const QString p = QStringLiteral("BarcodeLabel.");
    const QString z = QStringLiteral("0");
    k += {
        {p + "LabelWidth", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.LabelWidth)},
        {p + "LabelHeight", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.LabelHeight)},
        {p + "HzItemNameHeader", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.HzItemNameHeader)},
        {p + "VerItemNameHeader", S::AllUsers, z, T::Text,
         NV_FIELD(BarcodeLabel.VerItemNameHeader)},
        {p + "HeightItemNameHeader", S::AllUsers, z, T::Text,
         NV_FIELD(BarcodeLabel.HeightItemNameHeader)},
        {p + "WidthItemNameHeader", S::AllUsers, z, T::Text,
         NV_FIELD(BarcodeLabel.WidthItemNameHeader)},
        {p + "HzItemName", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.HzItemName)},
        {p + "VerItemName", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.VerItemName)},
        {p + "HeightItemName", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.HeightItemName)},
        {p + "WidthItemName", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.WidthItemName)},
        {p + "HzBarcode", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.HzBarcode)},
        {p + "VerBarcode", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.VerBarcode)},
        {p + "HeightBarcode", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.HeightBarcode)},
        {p + "WidthBarcode", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.WidthBarcode)},
        {p + "HzItemNo", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.HzItemNo)},
        {p + "VerItemNo", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.VerItemNo)},
        {p + "HeightItemNo", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.HeightItemNo)},
        {p + "WidthItemNo", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.WidthItemNo)},
        {p + "HzItemPriceHeader", S::AllUsers, z, T::Text,
         NV_FIELD(BarcodeLabel.HzItemPriceHeader)},
        {p + "VerItemPriceheader", S::AllUsers, z, T::Text,
         NV_FIELD(BarcodeLabel.VerItemPriceheader)},
        {p + "HeightItemPriceHeader", S::AllUsers, z, T::Text,
         NV_FIELD(BarcodeLabel.HeightItemPriceHeader)},
        {p + "WidthItemPriceHeader", S::AllUsers, z, T::Text,
         NV_FIELD(BarcodeLabel.WidthItemPriceHeader)},
        {p + "HzCurrency", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.HzCurrency)},
        {p + "VerCurrency", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.VerCurrency)},
        {p + "HeightCurrency", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.HeightCurrency)},
        {p + "WidthCurrency", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.WidthCurrency)},
        {p + "HzItemPrice", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.HzItemPrice)},
        {p + "VerItemPrice", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.VerItemPrice)},
        {p + "HeightItemPrice", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.HeightItemPrice)},
        {p + "WidthItemPrice", S::AllUsers, z, T::Text, NV_FIELD(BarcodeLabel.WidthItemPrice)},
    };
}

// The seven keys of a receipt layout: "<prefix>.rWidth" (default 8), headers and footers; the
// invoice receipt's ("RecieptInfoinv.") or the order ticket's ("RecieptInfoOrd.").
void addReceiptKeys(QList<TSettingKey> &k, bool orderTicket)
{
    // The prefix keeps the two layouts apart: the same seven endings give "RecieptInfoinv.rWidth"
    // in one call and "RecieptInfoOrd.rWidth" in the other.
    const QString p =
        orderTicket ? QStringLiteral("RecieptInfoOrd.") : QStringLiteral("RecieptInfoinv.");
    // The rows are written out twice because NV_FIELD needs a member name at compile time and its
    // lambda captures nothing, so it cannot choose between the two layouts at run time.
    if (!orderTicket) {
        k += {
            {p + "rWidth", S::AllUsers, "8", T::Integer, NV_FIELD(RecieptInfoinv.rWidth)},
            {p + "Header1", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoinv.Header1)},
            {p + "Header2", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoinv.Header2)},
            {p + "Header3", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoinv.Header3)},
            {p + "Footer1", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoinv.Footer1)},
            {p + "Footer2", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoinv.Footer2)},
            {p + "Footer3", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoinv.Footer3)},
        };
    } else {
        // Same endings, defaults and types as the branch above, with only the record member
        // differing. A key or default changed in one branch has to be changed in the other as well
        // if the layouts are to stay alike.
        k += {
            {p + "rWidth", S::AllUsers, "8", T::Integer, NV_FIELD(RecieptInfoOrd.rWidth)},
            {p + "Header1", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoOrd.Header1)},
            {p + "Header2", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoOrd.Header2)},
            {p + "Header3", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoOrd.Header3)},
            {p + "Footer1", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoOrd.Footer1)},
            {p + "Footer2", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoOrd.Footer2)},
            {p + "Footer3", S::AllUsers, "", T::Text, NV_FIELD(RecieptInfoOrd.Footer3)},
        };
    }
}

// Builds the whole table in display-independent groups, appended one after another, and the order
// of the calls is the order of the finished list. Key names must stay unique: FixedSettingDefault
// stops at the first match, so a later row of the same name would never supply its default.
QList<TSettingKey> buildKeys()
{
    QList<TSettingKey> k;
    // A row gives key, scope, default, type and field; the first flag after them marks a default
    // relative to the program path, as in "BackUp/". Key and member can differ: "ISHijri" fills
    // UseHijriDate while "UseHijri" fills UseHijri, "ShowDeletedDocument" fills Show_Del_Document,
    // and "DataPath" fills Photos. The Audit keys count from 1 but the arrays from 0, so
    // "Audit_1[3]" fills Audit_1[2]. A Boolean default may be "0" instead of "False", since
    // SettingToBool takes both.
    k += {
        {"Version", S::Installation, core::ProgramVersion, T::Text, NV_FIELD(Version)},
        {"DoBackup", S::Installation, kFalse, T::Boolean, NV_FIELD(DoBackup), false, true},
        {"BackupPath", S::Installation, "BackUp/", T::Text, NV_FIELD(BackupPath), true, true},
        {"BackupLastDate", S::Installation, "0", T::Integer, NV_FIELD(BackupLastDate), false,
         true},
        {"BackupCount", S::Installation, "10", T::Integer, NV_FIELD(BackupCount), false, true},
        {"FirmInfo.FirmName", S::Installation, QStringLiteral(u"إسم المنشأة"), T::Text,
         NV_FIELD(FirmInfo.firmName)},
        {"FirmInfo.Address", S::Installation, QStringLiteral(u"العنوان"), T::Text,
         NV_FIELD(FirmInfo.Address)},
        // The header prints "Phone:" and "Fax:" before these numbers: a firm that has given
        // none prints nothing, in either language.
        {"FirmInfo.Phone", S::Installation, "", T::Text, NV_FIELD(FirmInfo.Phone)},
        {"FirmInfo.Fax", S::Installation, "", T::Text, NV_FIELD(FirmInfo.Fax)},
        {"DesktopBackground", S::User, "Graphics/Background/Back_01.jpg", T::Text,
         NV_FIELD(DesktopBackground), true},
        {"PhotosPath", S::User, "", T::Text, NV_FIELD(PhotosPath)},
        {"TimeAM_PM", S::Installation, kFalse, T::Boolean, NV_FIELD(TimeAM_PM)},
        {"ISHijri", S::Installation, kFalse, T::Boolean, NV_FIELD(UseHijriDate)},
        {"Audit_1[1]", S::Installation, "", T::Text, NV_FIELD(Audit_1[0])},
        {"Audit_2[1]", S::Installation, "", T::Text, NV_FIELD(Audit_2[0])},
        {"Audit_1[2]", S::Installation, "", T::Text, NV_FIELD(Audit_1[1])},
        {"Audit_2[2]", S::Installation, "", T::Text, NV_FIELD(Audit_2[1])},
        {"Audit_1[3]", S::Installation, "", T::Text, NV_FIELD(Audit_1[2])},
        {"Audit_2[3]", S::Installation, "", T::Text, NV_FIELD(Audit_2[2])},
        {"Audit_1[4]", S::Installation, "", T::Text, NV_FIELD(Audit_1[3])},
        {"Audit_2[4]", S::Installation, "", T::Text, NV_FIELD(Audit_2[3])},
        {"Audit_1[5]", S::Installation, "", T::Text, NV_FIELD(Audit_1[4])},
        {"Audit_2[5]", S::Installation, "", T::Text, NV_FIELD(Audit_2[4])},
        {"MainFormBackground", S::User, "Background_02.jpg", T::Text,
         NV_FIELD(MainFormBackground)},
        {"UseHijri", S::Installation, kFalse, T::Boolean, NV_FIELD(UseHijri)},
        {"PreviewReceipt", S::User, kTrue, T::Boolean, NV_FIELD(PreviewReceipt)},
        {"RestrictUser", S::User, kFalse, T::Boolean, NV_FIELD(RestrictUser)},
        {"Valid_days", S::User, "7", T::Integer, NV_FIELD(Valid_days)},
        {"SaveRepQuery", S::User, kTrue, T::Boolean, NV_FIELD(SaveRepQuery)},
        {"IconSize", S::User, "64", T::Integer, NV_FIELD(IconSize)},
        {"UseExpireDate", S::AllUsers, kTrue, T::Boolean, NV_FIELD(UseExpireDate)},
        {"CashCustomer", S::AllUsers, "0", T::Integer, NV_FIELD(CashCustomer)},
        {"UseDefaultStore", S::User, kFalse, T::Boolean, NV_FIELD(UseDefaultStore)},
        {"DStoreNo", S::User, "", T::Text, NV_FIELD(DStoreNo)},
        {"DStoreName", S::User, "", T::Text, NV_FIELD(DStoreName)},
        {"UseCashCustomer", S::AllUsers, kFalse, T::Boolean, NV_FIELD(UseCashCustomer)},
        {"UseGeneralVendor", S::AllUsers, kFalse, T::Boolean, NV_FIELD(UseGeneralVendor)},
        {"AutomaticInvoicePayment", S::User, kFalse, T::Boolean,
         NV_FIELD(AutomaticInvoicePayment)},
        {"UseTotalsAproxNearstInt", S::AllUsers, kFalse, T::Boolean,
         NV_FIELD(UseTotalsAproxNearstInt)},
        {"UseTotalsAproxHieghtHalf", S::AllUsers, kFalse, T::Boolean,
         NV_FIELD(UseTotalsAproxHieghtHalf)},
        {"MaxInvoiceOutlayPercent", S::AllUsers, "99", T::Integer,
         NV_FIELD(MaxInvoiceOutlayPercent)},
        {"DataPath", S::Installation, "Data/", T::DataPath, NV_FIELD(Photos), true},
        {"LinkToAccounts", S::AllUsers, kFalse, T::Boolean, NV_FIELD(LinkToAccounts)},
        {"AccountsPath", S::AllUsers, "", T::Text, NV_FIELD(AccountsPath)},
        {"AccFirm_id", S::AllUsers, "0", T::Integer, NV_FIELD(AccFirm_id)},
        {"AccYear_id", S::AllUsers, "0", T::Integer, NV_FIELD(AccYear_id)},
        {"AccSales", S::AllUsers, "0", T::Currency, NV_FIELD(AccSales)},
        {"AccCust", S::AllUsers, "0", T::Currency, NV_FIELD(AccCust)},
        {"AccPurchase", S::AllUsers, "0", T::Currency, NV_FIELD(AccPurchase)},
        {"AccVendor", S::AllUsers, "0", T::Currency, NV_FIELD(AccVendor)},
        {"AccCash", S::AllUsers, "0", T::Currency, NV_FIELD(AccCash)},
        {"AccBank", S::AllUsers, "0", T::Currency, NV_FIELD(AccBank)},
        {"AccUser", S::AllUsers, "0", T::Integer, NV_FIELD(AccUser)},
        {"ShowDeletedDocument", S::AllUsers, "0", T::Boolean, NV_FIELD(Show_Del_Document)},
        {"DateFormat", S::User, "dd/mm/yyyy", T::Text, NV_FIELD(DateFormat)},
        {"DateSeparator", S::User, "-", T::Text, NV_FIELD(DateSeparator)},
        {"UsePostpenedInvoices", S::AllUsers, kFalse, T::Boolean, NV_FIELD(UsePostpenedInvoices)},
        {"PosponedInvoiceAffectStock", S::AllUsers, kFalse, T::Boolean,
         NV_FIELD(PosponedInvoiceAffectStock)},
        {"BarCodePrinter", S::User, "", T::Printer, NV_FIELD(BarCodePrinter)},
        {"ReceiptPrinter", S::User, "", T::Printer, NV_FIELD(ReceiptPrinter)},
        {"DefaultPrinter", S::User, "", T::Printer, NV_FIELD(DefaultPrinter)},
        {"PurchaseAffectCashBox", S::AllUsers, kTrue, T::Boolean, NV_FIELD(PurchaseAffectCashBox)},
        {"UseReceiptinPOSEndOfDayRep", S::AllUsers, kFalse, T::Boolean,
         NV_FIELD(UseReceiptinPOSEndOfDayRep)},
        {"LinktoMainStock", S::User, kFalse, T::Boolean, NV_FIELD(LinktoMainStock)},
        {"ServerStock_ID", S::Installation, "0", T::Integer, NV_FIELD(ServerStock_ID)},
        {"ClientStock_ID", S::Installation, "0", T::Integer, NV_FIELD(ClientStock_ID)},
        {"ExpiryStock_ID", S::Installation, "0", T::Integer, NV_FIELD(ExpiryStock_ID)},
        {"Items_Stock_Log_P_ID", S::Installation, "0", T::Integer, NV_FIELD(Items_Stock_Log_P_ID)},
        {"Items_Log_Stock_Time", S::Installation, "0", T::Integer, NV_FIELD(Items_Log_Stock_Time)},
    };
    // Needs no check for existing rows: the "BarcodeLabel." prefix keeps these keys distinct from
    // the rest of the table.
    addBarcodeLabelKeys(k);
    // Colours are Integer rows, so their defaults are decimal texts that SettingToInt can read,
    // not hexadecimal ones. The empty default of offer_start_Serial is different: SettingToInt
    // answers false for an empty text and leaves its target alone, so the 0 mentioned there has to
    // come from the loader and not from the conversion.
    k += {
        {"UseTaxPercent", S::AllUsers, "0", T::Boolean, NV_FIELD(UseTaxPercent)},
        {"TaxPercent", S::AllUsers, "0", T::Currency, NV_FIELD(TaxPercent)},
        {"UseTotalDecimalFormat", S::AllUsers, kFalse, T::Boolean,
         NV_FIELD(UseTotalDecimalFormat)},
        {"TotalDecimalFormat", S::AllUsers, "0.####", T::Text, NV_FIELD(TotalDecimalFormat)},
        {"UseZakateRestriction", S::AllUsers, kFalse, T::Boolean, NV_FIELD(UseZakateRestriction)},
        {"VatNumber", S::AllUsers, "", T::Text, NV_FIELD(VatNumber)},
        {"AddTaxNoForCustomer", S::AllUsers, kFalse, T::Boolean, NV_FIELD(AddTaxNoForCustomer)},
        {"Build_No", S::AllUsers, "", T::Text, NV_FIELD(Build_No)},
        {"street_Name", S::AllUsers, "", T::Text, NV_FIELD(street_Name)},
        {"District", S::AllUsers, "", T::Text, NV_FIELD(District)},
        {"City", S::AllUsers, "", T::Text, NV_FIELD(City)},
        {"Country", S::AllUsers, "SA", T::Text, NV_FIELD(Country)},
        {"Postal_code", S::AllUsers, "", T::Text, NV_FIELD(Postal_code)},
        {"Aditional_No", S::AllUsers, "", T::Text, NV_FIELD(Aditional_No)},
        {"Maincolor", S::User, "16511206", T::Integer, NV_FIELD(Maincolor)},
        {"Tocolor", S::User, "16511206", T::Integer, NV_FIELD(Tocolor)},
        {"FromColor", S::User, "16511206", T::Integer, NV_FIELD(FromColor)},
        {"Hovercolor", S::User, "15793151", T::Integer, NV_FIELD(Hovercolor)},
        {"buttonColors", S::User, "16511206", T::Integer, NV_FIELD(buttonColors)},
        {"Transparent", S::User, kTrue, T::Boolean, NV_FIELD(Transparent)},
        {"Flat", S::User, kTrue, T::Boolean, NV_FIELD(Flat)},
        {"MenuBackground", S::User, "16511206", T::Integer, NV_FIELD(MenuBackground)},
        {"fontbutton", S::User, kDefaultButtonFont, T::Font, NV_FIELD(fontbutton)},
        {"MSStyleName", S::User, "Windows 10", T::Text, NV_FIELD(MSStyleName)},
        {"MSStylei", S::User, "2", T::Integer, NV_FIELD(MSStylei)},
        {"UseglassButton", S::User, kFalse, T::Boolean, NV_FIELD(UseglassButton)},
        {"BorderSkinName", S::User, "Air (internal)", T::Text, NV_FIELD(BorderSkinName)},
        {"CornerRadius", S::User, "22", T::Integer, NV_FIELD(CornerRadius)},
        {"Rounding", S::User, "8", T::Integer, NV_FIELD(Rounding)},
        {"RegistrationName", S::AllUsers, "", T::Text, NV_FIELD(RegistrationName)},
        {"CitySubdivisionName", S::AllUsers, "", T::Text, NV_FIELD(CitySubdivisionName)},
        {"UseNewQRXML", S::AllUsers, kFalse, T::Boolean, NV_FIELD(UseNewQRXML)},
        {"UseNewQRXMLDebugMode", S::AllUsers, kFalse, T::Boolean, NV_FIELD(UseNewQRXMLDebugMode)},
        {"Cryptographic_stamp", S::AllUsers, "", T::Text, NV_FIELD(Cryptographic_stamp)},
        {"public_key", S::AllUsers, "", T::Text, NV_FIELD(public_key)},
        // An empty stored text reads as 0 (see the loader).
        {"offer_start_Serial", S::AllUsers, "", T::Integer, NV_FIELD(offer_start_Serial)},
        {"LogoPath", S::AllUsers, "", T::Text, NV_FIELD(LogoPath)},
        {"OptmizememoryTheme", S::AllUsers, kFalse, T::Boolean, NV_FIELD(OptmizememoryTheme)},
        {"DisableThemes", S::AllUsers, kFalse, T::Boolean, NV_FIELD(DisableThemes)},
    };
    // The position carries the meaning: singular, dual, plural, the accusative form and the
    // abbreviation. The loop below reads entries 0 to 4, so the list must keep five entries in
    // this order.
    const QStringList namesA = {QStringLiteral(u"ريال سعودى"), QStringLiteral(u"ريالان سعودى"),
                                QStringLiteral(u"ريالات سعودى"), QStringLiteral(u"ريالاً سعوديا"),
                                QStringLiteral(u"ر.س")};
    // English has no dual or accusative form, so the plural fills the second, third and fourth
    // places and "SAR" stays fifth, level with the Arabic abbreviation.
    const QStringList namesE = {"Saudi Riyal", "Saudi Riyals", "Saudi Riyals", "Saudi Riyals",
                                "SAR"};
    using NameField = TSettingField (*)(TAppSetupDataRec &);
    // These functions ignore the record they are given, because the currency names are kept
    // outside it, behind CurrencyNamesA(). Filling them through one record therefore changes the
    // names for whoever reads CurrencyNamesA(), not just for that record. Each index has its own
    // lambda since one that captured a loop counter would not convert to a plain function pointer.
    static constexpr NameField currencyA[] = {
        [](TAppSetupDataRec &) -> TSettingField { return &CurrencyNamesA()[1]; },
        [](TAppSetupDataRec &) -> TSettingField { return &CurrencyNamesA()[2]; },
        [](TAppSetupDataRec &) -> TSettingField { return &CurrencyNamesA()[3]; },
        [](TAppSetupDataRec &) -> TSettingField { return &CurrencyNamesA()[4]; },
        [](TAppSetupDataRec &) -> TSettingField { return &CurrencyNamesA()[5]; },
    };
    // The English counterpart, in the same order. Both arrays address elements 1 to 5, so element
    // 0 of the names is not filled from this table.
    static constexpr NameField currencyE[] = {
        [](TAppSetupDataRec &) -> TSettingField { return &CurrencyNamesE()[1]; },
        [](TAppSetupDataRec &) -> TSettingField { return &CurrencyNamesE()[2]; },
        [](TAppSetupDataRec &) -> TSettingField { return &CurrencyNamesE()[3]; },
        [](TAppSetupDataRec &) -> TSettingField { return &CurrencyNamesE()[4]; },
        [](TAppSetupDataRec &) -> TSettingField { return &CurrencyNamesE()[5]; },
    };
    // Three numberings meet here: for i = 0 the key is "CurrNames[1]", the default is entry 0 of
    // namesA, and currencyA[0] points at element 1 of the names.
    for (int i = 0; i < 5; ++i) {
        k.append({QStringLiteral("CurrNames[%1]").arg(i + 1), S::Installation, namesA.at(i),
                  T::Text, currencyA[i]});
    }
    // For i = 4 this gives "CurrNamesE[5]" with the default "SAR", filling element 5. A loop of
    // its own keeps the five Arabic rows together ahead of the English ones.
    for (int i = 0; i < 5; ++i) {
        k.append({QStringLiteral("CurrNamesE[%1]").arg(i + 1), S::Installation, namesE.at(i),
                  T::Text, currencyE[i]});
    }
    // UseDefaultBarcodeSetting and UseCustomBarcodeSetting start as opposites, but they are
    // separate rows, and the table does not make one follow the other.
    k += {
        {"UseDefaultBarcodeSetting", S::Installation, kTrue, T::Boolean,
         NV_FIELD(UseDefaultBarcodeSetting)},
        {"UseCustomBarcodeSetting", S::Installation, kFalse, T::Boolean,
         NV_FIELD(UseCustomBarcodeSetting)},
        {"BarcodeSeparator", S::Installation, "", T::Text, NV_FIELD(BarcodeSeparator)},
        {"BarcodeFieldList", S::Installation, "", T::Text, NV_FIELD(BarcodeFieldList)},
        {"BarcodeDegitsCountList", S::Installation, "", T::Text, NV_FIELD(BarcodeDegitsCountList)},
        {"BarcodeFieldListStr", S::Installation, "", T::Text, NV_FIELD(BarcodeFieldListStr)},
        {"BarcodeDegitsCountListStr", S::Installation, "", T::Text,
         NV_FIELD(BarcodeDegitsCountListStr)},
        {"ReceiptPrinter2", S::User, "", T::Printer, NV_FIELD(ReceiptPrinter2)},
        {"UsetwoReceiptsprinters", S::User, kFalse, T::Boolean, NV_FIELD(UsetwoReceiptsprinters)},
        {"ShowReceipprinteDialog", S::User, kTrue, T::Boolean, NV_FIELD(ShowReceipprinteDialog)},
    };
    // Adds the invoice receipt's rows, and the later call with true adds the order ticket's.
    // Passing the same flag twice would repeat seven keys and leave the other layout without any.
    addReceiptKeys(k, false);
    k.append({"UseReceiptinOrd", S::AllUsers, kFalse, T::Boolean, NV_FIELD(UseReceiptinOrd)});
    addReceiptKeys(k, true);
    // ItemSpecs and MenuSpecs use the same member names with defaults of their own: the icon is 32
    // by 32 for items and 64 by 64 for the menu, and irRowH is 80 against 100. Of the three menu
    // sort rows only Menusortbyname starts as True.
    k += {
        {"UseReceiptinInv", S::AllUsers, kFalse, T::Boolean, NV_FIELD(UseReceiptinInv)},
        {"ReceiptinInvCount", S::AllUsers, "1", T::Integer, NV_FIELD(ReceiptinInvCount)},
        {"ReceiptinOrdercount", S::AllUsers, "1", T::Integer, NV_FIELD(ReceiptinOrdercount)},
        {"Menusortbyname", S::AllUsers, kTrue, T::Boolean, NV_FIELD(Menusortbyname)},
        {"MenusortbyId", S::AllUsers, kFalse, T::Boolean, NV_FIELD(MenusortbyId)},
        {"Menusortbyprice", S::AllUsers, kFalse, T::Boolean, NV_FIELD(Menusortbyprice)},
        {"ItemSpecs.ShowItemPrice", S::User, kTrue, T::Boolean, NV_FIELD(ItemSpecs.ShowItemPrice)},
        {"ItemSpecs.ShowItemArEn", S::User, kFalse, T::Boolean, NV_FIELD(ItemSpecs.ShowItemArEn)},
        {"ItemSpecs.IconWidth", S::User, "32", T::Integer, NV_FIELD(ItemSpecs.IconWidth)},
        {"ItemSpecs.IconHeight", S::User, "32", T::Integer, NV_FIELD(ItemSpecs.IconHeight)},
        {"ItemSpecs.irowsep", S::User, "10", T::Integer, NV_FIELD(ItemSpecs.irowsep)},
        {"ItemSpecs.fontSize", S::User, "10", T::Integer, NV_FIELD(ItemSpecs.fontSize)},
        {"ItemSpecs.irRowH", S::User, "80", T::Integer, NV_FIELD(ItemSpecs.irRowH)},
        {"ItemSpecs.iFirstWidth", S::User, "100", T::Integer, NV_FIELD(ItemSpecs.iFirstWidth)},
        {"MenuSpecs.IconWidth", S::User, "64", T::Integer, NV_FIELD(MenuSpecs.IconWidth)},
        {"MenuSpecs.IconHeight", S::User, "64", T::Integer, NV_FIELD(MenuSpecs.IconHeight)},
        {"MenuSpecs.irowsep", S::User, "10", T::Integer, NV_FIELD(MenuSpecs.irowsep)},
        {"MenuSpecs.fontSize", S::User, "10", T::Integer, NV_FIELD(MenuSpecs.fontSize)},
        {"MenuSpecs.irRowH", S::User, "100", T::Integer, NV_FIELD(MenuSpecs.irRowH)},
        {"MenuSpecs.iFirstWidth", S::User, "100", T::Integer, NV_FIELD(MenuSpecs.iFirstWidth)},
    };
    return k;
}

#undef NV_FIELD

} // namespace

// Gives the user number a value of this key belongs to. For user 7, "Version" gives 0,
// "TaxPercent" gives -1 and "DateFormat" gives 7, so userId matters only to keys of User scope.
// Such a key asked for with 0 or -1 would get the same number as the shared scopes, so the caller
// should pass a real user's number.
int TSettingKey::scopeId(int userId) const
{
    switch (scope) {
    case TSettingScope::Installation:
        return 0;
    case TSettingScope::AllUsers:
        return -1;
    // Leaves the switch for the common return, which also gives the function a result should scope
    // ever hold a value outside the enumeration.
    case TSettingScope::User:
        break;
    }
    return userId;
}

namespace {

// The defaults a user reads (the firm's name and address) of a home whose interface is English;
// the table's own defaults are the Arabic home's.
QString englishDefault(const QString &key)
{
    if (key == u"FirmInfo.FirmName")
        return QStringLiteral("Firm name");
    if (key == u"FirmInfo.Address")
        return QStringLiteral("Address");
    // An empty answer means the key has no English default of its own, and defaultText then goes
    // on to the table's. An English default therefore cannot itself be an empty text.
    return QString();
}

} // namespace

// Works the default out on every call, so it follows the current interface language and program
// path although the table is built only once. The English text is tried first and returned as it
// is, without the program path; neither of the two keys that have one is marked homeRelative.
QString TSettingKey::defaultText() const
{
    // The home's interface language as the client keeps it: 1 is Arabic.
    const QString english = englishDefault(key);
    // The emptiness test comes first, so the interface language is read only for the two firm
    // keys. When no language is stored, ReadSetting gives the 0 passed to it, which is not 1, and
    // the English text is used.
    if (!english.isEmpty()
        && n47::ReadSetting(QStringLiteral("Global"), QStringLiteral("GUI"), 0).toInt() != 1)
        return english;
    // The two parts are joined with nothing between them, so the path has to end in its own
    // separator: only then does "Data/" become a folder inside the home.
    return homeRelative ? n47::ProgPath() + def : def;
}

// The table is built on the first call and lives until the program ends, so references to its rows
// may be kept. The language guarantees that threads arriving together at that first call still
// build it only once.
const QList<TSettingKey> &SettingKeys()
{
    static const QList<TSettingKey> keys = buildKeys();
    return keys;
}

// Writes the words "True" and "False", even for a row whose default is written as "0";
// SettingToBool reads either form.
QString SettingText(bool value)
{
    return value ? kTrue : kFalse;
}

// Writes plain decimal digits whatever the system's locale, with no group separators, which is the
// form SettingToInt expects: 16511206 becomes "16511206".
QString SettingText(int value)
{
    return QString::number(value);
}

// SettingText(const QVariant &) also ends up here for a Currency, so an amount gets the same text
// whether or not it arrives wrapped in a variant.
QString SettingText(const Currency &value)
{
    return value.toString();
}

// Picks the text form by the type the variant holds, so that a value read from a field or a
// dataset is stored just as a typed one would be. Types without a branch of their own use
// QVariant's conversion.
QString SettingText(const QVariant &value)
{
    // An invalid or null variant becomes an empty text, not "0" or "False". SettingToBool and
    // SettingToInt both refuse that text, so it does not pass for a real value later.
    if (!value.isValid() || value.isNull())
        return QString();
    // Currency is a type of the program's own, so it is unwrapped and given to its own overload
    // instead of relying on QVariant to know how to print it.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return SettingText(value.value<Currency>());
    // QVariant would write a bool as "true" in small letters; going through the bool overload
    // keeps the stored spelling "True".
    if (value.metaType() == QMetaType::fromType<bool>())
        return SettingText(value.toBool());
    return value.toString();
}

// Reads the words in any case and otherwise any whole number: " TRUE " and "2" give true, "false"
// and "0" give false. For an empty text, "yes" or "1.5" it returns false and leaves value as it
// was. The result tells whether the text could be read, not what it said, so callers must look at
// both.
bool SettingToBool(const QString &text, bool &value)
{
    const QString t = text.trimmed();
    const bool isTrue = t.compare(kTrue, Qt::CaseInsensitive) == 0;
    // When the text is not "True", the second comparison separates a real "False" from an unknown
    // word; without it every unknown word would count as false.
    if (isTrue || t.compare(kFalse, Qt::CaseInsensitive) == 0) {
        value = isTrue;
        return true;
    }
    // Any number other than 0 counts as true, so "-1" does too. value is assigned only after a
    // successful conversion, which lets a caller set its default beforehand.
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        value = n != 0;
    return ok;
}

// Accepts blanks around the number but nothing else: " 42 " gives 42, while "", "7.5" and
// "3000000000", which is too large for an int, return false. The conversion goes into a local
// first because toInt gives 0 on failure, and that 0 must not overwrite the caller's value.
bool SettingToInt(const QString &text, int &value)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok)
        value = n;
    return ok;
}

// Follows the same contract as SettingToInt: value changes only when the text is a readable
// amount.
bool SettingToCurrency(const QString &text, Currency &value)
{
    // The view trims without copying the text; it refers to the caller's string, which outlives
    // this call.
    const std::optional<Currency> c = Currency::parse(QStringView(text).trimmed());
    if (c)
        value = *c;
    return c.has_value();
}

} // namespace norvane::shared

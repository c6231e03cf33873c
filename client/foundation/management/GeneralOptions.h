#pragma once
// The general options screen ("  Program options"): the administrator edits the shared settings
// of the installation and of the current user. Opening reads the settings record fresh from the
// server and shows each field in its control; Ok checks the rules of the data (message 78, 17,
// 18), copies the controls back and saves the record. A refusal leaves the record untouched.
//
// The controls keep the names of the screen's option table (FirmName, Curr1, RestrictUser,
// cbUseCashCustomer, xVatNumber, cbDefaultPrinter, ...), so each option is easy to find.
#include "GeneralOptionsBindings.h"
#include "GeneralOptionsModel.h"
#include "GeneralOptionsPreview.h"

#include "library/components/core/BiStrings.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QRadioButton;

namespace n47 {
class BiButton;
class Tk47CheckBox;
class Tk47Edit;
class Tk47Form;
class Tk47PageControl;
class Tk47RadioButton;
class Tk47TabSheet;
} // namespace n47

namespace norvane::access {
class TList_Image;
}

namespace norvane::management {

class TGeneralOptions : public QWidget
{
    Q_OBJECT
public:
    explicit TGeneralOptions(QWidget *parent = nullptr);
    ~TGeneralOptions() override;

    // Reloads the settings for the current user and shows them, with the locks the data sets.
    // Throws when the server cannot be read (the screen then does not open).
    void Open();
    // Checks, copies the controls into the settings record, saves it and closes. False when a
    // rule refused (its message shown, the screen open, the record unchanged).
    bool Ok();
    void Cancel();

    // Shows the preview with the look chosen on the Menu page.
    void RefreshPreview();
    // The look the Menu page shows now.
    TThemeChoice ThemeChoice() const;
    // Puts the default font, colours and Flat/Transparent back on the samples.
    void ResetLayout();
    // The font dialog on the sample menu button's font.
    void ChooseButtonFont();
    // The colour dialog for one colour box (Main Color, From Color, ...).
    void ChooseColor(TColorBox *box);

    // Logo "+" (a picture file; none asked when fileName is given) and "-".
    void AddLogo(const QString &fileName = QString());
    void DeleteLogo();
    // "..." of the default store: the store picker's choice.
    void PickDefaultStore();
    void ShowStoreName();
    // Barcode "Add" and "Clear".
    void AddBarcodeField();
    void ClearBarcodeFields();

    // ---- Firm setup
    n47::Tk47Edit *FirmName, *Address, *Phone, *Fax;
    QLabel *Img;
    n47::BiButton *btnAdd, *btnDel;
    QProgressBar *LogoProgress;
    QString LogoPath;
    // ---- Currency, credit and debit advice footers
    std::array<n47::Tk47Edit *, 5> Curr, CurrE, Audit_1x, Audit_2x;
    // ---- General
    n47::Tk47CheckBox *RestrictUser, *SaveRepQuery, *UseExpireDate, *Show_deleted;
    n47::Tk47Edit *Valid_days, *offer_start_Serial, *CashCustomer;
    QComboBox *cmbDateFormate, *cmbDateSep;
    n47::Tk47CheckBox *DefStoreName;
    n47::Tk47Edit *StoreNo, *StoreName;
    n47::BiButton *btnStore;
    n47::Tk47CheckBox *cbUseApproximateTotal;
    n47::Tk47RadioButton *TotalApproxmation, *ApproxHalf, *rbUseTotalDecimalFormat;
    n47::Tk47Edit *txtTotalDecimalFormat;
    n47::Tk47CheckBox *AutomatecPayment, *cbUsePostponedInvoices, *cbPostponedAffectStock,
        *cbUseCashCustomer, *cbPurchaseAffectCashBox, *cbUseGeneralVendor;
    n47::Tk47Edit *InvoiceOutlayPercent;
    n47::Tk47CheckBox *chSalesTax;
    n47::Tk47Edit *txtSalesTax;
    // ---- Menu
    n47::Tk47Edit *xItemIconWidth, *xItemIconHeight, *xItemirowsep, *xItemfontSize, *xItemirRowH,
        *xItemiFirstWidth;
    n47::Tk47CheckBox *chShowItemArEn, *chShowItemPrice;
    n47::Tk47RadioButton *rbsortbyname, *rbsortbyId, *rbsortbyprice;
    n47::Tk47CheckBox *cbOptmizememoryTheme, *cbDisableThemes;
    TColorBox *Maincolor, *Tocolor, *FromColor, *buttonColors, *Hovercolor, *MenuBakground;
    n47::Tk47CheckBox *chButtonFlat, *chbtnTransparent, *chUseGlassButton;
    n47::Tk47Edit *txtCornerRadius, *txtRounding;
    QComboBox *ComboBox2;
    QComboBox *cmbSkin;
    n47::BiButton *btnfontbutton, *btnResetLayout;
    TThemePreview *Preview;
    n47::TxFontSpec fontbutton;
    // ---- Zacat Data
    n47::Tk47CheckBox *chUseNewQRXML, *chUseNewQRXMLDebugMode, *ChUseZakateRestriction,
        *ChAddTaxNoForCustomer;
    n47::Tk47Edit *xVatNumber, *xBuild_No, *xstreet_Name, *xDistrict, *xCity, *xCountry,
        *xPostal_code, *xAditional_No, *xRegistrationName, *xCitySubdivisionName,
        *xCryptographic_stamp, *xpublic_key;
    // ---- Barcode label Electronic scale setting
    n47::Tk47RadioButton *rbUseDefaultBarcodeSetting, *rbUseCustomBarcodeSetting;
    n47::Tk47Edit *xBarcodeSeparator, *xBarcodeFieldListStr, *xBarcodeDegitsCountListStr;
    QListWidget *lstBarcodeFieldList, *lstBarcodeDegitsCountList;
    QComboBox *cmbBarcodeFieldName, *cmbFiledDigits;
    n47::BiButton *btnAddField, *btnClearField;
    // ---- Printers
    QComboBox *cbDefaultPrinter, *cbBarCodePrinter, *cbReceiptPrinter, *cbReceiptPrinter2;
    n47::Tk47CheckBox *chUsetwoReceiptsprinters, *chShowReceipprinteDialog, *cbPrintPreview,
        *cbUseReceiptinPOSEndOfDayRep, *cbUseReceiptinInv, *cbUseReceiptinOrd;
    n47::BiButton *btnBarcodeOption, *btnRecieptOption, *btnRecieptOrderSetupOptions;

    n47::Tk47PageControl *Pages;
    n47::Tk47TabSheet *pgFirm, *pgCurrency, *pgCredits, *pgDebits, *pgGeneral, *pgMenu, *pgZakat,
        *pgBarcode, *pgPrinters;
    n47::BiButton *btnOk, *btnCancel;
    n47::Tk47Form *Fx;
    // The logo's question, a message table of its own.
    n47::TxBiStrings LogoMessages;

private:
    void buildFirmPages();
    void buildGeneralPage();
    void buildMenuPage();
    void buildZakatPage();
    void buildBarcodePage();
    void buildPrintersPage();
    void bindOptions();
    void connectRules();
    void applyLocks(const TOptionLocks &locks);
    void showLogo();
    void showBarcodeLists();
    void enableRounding(bool on);
    void fillPrinterLists();
    void refuse(TOptionsRefusal refusal);

    TOptionBindings m_bindings;
    TBarcodeLayout m_barcode;
    access::TList_Image *m_pictures;
};

// Opens the screen as a child window of the main window when the user may open
// "Settings_General"; a screen already open comes to the front instead.
void OpenGeneralOptions();
// The open screen, or null.
TGeneralOptions *GeneralOptionsScreen();
// Registers OpenGeneralOptions as the main window's "Options" entry.
void registerGeneralOptions();

} // namespace norvane::management

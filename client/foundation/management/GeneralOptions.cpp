/*
 * Shows the shared settings in a tabbed form and writes them back when the user confirms. Opening
 * checks the user's right, reloads the settings, fills the combo lists, loads the controls through
 * the bindings and then applies the locks found in the data. Edits live in the controls until Ok
 * tests the rules, copies the controls into a copy of the record, swaps that copy in under the
 * lock and saves. Changes of the look feed ThemeChoice(), which the preview draws. The opener
 * keeps one screen at a time through a guarded pointer that clears itself when the form is
 * destroyed.
 */
#include "GeneralOptions.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/pictures/ListImage.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/ClientSettings.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/MainArea.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/FormRoutines.h"
#include "common/shared/FieldConvert.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/fontcolor/FontColor.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Pages.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinterInfo>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <mutex>

namespace norvane::management {

namespace {

const QString kScreenKey = QStringLiteral("Settings_General");
// Used both to upload the logo and to show it, so the two calls must keep the same key.
const QString kLogoKey = QStringLiteral("Logo");
// The look "Reset Layout" puts back.
const QString kResetFont = QStringLiteral("Tahoma,ARABIC_CHARSET,8,clBlue,T,F,F");
constexpr int kResetColor = 16511206;
constexpr int kResetHoverColor = 15793151;

QPointer<TGeneralOptions> g_screen;

// The validator matches the whole text, so "[0-9]*" accepts "" and "15" but not "1a". It governs
// typing alone: setText() from a binding or the store picker bypasses it. The edit owns the
// validator.
void restrictTo(QLineEdit *edit, const char *pattern)
{
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QLatin1String(pattern)), edit));
}

// The skins the client can apply: the built-in one and each "<name>.qss" of the Skins folder.
QStringList skinNames()
{
    QStringList names{QStringLiteral("Air (internal)")};
    // A missing folder yields no entries and leaves just the built-in skin. "Dark.qss" loses its
    // four-character suffix and is listed as "Dark".
    const QDir skins(n47::ProgPath() + QStringLiteral("Skins"));
    for (const QString &file : skins.entryList({QStringLiteral("*.qss")}, QDir::Files))
        names << file.chopped(4);
    return names;
}

} // namespace

// The build methods create the controls that bindOptions() and connectRules() dereference, so they
// must run first, as must the two dialog buttons.
TGeneralOptions::TGeneralOptions(QWidget *parent)
    : QWidget(parent), m_pictures(new access::TList_Image(this))
{
    setObjectName(QStringLiteral("GeneralOptions"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("  Program options"));
    Pages = new n47::Tk47PageControl(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    buildFirmPages();
    buildGeneralPage();
    buildMenuPage();
    buildZakatPage();
    buildBarcodePage();
    buildPrintersPage();

    btnOk = dialogs::DialogButton(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("Ok"));
    btnCancel = dialogs::DialogButton(this, "btnCancel", QStringLiteral("إلغاء"),
                                      QStringLiteral("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);

    bindOptions();
    connectRules();

    // Both message tables are filled before the form can be used: refuse() takes its texts from
    // Fx, DeleteLogo() its question from LogoMessages.
    Fx = new n47::Tk47Form(this);
    Fx->SetCapA(QStringLiteral("  خيارات البرنامج"));
    Fx->SetCapE(QStringLiteral("  Program options"));
    AddOptionsMessages(Fx->BiStrings());
    AddLogoMessages(LogoMessages);
    Fx->BeforeOpen = [this](QObject *, bool &) { RefreshPreview(); };
    theme::RestyleOnOpen(Fx, false);
}

TGeneralOptions::~TGeneralOptions() = default;

void TGeneralOptions::connectRules()
{
    // Keeps exceptions from leaving a slot, which Qt does not support: EAbort ends the action
    // silently, other standard exceptions are shown. The handler's type is left open because Ok()
    // returns bool and the others return void.
    const auto onClick = [this](QAbstractButton *button, auto handler) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] {
            try {
                (this->*handler)();
            } catch (const n47::EAbort &) {
            } catch (const std::exception &e) {
                n47::ShowError(QString::fromUtf8(e.what()));
            }
        });
    };
    onClick(btnOk, &TGeneralOptions::Ok);
    onClick(btnCancel, &TGeneralOptions::Cancel);
    // Connected apart from the rest because a default argument is lost through a member pointer;
    // calling AddLogo() directly keeps the empty file name that makes it ask.
    connect(btnAdd, &QAbstractButton::clicked, this, [this] { AddLogo(); });
    onClick(btnDel, &TGeneralOptions::DeleteLogo);
    onClick(btnStore, &TGeneralOptions::PickDefaultStore);
    onClick(btnAddField, &TGeneralOptions::AddBarcodeField);
    onClick(btnClearField, &TGeneralOptions::ClearBarcodeFields);
    onClick(btnfontbutton, &TGeneralOptions::ChooseButtonFont);
    onClick(btnResetLayout, &TGeneralOptions::ResetLayout);
    // The lambda keeps the pointer, not the characters, so a command must outlive the button, as
    // string literals do.
    const auto openScreen = [this](QAbstractButton *button, const char *command) {
        connect(button, &QAbstractButton::clicked, this,
                [command] { access::RunProc(QLatin1String(command)); });
    };
    openScreen(btnBarcodeOption, "BarcodeSetupOptions");
    openScreen(btnRecieptOption, "RecieptSetupOptions");
    openScreen(btnRecieptOrderSetupOptions, "RecieptOrderSetupOptions");

    // Typing rules of the edits.
    restrictTo(StoreNo, "[0-9,\\-]*");
    restrictTo(txtTotalDecimalFormat, "[^ ]*");
    restrictTo(txtSalesTax, "[^ ]*");
    restrictTo(InvoiceOutlayPercent, "[0-9]*");
    // Fires for typing, the picker and a loaded record alike, and one call can query the server
    // twice.
    connect(StoreNo, &QLineEdit::textChanged, this, &TGeneralOptions::ShowStoreName);

    // The dependent box needs both conditions: postponed invoices switched on, and that option not
    // locked by applyLocks().
    connect(cbUsePostponedInvoices, &n47::Tk47CheckBox::changed, this, [this] {
        cbPostponedAffectStock->setEnabled(cbUsePostponedInvoices->Checked()
                                           && cbUsePostponedInvoices->isEnabled());
    });
    // Listens to clicked, which in Qt comes from the user's action and not from setting the state
    // in code. With changed, loading a record could wipe the rounding choice it had just shown.
    connect(cbUseApproximateTotal, &n47::Tk47CheckBox::clicked, this,
            [this] { enableRounding(cbUseApproximateTotal->Checked()); });

    // The preview follows every change of the look.
    for (TColorBox *box : {Maincolor, Tocolor, FromColor, buttonColors, Hovercolor, MenuBakground})
        connect(box, &TColorBox::colorChosen, this, &TGeneralOptions::RefreshPreview);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TGeneralOptions::RefreshPreview);
    connect(txtCornerRadius, &QLineEdit::textChanged, this, &TGeneralOptions::RefreshPreview);
    connect(txtRounding, &QLineEdit::textChanged, this, &TGeneralOptions::RefreshPreview);
    for (n47::Tk47CheckBox *box : {chButtonFlat, chbtnTransparent})
        connect(box, &n47::Tk47CheckBox::changed, this, &TGeneralOptions::RefreshPreview);
}

// The order matters. The settings are reloaded before they are shown, the printer and skin lists
// are filled before the load because a choice binding looks its text up among the entries, and the
// locks come last because they read the loaded check boxes.
void TGeneralOptions::Open()
{
    Pages->SetActivePage(pgGeneral);
    dataaccess::LoadSettings(access::CurrentUser().User_ID);
    fillPrinterLists();
    cmbSkin->clear();
    cmbSkin->addItems(skinNames());
    m_bindings.load(shared::SetupData());
    showLogo();
    // textChanged stays silent when the text set equals the old one, so the name is also looked up
    // here.
    if (shared::VarAsInt(StoreNo->text()) > 0)
        ShowStoreName();
    applyLocks(TGeneralOptionsModel::ReadLocks());
    RefreshPreview();
}

// A lock is set when the data already holds rows that depend on the option, and the option then
// can't be changed here. Each state is computed anew, so reopening with other data also releases a
// control.
void TGeneralOptions::applyLocks(const TOptionLocks &locks)
{
    cbPurchaseAffectCashBox->setEnabled(!locks.purchaseInvoices);
    cbUsePostponedInvoices->setEnabled(!locks.postponedInvoices);
    cbPostponedAffectStock->setEnabled(!locks.postponedInvoices
                                       && cbUsePostponedInvoices->Checked());
    UseExpireDate->setEnabled(!locks.expiryLines);
    // The e-invoice restriction can be switched on here, never off.
    ChUseZakateRestriction->setEnabled(!ChUseZakateRestriction->Checked());
}

void TGeneralOptions::fillPrinterLists()
{
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    for (QComboBox *list :
         {cbDefaultPrinter, cbBarCodePrinter, cbReceiptPrinter, cbReceiptPrinter2}) {
        // Clearing first keeps a second Open() from listing each printer twice.
        list->clear();
        list->addItems(printers);
    }
}

void TGeneralOptions::showLogo()
{
    m_pictures->LoadImagesNonTable(Img, kLogoKey, LogoPath);
}

void TGeneralOptions::ShowStoreName()
{
    StoreName->setText(TGeneralOptionsModel::StoreName(StoreNo->text(), n47::IsRightToLeft()));
}

void TGeneralOptions::PickDefaultStore()
{
    if (!DefStoreName->Checked())
        return;
    // Zero or a negative number counts as no choice and leaves the old store. Setting the text
    // triggers ShowStoreName() through textChanged.
    const short store = access::PickStore();
    if (store > 0)
        StoreNo->setText(QString::number(store));
}

void TGeneralOptions::enableRounding(bool on)
{
    // Checking starts the choice afresh; unchecking means no rounding at all.
    for (QRadioButton *choice :
         {static_cast<QRadioButton *>(TotalApproxmation), static_cast<QRadioButton *>(ApproxHalf),
          static_cast<QRadioButton *>(rbUseTotalDecimalFormat)}) {
        // Qt won't uncheck the checked button of an auto-exclusive group, so exclusivity is lifted
        // while the button is cleared and then restored.
        choice->setAutoExclusive(false);
        choice->setChecked(false);
        choice->setAutoExclusive(true);
        choice->setEnabled(on);
    }
    txtTotalDecimalFormat->setEnabled(on);
}

// Rebuilds both lists from m_barcode, so row n of the field list and row n of the digit list
// describe the same entry.
void TGeneralOptions::showBarcodeLists()
{
    lstBarcodeFieldList->clear();
    lstBarcodeFieldList->addItems(m_barcode.fields);
    lstBarcodeDegitsCountList->clear();
    lstBarcodeDegitsCountList->addItems(m_barcode.digits);
}

void TGeneralOptions::AddBarcodeField()
{
    // The edits are read back first so that the new entry is appended to what they hold now. With
    // "Prefix" in the edit, adding "Qty" gives "Prefix+Qty".
    m_barcode.fieldsText = xBarcodeFieldListStr->text();
    m_barcode.digitsText = xBarcodeDegitsCountListStr->text();
    m_barcode.add(cmbBarcodeFieldName->currentText(), cmbFiledDigits->currentText());
    xBarcodeFieldListStr->setText(m_barcode.fieldsText);
    xBarcodeDegitsCountListStr->setText(m_barcode.digitsText);
    showBarcodeLists();
}

// The layout and the edits that mirror it are emptied together; otherwise the next Add would pick
// the old texts up again.
void TGeneralOptions::ClearBarcodeFields()
{
    m_barcode.clear();
    xBarcodeFieldListStr->clear();
    xBarcodeDegitsCountListStr->clear();
    showBarcodeLists();
}

void TGeneralOptions::AddLogo(const QString &fileName)
{
    // A name passed in skips the file dialog; cancelling the dialog leaves the current logo as it
    // is.
    QString file = fileName;
    if (file.isEmpty()
        && !clientui::SelectOpenFile(file, QStringLiteral("png"),
                                     QStringLiteral("Pictures|*.png;*.jpg;*.jpeg;*.bmp;*.gif;"
                                                    "*.tif;*.tiff|All files|*.*")))
        return;
    const QString name = m_pictures->Upload_Non_Table_Image(
        LogoProgress, btnAdd, file, QStringLiteral("File"), kLogoKey, false);
    // An empty name means no picture was stored, so LogoPath keeps its value and the old logo
    // stays on show.
    if (name.isEmpty())
        return;
    LogoPath = name;
    showLogo();
}

void TGeneralOptions::DeleteLogo()
{
    if (!n47::Sure(LogoMessages.GetItem(LogoMsg::LogoWillBeDeleted), false))
        return;
    // Clears the path and the picture shown; the settings record isn't touched here.
    LogoPath.clear();
    Img->clear();
}

TThemeChoice TGeneralOptions::ThemeChoice() const
{
    TThemeChoice c;
    // The style is the entry's attached data, not its position, so the entries can be reordered.
    // With nothing selected the data converts to 0.
    c.style = theme::TTMSStyle(ComboBox2->currentData().toInt());
    c.mainColor = Maincolor->color();
    c.toColor = Tocolor->color();
    c.fromColor = FromColor->color();
    c.buttonColor = buttonColors->color();
    c.hoverColor = Hovercolor->color();
    c.menuBackground = MenuBakground->color();
    c.cornerRadius = shared::VarAsInt(txtCornerRadius->text());
    c.rounding = shared::VarAsInt(txtRounding->text());
    c.flat = chButtonFlat->Checked();
    c.transparent = chbtnTransparent->Checked();
    c.buttonFont = fontbutton;
    return c;
}

void TGeneralOptions::RefreshPreview()
{
    Preview->refresh(ThemeChoice());
}

void TGeneralOptions::ChooseColor(TColorBox *box)
{
    // A cancelled dialog returns an invalid colour and the box keeps its own. The mask drops the
    // top byte, so the stored value lies between 0 and 16777215.
    const QColor chosen = QColorDialog::getColor(n47::ToQColor(quint32(box->color())), this);
    if (chosen.isValid())
        box->setColor(int(n47::FromQColor(chosen) & 0xFFFFFFu));
    raise();
    RefreshPreview();
}

void TGeneralOptions::ChooseButtonFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, n47::ToQFont(fontbutton), this);
    // A QFont carries neither colour nor charset, so both are taken over from the old font
    // specification.
    if (ok)
        fontbutton = n47::FromQFont(font, quint32(fontbutton.Color), fontbutton.Charset);
    raise();
    RefreshPreview();
}

// Resets the font, the six colours and the two button flags. The style, corner radius and rounding
// keep their values, and the record doesn't change until Ok().
void TGeneralOptions::ResetLayout()
{
    fontbutton = n47::StrToFont(kResetFont);
    for (TColorBox *box : {Maincolor, Tocolor, FromColor, buttonColors, MenuBakground})
        box->setColor(kResetColor);
    Hovercolor->setColor(kResetHoverColor);
    chButtonFlat->SetChecked(true);
    chbtnTransparent->SetChecked(true);
    raise();
    RefreshPreview();
}

void TGeneralOptions::refuse(TOptionsRefusal refusal)
{
    // The three controls a refusal can point at are on the General page, so that page is brought
    // forward before the message names one of them.
    Pages->SetActivePage(pgGeneral);
    switch (refusal) {
    case TOptionsRefusal::ExpireDateInUse:
        n47::ShowError(Fx->GetBiMsg(OptionsMsg::ExpireDateInUse), UseExpireDate);
        break;
    case TOptionsRefusal::IncorrectCashCustomer:
        n47::ShowError(Fx->GetBiMsg(OptionsMsg::IncorrectCashCustomer), CashCustomer);
        break;
    case TOptionsRefusal::IncorrectDefaultStore:
        n47::ShowError(Fx->GetBiMsg(OptionsMsg::IncorrectDefaultStore), StoreNo);
        break;
    case TOptionsRefusal::None:
        break;
    }
}

bool TGeneralOptions::Ok()
{
    // Every rule is checked before anything is copied, so a refusal changes nothing.
    TOptionsOkInput input;
    input.useExpireDate = UseExpireDate->Checked();
    // A blank box gives 0, which means no cash customer, and CheckOk() then skips the lookup.
    input.cashCustomer = shared::VarAsInt(CashCustomer->text());
    input.useDefaultStore = DefStoreName->Checked();
    input.storeNo = StoreNo->text();
    if (const TOptionsRefusal refusal = TGeneralOptionsModel::CheckOk(input);
        refusal != TOptionsRefusal::None) {
        refuse(refusal);
        return false;
    }
    // The bindings write into a local copy, so other readers of the shared record don't see it
    // half updated.
    shared::TAppSetupDataRec record = shared::SetupData();
    m_bindings.store(record);
    // These run on the values just taken from the controls. A failed update or insert is ignored,
    // but a failed row count throws and leaves Ok() before the shared record is replaced.
    TGeneralOptionsModel::UseCashCustomer(record.UseCashCustomer);
    TGeneralOptionsModel::UseGeneralVendor(record.UseGeneralVendor);
    {
        // The lock covers just the assignment; the server calls before and after it run without
        // holding up readers.
        std::unique_lock lock(shared::SetupDataLock());
        shared::SetupData() = record;
    }
    try {
        dataaccess::SaveSettings(access::CurrentUser().User_ID);
    } catch (const std::exception &e) {
        // Nothing was stored and the record is the stored one again: the screen stays open.
        n47::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // With WA_DeleteOnClose, closing also schedules the form's deletion, so a caller must not keep
    // using the screen after true is returned.
    close();
    return true;
}

// The settings record needs no restoring, since edits stay in the controls until Ok() copies them.
void TGeneralOptions::Cancel()
{
    close();
}

TGeneralOptions *GeneralOptionsScreen()
{
    return g_screen;
}

void OpenGeneralOptions()
{
    // Without the right the clerk is told so (the box, then the silent abort), as every
    // screen's opener tells him.
    try {
        clientui::RequireOpenRight(kScreenKey);
    } catch (const n47::EAbort &) {
        return;
    }
    // WA_DeleteOnClose destroys a closed form and the QPointer turns null, so a non-null value
    // means a live screen to bring forward.
    if (g_screen) {
        if (QMdiSubWindow *sub = clientui::SubWindowOf(g_screen))
            sub->mdiArea()->setActiveSubWindow(sub);
        g_screen->raise();
        g_screen->activateWindow();
        return;
    }
    // The form is loaded before it is registered or shown. If that fails it is deleted directly,
    // g_screen stays null and the next call starts afresh.
    auto *screen = new TGeneralOptions;
    try {
        screen->Open();
    } catch (const n47::EAbort &) {
        delete screen;
        return;
    } catch (const std::exception &e) {
        delete screen;
        n47::ShowError(QString::fromUtf8(e.what()));
        return;
    }
    g_screen = screen;
    // Without an MDI area the form, created with no parent, appears as a window of its own.
    if (QMdiArea *area = clientui::MainMdiArea())
        area->addSubWindow(screen);
    screen->show();
}

// Must run before the registered entry is used; it hands over a plain function pointer, so no
// screen is created here.
void registerGeneralOptions()
{
    access::registerOpenGeneralOptions(&OpenGeneralOptions);
}

} // namespace norvane::management

#include "moc_GeneralOptions.cpp"

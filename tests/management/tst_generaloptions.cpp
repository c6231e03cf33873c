// The general options screen on a real server, both engines: the options the data locks, the
// refusals of Ok that leave the settings untouched, the cash customer and general vendor rows,
// the scale-barcode lists, every option shown again after saving (long texts included), the
// default store, the logo, the look and the single open copy; screenshots of every page.
#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/ClientSettings.h"
#include "client/foundation/management/GeneralOptions.h"
#include "client/foundation/management/Management.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/components/widgets/Tk47Pages.h"
#include "tests/dataaccess/DataPathFixture.h"

#include <QDialog>

#include "tests/dialogs/DialogDriver.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QColorDialog>
#include <QDialog>
#include <QProgressBar>
#include <QToolButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace generaloptions_test {

using namespace norvane;
using management::TGeneralOptions;

namespace {

// The logged-in administrator and a fresh settings record for as long as it lives.
struct Session {
    explicit Session(const test::SecurityServer &server) : program(server.asAdmin())
    {
        access::CurrentUser().User_ID = 2;
        shared::SetupData() = {};
    }
    ~Session()
    {
        delete management::GeneralOptionsScreen();
        access::CurrentUser() = {};
        shared::SetupData() = {};
    }
    test::ProgramSession program;
};

// A screen opened as the main window opens it; deleted with the test when still open.
class Screen
{
public:
    Screen() : m_w(new TGeneralOptions) { m_w->Open(); }
    ~Screen() { delete m_w.data(); }
    TGeneralOptions *operator->() const { return m_w; }
    TGeneralOptions *get() const { return m_w; }
    bool closed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_w.isNull();
    }

private:
    QPointer<TGeneralOptions> m_w;
};

int count(db::Connection &c, const QString &sql)
{
    return c.query(sql).value(0, 0).toInt();
}

void addInvoice(db::Connection &c, int type, int postponed, int deleted)
{
    c.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, "
                          "Postponed, Deleted) VALUES (1, ?, ?, 20240101, ?, ?)"),
           {type, type * 100 + postponed * 10 + deleted, postponed, deleted});
}

void addLine(db::Connection &c, const QString &table, int batch, int expiry)
{
    const bool ticket = table == u"Trans_pos_b";
    c.exec(QStringLiteral("INSERT INTO ") + table
               + QStringLiteral(" (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id, "
                                "Trans_date, Exp_date, Unit_id, Unit_qty%1) VALUES (1, 7, 1, 1, "
                                "'I1', ?, 20240101, ?, 1, 1%2)")
                     .arg(ticket ? QStringLiteral(", Cashier_id") : QString(),
                          ticket ? QStringLiteral(", 1") : QString()),
           {batch, expiry});
}

// The stored text of an installation setting.
QString settingValue(db::Connection &c, const QString &name)
{
    const db::Result r = c.query(
        QStringLiteral("SELECT Setting_value FROM Settings WHERE LOWER(Setting_name) = LOWER(?)"),
        {name});
    return r.rowCount() == 1 ? r.value(0, 0).toString()
                             : QStringLiteral("<%1 rows>").arg(r.rowCount());
}

} // namespace

class tst_generaloptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { management::registerManagement(); }
    void cleanupTestCase() { m_servers.clear(); }

    // Options the documents depend on cannot be changed any more.
    void locks_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("nothing") << QString() << QStringList();
        QTest::newRow("purchase invoice") << "purchase" << QStringList{"cbPurchaseAffectCashBox"};
        QTest::newRow("postponed purchase invoice")
            << "postponed purchase"
            << QStringList{"cbPurchaseAffectCashBox", "cbUsePostponedInvoices",
                           "cbPostponedAffectStock"};
        QTest::newRow("postponed sales invoice")
            << "postponed" << QStringList{"cbUsePostponedInvoices", "cbPostponedAffectStock"};
        QTest::newRow("deleted postponed invoice") << "deleted postponed" << QStringList();
        QTest::newRow("line with a batch") << "batch" << QStringList{"UseExpireDate"};
        QTest::newRow("ticket line with an expiry")
            << "pos expiry" << QStringList{"UseExpireDate"};
        QTest::newRow("zakat restriction on") << "zakat" << QStringList{"ChUseZakateRestriction"};
    }
    void locks()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, disabled);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        if (data == u"purchase")
            addInvoice(c, 5, 0, 0);
        if (data == u"postponed purchase")
            addInvoice(c, 10, 1, 0);
        if (data == u"postponed")
            addInvoice(c, 11, 1, 0);
        if (data == u"deleted postponed")
            addInvoice(c, 11, 1, 1);
        if (data == u"batch")
            addLine(c, QStringLiteral("Trans_b"), 4, 0);
        if (data == u"pos expiry")
            addLine(c, QStringLiteral("Trans_pos_b"), 0, 20250101);
        Session s(server);
        shared::SetupData().UsePostpenedInvoices = true;
        shared::SetupData().UseZakateRestriction = data == u"zakat";
        dataaccess::SaveSettings(2);
        Screen w;
        QCOMPARE(w->ChUseZakateRestriction->Checked(), data == u"zakat");
        for (const char *name :
             {"cbPurchaseAffectCashBox", "cbUsePostponedInvoices", "cbPostponedAffectStock",
              "UseExpireDate", "ChUseZakateRestriction"}) {
            auto *control = w->findChild<QWidget *>(QLatin1String(name));
            QVERIFY(control);
            QCOMPARE(control->isEnabled(), !disabled.contains(QLatin1String(name)));
        }
    }

    // "Posponed Bill Affect on Stock" follows "Use Postponed Invoices".
    void postponedAffectsStockFollowsItsOption()
    {
        NV_SHARED_SERVER(server, m_servers);
        Session s(server);
        Screen w;
        QVERIFY(!w->cbUsePostponedInvoices->Checked());
        QVERIFY(!w->cbPostponedAffectStock->isEnabled());
        w->cbUsePostponedInvoices->Click();
        QVERIFY(w->cbPostponedAffectStock->isEnabled());
        w->cbUsePostponedInvoices->Click();
        QVERIFY(!w->cbPostponedAffectStock->isEnabled());
    }

    // A refusal shows its message, keeps the screen open and changes no setting, in memory or
    // on the server.
    void refusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("expire date in stock")
            << "expire"
            << "Can't disable [Use expire date] because some items has multiple "
               "stocks using expire date.";
        QTest::newRow("cash customer missing") << "customer"
                                               << "Incorrect cash customer number.";
        QTest::newRow("default store empty") << "store"
                                             << "Incorrect default Store number.";
    }
    void refusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date) "
                              "VALUES (1, 'I1', 3, 20250101)"));
        Session s(server);
        shared::SetupData().UseExpireDate = true;
        shared::SetupData().FirmInfo.firmName = QStringLiteral("Before");
        dataaccess::SaveSettings(2);
        test::PromptRecorder prompts;
        Screen w;
        const shared::TAppSetupDataRec before = shared::SetupData();
        w->FirmName->setText(QStringLiteral("After"));
        w->cbUseCashCustomer->SetChecked(true);
        if (change == u"expire")
            w->UseExpireDate->SetChecked(false);
        if (change == u"customer")
            w->CashCustomer->setText(QStringLiteral("5"));
        if (change == u"store")
            w->DefStoreName->SetChecked(true);
        QVERIFY(!w->Ok());
        QCOMPARE(prompts.boxTexts(), QStringList{message});
        QVERIFY(!w.closed());
        const shared::TAppSetupDataRec &after = shared::SetupData();
        QVERIFY(after.FirmInfo == before.FirmInfo);
        QCOMPARE(after.UseExpireDate, before.UseExpireDate);
        QCOMPARE(after.CashCustomer, before.CashCustomer);
        QCOMPARE(after.UseDefaultStore, before.UseDefaultStore);
        QCOMPARE(after.UseCashCustomer, before.UseCashCustomer);
        QCOMPARE(settingValue(c, QStringLiteral("FirmInfo.FirmName")), QStringLiteral("Before"));
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM Customers")), 0);
    }

    // The cash customer and the general vendor rows follow their options; a cash customer
    // number of 0 needs no customer.
    void cashCustomerAndGeneralVendor()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        Session s(server);
        {
            Screen w;
            // No cash customer: the box is blank, not "0".
            QCOMPARE(w->CashCustomer->text(), QString());
            w->cbUseCashCustomer->SetChecked(true);
            w->cbUseGeneralVendor->SetChecked(true);
            QVERIFY(w->Ok());
            QVERIFY(w.closed());
        }
        const db::Result customer =
            c.query(QStringLiteral("SELECT Cust_nameE, Cust_name, IS_Active FROM Customers WHERE "
                                   "Cust_id = 0"));
        QCOMPARE(customer.rowCount(), 1);
        QCOMPARE(customer.value(0, 0).toString(), QStringLiteral("Sales Cash Customer"));
        QCOMPARE(customer.value(0, 1).toString(), QStringLiteral("عميل مبيعات نقدى"));
        QCOMPARE(customer.value(0, 2).toInt(), 1);
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM Vendors WHERE Vendor_id = 0 AND "
                                         "Vendor_nameE = 'General Vendor' AND Is_active = 1")),
                 1);
        {
            Screen w;
            QVERIFY(w->cbUseCashCustomer->Checked());
            w->cbUseCashCustomer->SetChecked(false);
            w->cbUseGeneralVendor->SetChecked(false);
            QVERIFY(w->Ok());
        }
        QCOMPARE(count(c, QStringLiteral("SELECT IS_Active FROM Customers WHERE Cust_id = 0")), 0);
        QCOMPARE(count(c, QStringLiteral("SELECT Is_active FROM Vendors WHERE Vendor_id = 0")), 0);
        {
            // Checked again: the row is made active, not added a second time.
            Screen w;
            w->cbUseCashCustomer->SetChecked(true);
            QVERIFY(w->Ok());
        }
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM Customers WHERE IS_Active = 1")),
                 1);
    }

    // "Add" builds the "+"-joined texts and the lists; Ok keeps the lists joined by "|".
    void barcodeLayout()
    {
        NV_SHARED_SERVER(server, m_servers);
        Session s(server);
        Screen w;
        w->cmbBarcodeFieldName->setCurrentText(QStringLiteral("Item_code"));
        w->cmbFiledDigits->setCurrentText(QStringLiteral("5"));
        w->btnAddField->click();
        w->cmbBarcodeFieldName->setCurrentText(QStringLiteral("Qty"));
        w->btnAddField->click();
        QCOMPARE(w->xBarcodeFieldListStr->text(), QStringLiteral("Item_code+Qty"));
        QCOMPARE(w->xBarcodeDegitsCountListStr->text(), QStringLiteral("5+5"));
        QCOMPARE(w->lstBarcodeFieldList->count(), 2);
        QVERIFY(w->Ok());
        const shared::TAppSetupDataRec &r = shared::SetupData();
        QCOMPARE(r.BarcodeFieldListStr, QStringLiteral("Item_code+Qty"));
        QCOMPARE(r.BarcodeDegitsCountListStr, QStringLiteral("5+5"));
        QCOMPARE(r.BarcodeFieldList, QStringLiteral("Item_code|Qty"));
        QCOMPARE(r.Barcode_FieldList, (QStringList{"Item_code", "Qty"}));
        QCOMPARE(r.Barcode_DegitsCountList, (QStringList{"5", "5"}));

        Screen again;
        QCOMPARE(again->lstBarcodeFieldList->count(), 2);
        QCOMPARE(again->lstBarcodeDegitsCountList->item(1)->text(), QStringLiteral("5"));
        again->btnClearField->click();
        QVERIFY(again->xBarcodeFieldListStr->text().isEmpty());
        QCOMPARE(again->lstBarcodeFieldList->count(), 0);
    }

    // Every value saved shows again after reopening; long texts reach the server whole.
    void savedValuesShowAgain()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &c = server.db.connection();
        c.exec(QStringLiteral("INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES "
                              "(3, 'الرئيسي', 'Main')"));
        Session s(server);
        const QString longFooter = QString(300, u'ف') + QStringLiteral(" end");
        const QString stamp = QString(1500, u'S');
        {
            Screen w;
            w->FirmName->setText(QStringLiteral("Norvane Trading"));
            w->Phone->setText(QStringLiteral("+966 11 000"));
            w->Curr[0]->setText(QStringLiteral("ريال"));
            w->CurrE[4]->setText(QStringLiteral("SAR"));
            w->Audit_1x[0]->setText(longFooter);
            w->Audit_2x[4]->setText(QStringLiteral("Debit footer 5"));
            w->RestrictUser->SetChecked(true);
            w->Valid_days->setText(QStringLiteral("15"));
            w->cmbDateFormate->setCurrentText(QStringLiteral("yyyy/mm/dd"));
            w->cmbDateSep->setCurrentText(QStringLiteral("."));
            w->DefStoreName->SetChecked(true);
            w->StoreNo->setText(QStringLiteral("3"));
            w->cbUseApproximateTotal->Click();
            w->rbUseTotalDecimalFormat->setChecked(true);
            w->txtTotalDecimalFormat->setText(QStringLiteral("0.00"));
            w->InvoiceOutlayPercent->setText(QStringLiteral("12"));
            w->chSalesTax->SetChecked(true);
            w->txtSalesTax->setText(QStringLiteral("15.5"));
            w->xItemIconWidth->setText(QStringLiteral("64"));
            w->rbsortbyprice->setChecked(true);
            w->Maincolor->setColor(0x123456);
            w->ComboBox2->setCurrentText(QStringLiteral("Office 2016 Gray"));
            w->txtCornerRadius->setText(QStringLiteral("9"));
            w->xVatNumber->setText(QStringLiteral("300000000000003"));
            w->xCryptographic_stamp->setText(stamp);
            w->rbUseCustomBarcodeSetting->setChecked(true);
            w->cbUseReceiptinInv->SetChecked(true);
            w->cbUseReceiptinOrd->SetChecked(true);
            w->chUsetwoReceiptsprinters->SetChecked(true);
            QVERIFY(w->Ok());
        }
        QCOMPARE(settingValue(c, QStringLiteral("FirmInfo.FirmName")),
                 QStringLiteral("Norvane Trading"));
        QCOMPARE(settingValue(c, QStringLiteral("Audit_1[1]")), longFooter);
        QCOMPARE(shared::SetupData().Audit_1[0], longFooter);
        QCOMPARE(shared::SetupData().MSStyle, theme::tsOffice2016Gray);
        QCOMPARE(shared::SetupData().MSStylei, 17);
        QCOMPARE(shared::SetupData().DStoreName, QStringLiteral("Main"));

        // Nothing in memory: everything comes from the server again.
        shared::SetupData() = {};
        shared::CurrencyNamesA() = {};
        shared::CurrencyNamesE() = {};
        Screen w;
        QCOMPARE(w->FirmName->text(), QStringLiteral("Norvane Trading"));
        QCOMPARE(w->Phone->text(), QStringLiteral("+966 11 000"));
        QCOMPARE(w->Curr[0]->text(), QStringLiteral("ريال"));
        QCOMPARE(w->CurrE[4]->text(), QStringLiteral("SAR"));
        QCOMPARE(w->Audit_1x[0]->text(), longFooter);
        QCOMPARE(w->Audit_2x[4]->text(), QStringLiteral("Debit footer 5"));
        QVERIFY(w->RestrictUser->Checked());
        QCOMPARE(w->Valid_days->text(), QStringLiteral("15"));
        QCOMPARE(w->cmbDateFormate->currentText(), QStringLiteral("yyyy/mm/dd"));
        QCOMPARE(w->cmbDateSep->currentText(), QStringLiteral("."));
        QVERIFY(w->DefStoreName->Checked());
        QCOMPARE(w->StoreNo->text(), QStringLiteral("3"));
        QCOMPARE(w->StoreName->text(), QStringLiteral("Main"));
        QVERIFY(w->cbUseApproximateTotal->Checked());
        QVERIFY(w->rbUseTotalDecimalFormat->isChecked());
        QCOMPARE(w->txtTotalDecimalFormat->text(), QStringLiteral("0.00"));
        QCOMPARE(w->InvoiceOutlayPercent->text(), QStringLiteral("12"));
        QVERIFY(w->chSalesTax->Checked());
        QCOMPARE(w->txtSalesTax->text(), QStringLiteral("15.5"));
        QCOMPARE(w->xItemIconWidth->text(), QStringLiteral("64"));
        QVERIFY(w->rbsortbyprice->isChecked() && !w->rbsortbyname->isChecked());
        QCOMPARE(w->Maincolor->color(), 0x123456);
        QCOMPARE(w->ComboBox2->currentText(), QStringLiteral("Office 2016 Gray"));
        QCOMPARE(w->txtCornerRadius->text(), QStringLiteral("9"));
        QCOMPARE(w->xVatNumber->text(), QStringLiteral("300000000000003"));
        QCOMPARE(w->xCryptographic_stamp->text(), stamp);
        QVERIFY(w->rbUseCustomBarcodeSetting->isChecked());
        QVERIFY(w->cbUseReceiptinInv->Checked());
        QVERIFY(w->cbUseReceiptinOrd->Checked());
        QVERIFY(w->chUsetwoReceiptsprinters->Checked());
    }

    // The default store's name follows its number; "..." takes the picker's choice.
    void defaultStore()
    {
        NV_SHARED_SERVER(server, m_servers);
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES (4, 'فرع', 'Branch')"));
        Session s(server);
        Screen w;
        w->StoreNo->setText(QStringLiteral("4"));
        QCOMPARE(w->StoreName->text(), QStringLiteral("Branch"));
        w->StoreNo->setText(QStringLiteral("9"));
        QVERIFY(w->StoreName->text().isEmpty());
        w->StoreNo->clear();
        QTest::keyClicks(w->StoreNo, QStringLiteral("4 a,-"));
        QCOMPARE(w->StoreNo->text(), QStringLiteral("4,-"));

        access::registerPickStore([] { return short(4); });
        w->btnStore->click();
        QCOMPARE(w->StoreNo->text(), QStringLiteral("4,-"));
        w->DefStoreName->SetChecked(true);
        w->btnStore->click();
        QCOMPARE(w->StoreNo->text(), QStringLiteral("4"));
        QCOMPARE(w->StoreName->text(), QStringLiteral("Branch"));
        access::registerPickStore({});
    }

    // The logo goes up with "+", shows, and goes with "-" after Yes only.
    void logo()
    {
        NV_SHARED_SERVER(server, m_servers);
        Session s(server);
        QTemporaryDir dir;
        QImage picture(80, 50, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = dir.filePath(QStringLiteral("logo.jpg"));
        QVERIFY(picture.save(file));
        {
            Screen w;
            w->AddLogo(file);
            QVERIFY(!w->LogoPath.isEmpty());
            QVERIFY(!w->Img->pixmap().isNull());
            QCOMPARE(w->LogoProgress->value(), w->LogoProgress->maximum());
            QVERIFY(w->Ok());
        }
        const QString stored = shared::SetupData().LogoPath;
        QVERIFY(QFileInfo::exists(n47::ProgPath() + QStringLiteral("Files/") + stored));
        Screen w;
        QVERIFY(!w->Img->pixmap().isNull());
        test::PromptRecorder prompts;
        w->btnDel->click();
        QCOMPARE(prompts.requests.size(), 1);
        QCOMPARE(prompts.last().defaultAnswer, ui::PromptAnswer::No);
        QCOMPARE(w->LogoPath, stored);
        prompts.answerYes = true;
        w->btnDel->click();
        QVERIFY(w->LogoPath.isEmpty());
        QVERIFY(w->Img->pixmap().isNull());
        QVERIFY(w->Ok());
        QVERIFY(shared::SetupData().LogoPath.isEmpty());
    }

    // Colour dialog, "Reset Layout" and the preview.
    void look()
    {
        NV_SHARED_SERVER(server, m_servers);
        Session s(server);
        Screen w;
        test::DialogDriver<QDialog> driver;
        driver.then([](QDialog *d) {
            auto *colors = qobject_cast<QColorDialog *>(d);
            QVERIFY(colors);
            colors->setCurrentColor(QColor(0x10, 0x20, 0x30));
            colors->accept();
        });
        w->ChooseColor(w->Tocolor);
        QVERIFY(driver.finished());
        QCOMPARE(w->Tocolor->color(), 0x302010);
        QCOMPARE(w->Preview->P0->colorFrom(), 0x302010u);

        w->chButtonFlat->SetChecked(false);
        w->ResetLayout();
        for (management::TColorBox *box :
             {w->Maincolor, w->Tocolor, w->FromColor, w->buttonColors, w->MenuBakground})
            QCOMPARE(box->color(), 16511206);
        QCOMPARE(w->Hovercolor->color(), 15793151);
        QVERIFY(w->chButtonFlat->Checked() && w->chbtnTransparent->Checked());
        QVERIFY(w->Preview->sampleMenuButton->autoRaise());
        QCOMPARE(w->fontbutton, n47::StrToFont(QStringLiteral("Tahoma")));
        QVERIFY(w->Ok());
        QCOMPARE(shared::SetupData().Hovercolor, 15793151);
        QVERIFY(shared::SetupData().Flat);
    }

    // A second "Options" command brings the open screen to the front.
    void oneOpenCopy()
    {
        NV_SHARED_SERVER(server, m_servers);
        Session s(server);
        access::OpenGeneralOptions();
        QPointer<TGeneralOptions> first = management::GeneralOptionsScreen();
        QVERIFY(first);
        QVERIFY(first->isVisible());
        access::OpenGeneralOptions();
        QCOMPARE(management::GeneralOptionsScreen(), first.data());
        int screens = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            screens += qobject_cast<TGeneralOptions *>(w) != nullptr;
        QCOMPARE(screens, 1);
        first->btnCancel->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(!management::GeneralOptionsScreen());
    }

    void screenshots()
    {
        if (test::currentEngine() != db::Engine::SQLite)
            QSKIP("one engine is enough for the pictures");
        NV_SHARED_SERVER(server, m_servers);
        Session s(server);
        QTemporaryDir dir;
        QImage picture(160, 100, QImage::Format_RGB32);
        picture.fill(QColor(0x2a, 0x6f, 0x97));
        const QString file = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(picture.save(file));
        {
            Screen w;
            w->FirmName->setText(QStringLiteral("مؤسسة نورفين التجارية"));
            w->AddLogo(file);
            QVERIFY(w->Ok());
        }
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        for (const bool arabic : {false, true}) {
            direction.set(arabic);
            const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
            Screen w;
            w->resize(980, 620);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QCOMPARE(w->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
            for (int i = 0; i < w->Pages->PageCount(); ++i) {
                w->Pages->SetActivePageIndex(i);
                QTest::qWait(20);
                QVERIFY(w->grab().save(test::screenshotDir()
                                       + QStringLiteral("/management_options_%1_%2.png")
                                             .arg(w->Pages->Pages(i)->objectName(), lang)));
            }
        }
    }

private:
    // One server per engine; the rows and settings the cases write are put back before each.
    test::SharedServers<test::SecurityServer> m_servers{
        test::securityDatabase(),
        {QStringLiteral("Items_stock_log"), QStringLiteral("Settings"),
         QStringLiteral("Trans_pos_b"), QStringLiteral("Trans_b"), QStringLiteral("Trans_a"),
         QStringLiteral("Items_stock"), QStringLiteral("Customers"), QStringLiteral("Vendors"),
         QStringLiteral("Stores"), QStringLiteral("Issued_Ids")}};
};

} // namespace generaloptions_test

NV_TEST_MAIN(generaloptions_test::tst_generaloptions)
#include "tst_generaloptions.moc"

// The pages of the options screen: their controls, laid out, and each control bound to its
// field of the settings record.
#include "AskForRange.h"
#include "GeneralOptions.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/TmsControls.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/components/widgets/Tk47Pages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QVBoxLayout>

namespace norvane::management {

namespace {

using Rec = shared::TAppSetupDataRec;

// Builds one tab of the screen. Passing the page control to the constructor is the only link made
// here between the sheet and its control. The object name is an ASCII identifier, kept apart from
// the Arabic and English captions, so a caption can be reworded without changing the name the
// sheet is found by.
n47::Tk47TabSheet *page(n47::Tk47PageControl *pages, const char *name, const QString &arabic,
                        const QString &english)
{
    auto *sheet = new n47::Tk47TabSheet(pages);
    sheet->setObjectName(QLatin1String(name));
    sheet->setCaptionA(arabic);
    sheet->setCaptionE(english);
    return sheet;
}

// Creates a named edit with no fixed width: minimumWidth is a floor, and the layout may give it
// more. The object name is copied into a QString before the call returns, so callers may pass a
// temporary buffer.
n47::Tk47Edit *edit(QWidget *parent, const char *name, int minimumWidth = 160)
{
    auto *e = new n47::Tk47Edit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedSizeStep(0); // sized by the layout, not by the kit's fixed steps
    e->setMinimumWidth(minimumWidth);
    return e;
}

// An edit of at least 70 pixels, set to integer entry. The edits made here are bound to int fields
// of the record with number or choiceNumber; a value with decimals needs a plain edit instead, as
// txtSalesTax has.
n47::Tk47Edit *numberEdit(QWidget *parent, const char *name)
{
    n47::Tk47Edit *e = edit(parent, name, 70);
    e->setDataEntry(n47::DeInteger);
    return e;
}

// Creates a check box that is wide enough for both of its captions, so switching the interface
// language does not cut the text or move the layout.
n47::Tk47CheckBox *check(QWidget *parent, const char *name, const QString &arabic,
                         const QString &english)
{
    auto *box = new n47::Tk47CheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setCaptionA(arabic);
    box->setCaptionE(english);
    // Each caption is measured in the font of its own language, and the longer one decides. With
    // captions of 120 and 150 pixels the minimum becomes 160 by 20.
    const int width = qMax(theme::CaptionTextWidth(arabic, box->fontA()),
                           theme::CaptionTextWidth(english, box->fontE()));
    box->setMinimumSize(width + 10, 20);
    return box;
}

// The parent matters more here than for the other helpers, because Qt makes auto-exclusive radio
// buttons exclude each other among children of the same parent. Two independent sets on one page
// therefore need parents of their own, as the rounding and sorting choices have with their group
// boxes.
n47::Tk47RadioButton *radio(QWidget *parent, const char *name, const QString &arabic,
                            const QString &english)
{
    auto *button = new n47::Tk47RadioButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCaptionA(arabic);
    button->setCaptionE(english);
    return button;
}

// Keeps the argument order of the other helpers while leaving the making of the button to the
// shared dialog helper, so the buttons here are built the same way as those of other dialogs that
// use it.
n47::BiButton *button(QWidget *parent, const char *name, const QString &arabic,
                      const QString &english)
{
    return dialogs::DialogButton(parent, name, arabic, english);
}

// Creates a combo box that accepts list entries but no typed text, since QComboBox is not editable
// by default. The 160 pixel minimum suits names; callers with short entries lower it afterwards,
// and the item list may be left out and filled later.
QComboBox *combo(QWidget *parent, const char *name, const QStringList &items = {})
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setMinimumWidth(160);
    return box;
}

// Label and control rows of a page.
class Rows
{
public:
    // The grid is created without a parent. The owner given here becomes the parent of the labels
    // only; the grid itself still has to be put into a page's layout through grid(), or nothing in
    // it is arranged or freed.
    explicit Rows(QWidget *owner) : m_owner(owner), m_grid(new QGridLayout)
    {
        // Labels and controls keep their size; the room left goes after them.
        m_grid->setColumnStretch(2, 1);
    }
    QGridLayout *grid() const { return m_grid; }
    // Puts a two-language label in column 0 and its control in column 1. The row counter moves on
    // in the second call only, which is what keeps the two on the same row.
    void add(const char *labelName, const QString &arabic, const QString &english, QWidget *w)
    {
        m_grid->addWidget(BiLabel(m_owner, labelName, arabic, english), m_row, 0);
        m_grid->addWidget(w, m_row++, 1);
    }
    // A widget that carries its own caption, such as a check box or a group box, spans the label
    // and control columns, so its width does not push the controls of the other rows aside.
    void add(QWidget *w) { m_grid->addWidget(w, m_row++, 0, 1, 2); }
    // Uses a ready-made widget in the label column instead of a new label. The colour rows need
    // this: their button is both the caption and the way to change the value.
    void add(QWidget *first, QWidget *second)
    {
        m_grid->addWidget(first, m_row, 0);
        m_grid->addWidget(second, m_row++, 1);
    }
    // Nests a layout across both columns. The grid takes ownership of it, so callers create it
    // with new and do not delete it.
    void add(QLayout *l) { m_grid->addLayout(l, m_row++, 0, 1, 2); }

private:
    // Parent for the labels that add creates. The controls arrive already made, with the parent
    // their helper gave them.
    QWidget *m_owner;
    // Not deleted by this class. Rows objects are locals of the build methods and are gone when
    // those return, while the grid lives on in the page layout that received it.
    QGridLayout *m_grid;
    // The next free row. Each add overload uses it and moves it by one, so the order of the add
    // calls is the order on the screen.
    int m_row = 0;
};

// Installs the outermost layout of a sheet. A Qt widget holds one layout at a time, so this is
// called once for each sheet and further blocks are nested in the layout it returns.
QVBoxLayout *pageLayout(QWidget *sheet)
{
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(10, 10, 10, 10);
    return layout;
}

// Lines widgets up side by side at their own sizes. The closing stretch takes the leftover width;
// without it the widgets would be spread over the whole row.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return layout;
}

} // namespace

// Builds four tabs: firm data, currency names and the footers of the two voucher kinds. The
// controls are left without values here; bindOptions connects them to the settings, so this has to
// run first for the pointers it uses to exist.
void TGeneralOptions::buildFirmPages()
{
    pgFirm = page(Pages, "pgFirm", QStringLiteral("بيانات المنشأة"), QStringLiteral("Firm setup"));
    FirmName = edit(pgFirm, "FirmName", 320);
    Address = edit(pgFirm, "Address", 320);
    Phone = edit(pgFirm, "Phone");
    Fax = edit(pgFirm, "Fax");
    Img = new QLabel(pgFirm);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setFixedSize(180, 120);
    Img->setFrameShape(QFrame::Box);
    // The picture is stretched to the fixed 180 by 120 frame whatever its own size. QLabel does
    // not keep the proportions when it scales, so a square logo appears wider than it is.
    Img->setScaledContents(true);
    btnAdd = button(pgFirm, "btnAdd", QStringLiteral("+"), QStringLiteral("+"));
    btnAdd->setHintA(QStringLiteral("إضافة شعار"));
    btnAdd->setHintE(QStringLiteral("Add logo"));
    btnDel = button(pgFirm, "btnDel", QStringLiteral("-"), QStringLiteral("-"));
    btnDel->setHintA(QStringLiteral("حذف الشعار"));
    btnDel->setHintE(QStringLiteral("Delete logo"));
    LogoProgress = new QProgressBar(pgFirm);
    LogoProgress->setObjectName(QStringLiteral("LogoProgress"));
    LogoProgress->setTextVisible(false);
    // With its text hidden and its height limited to 8 pixels, the bar is a thin strip under the
    // logo.
    LogoProgress->setMaximumHeight(8);
    Rows firm(pgFirm);
    firm.add("LFirmName", QStringLiteral("اسم المنشأة"), QStringLiteral("Firm name"), FirmName);
    firm.add("LAddress", QStringLiteral("العنوان"), QStringLiteral("Address"), Address);
    firm.add("LPhone", QStringLiteral("الهاتف"), QStringLiteral("Phone"), Phone);
    firm.add("LFax", QStringLiteral("الفاكس"), QStringLiteral("Fax"), Fax);
    auto *logoButtons = new QVBoxLayout;
    logoButtons->addWidget(btnAdd);
    logoButtons->addWidget(btnDel);
    logoButtons->addStretch();
    auto *logo = new QHBoxLayout;
    logo->addWidget(Img);
    logo->addLayout(logoButtons);
    logo->addStretch();
    // This form of add needs a control for column 1, so an empty widget fills the place beside the
    // label. The picture and its buttons follow on the next row, where they can use the width of
    // both columns.
    firm.add("LLogo", QStringLiteral("الشعار"), QStringLiteral("Logo"), new QWidget(pgFirm));
    firm.add(logo);
    firm.add(LogoProgress);
    QVBoxLayout *firmLayout = pageLayout(pgFirm);
    firmLayout->addLayout(firm.grid());
    firmLayout->addStretch();

    pgCurrency =
        page(Pages, "pgCurrency", QStringLiteral("بيانات العملة"), QStringLiteral("Currency"));
    // The position in this list ties a caption to its data: entry i labels the edits Curr[i] and
    // CurrE[i], which bindOptions connects to element i + 1 of the shared currency names.
    // Reordering the captions alone would put them beside the wrong values.
    const QStringList formsA = {QStringLiteral("المفرد"), QStringLiteral("المثنى"),
                                QStringLiteral("الجمع"), QStringLiteral("الجمع (2)"),
                                QStringLiteral("الاختصار")};
    // Runs parallel to formsA, entry by entry. The loop below reads indexes 0 to 4 of both lists,
    // so each needs five entries.
    const QStringList formsE = {QStringLiteral("Single"), QStringLiteral("Dual"),
                                QStringLiteral("Plural"), QStringLiteral("Plural (2)"),
                                QStringLiteral("Abbreviation")};
    // A plain grid rather than Rows, because a line here has three cells: the name of the form,
    // its Arabic text and its English text. Row 0 holds the two column headings.
    auto *currency = new QGridLayout;
    currency->addWidget(
        BiLabel(pgCurrency, "LArabic", QStringLiteral("عربي"), QStringLiteral("Arabic")), 0, 1);
    currency->addWidget(
        BiLabel(pgCurrency, "LEnglish", QStringLiteral("إنجليزي"), QStringLiteral("English")), 0,
        2);
    // Object names and grid rows count from 1 while the arrays count from 0. For i = 1 the edits
    // are named Curr2 and CurrE2 and stand in grid row 2, beside the caption for the dual.
    for (int i = 0; i < 5; ++i) {
        // The buffer behind qPrintable lives until the end of this statement. That is long enough,
        // because edit copies the name into the object before it returns.
        Curr[i] = edit(pgCurrency, qPrintable(QStringLiteral("Curr%1").arg(i + 1)));
        CurrE[i] = edit(pgCurrency, qPrintable(QStringLiteral("CurrE%1").arg(i + 1)));
        currency->addWidget(BiLabel(pgCurrency, qPrintable(QStringLiteral("LCurr%1").arg(i + 1)),
                                    formsA[i], formsE[i]),
                            i + 1, 0);
        currency->addWidget(Curr[i], i + 1, 1);
        currency->addWidget(CurrE[i], i + 1, 2);
    }
    QVBoxLayout *currencyLayout = pageLayout(pgCurrency);
    currencyLayout->addLayout(currency);
    currencyLayout->addStretch();

    // Builds one footer tab with five wide edits and stores their pointers in the caller's array,
    // which is taken by reference so that bindOptions finds them in the member. The group number
    // goes into the object names and has to differ between the two tabs to keep those names apart.
    const auto footers = [this](const char *name, const QString &arabic, const QString &english,
                                std::array<n47::Tk47Edit *, 5> &edits, int group) {
        n47::Tk47TabSheet *sheet = page(Pages, name, arabic, english);
        Rows rows(sheet);
        for (int i = 0; i < 5; ++i) {
            // The first arg replaces %1 with the group and the second replaces %2 with the line,
            // counted from 1. Group 2 with i = 0 gives Audit_21, and group 1 with i = 4 gives
            // Audit_15.
            edits[i] =
                edit(sheet, qPrintable(QStringLiteral("Audit_%1%2").arg(group).arg(i + 1)), 420);
            rows.add(qPrintable(QStringLiteral("LAudit_%1%2").arg(group).arg(i + 1)),
                     QStringLiteral("تذييل %1").arg(i + 1), QStringLiteral("Footer %1").arg(i + 1),
                     edits[i]);
        }
        QVBoxLayout *layout = pageLayout(sheet);
        layout->addLayout(rows.grid());
        layout->addStretch();
        return sheet;
    };
    // Group 1 goes with Audit_1x and group 2 with Audit_2x. The number, the array and the record
    // field bound later have to stay matched, or one voucher kind would show the footers of the
    // other.
    pgCredits = footers("pgCredits", QStringLiteral("سندات القبض"),
                        QStringLiteral("Credits advice"), Audit_1x, 1);
    pgDebits = footers("pgDebits", QStringLiteral("سندات الصرف"), QStringLiteral("Debits advice"),
                       Audit_2x, 2);
}

// Creates the controls first and arranges them afterwards in two columns. Qt's default Tab order
// follows creation, not position, so moving an add call further down moves a row on the screen but
// leaves the keyboard order as it was.
void TGeneralOptions::buildGeneralPage()
{
    QWidget *p = pgGeneral =
        page(Pages, "pgGeneral", QStringLiteral("خيارات عامة"), QStringLiteral("General"));
    RestrictUser = check(p, "RestrictUser", QStringLiteral("عرض كل السجلات لكل المستخدمين"),
                         QStringLiteral("Show all records for all users"));
    Valid_days = numberEdit(p, "Valid_days");
    offer_start_Serial = numberEdit(p, "offer_start_Serial");
    SaveRepQuery = check(p, "SaveRepQuery", QStringLiteral("حفظ استعلام التقرير"),
                         QStringLiteral("Save report query"));
    UseExpireDate = check(p, "UseExpireDate", QStringLiteral("استخدام تاريخ الصلاحية"),
                          QStringLiteral("Use expire date"));
    Show_deleted = check(p, "Show_deleted", QStringLiteral("عرض المستندات المحذوفة"),
                         QStringLiteral("Show Deleted Documenrs"));
    CashCustomer = numberEdit(p, "CashCustomer");
    // The entries are the literal texts that the record's DateFormat is bound to, so changing one
    // affects settings already stored with it. They are written with a slash throughout; the
    // separator is a setting of its own, chosen in the next box and bound to DateSeparator.
    cmbDateFormate = combo(p, "cmbDateFormate",
                           {QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yy"),
                            QStringLiteral("mm/dd/yyyy"), QStringLiteral("mm/dd/yy"),
                            QStringLiteral("yyyy/mm/dd"), QStringLiteral("yy/mm/dd")});
    cmbDateSep =
        combo(p, "cmbDateSep", {QStringLiteral("/"), QStringLiteral("-"), QStringLiteral(".")});
    // Lowers the 160 pixel minimum that combo has just set, since the entries are single
    // characters.
    cmbDateSep->setMinimumWidth(60);
    DefStoreName = check(p, "DefStoreName", QStringLiteral("المستودع الإفتراضي"),
                         QStringLiteral("Default Store"));
    StoreNo = edit(p, "StoreNo", 60);
    StoreName = edit(p, "StoreName", 200);
    // The name belongs to the store number beside it and cannot be typed, which keeps the two from
    // being edited apart. It is still bound to the record, as DStoreName.
    StoreName->setReadOnly(true);
    btnStore = button(p, "btnStore", QStringLiteral("..."), QStringLiteral("..."));
    btnStore->setMinimumWidth(30);

    // This box has no field of its own in the record. Its state is worked out in bindOptions from
    // the three rounding flags, and it stands above the choices it governs.
    cbUseApproximateTotal = check(p, "cbUseApproximateTotal", QStringLiteral("تقريب الإجمالي"),
                                  QStringLiteral("Use total approximate"));
    // The radio buttons get this box as their parent, not the page, so that they form a set of
    // their own. The format edit is its child as well, because it is laid out inside the box.
    auto *rounding = new QGroupBox(p);
    rounding->setObjectName(QStringLiteral("grpRounding"));
    TotalApproxmation =
        radio(rounding, "TotalApproxmation", QStringLiteral("تقريب الإجمالي لأقرب عدد صحيح"),
              QStringLiteral("Round total cost to nearest integer"));
    ApproxHalf = radio(rounding, "ApproxHalf", QStringLiteral("تقريب الإجمالي لأعلى نصف"),
                       QStringLiteral("Round total cost to hieghtest half"));
    rbUseTotalDecimalFormat =
        radio(rounding, "rbUseTotalDecimalFormat", QStringLiteral("تنسيق كسور الإجمالي"),
              QStringLiteral("Total Decimal Format"));
    // Holds a format text, not a number, hence the plain edit without integer entry.
    txtTotalDecimalFormat = edit(rounding, "txtTotalDecimalFormat", 90);
    auto *roundingLayout = new QVBoxLayout(rounding);
    roundingLayout->addWidget(TotalApproxmation);
    roundingLayout->addWidget(ApproxHalf);
    roundingLayout->addLayout(row({rbUseTotalDecimalFormat, txtTotalDecimalFormat}));

    AutomatecPayment =
        check(p, "AutomatecPayment", QStringLiteral("سداد آلي لفواتير مبيعات العميل النقدي."),
              QStringLiteral("Automatic payment for Cash Customer sales invoice."));
    cbUsePostponedInvoices =
        check(p, "cbUsePostponedInvoices", QStringLiteral("استخدام الفواتير المؤجلة"),
              QStringLiteral("Use Postponed Invoices"));
    cbPostponedAffectStock =
        check(p, "cbPostponedAffectStock", QStringLiteral("الفاتورة المؤجلة تؤثر على المخزون"),
              QStringLiteral("Posponed Bill Affect on Stock"));
    cbUseCashCustomer =
        check(p, "cbUseCashCustomer", QStringLiteral("استخدام العميل النقدي في المبيعات."),
              QStringLiteral("Use cash customer in sales."));
    cbPurchaseAffectCashBox =
        check(p, "cbPurchaseAffectCashBox", QStringLiteral("المشتريات تؤثر على الصندوق"),
              QStringLiteral("Purchase affect cash box"));
    cbUseGeneralVendor =
        check(p, "cbUseGeneralVendor", QStringLiteral("استخدام المورد العام في المشتريات"),
              QStringLiteral("Use general vendor in purchase"));
    InvoiceOutlayPercent = numberEdit(p, "InvoiceOutlayPercent");
    chSalesTax = check(p, "chSalesTax", QStringLiteral("نسبة ضريبة القيمة المضافة "),
                       QStringLiteral("Value Added Tax Percentage "));
    // A plain edit because the value is bound as a Currency amount: a rate such as 7.5 has to be
    // enterable, which the integer entry of numberEdit is not meant for.
    txtSalesTax = edit(p, "txtSalesTax", 70);

    // The left and right columns are separate grids, so a long label or a tall group box in one
    // does not change the column widths or row heights of the other.
    Rows left(p);
    left.add(RestrictUser);
    left.add("LValid_days", QStringLiteral("أيام صلاحية العروض :"),
             QStringLiteral("Offers valid days :"), Valid_days);
    left.add("Loffer_start_Serial", QStringLiteral("رقم بداية مسلسل العروض :"),
             QStringLiteral("Offers Serial start No :"), offer_start_Serial);
    left.add(SaveRepQuery);
    left.add(UseExpireDate);
    left.add(Show_deleted);
    left.add("LCashCustomer", QStringLiteral("رقم العميل النقدي"),
             QStringLiteral("Cash customer ID"), CashCustomer);
    left.add("LDateFormat", QStringLiteral("تنسيق التاريخ"), QStringLiteral("Date format"),
             cmbDateFormate);
    left.add("LDateSep", QStringLiteral("فاصل التاريخ"), QStringLiteral("Date separator"),
             cmbDateSep);
    left.add(DefStoreName);
    // The number, the name and the browse button share one nested row. Placed as separate cells
    // they would take the width of the label column.
    left.add(row({StoreNo, StoreName, btnStore}));
    left.add(cbUseApproximateTotal);
    left.add(rounding);

    Rows right(p);
    right.add(AutomatecPayment);
    right.add(cbUsePostponedInvoices);
    right.add(cbPostponedAffectStock);
    right.add(cbUseCashCustomer);
    right.add(cbPurchaseAffectCashBox);
    right.add(cbUseGeneralVendor);
    right.add("LInvoiceOutlayPercent", QStringLiteral("أقصى نسبة مصروفات للفاتورة % :"),
              QStringLiteral("Maximum invoice outlay % :"), InvoiceOutlayPercent);
    right.add(row({chSalesTax, txtSalesTax}));

    auto *columns = new QHBoxLayout;
    columns->addLayout(left.grid());
    columns->addSpacing(20);
    columns->addLayout(right.grid());
    QVBoxLayout *layout = pageLayout(p);
    layout->addLayout(columns);
    layout->addStretch();
    // Row 99 lies far below the rows in use and takes the spare height. The left grid has 13 rows
    // and the right one 8; without this the 8 would be spread out to fill the height of the 13.
    // The number only has to stay above the last row used.
    left.grid()->setRowStretch(99, 1);
    right.grid()->setRowStretch(99, 1);
}

// Lays the tab out in three columns: sizes and sorting of the menu items, the colours and style of
// the look, and a preview. The colour boxes are created before the rows, because each colour
// button needs its box when its click is connected.
void TGeneralOptions::buildMenuPage()
{
    QWidget *p = pgMenu = page(Pages, "pgMenu", QStringLiteral("القائمة"), QStringLiteral("Menu"));
    xItemIconWidth = numberEdit(p, "xItemIconWidth");
    xItemIconHeight = numberEdit(p, "xItemIconHeight");
    xItemirowsep = numberEdit(p, "xItemirowsep");
    xItemfontSize = numberEdit(p, "xItemfontSize");
    xItemirRowH = numberEdit(p, "xItemirRowH");
    xItemiFirstWidth = numberEdit(p, "xItemiFirstWidth");
    chShowItemArEn = check(p, "chShowItemArEn", QStringLiteral("عرض الاسم العربي والإنجليزي"),
                           QStringLiteral("Show Arabic and English names"));
    chShowItemPrice =
        check(p, "chShowItemPrice", QStringLiteral("عرض السعر"), QStringLiteral("Show price"));
    // Gives the three sorting choices a parent of their own, so they exclude one another without
    // touching other radio buttons.
    auto *sort = new QGroupBox(p);
    sort->setObjectName(QStringLiteral("grpSort"));
    rbsortbyname = radio(sort, "rbsortbyname", QStringLiteral("ترتيب بالاسم"),
                         QStringLiteral("Sort by name"));
    rbsortbyId =
        radio(sort, "rbsortbyId", QStringLiteral("ترتيب بالرقم"), QStringLiteral("Sort by ID"));
    rbsortbyprice = radio(sort, "rbsortbyprice", QStringLiteral("ترتيب بالسعر"),
                          QStringLiteral("Sort by price"));
    auto *sortLayout = new QVBoxLayout(sort);
    for (QWidget *w : {rbsortbyname, rbsortbyId, rbsortbyprice})
        sortLayout->addWidget(w);

    cbOptmizememoryTheme =
        check(p, "cbOptmizememoryTheme", QStringLiteral("تحسين استخدام الذاكرة للسمات"),
              QStringLiteral("Optimize memory of themes"));
    cbDisableThemes = check(p, "cbDisableThemes", QStringLiteral("تعطيل السمات"),
                            QStringLiteral("Disable themes"));
    // A colour box has no caption; the button placed beside it by colorRow names it. The page is
    // captured by value, as a pointer.
    const auto colorBox = [p](const char *name) {
        auto *box = new TColorBox(p);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    Maincolor = colorBox("Maincolor");
    Tocolor = colorBox("Tocolor");
    FromColor = colorBox("FromColor");
    buttonColors = colorBox("buttonColors");
    Hovercolor = colorBox("Hovercolor");
    MenuBakground = colorBox("MenuBakground");
    chButtonFlat = check(p, "chButtonFlat", QStringLiteral("أزرار مسطحة"), QStringLiteral("Flat"));
    chbtnTransparent =
        check(p, "chbtnTransparent", QStringLiteral("أزرار شفافة"), QStringLiteral("Transparent"));
    txtCornerRadius = numberEdit(p, "txtCornerRadius");
    txtRounding = numberEdit(p, "txtRounding");
    chUseGlassButton = check(p, "chUseGlassButton", QStringLiteral("استخدام الأزرار الزجاجية"),
                             QStringLiteral("Use glass buttons"));
    ComboBox2 = combo(p, "ComboBox2");
    QStringList names;
    QList<theme::TTMSStyle> values;
    theme::FillTMSStyleList(names, values);
    // The two lists are parallel. The style's numeric value is stored as item data beside its
    // name, so a style can be found by value even where its row in the list is a different number.
    for (int i = 0; i < names.size(); ++i)
        ComboBox2->addItem(names[i], int(values[i]));
    cmbSkin = combo(p, "cmbSkin");
    // Unlike the other combo boxes it accepts typed text, so a skin name can be entered without
    // being one of the list's entries.
    cmbSkin->setEditable(true);
    btnfontbutton =
        button(p, "btnfontbutton", QStringLiteral("خط الأزرار"), QStringLiteral("Buton Fonts"));
    btnResetLayout = button(p, "btnResetLayout", QStringLiteral("استعادة الشكل الافتراضي"),
                            QStringLiteral("Reset Layout"));
    Preview = new TThemePreview(p);

    Rows items(p);
    items.add("LIconWidth", QStringLiteral("عرض الأيقونة"), QStringLiteral("Icon width"),
              xItemIconWidth);
    items.add("LIconHeight", QStringLiteral("ارتفاع الأيقونة"), QStringLiteral("Icon height"),
              xItemIconHeight);
    items.add("Lirowsep", QStringLiteral("المسافة بين الصفوف"), QStringLiteral("Row separation"),
              xItemirowsep);
    items.add("LfontSize", QStringLiteral("حجم الخط"), QStringLiteral("Font size"), xItemfontSize);
    items.add("LirRowH", QStringLiteral("ارتفاع الصف"), QStringLiteral("Row height"), xItemirRowH);
    items.add("LiFirstWidth", QStringLiteral("عرض العمود الأول"),
              QStringLiteral("First column width"), xItemiFirstWidth);
    items.add(chShowItemArEn);
    items.add(chShowItemPrice);
    items.add(sort);
    items.add(cbOptmizememoryTheme);
    items.add(cbDisableThemes);

    Rows look(p);
    // Makes one button and colour box pair and puts it in the look grid. Capturing by reference is
    // enough here, since the lambda is called only while this method runs.
    const auto colorRow = [&](const char *buttonName, const QString &arabic,
                              const QString &english, TColorBox *box) {
        n47::BiButton *b = button(p, buttonName, arabic, english);
        // The click comes long after this method has returned, so the box pointer is copied into
        // the slot rather than referenced. Naming this as the context object ends the connection
        // when the screen is destroyed.
        connect(b, &QAbstractButton::clicked, this, [this, box] { ChooseColor(box); });
        look.add(b, box);
    };
    colorRow("btnMaincolor", QStringLiteral("اللون الرئيسي"), QStringLiteral("Main Color"),
             Maincolor);
    colorRow("btnFromColor", QStringLiteral("من لون"), QStringLiteral("From Color "), FromColor);
    colorRow("btnTocolor", QStringLiteral("إلى لون"), QStringLiteral("To color"), Tocolor);
    colorRow("btnbuttonColors", QStringLiteral("لون الأزرار"), QStringLiteral("Button Color"),
             buttonColors);
    colorRow("btnHovercolor", QStringLiteral("لون التمرير"), QStringLiteral("HoverColor"),
             Hovercolor);
    colorRow("btnMenuBakground", QStringLiteral("خلفية القائمة"), QStringLiteral("Menu Bakground"),
             MenuBakground);
    look.add(row({chButtonFlat, chbtnTransparent, chUseGlassButton}));
    look.add("LCornerRadius", QStringLiteral("استدارة الأزرار الزجاجية"),
             QStringLiteral("Glass Corner Radius"), txtCornerRadius);
    look.add("LRounding", QStringLiteral("استدارة اللوحات"), QStringLiteral("Panel  Rounding"),
             txtRounding);
    look.add("LStyle", QStringLiteral("النمط"), QStringLiteral("Style"), ComboBox2);
    look.add("LSkin", QStringLiteral("الواجهة"), QStringLiteral("Skin"), cmbSkin);
    look.add(row({btnfontbutton, btnResetLayout}));

    auto *columns = new QHBoxLayout;
    columns->addLayout(items.grid());
    columns->addSpacing(12);
    columns->addLayout(look.grid());
    columns->addSpacing(12);
    // The stretch factor gives the preview the spare width, while the two option columns stay near
    // the size of their contents.
    columns->addWidget(Preview, 1);
    // Same filler row as on the general page: the columns have 11 and 12 rows, and the spare
    // height goes below them instead of between them.
    items.grid()->setRowStretch(99, 1);
    look.grid()->setRowStretch(99, 1);
    pageLayout(p)->addLayout(columns);
}

// Places four switches on the left and twelve data fields on the right. The fields are bound as
// text, including those that hold numbers.
void TGeneralOptions::buildZakatPage()
{
    QWidget *p = pgZakat =
        page(Pages, "pgZakat", QStringLiteral("بيانات الزكاه"), QStringLiteral("Zacat Data"));
    chUseNewQRXML = check(p, "chUseNewQRXML", QStringLiteral("استخدام الفاتورة الإلكترونية"),
                          QStringLiteral("Use e-invoice XML and QR"));
    chUseNewQRXMLDebugMode =
        check(p, "chUseNewQRXMLDebugMode", QStringLiteral("وضع الاختبار للفاتورة الإلكترونية"),
              QStringLiteral("E-invoice test mode"));
    ChUseZakateRestriction =
        check(p, "ChUseZakateRestriction", QStringLiteral("تطبيق قيود الزكاة والدخل"),
              QStringLiteral("Use Zakat restrictions"));
    ChAddTaxNoForCustomer =
        check(p, "ChAddTaxNoForCustomer", QStringLiteral("إضافة الرقم الضريبي للعميل"),
              QStringLiteral("Add tax number for customer"));
    // Plain text entry is deliberate for numbers used as identifiers: a postal code such as 01234
    // keeps its leading zero, which an integer would lose. The building number and the additional
    // number are treated the same way.
    xVatNumber = edit(p, "xVatNumber");
    xBuild_No = edit(p, "xBuild_No");
    xstreet_Name = edit(p, "xstreet_Name");
    xDistrict = edit(p, "xDistrict");
    xCity = edit(p, "xCity");
    xCountry = edit(p, "xCountry");
    xPostal_code = edit(p, "xPostal_code");
    xAditional_No = edit(p, "xAditional_No");
    xRegistrationName = edit(p, "xRegistrationName", 300);
    xCitySubdivisionName = edit(p, "xCitySubdivisionName");
    xCryptographic_stamp = edit(p, "xCryptographic_stamp", 300);
    xpublic_key = edit(p, "xpublic_key", 300);

    Rows flags(p);
    for (QWidget *w :
         {chUseNewQRXML, chUseNewQRXMLDebugMode, ChUseZakateRestriction, ChAddTaxNoForCustomer})
        flags.add(w);
    Rows data(p);
    data.add("LVatNumber", QStringLiteral("الرقم الضريبي"), QStringLiteral("VAT number"),
             xVatNumber);
    data.add("LBuild_No", QStringLiteral("رقم المبنى"), QStringLiteral("Building No"), xBuild_No);
    data.add("Lstreet_Name", QStringLiteral("اسم الشارع"), QStringLiteral("Street name"),
             xstreet_Name);
    data.add("LDistrict", QStringLiteral("الحي"), QStringLiteral("District"), xDistrict);
    data.add("LCity", QStringLiteral("المدينة"), QStringLiteral("City"), xCity);
    data.add("LCountry", QStringLiteral("الدولة"), QStringLiteral("Country"), xCountry);
    data.add("LPostal_code", QStringLiteral("الرمز البريدي"), QStringLiteral("Postal code"),
             xPostal_code);
    data.add("LAditional_No", QStringLiteral("الرقم الإضافي"), QStringLiteral("Additional No"),
             xAditional_No);
    data.add("LRegistrationName", QStringLiteral("الاسم المسجل"),
             QStringLiteral("Registration name"), xRegistrationName);
    data.add("LCitySubdivisionName", QStringLiteral("اسم التقسيم الفرعي للمدينة"),
             QStringLiteral("City subdivision name"), xCitySubdivisionName);
    data.add("LCryptographic_stamp", QStringLiteral("الختم التشفيري"),
             QStringLiteral("Cryptographic stamp"), xCryptographic_stamp);
    data.add("Lpublic_key", QStringLiteral("المفتاح العام"), QStringLiteral("Public key"),
             xpublic_key);
    auto *columns = new QHBoxLayout;
    columns->addLayout(flags.grid());
    columns->addSpacing(20);
    // The stretch factor lets the data column grow with the window, so long values get the added
    // width and the switches do not.
    columns->addLayout(data.grid(), 1);
    // The switches fill 4 rows next to 12, so this grid gets the filler row. The data grid is the
    // taller of the two and sets the height.
    flags.grid()->setRowStretch(99, 1);
    QVBoxLayout *layout = pageLayout(p);
    layout->addLayout(columns);
    layout->addStretch();
}

// Shows the layout of a scale barcode in two forms side by side: as joined texts that can be typed
// over, and as two lists of fields and digit counts. The lists are drawn from m_barcode, the texts
// are bound straight to the record, and bindOptions ties both to the settings.
void TGeneralOptions::buildBarcodePage()
{
    QWidget *p = pgBarcode = page(Pages, "pgBarcode", QStringLiteral("باركود الميزان الإلكتروني"),
                                  QStringLiteral("Barcode label Electronic scale setting"));
    rbUseDefaultBarcodeSetting =
        radio(p, "rbUseDefaultBarcodeSetting", QStringLiteral("استخدام الإعداد الافتراضي"),
              QStringLiteral("Use default setting"));
    rbUseCustomBarcodeSetting =
        radio(p, "rbUseCustomBarcodeSetting", QStringLiteral("استخدام إعداد خاص"),
              QStringLiteral("Use custom setting"));
    xBarcodeSeparator = edit(p, "xBarcodeSeparator", 60);
    // Holds the field names joined by a plus sign, with the digit counts in the edit below in the
    // same order. Three fields therefore need three counts, and entry n of one text belongs to
    // entry n of the other.
    xBarcodeFieldListStr = edit(p, "xBarcodeFieldListStr", 260);
    xBarcodeDegitsCountListStr = edit(p, "xBarcodeDegitsCountListStr", 260);
    // The two lists are read across: a field and its digit count stand in the same row. They need
    // to be filled and cleared together, or the pairs would shift.
    lstBarcodeFieldList = new QListWidget(p);
    lstBarcodeFieldList->setObjectName(QStringLiteral("lstBarcodeFieldList"));
    lstBarcodeDegitsCountList = new QListWidget(p);
    lstBarcodeDegitsCountList->setObjectName(QStringLiteral("lstBarcodeDegitsCountList"));
    cmbBarcodeFieldName = combo(p, "cmbBarcodeFieldName", BarcodeFieldNames());
    QStringList digits;
    // Offers the counts 1 to 13 as text. Zero is left out, so a field picked here takes at least
    // one digit.
    for (int i = 1; i <= 13; ++i)
        digits << QString::number(i);
    cmbFiledDigits = combo(p, "cmbFiledDigits", digits);
    cmbFiledDigits->setMinimumWidth(60);
    btnAddField = button(p, "btnAddField", QStringLiteral("إضافة"), QStringLiteral("Add"));
    btnClearField = button(p, "btnClearField", QStringLiteral("مسح"), QStringLiteral("Clear"));

    Rows rows(p);
    rows.add(row({rbUseDefaultBarcodeSetting, rbUseCustomBarcodeSetting}));
    rows.add("LBarcodeSeparator", QStringLiteral("الفاصل"), QStringLiteral("Separator"),
             xBarcodeSeparator);
    rows.add("LBarcodeFieldListStr", QStringLiteral("الحقول"), QStringLiteral("Fields"),
             xBarcodeFieldListStr);
    rows.add("LBarcodeDegitsCountListStr", QStringLiteral("عدد الخانات"), QStringLiteral("Digits"),
             xBarcodeDegitsCountListStr);
    rows.add(row({cmbBarcodeFieldName, cmbFiledDigits, btnAddField, btnClearField}));
    // Side by side, so that a field and its count can be read on one line.
    auto *lists = new QHBoxLayout;
    lists->addWidget(lstBarcodeFieldList);
    lists->addWidget(lstBarcodeDegitsCountList);
    rows.add(lists);
    QVBoxLayout *layout = pageLayout(p);
    layout->addLayout(rows.grid());
    layout->addStretch();
}

// Collects the printer choices and the switches that say where the receipt printer is used. The
// same receipt printer settings serve invoices, orders and the end of day report, each with a
// switch of its own.
void TGeneralOptions::buildPrintersPage()
{
    QWidget *p = pgPrinters =
        page(Pages, "pgPrinters", QStringLiteral("الطابعات"), QStringLiteral("Printers"));
    // The four printer lists are created empty. They have to hold the installed names before the
    // record is shown, because their binding looks the stored name up in the list; with an empty
    // list nothing is selected and the stored name is kept.
    cbDefaultPrinter = combo(p, "cbDefaultPrinter");
    cbBarCodePrinter = combo(p, "cbBarCodePrinter");
    cbReceiptPrinter = combo(p, "cbReceiptPrinter");
    cbReceiptPrinter2 = combo(p, "cbReceiptPrinter2");
    chUsetwoReceiptsprinters =
        check(p, "chUsetwoReceiptsprinters", QStringLiteral("استخدام طابعتي إيصالات"),
              QStringLiteral("Use two receipt printers"));
    chShowReceipprinteDialog =
        check(p, "chShowReceipprinteDialog", QStringLiteral("عرض نافذة الطباعة للإيصال"),
              QStringLiteral("Show receipt print dialog"));
    cbPrintPreview = check(p, "cbPrintPreview", QStringLiteral("معاينة قبل الطباعة"),
                           QStringLiteral("Preview before print"));
    cbUseReceiptinPOSEndOfDayRep = check(
        p, "cbUseReceiptinPOSEndOfDayRep", QStringLiteral("طابعة الإيصالات في تقرير نهاية اليوم"),
        QStringLiteral("Use receipt printer in end of day report"));
    cbUseReceiptinInv =
        check(p, "cbUseReceiptinInv", QStringLiteral("استخدام طابعة الإيصالات في الفواتير"),
              QStringLiteral("Use receipt printer in Invoices"));
    cbUseReceiptinOrd =
        check(p, "cbUseReceiptinOrd", QStringLiteral("استخدام طابعة الإيصالات في الطلبات"),
              QStringLiteral("Use receipt printer in Orders"));
    btnBarcodeOption = button(p, "btnBarcodeOption", QStringLiteral("إعدادات الباركود"),
                              QStringLiteral("Barcode options"));
    btnRecieptOption = button(p, "btnRecieptOption", QStringLiteral("إعدادات الإيصال"),
                              QStringLiteral("Receipt options"));
    btnRecieptOrderSetupOptions =
        button(p, "btnRecieptOrderSetupOptions", QStringLiteral("إعدادات إيصال الطلبات"),
               QStringLiteral("Order receipt options"));
    Rows rows(p);
    rows.add("LDefaultPrinter", QStringLiteral("الطابعة الافتراضية"),
             QStringLiteral("Default printer"), cbDefaultPrinter);
    rows.add("LBarCodePrinter", QStringLiteral("طابعة الباركود"),
             QStringLiteral("Barcode printer"), cbBarCodePrinter);
    rows.add("LReceiptPrinter", QStringLiteral("طابعة الإيصالات"),
             QStringLiteral("Receipt printer"), cbReceiptPrinter);
    rows.add("LReceiptPrinter2", QStringLiteral("طابعة الإيصالات 2"),
             QStringLiteral("Receipt printer 2"), cbReceiptPrinter2);
    // The braced list works without a stated type because its elements share one pointer type.
    // Adding a control of another class would need an explicit initializer_list of QWidget
    // pointers, as in bindOptions.
    for (QWidget *w : {chUsetwoReceiptsprinters, chShowReceipprinteDialog, cbPrintPreview,
                       cbUseReceiptinPOSEndOfDayRep, cbUseReceiptinInv, cbUseReceiptinOrd})
        rows.add(w);
    rows.add(row({btnBarcodeOption, btnRecieptOption, btnRecieptOrderSetupOptions}));
    QVBoxLayout *layout = pageLayout(p);
    layout->addLayout(rows.grid());
    layout->addStretch();
}

// Registers one binding for each setting, so loading and saving go through the same table and a
// new option needs one entry here. The page builders must have run before, because the control
// pointers are handed over at this point. A custom binding takes two functions: the first fills
// the screen from the record, the second fills the record from the screen.
void TGeneralOptions::bindOptions()
{
    // The lambdas below spell out a reference as their return type. That lets one function serve
    // both for reading a field and for writing it; without the ampersand it would return a copy,
    // and changes would never reach the record.
    TOptionBindings &b = m_bindings;
    // Firm setup, currency names and voucher footers.
    b.text(FirmName, [](Rec &r) -> QString & { return r.FirmInfo.firmName; });
    b.text(Address, [](Rec &r) -> QString & { return r.FirmInfo.Address; });
    b.text(Phone, [](Rec &r) -> QString & { return r.FirmInfo.Phone; });
    b.text(Fax, [](Rec &r) -> QString & { return r.FirmInfo.Fax; });
    // No edit shows the logo's path, so the screen keeps it in its own member between loading and
    // saving.
    b.custom([this](Rec &r) { LogoPath = r.LogoPath; }, [this](Rec &r) { r.LogoPath = LogoPath; });
    for (int i = 0; i < 5; ++i) {
        // The currency names live in shared lists outside the record, so this lambda takes no
        // record. Element 0 is not used here: i = 0 maps to element 1 and i = 4 to element 5, so
        // the lists need six entries. The index is captured by value because the lambda runs after
        // the loop has ended.
        b.global(Curr[i], [i]() -> QString & { return shared::CurrencyNamesA()[i + 1]; });
        b.global(CurrE[i], [i]() -> QString & { return shared::CurrencyNamesE()[i + 1]; });
        // Unlike the currency names, the footers are stored from index 0: the edit named Audit_11
        // goes with Audit_1[0]. The cast matches the unsigned index type of the array.
        b.text(Audit_1x[i], [i](Rec &r) -> QString & { return r.Audit_1[size_t(i)]; });
        b.text(Audit_2x[i], [i](Rec &r) -> QString & { return r.Audit_2[size_t(i)]; });
    }

    // General.
    b.check(RestrictUser, [](Rec &r) -> bool & { return r.RestrictUser; });
    b.number(Valid_days, [](Rec &r) -> int & { return r.Valid_days; });
    b.choiceNumber(offer_start_Serial, [](Rec &r) -> int & { return r.offer_start_Serial; });
    b.check(SaveRepQuery, [](Rec &r) -> bool & { return r.SaveRepQuery; });
    b.check(UseExpireDate, [](Rec &r) -> bool & { return r.UseExpireDate; });
    b.check(Show_deleted, [](Rec &r) -> bool & { return r.Show_Del_Document; });
    b.choiceNumber(CashCustomer, [](Rec &r) -> int & { return r.CashCustomer; });
    b.choice(cmbDateFormate, [](Rec &r) -> QString & { return r.DateFormat; });
    b.choice(cmbDateSep, [](Rec &r) -> QString & { return r.DateSeparator; });
    // Despite its name this is the switch for using a default store. The store's number and name
    // are the two text bindings that follow.
    b.check(DefStoreName, [](Rec &r) -> bool & { return r.UseDefaultStore; });
    b.text(StoreNo, [](Rec &r) -> QString & { return r.DStoreNo; });
    b.text(StoreName, [](Rec &r) -> QString & { return r.DStoreName; });
    // The record keeps the rounding choice as three separate flags, one for each radio button.
    // With none of them set, no rounding method is chosen.
    b.radio(TotalApproxmation, [](Rec &r) -> bool & { return r.UseTotalsAproxNearstInt; });
    b.radio(ApproxHalf, [](Rec &r) -> bool & { return r.UseTotalsAproxHieghtHalf; });
    b.radio(rbUseTotalDecimalFormat, [](Rec &r) -> bool & { return r.UseTotalDecimalFormat; });
    b.text(txtTotalDecimalFormat, [](Rec &r) -> QString & { return r.TotalDecimalFormat; });
    // This step works from the record to the screen only, as the master box has no field to be
    // saved in. If just UseTotalDecimalFormat is set, the box is checked and the four controls are
    // enabled; if all three flags are false, it is unchecked and they are disabled.
    b.shown([this](Rec &r) {
        const bool rounding =
            r.UseTotalsAproxNearstInt || r.UseTotalsAproxHieghtHalf || r.UseTotalDecimalFormat;
        cbUseApproximateTotal->SetChecked(rounding);
        // The element type is written out because the list mixes radio buttons and an edit. From a
        // bare braced list the compiler could not deduce one common pointer type.
        for (QWidget *choice : std::initializer_list<QWidget *>{
                 TotalApproxmation, ApproxHalf, rbUseTotalDecimalFormat, txtTotalDecimalFormat})
            choice->setEnabled(rounding);
    });
    b.check(AutomatecPayment, [](Rec &r) -> bool & { return r.AutomaticInvoicePayment; });
    b.check(cbUsePostponedInvoices, [](Rec &r) -> bool & { return r.UsePostpenedInvoices; });
    b.check(cbPostponedAffectStock, [](Rec &r) -> bool & { return r.PosponedInvoiceAffectStock; });
    b.check(cbUseCashCustomer, [](Rec &r) -> bool & { return r.UseCashCustomer; });
    b.check(cbPurchaseAffectCashBox, [](Rec &r) -> bool & { return r.PurchaseAffectCashBox; });
    b.check(cbUseGeneralVendor, [](Rec &r) -> bool & { return r.UseGeneralVendor; });
    b.number(InvoiceOutlayPercent, [](Rec &r) -> int & { return r.MaxInvoiceOutlayPercent; });
    b.check(chSalesTax, [](Rec &r) -> bool & { return r.UseTaxPercent; });
    // Bound as an amount because the field is a Currency, not an int like the invoice outlay
    // percentage above.
    b.amount(txtSalesTax, [](Rec &r) -> Currency & { return r.TaxPercent; });

    // Menu and look.
    b.number(xItemIconWidth, [](Rec &r) -> int & { return r.ItemSpecs.IconWidth; });
    b.number(xItemIconHeight, [](Rec &r) -> int & { return r.ItemSpecs.IconHeight; });
    b.number(xItemirowsep, [](Rec &r) -> int & { return r.ItemSpecs.irowsep; });
    b.number(xItemfontSize, [](Rec &r) -> int & { return r.ItemSpecs.fontSize; });
    b.number(xItemirRowH, [](Rec &r) -> int & { return r.ItemSpecs.irRowH; });
    b.number(xItemiFirstWidth, [](Rec &r) -> int & { return r.ItemSpecs.iFirstWidth; });
    b.check(chShowItemArEn, [](Rec &r) -> bool & { return r.ItemSpecs.ShowItemArEn; });
    b.check(chShowItemPrice, [](Rec &r) -> bool & { return r.ItemSpecs.ShowItemPrice; });
    b.radio(rbsortbyname, [](Rec &r) -> bool & { return r.Menusortbyname; });
    b.radio(rbsortbyId, [](Rec &r) -> bool & { return r.MenusortbyId; });
    b.radio(rbsortbyprice, [](Rec &r) -> bool & { return r.Menusortbyprice; });
    b.check(cbOptmizememoryTheme, [](Rec &r) -> bool & { return r.OptmizememoryTheme; });
    b.check(cbDisableThemes, [](Rec &r) -> bool & { return r.DisableThemes; });
    b.color(Maincolor, [](Rec &r) -> int & { return r.Maincolor; });
    b.color(Tocolor, [](Rec &r) -> int & { return r.Tocolor; });
    b.color(FromColor, [](Rec &r) -> int & { return r.FromColor; });
    b.color(buttonColors, [](Rec &r) -> int & { return r.buttonColors; });
    b.color(Hovercolor, [](Rec &r) -> int & { return r.Hovercolor; });
    b.color(MenuBakground, [](Rec &r) -> int & { return r.MenuBackground; });
    b.check(chButtonFlat, [](Rec &r) -> bool & { return r.Flat; });
    b.check(chbtnTransparent, [](Rec &r) -> bool & { return r.Transparent; });
    b.number(txtCornerRadius, [](Rec &r) -> int & { return r.CornerRadius; });
    b.number(txtRounding, [](Rec &r) -> int & { return r.Rounding; });
    b.check(chUseGlassButton, [](Rec &r) -> bool & { return r.UseglassButton; });
    b.custom(
        [this](Rec &r) {
            // Looks the style up by the value stored as item data, not by row, so the right entry
            // is found even if the list's order has changed.
            ComboBox2->setCurrentIndex(ComboBox2->findData(int(r.MSStyle)));
            // findData gives -1 when the value is not in the list, and the stored name is then
            // tried instead. If that is missing as well, the box is left with no selection.
            if (ComboBox2->currentIndex() < 0)
                ComboBox2->setCurrentIndex(ComboBox2->findText(r.MSStyleName));
        },
        [this](Rec &r) {
            // The value, the name and the row are written together so that they describe the same
            // entry. Loading uses the value first and the name second; the row depends on the
            // order of the list and is not used to restore the choice here.
            r.MSStyle = theme::TTMSStyle(ComboBox2->currentData().toInt());
            r.MSStyleName = ComboBox2->currentText();
            r.MSStylei = ComboBox2->currentIndex();
        });
    b.choice(cmbSkin, [](Rec &r) -> QString & { return r.BorderSkinName; });
    // As with the logo's path, the font has no control that holds it, so a member of the screen
    // carries it from loading to saving.
    b.custom([this](Rec &r) { fontbutton = r.fontbutton; },
             [this](Rec &r) { r.fontbutton = fontbutton; });

    // Zakat data.
    b.check(chUseNewQRXML, [](Rec &r) -> bool & { return r.UseNewQRXML; });
    b.check(chUseNewQRXMLDebugMode, [](Rec &r) -> bool & { return r.UseNewQRXMLDebugMode; });
    b.check(ChUseZakateRestriction, [](Rec &r) -> bool & { return r.UseZakateRestriction; });
    b.check(ChAddTaxNoForCustomer, [](Rec &r) -> bool & { return r.AddTaxNoForCustomer; });
    b.text(xVatNumber, [](Rec &r) -> QString & { return r.VatNumber; });
    b.text(xBuild_No, [](Rec &r) -> QString & { return r.Build_No; });
    b.text(xstreet_Name, [](Rec &r) -> QString & { return r.street_Name; });
    b.text(xDistrict, [](Rec &r) -> QString & { return r.District; });
    b.text(xCity, [](Rec &r) -> QString & { return r.City; });
    b.text(xCountry, [](Rec &r) -> QString & { return r.Country; });
    b.text(xPostal_code, [](Rec &r) -> QString & { return r.Postal_code; });
    b.text(xAditional_No, [](Rec &r) -> QString & { return r.Aditional_No; });
    b.text(xRegistrationName, [](Rec &r) -> QString & { return r.RegistrationName; });
    b.text(xCitySubdivisionName, [](Rec &r) -> QString & { return r.CitySubdivisionName; });
    b.text(xCryptographic_stamp, [](Rec &r) -> QString & { return r.Cryptographic_stamp; });
    b.text(xpublic_key, [](Rec &r) -> QString & { return r.public_key; });

    // Scale barcodes: the texts as typed, the lists from the "Add" entries.
    b.radio(rbUseDefaultBarcodeSetting,
            [](Rec &r) -> bool & { return r.UseDefaultBarcodeSetting; });
    b.radio(rbUseCustomBarcodeSetting, [](Rec &r) -> bool & { return r.UseCustomBarcodeSetting; });
    b.text(xBarcodeSeparator, [](Rec &r) -> QString & { return r.BarcodeSeparator; });
    b.text(xBarcodeFieldListStr, [](Rec &r) -> QString & { return r.BarcodeFieldListStr; });
    b.text(xBarcodeDegitsCountListStr,
           [](Rec &r) -> QString & { return r.BarcodeDegitsCountListStr; });
    // Two directions with different sources: loading splits the record's joined texts into
    // m_barcode and redraws the lists, while saving writes the lists from m_barcode. The joined
    // texts themselves are saved by the two text bindings above.
    b.custom(
        [this](Rec &r) {
            m_barcode =
                TBarcodeLayout::fromTexts(r.BarcodeFieldListStr, r.BarcodeDegitsCountListStr);
            showBarcodeLists();
        },
        [this](Rec &r) {
            // The same entries are stored twice, as one text joined by a vertical bar and as
            // string lists. Fields A and B with the digit counts 5 and 4 give the texts A|B and
            // 5|4, and the lists hold the same pairs. Both forms come from m_barcode, so they
            // agree.
            r.BarcodeFieldList = m_barcode.fieldsJoined();
            r.BarcodeDegitsCountList = m_barcode.digitsJoined();
            r.Barcode_FieldList = m_barcode.fields;
            r.Barcode_DegitsCountList = m_barcode.digits;
        });

    // Printers.
    // Printers by name; one that is not installed shows the default printer, and an empty list
    // keeps the stored name.
    const auto printer = [&b](QComboBox *list, TOptionBindings::Field<QString> field) {
        // The inner functions copy the list pointer and the field accessor, because they are
        // called after this helper has returned. The bindings object is needed only during the
        // call, so a reference to it is enough.
        b.custom(
            [=](Rec &r) {
                // By default findText matches the whole text and respects case, so a stored name
                // that differs in one letter counts as not installed.
                int index = list->findText(field(r));
                if (index < 0)
                    index = list->findText(QPrinterInfo::defaultPrinterName());
                // When the default printer is not in the list either, the index is still -1 here,
                // and setting it clears the selection instead of leaving the previous one.
                list->setCurrentIndex(index);
            },
            [=](Rec &r) {
                // An unselected list writes nothing, which preserves the stored name. A default
                // printer shown as a fallback does count as a selection, so saving puts its name
                // in place of the printer that was not found.
                if (list->currentIndex() >= 0)
                    field(r) = list->currentText();
            });
    };
    printer(cbDefaultPrinter, [](Rec &r) -> QString & { return r.DefaultPrinter; });
    printer(cbBarCodePrinter, [](Rec &r) -> QString & { return r.BarCodePrinter; });
    printer(cbReceiptPrinter, [](Rec &r) -> QString & { return r.ReceiptPrinter; });
    printer(cbReceiptPrinter2, [](Rec &r) -> QString & { return r.ReceiptPrinter2; });
    b.check(chUsetwoReceiptsprinters, [](Rec &r) -> bool & { return r.UsetwoReceiptsprinters; });
    b.check(chShowReceipprinteDialog, [](Rec &r) -> bool & { return r.ShowReceipprinteDialog; });
    b.check(cbPrintPreview, [](Rec &r) -> bool & { return r.PreviewReceipt; });
    b.check(cbUseReceiptinPOSEndOfDayRep,
            [](Rec &r) -> bool & { return r.UseReceiptinPOSEndOfDayRep; });
    b.check(cbUseReceiptinInv, [](Rec &r) -> bool & { return r.UseReceiptinInv; });
    b.check(cbUseReceiptinOrd, [](Rec &r) -> bool & { return r.UseReceiptinOrd; });
}

} // namespace norvane::management

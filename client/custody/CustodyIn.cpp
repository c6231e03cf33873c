/*
 * Builds the receipt's window on the generic document screen and leaves posting to the rules
 * object that lives inside the model. The constructor adds the holder rows, renames the totals,
 * fills the print menu and then adds the files panel. From there signals drive it: a newly shown
 * header refreshes the holder's names and the attached files, a change of the totals points the
 * files at their owner again, and a change in a holder field looks the names up anew. Names are
 * read from the server by key, in the language in use.
 */
#include "client/custody/CustodyIn.h"

#include "client/custody/AttachedDocuments.h"
#include "client/custody/AttachedDocumentsPanel.h"
#include "client/custody/CustodyInPrints.h"
#include "client/custody/CustodyPosting.h"
#include "client/foundation/access/CommandOpeners.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/document/HeaderBoxes.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dataaware/DbButtons.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dataaware/FieldLink.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/ui/FormKeys.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace norvane::custody {

using frames::document::DocModel;
using frames::document::RuledDocModel;

namespace {

// Header rows below the frame's store, date, remarks and totals rows.
constexpr int HolderRow = 4;

// Builds the criteria from the screen's SQL text called text, with key put in for the placeholder
// param, so param must be spelled as it is in that text.
QString nameOf(const QString &table, const QString &text, const char *param, qint64 key,
               bool arabic)
{
    const QString criteria = clientui::ScreenTexts::of(QStringLiteral("Custody_In"))
                                 .sql(text, {{QLatin1String(param), key}});
    // Firms keeps its names in the Desc_Name columns, while the other table looked up here uses
    // Name.
    const char *field = table == QLatin1String("Firms") ? (arabic ? "Desc_Name_a" : "Desc_Name_e")
                                                        : (arabic ? "Name_a" : "Name_e");
    const QString name = dataaccess::RemoteDLookup(table, QLatin1String(field), criteria);
    // A lookup result of "0" counts as no name and leaves the box blank.
    return name == QLatin1String("0") ? QString() : name;
}

} // namespace

// The base takes ownership of doc first and m_rules then refers into that same object, so the
// reference is good for as long as the base keeps the model. The caller must not delete doc.
TCustody_In::TCustody_In(RuledDocModel<CustodyInRules> *doc)
    : DocScreen(std::unique_ptr<DocModel>(doc)), m_rules(doc->rules)
{
    setObjectName(QStringLiteral("Custody_In"));
    buildHolderBoxes();

    // The totals row shows the lines' start and end prices.
    if (n47::Tk47Label *start = headerLabel(QStringLiteral("Total Purch. Price"))) {
        start->setCaptionE(QStringLiteral("Start Price"));
        start->setCaptionA(QStringLiteral("سعر البداية"));
    }
    if (n47::Tk47Label *end = headerLabel(QStringLiteral("Total Sales price"))) {
        end->setCaptionE(QStringLiteral("End Price"));
        end->setCaptionA(QStringLiteral("سعر النهاية"));
    }
    // These are the base's own labels under second names, so what the base writes as purchase and
    // sales totals appears here as start and end totals.
    lbTotalStartPrice = lbTotalPurchasePrice;
    lbTotalEndPrice = lbTotalSalesPrice;
    lbTotalStartPrice->setObjectName(QStringLiteral("lbTotalStartPrice"));
    lbTotalEndPrice->setObjectName(QStringLiteral("lbTotalEndPrice"));

    PrintMenu = new QMenu(this);
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
    mPrintVoucher = PrintMenu->addAction(QString());
    mPrintVoucher->setObjectName(QStringLiteral("mPrintVoucher"));
    mPrintMinutes = PrintMenu->addAction(QString());
    mPrintMinutes->setObjectName(QStringLiteral("mPrintMinutes"));
    Fx->BiMenuItems().AddMenuItem(mPrintVoucher);
    Fx->BiMenuItems().AddMenuItem(mPrintMinutes);
    n47::TxMenuItemRec rec;
    // The two entries just added are the last ones: with a count of 2 they are 0 and 1, with a
    // count of 5 they are 3 and 4.
    const int first = Fx->BiMenuItems().Count() - 2;
    for (auto [index, english, arabic] :
         {std::tuple{first, "Custody Receiving voucher", "سند دخول عهدة"},
          std::tuple{first + 1, "Minutes receipt", "سند استلام عهدة"}}) {
        // The record is read before it is written back, so whatever it holds besides the captions
        // is kept.
        Fx->BiMenuItems().GetMenuItemRec(index, rec);
        rec.CapE = QString::fromUtf8(english);
        rec.CapA = QString::fromUtf8(arabic);
        Fx->BiMenuItems().SetMenuItemRec(index, rec);
    }
    // The actions were created with empty text, so the menus are updated once both captions are in
    // place.
    Fx->BiMenuItems().UpdateAllMenus();
    btnPrint->setPopupMenu(PrintMenu);
    connect(mPrintVoucher, &QAction::triggered, this, &TCustody_In::printVoucher);
    connect(mPrintMinutes, &QAction::triggered, this, &TCustody_In::printMinutes);

    // The model and its panel are made before the signals below are connected, because
    // openDocuments() uses docs without a null check.
    docs = new AttachedDocuments(AttachedDocuments::custodyReceipt(), this);
    docsPanel = new AttachedDocumentsPanel(*docs, this);
    docsPanel->setObjectName(QStringLiteral("PDocs"));
    docsPanel->setMaximumHeight(160);
    // The cast is unchecked: it relies on the base screen having a vertical box layout.
    static_cast<QVBoxLayout *>(layout())->addWidget(docsPanel);
    connect(&model(), &DocModel::headerShown, this, [this] {
        showHolderNames();
        openDocuments();
    });
    // A saved header may have moved the receipt to another holder: its files moved with it.
    connect(&model(), &DocModel::totalsChanged, this, &TCustody_In::openDocuments);
}

TCustody_In::~TCustody_In() = default;

// Ownership passes along the chain: the screen takes the new model, and the caller receives the
// screen.
TCustody_In *TCustody_In::CreateForm(int transId)
{
    return new TCustody_In(new RuledDocModel<CustodyInRules>(CustodyInType(), transId));
}

// Lays out one row per holder, department on row 4 and employee on row 5. The lambda stores the
// widgets in the members passed by reference, and its captures by reference are fine because it
// runs only inside this method.
void TCustody_In::buildHolderBoxes()
{
    auto *grid = qobject_cast<QGridLayout *>(PA->layout());
    data::DataSource *ds1 = &model().ds1;
    const auto holder = [&](int row, const char *english, const char *arabic, const char *field,
                            const char *edit, const char *name, const char *button,
                            n47::Tk47dbEdit *&box, QLineEdit *&nameBox,
                            n47::TsDBSpeedButtonMod *&pick) {
        box = frames::document::fieldBox(PA, edit, ds1, field);
        box->setMaximumWidth(80);
        nameBox = frames::document::readOnlyBox(PA, name);
        pick = new n47::TsDBSpeedButtonMod(PA);
        pick->setObjectName(QLatin1String(button));
        pick->setCaptionE(QStringLiteral("..."));
        pick->setCaptionA(QStringLiteral("..."));
        pick->setMaximumWidth(40);
        grid->addWidget(frames::document::caption(PA, english, arabic), row, 0);
        grid->addWidget(box, row, 1);
        auto *line = new QHBoxLayout;
        line->addWidget(pick);
        line->addWidget(nameBox, 1);
        // The picker and the name share one cell that starts at column 2 and spans four, up to
        // column 5.
        grid->addLayout(line, row, 2, 1, 4);
        auto *link = new n47::FieldDataLink(this);
        link->SetDataSource(ds1);
        link->SetFieldName(QLatin1String(field));
        // Connected after the link is bound, so a change signalled during binding cannot reach
        // showHolderNames() before the employee's name box exists.
        connect(link, &n47::FieldDataLink::dataChange, this, &TCustody_In::showHolderNames);
    };
    holder(HolderRow, "Firm", "القسم", "Firm_id", "xFirm_id", "xFirmName", "btnPickFirm", xFirm_id,
           xFirmName, btnPickFirm);
    holder(HolderRow + 1, "Employee", "الموظف", "Emp_id", "xEmp_id", "xempName", "btnPickEmp",
           xEmp_id, xempName, btnPickEmp);
    // Runs a picker of the rules from a button click and keeps its exceptions from leaving the
    // click handler. A silent abort ends quietly, other errors are shown. The picker's result is
    // not needed, since a changed field reaches showHolderNames() through its data link.
    const auto guarded = [this](bool (CustodyInRules::*pick)(DocModel &)) {
        try {
            (rules().*pick)(model());
        } catch (const std::exception &e) {
            if (!ui::isSilentAbort(e))
                n47::ShowError(QString::fromUtf8(e.what()));
        }
    };
    btnPickFirm->SetOnClick([guarded] { guarded(&CustodyInRules::pickDepartment); });
    btnPickEmp->SetOnClick([guarded] { guarded(&CustodyInRules::pickEmployee); });
}

// Refreshes both names together, whichever field changed.
void TCustody_In::showHolderNames()
{
    const DocModel &doc = const_cast<TCustody_In *>(this)->model();
    const bool arabic = n47::IsRightToLeft();
    const auto show = [&](QLineEdit *box, const char *field, const char *table, const char *text,
                          const char *param) {
        const data::Field *f =
            doc.hasHeader() ? doc.db1.findField(QString::fromLatin1(field)) : nullptr;
        // A missing header, a missing field and a null value all give key 0, which blanks the box
        // without asking the server.
        const qint64 key = f && !f->isNull() ? HolderText(f->asCurrency()).toLongLong() : 0;
        box->setText(key == 0
                         ? QString()
                         : nameOf(QLatin1String(table), QLatin1String(text), param, key, arabic));
    };
    show(xFirmName, "Firm_id", "Firms", "DepartmentKey", "firmId");
    show(xempName, "Emp_id", "Employees", "EmployeeKey", "empId");
}

void TCustody_In::changeEvent(QEvent *event)
{
    DocScreen::changeEvent(event);
    // The null check covers an event that comes before buildHolderBoxes() has made the boxes.
    if (event->type() == QEvent::LayoutDirectionChange && xFirmName)
        showHolderNames();
}

void TCustody_In::openDocuments()
{
    const DocModel &doc = model();
    // This all-zero owner stands while there is no header or the header is still being inserted,
    // as such a receipt has no stored key that files could belong to. Otherwise the owner is built
    // from the store, type, number and holder.
    DocumentOwner owner = DocumentOwner::custodyReceipt(0, 0, 0, {}, {});
    if (doc.hasHeader() && doc.db1.state() != data::DataSetState::Insert)
        owner = DocumentOwner::custodyReceipt(doc.db1.fieldByName(fld::Store_id)->asInteger(),
                                              doc.type().transType, doc.currentTransId(),
                                              doc.db1.fieldByName(fld::Firm_id)->asCurrency(),
                                              doc.db1.fieldByName(fld::Emp_id)->asCurrency());
    docs->follow(owner);
}

// Does nothing without a header or while the receipt's number is 0. The voucher is asked for by
// store and number.
void TCustody_In::printVoucher()
{
    DocModel &doc = model();
    if (doc.hasHeader() && doc.currentTransId() != 0)
        PrintCustodyReceivingVoucher(doc.db1.fieldByName(fld::Store_id)->asInteger(),
                                     doc.currentTransId());
}

void TCustody_In::printMinutes()
{
    DocModel &doc = model();
    if (doc.hasHeader() && doc.currentTransId() != 0)
        PrintCustodyReceiptMinutes(doc.db1.fieldByName(fld::Store_id)->asInteger(),
                                   doc.currentTransId());
}

void installCustodyInOpener()
{
    access::InstallOpener(QStringLiteral("CustodyIn"), [] {
        // The factory passes 0, so a window made by this command starts on a new receipt.
        clientui::OpenScreen(QStringLiteral("Custody_In"), QStringLiteral("Custody_In"),
                             clientui::OpenRight::Silent,
                             [] { return TCustody_In::CreateForm(0); });
    });
}

} // namespace norvane::custody

#include "moc_CustodyIn.cpp"

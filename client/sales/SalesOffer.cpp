#include "client/sales/SalesOffer.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/frames/document/DocumentSteps.h"
#include "client/frames/document/PostingPolicy.h"
#include "client/stock/StockPosting.h"
#include "client/stock/lines/StockLineRules.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"

#include <QScopeGuard>

namespace norvane::sales {

using data::DataSetState;
using data::Field;
using stock::DocAction;
using stock::DocModel;

namespace {

namespace offer {
// The screen key that names the rights and the texts.
const QString ScreenKey = QStringLiteral("Offer_Edit");
} // namespace offer
const Currency PercentBase = Currency::fromUnits(100);

Currency offerMoney(const data::DataSet &ds, QStringView name)
{
    return ds.fieldByName(name)->asCurrency();
}

// Items that are not assembled and may be bought, as Space offers them; the offer prices what
// was chosen.
stock::StockLineOptions offerLines()
{
    stock::StockLineOptions lines;
    lines.serials = false;
    lines.showCurrentQuantity = true;
    lines.itemPickFlags = stock::pNoAsm | stock::pCanBuy;
    return lines;
}

bool inEdit(const data::DataSet &ds)
{
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

} // namespace

stock::DocType SalesOfferType()
{
    stock::DocType t =
        stock::unpostedDocType(QStringLiteral("Offers_a"), QStringLiteral("Offers_b"));
    t.transType = 0;
    t.typeColumn = false;
    // Lines of a stored offer need the Edit right, their deletion Delete and Edit as well.
    t.strictRights = true;
    t.commandName = QStringLiteral("OfferEdit");
    t.screenKey = offer::ScreenKey;
    t.titleE = QStringLiteral("Sales Offer details");
    t.titleA = QStringLiteral("عروض الأسعار");
    t.textTable = offer::ScreenKey;
    t.providerPrefix = QStringLiteral("SalesOffer");
    t.lookupSets = {{QStringLiteral("Q21"), QStringLiteral("Q3")},
                    {QStringLiteral("Q22"), QStringLiteral("Q4")},
                    {QStringLiteral("Q23"), QStringLiteral("Q1")}};
    t.purchTotalField = QStringLiteral("Gross");
    t.print = [](int storeId, int transId) { access::PrintSalesOffer(storeId, transId, false); };
    t.posting = std::make_shared<stock::NonePosting>();
    t.lines = std::make_shared<stock::StockLineRules>(offerLines());
    t.messageIds = {{stock::DocMsg::AlreadyDeleted, SOfferMsg::Deleted},
                    {stock::DocMsg::ConfirmDelete, SOfferMsg::ConfirmDelete},
                    {stock::DocMsg::RecordNotFound, SOfferMsg::NotFound},
                    {stock::DocMsg::InvalidStore, SOfferMsg::EnterStore},
                    {stock::DocMsg::InvalidDate, SOfferMsg::BadDate},
                    {stock::DocMsg::InvalidUnit, SOfferMsg::BadUnit},
                    {stock::DocMsg::InvalidQty, SOfferMsg::BadQty},
                    {stock::DocMsg::GoTo, SOfferMsg::GoTo},
                    {stock::DocMsg::FindById, SOfferMsg::FindById},
                    {stock::DocMsg::FindByDate, SOfferMsg::FindByDate}};
    t.columns = {{"Item_id", "Item_id", "Item code", "رقم الصنف"},
                 {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
                 {"Unit_id", "Unit_id", "Unit no.", "رقم الوحدة"},
                 {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
                 {"Qty", "Qty", "Qty", "الكمية"},
                 {"Price", "Price", "Price", "السعر"},
                 {"Disc_a", "Disc_a", "Disc.A", "الخصم.م"},
                 {"Disc_b", "Disc_b", "Disc.%", "الخصم %"},
                 {"TaxPercent", "TaxPercent", "Tax Percent", "نسبة الضريبة", true},
                 {"TaxAmount", "TaxAmount", "Tax Amount", "قيمة الضريبة", true},
                 {"Gross", "Gross", "Net", "الصافي", true}};
    return t;
}

SalesOfferRules::SalesOfferRules(DocModel &doc)
    : doc(doc), m_pricing(doc.db2), m_lines([this] {
          stock::StockLineOptions lines = offerLines();
          lines.itemChosen = [this](DocModel &) { itemEntered(); };
          lines.unitChosen = [this](DocModel &) { unitChanged(); };
          return lines;
      }())
{
    Q2_.setObjectName(QStringLiteral("Q2_"));
    m_pricing.customer = [this] { return this->doc.db1.fieldByName(u"Cust_id")->asInteger(); };
}

// ---- opening and the header

void SalesOfferRules::dataOpened(DocModel &)
{
    dataaccess::OpenQuery(Q2_, doc.type().provider("Q2"),
                          doc.sqlText(QStringLiteral("CustomerNames")));
    m_pricing.forgetCustomers();
    wireHeader();
}

void SalesOfferRules::wireHeader()
{
    data::DataSet &h = doc.db1;
    if (!h.isActive())
        return;
    h.fieldByName(u"Disc_a")->onChange = [this](Field &) { headerDiscountChanged(true); };
    h.fieldByName(u"Disc_b")->onChange = [this](Field &) { headerDiscountChanged(false); };
    // A new items total keeps the discount's percent.
    h.fieldByName(u"Items_cost")->onChange = [this](Field &f) {
        const QVariant stored = f.oldValue();
        if (!m_totals && f.asCurrency() > Currency()
            && (!stored.isValid() || f.asCurrency() != stored.value<Currency>()))
            headerDiscountChanged(false);
    };
    h.fieldByName(u"Cust_id")->onChange = [this](Field &) {
        if (customerChanged)
            customerChanged();
    };
    // The validity moves with the date.
    h.fieldByName(u"Trans_date")->onChange = [this](Field &f) {
        doc.db1.fieldByName(u"Valid_end")
            ->setAsInteger(n47::DaysInc(f.asInteger(), shared::SetupData().Valid_days));
    };
}

void SalesOfferRules::headerDiscountChanged(bool amountChanged)
{
    if (m_busy)
        return;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    data::DataSet &h = doc.db1;
    const HeaderDiscount d =
        headerDiscount(offerMoney(h, u"Items_cost"),
                       {offerMoney(h, u"Disc_a"), offerMoney(h, u"Disc_b")}, amountChanged);
    h.fieldByName(u"Disc_a")->setAsCurrency(d.Disc_a);
    h.fieldByName(u"Disc_b")->setAsCurrency(d.Disc_b);
}

void SalesOfferRules::newHeader(DocModel &)
{
    data::DataSet &h = doc.db1;
    h.fieldByName(u"Trans_id")->setAsInteger(0);
    h.fieldByName(u"Cust_id")->setAsInteger(-1);
    h.fieldByName(u"Valid_end")
        ->setAsInteger(n47::DaysInc(h.fieldByName(u"Trans_date")->asInteger(),
                                    shared::SetupData().Valid_days));
    for (const char16_t *zero :
         {u"Items_cost", u"Disc_a", u"Disc_b", u"Extra_cost", u"Net_cost", u"TaxAmount"})
        h.fieldByName(QString::fromUtf16(zero))->setAsCurrency(Currency());
    h.fieldByName(u"Posted")->setAsBoolean(false);
}

void SalesOfferRules::refuse(DocModel &, DocAction action)
{
    if (!doc.hasHeader())
        return;
    if (action != DocAction::HeaderSave && doc.isDeleted())
        n47::RaiseError(msg(SOfferMsg::Deleted));
    if (doc.db1.fieldByName(u"Posted")->asBoolean())
        n47::RaiseError(msg(SOfferMsg::Converted));
}

void SalesOfferRules::checkHeader(DocModel &)
{
    data::DataSet &h = doc.db1;
    const Field *custField = h.fieldByName(u"Cust_id");
    const int cust = custField->isNull() ? -1 : custField->asInteger();
    const QString custKey =
        doc.sqlText(QStringLiteral("CustId"), {{QStringLiteral("custId"), cust}});
    if (cust < 1 || dataaccess::RemoteDCount(QStringLiteral("Customers"), custKey) != 1)
        doc.refuseHeader(SOfferMsg::BadCustomer, QStringLiteral("Cust_id"));
    if (dataaccess::RemoteDLookup(QStringLiteral("Customers"), QStringLiteral("Is_Active"),
                                  custKey)
            .toInt()
        == 0)
        doc.refuseHeader(SOfferMsg::CustomerSuspended, QStringLiteral("Cust_id"));
    const int comm = h.fieldByName(u"Comm_id")->asInteger();
    if (comm > 0
        && dataaccess::RemoteDLookup(
               QStringLiteral("Commissary"), QStringLiteral("Is_Active"),
               doc.sqlText(QStringLiteral("CommissaryId"), {{QStringLiteral("commId"), comm}}))
                   .toInt()
               == 0)
        doc.refuseHeader(SOfferMsg::CommissarySuspended, QStringLiteral("Comm_id"));
    const Currency items = offerMoney(h, u"Items_cost");
    const Currency discA = offerMoney(h, u"Disc_a");
    const Currency discB = offerMoney(h, u"Disc_b");
    // An offer without lines takes a discount amount up to 1 and no percent.
    if (items <= Currency() && (discB > Currency() || discA > Currency::fromUnits(1))) {
        h.fieldByName(u"Net_cost")->setAsCurrency(Currency());
        h.fieldByName(u"Disc_b")->setAsCurrency(Currency());
        doc.refuseHeader(SOfferMsg::BadDiscount, QStringLiteral("Disc_b"));
    }
    if (discB < Currency() || discB > PercentBase)
        doc.refuseHeader(SOfferMsg::BadDiscount, QStringLiteral("Disc_b"));
    if (offerMoney(h, u"Extra_cost") < Currency())
        doc.refuseHeader(SOfferMsg::BadExtraCost, QStringLiteral("Extra_cost"));
    h.fieldByName(u"Net_cost")->setAsCurrency(items + offerMoney(h, u"Extra_cost") - discA);
}

void SalesOfferRules::postHeader(DocModel &)
{
    // The first offers start at the configured number.
    Field *id = doc.db1.fieldByName(u"Trans_id");
    const int floor = shared::SetupData().offer_start_Serial;
    if (doc.db1.state() == DataSetState::Insert && id->asInteger() < floor)
        id->setAsInteger(floor);
}

void SalesOfferRules::checkHeaderPick()
{
    if (!doc.hasHeader())
        n47::Abort();
    if (doc.isDeleted())
        n47::RaiseError(msg(SOfferMsg::Deleted));
    if (doc.db1.fieldByName(u"Posted")->asBoolean())
        n47::RaiseError(msg(SOfferMsg::Converted));
    if (!doc.pNewRecord)
        clientui::RequireEditRight(doc.type().screenKey);
}

void SalesOfferRules::setCustCode(const QString &code)
{
    const QString criteria =
        doc.sqlText(QStringLiteral("CustCode"), {{QStringLiteral("code"), code.trimmed()}});
    int id = -1;
    if (dataaccess::RemoteDCount(QStringLiteral("Customers"), criteria) == 1)
        id = dataaccess::RemoteDLookup(QStringLiteral("Customers"), QStringLiteral("Cust_id"),
                                       criteria)
                 .toInt();
    data::DataSet &h = doc.db1;
    if (!inEdit(h))
        h.edit();
    h.fieldByName(u"Cust_id")->setAsInteger(id);
}

QString SalesOfferRules::custCode() const
{
    if (!doc.hasHeader() || !Q2_.isActive())
        return QString();
    return Q2_
        .lookup(QStringLiteral("Cust_id"), {doc.db1.fieldByName(u"Cust_id")->asInteger()},
                QStringLiteral("Cust_Code"))
        .toString();
}

QString SalesOfferRules::customerName() const
{
    if (!doc.hasHeader() || !Q2_.isActive())
        return QString();
    return Q2_
        .lookup(QStringLiteral("Cust_id"), {doc.db1.fieldByName(u"Cust_id")->asInteger()},
                n47::IsRightToLeft() ? QStringLiteral("Cust_name") : QStringLiteral("Cust_nameE"))
        .toString();
}

bool SalesOfferRules::findByCustomer(const QString &typed, bool byName)
{
    const QString criteria =
        doc.sqlText(byName ? QStringLiteral("CustByName") : QStringLiteral("CustByCode"),
                    {{QStringLiteral("pattern"), stock::likePattern(typed)}});
    int transId = 0;
    // A lookup answers "0" for nothing: count first.
    if (dataaccess::RemoteDCount(QStringLiteral("Customers"), criteria) > 0) {
        const int cust = dataaccess::RemoteDLookup(QStringLiteral("Customers"),
                                                   QStringLiteral("Cust_id"), criteria)
                             .toInt();
        const QString offers =
            doc.sqlText(QStringLiteral("OfCustomer"), {{QStringLiteral("custId"), cust}});
        if (dataaccess::RemoteDCount(doc.type().headerTable, offers) > 0)
            transId = dataaccess::RemoteDLookup(doc.type().headerTable, QStringLiteral("Trans_id"),
                                                offers)
                          .toInt();
    }
    if (transId != 0 && doc.db1.locate(QStringLiteral("Trans_id"), transId))
        return true;
    n47::ShowError(msg(SOfferMsg::NotFound));
    return false;
}

void SalesOfferRules::recalcOfferTotals()
{
    m_totals = true;
    const auto done = qScopeGuard([this] { m_totals = false; });
    const Currency tax =
        dataaccess::RemoteDSum(doc.type().lineTable, QStringLiteral("Qty * (TaxAmount)"),
                               doc.sqlText(QStringLiteral("LineTax"),
                                           {{QStringLiteral("transId"), doc.currentTransId()}}));
    stock::storeHeaderTotal(doc, [tax](data::DataSet &h) {
        h.fieldByName(u"TaxAmount")->setAsCurrency(tax);
        if (offerMoney(h, u"Items_cost") <= Currency())
            h.fieldByName(u"Disc_a")->setAsCurrency(Currency());
    });
}

bool SalesOfferRules::deleteOnServer(DocModel &)
{
    return stock::markDeleted(doc);
}

// ---- lines

QString SalesOfferRules::lineCriteria(const DocModel &) const
{
    return shared::TransIdCriteria(doc.currentTransId());
}

void SalesOfferRules::linesOpened(DocModel &)
{
    wireLines();
}

void SalesOfferRules::wireLines()
{
    data::DataSet &l = doc.db2;
    // The frame's handlers of these columns run first.
    const auto chain = [&l](const char16_t *name, std::function<void(Field &)> rule) {
        Field *f = l.fieldByName(QString::fromUtf16(name));
        f->onChange = [before = f->onChange, rule](Field &field) {
            if (before)
                before(field);
            rule(field);
        };
    };
    chain(u"Disc_a", [this](Field &) { lineDiscountChanged(true); });
    chain(u"Disc_b", [this](Field &) { lineDiscountChanged(false); });
    chain(u"Price", [this](Field &f) {
        const QVariant stored = f.oldValue();
        if (f.asCurrency() > Currency()
            && (!stored.isValid() || f.asCurrency() != stored.value<Currency>()))
            lineDiscountChanged(true);
    });
}

void SalesOfferRules::lineDiscountChanged(bool amountChanged)
{
    if (m_busy)
        return;
    data::DataSet &l = doc.db2;
    if (l.fieldByName(u"Item_id")->asString().trimmed().isEmpty())
        return;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    SalesLineMoney m{offerMoney(l, u"Price"),
                     offerMoney(l, u"Disc_a"),
                     offerMoney(l, u"Disc_b"),
                     Currency(),
                     offerMoney(l, u"Qty"),
                     Currency(),
                     Currency()};
    if (m.Price > Currency()) {
        // The quantity plays no part in an offer's discount pair.
        m.Qty = Currency::fromUnits(1);
        if (amountChanged)
            applyAmountRule(m);
        else
            applyPercentRule(m);
        l.fieldByName(u"Disc_a")->setAsCurrency(m.Disc_a);
        l.fieldByName(u"Disc_b")->setAsCurrency(m.Disc_b);
    }
    writeLineVat();
}

void SalesOfferRules::writeLineVat()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(u"Item_id")->asString();
    const bool hasVat = !item.trimmed().isEmpty() && m_pricing.itemFacts(item).hasVat;
    const Currency percent = hasVat ? shared::SetupData().TaxPercent : Currency();
    l.fieldByName(u"TaxPercent")->setAsCurrency(percent);
    l.fieldByName(u"TaxAmount")->setAsCurrency(offerMoney(l, u"Price") * percent / PercentBase);
}

void SalesOfferRules::itemEntered()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(u"Item_id")->asString();
    const stock::LineItemFacts &facts = m_pricing.itemFacts(item);
    const int unit = l.fieldByName(u"Unit_id")->asInteger() > 0
                         ? l.fieldByName(u"Unit_id")->asInteger()
                         : facts.defaultUnit;
    const stock::LineUnitFacts &unitFacts = m_pricing.unitFacts(item, unit);
    {
        m_busy = true;
        const auto done = qScopeGuard([this] { m_busy = false; });
        l.fieldByName(u"Unit_id")->setAsInteger(unit);
        // A line keeps its unit's size, so that a box converts as a box.
        l.fieldByName(u"Unit_qty")
            ->setAsCurrency(unitFacts.unitQty > Currency() ? unitFacts.unitQty
                                                           : Currency::fromUnits(1));
        l.fieldByName(u"Price")->setAsCurrency(unitFacts.price);
        l.fieldByName(u"Qty")->setAsCurrency(Currency::fromUnits(1));
    }
    const Currency classDisc =
        m_pricing.classDiscount(doc.db1.fieldByName(u"Cust_id")->asInteger());
    if (classDisc > Currency())
        l.fieldByName(u"Disc_b")->setAsCurrency(classDisc);
    writeLineVat();
}

void SalesOfferRules::unitChanged()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(u"Item_id")->asString();
    const int unit = l.fieldByName(u"Unit_id")->asInteger();
    if (unit >= 1 && !item.trimmed().isEmpty()) {
        const stock::LineUnitFacts &facts = m_pricing.unitFacts(item, unit);
        if (facts.unitQty > Currency())
            l.fieldByName(u"Unit_qty")->setAsCurrency(facts.unitQty);
        l.fieldByName(u"Price")->setAsCurrency(facts.price);
    }
    writeLineVat();
}

void SalesOfferRules::lineDefaults(DocModel &)
{
    data::DataSet &l = doc.db2;
    for (const char16_t *zero : {u"Disc_a", u"Disc_b", u"TaxAmount", u"TaxPercent"})
        l.fieldByName(QString::fromUtf16(zero))->setAsCurrency(Currency());
    l.fieldByName(u"Posted")->setAsBoolean(false);
    m_pricing.beginLine();
}

void SalesOfferRules::lineEditing(DocModel &)
{
    m_pricing.beginLine();
}

void SalesOfferRules::checkLine(DocModel &)
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(u"Item_id")->asString();
    if (!stock::CheckItemExists(item, true)) {
        emit doc.selectColumn(stock::DocColumn::Item);
        n47::Abort();
    }
    if (!stock::CheckCanSellItem(item, true))
        n47::Abort();
    if (l.fieldByName(u"Unit_id")->asInteger() < 1)
        n47::RaiseError(msg(SOfferMsg::BadUnit));
    if (offerMoney(l, u"Qty") <= Currency())
        n47::RaiseError(msg(SOfferMsg::BadQty));
    if (offerMoney(l, u"Price") <= Currency())
        n47::RaiseError(msg(SOfferMsg::BadPrice));
    const Currency discB = offerMoney(l, u"Disc_b");
    if (discB < Currency() || discB > PercentBase)
        n47::RaiseError(msg(SOfferMsg::BadDiscount));
}

void SalesOfferRules::lineSaved(DocModel &)
{
    recalcOfferTotals();
}

void SalesOfferRules::lineRemoved(DocModel &)
{
    // The deletion is stored at once, and the header's totals with it.
    recalcOfferTotals();
}

void SalesOfferRules::calcLine(DocModel &)
{
    data::DataSet &l = doc.db2;
    SalesLineMoney m{offerMoney(l, u"Price"),    offerMoney(l, u"Disc_a"),
                     offerMoney(l, u"Disc_b"),   Currency(),
                     offerMoney(l, u"Qty"),      offerMoney(l, u"TaxPercent"),
                     offerMoney(l, u"TaxAmount")};
    l.fieldByName(u"Gross")->setAsCurrency(lineTotals(m).Gross);
}

SalesOfferModel::SalesOfferModel(int transId) : doc(SalesOfferType(), transId), rules(doc.rules)
{}

} // namespace norvane::sales

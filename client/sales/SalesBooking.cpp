#include "client/sales/SalesBooking.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/frames/document/DocumentSteps.h"
#include "client/stock/ReservePosting.h"
#include "client/stock/StockPosting.h"
#include "client/stock/pickers/ItemPickers.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

#include <QScopeGuard>

namespace norvane::sales {

using data::DataSetState;
using data::Field;
using stock::DocAction;
using stock::DocModel;

namespace {

namespace booking {
// The screen key that names the rights and the texts.
const QString ScreenKey = QStringLiteral("Book_Edit");
} // namespace booking
const Currency BookPercentBase = Currency::fromUnits(100);

Currency bookMoney(const data::DataSet &ds, QStringView name)
{
    return ds.fieldByName(name)->asCurrency();
}

// Items that may be bought, as Space offers them; batch and expiry only from the store's
// stock rows that hold stock.
stock::StockLineOptions bookingLines()
{
    stock::StockLineOptions lines;
    lines.serials = false;
    lines.showCurrentQuantity = true;
    lines.pickStockRows = true;
    lines.itemPickFlags = stock::pCanBuy;
    return lines;
}

bool bookingInEdit(const data::DataSet &ds)
{
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

} // namespace

stock::DocType SalesBookingType()
{
    stock::DocType t;
    t.transType = 9;
    t.commandName = QStringLiteral("BookEdit");
    t.screenKey = booking::ScreenKey;
    t.titleE = QStringLiteral("Items booking details");
    t.titleA = QStringLiteral("سند حجز أصناف");
    t.textTable = booking::ScreenKey;
    t.providerPrefix = QStringLiteral("SalesBook");
    t.lookupSets = {{QStringLiteral("Q21"), QStringLiteral("Q3")},
                    {QStringLiteral("Q22"), QStringLiteral("Q4")},
                    {QStringLiteral("Q23"), QStringLiteral("Q1")}};
    t.rights = stock::RightsStyle::Require;
    // Lines of a stored booking need the Edit right, their deletion Delete and Edit as well.
    t.strictRights = true;
    t.reopenLinesAfterHeaderSave = false;
    // A refused line stays in edit with what was typed; the stored line keeps its reservation.
    t.keepRefusedLines = true;
    t.purchTotalField = QStringLiteral("Gross");
    t.print = [](int storeId, int transId) { access::PrintItemsBooking(storeId, transId); };
    t.posting = std::make_shared<stock::ReservePosting>();
    t.lines = std::make_shared<stock::StockLineRules>(bookingLines());
    t.messageIds = {{stock::DocMsg::AlreadyDeleted, BookMsg::Deleted},
                    {stock::DocMsg::ConfirmDelete, BookMsg::ConfirmDelete},
                    {stock::DocMsg::RecordNotFound, BookMsg::NotFound},
                    {stock::DocMsg::InvalidStore, BookMsg::EnterStore},
                    {stock::DocMsg::InvalidDate, BookMsg::BadDate},
                    {stock::DocMsg::InvalidUnit, BookMsg::BadUnit},
                    {stock::DocMsg::InvalidQty, BookMsg::BadQty},
                    {stock::DocMsg::InvalidBatch, BookMsg::BadBatch},
                    {stock::DocMsg::GoTo, BookMsg::GoTo},
                    {stock::DocMsg::FindById, BookMsg::FindById},
                    {stock::DocMsg::FindByDate, BookMsg::FindByDate}};
    t.columns = {{"Item_id", "Item_id", "Item code", "رقم الصنف"},
                 {"ItemName_a", "ItemName_e", "Item name", "اسم الصنف", true},
                 {"Batch_id", "Batch_id", "Batch no.", "رقم الشحنة"},
                 {"Exp_date", "Exp_date", "Exp. date", "تاريخ الصلاحية"},
                 {"Unit_id", "Unit_id", "Unit no.", "رقم الوحدة"},
                 {"UnitName_a", "UnitName_e", "Unit", "الوحدة", true},
                 {"Qty", "Qty", "Qty", "الكمية"},
                 {"Price", "Price", "Price", "السعر"},
                 {"Disc_a", "Disc_a", "Disc.A", "الخصم.م"},
                 {"Disc_b", "Disc_b", "Disc.%", "الخصم %"},
                 {"Gross", "Gross", "Net", "الصافي", true}};
    return t;
}

SalesBookingRules::SalesBookingRules(DocModel &doc)
    : doc(doc), m_pricing(doc.db2), m_lines([this] {
          stock::StockLineOptions lines = bookingLines();
          lines.itemChosen = [this](DocModel &) { itemEntered(); };
          lines.unitChosen = [this](DocModel &) { unitChanged(); };
          return lines;
      }())
{
    Q2_.setObjectName(QStringLiteral("Q2_"));
    m_pricing.customer = [this] { return this->doc.db1.fieldByName(u"Cust_id")->asInteger(); };
}

// ---- opening and the header

void SalesBookingRules::dataOpened(DocModel &)
{
    dataaccess::OpenQuery(Q2_, doc.type().provider("Q2"),
                          doc.sqlText(QStringLiteral("CustomerNames")));
    m_pricing.forgetCustomers();
    wireHeader();
}

void SalesBookingRules::wireHeader()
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
}

void SalesBookingRules::headerDiscountChanged(bool amountChanged)
{
    if (m_busy)
        return;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    data::DataSet &h = doc.db1;
    const HeaderDiscount d =
        headerDiscount(bookMoney(h, u"Items_cost"),
                       {bookMoney(h, u"Disc_a"), bookMoney(h, u"Disc_b")}, amountChanged);
    h.fieldByName(u"Disc_a")->setAsCurrency(d.Disc_a);
    h.fieldByName(u"Disc_b")->setAsCurrency(d.Disc_b);
}

void SalesBookingRules::newHeader(DocModel &)
{
    data::DataSet &h = doc.db1;
    h.fieldByName(u"Trans_id")->setAsInteger(0);
    h.fieldByName(u"Serial_id")->setAsInteger(0);
    h.fieldByName(u"Cust_id")->setAsInteger(-1);
    h.fieldByName(u"Vendor_id")->setAsInteger(-1);
    for (const char16_t *zero : {u"Items_cost", u"Disc_a", u"Disc_b", u"Extra_cost", u"Net_cost"})
        h.fieldByName(QString::fromUtf16(zero))->setAsCurrency(Currency());
    h.fieldByName(u"Posted")->setAsBoolean(false);
}

bool SalesBookingRules::isConverted() const
{
    if (!doc.hasHeader())
        return false;
    return doc.db1.fieldByName(u"Posted")->asBoolean()
           || doc.db1.fieldByName(u"Serial_id")->asInteger() > 0;
}

void SalesBookingRules::refuse(DocModel &, DocAction action)
{
    if (!doc.hasHeader() || doc.db1.state() == DataSetState::Insert)
        return;
    if (isConverted())
        n47::RaiseError(msg(BookMsg::Converted));
    // A deleted booking takes no edits of its header or lines either.
    if (action != DocAction::HeaderSave && doc.isDeleted())
        n47::RaiseError(msg(BookMsg::Deleted));
}

void SalesBookingRules::checkHeader(DocModel &)
{
    data::DataSet &h = doc.db1;
    const Field *custField = h.fieldByName(u"Cust_id");
    const int cust = custField->isNull() ? -1 : custField->asInteger();
    const QString custKey =
        doc.sqlText(QStringLiteral("CustId"), {{QStringLiteral("custId"), cust}});
    if (cust < 1 || dataaccess::RemoteDCount(QStringLiteral("Customers"), custKey) != 1)
        doc.refuseHeader(BookMsg::BadCustomer, QStringLiteral("Cust_id"));
    if (dataaccess::RemoteDLookup(QStringLiteral("Customers"), QStringLiteral("Is_Active"),
                                  custKey)
            .toInt()
        == 0)
        doc.refuseHeader(BookMsg::CustomerSuspended, QStringLiteral("Cust_id"));
    const int comm = h.fieldByName(u"Comm_id")->asInteger();
    if (comm > 0
        && dataaccess::RemoteDLookup(
               QStringLiteral("Commissary"), QStringLiteral("Is_Active"),
               doc.sqlText(QStringLiteral("CommissaryId"), {{QStringLiteral("commId"), comm}}))
                   .toInt()
               == 0)
        doc.refuseHeader(BookMsg::CommissarySuspended, QStringLiteral("Comm_id"));
    const Currency items = bookMoney(h, u"Items_cost");
    const Currency discA = bookMoney(h, u"Disc_a");
    const Currency discB = bookMoney(h, u"Disc_b");
    // A booking without lines takes a discount amount up to 1 and no percent.
    if (items <= Currency() && (discB > Currency() || discA > Currency::fromUnits(1))) {
        h.fieldByName(u"Net_cost")->setAsCurrency(Currency());
        h.fieldByName(u"Disc_b")->setAsCurrency(Currency());
        doc.refuseHeader(BookMsg::BadDiscount, QStringLiteral("Disc_b"));
    }
    if (discB < Currency() || discB > BookPercentBase)
        doc.refuseHeader(BookMsg::BadDiscount, QStringLiteral("Disc_b"));
    if (bookMoney(h, u"Extra_cost") < Currency())
        h.fieldByName(u"Extra_cost")->setAsCurrency(Currency());
    h.fieldByName(u"Net_cost")->setAsCurrency(items + bookMoney(h, u"Extra_cost") - discA);
}

void SalesBookingRules::checkHeaderPick()
{
    if (!doc.hasHeader())
        n47::Abort();
    if (isConverted())
        n47::RaiseError(msg(BookMsg::Converted));
    if (doc.isDeleted())
        n47::RaiseError(msg(BookMsg::Deleted));
    if (!doc.pNewRecord)
        clientui::RequireEditRight(doc.type().screenKey);
}

void SalesBookingRules::setCustCode(const QString &code)
{
    const QString criteria =
        doc.sqlText(QStringLiteral("CustCode"), {{QStringLiteral("code"), code.trimmed()}});
    int id = -1;
    if (dataaccess::RemoteDCount(QStringLiteral("Customers"), criteria) == 1)
        id = dataaccess::RemoteDLookup(QStringLiteral("Customers"), QStringLiteral("Cust_id"),
                                       criteria)
                 .toInt();
    data::DataSet &h = doc.db1;
    if (!bookingInEdit(h))
        h.edit();
    h.fieldByName(u"Cust_id")->setAsInteger(id);
}

QString SalesBookingRules::custCode() const
{
    if (!doc.hasHeader() || !Q2_.isActive())
        return QString();
    return Q2_
        .lookup(QStringLiteral("Cust_id"), {doc.db1.fieldByName(u"Cust_id")->asInteger()},
                QStringLiteral("Cust_Code"))
        .toString();
}

QString SalesBookingRules::customerName() const
{
    if (!doc.hasHeader() || !Q2_.isActive())
        return QString();
    return Q2_
        .lookup(QStringLiteral("Cust_id"), {doc.db1.fieldByName(u"Cust_id")->asInteger()},
                n47::IsRightToLeft() ? QStringLiteral("Cust_name") : QStringLiteral("Cust_nameE"))
        .toString();
}

bool SalesBookingRules::findByCustomer(const QString &typed, bool byName)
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
        const QString bookings =
            doc.sqlText(QStringLiteral("OfCustomer"), {{QStringLiteral("custId"), cust}});
        if (dataaccess::RemoteDCount(doc.type().headerTable, bookings) > 0)
            transId = dataaccess::RemoteDLookup(doc.type().headerTable, QStringLiteral("Trans_id"),
                                                bookings)
                          .toInt();
    }
    if (transId != 0 && doc.db1.locate(QStringLiteral("Trans_id"), transId))
        return true;
    n47::ShowError(msg(BookMsg::NotFound));
    return false;
}

void SalesBookingRules::RecalcBookingTotals()
{
    if (m_totals)
        return;
    m_totals = true;
    const auto done = qScopeGuard([this] { m_totals = false; });
    stock::storeHeaderTotal(doc, [](data::DataSet &h) {
        if (bookMoney(h, u"Items_cost") <= Currency())
            h.fieldByName(u"Disc_a")->setAsCurrency(Currency());
    });
}

// ---- lines

void SalesBookingRules::linesOpened(DocModel &)
{
    wireLines();
}

void SalesBookingRules::wireLines()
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

void SalesBookingRules::lineDiscountChanged(bool amountChanged)
{
    if (m_busy)
        return;
    data::DataSet &l = doc.db2;
    if (l.fieldByName(u"Item_id")->asString().trimmed().isEmpty())
        return;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    SalesLineMoney m{bookMoney(l, u"Price"),
                     bookMoney(l, u"Disc_a"),
                     bookMoney(l, u"Disc_b"),
                     Currency(),
                     Currency::fromUnits(1),
                     Currency(),
                     Currency()};
    if (m.Price <= Currency())
        return;
    // The discount pair is per unit: the quantity plays no part in it.
    if (amountChanged)
        applyAmountRule(m);
    else
        applyPercentRule(m);
    l.fieldByName(u"Disc_a")->setAsCurrency(m.Disc_a);
    l.fieldByName(u"Disc_b")->setAsCurrency(m.Disc_b);
}

void SalesBookingRules::itemEntered()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(u"Item_id")->asString();
    const stock::LineItemFacts &facts = m_pricing.itemFacts(item);
    const stock::LineUnitFacts &unitFacts = m_pricing.unitFacts(item, facts.defaultUnit);
    {
        m_busy = true;
        const auto done = qScopeGuard([this] { m_busy = false; });
        l.fieldByName(u"Unit_id")->setAsInteger(facts.defaultUnit);
        // A line keeps its unit's size, so that a box reserves as a box.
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
}

void SalesBookingRules::unitChanged()
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(u"Item_id")->asString();
    const int unit = l.fieldByName(u"Unit_id")->asInteger();
    if (unit < 1 || item.trimmed().isEmpty())
        return;
    const stock::LineUnitFacts &facts = m_pricing.unitFacts(item, unit);
    if (facts.unitQty > Currency())
        l.fieldByName(u"Unit_qty")->setAsCurrency(facts.unitQty);
    l.fieldByName(u"Price")->setAsCurrency(facts.price);
}

void SalesBookingRules::lineDefaults(DocModel &)
{
    data::DataSet &l = doc.db2;
    for (const char16_t *zero : {u"Disc_a", u"Disc_b"})
        l.fieldByName(QString::fromUtf16(zero))->setAsCurrency(Currency());
    if (!doc.useExpireDate()) {
        l.fieldByName(u"Batch_id")->setAsInteger(0);
        l.fieldByName(u"Exp_date")->setAsInteger(0);
    }
    m_pricing.beginLine();
}

void SalesBookingRules::lineEditing(DocModel &)
{
    m_pricing.beginLine();
}

void SalesBookingRules::checkLine(DocModel &)
{
    data::DataSet &l = doc.db2;
    const QString item = l.fieldByName(u"Item_id")->asString();
    // The facts the line was priced with, read once for the line.
    const stock::LineItemFacts &facts = m_pricing.itemFacts(item);
    if (!stock::CheckItemExists(facts, true)) {
        emit doc.selectColumn(stock::DocColumn::Item);
        n47::Abort();
    }
    if (!stock::CheckCanSellItem(facts, true))
        n47::Abort();
    if (doc.useExpireDate() && facts.usesDate
        && (l.fieldByName(u"Batch_id")->asInteger() <= 0
            || l.fieldByName(u"Exp_date")->asInteger() <= 0))
        n47::RaiseError(msg(BookMsg::BadBatch));
    if (l.fieldByName(u"Unit_id")->asInteger() < 1)
        n47::RaiseError(msg(BookMsg::BadUnit));
    if (bookMoney(l, u"Qty") < Currency::fromUnits(1))
        n47::RaiseError(msg(BookMsg::BadQty));
    if (bookMoney(l, u"Price") < Currency())
        n47::RaiseError(msg(BookMsg::BadPrice));
    const Currency discB = bookMoney(l, u"Disc_b");
    if (discB < Currency() || discB > BookPercentBase)
        n47::RaiseError(msg(BookMsg::BadDiscount));
}

void SalesBookingRules::lineSaved(DocModel &)
{
    RecalcBookingTotals();
}

void SalesBookingRules::lineRemoved(DocModel &)
{
    // The release, the row's deletion and the header's totals are stored together.
    RecalcBookingTotals();
}

void SalesBookingRules::calcLine(DocModel &)
{
    data::DataSet &l = doc.db2;
    l.fieldByName(u"Gross")->setAsCurrency((bookMoney(l, u"Price") - bookMoney(l, u"Disc_a"))
                                           * bookMoney(l, u"Qty"));
}

SalesBookingModel::SalesBookingModel(int transId)
    : doc(SalesBookingType(), transId), rules(doc.rules)
{}

} // namespace norvane::sales

/*
 * Carries the customer rules of a sales document on top of its DocModel: db1 is the header, db2
 * the lines, and Q2_ a customer list for display lookups. Typed codes, finds and checks ask the
 * server instead of Q2_. The wire calls hang handlers on dataset fields, so a change of an amount,
 * a percent, a price or an items total recomputes the matching discount pair. Header and line
 * pairs share the busy flag, which stops the writes of one rule from starting another. open has to
 * run before a code or name can be shown, and wireHeader does nothing on a closed header.
 */
#include "client/sales/CustomerDocument.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/frames/document/DocModel.h"
#include "client/frames/document/DocumentSteps.h"
#include "client/stock/lines/SalesLinePricing.h"
#include "common/shared/FieldConvert.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/db/Dialect.h"

#include <QScopedValueRollback>

namespace norvane::sales {

using data::DataSetState;
using data::Field;

namespace {

// A new value of a money field other than the stored one.
bool changedFromStored(const Field &f)
{
    // Without an old value the field counts as changed. With 50 stored, writing 50 again answers
    // false and 55 answers true, so a rewrite of the same figure leaves the discount pair alone.
    const QVariant stored = f.oldValue();
    return !stored.isValid() || f.asCurrency() != stored.value<Currency>();
}

} // namespace

CustomerDocument::CustomerDocument(frames::document::DocModel &doc, CustomerDocMessages messages)
    : m_doc(doc), m_msg(messages)
{
    Q2_.setObjectName(QStringLiteral("Q2_"));
}

QString CustomerDocument::msg(int id) const
{
    return m_doc.msg(id);
}

void CustomerDocument::open()
{
    dataaccess::OpenQuery(Q2_, m_doc.type().provider("Q2"),
                          m_doc.sqlText(QStringLiteral("CustomerNames")));
}

void CustomerDocument::setCustCode(const QString &code)
{
    const QString criteria =
        m_doc.sqlText(QStringLiteral("CustCode"), {{QStringLiteral("code"), code.trimmed()}});
    // Exactly one match is needed: an unknown code and one shared by two customers both leave -1,
    // which checkCustomer later refuses.
    int id = -1;
    if (dataaccess::RemoteDCount(QStringLiteral("Customers"), criteria) == 1)
        id = dataaccess::RemoteDLookup(QStringLiteral("Customers"), QStringLiteral("Cust_id"),
                                       criteria)
                 .toInt();
    data::DataSet &h = m_doc.db1;
    if (!h.isEditing())
        h.edit();
    h.fieldByName(fld::Cust_id)->setAsInteger(id);
}

QString CustomerDocument::custCode() const
{
    // Without a header, or before the customer list is opened, the box gets empty text instead of
    // a lookup.
    if (!m_doc.hasHeader() || !Q2_.isActive())
        return QString();
    return Q2_
        .lookup(QStringLiteral("Cust_id"), {m_doc.db1.fieldByName(fld::Cust_id)->asInteger()},
                QStringLiteral("Cust_Code"))
        .toString();
}

QString CustomerDocument::customerName() const
{
    if (!m_doc.hasHeader() || !Q2_.isActive())
        return QString();
    return Q2_
        .lookup(QStringLiteral("Cust_id"), {m_doc.db1.fieldByName(fld::Cust_id)->asInteger()},
                n47::IsRightToLeft() ? QStringLiteral("Cust_name") : QStringLiteral("Cust_nameE"))
        .toString();
}

bool CustomerDocument::findByCustomer(const QString &typed, bool byName)
{
    // The added star makes this a prefix search: "12" becomes "12*" and finds 12, 120 and 1234.
    // Empty text leaves the bare star, which does not narrow the search.
    const QString criteria =
        m_doc.sqlText(byName ? QStringLiteral("CustByName") : QStringLiteral("CustByCode"),
                      {{QStringLiteral("pattern"),
                        db::Dialect::likePattern(typed + u'*', db::Dialect::likeWildcards)}});
    int transId = 0;
    // A lookup answers "0" for nothing: count first.
    if (dataaccess::RemoteDCount(QStringLiteral("Customers"), criteria) > 0) {
        const int cust = dataaccess::RemoteDLookup(QStringLiteral("Customers"),
                                                   QStringLiteral("Cust_id"), criteria)
                             .toInt();
        // Just one customer is tried: when the first match has no document, the search ends with
        // the not-found message even if a later match has some.
        const QString documents =
            m_doc.sqlText(QStringLiteral("OfCustomer"), {{QStringLiteral("custId"), cust}});
        if (dataaccess::RemoteDCount(m_doc.type().headerTable, documents) > 0)
            transId = dataaccess::RemoteDLookup(m_doc.type().headerTable,
                                                QStringLiteral("Trans_id"), documents)
                          .toInt();
    }
    // The document must also be among the headers held in db1, where locate makes it the current
    // one.
    if (transId != 0 && m_doc.db1.locate(QStringLiteral("Trans_id"), transId))
        return true;
    n47::ShowError(msg(m_msg.notFound));
    return false;
}

void CustomerDocument::checkCustomer()
{
    data::DataSet &h = m_doc.db1;
    const Field *custField = h.fieldByName(fld::Cust_id);
    // Null becomes -1, so an empty customer and an unknown typed code fail the same test, before
    // the server is asked for a count.
    const int cust = custField->isNull() ? -1 : custField->asInteger();
    const QString custKey =
        m_doc.sqlText(QStringLiteral("CustId"), {{QStringLiteral("custId"), cust}});
    if (cust < 1 || dataaccess::RemoteDCount(QStringLiteral("Customers"), custKey) != 1)
        m_doc.refuseHeader(m_msg.badCustomer, QStringLiteral("Cust_id"));
    if (dataaccess::RemoteDLookup(QStringLiteral("Customers"), QStringLiteral("Is_Active"),
                                  custKey)
            .toInt()
        == 0)
        m_doc.refuseHeader(m_msg.customerSuspended, QStringLiteral("Cust_id"));
    checkCommissaryActive(m_doc, m_msg.commissarySuspended);
}

void checkCommissaryActive(frames::document::DocModel &doc, int msgId)
{
    // A Comm_id of 0 means no commissary and passes. Since a lookup answers "0" for nothing, an id
    // without a row is refused like a suspended one.
    const int comm = doc.db1.fieldByName(fld::Comm_id)->asInteger();
    if (comm > 0
        && dataaccess::RemoteDLookup(
               QStringLiteral("Commissary"), QStringLiteral("Is_Active"),
               doc.sqlText(QStringLiteral("CommissaryId"), {{QStringLiteral("commId"), comm}}))
                   .toInt()
               == 0)
        doc.refuseHeader(msgId, QStringLiteral("Comm_id"));
}

void CustomerDocument::checkDiscount()
{
    data::DataSet &h = m_doc.db1;
    const Currency items = shared::FieldAsCurr(h.fieldByName(fld::Items_cost));
    const Currency discA = shared::FieldAsCurr(h.fieldByName(fld::Disc_a));
    const Currency discB = shared::FieldAsCurr(h.fieldByName(fld::Disc_b));
    // With an items total of 0, Disc_a 1 with Disc_b 0 passes, while Disc_a 1.5 or Disc_b 5 is
    // refused.
    if (items <= Currency() && (discB > Currency() || discA > Currency::fromUnits(1))) {
        h.fieldByName(fld::Net_cost)->setAsCurrency(Currency());
        h.fieldByName(fld::Disc_b)->setAsCurrency(Currency());
        m_doc.refuseHeader(m_msg.badDiscount, QStringLiteral("Disc_b"));
    }
    // Both ends are allowed: 0 and 100 pass, -1 and 100.5 do not. A negative percent without items
    // is caught here, as the test above looks for one over 0.
    if (discB < Currency() || discB > Currency::fromUnits(100))
        m_doc.refuseHeader(m_msg.badDiscount, QStringLiteral("Disc_b"));
}

void CustomerDocument::wireHeader(std::function<bool()> totalsRunning)
{
    data::DataSet &h = m_doc.db1;
    // The handlers sit on the fields of the open dataset. They replace whatever onChange these
    // four fields had, unlike wireLines, which chains.
    if (!h.isActive())
        return;
    h.fieldByName(fld::Disc_a)->onChange = [this](Field &) { headerDiscountChanged(true); };
    h.fieldByName(fld::Disc_b)->onChange = [this](Field &) { headerDiscountChanged(false); };
    // A new items total keeps the discount's percent.
    h.fieldByName(fld::Items_cost)->onChange = [this, totalsRunning](Field &f) {
        // Three cases leave the pair alone: totals being recalculated, an items total of 0 or
        // less, and the stored figure written again. Otherwise a total going from 200 to 300 at 10
        // percent lets the 10 lead and has the amount worked out anew.
        if (!totalsRunning() && f.asCurrency() > Currency() && changedFromStored(f))
            headerDiscountChanged(false);
    };
    // The callback is read when the customer changes, so it may be set after the wiring.
    h.fieldByName(fld::Cust_id)->onChange = [this](Field &) {
        if (customerChanged)
            customerChanged();
    };
}

void CustomerDocument::headerDiscountChanged(bool amountChanged)
{
    if (busy)
        return;
    // Writing Disc_a and Disc_b below fires their own handlers, which come back here and must find
    // busy set. The rollback clears it even if a write throws.
    const QScopedValueRollback<bool> done(busy, true);
    data::DataSet &h = m_doc.db1;
    const HeaderDiscount d = headerDiscount(shared::FieldAsCurr(h.fieldByName(fld::Items_cost)),
                                            {shared::FieldAsCurr(h.fieldByName(fld::Disc_a)),
                                             shared::FieldAsCurr(h.fieldByName(fld::Disc_b))},
                                            amountChanged);
    h.fieldByName(fld::Disc_a)->setAsCurrency(d.Disc_a);
    h.fieldByName(fld::Disc_b)->setAsCurrency(d.Disc_b);
}

void CustomerDocument::wireLines(std::function<void()> after)
{
    m_afterLine = std::move(after);
    data::DataSet &l = m_doc.db2;
    // The frame's handlers of these columns run first.
    const auto chain = [&l](const char16_t *name, std::function<void(Field &)> rule) {
        Field *f = l.fieldByName(QString::fromUtf16(name));
        // The old handler is copied into the new one before being replaced. Calling wireLines
        // again on the same fields would stack the rules a second time.
        f->onChange = [before = f->onChange, rule](Field &field) {
            if (before)
                before(field);
            rule(field);
        };
    };
    chain(u"Disc_a", [this](Field &) { lineDiscountChanged(true); });
    chain(u"Disc_b", [this](Field &) { lineDiscountChanged(false); });
    // A new price lets the discount amount lead and the percent follow, the reverse of a new items
    // total in the header.
    chain(u"Price", [this](Field &f) {
        if (f.asCurrency() > Currency() && changedFromStored(f))
            lineDiscountChanged(true);
    });
}

void CustomerDocument::lineDiscountChanged(bool amountChanged)
{
    if (busy)
        return;
    data::DataSet &l = m_doc.db2;
    // A line with no item yet is left alone completely: not even the after-line callback runs.
    if (l.fieldByName(fld::Item_id)->asString().trimmed().isEmpty())
        return;
    const QScopedValueRollback<bool> done(busy, true);
    // Filled by position: the price and the discount pair come from the line, while the other
    // members are fixed values and are not written back.
    SalesLineMoney m{shared::FieldAsCurr(l.fieldByName(fld::Price)),
                     shared::FieldAsCurr(l.fieldByName(fld::Disc_a)),
                     shared::FieldAsCurr(l.fieldByName(fld::Disc_b)),
                     Currency(),
                     Currency::fromUnits(1),
                     Currency(),
                     Currency()};
    // The pair is per unit: the quantity plays no part in it.
    if (m.Price > Currency()) {
        if (amountChanged)
            applyAmountRule(m);
        else
            applyPercentRule(m);
        l.fieldByName(fld::Disc_a)->setAsCurrency(m.Disc_a);
        l.fieldByName(fld::Disc_b)->setAsCurrency(m.Disc_b);
    }
    // Still under the guard, so the callback may write the pair or the price without starting
    // these rules again.
    if (m_afterLine)
        m_afterLine();
}

} // namespace norvane::sales

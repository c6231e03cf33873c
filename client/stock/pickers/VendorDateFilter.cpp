/*
 * Builds a one-row filter and keeps the chosen party's number in step with the code and name on
 * show. A pick by button or Space runs through pickVendor to setVendor, which stores the number,
 * looks up the texts and emits changed(). The date takes another path: the date box holds the
 * value itself, and its dateChanged is passed on as changed(). The side given to the constructor
 * selects the label, the picker and the table, while the rest of the row is shared.
 */
#include "client/stock/pickers/VendorDateFilter.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/management/AskForRange.h"
#include "client/foundation/management/DateBox.h"
#include "client/stock/pickers/ListPickers.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace norvane::stock {

namespace {

bool isClearKey(const QKeyEvent *k)
{
    return k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace;
}

} // namespace

VendorDateFilter::VendorDateFilter(QWidget *parent, FilterParty side)
    : QWidget(parent), m_side(side)
{
    VendorCode = new n47::Tk47EditButton(this);
    VendorCode->setObjectName(QStringLiteral("xVendorCode"));
    // Read-only, so the text cannot be typed over and drift from m_vendorId; setVendor writes
    // both.
    VendorCode->setReadOnly(true);
    VendorCode->setFixedSizeStep(0);
    VendorCode->setMinimumWidth(90);
    connect(VendorCode, &n47::Tk47EditButton::buttonClicked, this, &VendorDateFilter::pickVendor);
    VendorName = new n47::Tk47Edit(this);
    VendorName->setObjectName(QStringLiteral("xVendorName"));
    VendorName->setReadOnly(true);
    VendorName->setFixedSizeStep(0);
    DateBox = new management::DateBox(this);
    DateBox->setObjectName(QStringLiteral("xDate"));
    DateBox->setMaxLength(10);
    DateBox->setMinimumWidth(110);
    connect(DateBox, &management::DateBox::dateChanged, this, &VendorDateFilter::changed);
    // Just these two boxes are watched, and eventFilter relies on it: whatever is not VendorCode
    // is taken for the date box.
    VendorCode->installEventFilter(this);
    DateBox->installEventFilter(this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (m_side == FilterParty::Customer)
        row->addWidget(management::BiLabel(this, "LCustomer", QStringLiteral("العميل"),
                                           QStringLiteral("Customer")));
    else
        row->addWidget(management::BiLabel(this, "LVendor", QStringLiteral("المورد"),
                                           QStringLiteral("Vendor")));
    row->addWidget(VendorCode);
    row->addWidget(VendorName, 1);
    row->addWidget(
        management::BiLabel(this, "LDate", QStringLiteral("التاريخ"), QStringLiteral("Date")));
    row->addWidget(DateBox);
}

int VendorDateFilter::date() const
{
    return DateBox->Date();
}

void VendorDateFilter::setVendor(int vendorId)
{
    // Every negative number is stored as -1, so -7 also means none. 0 is a real party and goes on
    // to the lookup.
    m_vendorId = vendorId < 0 ? -1 : vendorId;
    if (m_vendorId < 0) {
        VendorCode->clear();
        VendorName->clear();
    } else {
        const bool customer = m_side == FilterParty::Customer;
        const QString table = customer ? QStringLiteral("Customers") : QStringLiteral("Vendors");
        const QString key =
            (customer ? QStringLiteral("Cust_id=%1") : QStringLiteral("Vendor_id=%1"))
                .arg(m_vendorId);
        VendorCode->setText(dataaccess::RemoteDLookup(
            table, customer ? QStringLiteral("Cust_Code") : QStringLiteral("Vendor_Code"), key));
        const QString name =
            customer ? QStringLiteral("Cust_name") : QStringLiteral("Vendor_name");
        // The name column depends on the reading direction: Vendor_name when right to left,
        // Vendor_nameE otherwise.
        VendorName->setText(
            dataaccess::RemoteDLookup(table, n47::IsRightToLeft() ? name : name + u'E', key));
    }
    emit changed();
}

void VendorDateFilter::setDate(int date)
{
    // Emits nothing itself; listeners hear of the change through the dateChanged connection made
    // in the constructor.
    DateBox->SetDate(date);
}

void VendorDateFilter::pickVendor()
{
    // PickCustomer answers a Currency, so its raw value is divided by the scale to get the whole
    // number; a cancelled -1 stays -1 and matches PickVendor's cancel value. The customer picker
    // is asked for active customers, the vendor picker for all.
    const int chosen = m_side == FilterParty::Customer
                           ? int(PickCustomer(true).raw() / Currency::Scale)
                           : PickVendor(false);
    if (chosen != -1)
        setVendor(chosen);
}

void VendorDateFilter::pickDate()
{
    DateBox->ButtonClick();
}

bool VendorDateFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *k = static_cast<QKeyEvent *>(event);
    // Keys with a modifier go on to the box untouched, so Ctrl+Backspace, for instance, does not
    // empty the filter.
    if (k->modifiers() != Qt::NoModifier)
        return false;
    if (k->key() == Qt::Key_Space) {
        watched == VendorCode ? pickVendor() : pickDate();
        // True ends the event here, so the box does not handle the same key as well.
        return true;
    }
    if (isClearKey(k)) {
        watched == VendorCode ? setVendor(-1) : setDate(0);
        return true;
    }
    return false;
}

} // namespace norvane::stock

#include "moc_VendorDateFilter.cpp"

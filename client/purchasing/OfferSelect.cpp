/*
 * Lets the user pick a purchase offer or a price request and answers its number, 0 for none. Both
 * entry points go through runPicker, which tries a scripted answer, then an already open window,
 * and only then builds, loads and runs a dialog. Each dialog loads its list once and narrows it
 * locally through a filter text made from the vendor and date boxes. The offer dialog also keeps a
 * second dataset with the lines of the current offer, read again as the list scrolls.
 */
#include "client/purchasing/OfferSelect.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/picker/Picker.h"
#include "client/stock/pickers/VendorDateFilter.h"
#include "common/shared/FieldNames.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QApplication>
#include <QVBoxLayout>

namespace norvane::purchasing {

namespace {

using clientui::ScreenTexts;

const ScreenTexts &searchOfferTexts()
{
    return ScreenTexts::of(QStringLiteral("Search_Purchase_Offer"));
}

const ScreenTexts &searchRequestTexts()
{
    return ScreenTexts::of(QStringLiteral("Search_Purchase_Offer_Req"));
}

// Checks for a closed or empty list first, so callers can use it at any time and take 0 as "no
// row".
int currentId(const data::DataSet &rows)
{
    return rows.isActive() && !rows.isEmpty() ? rows.fieldByName(fld::Trans_id)->asInteger() : 0;
}

// An open picker of that name comes to the front.
bool bringToFront(const QString &name)
{
    // Only visible windows count, so a hidden one of the same name does not block a new picker.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            w->raise();
            w->activateWindow();
            return true;
        }
    }
    return false;
}

template <typename Dialog>
int runPicker(const QString &name)
{
    // Two levels of optional: an empty outer one means no script, so the dialog runs; an empty
    // inner one is a scripted refusal and answers 0.
    if (auto scripted = frames::picker::ScriptedPick(name, {}))
        return scripted->has_value() ? (*scripted)->value(QStringLiteral("Trans_id")).toInt() : 0;
    // The call that finds the picker open answers 0 at once; the choice goes to the call that
    // opened it.
    if (bringToFront(name))
        return 0;
    // The dialog lives on the stack, so the number is read before it is destroyed. A failed load
    // has shown its error already, and no empty window follows.
    Dialog dialog;
    if (!dialog.load())
        return 0;
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : 0;
}

} // namespace

QString offerFilter(int vendorId, int date)
{
    // Vendor 0 counts as a chosen vendor here; only a negative number means none.
    const bool vendor = vendorId >= 0;
    if (!vendor && date == 0)
        return QString();
    // A date alone still asks for a vendor of 0 or more: (-1, 45000) gives "Vendor_ID>=0 and
    // Trans_date= 45000".
    if (!vendor)
        return QStringLiteral("Vendor_ID>=0 and Trans_date= %1").arg(date);
    if (date == 0)
        return QStringLiteral("Vendor_ID= %1").arg(vendorId);
    return QStringLiteral("Vendor_ID= %1 and Trans_date= %2 ").arg(vendorId).arg(date);
}

std::optional<QString> requestFilter(int vendorId, int date)
{
    // No vendor: an empty text clears the filter, while a date filters on the date alone.
    if (vendorId < 0)
        return date == 0 ? QString() : QStringLiteral("Trans_date= %1").arg(date);
    // Vendor 0 with a date acts like no vendor, but vendor 0 without a date falls through to
    // nullopt: (0, 45000) filters on the date and (0, 0) changes nothing.
    if (vendorId == 0 && date != 0)
        return QStringLiteral("Trans_date= %1").arg(date);
    return std::nullopt;
}

// ---- offers

TSearchPurchaseOffers::TSearchPurchaseOffers(QWidget *parent)
    : frames::picker::InvoiceListDialog(QStringLiteral("SearchPurchaseOffers"),
                                        searchOfferTexts().captionA(),
                                        searchOfferTexts().captionE(), true, parent),
      m_lines(std::make_unique<data::DataSet>())
{
    Filter = new stock::VendorDateFilter(this);
    connect(Filter, &stock::VendorDateFilter::changed, this, &TSearchPurchaseOffers::applyFilter);
    m_body->insertWidget(0, Filter);
    addColumn("Trans_id", QStringLiteral("رقم العرض"), QStringLiteral("Offer no."), 90);
    addColumn("Trans_date", QStringLiteral("التاريخ"), QStringLiteral("Date"), 90);
    addBiColumn("Vendor_name", "Vendor_nameE", QStringLiteral("المورد"), QStringLiteral("Vendor"),
                220);

    LinesGrid = new n47::TsDBGridMod(this);
    LinesGrid->setObjectName(QStringLiteral("LinesGrid"));
    LinesGrid->SetReadonly(true);
    // The data source belongs to the dialog, the dataset to m_lines.
    LinesGrid->SetDataSource(new data::DataSource(m_lines.get(), this));
    // The order matters: positions 1 and 3, counted from 0, are the item and unit names, and the
    // code below gives them their Arabic fields by index.
    const struct {
        const char *field;
        const char *arabic;
        const char *english;
        int width;
    } columns[] = {{"Item_id", "رقم الصنف", "Item code", 90},
                   {"ItemName_e", "اسم الصنف", "Item name", 180},
                   {"Unit_id", "رقم الوحدة", "Unit no", 60},
                   {"UnitName_e", "الوحدة", "Unit", 80},
                   {"Qty", "الكمية", "Qty", 70},
                   {"Bonus_Qty", "البونص", "Bonus", 60},
                   {"Cost", "سعر شراء الوحدة", "P. Unit Price", 90},
                   {"Disc_a", "الخصم.م", "Disc.A", 60},
                   {"Disc_b", "الخصم %", "Disc.%", 60},
                   {"Gross", "القيمة", "Gross", 90}};
    for (const auto &c : columns)
        frames::picker::addGridColumn(LinesGrid, c.field, QString::fromUtf8(c.arabic),
                                      QString::fromUtf8(c.english), c.width);
    // Goes in just before the last entry of the body and takes the spare height.
    m_body->insertWidget(m_body->count() - 1, LinesGrid, 1);
    // Each move in the list reloads the lines. The hook captures this, so the destructor has to
    // take it off.
    rows().afterScroll = [this](data::DataSet &) { showLines(); };
    applyLanguage();
    // Names follow the language like the list's vendor column.
    if (n47::Tk47Column *c = LinesGrid->Columns().Items(1))
        c->_BiDiField()->SetFieldName_a(QStringLiteral("ItemName_a"));
    if (n47::Tk47Column *c = LinesGrid->Columns().Items(3))
        c->_BiDiField()->SetFieldName_a(QStringLiteral("UnitName_a"));
}

TSearchPurchaseOffers::~TSearchPurchaseOffers()
{
    // The list's dataset belongs to the base and outlives m_lines. A scroll during the teardown
    // would otherwise call showLines on members already gone.
    rows().afterScroll = nullptr;
}

bool TSearchPurchaseOffers::load()
{
    QString error;
    if (!dataaccess::OpenQueryGetError(rows(), QStringLiteral("TSearchPurchaseOffers"),
                                       searchOfferTexts().sql(QStringLiteral("Offers")), error)) {
        n47::ShowError(objectName() + QStringLiteral(": ") + error);
        return false;
    }
    // Applies what the boxes hold now and fills the lines for the first row.
    applyFilter();
    return true;
}

void TSearchPurchaseOffers::applyFilter()
{
    // The boxes can signal a change before the list is loaded.
    if (!rows().isActive())
        return;
    // The filter is switched off while its text changes, then on again, so the rows are narrowed
    // once with the finished text.
    rows().setFiltered(false);
    rows().setFilter(offerFilter(Filter->vendorId(), Filter->date()));
    rows().setFiltered(true);
    rows().first();
    // Called directly and not left to the scroll hook, so that the lines are also cleared when the
    // filter leaves no row.
    showLines();
}

void TSearchPurchaseOffers::showLines()
{
    const int offer = currentId(rows());
    // Closing empties the grid; the lines of the previous offer would otherwise stay beside an
    // empty list.
    if (offer == 0) {
        m_lines->close();
        return;
    }
    dataaccess::OpenQuery(
        *m_lines, QStringLiteral("Search_Purchase_Offerdb2"),
        searchOfferTexts().sql(QStringLiteral("Lines"), {{QStringLiteral("offerId"), offer}}));
}

void TSearchPurchaseOffers::onOk()
{
    // The number is fixed at OK. On an empty list this accepts with 0, which the caller reads like
    // a cancel.
    m_chosen = currentId(rows());
    accept();
}

// ---- requests

TSearchPurchaseOffersRequest::TSearchPurchaseOffersRequest(QWidget *parent)
    : frames::picker::InvoiceListDialog(QStringLiteral("SearchPurchaseOffersRequest"),
                                        searchRequestTexts().captionA(),
                                        searchRequestTexts().captionE(), true, parent)
{
    // The same setup as the offer picker but without a lines grid, so there is no scroll hook to
    // remove.
    Filter = new stock::VendorDateFilter(this);
    connect(Filter, &stock::VendorDateFilter::changed, this,
            &TSearchPurchaseOffersRequest::applyFilter);
    m_body->insertWidget(0, Filter);
    addColumn("Trans_id", QStringLiteral("رقم طلب عرض السعر"), QStringLiteral("Offer  Req. no."),
              120);
    addColumn("Trans_date", QStringLiteral("التاريخ"), QStringLiteral("Date"), 90);
    applyLanguage();
}

bool TSearchPurchaseOffersRequest::load()
{
    QString error;
    if (!dataaccess::OpenQueryGetError(rows(), QStringLiteral("TSearchPurchaseOffersRequest"),
                                       searchRequestTexts().sql(QStringLiteral("Requests")),
                                       error)) {
        n47::ShowError(objectName() + QStringLiteral(": ") + error);
        return false;
    }
    applyFilter();
    return true;
}

void TSearchPurchaseOffersRequest::applyFilter()
{
    if (!rows().isActive())
        return;
    // Tested before the dataset is touched: on nullopt the old filter and the current row both
    // stay.
    const std::optional<QString> filter = requestFilter(Filter->vendorId(), Filter->date());
    if (!filter)
        return;
    rows().setFiltered(false);
    rows().setFilter(*filter);
    rows().setFiltered(true);
    rows().first();
}

void TSearchPurchaseOffersRequest::onOk()
{
    m_chosen = currentId(rows());
    accept();
}

int SelectPurchaseOffer()
{
    // The name must match the one the dialog hands to its base, since bringToFront finds an open
    // picker by it and scripted answers use it as well.
    return runPicker<TSearchPurchaseOffers>(QStringLiteral("SearchPurchaseOffers"));
}

int SelectPurchaseOfferRequest()
{
    return runPicker<TSearchPurchaseOffersRequest>(QStringLiteral("SearchPurchaseOffersRequest"));
}

} // namespace norvane::purchasing

#include "moc_OfferSelect.cpp"

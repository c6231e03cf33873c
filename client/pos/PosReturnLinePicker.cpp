/*
 * Lets the clerk choose which line of one point-of-sale sale is being returned.
 * PickReturnablePOSLine builds the dialog, has load() fill it from the server and runs it modally
 * only if there is something to show. onOk copies the current row's key and quantity into the
 * dialog before it closes, and the function hands them on after acceptance.
 */
#include "client/pos/PosReturnLinePicker.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Prompt.h"

namespace norvane::pos {

namespace {

// Names the dialog and is also the key PickReturnablePOSLine searches open windows by, so both
// uses must share one value.
const QString PickerWindowName = QStringLiteral("SalesSelectPOSItem");

const clientui::ScreenTexts &pickerTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("Sales_Select_POS_Item"));
}

} // namespace

TSalesSelectPOSItem::TSalesSelectPOSItem(int storeId, int cashierId, int saleId, QWidget *parent)
    : frames::picker::InvoiceListDialog(
        PickerWindowName, pickerTexts().captionA() + QStringLiteral(" (%1)").arg(saleId),
        pickerTexts().captionE() + QStringLiteral(" (%1)").arg(saleId), true, parent),
      m_storeId(storeId), m_cashierId(cashierId), m_saleId(saleId)
{
    addColumn("Item_id", QStringLiteral("رقم الصنف"), QStringLiteral("Item no."), 90);
    addBiColumn("ItemNameA", "ItemNameE", QStringLiteral("اسم الصنف"), QStringLiteral("Item name"),
                180);
    addColumn("Exp_date", QStringLiteral("ت.الإنتهاء"), QStringLiteral("Exp.date"), 80);
    addBiColumn("UnitNameA", "UnitNameE", QStringLiteral("الوحدة"), QStringLiteral("Unit"), 80);
    addColumn("Q", QStringLiteral("الكمية"), QStringLiteral("Qty"), 70);
    addColumn("ItemCost", QStringLiteral("التكلفة"), QStringLiteral("Cost"), 90);
    applyLanguage();
}

bool TSalesSelectPOSItem::load()
{
    try {
        if (!dataaccess::OpenQuery(
                rows(), QStringLiteral("TSalesSelectPOSItem"),
                pickerTexts().sql(QStringLiteral("Lines"),
                                  {{QStringLiteral("invoiceId"), m_saleId},
                                   {QStringLiteral("storeId"), m_storeId},
                                   {QStringLiteral("cashierId"), m_cashierId}})))
            return false;
        // An empty list is raised as an error so that it takes the same path as a failed read:
        // message shown, false returned.
        if (rows().isEmpty())
            n47::RaiseError(pickerTexts().message(1));
        rows().first();
        return true;
    } catch (const std::exception &e) {
        // A silent abort ends the load without a message.
        if (!ui::isSilentAbort(e))
            n47::ShowError(objectName() + QStringLiteral(": ") + dataaccess::errorText(e));
        return false;
    }
}

void TSalesSelectPOSItem::onOk()
{
    // Without a current row both results are zero, which the caller reads as no choice.
    const bool any = rows().isActive() && !rows().isEmpty();
    m_row = any ? short(rows().fieldByName(fld::Row_id)->asInteger()) : 0;
    m_qty = any ? rows().fieldByName(u"Q")->asCurrency() : Currency();
    accept();
}

short PickReturnablePOSLine(int storeId, int cashierId, int saleId, Currency &left)
{
    // A second call while the picker is visible leaves left untouched and answers 0.
    if (QWidget *open = clientui::FindOpenForm(PickerWindowName); open && open->isVisible()) {
        clientui::BringFormToFront(PickerWindowName);
        return 0;
    }
    TSalesSelectPOSItem picker(storeId, cashierId, saleId);
    if (!picker.load())
        return 0;
    if (picker.exec() != QDialog::Accepted)
        return 0;
    left = picker.chosenQty();
    return picker.chosenRow();
}

} // namespace norvane::pos

#include "moc_PosReturnLinePicker.cpp"

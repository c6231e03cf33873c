#pragma once
// The assets preview (TAssetsPreview, form "AssetsPreview", key "CLAsset_Preview"), opened by
// the asset card's Find: the criteria boxes over the list found (grid G on the model's ds),
// with Find [F3], Clear [Ctrl+R], User [Ctrl+U] (a menu of the users), Print Selected
// [Ctrl+P], Print List [F10] and Close [Ctrl+F, Esc]. The rules are the model's
// (AssetsPreviewModel); the window reads its boxes into criteria and asks the searches.
#include "client/custody/assets/AssetsPreviewModel.h"
#include "client/foundation/dialogs/TwinDateBoxes.h"

#include <QWidget>

class QAbstractButton;
class QMenu;

namespace n47 {
class Tk47Edit;
class Tk47EditButton;
class Tk47Label;
class TsDBGridMod;
} // namespace n47
namespace n52 {
class Tk52LookupCombo;
}

namespace norvane::custody {

class TAssetsPreview : public QWidget
{
    Q_OBJECT
public:
    explicit TAssetsPreview(QWidget *parent = nullptr);
    ~TAssetsPreview() override;

    AssetsPreviewModel &model() { return m_model; }

    // The boxes' criteria as they stand.
    AssetCriteria criteria() const;
    // A day chosen in one calendar of an end (0 from, 1 to): written into that box and its
    // label, the other calendar's box of the same end taking the converted day.
    void chooseDate(int end, bool hijri, int date);
    // A box's day (0 for none) and its label, as a choice writes them.
    void setBoxDate(n47::Tk47EditButton *box, int date);

    void find();
    void clear();
    // Rebuilds the User menu: "All users", a separator, one entry per user.
    void buildUserMenu();
    // The menu's choice: the user filter, then Find.
    void chooseUser(int userId);
    void searchEmployee();
    void searchUser();

    n47::Tk47Edit *xAsset_id = nullptr, *xAsset_name = nullptr, *xBar_code = nullptr,
                  *xSerial_id = nullptr, *xModel_id = nullptr, *xRemarks = nullptr,
                  *xInvoice_1 = nullptr;
    n52::Tk52LookupCombo *xLocation = nullptr, *xClass = nullptr, *xStatus = nullptr,
                         *xMaker = nullptr, *xDealer = nullptr;
    n47::Tk47EditButton *xDateFrom = nullptr, *xDateFromH = nullptr, *xDateTo = nullptr,
                        *xDateToH = nullptr, *xEmployee = nullptr, *xUser = nullptr;
    n47::Tk47Label *lDateFrom = nullptr, *lDateFromH = nullptr, *lDateTo = nullptr,
                   *lDateToH = nullptr;
    QAbstractButton *btnFind = nullptr, *btnClear = nullptr, *btnUser = nullptr,
                    *btnPrintSelected = nullptr, *btnPrintList = nullptr, *btnClose = nullptr;
    QMenu *UserMenu = nullptr;
    n47::TsDBGridMod *G = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showButtonStates();
    void fitColumns();

    AssetsPreviewModel m_model;
    dialogs::TwinDateBoxes m_dates;
    QVariant m_employee; // the employee chosen; it takes no part in the search
};

// The opener of the card's Find: the Open right of "CLAsset_Preview", an open preview brought
// to the front.
TAssetsPreview *OpenAssetsPreview();

} // namespace norvane::custody

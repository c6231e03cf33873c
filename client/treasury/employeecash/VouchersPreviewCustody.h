#pragma once
// The custody voucher preview (TVouchersPreviewCustody, form "VouchersPreviewCustody", key
// "CLVouchers_Preview"), opened by the custody cash book's Find: the filter panel (employee,
// voucher type and user by the general search, the custody name, Deleted, the date range in
// both calendars) over the vouchers found (grid G on the model's ds), with User [Ctrl+U] (the
// users' menu, which runs Find), Print Selected [Ctrl+P], Print List [F10], Delete (an
// adjustment), Find [F3], Clear [Ctrl+R] and Close [Esc]. The rules are the model's
// (VouchersPreviewCustodyModel); the window reads its boxes into the filter.
#include "client/foundation/dialogs/TwinDateBoxes.h"
#include "client/treasury/employeecash/VouchersPreviewCustodyModel.h"

#include <QWidget>

class QAbstractButton;
class QMenu;

namespace n47 {
class Tk47Edit;
class Tk47CheckBox;
class Tk47EditButton;
class Tk47Form;
class Tk47Label;
class TsDBGridMod;
} // namespace n47

namespace norvane::treasury {

class TVouchersPreviewCustody : public QWidget
{
    Q_OBJECT
public:
    explicit TVouchersPreviewCustody(QWidget *parent = nullptr);
    ~TVouchersPreviewCustody() override;

    VouchersPreviewCustodyModel &model() { return m_model; }

    // The boxes' filter as it stands.
    CustodyVoucherFilter filter() const;
    // A day chosen in one calendar of an end (0 from, 1 to): written into that box and its
    // label, the other calendar's box of the same end taking the converted day.
    void chooseDate(int end, bool hijri, int date);

    void FindVouchers();
    void Clear();
    // Rebuilds the user menu: "All users", a separator, one entry per user.
    QMenu *BuildUserMenu();
    // The menu's choice: the user filter, then Find (the user box keeps its text).
    void chooseUser(qint32 userId);
    void pickEmployee();
    void pickVoucherType();
    void pickUser();
    void PrintSelected();
    void PrintList();
    void Delete();

    n47::Tk47EditButton *CustomerName = nullptr, *VTypes = nullptr, *UserName = nullptr;
    n47::Tk47Edit *xCustody = nullptr;
    n47::Tk47CheckBox *chDeleted = nullptr;
    n47::Tk47EditButton *btn_From = nullptr, *btn_to = nullptr, *btn_fromH = nullptr,
                        *btn_ToH = nullptr;
    n47::Tk47Label *XFrom = nullptr, *XTo = nullptr, *XFromH = nullptr, *XToH = nullptr;
    QAbstractButton *btnUser = nullptr, *btnPrintOne = nullptr, *btnPrintAll = nullptr,
                    *btnDelete = nullptr, *btnClose = nullptr, *btnFind = nullptr,
                    *btnEmpty = nullptr;
    QMenu *UserMenu = nullptr;
    n47::TsDBGridMod *G = nullptr;
    n47::Tk47Form *Fx = nullptr;

private:
    void showButtonStates();

    VouchersPreviewCustodyModel m_model;
    int m_voucherTypeId = -1; // ChosenVoucherTypeId; -1 before a choice
    dialogs::TwinDateBoxes m_dates;
};

// The cash book's Find: with the Open right of "CLVouchers_Preview" the preview, an open one
// brought to the front; without it nothing happens (null).
TVouchersPreviewCustody *OpenCustodyVoucherPreview();

} // namespace norvane::treasury

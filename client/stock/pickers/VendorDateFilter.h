#pragma once
// The filter row of the invoice lists: the vendor's code (with its "..." picker) and name, the
// hidden vendor number, and the date (with its calendar); on the customer side the same with
// the customer (the sales invoice lists). Space in a box opens its picker; Delete or Backspace
// empties it. Every change emits changed().
#include <QWidget>

namespace n47 {
class Tk47Edit;
class Tk47EditButton;
} // namespace n47
namespace norvane::management {
class DateBox;
}

namespace norvane::stock {

// Whose code and name the row shows.
enum class FilterParty { Vendor, Customer };

class VendorDateFilter : public QWidget
{
    Q_OBJECT
public:
    explicit VendorDateFilter(QWidget *parent = nullptr, FilterParty side = FilterParty::Vendor);

    // The chosen vendor (or customer), -1 for none (vendor 0 is the general vendor, customer 0
    // the cash customer).
    int vendorId() const { return m_vendorId; }
    int date() const;
    // Puts a vendor in the boxes (-1 empties them) and emits changed().
    void setVendor(int vendorId);
    void setDate(int date);

    // The vendor picker over all vendors; a chosen vendor goes into the boxes.
    void pickVendor();
    void pickDate();

    n47::Tk47EditButton *VendorCode; // its button is btnPickVendor
    n47::Tk47Edit *VendorName;
    management::DateBox *DateBox; // its button is btnPickDate

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FilterParty m_side;
    int m_vendorId = -1;
};

} // namespace norvane::stock

#pragma once
// TSalesPost2: the live bookings not yet converted, with their customers, over the lines of the
// current one, and Convert (F5) that turns the current booking into a credit sales invoice
// (BookingConversion.h). Opening needs the Open right of "Sales_Post2", converting its Add right.
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace n47 {
class Tk47SpeedButton;
class TsDBGridMod;
} // namespace n47
namespace norvane::data {
class DataSet;
} // namespace norvane::data

namespace norvane::sales {

class TSalesPost2 : public QWidget
{
    Q_OBJECT
public:
    explicit TSalesPost2(QWidget *parent = nullptr);
    ~TSalesPost2() override;

    // OpenConversionLists: both lists; false (error shown) when they cannot be read.
    bool load();
    // Converts the current booking; the invoice made, 0 when none.
    int convert();

    data::DataSet &bookings() { return *m_bookings; }
    data::DataSet &lines() { return *m_lines; }
    // The book number question (the number prompt when empty).
    std::function<std::optional<double>(double)> askBookId;

    n47::TsDBGridMod *G = nullptr;
    n47::TsDBGridMod *G2 = nullptr;
    n47::Tk47SpeedButton *btnPost = nullptr;
    n47::Tk47SpeedButton *btnClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void openLines();
    std::unique_ptr<data::DataSet> m_bookings;
    std::unique_ptr<data::DataSet> m_lines;
};

// The command "SalesPost2" and the screen key "Sales_Post2".
void registerSalesPost2();

} // namespace norvane::sales

#pragma once
// TSalesPost: the live offers not yet converted, with their customers, over the lines of the
// current one, and Convert (F5, or a double-click) that turns the current offer into a credit
// sales invoice (OfferConversion.h). Converting needs the Add right of "Sales_Post".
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

class TSalesPost : public QWidget
{
    Q_OBJECT
public:
    explicit TSalesPost(QWidget *parent = nullptr);
    ~TSalesPost() override;

    // Opens both lists; false (error shown) when they cannot be read.
    bool load();
    // Converts the current offer; the invoice made, 0 when none.
    int convert();

    data::DataSet &offers() { return *m_offers; }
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
    std::unique_ptr<data::DataSet> m_offers;
    std::unique_ptr<data::DataSet> m_lines;
};

// The command "SalesPost" and the screen key "Sales_Post".
void registerSalesPost();

} // namespace norvane::sales

#pragma once
// TPurchaseOfferPosttoOrder: the offers that can be posted (neither deleted nor posted, with a
// stored vendor) and Convert (F5, or a double-click) that posts the current one to a purchase
// order in a store the user picks (OfferPost.h).
#include <QWidget>

#include <memory>

namespace n47 {
class Tk47SpeedButton;
class TsDBGridMod;
} // namespace n47
namespace norvane::data {
class DataSet;
class DataSource;
} // namespace norvane::data

namespace norvane::purchasing {

class TPurchaseOfferPosttoOrder : public QWidget
{
    Q_OBJECT
public:
    explicit TPurchaseOfferPosttoOrder(QWidget *parent = nullptr);
    ~TPurchaseOfferPosttoOrder() override;

    // Reads the offers and the lines of the current one; false (error shown) when they cannot
    // be read.
    bool load();
    // The posting of the current offer: rights, question 3, PickStore, the order, message 1.
    // Answers the order made, 0 when none.
    int post();

    data::DataSet &offers() { return *m_offers; }
    data::DataSet &lines() { return *m_lines; }

    n47::TsDBGridMod *G;
    n47::Tk47SpeedButton *btnPost;
    n47::Tk47SpeedButton *btnClose;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void openLines();
    std::unique_ptr<data::DataSet> m_offers;
    std::unique_ptr<data::DataSet> m_lines;
};

void registerOfferPost();

} // namespace norvane::purchasing

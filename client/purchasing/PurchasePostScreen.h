#pragma once
// TPurchasePost: the open purchase orders over the lines of the chosen one, and Post (F5) that
// turns the chosen order into a purchase invoice (PurchasePostModel).
#include "client/purchasing/PurchasePostModel.h"

#include <QWidget>

namespace n47 {
class Tk47SpeedButton;
class TsDBGridMod;
} // namespace n47
namespace norvane::data {
class DataSource;
}

namespace norvane::purchasing {

class TPurchasePost : public QWidget
{
    Q_OBJECT
public:
    explicit TPurchasePost(QWidget *parent = nullptr);
    ~TPurchasePost() override;

    // Reads the orders and the lines; false (error shown) when they cannot be read.
    bool load();
    void post();
    PurchasePostModel &model() { return m_model; }

    n47::TsDBGridMod *OrdersGrid;
    n47::TsDBGridMod *LinesGrid;
    n47::Tk47SpeedButton *btnPost;
    n47::Tk47SpeedButton *btnClose;

protected:
    // The lists are read again every time the window is activated.
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    PurchasePostModel m_model;
    data::DataSource *m_ordersSource;
    data::DataSource *m_linesSource;
};

} // namespace norvane::purchasing

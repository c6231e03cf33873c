#pragma once
// The item card (TItemEdit): the master card frame's toolbar over the items, the list of items
// on the left, the item's boxes in the middle and five pages on the right ("Menu Image", "Item
// photo", "Units", "Item assembly", "Remarks") with the units, barcodes, alternatives, assembly
// and prices grids. The rules live in ItemEditModel; this class lays out and forwards clicks.
//
//   auto *card = new TItemEdit(QStringLiteral("AB-12X"));
//   card->show();           // loads, standing on AB-12X; closes itself when the loading fails
#include "client/stock/items/ItemEditModel.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;

namespace n47 {
class Tk47Form;
class TsDBSpeedButtonMod;
class TsDBGridMod;
} // namespace n47
namespace n52 {
class Tk52MsgHolder;
}

namespace norvane::stock::items {

class TItemEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TItemEdit(const QString &itemId = QString(), QWidget *parent = nullptr);
    ~TItemEdit() override;

    ItemEditModel &model() { return m_model; }

    n47::Tk47Form *Fx = nullptr;
    n52::Tk52MsgHolder *Msg1 = nullptr;
    QMenu *Menu = nullptr;
    QTabWidget *Pages = nullptr;
    n47::TsDBGridMod *ItemsList = nullptr;
    n47::TsDBGridMod *G2 = nullptr, *GBrCode = nullptr, *G3 = nullptr, *G4 = nullptr,
                     *GPrice = nullptr;
    QLabel *imgIcon = nullptr;
    QLabel *imgPhoto = nullptr;
    QProgressBar *pbPhoto = nullptr;

    n47::TsDBSpeedButtonMod *button(int b) const { return m_buttons.value(b); }
    QWidget *box(const QString &field) const { return m_boxes.value(field.toLower()); }
    QWidget *gridBar(const QString &grid) const { return m_gridBars.value(grid); }

    // The find steps after their question was answered.
    void findCode(const QString &typed);
    void findName();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildBoxes();
    QWidget *buildPages();
    n47::TsDBGridMod *buildGrid(const char *name, data::DataSource *source,
                                const QList<QPair<QString, QString>> &columns);
    QWidget *gridWithBar(const char *title, n47::TsDBGridMod *grid, data::DataSet &ds,
                         bool addDelete, const std::function<void()> &onDelete = {});
    void addEdit(class QGridLayout *form, int row, const QString &field, int maxLength = 0);
    void addDropList(QGridLayout *form, int row, const QString &field, const QString &sqlName,
                     const QString &keyField, const QString &nameA, const QString &nameE);
    void addCheck(QGridLayout *form, int row, int column, const QString &field);
    void showState();
    void gridPick(n47::TsDBGridMod *grid);
    // Captions of plain Qt widgets (page tabs, grid buttons) in the window's language.
    void addCaption(QWidget *widget, const QString &arabic, const QString &english);
    void showCaptions();

    ItemEditModel m_model;
    QString m_requested;
    QHash<int, n47::TsDBSpeedButtonMod *> m_buttons;
    QHash<QString, QWidget *> m_boxes; // lower-case field names
    QHash<QString, QWidget *> m_gridBars;
    QList<std::tuple<QWidget *, QString, QString>> m_captions;
};

// Registers "ItemEdit" (screen key "Item_Edit"), the groups tree, the code change and their
// openers (called by registerStockScreens()).
void registerItemScreens();
// The opener: the open card brought to the front, or, with the Open right, a new card.
TItemEdit *openItemEdit(const QString &itemId = QString());

} // namespace norvane::stock::items

#pragma once
// The master card frame: the window of every master list screen, built from its row of the
// screen table. It carries the form component Fx (captions, messages, remembered position and
// size), Msg1 (the list's SQL as item 1), the toolbar whose order decides which button answers a
// key, the find menu (mID, mName), and the boxes or grid of the list, all bound to the model's
// data source ds. The rules live in MasterCardModel; this class lays out and forwards clicks.
//
//   auto *card = new MasterCard(*stock::cards::findMasterScreen("VendorEdit"));
//   card->show();            // loads: a new vendor, or closes itself when the loading fails
#include "client/frames/card/CardBoxes.h"
#include "client/frames/card/MasterCardModel.h"

#include <QHash>
#include <QWidget>

class QMenu;
class QAction;
class QBoxLayout;
class QGridLayout;
class QAbstractButton;
class QLineEdit;
class QTabWidget;

namespace n47 {
class Tk47Form;
class TsDBSpeedButtonMod;
class TsDBGridMod;
class Tk47Label;
class Tk47dbTreeView;
} // namespace n47
namespace n52 {
class Tk52MsgHolder;
}

namespace norvane::frames::card {

class CardLabels;

class MasterCard : public QWidget
{
    Q_OBJECT
public:
    // The card of the screen, opening at requestedKey (0 or an empty text: a new record, or
    // the first one).
    explicit MasterCard(const MasterScreen &screen, const QVariant &requestedKey = 0,
                        QWidget *parent = nullptr);
    ~MasterCard() override;

    MasterCardModel &model() { return m_model; }
    const MasterScreen &screen() const { return m_model.screen(); }

    n47::Tk47Form *Fx = nullptr;
    n52::Tk52MsgHolder *Msg1 = nullptr;
    QMenu *Menu = nullptr;
    QAction *mID = nullptr;
    QAction *mName = nullptr;

    // The toolbar's button, the box bound to a field, the grid (units, classes); null if none.
    n47::TsDBSpeedButtonMod *button(Button b) const { return m_buttons.value(int(b)); }
    QWidget *box(const QString &field) const { return m_boxes.value(field.toLower()); }
    n47::TsDBGridMod *grid() const { return m_grid; }
    n47::TsDBGridMod *detailGrid() const { return m_detailGrid; }
    // The side tree's view; null without a side tree.
    n47::Tk47dbTreeView *tree() const { return m_tree; }
    // The pages of a card whose boxes sit on pages; null otherwise.
    QTabWidget *pages() const { return m_pages; }
    // The operations button; null without operations.
    QAbstractButton *operations() const { return m_operations; }

    // The find (F5, F3) and go-to steps after their question was answered.
    void findCode(const QString &typed)
    {
        run([&] { m_model.findByCode(typed); });
    }
    void findName(const QString &typed)
    {
        run([&] { m_model.findByName(typed); });
    }
    void findNumber(int number)
    {
        run([&] { m_model.findByNumber(number); });
    }

protected:
    void changeEvent(QEvent *event) override;

private:
    void titlePages();
    void buildToolbar(QBoxLayout *into);
    void buildOperations(QBoxLayout *into);
    QWidget *buildBoxes(const QList<CardBox> &boxes);
    QWidget *addBox(const CardBox &b, QGridLayout *form, int row);
    void buildGrid();
    QWidget *pickedCell(QLineEdit *edit, const QString &field);
    QWidget *numberCell(QWidget *list, const CardBox &b);
    void pickInto(const QString &field);
    QWidget *buildBody();
    QWidget *buildCardBody();
    QWidget *buildPages(const QList<CardBox> &boxes);
    QWidget *buildShownGrid(int index);
    QWidget *buildDetail();
    void buildDetailPick(const DetailGrid &d, const CardLabels &texts);
    void gotoClicked();
    void findClicked();
    void askCode();
    void askName();
    void askNumber(int caption, int prompt, int from, int min);
    void showBoxStates();
    void showDetailTitle();
    void focusActivationBox();
    // Runs a click's work; a refusal was shown already, other errors are shown here.
    void run(const std::function<void()> &work);

    MasterCardModel m_model;
    QVariant m_requestedKey;
    QHash<int, n47::TsDBSpeedButtonMod *> m_buttons;
    QHash<QString, QWidget *> m_boxes; // lower-case field names
    n47::TsDBGridMod *m_grid = nullptr;
    n47::TsDBGridMod *m_detailGrid = nullptr;
    n47::Tk47Label *m_detailTitle = nullptr;
    n47::Tk47dbTreeView *m_tree = nullptr;
    QTabWidget *m_pages = nullptr;
    QAbstractButton *m_operations = nullptr;
};

} // namespace norvane::frames::card

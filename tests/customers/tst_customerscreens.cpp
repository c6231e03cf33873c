// The customers' windows offscreen on a real server: the new-customer card that EditCustomer
// shows (OK, F12, Esc, rights, a refused phone), the customer picker's "New" button, the
// customer card's area picker, the areas tree, and screenshots in both languages.
#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/TreeFillers.h"
#include "client/stock/StockScreens.h"
#include "client/frames/card/MasterCard.h"
#include "client/customers/AreaTree.h"
#include "client/customers/CustomerScreens.h"
#include "client/customers/CustNew.h"
#include "client/stock/pickers/ListPickers.h"
#include "client/frames/picker/Picker.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/generations/controls/outline/TxOutline.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace customerscreens_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::customers::EditCustomer;
using norvane::customers::TAreaTree;
using norvane::customers::TCustNew;
using norvane::data::DataSetState;

namespace {

// Runs act on the modal window of that name once it is the active modal window (polled, so
// that it works inside nested event loops); a window that never comes is a failure of the
// caller's result, and the poll ends with the test function.
void onModal(const QString &name, std::function<void(QWidget *)> act, QObject *scope)
{
    auto *timer = new QTimer(scope);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, act = std::move(act)] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w->objectName() != name || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

void press(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w, Qt::Key(key), mods);
    QCoreApplication::processEvents();
}

// Types a new customer's names into the dialog's card.
frames::card::MasterCardModel &fill(QWidget *w, const QString &name)
{
    auto *dialog = qobject_cast<TCustNew *>(w);
    frames::card::MasterCardModel &card = dialog->Card->model();
    card.field(u"Cust_name"_s)->setAsString(name);
    card.field(u"Cust_nameE"_s)->setAsString(name);
    return card;
}

// Answers the name question with the text.
void answerName(const QString &text, QObject *scope)
{
    onModal(
        u"FormAskFor"_s,
        [text](QWidget *w) {
            auto *form = qobject_cast<dialogs::TFormAskFor *>(w);
            form->F1->setText(text);
            form->btnOk->click();
        },
        scope);
}

QStringList treeLines(const TAreaTree &tree)
{
    QStringList lines;
    for (int i = 1; i <= tree.Tree->ItemCount(); ++i)
        lines << QString(tree.Tree->Items(i)->Level() - 1, u'.') + tree.Tree->Items(i)->Text();
    return lines;
}

} // namespace

class tst_customerscreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        stock::registerStockScreens();
        customers::registerCustomerScreens();
    }
    void initTestCase_data() { test::addEngineRows(); }
    void editCustomer();
    void pickerNewAndAreaPicker();
    void areaTree();
};

void tst_customerscreens::editCustomer()
{
    NV_CUSTOMER_SESSION(server, s);
    QObject scope;

    // Save, then OK answers the saved customer.
    onModal(
        u"CustNew"_s,
        [](QWidget *w) {
            auto &card = fill(w, u"Dialog customer"_s);
            QVERIFY(test::post(card.dataSet()));
            press(qobject_cast<TCustNew *>(w)->Card->box(u"Cust_name"_s), Qt::Key_F12);
        },
        &scope);
    QCOMPARE(EditCustomer(), Currency::fromUnits(1));
    QCOMPARE(s.stored(1, "Cust_nameE"), u"Dialog customer"_s);

    // F12 on a customer still being typed answers 0 and saves nothing; the card shows the
    // "Max. credits" label. Screenshots of the dialog in both languages.
    QString creditsLabel;
    onModal(
        u"CustNew"_s,
        [&creditsLabel](QWidget *w) {
            fill(w, u"Unsaved"_s);
            auto *card = qobject_cast<TCustNew *>(w)->Card.data();
            QCOMPARE(card->model().dataSet().state(), DataSetState::Insert);
            QVERIFY(!card->button(frames::card::Button::Close));
            for (auto *label : card->findChildren<QLabel *>())
                if (label->text() == u"Max. credits"_s)
                    creditsLabel = label->text();
            w->resize(760, 900);
            QVERIFY(!test::saveScreenshots(w, u"CustNew"_s).contains(QString()));
            press(card->box(u"Cust_name"_s), Qt::Key_F12);
        },
        &scope);
    QCOMPARE(EditCustomer(), Currency());
    QCOMPARE(creditsLabel, u"Max. credits"_s);
    QCOMPARE(s.server.count(u"Customers"_s), 2);

    // Esc answers -1, also while a customer is being typed.
    onModal(
        u"CustNew"_s,
        [](QWidget *w) {
            fill(w, u"Dropped"_s);
            press(qobject_cast<TCustNew *>(w)->Card->box(u"Cust_name"_s), Qt::Key_Escape);
        },
        &scope);
    QCOMPARE(EditCustomer(), Currency::fromUnits(-1));
    QCOMPARE(s.server.count(u"Customers"_s), 2);

    // A phone the column cannot hold is refused by the database: the card shows its message.
    if (test::currentEngine() == db::Engine::PostgreSQL) {
        s.prompts.clear();
        onModal(
            u"CustNew"_s,
            [](QWidget *w) {
                auto &card = fill(w, u"Long phone"_s);
                card.field(u"Phone_1"_s)->setAsString(u"0123456789-1234"_s + u'5');
                test::post(card.dataSet());
                qobject_cast<TCustNew *>(w)->CancelClick();
            },
            &scope);
        QCOMPARE(EditCustomer(), Currency::fromUnits(-1));
        QCOMPARE(s.prompts.boxTexts().size(), 1);
        QVERIFY(s.prompts.boxTexts().first().startsWith(u"Error: "_s));
        QCOMPARE(s.server.count(u"Customers"_s), 2);
    }

    // Without the Edit right: the permission box, and no dialog.
    s.rights(u"Cust_Edit"_s, true, true, false, true);
    s.prompts.clear();
    bool shown = false;
    onModal(
        u"CustNew"_s,
        [&shown](QWidget *w) {
            shown = true;
            qobject_cast<QDialog *>(w)->reject();
        },
        &scope);
    QCOMPARE(EditCustomer(), Currency::fromUnits(-1));
    QCoreApplication::processEvents();
    QVERIFY(!shown);
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"You do not have permission to do this task"_s});
}

void tst_customerscreens::pickerNewAndAreaPicker()
{
    NV_CUSTOMER_SESSION(server, s);
    QObject scope;

    // The picker's "New": the customer saved in the new-customer card is the picker's answer.
    onModal(
        u"FormSelectCust"_s,
        [](QWidget *w) {
            auto *btnNew = w->findChild<QAbstractButton *>(u"btnNew"_s);
            QVERIFY(btnNew);
            btnNew->click();
        },
        &scope);
    onModal(
        u"CustNew"_s,
        [](QWidget *w) {
            auto &card = fill(w, u"From picker"_s);
            QVERIFY(test::post(card.dataSet()));
            qobject_cast<TCustNew *>(w)->btnOk->click();
        },
        &scope);
    QCOMPARE(stock::PickCustomer(false), Currency::fromUnits(1));
    QCOMPARE(s.stored(1, "Cust_name"), u"From picker"_s);

    // The card's area: Space in its box opens the area picker, which takes leaf areas only;
    // the chosen area puts the record into edit and shows its name.
    auto *card = new customers::TCustEdit(Currency::fromUnits(1));
    card->show();
    QCoreApplication::processEvents();
    QCOMPARE(card->model().currentId(), 1);
    frames::picker::ScopedPickerAnswers answers;
    answers.push({{u"Area_id"_s, 2}});
    press(card->box(u"Area_id"_s), Qt::Key_Space);
    QCOMPARE(answers.calls().size(), 1);
    QCOMPARE(answers.calls().first().picker, u"FormSelectArea"_s);
    QCOMPARE(answers.calls().first().arguments, QVariantList{int(stock::RefuseMain)});
    QCOMPARE(card->model().dataSet().state(), DataSetState::Edit);
    QCOMPARE(card->model().field(u"AreaName"_s)->asString(), u"Olaya"_s);
    card->model().field(u"Acc_Debits"_s)->setAsCurrency(Currency::fromUnits(250));
    // The address box takes 150 characters, the remarks box 300.
    auto *address = qobject_cast<QPlainTextEdit *>(card->box(u"Address"_s));
    address->insertPlainText(QString(160, u'a'));
    QCOMPARE(address->toPlainText().size(), 150);
    auto *remarks = qobject_cast<QPlainTextEdit *>(card->box(u"Remarks"_s));
    remarks->insertPlainText(QString(310, u'r'));
    QCOMPARE(remarks->toPlainText().size(), 300);
    card->resize(760, 900);
    QVERIFY(!test::saveScreenshots(card, u"CustEdit"_s).contains(QString()));
    QVERIFY(test::post(card->model().dataSet()));
    QCOMPARE(s.stored(1, "Area_id"), u"2"_s);
    QCOMPARE(s.stored(1, "Address").size(), 150);
    QCOMPARE(s.debits(1), Currency::fromUnits(250));
    delete card;
}

void tst_customerscreens::areaTree()
{
    NV_CUSTOMER_SESSION(server, s);
    db::Connection &c = server.db.connection();
    c.exec(u"DELETE FROM Areas"_s);
    QObject scope;
    auto *tree = new TAreaTree;
    tree->show();
    QCoreApplication::processEvents();
    QCOMPARE(tree->Tree->ItemCount(), 0);

    // F4 on an empty tree adds a top-level area (Parent_id NULL).
    answerName(u"Riyadh"_s, &scope);
    press(tree->Tree, Qt::Key_F4);
    QCOMPARE(treeLines(*tree), QStringList{u"1: Riyadh"_s});
    QVERIFY(test::scalar(c, u"SELECT Parent_id FROM Areas WHERE Area_id = 1"_s).isNull());
    // F4 adds under the selected area, Shift+F4 at the top.
    answerName(u"Olaya"_s, &scope);
    press(tree->Tree, Qt::Key_F4);
    answerName(u"Tahlia"_s, &scope);
    press(tree->Tree, Qt::Key_F4);
    answerName(u"Jeddah"_s, &scope);
    press(tree->Tree, Qt::Key_F4, Qt::ShiftModifier);
    QVERIFY(tree->addArea(1, u"Riyadh East"_s));
    // The three-level tree loads whole on both engines.
    const QStringList whole{u"1: Riyadh"_s, u".2: Olaya"_s, u"..3: Tahlia"_s, u".5: Riyadh East"_s,
                            u"4: Jeddah"_s};
    QCOMPARE(treeLines(*tree), whole);
    QCOMPARE(tree->selectedId(), 5);

    // A duplicate name shows the server's message and leaves the tree as it was.
    s.prompts.clear();
    QVERIFY(!tree->addArea(0, u"riyadh"_s));
    QCOMPARE(s.prompts.boxTexts().size(), 1);
    QCOMPARE(treeLines(*tree), whole);

    // Renaming (Ctrl+E) keeps the number and the place.
    QVERIFY(tree->selectId(2));
    answerName(u"Olaya District"_s, &scope);
    press(tree->Tree, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(treeLines(*tree).at(1), u".2: Olaya District"_s);
    QCOMPARE(tree->selectedId(), 2);

    // An area with children, or one a customer names, cannot be deleted.
    s.prompts.clear();
    press(tree->Tree, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(s.prompts.boxTexts().last(),
             u"Can't delete this node because it has children. Please delete children first."_s);
    c.exec(u"INSERT INTO Customers (Cust_id, Cust_Code, Cust_name, Cust_nameE, Area_id)"
           " VALUES (3, 'C3', 'c', 'c', 4)"_s);
    QVERIFY(tree->selectId(4));
    QVERIFY_THROWS_EXCEPTION(n47::EAbort, tree->deleteSelected());
    QCOMPARE(s.prompts.boxTexts().last(),
             u"Can't delete this record because it is already deployed."_s);
    // After a sub-area is deleted (with Yes), its parent is selected.
    QVERIFY(tree->selectId(3));
    s.prompts.answerYes = true;
    s.prompts.clear();
    QVERIFY(tree->deleteSelected());
    QVERIFY(s.prompts.texts().first().startsWith(
        u"Attempt to delete the following branch:3: Tahlia"_s));
    QCOMPARE(tree->selectedId(), 2);
    QCOMPARE(server.count(u"Areas"_s), 4);

    // Finding: "*" stands for any text; the first area by number is selected.
    QVERIFY(tree->selectId(4));
    QVERIFY(tree->findArea(u"Riy*"_s));
    QCOMPARE(tree->selectedId(), 1);
    QVERIFY(tree->findArea(u"*East"_s));
    QCOMPARE(tree->selectedId(), 5);
    QVERIFY(!tree->findArea(u"Dammam"_s));
    QCOMPARE(s.prompts.boxTexts().last(), u"Not matched name found."_s);
    QCOMPARE(tree->selectedId(), 5);

    // Printing runs the areas report's command.
    int printed = 0;
    printing::registerPrintRep400_([&printed] { ++printed; });
    press(tree->Tree, Qt::Key_F10);
    printing::registerPrintRep400_({});
    QCOMPARE(printed, 1);

    // A collapsed branch stays collapsed over a reload; a row whose parent is missing is told
    // and left out.
    QVERIFY(tree->selectId(1));
    tree->Tree->Items(tree->Tree->SelectedItem())->Collapse();
    c.exec(u"INSERT INTO Areas (Area_id, Area_name, Parent_id) VALUES (9, 'Orphan', 77)"_s);
    s.prompts.clear();
    tree->reload();
    QCOMPARE(s.prompts.texts(), QStringList{u"77: Not found"_s});
    QVERIFY(!treeLines(*tree).join(u'|').contains(u"Orphan"_s));
    QVERIFY(!tree->Tree->Items(tree->Tree->SelectedItem())->Expanded());
    QCOMPARE(tree->selectedId(), 1);
    c.exec(u"DELETE FROM Areas WHERE Area_id = 9"_s);
    tree->reload();

    // Without the Add right Shift+F4 shows the permission box and asks nothing; without the
    // Open right the opener shows it and opens nothing.
    s.rights(u"Area_Tree"_s, true, false, true, true);
    s.prompts.clear();
    press(tree->Tree, Qt::Key_F4, Qt::ShiftModifier);
    QCOMPARE(s.prompts.boxTexts(), QStringList{u"You do not have permission to do this task"_s});
    QCOMPARE(server.count(u"Areas"_s), 4);
    s.rights(u"Area_Tree"_s, false, true, true, true);
    tree->hide();
    tree->setObjectName(u"AreaTreeShown"_s);
    QVERIFY(!customers::openAreaTree());
    QCOMPARE(s.prompts.boxTexts().size(), 2);
    tree->setObjectName(u"AreaTree"_s);
    tree->Tree->FullExpand();
    tree->resize(480, 420);
    QVERIFY(!test::saveScreenshots(tree, u"AreaTree"_s).contains(QString()));
    delete tree;
}

} // namespace customerscreens_test

NV_TEST_MAIN(customerscreens_test::tst_customerscreens)
#include "tst_customerscreens.moc"

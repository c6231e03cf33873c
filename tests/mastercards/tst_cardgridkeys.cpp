// The units list's grid typed into with the keyboard only, offscreen on a real server: Add, Tab
// from cell to cell, the names typed, Save with the last cell still in its editor; Tab from a
// row's last cell goes on to the next row.
#include "client/frames/card/MasterCard.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/mastercards/CardFixture.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace cardgridkeys_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using norvane::data::DataSetState;
using norvane::frames::card::MasterCard;
using norvane::stock::cards::findMasterScreen;

namespace {

QWidget *focused()
{
    return QApplication::focusWidget();
}

void press(int key)
{
    QVERIFY2(focused(), "no control has the focus");
    QTest::keyClick(focused(), Qt::Key(key));
}

// Types the characters as the keyboard sends them (any script).
void type(const QString &text)
{
    QVERIFY2(focused(), "no control has the focus");
    for (QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focused(), &key);
    }
}

QString fieldOfCell(const n47::TsDBGridMod *grid)
{
    const int column = grid->DataColumn(grid->currentIndex().column());
    return column < 0 ? QString() : grid->Columns().Items(column)->_BiDiField()->FieldName_a();
}

} // namespace

class tst_cardgridkeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }

    void typedRowIsSaved()
    {
        NV_STOCK_SCREEN_SERVER(server);
        test::CardSession s(server);
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO LUnit (Item_id, Name_a, Name_e) VALUES (1, 'حبة', 'Piece')"));
        QPointer<MasterCard> card =
            new MasterCard(*findMasterScreen(QStringLiteral("ListUnits")), 0);
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card));
        QApplication::setActiveWindow(card);
        n47::TsDBGridMod *grid = card->grid();
        QVERIFY(grid);
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());

        press(Qt::Key_F4);
        QCOMPARE(card->model().dataSet().state(), DataSetState::Insert);
        QVERIFY(grid->hasFocus() || grid->isAncestorOf(focused()));
        QCOMPARE(fieldOfCell(grid), u"Item_id"_s);
        // The number is given on save; Tab goes on to the names.
        press(Qt::Key_Tab);
        QCOMPARE(fieldOfCell(grid), u"Name_a"_s);
        type(u"كرتون"_s);
        QVERIFY(qobject_cast<QLineEdit *>(grid->OpenEditor()));
        press(Qt::Key_Tab);
        QCOMPARE(fieldOfCell(grid), u"Name_e"_s);
        type(u"Carton"_s);
        QVERIFY(grid->OpenEditor());
        press(Qt::Key_F12);
        QCOMPARE(card->model().dataSet().state(), DataSetState::Browse);
        QCOMPARE(test::scalar(server.db.connection(),
                              u"SELECT Name_e FROM LUnit WHERE Name_a = 'كرتون'"_s)
                     .toString(),
                 u"Carton"_s);
        QCOMPARE(test::scalar(server.db.connection(), u"SELECT COUNT(*) FROM LUnit"_s).toInt(), 2);
        QCOMPARE(s.prompts.boxTexts(), QStringList());

        // From the last cell of the first row Tab goes to the first cell of the second.
        grid->setCurrentIndex(grid->GridModel()->index(0, grid->ModelColumn(2)));
        QCOMPARE(fieldOfCell(grid), u"Name_e"_s);
        press(Qt::Key_Tab);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(fieldOfCell(grid), u"Item_id"_s);
        delete card;
    }
};

} // namespace cardgridkeys_test

NV_TEST_MAIN(cardgridkeys_test::tst_cardgridkeys)
#include "tst_cardgridkeys.moc"

// The item screens offscreen on a real server: the type icon picker (boxes, marker, Ok, Cancel,
// "Add Icon" and a folder with a gap), the item card's pages, the groups tree and the code
// change screen, with screenshots in English and Arabic.
#include "client/stock/items/GroupsTree.h"
#include "client/stock/items/ItemCodeChange.h"
#include "client/stock/items/ItemEdit.h"
#include "client/stock/items/ItemIconPicker.h"
#include "client/stock/items/ItemIcons.h"
#include "library/components/dataaware/DbLists.h"
#include "tests/items/ItemCardSeed.h"
#include "tests/mastercards/CardFixture.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace itemscreens_test {

using namespace norvane;
using namespace Qt::StringLiterals;
using namespace norvane::stock::items;

namespace {

// Icons 1 to n: coloured squares with their number.
void writeIcons(int n)
{
    QDir().mkpath(itemIconFolder());
    for (int i = 1; i <= n; ++i) {
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(QColor::fromHsv((i * 37) % 360, 180, 220));
        QPainter p(&icon);
        p.drawText(icon.rect(), Qt::AlignCenter, QString::number(i));
        p.end();
        QVERIFY(QImageWriter(itemIconFile(i), "ico").write(icon));
    }
}

// Presses the button of that name in the modal window once it shows.
void pressInModal(const char *button)
{
    QTimer::singleShot(0, [button] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        auto *b = modal->findChild<QPushButton *>(QString::fromLatin1(button));
        QVERIFY(b);
        b->click();
    });
}

} // namespace

class tst_itemscreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void iconPicker();
    void screens();
};

void tst_itemscreens::iconPicker()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the picker reads files only");
    NV_CARD_SESSION(server, s);
    writeIcons(20);

    {
        TSelectUnitImage picker(12);
        picker.resize(300, 400);
        QCOMPARE(picker.boxes().size(), 20);
        for (int i = 0; i < 20; ++i) {
            QLabel *b = picker.boxes().at(i);
            QCOMPARE(b->property("iconNumber").toInt(), i + 1);
            QCOMPARE(b->size(), QSize(48, 48));
            QVERIFY(!b->pixmap().isNull());
            if (i > 0) { // reading order: right of the one before, or on a lower row
                const QLabel *prior = picker.boxes().at(i - 1);
                QVERIFY(b->y() > prior->y() || (b->y() == prior->y() && b->x() > prior->x()));
            }
        }
        QVERIFY(picker.marker()->isVisibleTo(&picker));
        QCOMPARE(picker.marker()->geometry(), picker.box(12)->geometry().adjusted(-4, -4, 4, 4));
        QCOMPARE(picker.chosen(), 0);
        picker.choose(3);
        QCOMPARE(picker.marker()->geometry(), picker.box(3)->geometry().adjusted(-4, -4, 4, 4));
        test::saveScreenshots(&picker, u"ItemIconPicker"_s);
    }

    // Ok without a click: true and 0; Cancel: false and the number kept.
    int number = 12;
    pressInModal("btnOk");
    QVERIFY(PickItemIcon(number));
    QCOMPARE(number, 0);
    number = 12;
    pressInModal("btnCancel");
    QVERIFY(!PickItemIcon(number));
    QCOMPARE(number, 12);

    // "Add Icon" from a 300 x 200 picture: Item_00021.ico of 32 x 32, shown as icon 21.
    const QString photo = QDir(itemIconFolder()).filePath(u"../photo.png"_s);
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(photo));
    TSelectUnitImage picker(0);
    QCOMPARE(picker.addIconFrom(photo), 21);
    QCOMPARE(s.prompts.last().text, u"Done"_s);
    QImageReader written(itemIconFile(21));
    QCOMPARE(written.format(), QByteArray("ico"));
    QCOMPARE(written.read().size(), QSize(32, 32));
    QCOMPARE(picker.boxes().size(), 21);
    QVERIFY(picker.box(21) && !picker.box(21)->pixmap().isNull());
    // A picture that cannot be read writes nothing.
    QCOMPARE(picker.addIconFrom(u"/nonexistent/photo.png"_s), 0);
    QVERIFY(!QFile::exists(itemIconFile(22)));

    // A gap in the numbers: the others keep their numbers, the next one follows the highest.
    QVERIFY(QFile::remove(itemIconFile(5)));
    TSelectUnitImage gap(6);
    QCOMPARE(gap.boxes().size(), 20);
    QVERIFY(!gap.box(5));
    QCOMPARE(gap.boxes().at(4)->property("iconNumber").toInt(), 6);
    QCOMPARE(gap.addIconFrom(photo), 22);
    QVERIFY(QFile::exists(itemIconFile(21)));
}

void tst_itemscreens::screens()
{
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("the screens look the same on both engines");
    NV_CARD_SESSION(server, s);
    test::seedItemCard(server.db.connection());
    writeIcons(6);

    // The card opens at the item; its five pages in both languages.
    QPointer<TItemEdit> card = openItemEdit(u"AB-12X"_s);
    QVERIFY(card);
    QCOMPARE(card->model().currentCode(), u"AB-12X"_s);
    QCOMPARE(card->model().units().recordCount(), 2);
    QVERIFY(!card->imgIcon->pixmap().isNull());
    QCOMPARE(openItemEdit(), card.data()); // a second opening brings it to the front
    card->resize(1180, 620);
    const char *pages[] = {"Icon", "Photo", "Units", "Assembly", "Remarks"};
    for (int i = 0; i < 5; ++i) {
        card->Pages->setCurrentIndex(i);
        const QStringList files =
            test::saveScreenshots(card, u"ItemEdit_"_s + QLatin1String(pages[i]));
        QVERIFY(!files.contains(QString()));
    }
    // The icon of a missing file shows nothing and no error.
    QVERIFY(card->model().locate(u"B1"_s));
    QVERIFY(card->imgIcon->pixmap().isNull());
    delete card;

    // Without the Open right the card does not open.
    s.rights(u"Item_Edit"_s, false, true, true, true);
    QVERIFY(!openItemEdit());
    s.rights(u"Item_Edit"_s, true, true, true, true);

    QPointer<TGroupsTree> tree = openGroupsTree();
    QVERIFY(tree);
    QCOMPARE(tree->GroouptreeList->topLevelItemCount(), 1);
    QVERIFY(tree->model().dataSet().locate(u"Group_id"_s, 4));
    QVERIFY(!tree->imgIcon->pixmap().isNull());
    tree->resize(640, 400);
    QVERIFY(!test::saveScreenshots(tree, u"GroupsTree"_s).contains(QString()));
    delete tree;

    QPointer<TsecItemID> change = openItemCodeChange();
    QVERIFY(change);
    change->CurItemID->setText(u"AB-12X"_s);
    change->NewItemID->setText(u"AB-12X"_s);
    QCOMPARE(change->ok(), int(CodeChangeMsg::SameCode));
    QCOMPARE(s.prompts.last().text, u"New Item code equals Old Item Code."_s);
    QVERIFY(!test::saveScreenshots(change, u"ChangeItemID"_s).contains(QString()));
    change->NewItemID->setText(u"ZZ-1"_s);
    QCOMPARE(change->ok(), int(CodeChangeMsg::Changed));
    QCOMPARE(s.prompts.last().text, u"Item Code is Changed Successfully."_s);
    QTRY_VERIFY(!change);
}

} // namespace itemscreens_test

NV_TEST_MAIN(itemscreens_test::tst_itemscreens)
#include "tst_itemscreens.moc"

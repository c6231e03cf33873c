// The glyph file chosen for a button, with glyph files made in a temporary home.
#include "common/theme/ButtonGlyphs.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QtTest/QtTest>

namespace buttonglyphs_test {

using namespace norvane::theme;

// rules() checks the table that BuildButtonImageRules() fills; findGlyph() checks the lookup in
// that table against files on disk. Both set the program home before building the rules, because
// each rule's file name is a full path below it.
class tst_ButtonGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void rules()
    {
        norvane::test::TestHome home;
        n47::SetProgramHome(home.path());
        TarrButtonImgs rules;
        BuildButtonImageRules(rules);
        BuildButtonImageRules(rules); // emptied first
        // 44 after two calls, not 88, since the second call starts from an empty list.
        QCOMPARE(rules.bimgs.size(), 44);
        QCOMPARE(rules.bimgs.first().btnName, QStringLiteral("btnpay"));
        QCOMPARE(rules.bimgs.first().filename,
                 n47::ProgPath() + QStringLiteral("Graphics/Buttons/payment.bmp"));
        // The odd spelling is part of the button's name: findGlyph_data() looks up the same text,
        // and correcting it in one place only would break the match.
        QCOMPARE(rules.bimgs.at(22).btnName, QStringLiteral("btnDeletaAllItems"));
        QCOMPARE(rules.bimgs.last().btnName, QStringLiteral("btnChangeAll"));
        QCOMPARE(int(rules.bimgs.at(6).ActionType), int(atAdd));
        QCOMPARE(int(rules.bimgs.at(32).ButtonType_Alpha), int(atPrior));
        TarrButtonImgs one;
        AddButtonImageRule(one, QStringLiteral("x.bmp"), QStringLiteral("btnX"), QString(), atEdit,
                           true, true);
        // The call passes atEdit as its action, yet ButtonType_Alpha must come out as
        // atUserOnClick: the one is not copied into the other.
        QCOMPARE(int(one.bimgs.first().ButtonType_Alpha), int(atUserOnClick));
    }

    // actionFirst lets the action's own glyph decide before the rules for names are tried. An
    // empty glyph column means that no file may be found.
    void findGlyph_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("actionFirst");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QStringList>("missing"); // glyph files not made
        QTest::addColumn<QString>("glyph");       // expected file name, empty for none
        const QStringList none;
        // The name begins with btnAdd, but the action is asked first and wins. Previous points
        // left here and, in the next row, to the other side, where it takes Next.bmp.
        QTest::newRow("prior, left to right")
            << "btnAddX" << int(atPrior) << true << false << none << "left.bmp";
        QTest::newRow("prior, right to left")
            << "btnAddX" << int(atPrior) << true << true << none << "Next.bmp";
        QTest::newRow("btnAddItem")
            << "btnAddItem" << int(atUserOnClick) << false << false << none << "Add.bmp";
        QTest::newRow("btnDeletaAllItems") << "btnDeletaAllItems" << int(atUserOnClick) << false
                                           << false << none << "deleteAll.bmp";
        // The rule's text may stand in the middle of a button's name.
        QTest::newRow("Close") << "frmCloseWindow" << int(atUserOnClick) << false << false << none
                               << "Exit.bmp";
        QTest::newRow("excluded name")
            << "btnDelivery_Receipt" << int(atUserOnClick) << false << false << none << "";
        // The exclusion holds only for the lookup by name; with the action first, the same button
        // does get a glyph.
        QTest::newRow("excluded name, action glyph")
            << "btnDelivery_Receipt" << int(atSave) << true << false << none << "save.bmp";
        // The rule applies, but its file is not there: the result is empty and no other glyph
        // takes its place.
        QTest::newRow("rule's file missing") << "mnuPrintAll" << int(atUserOnClick) << false
                                             << false << QStringList{"Print.bmp"} << "";
        QTest::newRow("edit without a rule")
            << "grdLines" << int(atEdit) << true << false << none << "";
        // The result must carry the file's name as it stands on disk.
        QTest::newRow("file of other case")
            << "btndownX" << int(atUserOnClick) << false << false << none << "downn.bmp";
    }
    void findGlyph()
    {
        QFETCH(QString, name);
        QFETCH(int, action);
        QFETCH(bool, actionFirst);
        QFETCH(bool, rightToLeft);
        QFETCH(QStringList, missing);
        QFETCH(QString, glyph);
        norvane::test::TestHome home;
        n47::SetProgramHome(home.path());
        // The path ends with a separator, as file names are appended to it directly.
        const QString folder = ButtonGlyphFolder();
        QVERIFY(QDir().mkpath(folder));
        // The files as an installation ships them; one spelled in another case.
        const QStringList files = {"left.bmp",  "Next.bmp",  "Add.bmp",   "deleteAll.bmp",
                                   "Exit.bmp",  "save.bmp",  "Print.bmp", "Delete2.bmp",
                                   "downn.bmp", "First.bmp", "Last.bmp"};
        for (const QString &file : files) {
            if (missing.contains(file))
                continue;
            QFile f(folder + file);
            // Opening for writing creates an empty file, which is enough: the test compares paths
            // and loads no picture.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Remembered so that the direction can be put back right after the lookup, before the
        // compare, which leaves the function on a mismatch.
        const bool wasRightToLeft = n47::IsRightToLeft();
        const norvane::test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft,
                                                    rightToLeft);
        TarrButtonImgs rules;
        BuildButtonImageRules(rules);
        const QString found = FindButtonGlyph(rules, name, TxActionType(action), actionFirst);
        direction.set(wasRightToLeft);
        // With no glyph expected the result must be fully empty, not the bare folder path.
        QCOMPARE(found, glyph.isEmpty() ? QString() : folder + glyph);
    }
};

} // namespace buttonglyphs_test

NV_TEST_GUILESS_MAIN(buttonglyphs_test::tst_ButtonGlyphs)
#include "tst_buttonglyphs.moc"

/*
 * Exercises the text form of a font, its conversion to and from QFont, and arithmetic on TColor
 * numbers whose low byte is red. Font checks go through FontToStr and StrToFont in turn, so a
 * field lost in either direction shows up. Slots with a _data partner run once per table row.
 * Expected system colours come from the live palette, so they hold under different desktop themes.
 */
#include "library/components/fontcolor/FontColor.h"
#include "tests/support/TestMain.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

namespace fontcolor_test {

using namespace n47;

class TestFontColor : public QObject
{
    Q_OBJECT
private slots:
    void fontToStr()
    {
        TxFontSpec f;
        f.Name = QStringLiteral("Tahoma");
        f.Charset = 178;
        f.Size = 10;
        f.Color = 0;
        f.Bold = true;
        QCOMPARE(FontToStr(f), QStringLiteral("Tahoma,178,10,0,T,F,F,F"));
        QCOMPARE(StrToFont(FontToStr(f)), f);
        TxFontSpec all = f;
        all.Italic = all.Underline = all.StrikeOut = true;
        // As 32 bits this is 0xFF000008: -16777216 + 8. The FF top byte must survive as a negative
        // decimal in the text.
        all.Color = -16777208;
        QCOMPARE(FontToStr(all), QStringLiteral("Tahoma,178,10,-16777208,T,T,T,T"));
        QCOMPARE(StrToFont(FontToStr(all)), all);
    }

    void strToFontStopsAtABadField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("back");
        QTest::newRow("empty") << "" << FontToStr(TxFontSpec());
        QTest::newRow("blank") << "   " << FontToStr(TxFontSpec());
        // Parsing ends at the first unreadable field and the rest keep their defaults: charset 1,
        // size 8, colour -16777208, and no styles despite the four T marks.
        QTest::newRow("bad charset") << "Arial,x,10,0,T,T,T,T"
                                     << "Arial,1,8,-16777208,F,F,F,F";
        QTest::newRow("bad size") << "Arial,178,ten,0,T,T,T,T"
                                  << "Arial,178,8,-16777208,F,F,F,F";
        QTest::newRow("missing colour") << "Arial,178,12"
                                        << "Arial,178,12,-16777208,F,F,F,F";
        QTest::newRow("styles missing") << "Arial,0,9,255"
                                        << "Arial,0,9,255,F,F,F,F";
        // A style is set by capital T alone. Another letter counts as false but does not end the
        // parse, so the second and fourth styles still apply.
        QTest::newRow("lower t is not set") << "Arial,0,9,255,t,T,F,T"
                                            << "Arial,0,9,255,F,T,F,T";
    }
    void strToFontStopsAtABadField()
    {
        QFETCH(QString, text);
        QFETCH(QString, back);
        QCOMPARE(FontToStr(StrToFont(text)), back);
    }

    void qfontConversion()
    {
        TxFontSpec f = StrToFont(QStringLiteral("Courier New,0,12,255,F,T,T,F"));
        const QFont q = ToQFont(f);
        QCOMPARE(q.family(), QStringLiteral("Courier New"));
        QCOMPARE(q.pointSize(), 12);
        QVERIFY(!q.bold() && q.italic() && q.underline() && !q.strikeOut());
        // QFont carries neither colour nor charset, so the caller hands both back in: colour 255,
        // then charset 0.
        QCOMPARE(FromQFont(q, 255, 0), f);
    }

    void changeColor_data()
    {
        QTest::addColumn<quint32>("color");
        QTest::addColumn<int>("delta");
        QTest::addColumn<quint32>("result");
        QTest::newRow("white stays white") << quint32(0xFFFFFF) << 20 << quint32(0xFFFFFF);
        QTest::newRow("white to black") << quint32(0xFFFFFF) << -300 << quint32(0x000000);
        QTest::newRow("per channel") << quint32(0x102030) << 16 << quint32(0x203040);
        // Channels are clamped one by one without carry: 00+20=20, F0+20 stops at FF, 10+20=30,
        // giving 0x20FF30.
        QTest::newRow("clamped channel") << quint32(0x00F010) << 32 << quint32(0x20FF30);
        QTest::newRow("darker") << quint32(0x808080) << -0x10 << quint32(0x707070);
    }
    void changeColor()
    {
        QFETCH(quint32, color);
        QFETCH(int, delta);
        QFETCH(quint32, result);
        QCOMPARE(ChangeColor(color, delta), result);
    }

    void systemColoursResolveFirst()
    {
        const QColor face = QGuiApplication::palette().color(QPalette::Button);
        // A top byte of FF makes the low byte a system colour index; 0x0F resolves to the
        // palette's button face.
        QCOMPARE(ToQColor(0xFF00000F), QColor(face.red(), face.green(), face.blue()));
        const TColor lighter = ChangeColor(0xFF00000F, 10);
        QCOMPARE(int(lighter & 0xFF), qMin(255, face.red() + 10));
        QCOMPARE(int((lighter >> 16) & 0xFF), qMin(255, face.blue() + 10));
        // The result is a plain RGB number, so the system marker must be gone.
        QCOMPARE(lighter >> 24, 0u);
        QCOMPARE(ToQColor(0x0000FF), QColor(Qt::red));
        QCOMPARE(FromQColor(QColor(Qt::blue)), 0xFF0000u);
    }
};

} // namespace fontcolor_test

NV_TEST_MAIN(fontcolor_test::TestFontColor)
#include "tst_fontcolor.moc"

// The key table of the settings record, the style names and the theme's ini copy.
#include "common/settings/SettingKeys.h"
#include "common/settings/ThemeSettings.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QtTest/QtTest>

namespace settingkeys_test {

using namespace norvane::shared;
using namespace norvane::theme;

// The first tests walk the table that SettingKeys() returns; the theme tests write and read the
// [MainTheme] section. These set the program home and the application name first, because
// ConfigFile() is used right after.
class tst_SettingKeys : public QObject
{
    Q_OBJECT

private slots:
    // 193 keys in load order, 45 of the installation, 98 of every user, 50 of each user.
    void keyTable()
    {
        const QList<TSettingKey> &keys = SettingKeys();
        QCOMPARE(keys.size(), 193);
        QMap<TSettingScope, int> perScope;
        QSet<QString> names;
        for (const TSettingKey &k : keys) {
            ++perScope[k.scope];
            // Names are compared in lower case, so two keys that differ only in case count as a
            // duplicate.
            QVERIFY2(!names.contains(k.key.toLower()), qPrintable(k.key));
            names.insert(k.key.toLower());
        }
        QCOMPARE(perScope.value(TSettingScope::Installation), 45);
        QCOMPARE(perScope.value(TSettingScope::AllUsers), 98);
        QCOMPARE(perScope.value(TSettingScope::User), 50);
        QCOMPARE(keys.first().key, QStringLiteral("Version"));
        // The last six entries, 187 to 192, form the MenuSpecs group; a key added at the very end
        // of the table breaks this.
        for (int i = keys.size() - 6; i < keys.size(); ++i)
            QVERIFY(keys.at(i).key.startsWith(QStringLiteral("MenuSpecs.")));
        // The audit arrays are interleaved: Audit_1[1] is followed directly by Audit_2[1], not by
        // the next element of Audit_1.
        QCOMPARE(keys.at(13).key, QStringLiteral("Audit_1[1]"));
        QCOMPARE(keys.at(14).key, QStringLiteral("Audit_2[1]"));
        int readOnly = 0;
        for (const TSettingKey &k : keys)
            readOnly += k.readOnly ? 1 : 0;
        QCOMPARE(readOnly, 4);
    }

    // The firm's name and address start in the language of the home's interface: an English
    // home does not start with Arabic words as its firm's name.
    void firmDefaultsFollowTheHomesLanguage_data()
    {
        QTest::addColumn<int>("gui"); // the home's interface: 1 Arabic
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("english") << 0 << "Firm name"
                                 << "Address";
        QTest::newRow("arabic") << 1 << QStringLiteral(u"إسم المنشأة")
                                << QStringLiteral(u"العنوان");
    }
    void firmDefaultsFollowTheHomesLanguage()
    {
        QFETCH(int, gui);
        QFETCH(QString, name);
        QFETCH(QString, address);
        norvane::test::TestHome home;
        // Saved before any default is asked for. Both rows run in one process, so defaultText()
        // has to look at the home each time; a text fixed during the first row would be wrong in
        // the second.
        n47::SaveSetting(QStringLiteral("Global"), QStringLiteral("GUI"), gui);
        QMap<QString, QString> defaults;
        for (const TSettingKey &k : SettingKeys())
            defaults.insert(k.key, k.defaultText());
        QCOMPARE(defaults.value(QStringLiteral("FirmInfo.FirmName")), name);
        QCOMPARE(defaults.value(QStringLiteral("FirmInfo.Address")), address);
    }

    // Each key fills its own field: writing through every key's field leaves no two keys on
    // one field.
    void keysFillDistinctFields()
    {
        // Holds the field addresses within the single record below. Addresses can be compared only
        // because every key is applied to the same object.
        QSet<const void *> fields;
        TAppSetupDataRec rec;
        for (const TSettingKey &k : SettingKeys()) {
            // field() returns a variant of typed pointers, and std::visit needs one return type
            // for all of them, so each is turned into an untyped address.
            const void *p = std::visit([](auto *f) -> const void * { return f; }, k.field(rec));
            QVERIFY2(!fields.contains(p), qPrintable(k.key));
            fields.insert(p);
        }
    }

    // Words and numbers both work as flags, in any case shown here, with -1 as true. An integer
    // takes numbers only, and an empty text is neither.
    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("boolOk");
        QTest::addColumn<bool>("boolValue");
        QTest::addColumn<bool>("intOk");
        QTest::newRow("True") << "True" << true << true << false;
        QTest::newRow("false lower") << "false" << true << false << false;
        QTest::newRow("0") << "0" << true << false << true;
        QTest::newRow("-1") << "-1" << true << true << true;
        QTest::newRow("abc") << "abc" << false << false << false;
        QTest::newRow("empty") << "" << false << false << false;
    }
    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, boolOk);
        QFETCH(bool, boolValue);
        QFETCH(bool, intOk);
        bool b = false;
        QCOMPARE(SettingToBool(text, b), boolOk);
        // After a failed conversion the value has no agreed content, so it is compared only on
        // success.
        if (boolOk)
            QCOMPARE(b, boolValue);
        int n = 0;
        QCOMPARE(SettingToInt(text, n), intOk);
        // Flags are written as True with a capital, and money without padding zeros.
        QCOMPARE(SettingText(QVariant(true)), QStringLiteral("True"));
        QCOMPARE(SettingText(QVariant::fromValue(norvane::Currency::parse(u"1234.5").value())),
                 QStringLiteral("1234.5"));
    }

    void styleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("style");
        QTest::newRow("default") << "Windows 10" << 2 << int(tsWindows10);
        QTest::newRow("position 17 in lower case")
            << "office 2016 gray" << 0 << int(tsOffice2016Gray);
        QTest::newRow("Luna") << "Office 2007 Luna" << 0 << int(tsOffice2007Luna);
        // The index counts only when the name is empty. An unknown name gives tsOffice2003Blue
        // even though index 3 alone would give tsTerminal, as the next row shows.
        QTest::newRow("unknown name") << "Vista" << 3 << int(tsOffice2003Blue);
        QTest::newRow("empty, index 3") << "" << 3 << int(tsTerminal);
        // The list has 22 entries, so 25 lies past its end; like a negative index, it falls back
        // to tsOffice2003Blue.
        QTest::newRow("empty, index 25") << "" << 25 << int(tsOffice2003Blue);
        QTest::newRow("empty, negative") << "" << -1 << int(tsOffice2003Blue);
    }
    void styleNames()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(int, style);
        QCOMPARE(int(TMSStyleFromName(name, index)), style);
        QStringList names;
        QList<TTMSStyle> values;
        FillTMSStyleList(names, values);
        QCOMPARE(names.size(), 22);
        QCOMPARE(values.size(), 22);
        QCOMPARE(names.at(17), QStringLiteral("Office 2016 Gray"));
        // The two lists run in parallel, but position and enum value differ: position 17 holds
        // value 22. An index must go through the list and cannot be cast to a style.
        QCOMPARE(int(values.at(17)), 22);
    }

    // The ini copy of the look: each case writes the section's keys (none: no section).
    void themeIni_data()
    {
        QTest::addColumn<QStringList>("keys"); // key=value lines of [MainTheme]
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("mainColor");
        QTest::addColumn<bool>("raises");
        QTest::newRow("no section") << QStringList() << int(tsWindows10) << 16511206 << false;
        QTest::newRow("name at 17, lower case")
            << QStringList{"SetupData.MSStyleName=office 2016 gray"} << 22 << 16511206 << false;
        // The index 5 is ignored, because a name is present even though no style has it.
        QTest::newRow("unknown name")
            << QStringList{"SetupData.MSStyleName=Nothing", "SetupData.MSStylei=5"} << 0
            << 16511206 << false;
        // With an empty name the index is used as a position in the style list: position 3 holds
        // the style of value 12.
        QTest::newRow("empty name, index 3")
            << QStringList{"SetupData.MSStyleName=", "SetupData.MSStylei=3"} << 12 << 16511206
            << false;
        QTest::newRow("empty name, index 25")
            << QStringList{"SetupData.MSStyleName=", "SetupData.MSStylei=25"} << 0 << 16511206
            << false;
        QTest::newRow("colour") << QStringList{"SetupData.Maincolor=255"} << 20 << 255 << false;
        // A missing colour key takes the default 16511206, but a key with nothing after the equals
        // sign is an error. In the rows that raise, the style and colour columns are not looked
        // at.
        QTest::newRow("empty colour") << QStringList{"SetupData.Maincolor="} << 0 << 0 << true;
        QTest::newRow("bad flag") << QStringList{"SetupData.Flat=maybe"} << 0 << 0 << true;
    }
    void themeIni()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, style);
        QFETCH(int, mainColor);
        QFETCH(bool, raises);
        norvane::test::TestHome home;
        n47::SetProgramHome(home.path());
        n47::SetAppName(QStringLiteral("NorvaneClient"));
        // Without keys no file is written at all, so that row loads from a home with no ini file.
        // The block also closes the file before the load, so no line is left in the buffer.
        if (!keys.isEmpty()) {
            QFile ini(n47::ConfigFile());
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(("[MainTheme]\n" + keys.join(u'\n') + u'\n').toUtf8());
        }
        TAppSetupDataRec rec;
        if (raises) {
            // The load did not finish, so there are no values to compare and the test ends here.
            QVERIFY_THROWS_EXCEPTION(n47::Exception, LoadThemeSettings(rec));
            return;
        }
        LoadThemeSettings(rec);
        QCOMPARE(int(rec.MSStyle), style);
        QCOMPARE(rec.Maincolor, mainColor);
        // No row that loads writes these keys, so from here on the values are the defaults.
        QCOMPARE(rec.Hovercolor, 15793151);
        QCOMPARE(rec.buttonColors, 15793151);
        QVERIFY(rec.Transparent && rec.Flat && !rec.UseglassButton);
        QCOMPARE(rec.CornerRadius, 22);
        QCOMPARE(rec.Rounding, 8);
        QCOMPARE(rec.BorderSkinName, QStringLiteral("Air (internal)"));
        QCOMPARE(rec.fontbutton, n47::TxFontSpec());
    }

    void themeSaveAndLoad()
    {
        norvane::test::TestHome home;
        n47::SetProgramHome(home.path());
        n47::SetAppName(QStringLiteral("NorvaneClient"));
        TAppSetupDataRec saved;
        // Six different numbers, so two colours stored under each other's key would show.
        saved.Maincolor = 1;
        saved.Tocolor = 2;
        saved.FromColor = 3;
        saved.Hovercolor = 4;
        saved.buttonColors = 5;
        saved.MenuBackground = 6;
        // Transparent and UseglassButton get the opposite of the defaults checked in themeIni(),
        // so a load that merely returned defaults would fail.
        saved.Transparent = false;
        saved.Flat = true;
        saved.UseglassButton = true;
        saved.MSStyleName = QStringLiteral("Office 2013 Gray");
        saved.MSStylei = 15;
        saved.CornerRadius = 5;
        saved.Rounding = 3;
        // An Arabic name, to show that such text comes back unchanged from the ini file.
        saved.BorderSkinName = QStringLiteral(u"سماء");
        saved.fontbutton = n47::StrToFont(QStringLiteral("Noto Sans,178,10,255,T,F,T,F"));
        SaveThemeSettings(saved);
        TAppSetupDataRec loaded;
        LoadThemeSettings(loaded);
        QCOMPARE(loaded.Maincolor, 1);
        QCOMPARE(loaded.Tocolor, 2);
        QCOMPARE(loaded.FromColor, 3);
        QCOMPARE(loaded.Hovercolor, 4);
        QCOMPARE(loaded.buttonColors, 5);
        QCOMPARE(loaded.MenuBackground, 6);
        QCOMPARE(loaded.Transparent, false);
        QCOMPARE(loaded.Flat, true);
        QCOMPARE(loaded.UseglassButton, true);
        QCOMPARE(loaded.MSStyleName, saved.MSStyleName);
        QCOMPARE(loaded.MSStylei, 15);
        // MSStyle was not set in the saved record; the load works it out from the style's name.
        QCOMPARE(int(loaded.MSStyle), int(tsOffice2013Gray));
        QCOMPARE(loaded.CornerRadius, 5);
        QCOMPARE(loaded.Rounding, 3);
        QCOMPARE(loaded.BorderSkinName, saved.BorderSkinName);
        QCOMPARE(loaded.fontbutton, saved.fontbutton);
        // Opens the file directly, so the stored keys are checked without going through
        // LoadThemeSettings().
        const n47::IniFile ini(n47::ConfigFile());
        // One key for each of the 15 fields set above: six colours, three flags, the style's name
        // and index, two sizes, the skin name and the font. A new stored field changes this
        // number.
        QCOMPARE(ini.keys(QStringLiteral("MainTheme")).size(), 15);
        QCOMPARE(ini.keys(QStringLiteral("MainTheme")).first(),
                 QStringLiteral("SetupData.BorderSkinName"));
    }
};

} // namespace settingkeys_test

NV_TEST_GUILESS_MAIN(settingkeys_test::tst_SettingKeys)
#include "tst_settingkeys.moc"

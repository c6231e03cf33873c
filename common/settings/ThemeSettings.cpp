/*
 * Copies the theme fields between the settings record and the ini file as text. Loading passes
 * each number and Boolean through a reader that turns its default into text first, so stored and
 * default values take the same conversion. Saving sends the texts through one writer that turns a
 * failed write into an exception. The two directions must use the same field names and matching
 * text forms, or a saved value would not come back.
 */
#include "ThemeSettings.h"

#include "SettingKeys.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"

namespace norvane::shared {

namespace {

const QString kSection = QStringLiteral("MainTheme");

// "Maincolor" becomes "SetupData.Maincolor". A field name misspelt on one side only would make the
// load miss the saved key and return its default.
QString keyOf(const char *field)
{
    return QStringLiteral("SetupData.") + QLatin1String(field);
}

QString readText(const char *field, const QString &def)
{
    return n47::ReadSetting(kSection, keyOf(field), def).toString();
}

// Does not return, so the readers never hand back the placeholder 0 or false after a failed
// conversion.
[[noreturn]] void notValid(const QString &text, const QString &kindA, const QString &kindE)
{
    throw n47::Exception(
        n47::BiStr(QStringLiteral(u"'%1' ليست قيمة %2 صحيحة").arg(text, kindA),
                   QStringLiteral("'%1' is not a valid %2 value").arg(text, kindE)));
}

int readInt(const char *field, int def)
{
    // The default makes the round trip through text: a missing CornerRadius key reads as "22" and
    // converts to 22.
    const QString text = readText(field, QString::number(def));
    int value = 0;
    if (!SettingToInt(text, value))
        notValid(text, QStringLiteral(u"عددية"), QStringLiteral("integer"));
    return value;
}

bool readBool(const char *field, bool def)
{
    // The default must be written by SettingText so that SettingToBool recognises it.
    const QString text = readText(field, SettingText(def));
    bool value = false;
    if (!SettingToBool(text, value))
        notValid(text, QStringLiteral(u"منطقية"), QStringLiteral("Boolean"));
    return value;
}

// Each key is a separate write. When one fails, the exception skips the later keys and nothing
// here takes back the earlier ones.
void write(const char *field, const QString &value)
{
    if (!n47::SaveIniSetting(n47::ConfigFile(), kSection, keyOf(field), value))
        throw n47::EInOutError(
            n47::BiStr(QStringLiteral(u"تعذرت الكتابة في الملف ") + n47::ConfigFile(),
                       QStringLiteral("Cannot write the file ") + n47::ConfigFile()));
}

} // namespace

void LoadThemeSettings(TAppSetupDataRec &setup)
{
    setup.Maincolor = readInt("Maincolor", 16511206);
    setup.Tocolor = readInt("Tocolor", 16511206);
    setup.FromColor = readInt("FromColor", 16511206);
    setup.Hovercolor = readInt("Hovercolor", 15793151);
    setup.buttonColors = readInt("buttonColors", 15793151);
    setup.Transparent = readBool("Transparent", true);
    setup.Flat = readBool("Flat", true);
    setup.MenuBackground = readInt("MenuBackground", 16511206);
    // The font is one text key: StrToFont must be able to read what FontToStr wrote, and the
    // default is given in that same text form.
    setup.fontbutton = n47::StrToFont(readText("fontbutton", QLatin1String(kDefaultButtonFont)));
    setup.MSStyleName = readText("MSStyleName", QStringLiteral("Windows 10"));
    setup.MSStylei = readInt("MSStylei", 2);
    setup.UseglassButton = readBool("UseglassButton", false);
    setup.CornerRadius = readInt("CornerRadius", 22);
    setup.Rounding = readInt("Rounding", 8);
    setup.BorderSkinName = readText("BorderSkinName", QStringLiteral("Air (internal)"));
    // Has to come last, since it needs the name and the index just read. MSStyle itself has no
    // key, so changing only that field is not kept by SaveThemeSettings.
    setup.MSStyle = theme::TMSStyleFromName(setup.MSStyleName, setup.MSStylei);
}

void SaveThemeSettings(const TAppSetupDataRec &setup)
{
    write("BorderSkinName", setup.BorderSkinName);
    write("Maincolor", SettingText(setup.Maincolor));
    write("Tocolor", SettingText(setup.Tocolor));
    write("FromColor", SettingText(setup.FromColor));
    write("Hovercolor", SettingText(setup.Hovercolor));
    write("buttonColors", SettingText(setup.buttonColors));
    write("Transparent", SettingText(setup.Transparent));
    write("Flat", SettingText(setup.Flat));
    write("MenuBackground", SettingText(setup.MenuBackground));
    write("fontbutton", n47::FontToStr(setup.fontbutton));
    write("MSStyleName", setup.MSStyleName);
    write("MSStylei", SettingText(setup.MSStylei));
    write("UseglassButton", SettingText(setup.UseglassButton));
    write("CornerRadius", SettingText(setup.CornerRadius));
    write("Rounding", SettingText(setup.Rounding));
}

} // namespace norvane::shared

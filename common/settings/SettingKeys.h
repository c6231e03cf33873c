#pragma once
// The keys of the Settings table in load order: for each its scope, default (as stored text),
// type and the field of the settings record (or currency-name entry) it fills.
#include "common/settings/SetupRecord.h"

#include <QList>
#include <QString>

#include <variant>

namespace norvane::shared {

// Whose row a key is: the installation's (User_ID 0), every user's (-1), or the user's own.
enum class TSettingScope { Installation, AllUsers, User };

// How a stored text is read into its field. DataPath and Printer are texts with a step of
// their own (the photos folder; a printer name, skipped on a machine without printers).
enum class TSettingType { Text, Boolean, Integer, Currency, Font, DataPath, Printer };

// The stored default of the button font; only its face name reads (the other fields are not
// numbers), the rest keeps the defaults of a new font.
inline constexpr char kDefaultButtonFont[] = "Tahoma,ARABIC_CHARSET,8,clBlue,T,F,F";

using TSettingField = std::variant<QString *, bool *, int *, Currency *, n47::TxFontSpec *>;

struct TSettingKey {
    QString key;
    TSettingScope scope;
    QString def; // the default's stored text; see homeRelative
    TSettingType type;
    TSettingField (*field)(TAppSetupDataRec &);
    bool homeRelative = false; // the default is ProgPath() + def
    bool readOnly = false;     // the backup keys: read, never written back by SaveSettings

    // The User_ID of this key's row for a user.
    int scopeId(int userId) const;
    // The default's text, with the program's home in front where the key wants it, in the
    // language of the home's interface where the key has one in each.
    QString defaultText() const;
};

// The 193 keys in load order ("Version" first, the "MenuSpecs." keys last).
const QList<TSettingKey> &SettingKeys();

// The text form of a value in the Settings table: Booleans "True"/"False", Currency with "."
// and no thousands separator, numbers in decimal, texts as they are.
QString SettingText(const QVariant &value);
QString SettingText(bool value);
QString SettingText(int value);
QString SettingText(const Currency &value);

// Strict readers of a stored text: false when it does not convert. A Boolean is "True" or
// "False" in any case, or a number (0 false, any other true).
bool SettingToBool(const QString &text, bool &value);
bool SettingToInt(const QString &text, int &value);
bool SettingToCurrency(const QString &text, Currency &value);

} // namespace norvane::shared

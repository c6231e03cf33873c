/*
 * Moves settings between the record and the rows of a store, guided by the table of keys. A load
 * turns each row's text into its field according to the key's type, and a save turns the field
 * back into text, so the two conversions must stay mirror images. Both walk SettingKeys() in table
 * order and end by applying the theme and the hook. Failures of the store are logged instead of
 * stopping the pass, so a load falls back to defaults. The printer provider and the hook are
 * process-wide and have to be set before the first load that needs them.
 */
#include "SettingsStorage.h"

#include "AppSettings.h"
#include "SettingKeys.h"

#include "ThemeSettings.h"
#include "library/components/core/FontText.h"
#include "library/components/core/Log.h"

#include <QDir>

#include <algorithm>

namespace norvane::shared {

namespace {

// Process-wide hooks, installed once at start-up before any session or screen reads settings.
TPrinterNames g_printerNames;
TSettingsAppliedHook g_settingsApplied;

const QString kPreviewReceipt = QStringLiteral("PreviewReceipt");
// "PreviewReceipt" is read and written a second time after this key.
const QString kPreviewAgainAfter = QStringLiteral("PosponedInvoiceAffectStock");
const QString kPhotosFolder = QStringLiteral("Photos/");

QString messageOf(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// The name must be in the table, spelled in the same case: the result of the search is
// dereferenced without a check.
const TSettingKey &keyNamed(const QString &name)
{
    const QList<TSettingKey> &keys = SettingKeys();
    return *std::find_if(keys.begin(), keys.end(),
                         [&name](const TSettingKey &k) { return k.key == name; });
}

// An empty folder stays empty, since adding a slash would turn it into the root directory.
QString withSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

QStringList installedPrinters()
{
    return g_printerNames ? g_printerNames() : QStringList();
}

// A stored value that does not convert: its key takes the default.
void logBadValue(const TSettingKey &key, const QString &text)
{
    n47::WriteDailyLog(QStringLiteral("LoadSettings: the value '%1' of %2 does not convert; the "
                                      "default '%3' is used")
                           .arg(text, key.key, key.defaultText()));
}

// Reads a number-like text into *field; an empty text is 0 (an empty default reads as 0).
template <typename Value>
void readStrict(const TSettingKey &key, const QString &text, Value *field,
                bool (*convert)(const QString &, Value &))
{
    Value value{};
    // The test for empty text comes first, so the converter never sees it and the field gets zero
    // or False without a log line.
    if (text.isEmpty() || convert(text, value)) {
        *field = value;
        return;
    }
    logBadValue(key, text);
    // Cleared before the default is tried, so that nothing the failed conversion left behind can
    // reach the field.
    value = Value{};
    convert(key.defaultText(), value);
    *field = value;
}

// A printer is kept by name. Rows of older installations hold its position in the list of
// installed printers: that position is read through the list once and the row rewritten.
QString printerName(const QString &text, const QStringList &printers, bool &rewrite)
{
    rewrite = false;
    // Names are matched before numbers, so an installed printer whose name is all digits is still
    // taken as a name.
    if (text.isEmpty() || printers.contains(text))
        return text;
    bool isIndex = false;
    const int index = text.trimmed().toInt(&isIndex);
    if (!isIndex)
        return text; // a printer of another machine: kept
    rewrite = true;
    // Positions count from 0: with printers A and B, "1" becomes "B", while "5" or "-1" becomes an
    // empty name. That empty name is written back too, and the next load then reads the key's
    // default.
    return index >= 0 && index < printers.size() ? printers.at(index) : QString();
}

void loadKey(TSettingsStore &store, const TSettingKey &key, int userId, TAppSetupDataRec &setup,
             const QStringList &printers)
{
    const int scope = key.scopeId(userId);
    const QString text = ReadSettingsKey(store, key.key, key.defaultText(), scope);
    // The pointer type behind the field must agree with key.type; std::get throws on a mismatch,
    // and nothing in the load catches it.
    const TSettingField field = key.field(setup);
    switch (key.type) {
    case TSettingType::Text:
        *std::get<QString *>(field) = text;
        break;
    case TSettingType::Boolean:
        readStrict(key, text, std::get<bool *>(field), &SettingToBool);
        break;
    case TSettingType::Integer:
        readStrict(key, text, std::get<int *>(field), &SettingToInt);
        break;
    case TSettingType::Currency:
        readStrict(key, text, std::get<Currency *>(field), &SettingToCurrency);
        break;
    case TSettingType::Font:
        *std::get<n47::TxFontSpec *>(field) = n47::StrToFont(text);
        break;
    case TSettingType::DataPath: {
        // The record holds the photos folder, not the stored data folder: "D:/Data" is loaded as
        // "D:/Data/Photos/".
        const QString photos = withSlash(text) + kPhotosFolder;
        QDir().mkpath(photos); // a folder that cannot be made is not an error here
        *std::get<QString *>(field) = photos;
        break;
    }
    case TSettingType::Printer: {
        bool rewrite = false;
        const QString name = printerName(text, printers, rewrite);
        *std::get<QString *>(field) = name;
        if (rewrite)
            WriteSettingsKey(store, key.key, name, scope);
        break;
    }
    }
}

// Also used for comparing, so the photos folder is created even by a save that ends up writing no
// row.
QString storedText(const TSettingKey &key, TAppSetupDataRec &setup)
{
    const TSettingField field = key.field(setup);
    if (key.type == TSettingType::DataPath) {
        // The data folder is stored: the photos folder without its "Photos/".
        const QString photos = withSlash(*std::get<QString *>(field));
        QDir().mkpath(photos);
        // "D:/Data/Photos/" is stored as "D:/Data/", which undoes what loadKey appended. Without
        // this, each save and load would add another "Photos/".
        return photos.endsWith(kPhotosFolder) ? photos.chopped(kPhotosFolder.size()) : photos;
    }
    return std::visit(
        [](auto *value) -> QString {
            using V = std::remove_pointer_t<decltype(value)>;
            if constexpr (std::is_same_v<V, n47::TxFontSpec>)
                return n47::FontToStr(*value);
            else
                return SettingText(*value);
        },
        field);
}

// A number-like stored text reads as `held` (an empty text as 0, as the load reads it).
template <typename Value>
bool readsAs(const QString &text, const Value &held, bool (*convert)(const QString &, Value &))
{
    Value value{};
    return (text.isEmpty() || convert(text, value)) && value == held;
}

// The stored text reads as the value the record holds ("0" as False, an empty text as the
// default).
bool storedAsHeld(const TSettingKey &key, const QString &stored, TAppSetupDataRec &setup)
{
    // Makes the same substitution as ReadSettingsKey, so the comparison sees the text a load would
    // have used.
    const QString text = stored.isEmpty() ? key.defaultText() : stored;
    const QString held = storedText(key, setup);
    if (text == held)
        return true;
    const TSettingField field = key.field(setup);
    switch (key.type) {
    case TSettingType::Boolean:
        return readsAs(text, *std::get<bool *>(field), &SettingToBool);
    case TSettingType::Integer:
        return readsAs(text, *std::get<int *>(field), &SettingToInt);
    case TSettingType::Currency:
        return readsAs(text, *std::get<Currency *>(field), &SettingToCurrency);
    case TSettingType::Font:
        // Parsing and formatting the stored font brings it to the form of the held text, so a mere
        // difference in spelling does not count as a change.
        return n47::FontToStr(n47::StrToFont(text)) == held;
    case TSettingType::DataPath:
        // The held text ends in a slash, so a stored "D:/Data" has to match "D:/Data/".
        return withSlash(text) == held;
    case TSettingType::Text:
    case TSettingType::Printer:
        // For plain texts the comparison at the top was already the whole answer.
        break;
    }
    return false;
}

void saveKey(TSettingsStore &store, const TSettingKey &key, int userId, TAppSetupDataRec &setup,
             TSaveRows rows)
{
    const int scope = key.scopeId(userId);
    if (rows == TSaveRows::Changed) {
        try {
            const std::optional<QString> stored = store.Locate(scope, key.key);
            // A missing row is written even when the field equals the default.
            if (stored && storedAsHeld(key, *stored, setup))
                return;
        } catch (const std::exception &) {
            // The write below meets the same failure and logs it.
        }
    }
    WriteSettingsKey(store, key.key, storedText(key, setup), scope);
}

// The end of every load and save: the machine's ini copy of the theme, then the skin.
void applySettings(const TAppSetupDataRec &setup)
{
    // The rows are already read or written by now, so a failure here undoes nothing; if saving the
    // theme throws, the hook is skipped.
    try {
        SaveThemeSettings(setup);
        if (g_settingsApplied)
            g_settingsApplied(setup);
    } catch (const std::exception &e) {
        n47::WriteDailyLog(QStringLiteral("Settings: ") + messageOf(e));
    }
}

} // namespace

TSettingsStore::~TSettingsStore() = default;

int NewSettingId(const QString &name, int scope, int highestId,
                 const std::function<bool(int)> &idInUse)
{
    const int fixed = FixedSettingId(name);
    if (scope == 0 && fixed > 0 && !idInUse(fixed))
        return fixed;
    // A highest id of 3 gives 7, and 41 gives 42. A fixed id that is already taken ends up here as
    // well.
    return std::max(highestId, 6) + 1;
}

QString ReadSettingsKey(TSettingsStore &store, const QString &key, const QString &def, int scope)
{
    try {
        const std::optional<QString> stored = store.Locate(scope, key);
        if (!stored) {
            // A failed write is logged inside the call, so the default is still returned.
            WriteSettingsKey(store, key, def, scope);
            return def;
        }
        return stored->isEmpty() ? def : *stored;
    } catch (const std::exception &e) {
        n47::WriteDailyLog(QStringLiteral("ReadSettingsKey(%1): %2").arg(key, messageOf(e)));
        return def;
    }
}

void WriteSettingsKey(TSettingsStore &store, const QString &key, const QVariant &value, int scope)
{
    try {
        store.Write(scope, key, SettingText(value));
    } catch (const std::exception &e) {
        n47::WriteDailyLog(QStringLiteral("CopyStreamToFile1:") + messageOf(e));
    }
}

void LoadSettings(TSettingsStore &store, int userId, TAppSetupDataRec &setup)
{
    const QStringList printers = installedPrinters();
    for (const TSettingKey &key : SettingKeys()) {
        if (key.type == TSettingType::Printer && printers.isEmpty())
            continue;
        loadKey(store, key, userId, setup, printers);
        if (key.key == kPreviewAgainAfter) {
            loadKey(store, keyNamed(kPreviewReceipt), userId, setup, printers);
        } else if (key.key == u"MSStylei") {
            // Uses the values loaded so far, so MSStyleName has to come before MSStylei in the
            // table.
            setup.MSStyle = theme::TMSStyleFromName(setup.MSStyleName, setup.MSStylei);
        } else if (key.key == u"BarcodeDegitsCountListStr") {
            const auto split = [](const QString &text) {
                // Splitting an empty string would give a list with one empty entry; "6+5" gives
                // "6" and "5".
                return text.isEmpty() ? QStringList() : text.split(u'+');
            };
            // Both lists are built at the second key, so BarcodeFieldListStr must be loaded
            // earlier. A save writes the strings and not these lists.
            setup.Barcode_FieldList = split(setup.BarcodeFieldListStr);
            setup.Barcode_DegitsCountList = split(setup.BarcodeDegitsCountListStr);
        }
    }
    applySettings(setup);
}

void SaveSettings(TSettingsStore &store, int userId, TAppSetupDataRec &setup, TSaveRows rows)
{
    const bool hasPrinters = !installedPrinters().isEmpty();
    for (const TSettingKey &key : SettingKeys()) {
        if (key.readOnly || (key.type == TSettingType::Printer && !hasPrinters))
            continue;
        saveKey(store, key, userId, setup, rows);
        if (key.key == kPreviewAgainAfter)
            saveKey(store, keyNamed(kPreviewReceipt), userId, setup, rows);
    }
    // Runs even when some rows could not be written, because those failures were only logged.
    applySettings(setup);
}

void SetPrinterNamesProvider(TPrinterNames provider)
{
    g_printerNames = std::move(provider);
}

void SetSettingsAppliedHook(TSettingsAppliedHook hook)
{
    // An empty function removes the hook, as applySettings tests it before calling.
    g_settingsApplied = std::move(hook);
}

} // namespace norvane::shared

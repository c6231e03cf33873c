/*
 * Translates key names to virtual-key codes and those codes to Qt keys. A name is looked up by a
 * linear search of one table, and its code can then be passed on for the Qt key. Both steps answer
 * 0 for no match, so an unknown name stays 0 through both. The second step also knows codes
 * without a name in the table, such as 16 to 18 for the modifier keys.
 */
#include "KeyNames.h"

#include <Qt>

namespace n52 {

const std::vector<KeyName> &KeyNames()
{
    // Built once at the first call and kept until the program ends, so the returned reference
    // stays valid. Names may share a code, as ESC and ESCAPE do with 27.
    static const std::vector<KeyName> table = {
        {"BKSP", 8},   {"BS", 8},     {"BACKSPACE", 8}, {"BREAK", 3},        {"CAPSLOCK", 20},
        {"CLEAR", 12}, {"DEL", 46},   {"DELETE", 46},   {"DOWN", 40},        {"END", 35},
        {"ENTER", 13}, {"ESC", 27},   {"ESCAPE", 27},   {"F1", 112},         {"F10", 121},
        {"F11", 122},  {"F12", 123},  {"F13", 124},     {"F14", 125},        {"F15", 126},
        {"F16", 127},  {"F2", 113},   {"F3", 114},      {"F4", 115},         {"F5", 116},
        {"F6", 117},   {"F7", 118},   {"F8", 119},      {"F9", 120},         {"HELP", 47},
        {"HOME", 36},  {"INS", 45},   {"LEFT", 37},     {"NUMLOCK", 144},    {"PGDN", 34},
        {"PGUP", 33},  {"PRTSC", 42}, {"RIGHT", 39},    {"SCROLLLOCK", 145}, {"TAB", 9},
        {"UP", 38},
    };
    return table;
}

int KeyNameToVirtualKey(const QString &name)
{
    QString upper;
    // Only a to z are raised: "ins" becomes "INS" and gives 45, while a dotless i, whose Unicode
    // capital is a plain I, stays as it is and matches nothing.
    for (QChar c : name)
        upper += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? c.toUpper() : c;
    for (const KeyName &k : KeyNames())
        if (upper == QLatin1String(k.name))
            return k.code;
    return 0;
}

bool IsExtendedKey(int virtualKey)
{
    // The codes between and beside these ranges, such as 42 and 47, give false.
    return (virtualKey >= 33 && virtualKey <= 40) || virtualKey == 45 || virtualKey == 46;
}

int VirtualKeyToQtKey(int vk)
{
    // Both numberings run without gaps here, so an offset is enough: 121 (F10) gives Key_F1 + 9,
    // which is Key_F10.
    if (vk >= 112 && vk <= 127)
        return Qt::Key_F1 + (vk - 112);
    switch (vk) {
    case 3:
        return Qt::Key_Pause;
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 12:
        return Qt::Key_Clear;
    // Qt keeps Key_Enter for the keypad; the main key is Key_Return.
    case 13:
        return Qt::Key_Return;
    case 16:
        return Qt::Key_Shift;
    case 17:
        return Qt::Key_Control;
    case 18:
        return Qt::Key_Alt;
    case 20:
        return Qt::Key_CapsLock;
    case 27:
        return Qt::Key_Escape;
    case 33:
        return Qt::Key_PageUp;
    case 34:
        return Qt::Key_PageDown;
    case 35:
        return Qt::Key_End;
    case 36:
        return Qt::Key_Home;
    case 37:
        return Qt::Key_Left;
    case 38:
        return Qt::Key_Up;
    case 39:
        return Qt::Key_Right;
    case 40:
        return Qt::Key_Down;
    case 42:
        return Qt::Key_Print;
    case 45:
        return Qt::Key_Insert;
    case 46:
        return Qt::Key_Delete;
    case 47:
        return Qt::Key_Help;
    case 144:
        return Qt::Key_NumLock;
    case 145:
        return Qt::Key_ScrollLock;
    default:
        return 0;
    }
}

} // namespace n52

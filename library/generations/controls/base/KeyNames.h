#pragma once
// The key names of the N52 simulated keyboard ({ENTER}, {DOWN 3}...) and their virtual-key codes.
#include <QString>

#include <vector>

namespace n52 {

struct KeyName {
    const char *name;
    int code; // virtual-key code
};

// The 41 names in table order.
const std::vector<KeyName> &KeyNames();
// The virtual-key code of a name (letters compared in capitals); 0 when the name is unknown.
int KeyNameToVirtualKey(const QString &name);
// Keys sent with the extended-key flag: 33 to 40 (page up/down, end, home, arrows), 45, 46.
bool IsExtendedKey(int virtualKey);
// The Qt key (Qt::Key) of a virtual-key code of the table, for sending key events; 0 when none.
int VirtualKeyToQtKey(int virtualKey);

} // namespace n52

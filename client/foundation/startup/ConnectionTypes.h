#pragma once
// Where the application server runs, as stored in the client's ini file ([Connection] Type).
#include <QString>

namespace norvane::startup {

enum TConnectionTypes { coLocal = 0, coNetwork = 1, coWeb = 2 };

// "coLocal", "coNetwork", "coWeb"; the number for any other value.
QString ConnectionTypeName(int type);

} // namespace norvane::startup

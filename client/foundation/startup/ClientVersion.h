#pragma once
// The client's version, which must equal the server's to the character.
#include <QString>

namespace norvane::startup {

inline const QString ClientVersion = QStringLiteral("3.0.51");

// True when the server's version text equals the client's exactly (no trimming, no case).
inline bool SameVersion(const QString &serverVersion) { return serverVersion == ClientVersion; }

} // namespace norvane::startup

#pragma once
// The client's version (the program's, defined once), which must equal the server's to the
// character.
#include "platform/core/ProgramVersion.h"

#include <QString>

namespace norvane::startup {

inline const QString ClientVersion = QString::fromLatin1(core::ProgramVersion);

// True when the server's version text equals the client's exactly (no trimming, no case).
inline bool SameVersion(const QString &serverVersion)
{
    return serverVersion == ClientVersion;
}

} // namespace norvane::startup

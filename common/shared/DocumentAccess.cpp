/*
 * UploadAccessCode builds its ini reader anew on each call and caches nothing here;
 * DefaultUploadAccessCode supplies the fallback passed to readString.
 */
#include "common/shared/DocumentAccess.h"

#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"

namespace norvane::shared {

QString DefaultUploadAccessCode()
{
    return QStringLiteral("KdoWavernFlutes48219;");
}

QString UploadAccessCode()
{
    return n47::IniFile(n47::ConfigFile())
        .readString(QStringLiteral("Documents"), QStringLiteral("UploadAccessCode"),
                    DefaultUploadAccessCode());
}

} // namespace norvane::shared

#pragma once
// The text RaiseBiError (SharedText.h) shows: the Arabic form of its five known English
// messages while the interface is Arabic, any other text (a server's refusal) unchanged.
#include <QString>

namespace norvane::shared {

QString BiErrorText(const QString &message);

} // namespace norvane::shared

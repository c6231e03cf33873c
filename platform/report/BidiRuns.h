#pragma once
// Right-to-left texts that hold left-to-right runs (addresses, codes, dates, amounts): each run
// is isolated, so that the runs keep their own order and the digits and punctuation between
// them do not join the right-to-left text around ("(15-01-2024) - (31-01-2024)" stays as typed
// inside an Arabic line).
#include <QString>

namespace norvane::report {

// The text with every left-to-right run that holds separators or spaces (from its first Latin
// letter or digit to its last) put between LRI and PDI. Neutral characters and brackets around
// a run stay outside it and take the direction of the line, but a sign before a number goes
// with the number; a lone word or number needs no isolation and stays as it is.
QString isolateLeftToRightRuns(const QString &text);

} // namespace norvane::report

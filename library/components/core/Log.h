#pragma once
// The library log (LogFilename()) and the one routine that appends a line to any log file.
// Each line is written with a single append under a process-wide lock, so lines written from
// several threads never interleave.
#include <QString>
#include <QStringList>

namespace n47 {

// When true, every message box also writes its text to the log. False at start.
bool Logging();
void SetLogging(bool on);

// LogAdd(text) when text is not empty; then the indent grows by 4.
void LogStart(const QString &text = QString());
// The indent shrinks by 4, never below 0.
void LogEnd();
// Appends the current indent in spaces, the text and CR LF to LogFilename(). Written whatever
// Logging() says. Returns false when the file could not be written.
bool LogAdd(const QString &text);

// Longest text of one log line; the rest is cut.
inline constexpr int MaxLogLineChars = 2000;

// Appends text (cut at MaxLogLineChars) + CR LF (UTF-8) to the file, creating it with mode
// 0600 when missing, as one write under the process-wide log lock. Returns false when the file
// could not be opened or written.
bool AppendLogLine(const QString &fileName, const QString &text);
// AppendLogLine of several lines in one write.
bool AppendLogLines(const QString &fileName, const QStringList &lines);

// Appends one line to ProgPath() + AppName() + yyyymmdd (today by the program's clock) + ".log".
// False when the file could not be written.
bool WriteDailyLog(const QString &text);
// WriteDailyLog of several lines in one write.
bool WriteDailyLogLines(const QStringList &lines);

} // namespace n47

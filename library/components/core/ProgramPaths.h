#pragma once
// The program's paths. Files kept beside the program (ini file, log, Reports, Temp, Data...) live
// in the program's home: the executable's folder by default, or `--home DIR` / NORVANE_HOME.
// Every path that names a folder ends with "/".
#include <QString>
#include <QStringList>

namespace n47 {

// Chooses the home from the program's arguments (`--home DIR` or `--home=DIR`), else from the
// environment variable NORVANE_HOME, else the executable's folder. Programs call it first thing
// in main(). Returns the home folder chosen.
QString InitProgramPaths(const QStringList &arguments);

// Sets the home folder directly (tests use a fresh temporary home). The folder is created when
// missing. An empty text goes back to the executable's folder.
void SetProgramHome(const QString &folder);

// The program home with a trailing "/".
QString ProgPath();
// ProgPath() + "Reports/".
QString ReportPath();
// The program's ini file: ProgPath() + AppName() + ".ini".
QString ConfigFile();
// The executable's file name without folder and extension.
QString AppName();
// The library log: ProgPath() + AppName() + ".LOG".
QString LogFilename();

// The executable's name is taken from the running process; tests may give another one.
void SetAppName(const QString &name);

} // namespace n47

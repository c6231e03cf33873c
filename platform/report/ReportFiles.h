#pragma once
// Finding template files in a folder by the names the program and users give them.
#include <QString>

namespace norvane::report {

class ReportFiles
{
public:
    // The existing file that the name means inside the folder: '\' reads as '/', each part of
    // the name is matched without regard to case. Empty when there is none, or when the name
    // is absolute or leaves the folder ("..").
    static QString resolve(const QString &folder, const QString &name);
    // The template of a report id: "<id>.fr3", or for English "<id>_e.fr3", then "<id>e.fr3",
    // then the Arabic one. Empty when none exists.
    static QString templateFile(const QString &folder, const QString &id, bool english);
};

} // namespace norvane::report

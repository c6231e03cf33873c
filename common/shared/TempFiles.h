#pragma once
// Names of scratch files in the folder "Temp/" of the program's home.
#include <QString>

namespace norvane::shared {

class TTable_Operation
{
public:
    // 32 upper-case hexadecimal digits of a new GUID; with fullPath the file's path in
    // ProgPath() + "Temp/" with ext appended (the folder is created when missing), else the
    // bare name without ext.
    static QString NewTempFileName(const QString &ext, bool fullPath);
};

} // namespace norvane::shared

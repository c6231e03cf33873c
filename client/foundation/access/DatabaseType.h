#pragma once
// Which engine the server's database runs on, as the client learned it from the server: the
// client's own fact (the server keeps its own). DBType 1 is the embedded SQLite database (the
// Access branch of SQL texts), 2 PostgreSQL; 0 before the server was asked.
#include <QString>

namespace norvane::access {

class TMethodAdminClient;

int DBType();
bool IsAccess();

// Asks the server (GetConnectionType), keeps DBType and IsAccess and writes them to the ini
// section [AppDBType]. When the server answers false (no data source) the application is asked
// to quit once control returns to its event loop; the steps after the question still run.
// Errors of the call pass to the caller. Answers the server's answer.
bool DetectDBType(TMethodAdminClient &admin);

// True once DetectDBType has asked the application to quit.
bool TerminationRequested();

} // namespace norvane::access

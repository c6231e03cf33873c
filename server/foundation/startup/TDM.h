#pragma once
// TDM: the server's data module, created first at start-up. It owns the process-wide connections
// of the program: the start-up connection that the database start-up routine opens (it lives
// until the program ends) and the connection to an external accounting database.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"

#include <memory>

namespace norvane::server {

class TDM
{
public:
    TDM();
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // The connection to the accounting database (closed while no link is configured).
    n47::Tk47AdoConnection ConnAccount;
    // The connection of the database start-up routine; empty before it ran.
    std::unique_ptr<n47::Tk47AdoConnection> StartConn;
};

} // namespace norvane::server

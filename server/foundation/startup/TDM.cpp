/*
 * Closes both database connections when the data module is destroyed.
 */
#include "TDM.h"

namespace norvane::server {

TDM::TDM() = default;

TDM::~TDM()
{
    if (StartConn)
        StartConn->Close();
    ConnAccount.Close();
}

} // namespace norvane::server

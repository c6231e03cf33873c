#pragma once
// Openers installed under command names that were registered before the screen behind them
// existed. A subsystem registers its commands at start-up in its own order (RegisterProc with
// OpenerSlot(command)); each screen's unit installs its opener later by command name, from any
// subsystem. Until one is installed the command shows "This function is not available yet.".
//
//   RegisterProc("AssetEdit", OpenerSlot("AssetEdit"));     // the registrations
//   InstallOpener("AssetEdit", [] { openAssetCard(); });    // the asset card's unit
#include <QString>

#include <functional>

namespace norvane::access {

// Installs the opener of a command (names compare ignoring case); an empty one removes it.
void InstallOpener(const QString &command, std::function<void()> opener);
// Whether an opener is installed under that command.
bool HasOpener(const QString &command);
// Runs the installed opener, or shows "This function is not available yet.".
void RunOpener(const QString &command);
// The procedure to register under the command: it runs whatever opener is installed then.
std::function<void()> OpenerSlot(const QString &command);

} // namespace norvane::access

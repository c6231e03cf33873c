#pragma once
// The item-master import's progress on the server's desktop: the server's progress window,
// driven from the session's thread by messages posted to the user-interface thread (the call
// never waits for them).
namespace norvane::exchange {

// Sets the import's progress to this window (call on the user-interface thread at start-up).
void registerImportProgressWindow();

} // namespace norvane::exchange

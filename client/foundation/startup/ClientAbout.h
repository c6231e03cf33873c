#pragma once
// The client's about box: the shared one (n47::TAppAbout) with the server's version, restyled
// as it opens.
class QWidget;

namespace norvane::startup {

// Asks the server for its version (TMethodAdmin.GetVersion) and shows the about box modally.
void ShowClientAbout(QWidget *parent = nullptr);

} // namespace norvane::startup

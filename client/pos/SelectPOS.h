#pragma once
// The station picker (window "FormSelectPOS"): the stations no machine has claimed yet, one of
// which this machine takes (EnsurePOSStation writes its serial into the chosen row).
//
//   PickPOSStation   POS_id on OK, 0 on cancel, 0 at once while one is open
//
// Scripted answers (ScopedPickerAnswers) are rows with "POS_id".
namespace norvane::pos {

short PickPOSStation();

// Installs PickPOSStation as the client hook access::PickPOSStation.
void registerPickPOSStation();

} // namespace norvane::pos

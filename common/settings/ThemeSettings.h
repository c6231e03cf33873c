#pragma once
// The machine's own copy of the look (section "MainTheme" of the program's ini file, one key
// "SetupData.<field>" per theme field of the settings record). It is written after every load
// and save of the settings and read back before a form is restyled, so a key edited in the ini
// file takes effect on the next form that opens.
#include "common/settings/SetupRecord.h"

namespace norvane::shared {

// Reads the fifteen keys into the record (a missing key gives its default), then sets MSStyle
// from MSStyleName and MSStylei. A number or Boolean key whose text does not convert (an empty
// one included) throws n47::Exception; the fields read before it keep their new values.
void LoadThemeSettings(TAppSetupDataRec &setup = SetupData());

// Writes the fifteen keys. Throws n47::EInOutError when the ini file cannot be written.
void SaveThemeSettings(const TAppSetupDataRec &setup = SetupData());

} // namespace norvane::shared

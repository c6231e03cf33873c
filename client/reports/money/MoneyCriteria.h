#pragma once
// The criteria the money reports add to the frame's rows, as plain data the screens bind to.
//
// The date range ("Date range" / "خلال فترة"): a check box over a From and a To box typed in the
// settings' date format. Boxes left empty take today's date on opening; while the box is ticked
// the range becomes a "Between" condition on the report's date column.
//
//   DateRange dates;
//   dates.applyDefaults();                  // today in both boxes
//   dates.ticked = true;
//   dates.from = "05/01/2024";
//   shared::AddCriteria(dates.condition("Vouchers.Trans_date"), where);
#include "client/reports/templates/ListLayout.h"

#include <QString>

namespace norvane::reports {

struct DateRange {
    bool ticked = false;
    QString from;
    QString to;

    // Today's date into an empty box.
    void applyDefaults();
    // The condition while ticked, else nothing; a malformed date ends the action with the
    // builder's message.
    QString condition(const QString &field) const;
};

// A check box with its list of numbers ("20, 21").
struct NumberListChoice {
    bool ticked = false;
    QString text;
};

// A party box: its check box, the code shown, the id kept hidden behind it and the name.
struct PartyChoice {
    bool ticked = false;
    QString code;
    QString id;
    QString name;
};

// An entry of a drop list: its key and its names.
struct ListEntry {
    int key = 0;
    BiText name;
};

// An integer date as the settings type dates ("dd/mm/yyyy" with "-": "05-01-2024").
QString DateText(int date);

} // namespace norvane::reports

#pragma once
// The "Date range" / "خلال فترة" criterion of the money reports: a check box over a From and a
// To box typed in the settings' date format. Boxes left empty take today's date on opening;
// while the box is ticked the range becomes a "Between" condition on the report's date column.
//
//   DateRange dates;
//   dates.applyDefaults();                  // today in both boxes
//   dates.ticked = true;
//   dates.from = "05/01/2024";
//   shared::AddCriteria(dates.condition("Vouchers.Trans_date"), where);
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

// An integer date as the settings type dates ("dd/mm/yyyy" with "-": "05-01-2024").
QString DateText(int date);

} // namespace norvane::reports

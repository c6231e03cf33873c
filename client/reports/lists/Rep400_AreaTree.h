#pragma once
// The tree of zones and cities, printed at once: one row per area, indented under its parent,
// in the order of the outline the area pickers show. The report reads its rows through
// RepTGetValue from the outline item it is on.
#include "platform/report/Report.h"

#include <QWidget>

#include <memory>

namespace n47 {
class TxOutline;
}

namespace norvane::reports {

class TRep400_ : public QWidget
{
    Q_OBJECT
public:
    explicit TRep400_(QWidget *parent = nullptr);
    ~TRep400_() override;

    // Loads template 400, fills the outline and outputs the report; "No records." when the
    // outline has no item.
    void print();
    // "CurID", "CurData", "CurLevel" and "HasItems" of the current outline item; an invalid
    // value for any other name.
    QVariant RepTGetValue(const QString &name);

    report::Report RepT;
    report::UserDataSet udb;

private:
    std::unique_ptr<n47::TxOutline> m_outline;
    int m_current = 0; // the outline item the report is on, from 1
};

// The command "PrintRep400_" and the browser's "PrintRep400": nothing without the Open right
// on "Rep400_AreaTree"; the form lives in the tab while it prints and is freed after.
void PrintRep400_(QWidget *tab = nullptr);

} // namespace norvane::reports

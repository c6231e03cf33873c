#pragma once
// The custody report browser: the report browser's frame with its own tree, the asset
// reports (run as in the reports browser) and the employee custody money transactions, whose
// criteria come from the money-transactions dialog and are kept for printing again.
#include "client/reports/browser/RepGenric.h"

namespace norvane::custody {

// The tree and dispatch table of the custody report browser.
const reports::BrowserData &custodyBrowserData();

// The money-transactions statement: the query, then the WHERE and ORDER BY texts as kept (each
// empty or complete).
QString MoneyTransactionsSql(const QString &whereText, const QString &orderText);

class TCustodyRepGenric : public reports::TRepGenric
{
    Q_OBJECT
public:
    explicit TCustodyRepGenric(const QString &reportName = QString(), QWidget *parent = nullptr);

    // What the last criteria of the money transactions left: " Where ..." and " Order By  ..."
    // (empty when not given) and the dates' texts.
    const QString &whereText() const { return m_where; }
    const QString &orderText() const { return m_order; }
    const QString &dateStart() const { return m_dateStart; }
    const QString &dateEnd() const { return m_dateEnd; }

    // Prints the selected report with the criteria kept; nothing without a selected key.
    void printReport();

protected:
    bool runOwnReport(const QString &key) override;

private:
    QString m_where;
    QString m_order;
    QString m_dateStart;
    QString m_dateEnd;
};

// Registers the browser as the main window's OpenCustodyReportsBrowser.
void registerOpenCustodyReportsBrowser();

} // namespace norvane::custody

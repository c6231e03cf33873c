#pragma once
// What every report of the asset register stands on: its rights key (also its texts file and
// the provider of its queries), its data sets by the names its template reads, and its output,
// which always previews. A card or voucher prints nothing when its template file is missing;
// a list or criteria report previews the shipped copy of its template after the loader's
// message.
//
//   CustodyReport r(QStringLiteral("C_Rep_402"));
//   if (!r.allowed()) return;                       // silently
//   r.open(QStringLiteral("db"), r.texts().sql(QStringLiteral("Maker"), {{"id", 3}}));
//   r.printCard(QStringLiteral("C_402"));
#include "client/foundation/printing/ReportLoad.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "platform/data/DataSet.h"

#include <map>
#include <memory>

namespace norvane::custody {

class CustodyReport
{
public:
    explicit CustodyReport(const QString &key);
    ~CustodyReport();
    CustodyReport(const CustodyReport &) = delete;
    CustodyReport &operator=(const CustodyReport &) = delete;

    const QString &key() const { return m_key; }
    // The key's Open right.
    bool allowed() const;
    const clientui::ScreenTexts &texts() const;

    // The data set the template reads under that name, made and bound on first use.
    data::DataSet &dataSet(const QString &name);
    // Opens the data set through the provider (the key unless given); a failed query has been
    // shown and leaves the data set without rows.
    void open(const QString &name, const QString &sql, const QString &provider = QString());

    // The template of the interface language, previewed; nothing when it could not be loaded.
    void printCard(const QString &templateId);
    // As printCard, but a missing file previews the shipped copy after the loader's message.
    void printList(const QString &templateId);

    // Prepares and previews the report as loaded; a fault preparing it is shown.
    void preview();

    report::Report rep;

private:
    QString m_key;
    std::map<QString, std::unique_ptr<data::DataSet>> m_sets;
};

// The shipped copy of a template in the interface language ("C_408.fr3" / "C_408_e.fr3")
// with the firm's variables; false when none is shipped.
bool LoadShippedTemplate(report::Report &rep, const QString &templateId);

// Brings forward the shown criteria screen of that object name (its tab made current);
// false when none is open.
bool BringScreenForward(const QString &objectName);

} // namespace norvane::custody

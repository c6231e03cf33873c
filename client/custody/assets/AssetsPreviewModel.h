#pragma once
// The assets preview without its window: the asset register searched by any mix of criteria
// (db over the provider "CLAsset_Preview"), newest first, the user filter the User menu sets,
// and the two prints of the list found: the current asset's card and the whole list ("C_408",
// its data set "db1" the list as shown).
//
//   AssetsPreviewModel preview;
//   AssetCriteria c;
//   c.name = "lap";
//   preview.find(c);          // assets whose name holds "lap", highest number first
//   preview.printList();      // C_408 over the rows found
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace norvane::custody {

// What the criteria boxes hold. The number boxes keep their digits only; a list without a
// chosen item, a date of 0 and a blank text take no part.
struct AssetCriteria {
    QString number, name, barcode, serial, model, remarks, invoice;
    std::optional<int> location, classId, state, maker, dealer;
    int dateFrom = 0, dateTo = 0; // Gregorian yyyymmdd
};

class AssetsPreviewModel : public QObject
{
    Q_OBJECT
public:
    static inline const QString ScreenKey = QStringLiteral("CLAsset_Preview");
    static inline const QString FormName = QStringLiteral("AssetsPreview");
    // The messages by their numbers in the screen's texts.
    enum Msg { AllUsers = 3 };
    static QString message(int id);

    explicit AssetsPreviewModel(QObject *parent = nullptr);

    data::DataSet db;
    data::DataSource ds;

    // The user the list is kept to; 0 for all users.
    int userFilter = 0;

    // The condition of the criteria and the user filter, each text value quoted by the literal
    // helper; empty when nothing is asked.
    QString criteria(const AssetCriteria &c) const;
    // The list's statement: item 1, the condition, newest first.
    QString statement(const AssetCriteria &c) const;
    // Opens the list; false when the query failed (its message shown).
    bool find(const AssetCriteria &c);
    // Closes the list and clears the user filter.
    void clear();

    // Both prints need a current row.
    bool hasCurrent() const;
    // The current asset's card (PrintAssetCard).
    void printSelected();
    // The list as shown, through the template "C_408" previewed.
    void printList();

    // The users of the User menu ("UsersList"): number and name.
    QList<std::pair<int, QString>> users() const;
};

} // namespace norvane::custody

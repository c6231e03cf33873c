#pragma once
// The vendors asked for a price request (Purchase_Offers_Vend_Req, db3): rows of the shown
// request, one per vendor, saved and removed at once; a deleted or closed request refuses
// them; their code and name are looked up for the grid.
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QObject>

namespace norvane::frames::document {
class DocModel;
} // namespace norvane::frames::document

namespace norvane::purchasing {

class PriceRequestVendors : public QObject
{
    Q_OBJECT
public:
    explicit PriceRequestVendors(frames::document::DocModel &doc, QObject *parent = nullptr);

    data::DataSet db3;
    data::DataSet Q22_; // vendor codes and names
    data::DataSource ds3;

    // Reads the vendors of the shown request (when another request is shown).
    void open(bool always = false);
    bool hasVendors() const { return db3.isActive() && db3.recordCount() > 0; }
    // Space in the vendors grid: the vendor picker over active vendors; a chosen vendor goes
    // into the current row (a new row when the list is empty).
    void pickVendor();

private:
    void wireEvents();
    void refuseChange() const;
    frames::document::DocModel &m_doc;
    int m_shownId = -1;
};

} // namespace norvane::purchasing

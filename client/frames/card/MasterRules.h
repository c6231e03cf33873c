#pragma once
// The rules of one family of master lists: what a new record starts with, what a save checks
// and numbers, what the in-use test locks and what a move to another record re-reads. The frame
// calls them from the data set's events; each list brings its own (MasterScreen::rules).
#include "client/foundation/ui/LikePatterns.h"
#include "client/frames/card/MasterScreen.h"

#include <QVariant>

#include <memory>
#include <optional>

class QWidget;

namespace norvane::data {
class DataSet;
}

namespace norvane::frames::card {

class MasterCardModel;

using clientui::escapedLikePattern;
// The same pattern as an SQL literal followed by its ESCAPE clause.
QString escapedLike(QString typed);
// As escapedLike, but a typed "%" or "_" keeps its LIKE meaning.
QString wildLike(const QString &typed);

class MasterRules
{
public:
    explicit MasterRules(MasterCardModel &model) : m(model) {}
    virtual ~MasterRules() = default;

    // A new record's defaults (the key cleared or 0 and editable).
    virtual void newRecord() = 0;
    // The checks and numbering before a post; a refusal aborts the post.
    virtual void beforeSave() = 0;
    // The fields a record in use may not change.
    virtual QStringList lockedWhenInUse() const;
    // Further refusals of an edit (the general vendor).
    virtual void beforeEdit() {}
    // Further refusals of a deletion, after the Delete right and before the in-use test.
    virtual void beforeDelete() {}
    // Applies the posted change to the server after a post; false when it was refused (and
    // shown). The frame's apply is PostDataSet under the screen key.
    virtual bool apply();
    // After every move to a stored record and after a post.
    virtual void afterMove() {}
    // Extra columns shown beside the table's (calculated names), before the list opens.
    virtual void prepareDataSet() {}
    // Before the list (re)opens.
    virtual void beforeOpen() {}
    // The criteria of a find by name from the typed text, by the screen's find style.
    virtual QString nameCriteria(const QString &typed) const;
    // The criteria of a go-to by code from the typed text: the code column LIKE the pattern.
    virtual QString codeCriteria(const QString &typed) const;
    // The record a typed code leads to when no code is like it (a barcode); none by default.
    virtual QVariant keyOfCode(const QString &typed) const
    {
        Q_UNUSED(typed)
        return {};
    }
    // The detail grid's new row (its key column already set) and its checks before a save.
    virtual void newDetailRow(data::DataSet &rows) { Q_UNUSED(rows) }
    virtual void beforeDetailSave(data::DataSet &rows) { Q_UNUSED(rows) }
    // The detail rows' calculated columns (before they open), their values, what the rules
    // read before the rows of a record open, and the pick of the row being edited (false:
    // cancelled).
    virtual void prepareDetail(data::DataSet &rows) { Q_UNUSED(rows) }
    virtual void calcDetail(data::DataSet &rows) { Q_UNUSED(rows) }
    virtual void detailOpening() {}
    virtual bool pickDetail(data::DataSet &rows)
    {
        Q_UNUSED(rows)
        return false;
    }
    // The interface language changed: names the rules put into the rows follow it.
    virtual void languageChanged() {}

    // ---- what a card offers beyond the frame's own steps (none by default)

    // The key is a text (a code), not a number.
    virtual bool textKey() const { return false; }

    // The picker of a BoxKind::Picked box (by field name): the chosen key, 0 for none.
    virtual int pick(const QString &field)
    {
        Q_UNUSED(field)
        return 0;
    }
    // Go to by name through a picker instead of a typed name: whether the card has one, and the
    // chosen key (none on cancel).
    virtual bool picksByName() const { return false; }
    virtual QVariant pickByName() { return {}; }
    // The Find button opens another screen instead of asking (the card's find style then
    // serves Go to alone).
    virtual bool findOpensScreen() const { return false; }
    virtual void openFindScreen() {}
    // Go to a record by its number beyond the rows shown (another node of the side tree): true
    // when found, the refusal shown otherwise. None: the number is located among the rows.
    virtual std::optional<bool> gotoNumber(int number)
    {
        Q_UNUSED(number)
        return std::nullopt;
    }
    // A card that starts new stays closed when the Add right is refused.
    virtual bool closedWithoutAdd() const { return false; }
    // The side list selects several rows with Ctrl and Shift.
    virtual bool multiSelect() const { return false; }
    // Read-only grids of rows that belong to the current record, read once with the card.
    virtual QList<ShownGrid> shownGrids() const { return {}; }
    // The entries of the card's operations menu (the button labelled "ops.Operations"), each
    // labelled "ops.<name>" and run on the current stored record.
    virtual QStringList operations() const { return {}; }
    virtual void runOperation(const QString &name) { Q_UNUSED(name) }
    // The pages the card's area builds itself (a record's attached files), titled by the
    // labels "page.<name>", placed after the pages of the boxes; each built once with the card.
    virtual QStringList ownPages() const { return {}; }
    virtual QWidget *buildPage(const QString &name, QWidget *parent)
    {
        Q_UNUSED(name)
        Q_UNUSED(parent)
        return nullptr;
    }
    // The page shown first when the boxes sit on pages (empty: the first page).
    virtual QString firstPage() const { return {}; }

protected:
    MasterCardModel &m;
};

} // namespace norvane::frames::card

/*
 * Lets the user pick an asset, or an information item of a class, from a grid and answers its
 * number, 0 when nothing was picked. The two Pick functions first honour a scripted answer, then
 * refuse a second window of the same name, and otherwise run a picker on the stack. Running it
 * fills the grid through Load() and, on acceptance, Answer() copies the current row's number into
 * Answer_, which the Pick function reads after Run() succeeds. The asset picker queries again as
 * the user types; the item picker loads its list once.
 */
#include "client/custody/AssetPicker.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/custody/CustodyPickers.h"
#include "client/frames/picker/Picker.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"
#include "library/components/widgets/Tk47Edits.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"

namespace norvane::custody {

using clientui::ScreenTexts;
using shared::AddCriteria;

namespace {

// The window name is the key for scripted picks and for the already-open test, and here also for
// the texts and the data set, so a change has to be made in all those places.
const QString kAssetWindow = QStringLiteral("Asset_Select");
const QString kInfoItemWindow = QStringLiteral("Asset_InfoItem");

// Lists assets narrowed by state, by the caller's condition and by the typed name. The conditions
// are fixed for the life of the window; only the typed part changes between loads.
class TAssetSelect : public frames::picker::GridPicker
{
public:
    TAssetSelect(int stateFilter, const QString &criteria)
        : GridPicker(kAssetWindow, kAssetWindow), m_state(stateFilter), m_criteria(criteria)
    {
        const ScreenTexts &t = texts();
        SetCaptions(t.captionA(), t.captionE());
        SetToolbar(false, false);
        AddColumn(QStringLiteral("Asset_id"), QString(), QStringLiteral("#"), QStringLiteral("#"),
                  70);
        AddColumn(QStringLiteral("Asset_name"), QString(), QStringLiteral("الوصف"),
                  QStringLiteral("Description"), 200);
        // The state has a name field per language, whereas the asset's name above has a single
        // field for both.
        AddColumn(QStringLiteral("SNameA"), QStringLiteral("SnameE"), QStringLiteral("الحالة"),
                  QStringLiteral("Status"), 100);
        xSearch->setObjectName(QStringLiteral("xName"));
    }

    int Answer_ = 0;

protected:
    // Answers true even for an empty list, so the window can open with no matches, unlike the item
    // picker below.
    bool Load() override
    {
        UseSearchLine([this](const QString &text) { LoadList(text); });
        LoadList(QString());
        return true;
    }

    bool Answer() override
    {
        // The list may not be open if its query failed, so isActive() is tested before a field is
        // read; no row gives 0.
        Answer_ = List().isActive() && !List().isEmpty()
                      ? List().fieldByName(u"Asset_id")->asInteger()
                      : 0;
        return true;
    }

private:
    static const ScreenTexts &texts() { return ScreenTexts::of(kAssetWindow); }

    // The state, the caller's condition and the typed part of the name; a failure leaves the
    // list as it was.
    void LoadList(const QString &typed)
    {
        try {
            QString criteria;
            // The test is for 0 or more because 0 is a real state, Available; a negative filter
            // means assets in any state.
            if (m_state >= 0)
                AddCriteria(texts().sql(QStringLiteral("state"), {{"state", m_state}}), criteria);
            AddCriteria(m_criteria, criteria);
            // The percent signs on both sides make this a match anywhere in the name, not just at
            // its start.
            if (!typed.isEmpty())
                AddCriteria(
                    texts().sql(QStringLiteral("name"),
                                {{QStringLiteral("pattern"),
                                  QString(u'%' + db::Dialect::likePattern(typed, {}) + u'%')}}),
                    criteria);
            // The keyword is added only when some condition exists, as a bare "Where " would break
            // the statement.
            const QString where =
                criteria.isEmpty() ? QString() : QStringLiteral("Where ") + criteria;
            QString error;
            dataaccess::OpenQueryGetError(
                List(), kAssetWindow,
                texts().sql(QStringLiteral("list"),
                            {{"where", QVariant::fromValue(clientui::SqlFragment{where})}}),
                error);
            List().first();
        } catch (const std::exception &) {
        }
    }

    int m_state;
    // Finished SQL from the caller, joined into the where clause as text; empty when there is no
    // extra condition.
    QString m_criteria;
};

// The information items of one class, by number and name.
class TAssetInfoItem : public frames::picker::GridPicker
{
public:
    // Has no texts of its own: captions and the query come from the asset card's entry, while the
    // window keeps a separate name.
    explicit TAssetInfoItem(int classId)
        : GridPicker(kInfoItemWindow, QStringLiteral("Asset_Edit")), m_classId(classId)
    {
        const ScreenTexts &t = ScreenTexts::of(QStringLiteral("Asset_Edit"));
        SetCaptions(t.captionA(), t.captionE());
        SetToolbar(false, false);
        AddColumn(QStringLiteral("Item_id"), QString(), QStringLiteral("#"), QStringLiteral("#"),
                  60);
        AddColumn(QStringLiteral("Name_a"), QStringLiteral("Name_e"), QStringLiteral("البند"),
                  QStringLiteral("Item"), 220);
    }

    int Answer_ = 0;

protected:
    bool Load() override
    {
        QString error;
        if (!dataaccess::OpenQueryGetError(
                List(), QStringLiteral("Asset_EdittQ1"),
                ScreenTexts::of(QStringLiteral("Asset_Edit"))
                    .sql(QStringLiteral("classItems"), {{QStringLiteral("classId"), m_classId}}),
                error)) {
            ShowLoadError(error);
            return false;
        }
        // A class without items answers false with no message, whereas a failed query shows its
        // error first.
        return !List().isEmpty();
    }

    bool Answer() override
    {
        Answer_ = List().isEmpty() ? 0 : List().fieldByName(fld::Item_id)->asInteger();
        return true;
    }

private:
    int m_classId;
};

} // namespace

int PickAssetInfoItem(int classId)
{
    // Two levels are tested: the outer one says a script is set for this window, the inner one
    // whether it picked a row. A scripted cancel gives 0, as a real one does.
    if (const auto scripted = frames::picker::ScriptedPick(kInfoItemWindow, {classId}))
        return *scripted ? scripted->value().value(QStringLiteral("Item_id")).toInt() : 0;
    if (frames::picker::Picker::AlreadyOpen(kInfoItemWindow))
        return 0;
    TAssetInfoItem picker(classId);
    return picker.Run() ? picker.Answer_ : 0;
}

int PickAsset(int stateFilter, const QString &criteria)
{
    if (const auto scripted = frames::picker::ScriptedPick(kAssetWindow, {stateFilter, criteria}))
        return *scripted ? scripted->value().value(QStringLiteral("Asset_id")).toInt() : 0;
    // A window already open gives 0, which the caller cannot tell from a cancelled pick.
    if (frames::picker::Picker::AlreadyOpen(kAssetWindow))
        return 0;
    TAssetSelect picker(stateFilter, criteria);
    return picker.Run() ? picker.Answer_ : 0;
}

} // namespace norvane::custody

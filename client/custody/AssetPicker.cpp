#include "client/custody/AssetPicker.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/custody/CustodyPickers.h"
#include "client/frames/picker/Picker.h"
#include "common/shared/SharedTypes.h"
#include "library/components/widgets/Tk47Edits.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace norvane::custody {

using clientui::ScreenTexts;
using shared::AddCriteria;

namespace {

const QString kAssetWindow = QStringLiteral("Asset_Select");

class TAssetSelect : public frames::GridPicker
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
        AddColumn(QStringLiteral("SNameA"), QStringLiteral("SnameE"), QStringLiteral("الحالة"),
                  QStringLiteral("Status"), 100);
        xSearch->setObjectName(QStringLiteral("xName"));
    }

    int Answer_ = 0;

protected:
    bool Load() override
    {
        UseSearchLine([this](const QString &text) { LoadList(text); });
        LoadList(QString());
        return true;
    }

    bool Answer() override
    {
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
            if (m_state >= 0)
                AddCriteria(texts().sql(QStringLiteral("state"), {{"state", m_state}}), criteria);
            AddCriteria(m_criteria, criteria);
            if (!typed.isEmpty())
                AddCriteria(texts().sql(QStringLiteral("name"),
                                        {{QStringLiteral("pattern"),
                                          QString(u'%' + escapedForLike(typed) + u'%')}}),
                            criteria);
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
    QString m_criteria;
};

} // namespace

int PickAsset(int stateFilter, const QString &criteria)
{
    if (const auto scripted = frames::ScriptedPick(kAssetWindow, {stateFilter, criteria}))
        return *scripted ? scripted->value().value(QStringLiteral("Asset_id")).toInt() : 0;
    if (frames::Picker::AlreadyOpen(kAssetWindow))
        return 0;
    TAssetSelect picker(stateFilter, criteria);
    return picker.Run() ? picker.Answer_ : 0;
}

} // namespace norvane::custody

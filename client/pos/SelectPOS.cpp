/*
 * Lets the user choose one station from a modal grid and turns the highlighted row into a number.
 * PickPOSStation tries a scripted answer first, then refuses a second window, and only then builds
 * the picker and runs it. Load fills the grid, Find moves the highlight, and Answer copies the
 * row's id into Answer_, which is read once Run has returned true. Every way out without a choice
 * gives 0.
 */
#include "client/pos/SelectPOS.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/picker/Picker.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Prompt.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"

namespace norvane::pos {

namespace {

namespace station {
const QString ScreenKey = QStringLiteral("FormSelectPOS");
}

const clientui::ScreenTexts &texts()
{
    return clientui::ScreenTexts::of(station::ScreenKey);
}

class TFormSelectPOS : public frames::picker::GridPicker
{
public:
    TFormSelectPOS() : GridPicker(station::ScreenKey, station::ScreenKey)
    {
        SetCaptions(texts().captionA(), texts().captionE());
        SetToolbar(true, false);
        AddColumn(QStringLiteral("POS_id"), QString(), QStringLiteral("الرقم"),
                  QStringLiteral("No"), 50);
        AddColumn(QStringLiteral("POS_name"), QString(), QStringLiteral("الاسم"),
                  QStringLiteral("Name"), 130);
        setMinimumSize(200, 290);
        resize(220, 377);
    }

    short Answer_ = 0;

protected:
    bool Load() override
    {
        QString error;
        if (!dataaccess::OpenQueryGetError(List(), QStringLiteral("TFormSelectPOS"),
                                           texts().msg1(1), error)) {
            ShowLoadError(error);
            return false;
        }
        // A read that works but yields no station is refused like a failed one, after message 1,
        // because there would be no row to answer with.
        if (List().isEmpty()) {
            n47::PromptError(Msg(1));
            return false;
        }
        List().first();
        return true;
    }

    bool Answer() override
    {
        if (List().isEmpty())
            return false;
        // POS_id is narrowed to 16 bits here, so ids above 32767 would not survive the trip to the
        // caller.
        Answer_ = short(List().fieldByName(fld::POS_id)->asInteger());
        return true;
    }

    void Find() override
    {
        QString text;
        if (!dialogs::AskForText(Msg(2), Msg(3), text, true))
            return;
        try {
            const QString key = dataaccess::RemoteDLookup(
                QStringLiteral("POS"), QStringLiteral("POS_id"),
                texts().sql(QStringLiteral("Find"),
                            {{QStringLiteral("pattern"), db::Dialect::likePattern(text)}}));
            // The lookup answers text, and "0" means that no station matched; "12" moves the
            // highlight to the row whose POS_id is 12.
            if (key != QLatin1String("0"))
                List().locate(QStringLiteral("POS_id"), key.toInt());
        } catch (const std::exception &) {
            // A find that fails leaves the list where it was, as one that matches nothing.
        }
    }
};

} // namespace

short PickPOSStation()
{
    // The outer optional says whether a script applies, the inner one whether it holds a row; a
    // script without a row plays a cancel and gives 0.
    if (const auto scripted = frames::picker::ScriptedPick(station::ScreenKey, {}))
        return *scripted ? short(scripted->value().value(QStringLiteral("POS_id")).toInt()) : 0;
    if (frames::picker::Picker::AlreadyOpen(station::ScreenKey))
        return 0;
    TFormSelectPOS picker;
    return picker.Run() ? picker.Answer_ : 0;
}

void registerPickPOSStation()
{
    access::registerPickPOSStation([] { return PickPOSStation(); });
}

} // namespace norvane::pos

#pragma once
// Puts back the settings record, the interface direction and the prompt answerer that a test
// changed, and records the texts of the boxes shown meanwhile (questions answered No).
#include "common/settings/AppSettings.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "platform/ui/Prompt.h"
#include "tests/support/ScopedGlobal.h"

#include <QStringList>

#include <functional>

namespace norvane::test {

class SettingsGuard
{
public:
    SettingsGuard() : m_saved(shared::SetupData())
    {
        m_answerer = ui::setAnswerer([this](const ui::PromptRequest &r) {
            shown << r.text;
            return r.kind == ui::PromptKind::Question ? ui::PromptAnswer::No : r.defaultAnswer;
        });
    }
    ~SettingsGuard()
    {
        shared::SetupData() = m_saved;
        ui::setAnswerer(std::move(m_answerer));
    }
    SettingsGuard(const SettingsGuard &) = delete;
    SettingsGuard &operator=(const SettingsGuard &) = delete;

    // True when the call ended in the silent abort.
    static bool aborts(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const n47::EAbort &) {
            return true;
        }
        return false;
    }

    QStringList shown;

private:
    shared::TAppSetupDataRec m_saved;
    const ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft,
                                         n47::IsRightToLeft()};
    ui::PromptHandler m_answerer;
};

} // namespace norvane::test

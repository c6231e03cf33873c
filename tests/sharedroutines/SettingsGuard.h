#pragma once
// Puts back the settings record, the interface direction and the prompt answerer that a test
// changed, and records the texts of the boxes shown meanwhile (questions answered No).
#include "common/settings/AppSettings.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "platform/ui/Prompt.h"

#include <QStringList>

#include <functional>

namespace norvane::test {

class SettingsGuard
{
public:
    SettingsGuard() : m_saved(shared::SetupData()), m_rightToLeft(n47::IsRightToLeft())
    {
        m_answerer = ui::setAnswerer([this](const ui::PromptRequest &r) {
            shown << r.text;
            return r.kind == ui::PromptKind::Question ? ui::PromptAnswer::No : r.defaultAnswer;
        });
    }
    ~SettingsGuard()
    {
        shared::SetupData() = m_saved;
        n47::SetRightToLeft(m_rightToLeft);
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
    bool m_rightToLeft;
    ui::PromptHandler m_answerer;
};

} // namespace norvane::test

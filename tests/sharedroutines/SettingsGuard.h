#pragma once
// Puts back the settings record, the interface direction and the prompt presenter that a test
// changed, and records the texts of the error boxes shown meanwhile.
#include "common/settings/AppSettings.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"

#include <QStringList>

#include <functional>

namespace norvane::test {

class SettingsGuard {
public:
    SettingsGuard() : m_saved(shared::SetupData()), m_rightToLeft(n47::IsRightToLeft())
    {
        n47::SetPromptPresenter([this](const n47::PromptRequest &r) {
            shown << r.text;
            return false;
        });
    }
    ~SettingsGuard()
    {
        shared::SetupData() = m_saved;
        n47::SetRightToLeft(m_rightToLeft);
        n47::SetPromptPresenter({});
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
};

} // namespace norvane::test

#pragma once
// Records every box and question of the prompt service while it lives, and answers them: a
// question with `answerYes` when set, else with its default; every other box with its default.
// The answerer that was installed before comes back at the end of the scope.
#include "platform/ui/Prompt.h"

#include <QStringList>

#include <optional>

namespace norvane::test {

class PromptRecorder
{
public:
    PromptRecorder()
    {
        m_previous = ui::setAnswerer([this](const ui::PromptRequest &r) {
            requests << r;
            if (r.kind == ui::PromptKind::Question && answerYes)
                return *answerYes ? ui::PromptAnswer::Yes : ui::PromptAnswer::No;
            return r.defaultAnswer;
        });
    }
    ~PromptRecorder() { ui::setAnswerer(std::move(m_previous)); }
    PromptRecorder(const PromptRecorder &) = delete;
    PromptRecorder &operator=(const PromptRecorder &) = delete;

    // The texts of every request, or of every box that is not a question.
    QStringList texts() const
    {
        QStringList t;
        for (const auto &r : requests)
            t << r.text;
        return t;
    }
    QStringList boxTexts() const
    {
        QStringList t;
        for (const auto &r : requests)
            if (r.kind != ui::PromptKind::Question)
                t << r.text;
        return t;
    }
    const ui::PromptRequest &last() const { return requests.constLast(); }
    void clear() { requests.clear(); }

    QList<ui::PromptRequest> requests;
    std::optional<bool> answerYes;

private:
    ui::PromptHandler m_previous;
};

} // namespace norvane::test

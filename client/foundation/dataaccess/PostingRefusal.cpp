/*
 * Runs the server's text through BiErrorText for both the exception's what() and the box of
 * show(), so the two carry the same wording.
 */
#include "client/foundation/dataaccess/PostingRefusal.h"

#include "common/shared/BiErrorText.h"
#include "library/components/core/Prompt.h"

namespace norvane::dataaccess {

PostingRefusal::PostingRefusal(const QString &serverText)
    : std::runtime_error(shared::BiErrorText(serverText).toStdString()),
      m_text(shared::BiErrorText(serverText))
{}

void PostingRefusal::show() const
{
    n47::PromptError(m_text);
}

} // namespace norvane::dataaccess

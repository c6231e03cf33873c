/*
 * Passes progress values to a bar held by QPointer, so once the bar is destroyed reads give 0 and
 * writes do nothing.
 */
#include "client/foundation/ui/ProgressBarTarget.h"

namespace norvane::clientui {

int ProgressBarTarget::position() const
{
    return m_bar ? m_bar->value() : 0;
}

void ProgressBarTarget::setPosition(int position)
{
    if (m_bar)
        m_bar->setValue(position);
}

int ProgressBarTarget::maximum() const
{
    return m_bar ? m_bar->maximum() : 0;
}

void ProgressBarTarget::setMaximum(int maximum)
{
    if (m_bar)
        m_bar->setMaximum(maximum);
}

} // namespace norvane::clientui

/*
 * Keeps a sheet and the tab that shows it in step. A sheet stores its caption, its visibility and
 * a guarded pointer to its page control; the setters store the value first and then pass it to the
 * tab if there is one, so values set before the sheet is attached take effect in SetPageControl.
 * The page control adds typed access to QTabWidget's pages and ignores requests to activate a page
 * it does not have.
 */
#include "Tk47Pages.h"

#include <QEvent>

namespace n47 {

Tk47TabSheet::Tk47TabSheet(Tk47PageControl *pageControl) : QWidget(nullptr), BiCaption(this)
{
    setFont(VclFont(QStringLiteral("Microsoft Sans Serif"), 8));
    m_texts.initFonts(font());
    if (pageControl)
        SetPageControl(pageControl);
}

// A sheet that goes away leaves its page control by itself (the tab widget drops removed pages).
Tk47TabSheet::~Tk47TabSheet() = default;

void Tk47TabSheet::SetCaption(const QString &caption)
{
    m_caption = caption;
    if (m_pageControl) {
        // The index is -1 when the tab was removed on the tab widget directly while m_pageControl
        // still points to it.
        const int i = m_pageControl->indexOf(this);
        if (i >= 0)
            m_pageControl->setTabText(i, caption);
    }
}

void Tk47TabSheet::SetTabVisible(bool on)
{
    m_tabVisible = on;
    if (m_pageControl) {
        const int i = m_pageControl->indexOf(this);
        if (i >= 0)
            m_pageControl->setTabVisible(i, on);
    }
}

void Tk47TabSheet::SetPageControl(Tk47PageControl *pc)
{
    // Without this return, assigning the same control again would remove the tab and append it at
    // the end.
    if (pc == m_pageControl)
        return;
    if (m_pageControl) {
        const int i = m_pageControl->indexOf(this);
        if (i >= 0)
            m_pageControl->removeTab(i);
    }
    m_pageControl = pc;
    if (pc) {
        // A new tab starts visible, so a hidden state stored earlier has to be applied after
        // addTab.
        const int i = pc->addTab(this, m_caption);
        pc->setTabVisible(i, m_tabVisible);
    }
}

int Tk47TabSheet::PageIndex() const
{
    return m_pageControl ? m_pageControl->indexOf(const_cast<Tk47TabSheet *>(this)) : -1;
}

void Tk47TabSheet::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LayoutDirectionChange)
        applyBiCaption();
    QWidget::changeEvent(e);
}

Tk47PageControl::Tk47PageControl(QWidget *parent) : QTabWidget(parent)
{
    setFont(VclFont(QStringLiteral("Microsoft Sans Serif"), 8));
}

Tk47TabSheet *Tk47PageControl::Pages(int index) const
{
    // widget() gives null for an index out of range and the cast passes null on; a page of another
    // class is null too.
    return qobject_cast<Tk47TabSheet *>(widget(index));
}

Tk47TabSheet *Tk47PageControl::ActivePage() const
{
    return qobject_cast<Tk47TabSheet *>(currentWidget());
}

void Tk47PageControl::SetActivePage(Tk47TabSheet *sheet)
{
    if (sheet && indexOf(sheet) >= 0)
        setCurrentWidget(sheet);
}

void Tk47PageControl::SetActivePageIndex(int index)
{
    if (index >= 0 && index < count())
        setCurrentIndex(index);
}

QString Tk47PageControl::TabText(const Tk47TabSheet *sheet) const
{
    // A sheet that is not in this control has index -1, for which tabText gives an empty text.
    return tabText(indexOf(const_cast<Tk47TabSheet *>(sheet)));
}

} // namespace n47

#include "moc_Tk47Pages.cpp"

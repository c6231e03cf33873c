#include "client/frames/document/DocKeys.h"

#include "client/frames/document/DocScreen.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/FormKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace norvane::frames::document {

namespace {

using Button = n47::TsDBSpeedButtonMod;

// A button the screen shows on its toolbar (its toolbar may be disabled or not yet shown).
bool carried(const Button *b)
{
    return b && !b->isHidden();
}

bool ready(const Button *b)
{
    return carried(b) && b->isEnabled();
}

// The button's click takes the focus from the focused control (which writes what it holds); a
// key leaves the focus where it was, so the next key acts in the same place.
bool act(Button *b)
{
    if (!ready(b))
        return true;
    const QPointer<QWidget> focus = QApplication::focusWidget();
    b->act();
    if (focus && !QApplication::focusWidget() && focus->isVisible() && focus->isEnabled())
        focus->setFocus();
    return true;
}

class DocKeys : public QObject
{
public:
    explicit DocKeys(DocScreen &screen) : QObject(&screen), m_screen(screen)
    {
        screen.installEventFilter(this);
        ui::addFormKeyHandler(&screen, [this](QKeyEvent *e) { return key(e); });
    }

protected:
    // The screen closing by any way writes an open cell editor first; a refused value keeps it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_screen && event->type() == QEvent::Close
            && !m_screen.G->CommitEditor()) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    bool inLines() const
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus
               && (focus == m_screen.G || m_screen.G->isAncestorOf(focus)
                   || m_screen.Toolbar2->isAncestorOf(focus));
    }

    // A key of an enabled button of either toolbar (the screens add their own).
    bool isToolbarKey(const QKeyEvent *e) const
    {
        for (const QWidget *bar : {m_screen.Toolbar, m_screen.Toolbar2})
            for (const n47::BiButton *b : bar->findChildren<n47::BiButton *>())
                if (b->isEnabled() && b->matchesHotKey(e))
                    return true;
        return false;
    }

    bool key(QKeyEvent *e)
    {
        DocScreen &s = m_screen;
        const QKeyCombination k = ui::keyCombination(e);
        const bool lines = inLines();
        if (k == QKeyCombination(Qt::Key_Escape))
            return escape(lines);
        Button *header = nullptr;
        Button *line = nullptr;
        if (k == QKeyCombination(Qt::Key_F4)) {
            header = s.btnAdd;
            line = s.btnAdd2;
        } else if (k == QKeyCombination(Qt::Key_F12)) {
            header = s.btnSave;
            line = s.btnSave2;
        } else if (k == QKeyCombination(Qt::CTRL | Qt::Key_Delete)) {
            header = s.btnDel;
            line = s.btnDel2;
        } else {
            // The header's own keys (moves, find, print) act from the grid once the editor's
            // value is in its line.
            if (lines && s.G->OpenEditor() && isToolbarKey(e))
                return !s.G->CommitEditor();
            return false;
        }
        if (lines && carried(line)) {
            if (!committed())
                return true;
            return act(line);
        }
        if (lines && !committed())
            return true;
        // Save with nothing to save in the header saves the line being edited.
        if (!ready(header) && header == s.btnSave && ready(line))
            return act(line);
        return act(header);
    }

    // The open cell editor's value written into its line. A refused value, or one whose
    // writing showed a refusal (an unknown item typed), stops the key there: the save it asks
    // for would refuse the same again, a second box for one fault.
    bool committed()
    {
        const quint64 errors = ui::errorCount();
        return m_screen.G->CommitEditor() && ui::errorCount() == errors;
    }

    bool escape(bool lines)
    {
        DocScreen &s = m_screen;
        if (lines) {
            const bool editor = s.G->OpenEditor();
            s.G->CancelEditor();
            if (ready(s.btnCancel2))
                return act(s.btnCancel2);
            if (editor)
                return true;
        }
        // Cancel before Exit.
        if (ready(s.btnCancel))
            return act(s.btnCancel);
        return act(s.btnClose);
    }

    DocScreen &m_screen;
};

} // namespace

void installDocKeys(DocScreen &screen)
{
    new DocKeys(screen);
}

} // namespace norvane::frames::document

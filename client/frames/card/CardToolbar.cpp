/*
 * Builds a card's row of buttons and runs card actions with their errors shown. buildCardToolbar()
 * turns the wanted buttons into definitions through defOf(), works out the order in which their
 * hot keys are hooked, and leaves the making to buildButtonRow(). The order on screen and the
 * order of hooking are separate: the first follows the list given, the second decides who answers
 * a shared key.
 */
#include "client/frames/card/CardToolbar.h"

#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"

#include <QBoxLayout>

namespace norvane::frames::card {

namespace {

ToolButtonDef defOf(Button b)
{
    using namespace n47;
    switch (b) {
    case Button::Save:
        return {"btnSave", atSave, txEditing, Qt::Key_F12, u"حفظ", u"Save"};
    // Shares Esc with Close below. Cancel is enabled only under txEditing while Close has
    // txAllways, so the order of hooking decides which of them gets the key during an edit.
    case Button::Cancel:
        return {"btnCancel", atCancel, txEditing, Qt::Key_Escape, u"تراجع", u"Cancel"};
    case Button::Add:
        return {"btnAdd", atAdd, txBrowsing, Qt::Key_F4, u"إضافة", u"Add"};
    case Button::Del:
        return {"btnDel", atUserOnClick, txBrowsingNotEmpty, Qt::CTRL | Qt::Key_Delete,
                u"حذف",   u"Delete"};
    case Button::Print:
        return {"btnPrint", atUserOnClick, txAllways, Qt::Key_F10, u"طباعة", u"Print"};
    case Button::Goto:
        return {"btnGoto", atUserOnClick, txAllways, Qt::Key_F5, u"تحديد", u"Go to"};
    case Button::Find:
        return {"btnFind", atUserOnClick, txAllways, Qt::Key_F3, u"بحث", u"Find"};
    case Button::Refresh:
        return {"btnRefresh",          atUserOnClick, txAllways,
                Qt::CTRL | Qt::Key_F5, u"تحديث",      u"Refresh"};
    case Button::First:
        return {"btnFirst", atFirst, txBrowsing, Qt::CTRL | Qt::Key_PageUp, u"الأول", u"First"};
    case Button::Prior:
        return {"btnPrior", atPrior, txBrowsing, Qt::Key_PageUp, u"السابق", u"Prior"};
    case Button::Next:
        return {"btnNext", atNext, txBrowsing, Qt::Key_PageDown, u"التالي", u"Next"};
    case Button::Last:
        return {"btnLast", atLast, txBrowsing, Qt::CTRL | Qt::Key_PageDown, u"الأخير", u"Last"};
    case Button::Close:
        return {"btnClose", atCloseForm, txAllways, Qt::Key_Escape, u"إغلاق", u"Close"};
    case Button::Design:
        return {"btnDesign",    atUserOnClick, txBrowsingNotEmpty,
                QKeySequence(), u"تصميم",      u"Design"};
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace

QList<n47::TsDBSpeedButtonMod *> buildButtonRow(QWidget *owner, QBoxLayout *into,
                                                const QList<ToolButtonDef> &defs,
                                                data::DataSource *source,
                                                const QList<int> &hookOrder)
{
    QList<n47::TsDBSpeedButtonMod *> made;
    auto *bar = new QHBoxLayout;
    into->addLayout(bar);
    for (const ToolButtonDef &def : defs) {
        auto *button = new n47::TsDBSpeedButtonMod(owner);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setCaptionA(QString::fromUtf16(def.captionA));
        button->setCaptionE(QString::fromUtf16(def.captionE));
        button->Set_DataAction(def.action);
        button->Set_EnabledWhen(def.enabledWhen);
        button->Set_DataSource(source);
        bar->addWidget(button);
        made << button;
    }
    bar->addStretch();
    // An empty order hooks from first to last. A given order holds indexes into defs and must name
    // each button that needs its key, as a button left out gets none; made and defs run in step,
    // so one index fits both.
    if (hookOrder.isEmpty()) {
        for (int i = 0; i < made.size(); ++i)
            made[i]->setHotKey(defs[i].key);
    } else {
        for (int i : hookOrder)
            made[i]->setHotKey(defs[i].key);
    }
    return made;
}

QHash<int, n47::TsDBSpeedButtonMod *> buildCardToolbar(QWidget *owner, QBoxLayout *into,
                                                       const QList<Button> &buttons, Esc esc,
                                                       data::DataSource *source)
{
    // The form-key chain asks the button hooked last first: with Esc::CancelsFirst the Close
    // button is hooked before the others, so Cancel answers Esc while a record is edited.
    QList<ToolButtonDef> defs;
    // For Save, Cancel, Close with Esc::CancelsFirst this becomes 2, 0, 1: Cancel is hooked after
    // Close and is asked first. Otherwise it stays 0, 1, 2 and Close is asked before Cancel.
    QList<int> hookOrder;
    for (int i = 0; i < buttons.size(); ++i) {
        defs << defOf(buttons[i]);
        if (buttons[i] == Button::Close && esc == Esc::CancelsFirst)
            hookOrder.prepend(i);
        else
            hookOrder.append(i);
    }
    const QList<n47::TsDBSpeedButtonMod *> row =
        buildButtonRow(owner, into, defs, source, hookOrder);
    QHash<int, n47::TsDBSpeedButtonMod *> made;
    // row has one button for each entry of buttons, in the same order, so the index ties them
    // together. The result is keyed by the Button value as an int; a button listed twice would
    // stand in the row twice but be found here only as its last copy.
    for (int i = 0; i < buttons.size(); ++i)
        made.insert(int(buttons[i]), row[i]);
    return made;
}

// Runs one action and ends its errors here, so that a std::exception or a library exception does
// not travel on into the caller. EAbort is caught first and stays silent, which keeps a refusal
// from showing a second box. The caller is not told whether the work was finished, so steps that
// depend on its success belong inside work.
void runCardStep(const std::function<void()> &work)
{
    try {
        work();
    } catch (const n47::EAbort &) {
        // Refused: the refusal was shown.
    } catch (const n47::Exception &e) {
        n47::ShowError(e.message());
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
    }
}

} // namespace norvane::frames::card

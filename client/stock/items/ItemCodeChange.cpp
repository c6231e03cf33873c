/*
 * Renames an item's code: both typed codes are trimmed and checked, then the item, the rows that
 * name it and its code barcode are updated in one transaction. changeItemCode answers a number
 * from CodeChangeMsg, which the window uses both to find the text to show and to decide whether to
 * close. The SQL and the messages come from the texts under the screen's key.
 */
#include "client/stock/items/ItemCodeChange.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/skins/SkinnedControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace norvane::stock::items {

using namespace dataaccess;

namespace {

const QString &CodeChangeTexts = TsecItemID::ScreenKey;

const clientui::ScreenTexts &texts()
{
    return clientui::ScreenTexts::of(CodeChangeTexts);
}

qint32 count(const char *condition, const QString &code)
{
    // The stored text brings its own table, so the name of a condition is enough to count with it.
    const auto &item = texts().sqlItem(QString::fromLatin1(condition));
    return RemoteDCount(item.table, texts().sql(item.name, {{"code", code}}));
}

} // namespace

bool carryItemCode(const QString &oldCode, const QString &newCode, QString &error)
{
    const clientui::SqlValues codes{{"new", newCode}, {"old", oldCode}};
    // The second statement runs only if the first succeeded. After a false answer the caller must
    // not commit, or the rows could be left half renamed.
    return RemoteExecGetError(texts().sql(QStringLiteral("CarryCode"), codes), error)
           && RemoteExecGetError(texts().sql(QStringLiteral("RenameCodeBarcode"), codes), error);
}

int changeItemCode(const QString &currentTyped, const QString &newTyped)
{
    const QString current = currentTyped.trimmed();
    const QString newCode = newTyped.trimmed();
    // An empty code is refused before the server is asked. The lookup comes first, so an unknown
    // code is reported as such even when both boxes hold the same text.
    if (current.isEmpty() || count("ItemNamed", current) == 0)
        return CodeChangeMsg::IncorrectCode;
    // Case is ignored, so "ab-1" to "AB-1" is no change. This must come before the count of
    // newCode, which could find the item itself and answer CodeOfItem.
    if (newCode.compare(current, Qt::CaseInsensitive) == 0)
        return CodeChangeMsg::SameCode;
    if (newCode.isEmpty())
        return CodeChangeMsg::IncorrectCode;
    if (count("ItemNamed", newCode) > 0)
        return CodeChangeMsg::CodeOfItem;
    if (count("IsBarcode", newCode) > 0)
        return CodeChangeMsg::CodeOfBarcode;
    QString error;
    {
        // Leaving this block without a commit rolls everything back. The block ends before the
        // error is shown, so the transaction is not held open while the user reads.
        DocumentTransaction transaction;
        if (RemoteExecGetError(
                texts().sql(QStringLiteral("ChangeItem"), {{"new", newCode}, {"old", current}}),
                error)
            && carryItemCode(current, newCode, error))
            transaction.commit();
    }
    if (!error.isEmpty()) {
        n47::ShowError(error); // the server's text, after the rollback
        return CodeChangeMsg::Failed;
    }
    return CodeChangeMsg::Changed;
}

TsecItemID::TsecItemID(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("secItemID"));
    // Closing frees the window, so a pointer kept from openItemCodeChange is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(n47::BiStr(texts().captionA(), texts().captionE()));
    const auto &labels = frames::card::CardLabels::of(CodeChangeTexts);
    auto *layout = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(texts().captionA().trimmed());
    band->setCaptionE(texts().captionE().trimmed());
    band->setMinimumHeight(32);
    layout->addWidget(band);
    auto *form = new QGridLayout;
    int row = 0;
    // The loop goes over pointers to the members, so it can set them as it creates the boxes. The
    // object name doubles as the key of the caption.
    for (QLineEdit **box : {&CurItemID, &NewItemID}) {
        const QString name =
            box == &CurItemID ? QStringLiteral("CurItemID") : QStringLiteral("NewItemID");
        *box = new QLineEdit(this);
        (*box)->setObjectName(name);
        (*box)->setMaxLength(16);
        auto *caption = new n47::Tk47Label(this);
        caption->setCaptionA(labels.arabic(name).trimmed());
        caption->setCaptionE(labels.english(name).trimmed());
        form->addWidget(caption, row, 0);
        form->addWidget(*box, row++, 1);
    }
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    QPushButton *okButton = dialogs::DialogButton(
        this, "btnOk", labels.arabic(QStringLiteral("ok")), labels.english(QStringLiteral("ok")));
    QPushButton *cancelButton =
        dialogs::DialogButton(this, "btnCancel", labels.arabic(QStringLiteral("cancel")),
                              labels.english(QStringLiteral("cancel")));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    new QShortcut(Qt::Key_F12, this, [this] { ok(); });
    new QShortcut(Qt::Key_Escape, this, [this] { close(); });
    setLayoutDirection(n47::IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    resize(420, 170);
}

int TsecItemID::ok()
{
    // The trimmed texts go back into the boxes, so the user sees the codes that are judged.
    CurItemID->setText(CurItemID->text().trimmed());
    NewItemID->setText(NewItemID->text().trimmed());
    // Stands when changeItemCode throws: the exception's text is shown first, then the message for
    // Failed.
    int answer = CodeChangeMsg::Failed;
    try {
        answer = changeItemCode(CurItemID->text(), NewItemID->text());
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
    }
    if (answer == CodeChangeMsg::Changed) {
        n47::ShowMsg(texts().message(answer));
        // Qt defers the deletion to the event loop, so the rest of this method still runs on a
        // live object.
        close();
    } else {
        n47::ShowError(texts().message(answer));
        if (answer == CodeChangeMsg::IncorrectCode)
            CurItemID->setFocus();
    }
    return answer;
}

TsecItemID *openItemCodeChange()
{
    try {
        // An EAbort during the opening becomes a null answer, which callers must expect; other
        // exceptions pass on to them.
        return qobject_cast<TsecItemID *>(
            clientui::OpenScreen(QStringLiteral("secItemID"), CodeChangeTexts,
                                 clientui::OpenRight::Silent, [] { return new TsecItemID; }));
    } catch (const n47::EAbort &) {
        return nullptr;
    }
}

void registerItemCodeChange()
{
    const auto &labels = frames::card::CardLabels::of(CodeChangeTexts);
    access::RegisterProc(QStringLiteral("ChangeItemID"), [] { openItemCodeChange(); });
    access::RegisterScreen(CodeChangeTexts, labels.english(QStringLiteral("title")),
                           labels.arabic(QStringLiteral("title")));
}

} // namespace norvane::stock::items

#include "moc_ItemCodeChange.cpp"

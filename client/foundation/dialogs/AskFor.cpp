/*
 * Asks for one value through a single form class that all the questions share. A question creates
 * the form, calls Setup, fills F1 and runs exec, while OkClick decides whether an empty entry may
 * close it. Texts and passwords are asked once through askOnce; numbers and dates loop in
 * askWithinBounds, which gets its type-specific steps as functions. AskForListedDate only works
 * out bounds and hands over to AskForDate. The caller's variable is written after an accepted
 * entry and keeps its value on cancel.
 */
#include "AskFor.h"
#include "TitleBar.h"

#include "client/foundation/theme/FormRestyle.h"
#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/data/DataSet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace norvane::dialogs {

n47::Tk47SpeedButton *DialogButton(QWidget *parent, const char *name, const QString &arabic,
                                   const QString &english, const QKeySequence &hotKey)
{
    auto *b = new n47::Tk47SpeedButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setCaptionA(arabic);
    b->setCaptionE(english);
    if (!hotKey.isEmpty()) {
        // Only the first key counts, and only Escape is told apart: any other key gets the [Enter]
        // hint, which fits the Return key of this dialog's Ok button.
        const QString hint = hotKey[0].key() == Qt::Key_Escape ? QStringLiteral("[Esc]")
                                                               : QStringLiteral("[Enter]");
        b->setHintA(hint);
        b->setHintE(hint);
        b->setHotKey(hotKey);
    }
    b->setMinimumSize(80, 26);
    return b;
}

TFormAskFor::TFormAskFor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAskFor"));
    setModal(true);
    Prompt_1 = new n47::Tk47Label(this);
    Prompt_1->setObjectName(QStringLiteral("Prompt_1"));
    Prompt_1->setWordWrap(true);
    F1 = new n47::Tk47Edit(this);
    F1->setObjectName(QStringLiteral("F1"));
    // The layout gives the width, not the kit's fixed size steps.
    F1->setFixedSizeStep(0);
    F1->setMinimumWidth(260);

    btnOk = DialogButton(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("Ok"),
                         QKeySequence(Qt::Key_Return));
    btnCancel = DialogButton(this, "btnCancel", QStringLiteral("إهمال"), QStringLiteral("Cancel"),
                             QKeySequence(Qt::Key_Escape));
    // Ok goes through OkClick for the check on empty entries, while Cancel rejects at once and so
    // works with an empty edit too.
    connect(btnOk, &QAbstractButton::clicked, this, &TFormAskFor::OkClick);
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Prompt_1);
    layout->addWidget(F1);
    layout->addLayout(buttons);
    // The window takes the size its layout asks for, which is why Setup widens the dialog through
    // the minimum width of F1 and not through the window itself.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter | n47::FoSavePosition);
    // The ids are the keys that GetBiMsg is called with later. The markers @1 and @2 in the second
    // message are filled in by rangeMessage, so both languages must keep them.
    Fx->BiStrings().Add(AskForEnterData,
                        QStringLiteral("من فضلك أدخل البيانات المطلوبة أو إضغط مفتاح [إهمال]."),
                        QStringLiteral("Please enter specified data or press [Cancel] button."));
    Fx->BiStrings().Add(
        AskForOutOfRange,
        QStringLiteral("القيمة المدخلة غير صحيحة. من فضلك أدخل رقم بين @1 و @2."),
        QStringLiteral("Incorrect number. Please enter number between @1 and @2."));
    Fx->BeforeOpen = [this](QObject *, bool &) { theme::RestyleForm(this, true); };
}

void TFormAskFor::Setup(const QString &caption, const QString &prompt)
{
    // The caller passes one text, which fills both language slots, so the caption and prompt read
    // the same whichever language is active.
    Fx->SetCapA(caption);
    Fx->SetCapE(caption);
    setWindowTitle(caption);
    Prompt_1->setCaptionA(prompt);
    Prompt_1->setCaptionE(prompt);
    Prompt_1->setText(prompt);
    // The box is as wide as its title needs, and of one size (no resize handle under it).
    const QMargins margins = layout()->contentsMargins();
    // The margins are taken off because they lie outside the edit. With margins of 11 on each
    // side, a title needing 400 gives an edit of 378, while one needing 200 would give 178 and
    // stays at 260.
    F1->setMinimumWidth(std::max(260, TitleBarWidth(caption) - margins.left() - margins.right()));
}

void TFormAskFor::OkClick()
{
    F1->setFocus(Qt::OtherFocusReason);
    // Spaces alone count as empty here, but the check does not change the edit: an accepted text
    // keeps its leading and trailing spaces.
    if (!AllowEmpty && F1->text().trimmed().isEmpty()) {
        // The dialog stays open for the entry.
        n47::PromptError(Fx->GetBiMsg(AskForEnterData), F1);
        // Leaving without accept() keeps exec() running, so the callers never see a refused empty
        // entry.
        return;
    }
    accept();
}

namespace {

// Shows the dialog once with the text in the edit; true on Ok, text then holds the entry.
bool askOnce(TFormAskFor &form, QString &text)
{
    // The offered text is selected whole, so that typing replaces it.
    form.F1->setText(text);
    form.F1->selectAll();
    if (form.exec() != QDialog::Accepted)
        return false;
    text = form.F1->text();
    return true;
}

QString rangeMessage(const TFormAskFor &form, const QString &min, const QString &max)
{
    // Works on its own copy of the message, leaving the table's text with its markers. Bounds 1
    // and 10 give "Please enter number between 1 and 10."
    QString text = form.Fx->GetBiMsg(AskForOutOfRange);
    return text.replace(QLatin1String("@1"), min).replace(QLatin1String("@2"), max);
}

bool askForTextValue(const QString &caption, const QString &prompt, QString &value,
                     bool allowEmpty, bool password)
{
    TFormAskFor form(QApplication::activeWindow());
    form.Setup(caption, prompt);
    form.AllowEmpty = allowEmpty;
    if (password)
        form.F1->setEchoMode(QLineEdit::Password);
    QString text = value;
    if (!askOnce(form, text))
        return false;
    value = text;
    return true;
}

// The number and date questions: put the value, ask, read the entry back, check the bounds.
template <typename T, typename Put, typename Read, typename Within, typename Bounds>
bool askWithinBounds(const QString &caption, const QString &prompt, T &value, Put put, Read read,
                     Within within, Bounds bounds)
{
    // One form serves all rounds of the loop. With AllowEmpty off, OkClick holds back blank
    // entries, so read gets an edit with some text in it.
    TFormAskFor form(QApplication::activeWindow());
    form.Setup(caption, prompt);
    form.AllowEmpty = false;
    for (;;) {
        // value still holds the last good value, so a refused entry is dropped from the edit. With
        // 1 offered and bounds 1 to 10, typing 50 brings the message and then 1 again.
        put(*form.F1, value);
        if (form.exec() != QDialog::Accepted)
            return false;
        const T entry = read(*form.F1);
        if (within(entry)) {
            value = entry;
            return true;
        }
        // The bounds are turned into text only after a refusal.
        const auto [min, max] = bounds();
        n47::PromptError(rangeMessage(form, min, max), form.F1);
    }
}

} // namespace

bool AskForText(const QString &caption, const QString &prompt, QString &value, bool allowEmpty)
{
    return askForTextValue(caption, prompt, value, allowEmpty, false);
}

bool AskForPassword(const QString &caption, const QString &prompt, QString &value, bool allowEmpty)
{
    return askForTextValue(caption, prompt, value, allowEmpty, true);
}

bool AskForInteger(const QString &caption, const QString &prompt, int &value, int min, int max)
{
    // An entry that reads as 0 is judged like any other number: refused for 1 to 10, accepted for
    // 0 to 10.
    return askWithinBounds(
        caption, prompt, value, [](n47::Tk47Edit &e, int v) { e.setText(QString::number(v)); },
        [](const n47::Tk47Edit &e) { return e.AsInteger(); },
        [&](int v) { return v >= min && v <= max; },
        [&] { return std::pair(QString::number(min), QString::number(max)); });
}

bool AskForFloat(const QString &caption, const QString &prompt, double &value, double min,
                 double max)
{
    // The comparison uses the full doubles; only the message shows the bounds with the six
    // significant digits that QString::number gives by default.
    return askWithinBounds(
        caption, prompt, value, [](n47::Tk47Edit &e, double v) { e.SetAsFloat(v); },
        [](const n47::Tk47Edit &e) { return e.AsFloat(); },
        [&](double v) { return v >= min && v <= max; },
        [&] { return std::pair(QString::number(min), QString::number(max)); });
}

bool AskForDate(const QString &caption, const QString &prompt, QDate &value, const QDate &min,
                const QDate &max)
{
    // Compared as integer dates; a null bound leaves that side open.
    const int lo = min.isValid() ? n47::DateToInt(min) : 0;
    // Dates as yyyymmdd integers sort like the days themselves, 20240131 before 20240201, so plain
    // integer comparison is enough. The open upper end is the last day of year 9999.
    const int hi = max.isValid() ? n47::DateToInt(max) : 99991231;
    return askWithinBounds(
        caption, prompt, value,
        [](n47::Tk47Edit &e, const QDate &d) {
            e.setText(d.isValid() ? shared::DateIntToText(n47::DateToInt(d)) : QString());
        },
        // Typed in the options' date form; a text that is no date reads as 0.
        [](const n47::Tk47Edit &e) {
            // A negative result of TextToDateInt is raised to 0 before the conversion.
            return n47::IntToDate(std::max(shared::TextToDateInt(e.text()), 0));
        },
        [&](const QDate &d) {
            // A null date counts as 0, so it passes only while the lower bound is open; a lower
            // bound of 20240101 refuses it.
            const int v = d.isValid() ? n47::DateToInt(d) : 0;
            return v >= lo && v <= hi;
        },
        [&] { return std::pair(shared::DateIntToText(lo), shared::DateIntToText(hi)); });
}

bool AskForListedDate(const QString &caption, const QString &prompt, const data::DataSet &list,
                      QStringView dateField, int &date)
{
    // 0 stands for no day found yet. An inactive list or a missing field skips the loop and leaves
    // both at 0.
    int first = 0, last = 0;
    if (const data::Field *field = list.isActive() ? list.findField(dateField) : nullptr)
        for (int row = 0; row < list.recordCount(); ++row) {
            const int day = list.valueAt(row, field).toInt();
            // Rows without a day are passed over, as a 0 would otherwise become the first day.
            if (day <= 0)
                continue;
            // The first day found is taken as it is, since a minimum with the starting 0 would
            // stay 0. Rows of 20240310, 0 and 20240105 end with first 20240105 and last 20240310.
            first = first == 0 ? day : std::min(first, day);
            last = std::max(last, day);
        }
    QDate value = n47::IntToDate(date);
    if (!AskForDate(caption, prompt, value, n47::IntToDate(first), n47::IntToDate(last)))
        return false;
    // Reached only after Ok; a null answer is handed back as 0.
    date = value.isValid() ? n47::DateToInt(value) : 0;
    return true;
}

} // namespace norvane::dialogs

#include "moc_AskFor.cpp"

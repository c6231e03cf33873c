/*
 * Asks the user for a from and a to date in a frameless modal dialog, and builds the two-language
 * header, label and check box that management windows share. AskForDateRange is the way in: it
 * runs the dialog on the stack and copies the dates out only after Ok. The constructor wires the
 * buttons straight to accept and reject, so the dialog's result code alone tells the two endings
 * apart.
 */
#include "AskForRange.h"

#include "DateBox.h"

#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/FormRestyle.h"
#include "common/shared/DateFormats.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvane::management {

// The parent owns the panel. The fixed height keeps the strip at 28 pixels while the rest of the
// window stretches.
n47::Tk47Panel *HeaderPanel(QWidget *parent, const QString &arabic, const QString &english)
{
    auto *header = new n47::Tk47Panel(parent);
    header->setObjectName(QStringLiteral("Header"));
    header->setCaptionA(arabic);
    header->setCaptionE(english);
    header->setFixedHeight(28);
    return header;
}

n47::Tk47Label *BiLabel(QWidget *parent, const char *name, const QString &arabic,
                        const QString &english)
{
    auto *l = new n47::Tk47Label(parent);
    l->setObjectName(QLatin1String(name));
    l->setCaptionA(arabic);
    l->setCaptionE(english);
    return l;
}

// Both captions are set at once, so the box can follow a change of language without being rebuilt.
n47::Tk47CheckBox *BiCheckBox(QWidget *parent, const char *name, const QString &arabic,
                              const QString &english, bool checked)
{
    auto *box = new n47::Tk47CheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setCaptionA(arabic);
    box->setCaptionE(english);
    box->SetChecked(checked);
    // The box has no size of its own: room for the box and the longer caption.
    const QFontMetrics fm(box->font());
    // Measured in the font the box has now. With captions 40 and 62 pixels wide, the minimum width
    // becomes 62 + 30 = 92.
    const int text = qMax(fm.horizontalAdvance(arabic), fm.horizontalAdvance(english));
    box->setMinimumSize(text + 30, fm.height() + 8);
    return box;
}

// The children are created first, then laid out, and the form helper comes last, so its BeforeOpen
// restyling finds a complete dialog.
TAskForRangeF::TAskForRangeF(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AskForRangeF"));
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint);
    auto *header = HeaderPanel(this, QStringLiteral("الفترة"), QStringLiteral("Date range"));

    xDateFrom = new DateBox(this);
    xDateFrom->setObjectName(QStringLiteral("xDateFrom"));
    xDateTo = new DateBox(this);
    xDateTo->setObjectName(QStringLiteral("xDateTo"));
    for (auto *box : {xDateFrom, xDateTo})
        box->setMinimumWidth(140);

    // Enter and Escape are bound as the buttons' own shortcuts, so the keys take the same path as
    // a click.
    btnOk = dialogs::DialogButton(this, "btnOk", QStringLiteral("موافق"), QStringLiteral("Ok"),
                                  QKeySequence(Qt::Key_Return));
    btnCancel = dialogs::DialogButton(this, "btnCancel", QStringLiteral("إلغاء"),
                                      QStringLiteral("Cancel"), QKeySequence(Qt::Key_Escape));
    connect(btnOk, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(BiLabel(this, "LFrom", QStringLiteral("من :"), QStringLiteral("From")), 0,
                      0);
    fields->addWidget(xDateFrom, 0, 1);
    fields->addWidget(BiLabel(this, "LTo", QStringLiteral("إلى"), QStringLiteral("To")), 1, 0);
    fields->addWidget(xDateTo, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    // The outer layout has no side or top margin, so that the header reaches the dialog's edges;
    // the body below brings its own margins.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    body->addLayout(fields);
    body->addLayout(buttons);
    layout->addLayout(body);

    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter);
    Fx->BeforeOpen = [this](QObject *, bool &) { theme::RestyleForm(this, true); };
    // Today is read once for both boxes, so they cannot start on different days when the dialog
    // opens around midnight.
    const int today = shared::TodayInt();
    xDateFrom->SetDate(today);
    xDateTo->SetDate(today);
}

bool AskForDateRange(int &dateFrom, int &dateTo)
{
    // The boxes belong to the dialog and go with it when the function returns, so the dates are
    // read before that. They are passed on as picked, without putting them in order.
    TAskForRangeF dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dateFrom = dialog.xDateFrom->Date();
    dateTo = dialog.xDateTo->Date();
    return true;
}

} // namespace norvane::management

#include "moc_AskForRange.cpp"

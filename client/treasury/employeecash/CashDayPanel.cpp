/*
 * Builds the common parts of a day book: the list's criteria and display handlers, its buttons,
 * grid and top band, and the panel that holds the chosen day and user. The panel loads nothing
 * itself. A user's step changes the kept day or user, rewrites the labels and then emits
 * dayChanged; the book reads date and user back and returns the figures through showBalances.
 * setDate alone emits nothing, so a caller that uses it must load the day itself. The panel's own
 * texts come from one table, while grid and band use the key of the screen passed in.
 */
#include "client/treasury/employeecash/CashDayPanel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/frames/document/DocScreen.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedTypes.h"
#include "common/shared/DateFormats.h"
#include "common/shared/Totals.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/components/grid/GridColumns.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/skins/SkinnedControls.h"
#include "platform/data/DataSet.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QMenu>

namespace norvane::treasury {

namespace {

// panelTexts spells the same key out again, so the two must be changed together.
const QString PanelTexts = QStringLiteral("CashDayPanel");

const clientui::ScreenTexts &panelTexts()
{
    return clientui::ScreenTexts::of(QStringLiteral("CashDayPanel"));
}

QLabel *caption(QWidget *parent, const QString &key)
{
    // Both languages are stored in the label, so changeEvent rewrites only the day and user lines,
    // not these captions.
    const auto &labels = frames::card::CardLabels::of(PanelTexts);
    auto *label = new n47::Tk47Label(parent);
    label->setCaptionA(labels.arabic(key));
    label->setCaptionE(labels.english(key));
    return label;
}

int movedDay(int date, int days)
{
    // The step goes through a calendar date, so month and year ends roll over: 31 January plus 1
    // gives 1 February. A number that makes no valid date comes back unchanged.
    const QDate day = n47::IntToDate(date);
    return day.isValid() ? n47::DateToInt(day.addDays(days)) : date;
}

} // namespace

QString DayFigureText(Currency amount)
{
    // Zero shows as an empty cell. The pattern groups thousands and shows up to four decimals
    // without trailing zeros, so 1234.5 reads 1,234.5.
    return amount.isZero() ? QString() : shared::FormatTotal(QStringLiteral("#,##0.####"), amount);
}

QString PaymentText(const QVariant &payMode)
{
    // Tested before toInt, which would turn a null into 0 and show the text of method 0. The
    // message numbers do not run with the codes: 1 takes message 7 and 2 takes message 6.
    if (payMode.isNull() || !payMode.isValid())
        return {};
    switch (payMode.toInt()) {
    case 0:
        return panelTexts().message(5);
    case 1:
        return panelTexts().message(7);
    case 2:
        return panelTexts().message(6);
    default:
        return {};
    }
}

void FillUserMenu(QMenu *menu)
{
    // The same menu is filled again at each opening, so the old entries go first. Each choice
    // carries its user number as data, with 0 for all users.
    menu->clear();
    menu->addAction(panelTexts().message(3))->setData(0);
    menu->addSeparator();
    data::DataSet users;
    dataaccess::OpenQuery(users, QStringLiteral("UsersList"),
                          panelTexts().sql(QStringLiteral("UsersList")));
    // If the users cannot be read, the menu still offers the entry for all users.
    if (users.isActive()) {
        for (users.first(); !users.eof(); users.next())
            menu->addAction(users.fieldByName(u"User_name")->asString())
                ->setData(users.fieldByName(fld::User_id)->asInteger());
    }
}

QString DayListCriteria(const QString &typeColumn, const QString &dateColumn, int date,
                        qint32 userId)
{
    QString where;
    // These are the CustodyVoucherType values without Adjustment (2). A new type has to be added
    // here before a day list can show it.
    shared::AddCriteria(QStringLiteral("V.") + typeColumn + QStringLiteral(" in (0,1,3,4,9,10)"),
                        where);
    shared::AddCriteria(QStringLiteral("V.") + dateColumn + u'=' + QString::number(date), where);
    // Only a positive number narrows the list; 0 leaves every user's vouchers in.
    if (userId > 0)
        shared::AddCriteria(QStringLiteral("V.User_id=") + QString::number(userId), where);
    return where;
}

void SetUpDayList(data::DataSet &db, const QString &dateField, const QString &payField)
{
    db.setObjectName(QStringLiteral("db"));
    db.addField(data::FieldType::String, QStringLiteral("PaymentMethodName"), 20,
                data::FieldKind::Calculated);
    // The handlers outlive this call, so the field names are captured by value. The payment text
    // is worked out from the stored code and needs no column in the statement.
    db.onCalcFields = [payField](data::DataSet &ds) {
        ds.fieldByName(u"PaymentMethodName")
            ->setValue(PaymentText(ds.fieldByName(payField)->value()));
    };
    // Attached after each open, when the fields can be found by name. The statement must therefore
    // return the date field, Credits and Debits.
    db.afterOpen = [dateField](data::DataSet &ds) {
        frames::document::showAsDate(ds.fieldByName(dateField));
        for (const char16_t *money : {u"Credits", u"Debits"})
            ds.fieldByName(QString::fromUtf16(money))->onGetText = [](const data::Field &field,
                                                                      QString &text, bool) {
                text = DayFigureText(field.asCurrency());
            };
    };
}

n47::TsDBSpeedButtonMod *DayButton(QWidget *bar, const char *name, const QString &english,
                                   const QString &arabic, const QKeySequence &key,
                                   const std::function<void()> &click)
{
    auto *b = new n47::TsDBSpeedButtonMod(bar);
    b->setObjectName(QLatin1String(name));
    b->setCaptionE(english);
    b->setCaptionA(arabic);
    b->Set_DataAction(n47::atUserOnClick);
    b->Set_EnabledWhen(n47::txAllways);
    if (!key.isEmpty())
        b->setHotKey(key);
    // The handler is copied into the button, as the caller's function object may be a temporary.
    // Each click runs inside runCardStep, and the handlers given by the custody book catch nothing
    // themselves.
    b->SetOnClick([click] { frames::card::runCardStep(click); });
    // Linked to no list, the button answers whatever the list holds.
    b->setEnabled(true);
    // A bar with a layout receives the buttons in the order they are made. Without one, the caller
    // has to place them, as the custody book does with its grid of new vouchers.
    if (bar->layout())
        bar->layout()->addWidget(b);
    return b;
}

n47::TsDBGridMod *DayGrid(QWidget *parent, data::DataSource *source, const QString &screen,
                          std::initializer_list<DayColumn> columns)
{
    const auto &labels = frames::card::CardLabels::of(screen);
    auto *grid = new n47::TsDBGridMod(parent);
    grid->setObjectName(QStringLiteral("G"));
    grid->SetReadonly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const DayColumn &c : columns) {
        n47::Tk47Column *column = grid->Columns().Add();
        // A column keyed "Credits" takes its titles from the label "column.Credits" of the book's
        // own screen, not from the panel's table.
        const QString key = QStringLiteral("column.") + QLatin1String(c.key);
        column->SetFieldName(QLatin1String(c.fieldE));
        column->Title()->SetCaption_a(labels.arabic(key));
        column->Title()->SetCaption_e(labels.english(key));
        column->SetWidth(c.width);
        // The text is compared, not the pointers. Equal names leave the plain field set above;
        // different ones hand the choice to the two-language field, whose names are set before it
        // is switched on.
        if (qstrcmp(c.fieldE, c.fieldA) != 0) {
            // A name in the language of the layout.
            column->_BiDiField()->SetFieldName_a(QLatin1String(c.fieldA));
            column->_BiDiField()->SetFieldName_e(QLatin1String(c.fieldE));
            column->_BiDiField()->SetBiDiField();
        }
    }
    // The source is attached last, when the columns are complete.
    grid->SetDataSource(source);
    return grid;
}

// Adds exactly two widgets to the layout, the caption band and then the toolbar; the custody book
// counts on this when it inserts its own row at position 2. The returned bar already has a row
// layout, so DayButton fills it.
QWidget *DayBookTop(QWidget *book, QBoxLayout *layout, const QString &screen)
{
    const auto &texts = clientui::ScreenTexts::of(screen);
    auto *band = new ts::TsGradientPanelMod(book);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(texts.captionA());
    band->setCaptionE(texts.captionE());
    band->setMinimumHeight(32);
    layout->addWidget(band);
    auto *bar = new QWidget(book);
    bar->setObjectName(QStringLiteral("ToolBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    return bar;
}

// Starts with the signed-in user's own vouchers; all users are shown only after that choice in the
// menu.
CashDayPanel::CashDayPanel(QWidget *parent)
    : QWidget(parent), m_userId(access::CurrentUser().User_ID),
      m_userCaption(access::CurrentUser().User_name)
{
    setObjectName(QStringLiteral("CashDayPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QHBoxLayout;
    m_dayLine = new QLabel(this);
    m_dayLine->setObjectName(QStringLiteral("DateName"));
    m_user = new QLabel(this);
    m_user->setObjectName(QStringLiteral("SelectedUser"));
    line->addWidget(m_dayLine, 1);
    line->addWidget(m_user);
    layout->addLayout(line);

    // Rows of figures under the column captions, "+", "-" and "=" between the columns; each
    // figure keeps to the side the numbers read from (right in English, left in Arabic).
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    const QStringList rows{QStringLiteral("row.cash"), QStringLiteral("row.checks"),
                           QStringLiteral("row.cards"), QStringLiteral("row.total")};
    const QStringList columns{QStringLiteral("column.previous"), QStringLiteral("column.credits"),
                              QStringLiteral("column.debits"), QStringLiteral("column.current")};
    const QStringList signs{QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("=")};
    // Captions and figures take the odd grid columns 1, 3, 5 and 7, and the signs the even ones
    // between. Column 0 holds the row captions and row 0 the titles, so the debits of the checks
    // (r 1, c 2) stand in row 2, column 5, followed by "=" in column 6.
    for (int c = 0; c < 4; ++c) {
        QLabel *title = caption(this, columns[c]);
        title->setAlignment(Qt::AlignCenter);
        grid->addWidget(title, 0, 1 + 2 * c);
        grid->setColumnStretch(1 + 2 * c, 1);
    }
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(caption(this, rows[r]), r + 1, 0);
        for (int c = 0; c < 4; ++c) {
            auto *value = new QLabel(this);
            // The name is built from row and column: the debits of the checks are "figure12".
            value->setObjectName(QStringLiteral("figure%1%2").arg(r).arg(c));
            // Without AlignAbsolute, Qt mirrors AlignRight in a right-to-left layout, which moves
            // the figures to the left in Arabic.
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setFrameShape(QFrame::StyledPanel);
            value->setMinimumWidth(90);
            m_figures[r][c] = value;
            grid->addWidget(value, r + 1, 1 + 2 * c);
            if (c < 3) {
                auto *sign = new QLabel(signs[c], this);
                sign->setAlignment(Qt::AlignCenter);
                grid->addWidget(sign, r + 1, 2 + 2 * c);
            }
        }
    }
    // Needs both line labels, so it runs once they exist.
    showDay();
}

void CashDayPanel::setDate(int date)
{
    m_date = date;
    showDay();
}

void CashDayPanel::priorDay()
{
    setDate(movedDay(m_date, -1));
    emit dayChanged();
}

void CashDayPanel::nextDay()
{
    setDate(movedDay(m_date, 1));
    emit dayChanged();
}

void CashDayPanel::pickDay(int startDate)
{
    // An answer of 0 from the picker leaves the day as it was.
    if (const int day = dialogs::PickDate(false, startDate))
        setDate(day);
    emit dayChanged();
}

QMenu *CashDayPanel::buildUserMenu()
{
    // Menu and connection are made once; connecting at each opening would run selectUser several
    // times for one choice. The entries are still read again on every call.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("UsersMenu"));
        connect(m_menu, &QMenu::triggered, this, [this](QAction *a) {
            const qint32 id = a->data().toInt();
            selectUser(id, id == 0 ? QString() : a->text());
        });
    }
    FillUserMenu(m_menu);
    return m_menu;
}

void CashDayPanel::popUserMenu(QWidget *under)
{
    QMenu *menu = buildUserMenu();
    // popup returns at once, and the choice arrives later through the triggered signal. The menu
    // opens just below the given widget, or at the mouse pointer when there is none.
    menu->popup(under ? under->mapToGlobal(QPoint(0, under->height() + 1)) : QCursor::pos());
}

void CashDayPanel::selectUser(qint32 userId, const QString &caption)
{
    m_userId = userId;
    // An empty caption stands for all users, and showDay then writes message 3. A single user
    // therefore needs a caption that is not empty.
    m_userCaption = userId == 0 ? QString() : caption;
    showDay();
    emit dayChanged();
}

void CashDayPanel::showBalances(const CustodyBalances &b)
{
    // Figures are placed by position, so the order of kinds and values must match the row and
    // column captions set in the constructor.
    const CustodyBalance kinds[4] = {b.cash, b.checks, b.cards, b.total()};
    for (int r = 0; r < 4; ++r) {
        const Currency values[4] = {kinds[r].previous, kinds[r].credits, kinds[r].debits,
                                    kinds[r].current()};
        for (int c = 0; c < 4; ++c)
            m_figures[r][c]->setText(DayFigureText(values[c]));
    }
}

QString CashDayPanel::figure(int row, int column) const
{
    // Answers the text as shown, so a zero amount gives an empty string. Row and column run from 0
    // to 3 and are not checked.
    return m_figures[row][column]->text();
}

QString CashDayPanel::dayLine() const
{
    return m_dayLine->text();
}

QString CashDayPanel::userCaption() const
{
    return m_user->text();
}

void CashDayPanel::showDay()
{
    // Date 0, no day chosen, leaves the line empty instead of formatting a date.
    m_dayLine->setText(m_date == 0 ? QString()
                                   : QStringLiteral("  ") + n47::DateToWords(m_date)
                                         + QStringLiteral("  - ")
                                         + shared::LongDateText(n47::ConvertDate(m_date), false));
    m_user->setText(m_userCaption.isEmpty() ? panelTexts().message(3) : m_userCaption);
}

void CashDayPanel::changeEvent(QEvent *event)
{
    // The day and "All users" are written in the interface's language.
    if (event->type() == QEvent::LayoutDirectionChange)
        showDay();
    // The base class receives every event, a direction change included. Rewriting the labels emits
    // no dayChanged, so a change of language does not reload the list.
    QWidget::changeEvent(event);
}

} // namespace norvane::treasury

#include "moc_CashDayPanel.cpp"

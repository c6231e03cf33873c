/*
 * Runs the record chooser over an open database connection, together with its filter dialog.
 * Search text, sort index and m_filter go through the browser's BuildStatement, and the base
 * window's OpenData passes the result to Fetch and a failure to DataFailed. The filter dialog
 * turns its entries into a condition and leaves it in Criteria; the chooser copies that into
 * m_filter and reads again. Both windows keep a plain pointer to the same browser object, so it
 * has to outlive them.
 */
#include "library/components/browsers/AdoBrowserForm.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/grid/DbGrid.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/db/ResultPacket.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace n47 {

using norvane::data::DataError;

// ---- the browser window

TAdoBrowserForm::TAdoBrowserForm(QWidget *parent, Tk47AdoBrowser *browser)
    : TBrowserWindow(parent, browser->BrowserItems, browser->Caption_a, browser->Caption_e),
      m_browser(browser)
{
    setObjectName(QStringLiteral("AdoBrowserForm"));
    // AddButton has already connected the move of the focus to the search box, so that runs before
    // Filter opens its dialog.
    connect(AddButton(QStringLiteral("BFilter"), QStringLiteral("فلتر"), QStringLiteral("Filter"),
                      QKeySequence(Qt::Key_F7), true),
            &QAbstractButton::clicked, this, &TAdoBrowserForm::Filter);
    connect(AddButton(QStringLiteral("BClearFilter"), QStringLiteral("إلغاء الفلتر"),
                      QStringLiteral("Clear filter"), QKeySequence(Qt::ALT | Qt::Key_F7), true),
            &QAbstractButton::clicked, this, &TAdoBrowserForm::ClearFilter);
    // Start reads the first rows through the virtual Statement and Fetch, so it is called here,
    // where this class's overrides are in force, and not from the base constructor.
    Start(0);
    // CompressedView: the grid shares its width among the columns by the items' widths (the
    // fields' display widths), at once and at every resize.
    if (browser->CompressedView) {
        // The columns exist only after Start has built them.
        for (int i = 0; i < Grid()->Columns().Count(); ++i)
            Grid()->Columns().Items(i)->Set_AutoSize(true);
    }
}

// An index outside the items is ignored and the present order stays; SetSortColumn by itself would
// fall back to item 0.
void TAdoBrowserForm::SetSortIndex(int index)
{
    if (index < 0 || index >= m_browser->BrowserItems.size())
        return;
    // Statement reads the sort index back from the base window, so it has to be set before the
    // rows are read.
    SetSortColumn(index);
    OpenData();
}

// The text enters the WHERE clause as it stands, so it must be a complete SQL condition; a blank
// one adds nothing.
void TAdoBrowserForm::SetFilterCondition(const QString &condition)
{
    m_filter = condition;
    OpenData();
}

void TAdoBrowserForm::Filter()
{
    // The dialog is made once and kept, so its entries are still filled in the next time. Its
    // controls match the items present at that moment.
    if (!m_filterWindow) {
        m_filterWindow = new TFormAdoBrowserFilter(this, m_browser);
        m_filterWindow->BuildControls();
    }
    if (m_filterWindow->exec() == QDialog::Accepted)
        SetFilterCondition(m_filterWindow->Criteria);
}

void TAdoBrowserForm::ClearFilter()
{
    // Without this the old entries would return as a condition at the dialog's next OK.
    if (m_filterWindow)
        m_filterWindow->ClearEntries();
    SetFilterCondition(QString());
}

QString TAdoBrowserForm::Statement() const
{
    return m_browser->BuildStatement(QuickSearch()->text(), SortIndex(), m_filter);
}

norvane::data::DataPacket TAdoBrowserForm::Fetch(const QString &statement)
{
    if (!m_browser->Connection)
        throw DataError(ConnectionNotOpenMessage());
    return norvane::db::packetOf(m_browser->Connection->guardedQuery(statement),
                                 norvane::db::PacketFields::Local);
}

void TAdoBrowserForm::DataFailed(const QString &message)
{
    PromptError(message, this);
}

// ---- the filter window

namespace {

constexpr int kLineHeight = 24;
// Labels end at 8 + 100 = 108, which leaves 8 pixels before the entries at 116.
constexpr int kLabelLeft = 8, kLabelWidth = 100, kEntryLeft = 116;

} // namespace

// Makes the toolbar and the language helper only; BuildControls must follow before the dialog is
// shown, since it sets the sizes and applies the language.
TFormAdoBrowserFilter::TFormAdoBrowserFilter(QWidget *parent, Tk47AdoBrowser *browser)
    : QDialog(parent), m_browser(browser)
{
    setObjectName(QStringLiteral("FormAdoBrowserFilter"));
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("ToolBar"));
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(8, 6, 8, 6);
    const OkCancelButtons buttons = AddOkCancel(m_bar, bar);
    bar->addStretch();
    connect(buttons.ok, &QAbstractButton::clicked, this, &TFormAdoBrowserFilter::Ok);
    connect(buttons.cancel, &QAbstractButton::clicked, this, &QDialog::reject);

    m_fx = new Tk47Form(this);
    m_fx->SetCapA(QStringLiteral(" فلتر: ") + browser->Caption_a);
    m_fx->SetCapE(QStringLiteral(" Filter: ") + browser->Caption_e);
}

void TFormAdoBrowserFilter::BuildControls()
{
    int lastTop = kLabelLeft;
    for (int n = 1; n <= m_browser->BrowserItems.size(); ++n) {
        const Tk47BrowserItem &item = m_browser->BrowserItems[n - 1];
        lastTop = (n - 1) * kLineHeight + 8;
        auto *label = new Tk47Label(this);
        label->setObjectName(QStringLiteral("L%1").arg(n));
        label->setTransparent(true);
        label->setCaptionE(item.Caption_e);
        label->setCaptionA(item.Caption_a);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(kLabelLeft, lastTop, kLabelWidth, kFixedEditHeight);
        auto *entry = new Tk47Edit(this);
        entry->setObjectName(QStringLiteral("D%1").arg(n));
        entry->setFixedSizeStep(2);
        entry->move(kEntryLeft, lastTop);
    }
    const int width = kEntryLeft + FixedSizeWidth(2) + 16;
    // With three items the last line is at 2 * 24 + 8 = 56, so the height is 160 and the toolbar
    // starts at 116. Without items lastTop keeps its 8 and the height is 112.
    const int height = lastTop + 104;
    m_bar->setGeometry(0, height - 44, width, 44);
    setFixedSize(width, height);
    // The language last: a right-to-left window mirrors the placed controls and the toolbar.
    m_fx->Loaded();
}

// Finds the field by the object name BuildControls gave it, so the two must use the same "D<n>"
// pattern.
Tk47Edit *TFormAdoBrowserFilter::Entry(int n) const
{
    return findChild<Tk47Edit *>(QStringLiteral("D%1").arg(n));
}

// Stops at the first number without a field, so the numbering must have no gaps.
void TFormAdoBrowserFilter::ClearEntries()
{
    for (int n = 1; Tk47Edit *e = Entry(n); ++n)
        e->clear();
}

void TFormAdoBrowserFilter::Ok()
{
    QStringList texts;
    for (int n = 1; n <= m_browser->BrowserItems.size(); ++n) {
        const Tk47Edit *e = Entry(n);
        // FilterCondition pairs texts with items by position. Skipping a missing field would shift
        // the later texts to the wrong columns, so the dialog stays open instead.
        if (!e) {
            PromptError(BiStr(QStringLiteral("استثناء غير معالج: لم يوجد العنصر (D%1)."),
                              QStringLiteral("Unhandled exception: control not found (D%1)."))
                            .arg(n),
                        this);
            return;
        }
        texts << e->text();
    }
    Criteria = m_browser->FilterCondition(texts, IsRightToLeft(this));
    accept();
}

} // namespace n47

#include "moc_AdoBrowserForm.cpp"

/*
 * Shows a list of documents with the lines of the current one below it, and converts the current
 * document on request; captions, columns, queries and the conversion itself come from a
 * ConversionListType. load() opens the list and then its lines, and each later move in the list
 * reopens the lines through afterScroll. convert() acts on the row and lines now open and reloads
 * the list when something was made. The window owns both data sets and lends them to its grids, so
 * the destructor has to part them first. A registered command loads the list before handing over
 * the window, and a list that fails to load gives none.
 */
#include "client/frames/document/ConversionList.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/DateDisplay.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/dates/IntDates.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/generations/data/grid/N52Grids.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace norvane::frames::document {

namespace {

// Integer dates of a list shown as the program shows dates.
void showAsDates(data::DataSet &ds, const QStringList &names)
{
    for (const QString &name : names)
        clientui::ShowAsDate(ds.findField(name));
}

void addColumns(n47::TsDBGridMod *grid, const std::vector<ConversionColumn> &columns)
{
    for (const ConversionColumn &c : columns) {
        n47::Tk47Column *column = grid->Columns().Add();
        column->SetFieldName(QLatin1String(c.fieldE));
        column->Title()->SetCaption_a(QString::fromUtf8(c.arabic));
        column->Title()->SetCaption_e(QString::fromUtf8(c.english));
        column->SetWidth(c.width);
        // Equal names mean a field that reads the same in both languages, so the plain field name
        // set above is enough.
        if (qstrcmp(c.fieldE, c.fieldA) == 0)
            continue;
        // A column of a name in either language.
        column->_BiDiField()->SetFieldName_a(QString::fromLatin1(c.fieldA));
        column->_BiDiField()->SetFieldName_e(QString::fromLatin1(c.fieldE));
        column->_BiDiField()->SetBiDiField();
    }
}

} // namespace

// The type is moved into m_type, so the body reads m_type and not the emptied parameter.
TConversionList::TConversionList(ConversionListType type, QWidget *parent)
    : QWidget(parent), m_type(std::move(type)), m_list(std::make_unique<data::DataSet>()),
      m_lines(std::make_unique<data::DataSet>())
{
    setObjectName(m_type.objectName);
    setWindowFlag(Qt::Window);
    // Closing deletes the window, so it must be created with new, and no pointer to it may be used
    // after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(640, 480);
    G = new n47::TsDBGridMod(this);
    G->setObjectName(QStringLiteral("G"));
    G->SetReadonly(true);
    G->setSelectionBehavior(QAbstractItemView::SelectRows);
    G->SetDataSource(new data::DataSource(m_list.get(), this));
    addColumns(G, m_type.listColumns);
    if (m_type.convertOnDoubleClick)
        connect(G, &QAbstractItemView::doubleClicked, this, [this] { convert(); });
    // The callback captures this window, which is why the destructor clears it.
    m_list->afterScroll = [this](data::DataSet &) { openLines(); };

    G2 = new n47::TsDBGridMod(this);
    G2->setObjectName(QStringLiteral("G2"));
    G2->SetReadonly(true);
    G2->SetDataSource(new data::DataSource(m_lines.get(), this));
    addColumns(G2, m_type.lineColumns);

    // Without line columns the lower grid is hidden, but its data set is still opened, because
    // convert() does nothing for a document without lines.
    G2->setVisible(!m_type.lineColumns.empty());
    btnPost = dialogs::DialogButton(this, "btnPost", m_type.convertCaptionA,
                                    m_type.convertCaptionE, QKeySequence(Qt::Key_F5));
    connect(btnPost, &QAbstractButton::clicked, this, [this] { convert(); });
    btnClose = dialogs::DialogButton(this, "btnClose", m_type.closeCaptionA, m_type.closeCaptionE,
                                     QKeySequence(Qt::Key_Escape));
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPost);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(G, 1);
    layout->addWidget(G2, 1);
    layout->addLayout(buttons);

    const bool rtl = n47::IsRightToLeft();
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(rtl ? texts().captionA() : texts().captionE());
    G->ApplyLanguage();
    G2->ApplyLanguage();
}

// The data sets are members and are destroyed before QWidget deletes the child grids. Cutting the
// links here keeps the grids from reaching data sets that are gone, and a late scroll from calling
// openLines() on a half-destroyed window.
TConversionList::~TConversionList()
{
    m_list->afterScroll = nullptr;
    G->SetDataSource(nullptr);
    G2->SetDataSource(nullptr);
}

const clientui::ScreenTexts &TConversionList::texts() const
{
    return clientui::ScreenTexts::of(m_type.screenKey);
}

bool TConversionList::load()
{
    QString error;
    const int today = n47::DateToInt(clock::today());
    // A type without its own values gets just "today", as an integer date, for its list query.
    const clientui::SqlValues values = m_type.listValues
                                           ? m_type.listValues()
                                           : clientui::SqlValues{{QStringLiteral("today"), today}};
    // On failure the user sees the error after the window's object name, and the lines are not
    // touched.
    if (!dataaccess::OpenQueryGetError(*m_list, m_type.listProvider,
                                       texts().sql(m_type.listSql, values), error)) {
        n47::ShowError(objectName() + QStringLiteral(": ") + error);
        return false;
    }
    showAsDates(*m_list, m_type.listDates);
    // The lines are opened here and not left to a scroll, so they match the list even when it
    // comes back empty.
    openLines();
    return true;
}

void TConversionList::openLines()
{
    // With no current document the query still runs, and lineValues receives a null pointer; each
    // type must be able to give values for that case.
    const bool any = m_list->isActive() && !m_list->isEmpty();
    dataaccess::OpenQuery(
        *m_lines, m_type.linesProvider,
        texts().sql(m_type.linesSql, m_type.lineValues(any ? m_list.get() : nullptr)));
    showAsDates(*m_lines, m_type.lineDates);
}

// Returns what the type's conversion answers, or 0 when the right is refused, there is no
// document, or the document has no lines.
int TConversionList::convert()
{
    try {
        clientui::RequireAddRight(m_type.screenKey);
    } catch (const std::exception &) {
        // The exception ends here, since convert() runs from button, mouse and key handlers, where
        // Qt does not expect one to pass through.
        return 0;
    }
    if (!m_list->isActive() || m_list->isEmpty() || !m_lines->isActive() || m_lines->isEmpty())
        return 0;
    const int invoice = m_type.convert(m_list->fieldByName(fld::Trans_id)->asInteger(), askBookId);
    // The list is read again only when the conversion answered with a number, so a conversion that
    // made nothing leaves the current row where it was.
    if (invoice != 0)
        load();
    return invoice;
}

bool TConversionList::event(QEvent *e)
{
    // The check for an active list keeps the first activation from querying before load() has
    // opened it.
    if (e->type() == QEvent::WindowActivate && m_type.reloadOnActivation && m_list->isActive())
        load();
    return QWidget::event(e);
}

void TConversionList::keyPressEvent(QKeyEvent *e)
{
    // Only the bare key counts; with a modifier such as Shift it goes on to the base class.
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        convert();
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void registerConversionList(const QString &commandName, const QString &screenKey,
                            const QString &titleE, const QString &titleA,
                            const std::function<TConversionList *()> &make,
                            const QString &formName)
{
    const QString form = formName.isEmpty() ? commandName : formName;
    // The command runs long after this function has returned, so the lambda holds copies of its
    // arguments.
    access::RegisterProc(commandName, [form, screenKey, make] {
        clientui::OpenScreen(form, screenKey, clientui::OpenRight::Refusal, [make]() -> QWidget * {
            TConversionList *screen = make();
            if (screen->load())
                return screen;
            // The window was never shown, so no close() would trigger its delete-on-close; it has
            // to be deleted by hand.
            delete screen;
            return nullptr;
        });
    });
    access::RegisterScreen(screenKey, titleE, titleA);
}

} // namespace norvane::frames::document

#include "moc_ConversionList.cpp"

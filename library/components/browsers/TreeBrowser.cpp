/*
 * Lets the user pick one node of a tree whose rows come from a remote statement, and hands its key
 * back in the browser's Selected. ShowBrowser first has DataOk check the configured column names
 * against the result, then opens the form, which loads the rows into m_data for the tree. Search
 * and Ok both work on the current record of m_data, so the record reached there is the one that is
 * returned.
 */
#include "library/components/browsers/TreeBrowser.h"

#include "library/components/browsers/BrowserItems.h"
#include "library/components/browsers/BrowserWindow.h"
#include "library/components/browsers/RemoteBrowser.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/dataaware/DbLists.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace n47 {

using norvane::data::DataError;
using norvane::data::LocateOption;

// ---- the component

QString Tk47ClientTreeBrowser::FailureText(const QString &message) const
{
    return objectName() + QStringLiteral(": ") + message;
}

bool Tk47ClientTreeBrowser::DataOk()
{
    try {
        // Thrown inside the try block so that a missing server is reported in the same box as a
        // failing statement, together with the SQL text.
        if (!RemoteServer)
            throw DataError(NoRemoteServerMessage());
        // The whole statement runs here without a limiting condition, and OpenData runs it again
        // for the window, so each ShowBrowser that passes the check queries the server twice.
        const auto packet = RemoteServer->Query(SQL);
        const auto hasColumn = [&](const QString &name) {
            return !name.trimmed().isEmpty()
                   && std::any_of(packet.fields.begin(), packet.fields.end(), [&](const auto &f) {
                          return f.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
                      });
        };
        // All four names are required, both text columns included, whichever language is shown; a
        // blank name counts as a missing column.
        for (const QString &name : {Node_id, Parent_id, NodeText_a, NodeText_e}) {
            if (!hasColumn(name))
                throw DataError(
                    BiStr(QStringLiteral("حقل أو أكثر من الحقول المحددة غير صحيح."),
                          QStringLiteral("Incorrect one or more of the specified fields.")));
        }
        return true;
    } catch (const DataError &e) {
        PromptError(FailureText(e.message()) + u'\n' + SQL);
        return false;
    }
}

bool Tk47ClientTreeBrowser::ShowBrowser()
{
    try {
        // DataOk has already shown its error, so nothing more is reported here.
        if (!DataOk())
            return false;
        TTreeBrowserForm form(nullptr, this);
        return form.exec() == QDialog::Accepted;
    } catch (const std::exception &e) {
        PromptError(FailureText(QString::fromUtf8(e.what())));
        return false;
    }
}

// ---- the window

TTreeBrowserForm::TTreeBrowserForm(QWidget *parent, Tk47ClientTreeBrowser *browser)
    : QDialog(parent), m_browser(browser)
{
    setObjectName(QStringLiteral("TreeBrowserForm"));
    setMinimumSize(300, 380);
    resize(360, 460);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);

    // The default titles replace the pair only when both are empty. If just one is set, the other
    // stays empty.
    const bool untitled = browser->Caption_a.isEmpty() && browser->Caption_e.isEmpty();
    const QString captionA = untitled ? QStringLiteral("المستعرض") : browser->Caption_a;
    const QString captionE = untitled ? QStringLiteral("Browser") : browser->Caption_e;
    auto *caption = new Tk47Panel(this);
    caption->setObjectName(QStringLiteral("PCaption"));
    caption->setGradFill(true);
    caption->setFixedHeight(32);
    caption->setCaptionE(captionE);
    caption->setCaptionA(captionA);
    caption->setFontE(VclFont(QStringLiteral("Tahoma"), 11, false, true));
    caption->setFontA(VclFont(QStringLiteral("Tahoma"), 11, true, true));
    lay->addWidget(caption);

    auto *searchPanel = new QuickSearchPanel(this);
    m_search = searchPanel->Edit();
    lay->addWidget(searchPanel);

    m_tree = new Tk47dbTreeView(this);
    // The panel is created before the tree to stand above it in the layout, so it can be given its
    // view only now.
    searchPanel->SetView(m_tree);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->Set_Node_id(browser->Node_id);
    m_tree->Set_Parent_id(browser->Parent_id);
    m_tree->Set_NodeText_a(browser->NodeText_a);
    m_tree->Set_NodeText_e(browser->NodeText_e);
    m_tree->Set_ShowKey(browser->ShowKey);
    m_tree->Set_DataSource(&m_source);
    lay->addWidget(m_tree, 1);

    auto *toolbar = new QHBoxLayout;
    const OkCancelButtons buttons = AddOkCancel(this, toolbar);
    toolbar->addStretch();
    lay->addLayout(toolbar);
    connect(buttons.ok, &QAbstractButton::clicked, this, &TTreeBrowserForm::Ok);
    connect(buttons.cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, &TTreeBrowserForm::Search);

    m_fx = new Tk47Form(this);
    m_fx->SetCapA(captionA);
    m_fx->SetCapE(captionE);
    m_fx->Loaded();
    // Comes after the tree has its column names and data source, so the rows arrive at a tree that
    // is already set up.
    OpenData();
    m_search->setFocus();
}

void TTreeBrowserForm::OpenData()
{
    // Closing first means a failed query leaves m_data inactive instead of holding old rows;
    // Search and Ok test for that state. The error is handled here, so the window still opens,
    // with an empty tree.
    m_data.close();
    try {
        if (!m_browser->RemoteServer)
            throw DataError(NoRemoteServerMessage());
        m_data.loadPacket(m_browser->RemoteServer->Query(m_browser->SQL));
    } catch (const DataError &e) {
        PromptError(m_browser->FailureText(e.message()), this);
    }
}

void TTreeBrowserForm::Search(const QString &text)
{
    // Clearing the search box leaves the current record where it is.
    if (text.isEmpty() || !m_data.isActive())
        return;
    // Searches the text column that belongs to the window's reading direction: NodeText_a for
    // right to left, NodeText_e otherwise.
    const QString field = IsRightToLeft(this) ? m_browser->NodeText_a : m_browser->NodeText_e;
    // The result is not used, so a text without a match gives no message.
    m_data.locate(field, text, LocateOption::CaseInsensitive | LocateOption::PartialKey);
}

void TTreeBrowserForm::Ok()
{
    // With no record to take a key from, OK acts as Cancel and Selected keeps its earlier value.
    if (!m_data.isActive() || m_data.isEmpty()) {
        reject();
        return;
    }
    // Set before accept, so Selected is in place when exec returns to ShowBrowser. The key is read
    // as an integer.
    m_browser->Selected = m_data.fieldByName(m_browser->Node_id)->asInteger();
    accept();
}

} // namespace n47

#include "moc_TreeBrowser.cpp"

/*
 * Keeps a list of named queries and fills their placeholders before they are run. Each entry holds
 * an original text and a current one: filling reads the original and writes the current, so new
 * values replace the earlier ones instead of meeting text already filled. SetParams fills from the
 * caller's values and opens the entry, while BeforeOpen fills a closed one from its defaults. The
 * list finds entries by name and hands its connection to them.
 */
#include "server/foundation/providers/ProviderList.h"

#include "library/components/core/Log.h"
#include "platform/data/DataTypes.h"

#include <QRegularExpression>
#include <QScopedValueRollback>

namespace n47 {

using norvane::providers::SqlProvider;

Tk47ProviderItem::Tk47ProviderItem(QString name, QString commandText, QString defaultValues)
    : DefaultValues(std::move(defaultValues)), m_name(std::move(name)), m_original(commandText),
      m_current(std::move(commandText))
{}

// Builds a new provider on the current text, so filled values survive a change of connection but
// the entry is closed. A pointer obtained earlier from Provider() is no longer valid afterwards.
void Tk47ProviderItem::SetConnection(norvane::db::Connection *conn)
{
    m_conn = conn;
    m_active = false;
    if (conn)
        m_provider = std::make_unique<SqlProvider>(*conn, m_current);
    else
        m_provider.reset();
}

void Tk47ProviderItem::applyText(const QString &text)
{
    // The text is kept even without a provider, because SetConnection builds the provider from it
    // later.
    m_current = text;
    if (m_provider)
        m_provider->setCommandText(text);
}

void Tk47ProviderItem::SetCommandText(const QString &text)
{
    if (m_active && text != m_original)
        throw norvane::data::DataError(
            QStringLiteral("Cannot perform this operation on an open dataset"));
    m_original = text;
    applyText(text);
}

QString Tk47ProviderItem::FillPlaceholders(const QString &text, const QString &values)
{
    QString result = text;
    QString rest = values;
    int counter = 0;
    while (!rest.isEmpty()) {
        // One leading separator is dropped; the token runs up to the next one, which stays.
        if (rest.startsWith(u';'))
            rest.remove(0, 1);
        const qsizetype end = rest.indexOf(u';');
        const QString token = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QString() : rest.mid(end);
        // Counts values, not placeholders found: with "5;7" and a text holding only :P2, the 5 is
        // passed over and :P2 becomes 7.
        ++counter;
        const QRegularExpression placeholder(
            QStringLiteral(":[Pp]%1(?![0-9A-Za-z_])").arg(counter));
        const QRegularExpressionMatch m = placeholder.match(result);
        // Replaces the first occurrence only; a second :P1 in the text stays as it is.
        if (m.hasMatch())
            result.replace(m.capturedStart(), m.capturedLength(), token);
    }
    return result;
}

bool Tk47ProviderItem::HasPlaceholder(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral(":[Pp][0-9]"));
    return placeholder.match(text).hasMatch();
}

bool Tk47ProviderItem::SetParams(const QString &values)
{
    // While this is set, BeforeOpen returns at once and cannot put the defaults over the values
    // being applied.
    const QScopedValueRollback<bool> busy(m_busy, true);
    m_active = false;
    bool opened = false;
    m_lastError.clear();
    try {
        applyText(FillPlaceholders(m_original, values));
        if (!m_provider)
            throw norvane::data::DataError(QStringLiteral("Connection not assigned"));
        // Running the query is what tests the filled text; the entry counts as open only if this
        // does not throw.
        m_provider->getRecords();
        m_active = true;
        opened = true;
    } catch (const std::exception &e) {
        m_lastError = QString::fromUtf8(e.what());
        LogAdd(QStringLiteral("\r\nSetParams ('") + m_name + QStringLiteral("', '") + values
               + QStringLiteral("')\r\n") + QString::fromUtf8(e.what()));
    }
    return opened;
}

void Tk47ProviderItem::BeforeOpen()
{
    if (m_busy || m_active)
        return;
    const QScopedValueRollback<bool> busy(m_busy, true);
    // Tests the original, not the current text, so values left by a closed SetParams give way to
    // the defaults. A text without placeholders is left alone.
    if (HasPlaceholder(m_original)) {
        applyText(FillPlaceholders(m_original, DefaultValues));
        // Too few defaults are only logged; the text keeps its unfilled placeholders.
        if (HasPlaceholder(m_current))
            LogAdd(QStringLiteral("DataSetBeforeOpen: Incorrect parameters values.\r\n"
                                  "Please check [DefaultValues] property."));
    }
}

void Tk47ProviderList::SetConnection(norvane::db::Connection *conn)
{
    m_conn = conn;
    for (auto &item : m_items)
        item->SetConnection(conn);
}

bool Tk47ProviderList::IsValidName(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

Tk47ProviderItem &Tk47ProviderList::Add(const QString &name, const QString &commandText,
                                        const QString &defaultValues)
{
    if (!IsValidName(name))
        throw norvane::data::DataError(
            QStringLiteral("'%1' is not a valid component name").arg(name));
    if (GetItemIndex(name) >= 0)
        throw norvane::data::DataError(
            QStringLiteral("A component named %1 already exists").arg(name));
    // Entries are held by pointer, so the returned reference stays valid when the vector grows.
    m_items.push_back(std::make_unique<Tk47ProviderItem>(name, commandText, defaultValues));
    if (m_conn)
        m_items.back()->SetConnection(m_conn);
    return *m_items.back();
}

int Tk47ProviderList::GetItemIndex(const QString &name) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Tk47ProviderItem *Tk47ProviderList::Find(const QString &name)
{
    const int i = GetItemIndex(name);
    return i < 0 ? nullptr : m_items[size_t(i)].get();
}

bool Tk47ProviderList::Refresh(const QString &name)
{
    return Find(name) != nullptr;
}

bool Tk47ProviderList::SetParams(const QString &name, const QString &values)
{
    Tk47ProviderItem *item = Find(name);
    // An unknown name leaves no LastError to read, since there is no entry to hold it.
    if (!item) {
        LogAdd(QStringLiteral("\r\nSetParams: Provider name (") + name
               + QStringLiteral(") not found."));
        return false;
    }
    return item->SetParams(values);
}

} // namespace n47

#include "tests/layers/LinkGraph.h"

#include "tests/layers/IncludeCheck.h"

#include <QFile>
#include <QHash>

#include <optional>

namespace norvane::test {

namespace {

// A client folder's place from the bottom: the foundations, the frames, then the areas in
// their order. Empty for folders outside those (the program, the server, the libraries).
struct Place {
    int rank = 0;
    QString layer; // "foundation", "frames" or the area's name
};

std::optional<Place> placeOf(const QString &folder)
{
    const QStringList parts = folder.split(QLatin1Char('/'));
    if (parts.size() < 2 || parts.first() != QLatin1String("client"))
        return std::nullopt;
    const QString &top = parts.at(1);
    if (top == QLatin1String("foundation"))
        return Place{0, top};
    if (top == QLatin1String("frames"))
        return Place{1, top};
    const qsizetype area = clientAreas().indexOf(top);
    return Place{area < 0 ? -1 : int(2 + area), top};
}

QString upwardRule(const Place &from)
{
    if (from.rank == 0)
        return QStringLiteral("client foundation -> frames or areas");
    if (from.rank == 1)
        return QStringLiteral("frames -> areas");
    return from.layer + QStringLiteral(" -> a later area");
}

// The targets of an earlier area that an area may link: stock's posting routines, pickers and
// line rules, and the crossings that stand until their code moves below the areas (stock's
// voucher exchange, the sales line pricing under the till's lines).
bool sharedWith(const QString &area, const QString &target)
{
    if (target == u"client_stock" || target == u"client_stock_pickers"
        || target == u"client_stock_lines")
        return true;
    if (area == u"stock")
        return target == u"client_exchange";
    if (area == u"pos")
        return target == u"client_sales";
    return false;
}

// Depth-first walk that reports each cycle once, at the link that closes it.
class CycleFinder
{
public:
    explicit CycleFinder(const QList<LinkTarget> &targets)
    {
        for (const LinkTarget &t : targets)
            m_links.insert(t.name, t.links);
    }

    QStringList cycles()
    {
        QStringList names = m_links.keys();
        names.sort();
        for (const QString &name : names)
            visit(name);
        return m_cycles;
    }

private:
    enum class State { Open, Done };

    void visit(const QString &name)
    {
        if (m_state.contains(name))
            return;
        m_state.insert(name, State::Open);
        m_path << name;
        for (const QString &next : m_links.value(name)) {
            const auto state = m_state.constFind(next);
            if (state == m_state.cend()) {
                visit(next);
            } else if (*state == State::Open) {
                const QStringList loop = m_path.mid(m_path.indexOf(next)) << next;
                m_cycles << QStringLiteral("cycle: ") + loop.join(QStringLiteral(" -> "));
            }
        }
        m_path.removeLast();
        m_state.insert(name, State::Done);
    }

    QHash<QString, QStringList> m_links;
    QHash<QString, State> m_state;
    QStringList m_path;
    QStringList m_cycles;
};

} // namespace

QList<LinkTarget> readLinkGraph(const QString &path)
{
    QList<LinkTarget> targets;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return targets;
    while (!file.atEnd()) {
        const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(u'|');
        if (parts.size() != 3)
            continue;
        targets.append({parts.at(0), parts.at(1), parts.at(2).split(u';', Qt::SkipEmptyParts)});
    }
    return targets;
}

QStringList checkLinkGraph(const QList<LinkTarget> &targets)
{
    QHash<QString, QString> folders;
    for (const LinkTarget &t : targets)
        folders.insert(t.name, t.folder);

    QStringList faults = CycleFinder(targets).cycles();
    for (const LinkTarget &t : targets) {
        const std::optional<Place> from = placeOf(t.folder);
        if (!from)
            continue;
        if (from->rank < 0) {
            faults
                << QStringLiteral("%1 (%2): not in the order of the areas").arg(t.name, t.folder);
            continue;
        }
        for (const QString &link : t.links) {
            const std::optional<Place> to = placeOf(folders.value(link));
            if (to && to->rank > from->rank)
                faults << QStringLiteral("%1 (%2) -> %3 (%4): %5")
                              .arg(t.name, t.folder, link, folders.value(link), upwardRule(*from));
            else if (to && to->rank >= 2 && to->rank < from->rank
                     && !sharedWith(from->layer, link))
                faults << QStringLiteral("%1 (%2) -> %3 (%4): %5 -> inside an earlier area")
                              .arg(t.name, t.folder, link, folders.value(link), from->layer);
        }
    }
    return faults;
}

} // namespace norvane::test

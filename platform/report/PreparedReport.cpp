#include "platform/report/PreparedReport.h"

#include <QDataStream>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryFile>

namespace norvane::report {

namespace {

QDataStream &operator<<(QDataStream &s, const DrawItem &d)
{
    s << quint8(d.type) << d.name << d.rect;
    switch (d.type) {
    case DrawItem::Type::Text:
        s << d.text << d.families << d.fontSize << d.bold << d.italic << d.rightToLeft
          << d.align << d.color << qint32(d.lines.size());
        for (const TextLine &l : d.lines)
            s << l.text << l.rect;
        break;
    case DrawItem::Type::Image:
        s << d.image << d.smooth;
        break;
    case DrawItem::Type::Bars:
        s << d.bars << d.text << d.families << d.fontSize << d.color;
        break;
    default:
        break;
    }
    s << d.frame << d.frameWidth << d.frameColor << d.fill;
    return s;
}

QDataStream &operator>>(QDataStream &s, DrawItem &d)
{
    quint8 type;
    s >> type >> d.name >> d.rect;
    d.type = DrawItem::Type(type);
    switch (d.type) {
    case DrawItem::Type::Text: {
        qint32 n;
        s >> d.text >> d.families >> d.fontSize >> d.bold >> d.italic >> d.rightToLeft
          >> d.align >> d.color >> n;
        d.lines.resize(n);
        for (TextLine &l : d.lines)
            s >> l.text >> l.rect;
        break;
    }
    case DrawItem::Type::Image:
        s >> d.image >> d.smooth;
        break;
    case DrawItem::Type::Bars:
        s >> d.bars >> d.text >> d.families >> d.fontSize >> d.color;
        break;
    default:
        break;
    }
    s >> d.frame >> d.frameWidth >> d.frameColor >> d.fill;
    return s;
}

QString kindName(DrawItem::Type t)
{
    switch (t) {
    case DrawItem::Type::Text: return QStringLiteral("text");
    case DrawItem::Type::Line: return QStringLiteral("line");
    case DrawItem::Type::Rect: return QStringLiteral("rect");
    case DrawItem::Type::Image: return QStringLiteral("image");
    case DrawItem::Type::Bars: return QStringLiteral("barcode");
    }
    return QString();
}

} // namespace

PreparedReport::PreparedReport() = default;
PreparedReport::~PreparedReport() = default;

void PreparedReport::clear()
{
    m_cache.clear();
    m_offsets.clear();
    m_file.reset();
}

bool PreparedReport::store(int index, const PreparedPage &page) const
{
    if (!m_file) {
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath()
                                                     + QStringLiteral("/norvane-report-XXXXXX"));
        if (!file->open())
            return false;
        m_file = std::move(file);
    }
    m_file->seek(m_file->size());
    m_offsets[size_t(index)] = m_file->pos();
    QDataStream s(m_file.get());
    s << page.widthMm << page.heightMm << qint32(page.items.size());
    for (const DrawItem &d : page.items)
        s << d;
    if (s.status() != QDataStream::Ok) {
        m_offsets[size_t(index)] = -1;
        return false;
    }
    return true;
}

void PreparedReport::trimCache() const
{
    // Without a usable temporary file the pages simply stay in memory.
    while (m_cache.size() > size_t(kPagesInMemory)) {
        const auto &[index, old] = m_cache.front();
        if (m_offsets[size_t(index)] < 0 && !store(index, *old))
            return;
        m_cache.pop_front();
    }
}

void PreparedReport::addPage(PreparedPage page)
{
    m_offsets.push_back(-1);
    m_cache.emplace_back(pageCount() - 1, std::make_shared<PreparedPage>(std::move(page)));
    trimCache();
}

std::shared_ptr<const PreparedPage> PreparedReport::page(int index) const
{
    if (index < 0 || index >= pageCount())
        return nullptr;
    for (const auto &[i, p] : m_cache) {
        if (i == index)
            return p;
    }
    auto p = std::make_shared<PreparedPage>();
    m_file->seek(m_offsets[size_t(index)]);
    QDataStream s(m_file.get());
    qint32 n;
    s >> p->widthMm >> p->heightMm >> n;
    p->items.resize(size_t(n));
    for (DrawItem &d : p->items)
        s >> d;
    m_cache.emplace_back(index, p);
    trimCache();
    return p;
}

QStringList PreparedReport::texts(int index) const
{
    QStringList out;
    if (auto p = page(index)) {
        for (const DrawItem &d : p->items) {
            if (d.type == DrawItem::Type::Text)
                out << d.text;
        }
    }
    return out;
}

QJsonObject PreparedReport::toJson() const
{
    QJsonArray pages;
    for (int i = 0; i < pageCount(); ++i) {
        const auto p = page(i);
        QJsonArray items;
        for (const DrawItem &d : p->items) {
            QJsonObject o{{QStringLiteral("kind"), kindName(d.type)},
                          {QStringLiteral("name"), d.name},
                          {QStringLiteral("left"), d.rect.left()},
                          {QStringLiteral("top"), d.rect.top()},
                          {QStringLiteral("width"), d.rect.width()},
                          {QStringLiteral("height"), d.rect.height()}};
            if (d.type == DrawItem::Type::Text || d.type == DrawItem::Type::Bars)
                o.insert(QStringLiteral("text"), d.text);
            items.append(o);
        }
        pages.append(QJsonObject{{QStringLiteral("width"), p->widthMm},
                                 {QStringLiteral("height"), p->heightMm},
                                 {QStringLiteral("items"), items}});
    }
    return QJsonObject{{QStringLiteral("pages"), pages}};
}

} // namespace norvane::report

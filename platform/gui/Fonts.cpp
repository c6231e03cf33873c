#include "platform/gui/Fonts.h"

namespace norvane::ui {

namespace {

const QString kSans = QStringLiteral("Noto Sans");
const QString kArabic = QStringLiteral("Noto Naskh Arabic");
const QString kMono = QStringLiteral("DejaVu Sans Mono");

} // namespace

QStringList fontFamilies(const QString &name, bool arabic)
{
    const QString n = name.trimmed().toLower();
    if (n.contains(QLatin1String("courier")) || n.contains(QLatin1String("mono"))
        || n.contains(QLatin1String("consol")))
        return {kMono, kArabic};
    if (n == kArabic.toLower())
        return {kArabic, kSans};
    if (n == kSans.toLower())
        return arabic ? QStringList{kArabic, kSans} : QStringList{kSans, kArabic};
    // Tahoma, Arial, (Microsoft) Sans Serif, Segoe UI, Times New Roman and anything unknown.
    return arabic ? QStringList{kArabic, kSans} : QStringList{kSans, kArabic};
}

QFont font(const QString &name, qreal pointSize, bool arabic, bool bold)
{
    QFont f;
    f.setFamilies(fontFamilies(name, arabic));
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    // A face whose name says bold ("Arial Rounded MT Bold") is drawn bold.
    f.setBold(bold || name.contains(QLatin1String("bold"), Qt::CaseInsensitive));
    return f;
}

QFont mapFont(const QFont &source, bool arabic)
{
    QFont f = source;
    f.setFamilies(fontFamilies(source.family(), arabic));
    return f;
}

} // namespace norvane::ui

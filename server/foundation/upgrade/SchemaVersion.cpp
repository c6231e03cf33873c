#include "SchemaVersion.h"

#include <QStringList>

namespace norvane::upgrade {

std::optional<SchemaVersion> SchemaVersion::parse(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok || numbers[i] < 0 || parts[i].contains(QLatin1Char('+')))
            return std::nullopt;
    }
    return SchemaVersion{numbers[0], numbers[1], numbers[2]};
}

QString SchemaVersion::toString() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

UpgradePlan planUpgrade(const QString &storedVersion)
{
    UpgradePlan plan;
    if (storedVersion.trimmed() == CurrentSchemaVersion)
        return plan;
    plan.versioned = true;
    const auto parsed = SchemaVersion::parse(storedVersion);
    if (!parsed)
        return plan;

    // Each step is guarded by the range of versions it starts from and moves the version on, so
    // an old database passes through every later step in turn.
    struct Range {
        int from, to; // patch numbers of 3.0.x, inclusive
        std::optional<VersionedStep> step;
        int reaches;
    };
    static const Range ranges[] = {
        {0, 7, VersionedStep::RecreateItemsPhoto, 8},
        {8, 11, std::nullopt, 13},
        {8, 18, VersionedStep::StepA, 19},
        {19, 23, VersionedStep::StepB, 24},
        {24, 30, VersionedStep::StepC, 31},
        {31, 31, std::nullopt, 32},
    };
    if (parsed->major != 3 || parsed->minor != 0)
        return plan;
    int patch = parsed->patch;
    for (const Range &r : ranges) {
        if (patch < r.from || patch > r.to)
            continue;
        if (r.step)
            plan.steps.append(*r.step);
        patch = r.reaches;
    }
    return plan;
}

} // namespace norvane::upgrade

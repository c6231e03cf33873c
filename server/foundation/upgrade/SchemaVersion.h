#pragma once
// Schema version texts ("3.0.51") and the plan of versioned upgrade steps that brings an older
// database to the current version.
#include "platform/core/ProgramVersion.h"

#include <QList>
#include <QString>

#include <optional>

namespace norvane::upgrade {

// The version every database is brought to, kept in setting 1 ("Version"): the program's.
inline const QString CurrentSchemaVersion = QString::fromLatin1(core::ProgramVersion);

// A version "major.minor.patch" compared part by part as numbers ("3.0.10" is after "3.0.8").
struct SchemaVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;

    // Parses "3.0.10"; blanks around the text are ignored. nullopt for anything else.
    static std::optional<SchemaVersion> parse(const QString &text);
    QString toString() const;
    auto operator<=>(const SchemaVersion &) const = default;
};

// The steps of an upgrade from an older version, in the order they run.
enum class VersionedStep {
    RecreateItemsPhoto, // 3.0.0 .. 3.0.7: Items.Photo dropped and added again as VARCHAR(250)
    StepA,              // 3.0.8 .. 3.0.18: customer login, tax, web-site and delivery columns
    StepB,              // 3.0.19 .. 3.0.23: custody, employee and fixed-asset tables
    StepC,              // 3.0.24 .. 3.0.30: Hijri date columns, filled from the Gregorian ones
};

struct UpgradePlan {
    QList<VersionedStep> steps;
    // False when the stored version is already current: only the unconditional pass runs and no
    // completion message is given.
    bool versioned = false;
};

// The versioned steps for a stored version text. A text that is not a version, or a version
// older than 3.0.0 or from 3.0.31 on, runs no step but is still saved as current.
UpgradePlan planUpgrade(const QString &storedVersion);

} // namespace norvane::upgrade

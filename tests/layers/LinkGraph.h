#pragma once
// The link graph of the build as CMake declares it (every target's LINK_LIBRARIES, written by
// tests/layers/CMakeLists.txt once the tree is configured), and its checks: no cycle, and no
// client target linking upward (the foundations below the frames, the frames below every
// area, each area below the later ones of clientAreas()), nor an area linking an earlier one
// beyond stock's posting routines and pickers.
#include <QList>
#include <QString>
#include <QStringList>

namespace norvane::test {

struct LinkTarget {
    QString name;
    QString folder;    // the target's source folder from the tree's root: "client/stock/items"
    QStringList links; // the targets of the build it links directly
};

// Reads lines "<target>|<folder>|<link>;<link>;..."; empty on a missing file.
QList<LinkTarget> readLinkGraph(const QString &path);

// One line per fault: "cycle: a -> b -> a", or
// "a (client/stock) -> b (client/purchasing): stock -> a later area".
QStringList checkLinkGraph(const QList<LinkTarget> &targets);

} // namespace norvane::test

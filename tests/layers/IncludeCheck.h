#pragma once
// Reads the sources of a tree and reports every #include that crosses a layer the wrong way.
// The rules are a table (LayerRules.cpp): a layer joins by adding one row.
#include <QList>
#include <QString>
#include <QStringList>

namespace norvane::test {

// A file under one of `from` (folders relative to the tree's root, "server/"), and not under one
// of `except`, must not include a file under one of `forbidden`. The forbidden entry
// WidgetsHeaders stands for every header of Qt Widgets. Files listed in `allowed` may be included
// although their folder is forbidden (a UI-free header inside a widget folder); an entry ending
// in "/" allows its whole folder.
struct LayerRule {
    QString name;
    QStringList from;
    QStringList forbidden;
    QStringList except = {};
    QStringList allowed = {};
};

inline const QString WidgetsHeaders = QStringLiteral("<Qt Widgets>");

// The rules of this project.
const QList<LayerRule> &layerRules();

// The client's business areas from the bottom up ("exchange", "stock", ...): an area includes
// and links only the areas before it, the frames and the foundations.
const QStringList &clientAreas();

// One offending line: "server/a/B.cpp:12: server -> client: client/x/Y.h".
QStringList checkIncludes(const QString &root, const QList<LayerRule> &rules);

// The C++ sources (.h, .cpp) under the folders, as paths from the root, sorted.
QStringList sourceFiles(const QString &root, const QStringList &folders);

// The names of the Qt Widgets headers ("QWidget", "qwidget.h"), read from the Qt installation.
const QStringList &qtWidgetsHeaders();

} // namespace norvane::test

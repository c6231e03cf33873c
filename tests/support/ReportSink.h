#pragma once
// Print, preview and design write their pages as PDF and JSON into a fresh folder instead of a
// device, for the lifetime of this object; the backend in use before comes back at its end.
//
//   test::ReportSink sink;
//   sink.setOfflinePrinters({"Receipts"});   // that printer refuses its jobs
//   ... report::print(rep, {"Labels"}) ...
//   QCOMPARE(sink.jobs().first().value("printer").toString(), "Labels");
#include "platform/report/ui/OutputBackend.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMultiHash>
#include <QTemporaryDir>

#include <algorithm>

namespace norvane::test {

class ReportSink
{
public:
    ReportSink() = default;

    void setOfflinePrinters(const QStringList &names) { m_backend.setOfflinePrinters(names); }

    // The JSON of every job of an action (every job for an empty one), in the order written.
    QList<QJsonObject> jobs(const QString &action = QStringLiteral("print")) const
    {
        QList<QJsonObject> found;
        QDir dir(m_dir.path());
        QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
        std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
            auto n = [](const QString &f) {
                return f.section(u'-', -1).section(u'.', 0, 0).toInt();
            };
            return n(a) < n(b);
        });
        for (const QString &f : files) {
            QFile file(dir.filePath(f));
            file.open(QIODevice::ReadOnly);
            const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
            if (action.isEmpty() || json.value(QStringLiteral("action")).toString() == action)
                found << json;
        }
        return found;
    }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    report::FolderBackend m_backend{m_dir.path()};
    report::ScopedOutputBackend m_use{m_backend};
};

// The texts of a job's named objects on its pages: name -> texts (value() gives the last).
inline QMultiHash<QString, QString> namedTexts(const QJsonObject &job)
{
    QMultiHash<QString, QString> texts;
    for (const QJsonValue &page : job.value(QStringLiteral("pages")).toArray())
        for (const QJsonValue &item : page.toObject().value(QStringLiteral("items")).toArray()) {
            const QJsonObject o = item.toObject();
            if (o.contains(QStringLiteral("text")))
                texts.insert(o.value(QStringLiteral("name")).toString(),
                             o.value(QStringLiteral("text")).toString());
        }
    return texts;
}

} // namespace norvane::test

#pragma once
// The server side of the client browsers: the provider "SERVER_BROWSER_PROVIDER" of a server
// class, which answers the statement a client browser sends with its rows. Only one read-only
// SELECT runs; anything else is refused. A server class holds one and wires it to the provider
// methods (AS_GetCommandRecords runs Query, AS_DataRequest runs DataRequest).
#include "platform/data/DataPacket.h"
#include "platform/db/Connection.h"

#include <QObject>

namespace n47 {

class Tk47ServerBrowser : public QObject
{
    Q_OBJECT
public:
    static QString ProviderName() { return QStringLiteral("SERVER_BROWSER_PROVIDER"); }
    explicit Tk47ServerBrowser(QObject *owner = nullptr) : QObject(owner) {}
    // The server class's open connection.
    norvane::db::Connection *Connection = nullptr;

    // Opens the provider's data set on the client's statement and answers its rows. Throws
    // norvane::data::DataError for a refused or failing statement.
    norvane::data::DataPacket Query(const QString &sql);
    // A client's data request: "ShutDown" (any case) closes the data set, so that the next
    // statement starts on a closed one. Every request answers 0.
    int DataRequest(const QString &input);

    // The data set is open on CommandText (after a Query, until a "ShutDown").
    bool Active() const { return m_active; }
    const QString &CommandText() const { return m_commandText; }

private:
    QString m_commandText;
    bool m_active = false;
};

} // namespace n47

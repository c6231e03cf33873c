#pragma once
// TMethodAdmin: the generic data services of a client session (entry "MethodAdmin").
#include "platform/rpc/Registry.h"
#include "platform/rpc/Session.h"
#include "server/foundation/container/SessionConnection.h"
#include "server/foundation/providers/ProviderList.h"

#include <memory>

#include <vector>

class TMethodAdmin : public norvane::rpc::ServerObject
{
public:
    explicit TMethodAdmin(norvane::rpc::Session &session) : ServerObject(session) {}
    void refused(const QString &text) override { ErrorMsg = text; }

    // Text of the last failure of this session, read by the client through ErrorMessage;
    // cleared at the start of the class's other calls (RollbackTrans keeps it).
    QString ErrorMsg;
    QString *lastError() override { return &ErrorMsg; }
    // Error code of the last update error.
    qint32 ErrorCode = 0;
    // The session's providers on the session connection (the predefined ones and those the
    // client creates by name), and those on the accounting database (its own connection,
    // opened when the first one is created).
    n47::Tk47ProviderList Provs;
    std::unique_ptr<norvane::db::Connection> AccountConn;
    n47::Tk47ProviderList ProvAccount;
    // The session connection; every statement of the generic services runs on it.
    n47::Tk47AdoConnection &dmConn() { return SessionConn(*this); }

    // Documents handed out for preview in this session; an entry's index is its position.
    // Entries are released (User_Id -1), never removed.
    struct TFileList {
        qint32 Doc_Id = 0;
        qint32 User_Id = 0;
        bool Open = false;
    };
    std::vector<TFileList> FList;

    QString GetVersion();
    // A transaction around several calls of this session. A failure raises to the client.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
};

// The version and the session's transaction methods.
void registerMethodAdminCore(norvane::rpc::ClassBinding<TMethodAdmin> cls);

#pragma once
// The session-scoped server classes besides TMethodAdmin. Their methods are registered by the
// services that own them, each with its own registration function on the class's binding:
//   void registerStockDocuments(norvane::rpc::ClassBinding<TTStock> cls);
#include "platform/rpc/Registry.h"
#include "platform/rpc/Session.h"

// Login, users and rights (entry "UserSecurity").
class TUserSecurity : public norvane::rpc::ServerObject
{
public:
    explicit TUserSecurity(norvane::rpc::Session &session) : ServerObject(session) {}
    void refused(const QString &text) override { ErrorMsg = text; }

    // Text of the last failure of this class in the session (its own ErrorMessage); cleared
    // at the start of the class's other calls.
    QString ErrorMsg;
    QString *lastError() override { return &ErrorMsg; }
};

// Cash-ledger service (entry "CashAdmin").
class TCashLedger : public norvane::rpc::ServerObject
{
public:
    explicit TCashLedger(norvane::rpc::Session &session) : ServerObject(session) {}
    void refused(const QString &text) override { ErrorMsg = text; }

    // Text of the session's last refusal: cleared at the start of the class's other calls.
    QString ErrorMsg;
    QString *lastError() override { return &ErrorMsg; }
    // Answered by ErrorMessageCode; nothing sets it.
    qint32 ErrorCode = 0;
};

// Stock service (entry "StockAdmin").
class TTStock : public norvane::rpc::ServerObject
{
public:
    explicit TTStock(norvane::rpc::Session &session) : ServerObject(session), CashAdm(session) {}
    void refused(const QString &text) override { ErrorMsg = text; }

    // Text of the session's last refusal: cleared at the start of the class's other calls.
    QString ErrorMsg;
    QString *lastError() override { return &ErrorMsg; }
    // Answered by ErrorMessageCode; nothing sets it.
    qint32 ErrorCode = 0;
    // The stock service's own cash-ledger object for the party reversals of a document
    // deletion: it works on the session's connection and inside the same transaction.
    TCashLedger CashAdm;
};

// Custody service (entry "CustodyAdmin").
class TTCustody : public norvane::rpc::ServerObject
{
public:
    explicit TTCustody(norvane::rpc::Session &session) : ServerObject(session) {}
    void refused(const QString &text) override { ErrorMsg = text; }

    // Text of the session's last refusal: cleared at the start of the class's other calls.
    QString ErrorMsg;
    QString *lastError() override { return &ErrorMsg; }
    // Answered by ErrorMessageCode; nothing sets it.
    qint32 ErrorCode = 0;
};

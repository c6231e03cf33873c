/*
 * Ties this machine to a row of POS through a serial derived from its machine id. EnsurePOSStation
 * releases the station held so far, looks for a row with the serial, and otherwise claims a free
 * row or inserts a new one. The result is kept in CurrentPOSID(), where a value above 0 means a
 * station is held, and ReleasePOSStation relies on that value. Releasing clears only Is_Active;
 * the serial stays, so the machine can find the same row next time.
 */
#include "client/foundation/stations/POSStation.h"

#include "client/foundation/access/Hooks.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/db/Dialect.h"

#include <QByteArray>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <exception>

namespace norvane::access {

namespace {

// Norvane's application id: the message of the HMAC, so the serial says nothing of the
// machine id and differs from other programs' ids derived from it.
constexpr unsigned char kApplicationId[16] = {0x8f, 0x3c, 0x2a, 0x71, 0x5d, 0x4e, 0x4b, 0x9a,
                                              0xa0, 0xc6, 0x2e, 0x7f, 0x1b, 0x93, 0xd8, 0x45};

QStringList defaultMachineIdFiles()
{
    return {QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")};
}

QStringList &machineIdFiles()
{
    static QStringList files = defaultMachineIdFiles();
    return files;
}

// The machine id as its 16 bytes; the text itself when it is not 32 hexadecimal digits.
QByteArray readMachineId()
{
    // A file that can't be opened or is blank is passed over, and the next one is tried.
    for (const QString &name : machineIdFiles()) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll().trimmed();
        if (text.isEmpty())
            continue;
        const QByteArray bytes = QByteArray::fromHex(text);
        // Both sizes are tested because fromHex skips characters that aren't hexadecimal digits:
        // 32 digits with four dashes also decode to 16 bytes, but at 36 characters they are kept
        // as text.
        return text.size() == 32 && bytes.size() == 16 ? bytes : text;
    }
    return {};
}

QString sqlText(const QString &text)
{
    return db::Dialect(db::Engine::SQLite).quoteLiteral(text);
}

// The station that holds this serial; 0 when none does.
short stationOfSerial(const QString &serial)
{
    return short(dataaccess::RemoteDLookup(QStringLiteral("POS"), QStringLiteral("POS_id"),
                                           QStringLiteral("POS_Serial=") + sqlText(serial))
                     .toInt());
}

} // namespace

QString DriveSerialText(const QString &rootPath)
{
    Q_UNUSED(rootPath);
    const QByteArray key = readMachineId();
    if (key.isEmpty())
        return QStringLiteral("0000-0000");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Only the first four bytes of the digest are used, hence the length test. Bytes 1a 2b 3c 4d
    // become 1A2B3C4D and then 1A2B-3C4D.
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()), kApplicationId,
              sizeof kApplicationId, digest, &length)
        || length < 4)
        return QStringLiteral("0000-0000");
    const QString hex =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), 4).toHex())
            .toUpper();
    return hex.left(4) + u'-' + hex.mid(4);
}

QStringList SetMachineIdFiles(const QStringList &files)
{
    // Copied before the assignment, because machineIdFiles() hands out the list itself; passing a
    // non-empty copy back later restores it.
    QStringList previous = machineIdFiles();
    machineIdFiles() = files.isEmpty() ? defaultMachineIdFiles() : files;
    return previous;
}

short &CurrentPOSID()
{
    static short id = 0;
    return id;
}

void ReleasePOSStation()
{
    // Leaves CurrentPOSID() as it is, so a second call sends the same update again.
    if (CurrentPOSID() > 0)
        dataaccess::RemoteExec(QStringLiteral("Update POS Set Is_Active=0 Where POS_id=")
                               + QString::number(CurrentPOSID()));
}

bool EnsurePOSStation()
{
    using dataaccess::RemoteExec;
    // A reference, so each assignment below changes CurrentPOSID() at once.
    short &current = CurrentPOSID();
    try {
        // Release the station this program held, then find this machine's own.
        ReleasePOSStation();
        const QString serial = DriveSerialText(QStringLiteral("c:\\"));
        // Becomes 0 when no row matches, which replaces the id of the station just released.
        current = stationOfSerial(serial);
        if (current > 0) {
            // The machine's own station is in use again.
            RemoteExec(QStringLiteral("Update POS Set Is_Active=1 Where POS_id=")
                       + QString::number(current));
            return true;
        }
        // Errors while claiming or creating a station are caught without a message here and set
        // the id to -1; errors from the release and the lookup above reach the outer handler and
        // are shown.
        try {
            if (dataaccess::RemoteDCount(QStringLiteral("POS"),
                                         QStringLiteral("(POS_Serial is Null) or (POS_Serial='')"))
                > 0) {
                current = PickPOSStation();
                if (current <= 0)
                    return false;
                // Only a station still free is taken: another machine may have claimed the
                // chosen one since the list was read.
                if (!RemoteExec(QStringLiteral("Update POS Set POS_Serial=") + sqlText(serial)
                                + QStringLiteral(" ,Is_Active=1 Where POS_id=")
                                + QString::number(current)
                                + QStringLiteral(" And (POS_Serial is Null or POS_Serial='')"))
                    || stationOfSerial(serial) != current) {
                    // An update that matches no row isn't an error in SQL, so the second lookup
                    // decides: with station 4 chosen and 0 found, the claim was lost. The id goes
                    // to -1, since a value above 0 would let ReleasePOSStation clear Is_Active on
                    // another machine's row.
                    current = -1;
                    return false;
                }
                return true;
            }
            // With no free row left, a new one is made. Giving no name leaves the id at the
            // lookup's result, which is not above 0.
            QString name;
            if (!dialogs::AskForText(n47::BiStr(QStringLiteral("ادخل اسم نقطة الكاشير"),
                                                QStringLiteral("Enter Cashier point name")),
                                     n47::BiStr(QStringLiteral("اسم نقطة الكاشير"),
                                                QStringLiteral("Cashier point name ")),
                                     name, false))
                return false;
            current = short(dataaccess::RemoteNextID(QStringLiteral("POS"),
                                                     QStringLiteral("POS_id"), QString()));
            // A station that could not be written is no station.
            if (!RemoteExec(QStringLiteral("Insert Into Pos(POS_ID,POS_name,Is_active,POS_Serial)"
                                           " Values (")
                            + QString::number(current) + u',' + sqlText(name)
                            + QStringLiteral(",1,") + sqlText(serial) + u')')) {
                current = -1;
                return false;
            }
            return true;
        } catch (const std::exception &) {
            current = -1;
            return false;
        }
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace norvane::access

#pragma once
// This machine as a point-of-sale station: a row of POS whose POS_Serial holds the machine's
// serial. The serial is an application-specific id derived from the machine id, never the raw
// id, since it is stored in the shared database.
//
//   if (RequireOpenRight("Pos_Invoice") && EnsurePOSStation()) openPosScreen();
#include <QString>
#include <QStringList>

namespace norvane::access {

// The machine's serial "XXXX-XXXX": the first eight hexadecimal digits, upper case, of
// HMAC-SHA256 keyed by the machine id over Norvane's application id. "0000-0000" when no
// machine-id file can be read. The root path has no meaning here.
QString DriveSerialText(const QString &rootPath = QString());
// The files the machine id is read from, the first readable one winning; an empty list puts
// back "/etc/machine-id" and "/var/lib/dbus/machine-id". Returns the previous list.
QStringList SetMachineIdFiles(const QStringList &files);

// This machine's POS_ID: -1 or 0 while none is known.
short &CurrentPOSID();

// Finds this machine's station by its serial (and marks it active), else lets the user pick an
// unclaimed one (PickPOSStation), else asks a name and creates one. Never raises; true when
// CurrentPOSID holds a station.
bool EnsurePOSStation();

// The station this program holds (CurrentPOSID above 0) is marked no longer in use.
void ReleasePOSStation();

} // namespace norvane::access

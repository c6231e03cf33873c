/*
 * Builds a fixed-size dialog with three ways to reach the server and tries the chosen one before
 * keeping it. LoadSettings fills the edits through the form's BeforeOpen hook, and the OK button
 * runs TestAndSave, which takes the settings from the chosen panel, opens a trial transport and
 * then saves and accepts. The ports travel through the shared TCPPort() and HTTPPort(), while
 * type, host and path travel in a TConnectionSettings.
 */
#include "client/foundation/startup/SetupConnection.h"

#include "client/foundation/startup/TDM.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/NewControls.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QFrame>

namespace norvane::startup {

namespace {

// The parent widget owns the panel. Its geometry is in the dialog's coordinates, while the labels
// and edits placed on it use the panel's own.
QFrame *newPanel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *p = new QFrame(parent);
    p->setObjectName(name);
    p->setGeometry(geometry);
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

const QString tcpA = QStringLiteral("منفذ TCP");
const QString tcpE = QStringLiteral("TCP port");
const QString hostA = QStringLiteral("الجهاز المضيف");
const QString hostE = QStringLiteral("Host name");

} // namespace

TSetupConnection::TSetupConnection(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SetupConnection"));
    setModal(true);
    // Positions are fixed pixels with no layout, so a new row means moving everything below it:
    // rows in a panel are 28 apart (9, 37, 65), and the buttons end at 346 + 28 = 374 of the 380.
    setFixedSize(380, 380);
    Fx = new n47::Tk47Form(this);
    Fx->SetCapA(QStringLiteral("إعداد الإتصالات"));
    Fx->SetCapE(QStringLiteral("Setup connection"));
    Fx->SetOptions(n47::FoAutoCenter | n47::FoSavePosition | n47::FoSaveSize);

    // Fx must have its captions by now, since the bar takes both texts from it.
    PFCaption = n47::NewCaptionBar(this, QStringLiteral("PFCaption"), 34, Fx->Caption_a(),
                                   Fx->Caption_e());

    rrLocal =
        n47::NewRadioButton(this, QStringLiteral("rrLocal"), QRect(16, 44, 340, 24),
                            QStringLiteral("الجهاز المحلي"), QStringLiteral("Local machine"));
    pLocal = newPanel(this, QStringLiteral("pLocal"), QRect(36, 70, 326, 40));
    n47::NewLabel(pLocal, QString(), QRect(10, 9, 110, 22), tcpA, tcpE);
    xTCP1 = n47::NewEdit(pLocal, QStringLiteral("xTCP1"), QRect(130, 9, 100, 22), true);

    rrNetwork = n47::NewRadioButton(this, QStringLiteral("rrNetwork"), QRect(16, 116, 340, 24),
                                    QStringLiteral("شبكة محلية"), QStringLiteral("Network"));
    pNetwork = newPanel(this, QStringLiteral("pNetwork"), QRect(36, 142, 326, 68));
    n47::NewLabel(pNetwork, QString(), QRect(10, 9, 110, 22), tcpA, tcpE);
    xTCP2 = n47::NewEdit(pNetwork, QStringLiteral("xTCP2"), QRect(130, 9, 100, 22), true);
    n47::NewLabel(pNetwork, QString(), QRect(10, 37, 110, 22), hostA, hostE);
    xHost2 = n47::NewEdit(pNetwork, QStringLiteral("xHost2"), QRect(130, 37, 180, 22));

    rrWeb = n47::NewRadioButton(this, QStringLiteral("rrWeb"), QRect(16, 216, 340, 24),
                                QStringLiteral("إنترنت"), QStringLiteral("Internet"));
    pWeb = newPanel(this, QStringLiteral("pWeb"), QRect(36, 242, 326, 96));
    n47::NewLabel(pWeb, QString(), QRect(10, 9, 110, 22), QStringLiteral("منفذ HTTP"),
                  QStringLiteral("HTTP port"));
    xHTTP = n47::NewEdit(pWeb, QStringLiteral("xHTTP"), QRect(130, 9, 100, 22), true);
    n47::NewLabel(pWeb, QString(), QRect(10, 37, 110, 22), hostA, hostE);
    xHost3 = n47::NewEdit(pWeb, QStringLiteral("xHost3"), QRect(130, 37, 180, 22));
    n47::NewLabel(pWeb, QString(), QRect(10, 65, 110, 22), QStringLiteral("المسار"),
                  QStringLiteral("Path"));
    xPath = n47::NewEdit(pWeb, QStringLiteral("xPath"), QRect(130, 65, 180, 22));

    // Each choice enables its own panel; the others follow their buttons' toggles.
    rrLocal->setControl(pLocal);
    rrNetwork->setControl(pNetwork);
    rrWeb->setControl(pWeb);
    rrLocal->setChecked(true);

    btnOk = n47::NewButton(this, QStringLiteral("btnOk"), QRect(92, 346, 90, 28),
                           QStringLiteral("موافق"), QStringLiteral("Ok"),
                           QKeySequence(Qt::Key_Return));
    btnCancel = n47::NewButton(this, QStringLiteral("btnCancel"), QRect(198, 346, 90, 28),
                               QStringLiteral("إهمال"), QStringLiteral("Cancel"),
                               QKeySequence(Qt::Key_Escape));
    connect(btnOk, &QAbstractButton::clicked, this, &TSetupConnection::TestAndSave);
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    Fx->BeforeOpen = [this](QObject *, bool &) { LoadSettings(); };
    Fx->Loaded();
}

void TSetupConnection::LoadSettings()
{
    // Has to come first: it also refreshes TCPPort() and HTTPPort(), which the edits below show.
    const TConnectionSettings settings = TDM::ReadConnectionSettings();
    xTCP1->SetAsInteger(TCPPort());
    xTCP2->SetAsInteger(TCPPort());
    // Host is a single setting, so both host edits start with the same text, as both TCP edits
    // start with the same port.
    xHost2->setText(settings.Host);
    xHost3->setText(settings.Host);
    xHTTP->SetAsInteger(HTTPPort());
    xPath->setText(settings.Path);
    if (settings.Type == coLocal)
        rrLocal->setChecked(true);
    else if (settings.Type == coNetwork)
        rrNetwork->setChecked(true);
    else if (settings.Type == coWeb)
        rrWeb->setChecked(true);
    // Any other type leaves the designed choice.
}

bool TSetupConnection::TestAndSave()
{
    // The ports change at once, before the test.
    TConnectionSettings settings;
    if (rrNetwork->isChecked()) {
        // BuildConnectionParams gets no ports as arguments but reads TCPPort() and HTTPPort(), so
        // the edit's value must be stored there before the parameters are built.
        TCPPort() = xTCP2->AsInteger();
        settings.Host = xHost2->text();
        settings.Type = coNetwork;
    } else if (rrWeb->isChecked()) {
        HTTPPort() = xHTTP->AsInteger();
        settings.Host = xHost3->text();
        settings.Path = xPath->text();
        settings.Type = coWeb;
    } else {
        // Also the branch taken when no button is checked. Host and Path stay empty and are saved
        // so; BuildConnectionParams puts in LocalHost by itself.
        TCPPort() = xTCP1->AsInteger();
        settings.Type = coLocal;
    }
    QStringList params;
    // The path edit is passed whatever the type, but only coWeb puts it into the parameters.
    TDM::BuildConnectionParams(params, settings.Type, settings.Host, xPath->text());
    try {
        // The trial uses a transport of its own, so the connection held by DM() isn't touched, and
        // no language is sent. An exception from opening or closing it skips the save.
        auto conn = ServerConnection::openTransport(params);
        conn->close();
    } catch (const std::exception &e) {
        n47::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // Saved before accept(), so that a caller that connects again once exec() returns reads the
    // new values.
    TDM::SaveConnectionSettings(settings);
    accept();
    return true;
}

} // namespace norvane::startup

#include "moc_SetupConnection.cpp"

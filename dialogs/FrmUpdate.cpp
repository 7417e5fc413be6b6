#include "dialogs/FrmUpdate.h"

#include "core/DesktopPlacement.h"
#include "core/MessageService.h"
#include "core/SettingsStore.h"
#include "platform/InstallLocation.h"
#include "update/ServerVersion.h"
#include "update/UpdateManifest.h"
#include "update/UpdatePackage.h"
#include "update/UpdateTexts.h"
#include "update/UpdateWorkFolder.h"
#include "widgets/ColorValue.h"
#include "widgets/ProBar.h"

#include <algorithm>
#include <fcntl.h>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <unistd.h>

namespace {

constexpr int kTwips = DesktopPlacement::TwipsPerPixel;
const QString kProgram = QStringLiteral("kalotrix");
const QString kUpdater = QStringLiteral("kalotrix-updater");

QRect twips(int left, int top, int width, int height)
{
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

template <typename W> W* place(W* widget, const QString& name, const QRect& rect)
{
    widget->setObjectName(name);
    widget->setGeometry(rect);
    return widget;
}

} // namespace

FrmUpdate::FrmUpdate(Services services, QWidget* parent)
    : QDialog(parent), m_s(std::move(services)), m_fetcher(m_s.backend, m_s.limits)
{
    if (!m_s.start)
        m_s.start = UpdaterLauncher::start;
    if (!m_s.isOnline)
        m_s.isOnline = [this] { return m_s.backend.isOnline(); };

    setObjectName(QStringLiteral("FrmUpdate"));
    setWindowTitle(QStringLiteral("Kalotrix Internet-Update"));
    // A fixed border with neither close box nor minimise and maximise buttons.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_s.onTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setFixedSize(6210 / kTwips, 4080 / kTwips);

    auto* news = place(new QGroupBox(QStringLiteral("Was ist neu? "), this), QStringLiteral("FrameNews"),
                       twips(120, 120, 5955, 2760));
    m_text1 = place(new QPlainTextEdit(news), QStringLiteral("Text1"), twips(135, 315, 5685, 2355));
    m_text1->setReadOnly(true);
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette textPalette = m_text1->palette();
    textPalette.setColor(QPalette::Text, ColorValue::toColor(0x80000003, palette()));
    m_text1->setPalette(textPalette);

    auto* info = place(new QGroupBox(QStringLiteral("Versionsinfo"), this), QStringLiteral("FrameVersion"),
                       twips(120, 2940, 2295, 1035));
    info->setToolTip(QStringLiteral("Informationen zu den Programmversionen"));
    place(new QLabel(QStringLiteral("Ihre Version:"), info), QStringLiteral("Label1"),
          twips(120, 300, 1365, 285));
    m_lblUserVersion = place(new QLabel(info), QStringLiteral("LblUserVersion"), twips(1560, 300, 645, 285));
    auto* current = place(new QLabel(QStringLiteral("Aktuelle Version:"), info), QStringLiteral("Label2"),
                          twips(120, 660, 1365, 285));
    // As wide as its text needs, ending before the version beside it where the font allows.
    const int currentWidth = std::max(current->width(), current->sizeHint().width());
    current->setGeometry(std::max(2, std::min(current->x(), 1545 / kTwips - currentWidth)), current->y(),
                         currentWidth, current->height());
    m_lblUpdateVersion =
        place(new QLabel(info), QStringLiteral("LblUpdateVersion"), twips(1560, 660, 645, 285));
    for (QLabel* l : {m_lblUserVersion, m_lblUpdateVersion}) {
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setTextFormat(Qt::PlainText);
    }

    m_progressBar1 = place(new ProBar(this), QStringLiteral("ProgressBar1"), twips(2580, 3000, 3525, 405));
    m_progressBar1->setBorderStyle(1);
    m_progressBar1->setBarStyle(ProBar::RaisedBar);
    m_progressBar1->setLabelStyle(ProBar::CaptionLabel);
    m_progressBar1->setLabelPos(ProBar::Centred);

    m_cmdInfo = place(new QPushButton(QStringLiteral("Info"), this), QStringLiteral("CmdInfo"),
                      twips(2640, 3540, 1095, 390));
    m_cmdInfo->setEnabled(false);
    m_cmdInfo->setToolTip(QStringLiteral("Informationen anzeigen"));
    m_cmdUpdate = place(new QPushButton(QStringLiteral("Weiter >"), this), QStringLiteral("CmdUpdate"),
                        twips(3840, 3540, 1095, 390));
    m_cmdUpdate->setEnabled(false);
    m_cmdUpdate->setDefault(true);
    m_cmdUpdate->setToolTip(QStringLiteral("Update laden und installieren"));
    m_cmdExit = place(new QPushButton(QStringLiteral("Abbrechen"), this), QStringLiteral("CmdExit"),
                      twips(5010, 3540, 1095, 390));
    m_cmdExit->setToolTip(QStringLiteral("Dialog schließen"));
    // These two still look clickable while the dialog shows the busy pointer.
    m_cmdInfo->setCursor(Qt::ArrowCursor);
    m_cmdExit->setCursor(Qt::ArrowCursor);

    connect(m_cmdInfo, &QPushButton::clicked, this, &FrmUpdate::CmdInfoClick);
    connect(m_cmdUpdate, &QPushButton::clicked, this, &FrmUpdate::CmdUpdateClick);
    connect(m_cmdExit, &QPushButton::clicked, this, &FrmUpdate::CmdExitClick);
    connect(&m_fetcher, &UpdateFetcher::finished, this, &FrmUpdate::fetchNext);
    connect(&m_fetcher, &UpdateFetcher::progress, this, [this](qint64 received, qint64 total) {
        if (m_step == Step::Archive && total > 0)
            m_progressBar1->setValue(
                float(qMin<qint64>(100, qRound64(double(received) * 100.0 / double(total)))));
    });

    if (const QScreen* s = parent ? parent->screen() : screen())
        move(s->availableGeometry().center() - rect().center());

    m_aborted = false;
    m_s.updateDialogOpen = 1;
    m_lblUserVersion->setText(m_s.running.text());
    m_lblUpdateVersion->setText(QStringLiteral("?.?.?"));
    m_text1->setPlainText(QStringLiteral("Keine Versionsinformationen verfügbar."));
    setCaption(QStringLiteral("Bereit"));

    m_timer1.setSingleShot(true);
    m_timer1.setInterval(500);
    connect(&m_timer1, &QTimer::timeout, this, &FrmUpdate::Timer1Tick);
    m_timer1.start();
}

FrmUpdate::~FrmUpdate()
{
    m_fetcher.disconnect(this);
    m_s.updateDialogOpen = 0;
}

QString FrmUpdate::ReadNews(QString history, const ProgramVersion& running)
{
    const qsizetype at = history.indexOf(QStringLiteral("in Version ") + running.text());
    if (at >= 0)
        history.truncate(at);
    while (history.endsWith(QStringLiteral("\r\n")))
        history.chop(2);
    return history;
}

QString FrmUpdate::fileUrl(const QString& name) const
{
    return ServerVersion::fileUrl(m_s.settings.readText(SettingsKeys::UpdateServer), name);
}

void FrmUpdate::setCaption(const QString& caption)
{
    m_progressBar1->setCaption(caption);
}

void FrmUpdate::setBusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void FrmUpdate::Timer1Tick()
{
    m_timer1.stop();
    if (m_s.settings.readText(SettingsKeys::UpdateServer).trimmed().isEmpty()) {
        setCaption(QStringLiteral("Kein Update-Server"));
        m_text1->setPlainText(QStringLiteral("Es ist kein Update-Server eingestellt. Die Adresse des "
                                             "Update-Servers steht in der Einstellung UpdateServer."));
        return;
    }
    setBusy(true);
    setCaption(QStringLiteral("Suche Update..."));
    m_progressBar1->setMaxValue(100);
    m_progressBar1->setValue(0);
    m_version.clear();
    m_infoText.clear();
    m_winSysFile.clear();
    m_history.clear();
    m_step = Step::Version;
    m_fetcher.getText(QUrl(fileUrl(QStringLiteral("version.dat"))));
}

void FrmUpdate::fetchNext(const UpdateFetcher::Result& result)
{
    if (result.aborted || m_aborted) {
        closeDialog();
        return;
    }
    const Step step = m_step;
    if (step == Step::Archive || step == Step::Signature) {
        if (!result.ok) {
            failureExit(QStringLiteral("Beim Aktualisieren der Dateien ist ein Fehler aufgetreten."));
            return;
        }
        if (step == Step::Archive) {
            m_step = Step::Signature;
            m_fetcher.getText(QUrl(fileUrl(QStringLiteral("Update.zip.sig"))));
            return;
        }
        m_step = Step::Idle;
        m_signature = result.text;
        archiveLoaded();
        return;
    }
    if (!result.ok) {
        m_step = Step::Idle;
        connectionFailure();
        return;
    }
    m_progressBar1->setValue(m_progressBar1->Value() + 25);
    switch (step) {
    case Step::Version:
        m_version = result.text;
        m_step = Step::Info;
        m_fetcher.getText(QUrl(fileUrl(QStringLiteral("info.dat"))));
        return;
    case Step::Info:
        m_infoText = result.text;
        m_step = Step::WinSys;
        m_fetcher.getText(QUrl(fileUrl(QStringLiteral("winsysdir.dat"))));
        return;
    case Step::WinSys:
        m_winSysFile = result.text;
        m_step = Step::History;
        m_fetcher.getText(QUrl(fileUrl(QStringLiteral("history.dat"))));
        return;
    case Step::History:
        m_history = result.text;
        m_step = Step::Idle;
        m_progressBar1->setValue(0);
        showInformation();
        return;
    default:
        return;
    }
}

void FrmUpdate::showInformation()
{
    if (ServerVersion::isMissing(m_version)) {
        connectionFailure();
        return;
    }
    const QString version = QString::fromUtf8(m_version).trimmed();
    const ServerVersion::Result compared = ServerVersion::IsNewerVersion(version, m_s.running);
    if (compared.comparison == ServerVersion::Comparison::Error) {
        connectionFailure();
        return;
    }
    m_lblUpdateVersion->setText(version);
    if (compared.comparison == ServerVersion::Comparison::NotNewer) {
        setCaption(QStringLiteral("Ihre Version ist aktuell"));
        setBusy(false);
        m_text1->setPlainText(QStringLiteral("Ihre Version von Kalotrix ist aktuell"));
        return;
    }
    setCaption(QStringLiteral("Update verfügbar"));
    if (!ServerVersion::isMissing(m_infoText))
        m_cmdInfo->setEnabled(true);
    if (!ServerVersion::isMissing(m_history)) {
        QString history = QString::fromUtf8(m_history);
        history.replace(u'\n', QStringLiteral("\r\n"));
        history = ReadNews(history, m_s.running);
        QPalette p = m_text1->palette();
        p.setColor(QPalette::Text, Qt::black);
        m_text1->setPalette(p);
        // Unsigned text: shown as plain text, never as rich text.
        m_text1->setPlainText(history.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    setBusy(false);
    m_cmdUpdate->setEnabled(true);
}

void FrmUpdate::connectionFailure()
{
    setBusy(false);
    m_progressBar1->setValue(0);
    setCaption(QStringLiteral("Fehler!"));
    if (m_s.messages.askRetryCancel(
            QStringLiteral("Es konnte keine Verbindung zum Update-Server hergestellt werden."),
            MessageService::Icon::Warning) == MessageService::Answer::Yes)
        m_timer1.start();
    else
        closeDialog();
}

void FrmUpdate::CmdInfoClick()
{
    m_s.messages.inform(QString::fromUtf8(m_infoText), MessageService::Icon::Information);
}

void FrmUpdate::CmdUpdateClick()
{
    setBusy(true);
    m_cmdUpdate->setEnabled(false);
    m_installing = true;
    if (!InstallLocation::canUpdateItself(m_s.installDir)) {
        stop(QStringLiteral("Fehler!"), UpdateTexts::systemInstall());
        return;
    }
    if (m_s.settings.readText(SettingsKeys::UpdatePublicKey).trimmed().isEmpty()) {
        stop(QStringLiteral("Fehler!"), UpdateTexts::notVerified());
        return;
    }
    // The system file's name comes from the server: a bare name or nothing.
    if (!ServerVersion::isMissing(m_winSysFile) &&
        !UpdateManifest::isInstallableName(QString::fromUtf8(m_winSysFile))) {
        stop(QStringLiteral("Fehler!"),
             QStringLiteral("Bei der Aktualisierung der Systemdateien ist ein Fehler aufgetreten."));
        return;
    }
    m_workFolder = UpdateWorkFolder::create(m_s.dataDir);
    if (m_workFolder.isEmpty()) {
        stop(QStringLiteral("Fehler!"),
             QStringLiteral("Die temporäre ZIP-Datei konnte nicht erstellt werden."));
        return;
    }
    setCaption(QStringLiteral("Lade Update..."));
    m_progressBar1->setMaxValue(100);
    m_progressBar1->setValue(0);
    m_step = Step::Archive;
    m_fetcher.download(QUrl(fileUrl(QStringLiteral("Update.zip"))),
                       QDir(m_workFolder).filePath(QStringLiteral("Update.zip")));
}

void FrmUpdate::archiveLoaded()
{
    setCaption(QStringLiteral("Update wurde geladen"));
    m_progressBar1->setValue(0);
    setCaption(QStringLiteral("Extrahiere Update..."));
    const QString zip = QDir(m_workFolder).filePath(QStringLiteral("Update.zip"));
    QByteArray archive;
    const int fd = ::open(QFile::encodeName(zip).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        archive = UpdatePackage::readArchive(fd, m_s.limits.maxArchive);
        ::close(fd);
    }
    QFile::remove(zip);
    UpdatePackage::Input input;
    input.archive = archive;
    input.signature = m_signature;
    input.publicKey = m_s.settings.readText(SettingsKeys::UpdatePublicKey);
    input.password = m_s.settings.readText(SettingsKeys::ArchivePassword).toUtf8();
    if (!ServerVersion::isMissing(m_winSysFile))
        input.systemFile = QString::fromUtf8(m_winSysFile);
    input.running = m_s.running;
    const UpdatePackage::Result prepared = UpdatePackage::prepare(m_s.backend, input, m_workFolder);
    if (!prepared.ok) {
        failureExit(prepared.error);
        return;
    }
    setCaption(QStringLiteral("Update wurde extrahiert"));
    setBusy(false);
    install();
}

void FrmUpdate::install()
{
    setCaption(QStringLiteral("Aktualisiere Dateien..."));
    // A new updater in the archive installs from the work folder into the
    // program's folder; without one, the installed updater installs the work
    // folder. Either way every file is replaced through the journal.
    QString updater = QDir(m_workFolder).filePath(kUpdater);
    QString argument = QDir::cleanPath(m_s.installDir);
    if (QFileInfo::exists(updater)) {
        QFile::setPermissions(updater,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else {
        updater = QDir(m_s.installDir).filePath(kUpdater);
        argument = m_workFolder;
        if (!QFileInfo::exists(updater)) {
            stop(QStringLiteral("Fehler!"),
                 QStringLiteral("Die Datei '%1' wurde nicht gefunden. Diese Datei ist "
                                "erforderlich, um das Update für Kalotrix zu installieren.")
                     .arg(updater));
            return;
        }
    }
    setEnabled(false);
    if (!m_s.start(updater, argument)) {
        setEnabled(true);
        failureExit(QStringLiteral("Beim Aktualisieren der Dateien ist ein Fehler aufgetreten."));
        return;
    }
    // The updater owns the work folder now.
    m_workFolder.clear();
    QTimer::singleShot(m_s.endDelay, this, [this] {
        closeDialog();
        emit updaterStarted();
    });
}

void FrmUpdate::failureExit(const QString& message)
{
    setEnabled(true);
    setBusy(false);
    if (!m_aborted)
        m_s.messages.inform(message, MessageService::Icon::Warning);
    closeDialog();
}

void FrmUpdate::stop(const QString& caption, const QString& message)
{
    setBusy(false);
    setCaption(caption);
    m_s.messages.inform(message, MessageService::Icon::Warning);
    closeDialog();
}

void FrmUpdate::CmdExitClick()
{
    if (m_closing)
        return;
    if (m_fetcher.busy() && m_s.isOnline()) {
        if (m_s.messages.askYesNo(QStringLiteral("Kalotrix überträgt Daten aus dem Internet. Möchten Sie den "
                                                 "Download abbrechen?"),
                                  MessageService::Icon::Warning) != MessageService::Answer::Yes)
            return;
        m_aborted = true;
        // Stops at once; the partial file goes with it.
        m_fetcher.abort();
    }
    closeDialog();
}

void FrmUpdate::closeDialog()
{
    if (m_closing)
        return;
    m_closing = true;
    m_timer1.stop();
    m_fetcher.disconnect(this);
    m_fetcher.abort();
    // A work folder that never reached the updater goes.
    if (!m_workFolder.isEmpty())
        UpdateWorkFolder::remove(m_workFolder);
    m_workFolder.clear();
    close();
}

void FrmUpdate::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        // No close box: a request of the window system counts as "Abbrechen",
        // and is ignored while installing.
        event->ignore();
        if (!m_installing)
            QTimer::singleShot(0, this, &FrmUpdate::CmdExitClick);
        return;
    }
    m_s.updateDialogOpen = 0;
    QDialog::closeEvent(event);
}

void FrmUpdate::reject()
{
    // Esc is "Abbrechen".
    CmdExitClick();
}

/*
 * Runs the update dialog around an InternetUpdate object: the constructor builds the widgets,
 * connects the signals and starts a short timer whose tick begins the fetch. Results come back as
 * signals that fill the labels, enable the buttons or end the dialog. The update button starts the
 * installation, and once the updater runs the dialog closes and passes that signal on. Closing
 * goes through closeDialog(), which sets m_closing first; closeEvent() and reject() let a close
 * happen only with that flag set.
 */
#include "dialogs/FrmUpdate.h"

#include "core/DesktopPlacement.h"
#include "core/MessageService.h"
#include "widgets/ColorValue.h"
#include "widgets/ProBar.h"

#include <algorithm>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kTwips = DesktopPlacement::TwipsPerPixel;

// Turns a design rectangle in twips into pixels; the integer division drops any remainder.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

// Names and places a widget and hands back the same pointer with its own type, so creation and
// placement fit in one expression. The parent given at creation owns the widget.
template <typename W> W* place(W* widget, const QString& name, const QRect& rect)
{
    widget->setObjectName(name);
    widget->setGeometry(rect);
    return widget;
}

} // namespace

// m_update is built from m_s and not from the parameter, which has been moved from by then. This
// relies on m_s being declared before m_update in the class.
FrmUpdate::FrmUpdate(Services services, QWidget* parent)
    : QDialog(parent), m_s(std::move(services)),
      m_update({m_s.settings, m_s.backend, m_s.dataDir, m_s.installDir, m_s.start, m_s.limits, m_s.running})
{
    // An empty isOnline is filled in here, so CmdExitClick() can call it without a check.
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
    // The colour of the placeholder text; showInformation() switches to black when news arrives.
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
    // The label keeps its designed x unless its text would pass the edge. With a designed x of 8
    // and the edge at 103, a width of 98 starts at 5; a width of 110 would give -7 and is held at
    // 2.
    current->setGeometry(std::max(2, std::min(current->x(), 1545 / kTwips - currentWidth)), current->y(),
                         currentWidth, current->height());
    m_lblUpdateVersion =
        place(new QLabel(info), QStringLiteral("LblUpdateVersion"), twips(1560, 660, 645, 285));
    for (QLabel* l : {m_lblUserVersion, m_lblUpdateVersion}) {
        l->setAttribute(Qt::WA_TranslucentBackground);
        // The version string fetched from the server ends up in one of these labels; by default
        // QLabel guesses from the content whether a text is rich text.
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
    connect(&m_update, &InternetUpdate::captionChanged, this, &FrmUpdate::setCaption);
    connect(&m_update, &InternetUpdate::progressChanged, this, [this](int percent) {
        m_progressBar1->setMaxValue(100);
        m_progressBar1->setValue(float(percent));
    });
    connect(&m_update, &InternetUpdate::busyChanged, this, &FrmUpdate::setBusy);
    connect(&m_update, &InternetUpdate::noServer, this, [this] {
        m_text1->setPlainText(QStringLiteral("Es ist kein Update-Server eingestellt. Die Adresse des "
                                             "Update-Servers steht in der Einstellung UpdateServer."));
    });
    connect(&m_update, &InternetUpdate::informationFetched, this, &FrmUpdate::showInformation);
    connect(&m_update, &InternetUpdate::connectionFailed, this, &FrmUpdate::connectionFailure);
    connect(&m_update, &InternetUpdate::failed, this, &FrmUpdate::failureExit);
    connect(&m_update, &InternetUpdate::updaterStarted, this, [this] {
        // Blocks clicks and keys during the pause. The timer has the dialog as its context, so it
        // does not fire once the dialog is destroyed.
        setEnabled(false);
        QTimer::singleShot(m_s.endDelay, this, [this] {
            closeDialog();
            emit updaterStarted();
        });
    });

    if (const QScreen* s = parent ? parent->screen() : screen())
        move(s->availableGeometry().center() - rect().center());

    m_s.updateDialogOpen = 1;
    m_lblUserVersion->setText(m_s.running.text());
    m_lblUpdateVersion->setText(QStringLiteral("?.?.?"));
    m_text1->setPlainText(QStringLiteral("Keine Versionsinformationen verfügbar."));
    setCaption(QStringLiteral("Bereit"));

    // The first fetch waits half a second instead of running in the constructor.
    // connectionFailure() starts the same timer again for each retry.
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(500);
    connect(&m_timer1, &QTimer::timeout, this, &FrmUpdate::Timer1Tick);
    m_timer1.start();
}

FrmUpdate::~FrmUpdate()
{
    // m_update is a member and outlives this body; cutting its connections keeps a late signal
    // from reaching a half-destroyed dialog.
    m_update.disconnect(this);
    // Covers a dialog deleted without having been closed; otherwise closeEvent() has done it
    // already.
    m_s.updateDialogOpen = 0;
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
    m_update.fetchInformation();
}

// When nothing newer is found, the early return leaves both buttons as they were built, disabled.
// For a newer version the info text is kept for CmdInfoClick(), and without news the placeholder
// text stays.
void FrmUpdate::showInformation(const InternetUpdate::Information& info)
{
    m_lblUpdateVersion->setText(info.version);
    if (!info.newer) {
        m_text1->setPlainText(QStringLiteral("Ihre Version von Kalotrix ist aktuell"));
        return;
    }
    m_infoText = info.infoText;
    if (info.hasInfo)
        m_cmdInfo->setEnabled(true);
    if (info.hasNews) {
        QPalette p = m_text1->palette();
        p.setColor(QPalette::Text, Qt::black);
        m_text1->setPalette(p);
        // Unsigned text: shown as plain text, never as rich text.
        m_text1->setPlainText(info.news);
    }
    m_cmdUpdate->setEnabled(true);
}

void FrmUpdate::connectionFailure()
{
    // Yes means "retry" here: the timer then starts another fetch. With another answer the dialog
    // closes without the question that CmdExitClick() may ask.
    if (m_s.messages.askRetryCancel(
            QStringLiteral("Es konnte keine Verbindung zum Update-Server hergestellt werden."),
            MessageService::Icon::Warning) == MessageService::Answer::Yes)
        m_timer1.start();
    else
        closeDialog();
}

void FrmUpdate::CmdInfoClick()
{
    m_s.messages.inform(m_infoText, MessageService::Icon::Information);
}

void FrmUpdate::CmdUpdateClick()
{
    // Disabled first, so a second click cannot start a second installation. m_installing is set
    // before install() because closeEvent() reads it.
    m_cmdUpdate->setEnabled(false);
    m_installing = true;
    m_update.install();
}

void FrmUpdate::failureExit(const QString& message)
{
    // The window may have been disabled when the updater started, and the pointer may still be the
    // busy one. The message comes before the close, so the dialog stays behind it until it is
    // answered.
    setEnabled(true);
    setBusy(false);
    m_s.messages.inform(message, MessageService::Icon::Warning);
    closeDialog();
}

void FrmUpdate::CmdExitClick()
{
    // This can still arrive from the zero timer in closeEvent() after closing has begun.
    if (m_closing)
        return;
    // The question comes only while data is moving and the machine is online; without a connection
    // the dialog closes at once.
    if (m_update.transferring() && m_s.isOnline()) {
        if (m_s.messages.askYesNo(QStringLiteral("Kalotrix überträgt Daten aus dem Internet. Möchten Sie den "
                                                 "Download abbrechen?"),
                                  MessageService::Icon::Warning) != MessageService::Answer::Yes)
            return;
    }
    // Stops the transfer at once; the partial file goes with it.
    closeDialog();
}

void FrmUpdate::closeDialog()
{
    if (m_closing)
        return;
    // Set before close(), because closeEvent() would otherwise refuse the close. The flag also
    // makes repeated calls harmless, and stopping the timer cancels a waiting retry.
    m_closing = true;
    m_timer1.stop();
    m_update.stop();
    close();
}

void FrmUpdate::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        // No close box: a request of the window system counts as "Abbrechen",
        // and is ignored while installing.
        event->ignore();
        // Deferred to the event loop, so the question is not asked from inside the close event.
        // Only this path checks m_installing; the button and Esc go straight to CmdExitClick().
        if (!m_installing)
            QTimer::singleShot(0, this, &FrmUpdate::CmdExitClick);
        return;
    }
    m_s.updateDialogOpen = 0;
    // Hides the dialog through reject() below.
    QDialog::closeEvent(event);
}

void FrmUpdate::reject()
{
    // Closing: the dialog's own reject hides it, or Qt would ignore the close.
    if (m_closing) {
        // Reached from closeDialog() by way of close(), closeEvent() and QDialog::closeEvent().
        // Going to CmdExitClick() instead would return at its m_closing check and leave the dialog
        // visible.
        QDialog::reject();
        return;
    }
    // Esc is "Abbrechen".
    CmdExitClick();
}

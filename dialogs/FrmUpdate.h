#pragma once

// moc cannot parse the concepts that <compare> brings.
#ifndef Q_MOC_RUN
#include "update/ProgramVersion.h"
#endif
#include "update/InternetUpdate.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <QDialog>
#include <QTimer>

class MessageService;
class ProBar;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SettingsStore;

// "Kalotrix Internet-Update": shows the versions and what is new, and asks.
// The work (the server's files, the archive, the work folder, the updater)
// is InternetUpdate's; nothing here blocks the window or the clock.
class FrmUpdate : public QDialog
{
    Q_OBJECT
public:
    struct Services
    {
        SettingsStore& settings;
        MessageService& messages; // captioned "Kalotrix Internet-Update"
        UpdateBackend& backend;
        std::uint8_t& updateDialogOpen;
        QString dataDir;
        QString installDir;
        UpdaterLauncher::Starter start; // empty: UpdaterLauncher::start
        std::function<bool()> isOnline; // empty: the backend decides
        UpdateFetcher::Limits limits = {};
        ProgramVersion running = ProgramVersion::current();
        bool onTop = false;
        // The pause between starting the updater and ending the program.
        std::chrono::milliseconds endDelay{2000};
    };

    explicit FrmUpdate(Services services, QWidget* parent = nullptr);
    ~FrmUpdate() override;

    // Closes the dialog whatever it is doing, as at the end of the program.
    void closeDialog();

    ProBar* progressBar() const { return m_progressBar1; }
    QPlainTextEdit* text1() const { return m_text1; }
    QLabel* userVersion() const { return m_lblUserVersion; }
    QLabel* updateVersion() const { return m_lblUpdateVersion; }
    QPushButton* cmdInfo() const { return m_cmdInfo; }
    QPushButton* cmdUpdate() const { return m_cmdUpdate; }
    QPushButton* cmdExit() const { return m_cmdExit; }
    bool installing() const { return m_installing; }
    bool transferring() const { return m_update.transferring(); }
    const InternetUpdate& update() const { return m_update; }

signals:
    // The updater runs: the program ends now.
    void updaterStarted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Timer1Tick();
    void showInformation(const InternetUpdate::Information& info);
    void connectionFailure();
    void CmdInfoClick();
    void CmdUpdateClick();
    void CmdExitClick();
    void failureExit(const QString& message);
    void setCaption(const QString& caption);
    void setBusy(bool busy);

    Services m_s;
    InternetUpdate m_update;
    QTimer m_timer1;
    bool m_installing = false;
    bool m_closing = false;
    QString m_infoText;

    QPlainTextEdit* m_text1;
    QLabel* m_lblUserVersion;
    QLabel* m_lblUpdateVersion;
    ProBar* m_progressBar1;
    QPushButton* m_cmdInfo;
    QPushButton* m_cmdUpdate;
    QPushButton* m_cmdExit;
};

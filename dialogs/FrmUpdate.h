#pragma once

// moc cannot parse the concepts that <compare> brings.
#ifndef Q_MOC_RUN
#include "update/ProgramVersion.h"
#endif
#include "update/UpdateFetcher.h"
#include "update/UpdaterLauncher.h"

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

// "Kalotrix Internet-Update": fetches what the update server offers, shows
// the versions and what is new, and on "Weiter >" downloads the signed
// archive, prepares it in a work folder and starts the updater. Every request
// runs in the background, so the window and the clock keep reacting.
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

    // Shortens the history to what is newer than the running version.
    static QString ReadNews(QString history, const ProgramVersion& running);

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
    bool transferring() const { return m_fetcher.busy(); }

signals:
    // The updater runs: the program ends now.
    void updaterStarted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    enum class Step
    {
        Idle,
        Version,
        Info,
        WinSys,
        History,
        Archive,
        Signature
    };

    void Timer1Tick();
    void fetchNext(const UpdateFetcher::Result& result);
    void showInformation();
    void connectionFailure();
    void CmdInfoClick();
    void CmdUpdateClick();
    void CmdExitClick();
    void archiveLoaded();
    void install();
    void failureExit(const QString& message);
    void stop(const QString& caption, const QString& message);
    void setCaption(const QString& caption);
    void setBusy(bool busy);
    QString fileUrl(const QString& name) const;

    Services m_s;
    QTimer m_timer1;
    UpdateFetcher m_fetcher;
    Step m_step = Step::Idle;
    bool m_aborted = false;
    bool m_installing = false;
    bool m_closing = false;
    QByteArray m_version;
    QByteArray m_infoText;
    QByteArray m_winSysFile;
    QByteArray m_history;
    QByteArray m_signature;
    QString m_workFolder;

    QPlainTextEdit* m_text1;
    QLabel* m_lblUserVersion;
    QLabel* m_lblUpdateVersion;
    ProBar* m_progressBar1;
    QPushButton* m_cmdInfo;
    QPushButton* m_cmdUpdate;
    QPushButton* m_cmdExit;
};

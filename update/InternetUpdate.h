#pragma once

// moc cannot parse the concepts that <compare> brings.
#ifndef Q_MOC_RUN
#include "update/ProgramVersion.h"
#endif
#include "update/UpdateFetcher.h"
#include "update/UpdatePreparation.h"
#include "update/UpdaterLauncher.h"

#include <QObject>

class SettingsStore;

// The Internet update without its window: fetches what the update server
// offers (version.dat, info.dat, winsysdir.dat, history.dat), and on request
// downloads Update.zip and its signature into a fresh work folder, prepares
// them on a worker thread and starts the updater. It reports by signals; the
// window shows and asks. Nothing blocks the thread it runs on.
class InternetUpdate : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        SettingsStore& settings;
        UpdateBackend& backend;
        QString dataDir;
        QString installDir;
        UpdaterLauncher::Starter start; // empty: UpdaterLauncher::start
        UpdateFetcher::Limits limits = {};
        ProgramVersion running = ProgramVersion::current();
    };

    // What the server offers, once its version has been read.
    struct Information
    {
        QString version; // the server's, trimmed
        bool newer = false;
        bool hasInfo = false; // info.dat is there: "Info" shows `infoText`
        QString infoText;
        bool hasNews = false; // history.dat is there: `news` is what is new
        QString news;         // line ends as "\n"
    };

    explicit InternetUpdate(Services services, QObject* parent = nullptr);
    // Stops whatever runs (see stop()).
    ~InternetUpdate() override;

    // Shortens the history to what is newer than the running version.
    static QString ReadNews(QString history, const ProgramVersion& running);

    // Fetches the four text files: `informationFetched`, `connectionFailed`
    // or, without a server address, `noServer`.
    void fetchInformation();
    // Downloads, prepares and starts the updater: `updaterStarted` or `failed`.
    void install();
    // Stops the request at once and reports nothing more; a work folder that
    // never reached the updater is removed, by a running preparation when it is done.
    void stop();

    bool transferring() const { return m_fetcher.busy(); }
    bool preparing() const { return m_preparation.running(); }
    const QString& workFolder() const { return m_workFolder; }

signals:
    void captionChanged(const QString& caption);
    void progressChanged(int percent);
    // The hourglass: while fetching, downloading and preparing.
    void busyChanged(bool busy);
    void noServer();
    void informationFetched(const InternetUpdate::Information& information);
    // The server could not be asked or gave no version: retry or give up.
    void connectionFailed();
    // The update stopped: `message` is shown, then the dialog closes.
    void failed(const QString& message);
    // The updater runs with the work folder: the program ends now.
    void updaterStarted();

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

    void fetchNext(const UpdateFetcher::Result& result);
    void evaluate();
    void connectionFailure();
    void archiveLoaded(const QByteArray& signature);
    void prepared(const UpdatePackage::Result& result);
    void startUpdater();
    void fail(const QString& message, bool errorCaption = false);
    void removeWorkFolder();
    QString fileUrl(const QString& name) const;
    QString systemFile() const;

    Services m_s;
    UpdateFetcher m_fetcher;
    UpdatePreparation m_preparation;
    Step m_step = Step::Idle;
    int m_progress = 0;
    QByteArray m_version;
    QByteArray m_infoText;
    QByteArray m_winSysFile;
    QByteArray m_history;
    QString m_workFolder;
};

Q_DECLARE_METATYPE(InternetUpdate::Information)

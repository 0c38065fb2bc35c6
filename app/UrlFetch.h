#pragma once
// Fetches an ftp, http or https address through libcurl on a worker thread,
// into memory or into a unique file in the system temp folder, and reports
// back on the interface thread. One fetch at a time; Cancel stops it.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct FetchResult {
    std::string url;
    bool ok = false;
    bool cancelled = false;
    QString error;    // why it failed, for the user
    long status = 0;  // the server's reply code, when there was one
    QByteArray body;  // fetched into memory
    std::string file; // fetched into a file (deleted again on failure)
    std::string contentType;
    std::string finalUrl; // after redirections
};

class UrlFetch : public QObject {
    Q_OBJECT
public:
    // Neither a page nor a linked document may be larger than this.
    static constexpr long long kMaxBytes = 64LL << 20;

    explicit UrlFetch(QObject* parent = nullptr);
    ~UrlFetch() override;

    // Whether libcurl fetches this address (ftp, http, https).
    static bool IsRemote(const std::string& url);
    // Starts fetching; a fetch still running is cancelled first (its result
    // is dropped). `toFile` puts the bytes into a fresh temp file named
    // "voltaris-XXXXXX" with `suffix`.
    void Start(const std::string& url, bool toFile, const std::string& suffix = std::string());
    void Cancel();
    bool Busy() const { return m_job != nullptr; }

    // One transfer's state, shared with its worker thread.
    struct Job;

signals:
    void finished(const FetchResult& result);
    void progress(qint64 received, qint64 total);

private:
    struct Worker;
    void Finish(Job* job);
    // Joins the workers that are done; all of them when `all`.
    void Reap(bool all);

    std::shared_ptr<Job> m_job;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

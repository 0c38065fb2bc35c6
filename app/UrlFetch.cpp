/*
 * Transfers one URL at a time on its own thread through libcurl. Start first cancels the current
 * job, then hands a shared Job to a new thread, where Run drives the transfer and the Write and
 * Progress callbacks store bytes, enforce the size limit and notice cancellation. The thread then
 * posts Finish back to the object's thread, which emits the result only if that job is still the
 * current one. A cancelled worker may outlive its replacement, so each stays in the worker list
 * until Reap joins it.
 */
#include "app/UrlFetch.h"

#include <QDir>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <mutex>
#include <unistd.h>

// Both threads hold this through a shared_ptr, so it outlives a Cancel. The atomics are read and
// written across threads; the result is the worker's alone until Finish reads it.
struct UrlFetch::Job {
    std::string url;
    bool toFile = false;
    std::atomic<bool> cancel{false};
    std::atomic<bool> tooLarge{false};
    std::atomic<bool> done{false};
    int fd = -1;
    long long received = 0;
    FetchResult result;
    std::atomic<UrlFetch*> owner{nullptr};
};

struct UrlFetch::Worker {
    std::shared_ptr<Job> job;
    std::thread thread;
};

namespace {
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// libcurl treats a return other than the byte count as an error and ends the transfer, so
// returning 0 is how this stops it. The flags tell Run why.
size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<UrlFetch::Job*>(user);
    const size_t n = size * count;
    if (job->cancel) return 0;
    // Checked before storing, for servers that announce no size. With 67,100,000 bytes received, a
    // block of 16,384 would make 67,116,384, over the limit of 67,108,864, and is refused; exactly
    // 64 MiB passes.
    if (job->received + (long long)n > UrlFetch::kMaxBytes) {
        job->tooLarge = true;
        return 0;
    }
    job->received += (long long)n;
    if (job->fd >= 0) {
        size_t done = 0;
        // A write may take only part of the block, so the rest is offered again.
        while (done < n) {
            const ssize_t w = ::write(job->fd, data + done, n - done);
            if (w <= 0) return 0;
            done += size_t(w);
        }
    } else {
        job->result.body.append(data, qsizetype(n));
    }
    return n;
}

// Runs on the worker thread, also while no data arrives, so a cancel is noticed on a silent
// connection. A nonzero return aborts the transfer.
int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* job = static_cast<UrlFetch::Job*>(user);
    if (job->cancel) return 1;
    if (total > UrlFetch::kMaxBytes) {
        job->tooLarge = true;
        return 1;
    }
    // Queued so that the signal is emitted on the owner's thread. The owner is null once the job
    // is cancelled, which ends its reports.
    if (UrlFetch* owner = job->owner)
        QMetaObject::invokeMethod(
            owner, [owner, now, total] { emit owner->progress(qint64(now), qint64(total)); },
            Qt::QueuedConnection);
    return 0;
}

void Run(UrlFetch::Job* job) {
    FetchResult& r = job->result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "the transfer could not be started";
        return;
    }
    // Zeroed so that an empty first character later means libcurl left no detail and the generic
    // text is used.
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, job->url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    // Only the three schemes, also after a redirection: a server cannot send
    // the transfer to a local file or another protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "ftp,http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Makes a reply of 400 or above fail the transfer, so an error page is not taken for the
    // document.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for timeouts, which is unsuitable with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled server: under 1 byte a second for a minute ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(UrlFetch::kMaxBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Voltaris/4.2");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, job);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, job);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    // This string and the effective URL belong to the handle, so both are copied before the
    // cleanup.
    if (char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        r.contentType = type;
    if (char* final = nullptr;
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &final) == CURLE_OK && final)
        r.finalUrl = final;
    curl_easy_cleanup(curl);

    // The flags are tested before the code because a stop by our own callbacks reaches here only
    // as a generic write or abort error.
    if (code == CURLE_OK) {
        r.ok = true;
    } else if (job->cancel) {
        r.cancelled = true;
        r.error = "the transfer was stopped";
    } else if (job->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "it is larger than 64 MiB";
    } else if (code == CURLE_HTTP_RETURNED_ERROR) {
        r.error = QString("the server answered with status %1").arg(r.status);
    } else {
        r.error = QString::fromLocal8Bit(message[0] ? message : curl_easy_strerror(code));
    }
}
} // namespace

UrlFetch::UrlFetch(QObject* parent) : QObject(parent) {
    GlobalInit();
}

UrlFetch::~UrlFetch() {
    // Cancelling first lets the join below end at the next callback instead of after the whole
    // transfer.
    Cancel();
    Reap(true);
}

bool UrlFetch::IsRemote(const std::string& url) {
    const std::string u = Lower(url);
    return u.rfind("ftp://", 0) == 0 || u.rfind("http://", 0) == 0 || u.rfind("https://", 0) == 0;
}

void UrlFetch::Reap(bool all) {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (all || (*it)->job->done) {
            if ((*it)->thread.joinable()) (*it)->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

void UrlFetch::Start(const std::string& url, bool toFile, const std::string& suffix) {
    Cancel();
    auto job = std::make_shared<Job>();
    job->url = url;
    job->toFile = toFile;
    job->owner = this;
    job->result.url = url;
    if (toFile) {
        std::string pattern = QDir::tempPath().toStdString() + "/voltaris-XXXXXX" + suffix;
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // Replaces the six X's in place, hence the writable buffer; the length tells it where they
        // end, 4 for ".pdf".
        job->fd = ::mkstemps(name.data(), int(suffix.size()));
        if (job->fd < 0) {
            job->result.error = "no temporary file could be made";
            FetchResult r = job->result;
            // Queued, so the caller hears of the failure after Start has returned, as with any
            // other result.
            QMetaObject::invokeMethod(
                this, [this, r] { emit finished(r); }, Qt::QueuedConnection);
            return;
        }
        job->result.file = name.data();
    }
    m_job = job;
    auto worker = std::make_unique<Worker>();
    worker->job = job;
    worker->thread = std::thread([this, job] {
        Run(job.get());
        if (job->fd >= 0) {
            // Closing can report a write error that was held back; clearing ok here makes the step
            // below delete the file.
            if (::close(job->fd) != 0 && job->result.ok)
                job->result.ok = false, job->result.error = "the copy could not be written";
            job->fd = -1;
        }
        // A failed or cancelled transfer leaves no copy behind.
        if ((!job->result.ok || job->cancel) && !job->result.file.empty()) {
            std::remove(job->result.file.c_str());
            job->result.file.clear();
        }
        // Set after the last change to the result, and before the post, so that Finish finds this
        // worker ready to join.
        job->done = true;
        // Dropped by Qt when the fetcher is gone (its destructor waits for us).
        QMetaObject::invokeMethod(
            this, [this, job] { Finish(job.get()); }, Qt::QueuedConnection);
    });
    m_workers.push_back(std::move(worker));
}

void UrlFetch::Cancel() {
    if (!m_job) return;
    // The worker ends at its next progress report and removes its copy;
    // the window does not wait for it.
    m_job->cancel = true;
    m_job->owner = nullptr;
    m_job.reset();
}

void UrlFetch::Finish(Job* job) {
    Reap(false);
    if (!m_job || m_job.get() != job) return; // cancelled meanwhile
    // Emptied before the signal, so a slot sees Busy() as false and may call Start; the local
    // pointer keeps the result alive meanwhile.
    std::shared_ptr<Job> keep = std::move(m_job);
    emit finished(keep->result);
}

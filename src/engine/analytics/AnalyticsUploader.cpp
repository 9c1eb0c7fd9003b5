/*
 * Uploads the queued event lines in batches over HTTP and remembers how far the server has
 * acknowledged them. UploadState holds the decisions: a batch is read after the cursor, Due says
 * when it may go, and then Acknowledged moves the cursor or Failed lengthens the wait. Two Impl
 * types drive it, a worker thread with libcurl natively, and timers with fetch in the browser. The
 * cursor moves only after a 200 answer or past lines that are not to be sent, so a lost answer
 * means a batch is sent again, not lost.
 */
#include "engine/analytics/AnalyticsUploader.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

#include "engine/analytics/AnalyticsQueue.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdlib>
#include <vector>
#else
#include <curl/curl.h>
#endif

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the unreserved URL characters and escapes each other byte: a space becomes "%20". The loop
// variable is unsigned because a negative char would index outside Hex.
std::string UrlEncoded(const std::string& text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0xf];
        }
    }
    return out;
}

/// The address as a report may show it: no user or password, no query (which can hold them).
std::string Shown(const std::string& url) {
    std::string shown = url.substr(0, url.find('?'));
    const auto host = shown.find("://");
    const auto at = shown.find('@', host == std::string::npos ? 0 : host + 3);
    if (host != std::string::npos && at != std::string::npos && at < shown.find('/', host + 3))
        shown.erase(host + 3, at - host - 2);
    return shown;
}

}  // namespace

// The statement travels in the query, which leaves the body for the event lines alone. An address
// that already has a query gets "&" instead of "?".
std::string AnalyticsUploader::InsertUrl(const std::string& url) {
    // Fields the table does not know (a line's properties) are skipped, not refused.
    return url + (url.find('?') == std::string::npos ? "?" : "&") +
           "input_format_skip_unknown_fields=1&query=" + UrlEncoded(Insert);
}

/// What both platforms share: the queue, the cursor, the batching and back-off decisions and
/// the reports. Runs on one thread at a time (the worker natively, the page's in the browser).
struct UploadState {
    UploadState(std::filesystem::path queueFile, const std::string& url, std::ostream& out)
        : queue(queueFile, queueFile.parent_path() / AnalyticsUploader::CursorFileName),
          baseUrl(Shown(url)),
          report(out) {}

    AnalyticsQueue queue;
    std::string baseUrl;
    std::ostream& report;
    std::uint64_t cursor = 0;
    std::chrono::milliseconds backoff{0};
    Clock::time_point nextTry{};
    // When waiting lines were first seen; empty while none are known to wait.
    std::optional<Clock::time_point> pendingSince;
    bool reportedUpload = false;
    bool reportedCursor = false;
    bool reportedDrop = false;

    // Reports each kind of trouble once per uploader. Exceptions from the stream stop here,
    // because one escaping the worker thread would end the program.
    void Say(bool& once, const std::string& text) {
        if (once) return;
        once = true;
        try {
            report << text << '\n';
            report.flush();
        } catch (...) {
        }
    }

    /// When the waiting batch is due: now, or the time to look again (a full batch at once,
    /// a short one after the window, never before the back-off ends).
    Clock::time_point Due(const AnalyticsQueue::Batch& batch, Clock::time_point now) {
        // The window runs from the first look that found lines, so a steady trickle cannot put the
        // upload off. With a window of 5 s, lines first seen at 100 s and a back-off ending at 112
        // s, the batch is due at 112 s.
        if (!pendingSince) pendingSince = now;
        const Clock::time_point ready = batch.passed >= AnalyticsUploader::MaxBatchLines
                                            ? now
                                            : *pendingSince + AnalyticsUploader::BatchWindow;
        return std::max(ready, nextTry);
    }

    // The cursor in memory moves even when its file cannot be written, so this run goes on with
    // the next lines. Lines left over start a new window.
    void Acknowledged(std::uint64_t end) {
        cursor = end;
        backoff = std::chrono::milliseconds{0};
        nextTry = Clock::now();
        pendingSince.reset();
        std::string why;
        if (!queue.SaveCursor(end, why))
            Say(reportedCursor, "Analytics cursor " + queue.CursorFile().string() +
                                    " cannot be written: " + why +
                                    "; events sent this run may be sent again next run (the "
                                    "server keeps each once).");
    }

    // The cursor stays, so the same lines are read again. The wait starts at FirstBackoff and
    // doubles with each failure in a row up to LastBackoff; an acknowledged batch sets it back to
    // zero.
    void Failed(const std::string& why) {
        backoff = backoff.count() == 0 ? AnalyticsUploader::FirstBackoff
                                       : std::min(backoff * 2, AnalyticsUploader::LastBackoff);
        nextTry = Clock::now() + backoff;
        Say(reportedUpload, "Analytics upload to " + baseUrl + " failed (" + why +
                                "); the events wait in " + queue.File().string() +
                                " and are sent when it answers.");
    }

    // Cuts the file at the cursor in memory, so LoadCursor must have run first: a cursor still at
    // 0 would empty the whole file.
    void Drop() {
        std::string why;
        if (!queue.DropAfter(cursor, why))
            Say(reportedDrop, "Analytics file " + queue.File().string() +
                                  ": the unsent events cannot be deleted: " + why);
    }
};

#ifndef __EMSCRIPTEN__

// --- natively: a worker thread posts with libcurl ------------------------------------------

namespace {

// curl_global_init is for the whole process, so several uploaders must share one call.
std::once_flag curlReady;

// Keeps up to 200 bytes for the error report but claims all of them, since libcurl aborts a
// transfer when the count returned differs. With 150 held and 100 arriving, 50 are kept and 100
// returned.
std::size_t KeepAnswer(char* data, std::size_t size, std::size_t count, void* out) {
    std::string& answer = *static_cast<std::string*>(out);
    const std::size_t n = size * count;
    if (answer.size() < 200) answer.append(data, std::min<std::size_t>(n, 200 - answer.size()));
    return n;
}

std::string FirstLine(std::string text) {
    const auto end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

}  // namespace

// The worker alone touches `state` once it runs, so that needs no lock. `mutex` guards what other
// threads change: enabled, stop, woken and stopAt.
struct AnalyticsUploader::Impl {
    Impl(std::filesystem::path queueFile, const std::string& url, std::ostream& report, bool on)
        : state(std::move(queueFile), url, report), insertUrl(InsertUrl(url)), enabled(on) {
        std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        // Started last, because Run uses the other fields at once.
        worker = std::thread([this] { Run(); });
    }

    ~Impl() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
            stopAt = Clock::now();
        }
        wake.notify_all();
        // Interrupts curl_multi_poll, where the condition variable cannot reach the worker. The
        // multi handle is cleaned up only after the join, as a transfer may still be using it.
        if (multi) curl_multi_wakeup(multi);
        worker.join();
        if (multi) curl_multi_cleanup(multi);
    }

    UploadState state;
    std::string insertUrl;
    bool enabled;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    // Remembers a wake that comes while the worker is busy, when a notification alone would be
    // lost.
    bool woken = false;
    Clock::time_point stopAt{};
    std::thread worker;

    /// Waits for news (new lines, the switch, the exit) until `until`.
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> until) {
        const auto news = [this] { return stop || woken; };
        if (until)
            wake.wait_until(lock, *until, news);
        else
            wake.wait(lock, news);
    }

    void Run() {
        state.cursor = state.queue.LoadCursor();
        std::unique_lock<std::mutex> lock(mutex);
        while (!stop) {
            // Cleared before the file is read: lines announced during the look set it again, and
            // the wait below then returns at once.
            woken = false;
            const bool on = enabled;
            // File work and posting run without the lock, so Wake and SetEnabled don't wait for
            // the network.
            lock.unlock();
            std::optional<Clock::time_point> until;
            if (!on) {
                state.Drop();
            } else {
                const AnalyticsQueue::Batch batch = state.queue.Read(state.cursor, MaxBatchLines);
                const Clock::time_point now = Clock::now();
                if (batch.passed == 0) {
                    // Nothing waits, so `until` stays empty and the worker sleeps until there is
                    // news.
                    state.pendingSince.reset();
                } else if (const Clock::time_point due = state.Due(batch, now); due <= now) {
                    // The result can be ignored: after a failure the next round finds the batch
                    // due only at nextTry and waits for that.
                    Send(batch);
                    until = now;  // look again at once
                } else {
                    until = due;
                }
            }
            lock.lock();
            if (!until || *until > Clock::now()) WaitUntil(lock, until);
        }
        lock.unlock();
        Exit();
    }

    /// The last batches, until the exit's time is up.
    void Exit() {
        // Neither the window nor the back-off counts here. The loop ends when the queue is empty,
        // the time is up or a batch fails.
        while (true) {
            bool on;
            {
                std::lock_guard<std::mutex> lock(mutex);
                on = enabled;
            }
            if (!on) return state.Drop();
            const AnalyticsQueue::Batch batch = state.queue.Read(state.cursor, MaxBatchLines);
            if (batch.passed == 0 || TimeIsUp()) return;
            if (!Send(batch)) return;
        }
    }

    bool TimeIsUp() {
        std::lock_guard<std::mutex> lock(mutex);
        // False until the destructor sets `stop`, so in normal running only libcurl's own timeouts
        // limit a transfer.
        return stop && Clock::now() >= stopAt + ExitWait;
    }

    /// Posts the batch; true when the server took it.
    bool Send(const AnalyticsQueue::Batch& batch) {
        if (batch.lines == 0) {  // only lines that are never sent: step over them
            state.Acknowledged(batch.end);
            return true;
        }
        std::string why;
        if (Post(batch.body, why)) {
            state.Acknowledged(batch.end);
            return true;
        }
        // An empty `why` means the exit cut the transfer short. That is not reported, and the
        // cursor stays put for the next run.
        if (!why.empty()) state.Failed(why);
        return false;
    }

    /// True on a 200 answer; else false with `why` (empty when the exit cut it short).
    bool Post(const std::string& body, std::string& why) {
        CURL* easy = curl_easy_init();
        if (!multi || !easy) {
            if (easy) curl_easy_cleanup(easy);
            why = "libcurl cannot start";
            return false;
        }
        std::string answer;
        // No "Expect: 100-continue" round trip before the body.
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/plain");
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_URL, insertUrl.c_str());
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl does not copy this data, so `body` must outlive the transfer; it does, because
        // Post returns only after the handle is removed.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        // Keeps libcurl from using signals for its timeouts, which does not suit a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, 60L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, KeepAnswer);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
        curl_multi_add_handle(multi, easy);
        int running = 1;
        bool cut = false;
        while (true) {
            curl_multi_perform(multi, &running);
            if (running == 0) break;
            if (TimeIsUp()) {
                cut = true;
                break;
            }
            // Waits at most 100 ms at a time, so the exit's deadline is noticed soon even when the
            // server is silent.
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        CURLcode code = CURLE_OK;
        int left = 0;
        // With the multi interface a transfer's result comes only as a message, and it must be
        // read before the handle is removed.
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
        if (cut) return false;
        if (code != CURLE_OK) {
            why = curl_easy_strerror(code);
            return false;
        }
        if (status != 200) {
            why = "HTTP " + std::to_string(status);
            // One line keeps the report short, as in "HTTP 404: " and the start of the answer.
            if (!answer.empty()) why += ": " + FirstLine(answer);
            return false;
        }
        return true;
    }

    void Wake() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            woken = true;
        }
        wake.notify_all();
    }

    void SetEnabled(bool on) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            enabled = on;
            woken = true;
        }
        wake.notify_all();
    }
};

#else

// --- in the browser: the page's fetch, driven by the page's timers ---------------------------

// clang-format off
EM_JS(void, engine_analytics_post, (const char* url, const char* body, int id), {
    var address = UTF8ToString(url);
    var text = UTF8ToString(body);
    var hidden = document.visibilityState === 'hidden';
    // text/plain needs no CORS preflight; keepalive (64 KiB at most) lets a request finish as
    // the page goes away.
    var keepalive = hidden && text.length < 60000;
    (Module.engineAnalyticsLog = Module.engineAnalyticsLog || []).push(
        {hidden: hidden, keepalive: keepalive, bytes: text.length});
    function answer(status, why) {
        // The text is copied to the program's heap, with one byte more for the terminator.
        // engine_analytics_answer takes it over and frees it. Status 0 stands for a fetch that got
        // no answer at all.
        var size = lengthBytesUTF8(why) + 1;
        var out = _malloc(size);
        stringToUTF8(why, out, size);
        _engine_analytics_answer(id, status, out);
    }
    fetch(address, {method: 'POST', body: text, keepalive: keepalive,
                    headers: {'Content-Type': 'text/plain'}})
        .then(function(r) { answer(r.status, ""); }, function(e) { answer(0, String(e)); });
});

EM_JS(void, engine_analytics_watch, (int id), {
    // A page that is hidden may never come back: send what waits at once.
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') _engine_analytics_flush(id);
    });
});
// clang-format on

namespace {

// The page's callbacks hold an index into this list, not a pointer. Slots are set to null and not
// erased, so later ids keep their place and a late callback finds nothing to call.
std::vector<AnalyticsUploader::Impl*>& Uploaders() {
    static std::vector<AnalyticsUploader::Impl*> all;
    return all;
}

}  // namespace

// Everything runs on the page's thread, so there are no locks. At most one timer and one request
// are pending at a time, and each look or answer sets up the next step.
struct AnalyticsUploader::Impl {
    Impl(std::filesystem::path queueFile, const std::string& url, std::ostream& report, bool on)
        : state(std::move(queueFile), url, report), insertUrl(InsertUrl(url)), enabled(on) {
        Uploaders().push_back(this);
        id = static_cast<int>(Uploaders().size()) - 1;
        // Loaded before the first Tick, which cuts the file at the cursor if uploading is off.
        state.cursor = state.queue.LoadCursor();
        engine_analytics_watch(id);
        Tick();
    }
    ~Impl() {
        // Emptied first, so an answer arriving after destruction is ignored. The last batch's
        // lines therefore stay after the saved cursor and may be sent again next run.
        Uploaders()[static_cast<std::size_t>(id)] = nullptr;
        if (timer) emscripten_clear_timeout(timer);
        // The page stays: the last batch is on its way as the game ends.
        if (enabled && !inFlight) Look(true);
    }

    UploadState state;
    std::string insertUrl;
    bool enabled;
    int id = 0;
    int timer = 0;
    // While set, no other batch goes out: the cursor has not moved yet, so a second read would
    // return the same lines.
    bool inFlight = false;
    std::uint64_t inFlightEnd = 0;
    std::size_t inFlightLines = 0;

    static void OnTimer(void* self) {
        auto* impl = static_cast<Impl*>(self);
        // The timer has fired, so its id is forgotten; otherwise Wake would think a look is still
        // planned.
        impl->timer = 0;
        impl->Tick();
    }

    void Schedule(std::chrono::milliseconds in) {
        if (timer) emscripten_clear_timeout(timer);
        timer = emscripten_set_timeout(OnTimer, static_cast<double>(in.count()), this);
    }

    void Tick() { Look(false); }

    /// Sends the waiting batch when due (or `now` regardless of the window and back-off).
    void Look(bool now) {
        // No timer is set while off; SetEnabled starts the looks again.
        if (!enabled) return state.Drop();
        if (inFlight) return;
        const AnalyticsQueue::Batch batch = state.queue.Read(state.cursor, MaxBatchLines);
        const Clock::time_point at = Clock::now();
        if (batch.passed == 0) {
            state.pendingSince.reset();
            return Schedule(BatchWindow);
        }
        const Clock::time_point due = state.Due(batch, at);
        if (!now && due > at) {
            // The cast rounds down, so 2.7 ms becomes 2; the extra millisecond keeps the timer
            // from firing just before the batch is due.
            return Schedule(std::chrono::duration_cast<std::chrono::milliseconds>(due - at) +
                            std::chrono::milliseconds{1});
        }
        if (batch.lines == 0) {
            state.Acknowledged(batch.end);
            // Goes through a timer instead of calling itself, so a long run of skipped lines
            // doesn't deepen the stack.
            return Schedule(std::chrono::milliseconds{0});
        }
        inFlight = true;
        inFlightEnd = batch.end;
        // The script copies both strings before it returns, so `batch` may go out of scope while
        // the request runs.
        engine_analytics_post(insertUrl.c_str(), batch.body.c_str(), id);
    }

    // Success looks again at once, since more lines may wait; failure waits for the back-off that
    // Failed has just set.
    void Answer(int status, const std::string& why) {
        inFlight = false;
        if (status == 200) {
            state.Acknowledged(inFlightEnd);
            Schedule(std::chrono::milliseconds{0});
        } else {
            state.Failed(status == 0 ? why : "HTTP " + std::to_string(status));
            Schedule(state.backoff);
        }
    }

    void Wake() {
        // A planned look or the pending answer will pick up the new lines anyway, so neither is
        // disturbed.
        if (!timer && !inFlight) Schedule(std::chrono::milliseconds{0});
    }
    void SetEnabled(bool on) {
        enabled = on;
        if (!on)
            state.Drop();
        else
            Wake();
    }
};

extern "C" {
// Called from the page's script. The text is copied and freed before the id is checked, so an
// answer for a destroyed uploader doesn't leak it.
EMSCRIPTEN_KEEPALIVE void engine_analytics_answer(int id, int status, char* why) {
    std::string text = why ? why : "";
    std::free(why);
    auto& all = Uploaders();
    if (id >= 0 && static_cast<std::size_t>(id) < all.size() && all[static_cast<std::size_t>(id)])
        all[static_cast<std::size_t>(id)]->Answer(status, text);
}
// Sends without waiting for the window or the back-off, unless a request is already under way or
// uploading is off.
EMSCRIPTEN_KEEPALIVE void engine_analytics_flush(int id) {
    auto& all = Uploaders();
    if (id >= 0 && static_cast<std::size_t>(id) < all.size() && all[static_cast<std::size_t>(id)])
        all[static_cast<std::size_t>(id)]->Look(true);
}
}

#endif

AnalyticsUploader::AnalyticsUploader(std::filesystem::path queueFile, std::string url,
                                     std::ostream& report, bool enabled)
    : _impl(std::make_unique<Impl>(std::move(queueFile), url, report, enabled)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
AnalyticsUploader::~AnalyticsUploader() = default;

void AnalyticsUploader::Wake() {
    _impl->Wake();
}

void AnalyticsUploader::SetEnabled(bool on) {
    _impl->SetEnabled(on);
}

}  // namespace engine

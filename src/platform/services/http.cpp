/*
 * Runs each request through libcurl on its own thread and lets the owner poll or wait for the
 * result. A Transfer enters the running set when it is built; its thread sets up a handle and
 * drives it, then Finish publishes the response, leaves the set and wakes the waiters. One mutex
 * and one condition variable serve all transfers, so each waiter rechecks its own condition when
 * woken.
 */
#include "platform/services/http.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <curl/curl.h>
#include <fmt/core.h>

namespace orvalen {
namespace {

constexpr int kCancelPollMs = 20;

std::mutex mutex;
std::condition_variable finished;
std::set<HttpTask::Transfer*> running;

template <auto Release>
struct Releaser {
  void operator()(auto* handle) const { Release(handle); }
};

bool IsLoopback(std::string_view url) {
  return url.starts_with("http://127.0.0.1:") || url.starts_with("http://localhost:");
}

}  // namespace

struct HttpTask::Transfer {
  // The thread starts in the body, once the other members are initialized. The entry is in the set
  // by then, so WaitUntilIdle cannot overlook a request just made.
  explicit Transfer(HttpRequest what) : request(std::move(what)) {
    [[maybe_unused]] static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::lock_guard lock(mutex);
    running.insert(this);
    thread = std::thread(&Transfer::Run, this);
  }

  // The thread uses this object until Run returns, so the members must outlive the join. The flag
  // spares it waiting for the full timeout.
  ~Transfer() {
    cancelled = true;
    thread.join();
  }

  void Run() {
    const std::unique_ptr<CURL, Releaser<curl_easy_cleanup>> easy(curl_easy_init());
    // An empty "Expect:" keeps curl from sending that header and pausing before a larger body. It
    // also gives the list a head, so later appends leave the pointer held here valid.
    std::unique_ptr<curl_slist, Releaser<curl_slist_free_all>> headers(
        curl_slist_append(nullptr, "Expect:"));
    for (const std::string& line : request.headers) {
      curl_slist_append(headers.get(), line.c_str());
    }
    Configure(easy.get(), headers.get());
    const CURLcode result = Perform(easy.get());
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    Finish(result, static_cast<int>(status));
  }

  void Configure(CURL* easy, curl_slist* headers) {
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // Signal-based timeouts do not work with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (IsLoopback(request.url)) {
      // An empty proxy overrides one set in the environment, which could not reach this machine's
      // own loopback address.
      curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
    if (request.body) {
      // curl keeps this pointer without copying the bytes. They stay put because the request is
      // const and outlives the handle.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body->size()));
    }
  }

  // In short steps, so that a cancellation is noticed at once.
  CURLcode Perform(CURL* easy) const {
    const std::unique_ptr<CURLM, Releaser<curl_multi_cleanup>> multi(curl_multi_init());
    curl_multi_add_handle(multi.get(), easy);
    int count = 0;
    while (curl_multi_perform(multi.get(), &count) == CURLM_OK && count > 0 && !cancelled) {
      curl_multi_poll(multi.get(), nullptr, 0, kCancelPollMs, nullptr);
    }
    const CURLMsg* message = curl_multi_info_read(multi.get(), &count);
    // A cancelled transfer has usually left no message, and then counts as aborted.
    const CURLcode result = message ? message->data.result : CURLE_ABORTED_BY_CALLBACK;
    curl_multi_remove_handle(multi.get(), easy);
    return result;
  }

  static size_t Receive(char* bytes, size_t, size_t count, void* self) {
    Transfer& transfer = *static_cast<Transfer*>(self);
    // Checked before appending, so the body never exceeds the limit, while an answer of exactly
    // that size passes. The error value reaches Finish as CURLE_WRITE_ERROR.
    if (transfer.response.body.size() + count > transfer.request.maxResponseBytes) {
      return CURL_WRITEFUNC_ERROR;
    }
    transfer.response.body.append(bytes, count);
    return count;
  }

  void Finish(CURLcode result, int status) {
    if (result != CURLE_OK) {
      // Replaces the whole response, so a partial body is dropped and the status is 0.
      response = {.error = result == CURLE_WRITE_ERROR ? "The answer is too large"
                                                       : curl_easy_strerror(result)};
    } else {
      response.status = status;
      // 204 / 100 is 2, a success. 304 / 100 is 3, which sets an error but keeps the body.
      response.error = status / 100 == 2 ? "" : fmt::format("HTTP status {}", status);
    }
    const std::lock_guard lock(mutex);
    // Set under the mutex so that a waiter cannot miss the signal between its check and its sleep,
    // and after the response is complete so that whoever sees it may read the response without the
    // lock.
    done = true;
    running.erase(this);
    finished.notify_all();
  }

  const HttpRequest request;
  HttpResponse response;
  std::atomic<bool> cancelled = false;
  std::atomic<bool> done = false;
  std::thread thread;
};

HttpTask::HttpTask(HttpRequest request)
    : transfer_(std::make_unique<Transfer>(std::move(request))) {}
// Moving hands over only the pointer. The Transfer stays where it is, so its thread is
// undisturbed.
HttpTask::HttpTask(HttpTask&&) noexcept = default;
HttpTask& HttpTask::operator=(HttpTask&&) noexcept = default;
HttpTask::~HttpTask() = default;

bool HttpTask::IsDone() const {
  return transfer_->done;
}

const HttpResponse& HttpTask::Response() const {
  std::unique_lock lock(mutex);
  finished.wait(lock, [this] { return IsDone(); });
  return transfer_->response;
}

HttpTask Http::Get(std::string url) {
  return HttpTask({.url = std::move(url)});
}

HttpTask Http::PostJson(std::string url, std::string json) {
  return HttpTask({.url = std::move(url),
                   .body = std::move(json),
                   .headers = {"Content-Type: application/json"}});
}

bool Http::WaitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex);
  return finished.wait_for(lock, limit, [] { return running.empty(); });
}

void Http::CancelAll() {
  std::unique_lock lock(mutex);
  // The lock keeps Finish from erasing entries during the loop. The wait below releases it so that
  // they can finish.
  for (HttpTask::Transfer* transfer : running) {
    transfer->cancelled = true;
  }
  finished.wait(lock, [] { return running.empty(); });
}

}  // namespace orvalen

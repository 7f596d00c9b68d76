#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvalen {

struct HttpRequest {
  // Only http and https addresses are fetched. Certificates are verified.
  std::string url;
  // A request with a body is a POST.
  std::optional<std::string> body;
  // Whole lines, such as "Content-Type: application/json".
  std::vector<std::string> headers;
  std::chrono::milliseconds timeout = std::chrono::seconds(15);
  size_t maxResponseBytes = size_t{16} * 1024 * 1024;
};

struct HttpResponse {
  // 0 when no answer came.
  int status = 0;
  std::string body;
  // Why the request failed. It is empty exactly when the status is from 200 to 299.
  std::string error;
};

// A request under way on a thread of its own. Poll it once a frame. Dropping it cancels the
// request.
class HttpTask {
 public:
  explicit HttpTask(HttpRequest request);
  HttpTask(HttpTask&&) noexcept;
  HttpTask& operator=(HttpTask&&) noexcept;
  ~HttpTask();

  bool IsDone() const;
  // Waits for the end of the request, if it has not come yet.
  const HttpResponse& Response() const;

  struct Transfer;

 private:
  std::unique_ptr<Transfer> transfer_;
};

namespace Http {

HttpTask Get(std::string url);
HttpTask PostJson(std::string url, std::string json);

// Waits until no request is under way, but no longer than `limit`. A game that is stepped faster
// than real time calls this between frames, so that replies do not seem to take minutes.
bool WaitUntilIdle(std::chrono::milliseconds limit);
void CancelAll();

}  // namespace Http

}  // namespace orvalen

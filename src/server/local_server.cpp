#include "server/local_server.h"

#include <condition_variable>
#include <regex>
#include <thread>

#include <httplib.h>

namespace orvalen {
namespace {

constexpr size_t kMaxRequestBytes = size_t{2} * 1024 * 1024;
constexpr int kThreads = 4;
constexpr int kNotFound = 404;
constexpr int kTooLarge = 413;
constexpr int kUnavailable = 503;
constexpr char kApiPath[] = "/api/(.{1,100})";

std::string BearerToken(const httplib::Request& request) {
  constexpr std::string_view kScheme = "Bearer ";
  const std::string header = request.get_header_value("Authorization");
  return header.starts_with(kScheme) ? header.substr(kScheme.size()) : "";
}

// The library's own limit does not cover chunked or compressed bodies.
std::optional<std::string> ReadBody(const httplib::Request& request,
                                    const httplib::ContentReader& read) {
  std::string body;
  const auto append = [&body](const char* bytes, size_t count) {
    return body.append(bytes, count).size() <= kMaxRequestBytes;
  };
  return !request.is_multipart_form_data() && read(append) ? std::optional(body) : std::nullopt;
}

// The library would read such a body to its end, however long, before it said "not found".
httplib::Server::HandlerResponse RefuseStrayBody(const httplib::Request& request,
                                                 httplib::Response& response) {
  static const std::regex api(kApiPath);
  if (request.method == "GET" ||
      (request.method == "POST" && std::regex_match(request.path, api))) {
    return httplib::Server::HandlerResponse::Unhandled;
  }
  response.status = kNotFound;
  return httplib::Server::HandlerResponse::Handled;
}

}  // namespace

class LocalServer::Listener {
 public:
  Listener(const ServerOptions& options, const std::string& bindHost, int wantedPort)
      : service(options), host(bindHost) {
    Configure();
    port = wantedPort == 0                        ? http_.bind_to_any_port(host)
           : http_.bind_to_port(host, wantedPort) ? wantedPort
                                                  : -1;
    if (port < 0) {
      throw Error("cannot listen on {} port {}", host, wantedPort);
    }
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    // A stop that came before this would be lost.
    while (!http_.is_running()) {
      std::this_thread::yield();
    }
  }

  ~Listener() {
    SetDelay({});
    http_.stop();
    thread_.join();
  }

  void SetFault(std::string path, int count, Fault fault) {
    const std::lock_guard lock(mutex_);
    faultyPath_ = std::move(path);
    faultsLeft_ = count;
    fault_ = fault;
  }

  void SetDelay(std::chrono::milliseconds delay) {
    const std::lock_guard lock(mutex_);
    delay_ = delay;
    delayChanged_.notify_all();
  }

  GameService service;
  const std::string host;
  int port = 0;

 private:
  void Configure() {
    http_.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    http_.set_payload_max_length(kMaxRequestBytes);
    http_.set_keep_alive_max_count(1);
    http_.set_tcp_nodelay(true);
    // The library's default would let a second server share the port unnoticed.
    http_.set_socket_options([](socket_t socket) {
      const int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http_.set_pre_routing_handler(RefuseStrayBody);
    http_.Post(kApiPath, [this](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& read) {
      if (const std::optional<std::string> body = ReadBody(request, read)) {
        Answer({request.matches[1], request.get_header_value("X-Orvalen-App"), BearerToken(request),
                *body},
               response);
      } else {
        response.status = kTooLarge;
      }
    });
    http_.Get(
        "/public/(.{1,250})", [this](const httplib::Request& request, httplib::Response& response) {
          const std::optional<std::string> file = service.PublicFile(request.matches[1].str());
          response.status = file ? 200 : kNotFound;
          response.set_content(file.value_or(""), "application/octet-stream");
        });
  }

  void Answer(const ServiceRequest& request, httplib::Response& response) {
    const std::optional<Fault> fault = TakeFault(request.path);
    const ServiceResponse answer =
        fault == Fault::LoseRequest ? ServiceResponse() : service.Handle(request);
    std::unique_lock lock(mutex_);
    delayChanged_.wait_for(lock, delay_, [this] { return delay_.count() == 0; });
    response.status = fault ? kUnavailable : answer.status;
    response.set_content(fault ? "" : answer.body, "application/json");
  }

  std::optional<Fault> TakeFault(std::string_view path) {
    const std::lock_guard lock(mutex_);
    if (faultsLeft_ == 0 || !path.ends_with(faultyPath_)) {
      return std::nullopt;
    }
    --faultsLeft_;
    return fault_;
  }

  httplib::Server http_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable delayChanged_;
  std::chrono::milliseconds delay_{};
  std::string faultyPath_;
  int faultsLeft_ = 0;
  Fault fault_ = Fault::LoseRequest;
};

LocalServer::LocalServer(const ServerOptions& options, const std::string& host, int port)
    : listener_(std::make_unique<Listener>(options, host, port)) {}

LocalServer::~LocalServer() = default;

int LocalServer::Port() const {
  return listener_->port;
}
std::string LocalServer::Url() const {
  return fmt::format("http://{}:{}/api/", listener_->host, Port());
}
GameService& LocalServer::service() {
  return listener_->service;
}

void LocalServer::Fail(std::string path, int count, Fault fault) {
  listener_->SetFault(std::move(path), count, fault);
}
void LocalServer::DelayReplies(std::chrono::milliseconds delay) {
  listener_->SetDelay(delay);
}

}  // namespace orvalen

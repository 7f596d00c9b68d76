#include "server/local_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <thread>

#include <httplib.h>

namespace orvalen {
namespace {

constexpr size_t kMaxRequestBytes = size_t{2} * 1024 * 1024;
// For the request line, the headers and the body together, and then for the whole answer.
constexpr std::chrono::seconds kReadDeadline(10);
constexpr std::chrono::seconds kWriteDeadline(10);
constexpr char kBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr int kNotFound = 404;
constexpr int kTooLarge = 413;
constexpr int kUnavailable = 503;
constexpr std::string_view kApiPrefix = "/api/";
constexpr size_t kLongestApiPath = 100;
constexpr std::string_view kPublicPrefix = "/public/";
constexpr size_t kLongestPublicPath = 250;
// The library matches each route as a regular expression, which cost a request more than its
// headers took to read: the routes take anything below their folders, and the paths are checked
// here.
constexpr char kApiRoute[] = "/api/(.*)";
constexpr char kPublicRoute[] = "/public/(.*)";

// What follows the prefix, when it does and is of a length from 1 to `longest`, and on one line.
std::optional<std::string_view> Below(std::string_view path, std::string_view prefix,
                                      size_t longest) {
  if (!path.starts_with(prefix)) {
    return std::nullopt;
  }
  path.remove_prefix(prefix.size());
  const bool fits = !path.empty() && path.size() <= longest &&
                    path.find_first_of("\r\n") == std::string_view::npos;
  return fits ? std::optional(path) : std::nullopt;
}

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
  if (request.method == "GET" ||
      (request.method == "POST" && Below(request.path, kApiPrefix, kLongestApiPath))) {
    return httplib::Server::HandlerResponse::Unhandled;
  }
  response.status = kNotFound;
  return httplib::Server::HandlerResponse::Handled;
}

using SteadyClock = std::chrono::steady_clock;

std::string AddressOf(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "";
  const void* bytes =
      address.ss_family == AF_INET6
          ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr)
          : static_cast<const void*>(&reinterpret_cast<const sockaddr_in&>(address).sin_addr);
  inet_ntop(address.ss_family, bytes, text, sizeof text);
  return text;
}

std::pair<std::string, int> Ends(socket_t socket, bool remote) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  (remote ? getpeername : getsockname)(socket, reinterpret_cast<sockaddr*>(&address), &length);
  const int port =
      ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(address).sin6_port
                                          : reinterpret_cast<const sockaddr_in&>(address).sin_port);
  return {AddressOf(address), port};
}

// A connection that must have sent its whole request by one moment, and taken the whole answer by
// another, however slowly it trickles. The answer is held until it is whole, and then sent at
// once: the library writes the headers and the body apart, which cost a packet and a wake of the
// client each.
class DeadlineStream final : public httplib::Stream {
 public:
  explicit DeadlineStream(socket_t socket)
      : socket_(socket), readBy_(SteadyClock::now() + kReadDeadline) {}

  bool is_readable() const override { return buffered_ > taken_ || Wait(POLLIN, readBy_); }
  bool is_writable() const override { return Wait(POLLOUT, WriteBy()); }

  // The library reads the headers a byte at a time.
  ssize_t read(char* bytes, size_t size) override {
    if (buffered_ == taken_) {
      const ssize_t received =
          Wait(POLLIN, readBy_) ? recv(socket_, buffer_.data(), buffer_.size(), 0) : -1;
      if (received <= 0) {
        return received;
      }
      buffered_ = static_cast<size_t>(received);
      taken_ = 0;
    }
    const size_t count = std::min(size, buffered_ - taken_);
    std::memcpy(bytes, buffer_.data() + taken_, count);
    taken_ += count;
    return static_cast<ssize_t>(count);
  }
  ssize_t write(const char* bytes, size_t size) override {
    answer_.append(bytes, size);
    return static_cast<ssize_t>(size);
  }

  // Whether the whole answer was taken in time.
  bool Flush() {
    size_t sent = 0;
    while (sent < answer_.size()) {
      const ssize_t count =
          send(socket_, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (count > 0) {
        sent += static_cast<size_t>(count);
      } else if ((count == 0 || (errno != EAGAIN && errno != EINTR)) || !is_writable()) {
        return false;
      }
    }
    answer_.clear();
    return true;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    std::tie(ip, port) = Ends(socket_, true);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    std::tie(ip, port) = Ends(socket_, false);
  }
  socket_t socket() const override { return socket_; }

 private:
  SteadyClock::time_point WriteBy() const {
    if (!writeBy_) {
      writeBy_ = SteadyClock::now() + kWriteDeadline;
    }
    return *writeBy_;
  }

  bool Wait(short event, SteadyClock::time_point by) const {
    pollfd waiting{.fd = socket_, .events = event, .revents = 0};
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(by - SteadyClock::now()).count();
      if (left <= 0) {
        return false;
      }
      const int ready = poll(&waiting, 1, static_cast<int>(left));
      if (ready > 0) {
        return (waiting.revents & (event | POLLHUP | POLLERR)) != 0;
      }
      if (ready == 0 || errno != EINTR) {
        return false;
      }
    }
  }

  socket_t socket_;
  SteadyClock::time_point readBy_;
  std::array<char, 4096> buffer_{};
  std::string answer_;
  size_t buffered_ = 0;
  size_t taken_ = 0;
  mutable std::optional<SteadyClock::time_point> writeBy_;
};

// One request a connection, each under deadlines, and only so many connections at once from one
// address, so that slow ones cannot keep every thread waiting.
class Front final : public httplib::Server {
 public:
  explicit Front(int perAddress) : perAddress_(perAddress) {}

  // Room for many players who connect at once.
  void MakeRoomToWait() { ::listen(svr_sock_, SOMAXCONN); }

 private:
  bool process_and_close_socket(socket_t socket) override {
    const std::string address = Ends(socket, true).first;
    bool answered = false;
    if (Enter(address)) {
      DeadlineStream stream(socket);
      bool closed = false;
      // An answer to a request that the library found wanting goes out too.
      answered = process_request(stream, true, closed, nullptr);
      answered = stream.Flush() && answered;
      Leave(address);
    } else {
      send(socket, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    shutdown(socket, SHUT_RDWR);
    close(socket);
    return answered;
  }

  bool Enter(const std::string& address) {
    const std::lock_guard lock(mutex_);
    int& open = open_[address];
    if (perAddress_ > 0 && open >= perAddress_) {
      return false;
    }
    ++open;
    return true;
  }

  void Leave(const std::string& address) {
    const std::lock_guard lock(mutex_);
    if (--open_[address] == 0) {
      open_.erase(address);
    }
  }

  const int perAddress_;
  std::mutex mutex_;
  std::map<std::string, int> open_;
};

}  // namespace

class LocalServer::Listener {
 public:
  Listener(const ServerOptions& options, const std::string& bindHost, int wantedPort)
      : service(options), host(bindHost), http_(options.connectionsPerAddress) {
    Configure(std::max(options.threads, 1));
    port = wantedPort == 0                        ? http_.bind_to_any_port(host)
           : http_.bind_to_port(host, wantedPort) ? wantedPort
                                                  : -1;
    if (port < 0) {
      throw Error("cannot listen on {} port {}", host, wantedPort);
    }
    http_.MakeRoomToWait();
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
  void Configure(int threads) {
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_.set_payload_max_length(kMaxRequestBytes);
    http_.set_keep_alive_max_count(1);
    http_.set_tcp_nodelay(true);
    // The library's default would let a second server share the port unnoticed.
    http_.set_socket_options([](socket_t socket) {
      const int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http_.set_pre_routing_handler(RefuseStrayBody);
    http_.Post(kApiRoute, [this](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& read) {
      if (const std::optional<std::string> body = ReadBody(request, read)) {
        Answer({request.matches[1], request.get_header_value("X-Orvalen-App"), BearerToken(request),
                *body, request.remote_addr},
               response);
      } else {
        response.status = kTooLarge;
      }
    });
    http_.Get(kPublicRoute, [this](const httplib::Request& request, httplib::Response& response) {
      const std::optional<std::string_view> path =
          Below(request.path, kPublicPrefix, kLongestPublicPath);
      const std::optional<std::string> file = path ? service.PublicFile(*path) : std::nullopt;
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

  Front http_;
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

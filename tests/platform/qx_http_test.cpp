/*
 * Runs the asynchronous HTTP client against a small server on the loopback address, with no
 * outside network. The server works on its own thread and sends a scripted reply, while the test
 * thread polls the client until it is no longer busy. A port override leads the client to the
 * server's port, and the requests the server recorded show what was really sent. The last tests
 * look at the buffer that collects response bytes and at the list of chunks under it.
 */
#include "platform/qx_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A loopback server answering each connection with one scripted reply. It serves at most the given
// number of connections and gives up waiting after a few seconds, so it always stops by itself.
class LoopbackServer {
 public:
  // The address leaves the port at 0, so the system picks a free one and getsockname tells which.
  // Listening begins before the thread starts, so a client may connect at once, even before the
  // first accept.
  LoopbackServer(std::string reply, int connections = 1) : reply_(std::move(reply)) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listen_, 4);
    socklen_t length = sizeof(address);
    getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, connections] { serve(connections); });
  }
  // The order matters: the flag ends the waiting loops, the join waits for the thread to leave
  // them, and only then is the listening socket closed, because the thread uses it until its end.
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    close(listen_);
  }
  u16 port() const { return port_; }
  // Holds every reply back until release().
  void hold() { held_ = true; }
  void release() { held_ = false; }
  // Returns a copy made under the lock, so the caller can look through it while the thread adds
  // more.
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  bool waitReadable(int fd) {
    // At most 100 waits of 50 ms, about five seconds. The short steps let a stop request take
    // effect within one of them.
    for (int i = 0; i < 100 && !stop_; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }

  // Collects one request until the header and the announced body have arrived. When the client
  // closes or the wait runs out, it returns what came so far.
  std::string readRequest(int fd) {
    std::string request;
    char buffer[4096];
    // npos means that the header's end hasn't been seen yet; the body length is worked out once,
    // when it has.
    size_t bodyNeeded = std::string::npos;
    while (waitReadable(fd)) {
      ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
      // A TLS hello (a handshake record) never ends in a header: it is answered at once.
      if (request[0] == 0x16) break;
      size_t end = request.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      if (bodyNeeded == std::string::npos) {
        size_t at = request.find("Content-Length: ");
        // The 16 skipped characters are the header name with its colon and space. No such header,
        // or a match that lies only in the body, counts as no body.
        bodyNeeded = at == std::string::npos || at > end ? 0 : std::stoul(request.substr(at + 16));
      }
      if (request.size() >= end + 4 + bodyNeeded) break;
    }
    return request;
  }

  void serve(int connections) {
    for (int served = 0; served < connections && waitReadable(listen_); ++served) {
      int fd = accept(listen_, nullptr, nullptr);
      if (fd < 0) break;
      std::string request = readRequest(fd);
      // Holds the reply for at most 2000 steps of 5 ms, about ten seconds, unless it is released
      // or the server is stopped.
      for (int i = 0; i < 2000 && held_ && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      {
        // Recorded before the reply goes out, so a test that has received its reply is sure to
        // find its request in the list.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      size_t sent = 0;
      while (sent < reply_.size()) {
        // A send may take only a part, hence the loop. MSG_NOSIGNAL turns a client that has
        // already gone into an error return; otherwise the signal could end the whole test
        // program.
        ssize_t n = send(fd, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      close(fd);
    }
  }

  std::string reply_;
  int listen_ = -1;
  u16 port_ = 0;
  // This flag and the next are set by the test thread and read by the server thread without the
  // lock, so they are atomic.
  std::atomic<bool> stop_{false};
  std::atomic<bool> held_{false};
  // Guards requests_, which both threads touch.
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

std::string Reply(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// Polls as the window thread would, once per frame, until the request ends.
void RunToEnd(CQXAsyncHttp& http) {
  // The frame limit keeps a request that never ends from hanging the run. Busy is asked again
  // after polling, to save a sleep once it is done.
  for (int frame = 0; frame < 20000 && http.busy(); ++frame) {
    http.poll();
    if (http.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A fatal check ends only this function; the calling test goes on and meets its own checks.
  ASSERT_FALSE(http.busy());
}

// Joins the whole response, which may be spread over several chunks, into one string.
std::string Body(const CQXAsyncHttp& http) {
  std::string out(http.response().total(), '\0');
  http.response().copyRange(0, http.response().total(), reinterpret_cast<u8*>(out.data()));
  return out;
}

class HttpTest : public ::testing::Test {
 protected:
  // The port override lasts beyond a single client object, so it is taken back after each test.
  void TearDown() override { HostHttpOverridePort(0); }

  void get(LoopbackServer& server, const QXChar* url) {
    HostHttpOverridePort(server.port());
    ASSERT_EQ(http.setUrl(url), 0);
    // Connecting ahead is optional: other tests call start right after setUrl.
    ASSERT_EQ(http.connect(), 0);
    ASSERT_EQ(http.start(false), 0);
    RunToEnd(http);
  }

  CQXAsyncHttpWin32 http;
};

TEST_F(HttpTest, GetReturnsBodyAndSendsAgentAndHeaders) {
  std::string big(300000, 'x');
  // The running alphabet makes a lost or misplaced piece visible, where one repeated letter would
  // hide it.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  LoopbackServer server(Reply("200 OK", big));
  http.setHeaders(u"X-One: 1\r\nX-Two: 2\r\n");
  get(server, u"127.0.0.1/scores/list?page=2");
  EXPECT_EQ(http.error(), QX_HTTP_OK);
  EXPECT_EQ(http.statusCode(), 200u);
  EXPECT_EQ(Body(http), big);
  std::string request = server.requests().at(0);
  // rfind with position 0 can match only at the beginning, so this tests how the request starts.
  EXPECT_EQ(request.rfind("GET /scores/list?page=2 HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("User-Agent: CeHttp\r\n"), std::string::npos);
  EXPECT_NE(request.find("X-One: 1\r\nX-Two: 2\r\n"), std::string::npos);
}

TEST_F(HttpTest, PollingNeverWaitsForTheServer) {
  LoopbackServer server(Reply("200 OK", "late"));
  server.hold();
  HostHttpOverridePort(server.port());
  http.setUrl(u"127.0.0.1/slow");
  ASSERT_EQ(http.start(false), 0);
  // The server holds its reply, so a poll that waited for it would stall here. After 50 polls the
  // request must still be under way, with nothing received.
  for (int frame = 0; frame < 50; ++frame) http.poll();
  EXPECT_TRUE(http.busy());
  EXPECT_EQ(http.state(), 5u);
  EXPECT_EQ(http.response().total(), 0u);
  server.release();
  RunToEnd(http);
  EXPECT_EQ(http.error(), QX_HTTP_OK);
  EXPECT_EQ(Body(http), "late");
}

TEST_F(HttpTest, EmptyResponseAndUrlWithoutPath) {
  LoopbackServer server(Reply("200 OK", ""));
  get(server, u"127.0.0.1");
  EXPECT_EQ(http.error(), QX_HTTP_OK);
  EXPECT_EQ(http.response().total(), 0u);
  // A URL without a path asks for the root.
  EXPECT_EQ(server.requests().at(0).rfind("GET / HTTP/1.1\r\n", 0), 0u);
}

TEST_F(HttpTest, PostSendsUtf8BodyAndAnEmptyBodyMakesItAGetAgain) {
  LoopbackServer server(Reply("200 OK", "ok"), 2);
  // The body has 10 bytes in UTF-8: five for "name=", two for the accented letter and three for
  // the euro sign.
  http.setPostData(u"name=\u00e9\u20ac");
  get(server, u"127.0.0.1/submit");
  EXPECT_EQ(http.error(), QX_HTTP_OK);
  http.setPostData(u"");
  // The URL is not set again, because it stays in place from one request to the next.
  ASSERT_EQ(http.start(false), 0);
  RunToEnd(http);
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rfind("POST /submit HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[0].find("Content-Length: 10\r\n"), std::string::npos);
  EXPECT_EQ(requests[0].substr(requests[0].size() - 10), "name=\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(requests[1].rfind("GET /submit HTTP/1.1\r\n", 0), 0u);
}

TEST_F(HttpTest, FailuresAreReportedAsSuch) {
  struct Case {
    const char* name;
    std::string reply;
    u32 limit;
    u32 error;
  };
  // The second reply announces 1000 bytes and closes after 500, which has to count as a failed
  // read and not as a short success. The third sends 10000 bytes against a limit of 4096.
  const Case cases[] = {
      {"not found", Reply("404 Not Found", "missing"), kQXHttpDefaultResponseLimit, QX_HTTP_BAD_STATUS},
      {"truncated", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'y'),
       kQXHttpDefaultResponseLimit, QX_HTTP_READ_FAILED},
      {"over the cap", Reply("200 OK", std::string(10000, 'z')), 4096, QX_HTTP_TOO_LARGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQXAsyncHttpWin32 request;
    request.setResponseLimit(c.limit);
    LoopbackServer server(c.reply);
    HostHttpOverridePort(server.port());
    request.setUrl(u"127.0.0.1/file");
    ASSERT_EQ(request.start(false), 0);
    RunToEnd(request);
    EXPECT_EQ(request.error(), c.error);
    // Also holds for the failed requests: what is kept of a response never exceeds the limit.
    EXPECT_LE(request.response().total(), c.limit);
  }
  EXPECT_EQ(CQXAsyncHttpWin32().statusCode(), 0u);
}

TEST_F(HttpTest, SecureRequestsSpeakTlsOnly) {
  // The server recognises the first byte of the TLS handshake and answers in plain HTTP at once.
  // The client must treat that as a failed read and pass none of the text on.
  LoopbackServer server(Reply("200 OK", "plain"));
  HostHttpOverridePort(server.port());
  http.setUrl(u"127.0.0.1/x");
  ASSERT_EQ(http.start(true), 0);
  RunToEnd(http);
  EXPECT_EQ(http.error(), QX_HTTP_READ_FAILED);
  EXPECT_EQ(http.response().total(), 0u);
}

TEST_F(HttpTest, NobodyListeningIsAConnectFailure) {
  // Binds a socket only to learn a free port, then closes it, so that nothing listens there when
  // the client tries to connect.
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  HostHttpOverridePort(ntohs(address.sin_port));
  http.setUrl(u"127.0.0.1/");
  ASSERT_EQ(http.start(false), 0);
  RunToEnd(http);
  EXPECT_EQ(http.error(), QX_HTTP_CONNECT_FAILED);
}

TEST_F(HttpTest, UnsafeRequestPartsAreRefusedBeforeAnythingIsSent) {
  struct Case {
    const QXChar* url;
    const QXChar* headers;
    u32 error;
  };
  // Custom headers must be lines of name, colon and value, parted by CR LF, without a blank line
  // among them. The URL must name a host, without a user part, and must hold no space or line
  // break.
  const Case cases[] = {
      {u"127.0.0.1/a", u"X-A: 1\nHost: elsewhere", QX_HTTP_SEND_FAILED},
      {u"127.0.0.1/a", u"X-A: 1\r\n\r\nGET /b HTTP/1.1", QX_HTTP_SEND_FAILED},
      {u"127.0.0.1/a", u"no colon here", QX_HTTP_SEND_FAILED},
      {u"127.0.0.1/a b", nullptr, QX_HTTP_OPEN_REQUEST_FAILED},
      {u"127.0.0.1/a\r\nX: y", nullptr, QX_HTTP_OPEN_REQUEST_FAILED},
      {u"user@127.0.0.1/a", nullptr, QX_HTTP_CONNECT_FAILED},
      {u"/a", nullptr, QX_HTTP_CONNECT_FAILED},
  };
  LoopbackServer server(Reply("200 OK", ""));
  HostHttpOverridePort(server.port());
  for (const Case& c : cases) {
    CQXAsyncHttpWin32 request;
    request.setUrl(c.url);
    request.setHeaders(c.headers);
    // Starting still succeeds with bad parts; the error comes out while polling.
    ASSERT_EQ(request.start(false), 0);
    RunToEnd(request);
    EXPECT_EQ(request.error(), c.error);
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpTest, StartRulesAndCancel) {
  EXPECT_EQ(http.start(false), -1);
  EXPECT_EQ(http.error(), QX_HTTP_NO_URL);
  http.setUrl(u"");
  EXPECT_EQ(http.start(false), -1);
  LoopbackServer server(Reply("200 OK", "done"));
  HostHttpOverridePort(server.port());
  http.setUrl(u"127.0.0.1/x");
  ASSERT_EQ(http.start(false), 0);
  http.poll();
  // A second start is refused while a request runs and sets the error to busy, but the running
  // request goes on and ends normally below.
  EXPECT_EQ(http.start(false), -1);
  EXPECT_EQ(http.error(), QX_HTTP_BUSY);
  EXPECT_TRUE(http.busy());
  RunToEnd(http);
  EXPECT_EQ(http.error(), QX_HTTP_OK);
  EXPECT_EQ(Body(http), "done");

  // The server has already served its single connection, so no reply will come, and the cancel
  // meets an unfinished request.
  ASSERT_EQ(http.start(false), 0);
  http.poll();
  http.poll();
  EXPECT_EQ(http.cancel(), 0);
  EXPECT_FALSE(http.busy());
  EXPECT_EQ(http.state(), 0u);
  EXPECT_EQ(http.error(), QX_HTTP_CANCELLED);
}

TEST(ResponseBufferTest, CopyRangeCrossesChunksAndStartsAtTheNextOneOnABoundary) {
  QXResponseBuffer buffer;
  for (const char* text : {"abc", "defg", "hi"}) {
    std::unique_ptr<u8[]> bytes(new u8[std::strlen(text)]);
    std::memcpy(bytes.get(), text, std::strlen(text));
    // The buffer takes over the bytes, which is why each piece is allocated on its own.
    buffer.append(static_cast<u32>(std::strlen(text)), std::move(bytes));
  }
  EXPECT_EQ(buffer.total(), 9u);
  u8 out[16] = {};
  // Offset 3 is just behind "abc", so the copy must begin with the second chunk and not with an
  // empty rest of the first.
  EXPECT_EQ(buffer.copyRange(3, 3, out), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "def");
  // Asking for more than is left gives what there is: 9 - 2 = 7 bytes from all three chunks.
  // Starting at the very end gives 0.
  EXPECT_EQ(buffer.copyRange(2, 16, out), 7u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 7), "cdefghi");
  EXPECT_EQ(buffer.copyRange(9, 4, out), 0u);
  buffer.clear();
  EXPECT_EQ(buffer.total(), 0u);
  EXPECT_EQ(buffer.chunks().count(), 0u);
}

TEST(ResponseBufferTest, AChunkListForgetsItsNodesButLeavesTheirBytes) {
  u8 bytes[2][3] = {{1, 2, 3}, {4, 5, 6}};
  QXChunkList list;
  list.add(3, bytes[0]);
  list.add(3, bytes[1]);
  EXPECT_EQ(list.count(), 2u);
  // The list keeps the pointer it was given and makes no copy, so whoever adds bytes must keep
  // them alive and free them.
  EXPECT_EQ(list.begin()[1].bytes, bytes[1]);
  list.clear();
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(list.begin(), list.end());
  EXPECT_EQ(bytes[1][2], 6);  // bytes on the stack: freeing them would trip the address checker
}

}  // namespace

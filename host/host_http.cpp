/*
 * Runs HTTP requests through libcurl behind opaque handles whose last error is kept per thread. A
 * session's agent string is copied into its connection, and the connection's host, port and agent
 * go into the request's curl handle, so no object points back at the one it was opened from.
 * Sending attaches the transfer and takes its first step; after that only
 * InternetQueryDataAvailable moves it on, through Drive. OnData collects what arrives in the
 * request's buffer and InternetReadFile takes it out, so a caller must alternate the two until the
 * query succeeds with zero bytes.
 */
#include "host/host_http.h"

#include <curl/curl.h>

#include <mutex>
#include <string>
#include <string_view>

#include "host/host_text.h"

namespace {

// Bytes kept waiting for the reader before the transfer is paused, so a reader that falls behind
// does not make the host buffer the whole response.
constexpr size_t kBufferHighWater = 64 * 1024;
constexpr long kConnectTimeoutMs = 30000;
constexpr u32 kMagic = 0x48747470;  // "Http"

thread_local DWORD gLastError = 0;
// Read when a request is opened, so a change does not touch requests that already exist.
u16 gPortOverride = 0;

enum class Kind { Session, Connection, Request };

// Common head of what a handle points to. The virtual destructor lets InternetCloseHandle delete
// any kind through this type.
struct InternetObject {
  explicit InternetObject(Kind k) : kind(k) {}
  virtual ~InternetObject() { magic = 0; }
  u32 magic = kMagic;
  Kind kind;
};

struct Session : InternetObject {
  Session() : InternetObject(Kind::Session) {}
  std::string agent;
};

// Holds copies only, so the session may be closed while its connections live on.
struct Connection : InternetObject {
  Connection() : InternetObject(Kind::Connection) {}
  std::string agent;
  std::string host;
  u16 port = 0;
};

// One transfer with a multi handle of its own, which is what lets it be stepped without blocking.
// curl holds this object's address for OnData, so it must not move.
struct Request : InternetObject {
  Request() : InternetObject(Kind::Request) {}
  ~Request() override {
    // The easy handle leaves the multi handle before either is cleaned up, and the header list
    // goes last, because curl keeps a pointer to the list and does not copy it.
    if (multi != nullptr && easy != nullptr) curl_multi_remove_handle(multi, easy);
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (multi != nullptr) curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
  }
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headers = nullptr;
  bool post = false;
  bool sent = false;
  bool done = false;
  // Set by OnData when it refuses a chunk, cleared by Drive once the reader has caught up.
  bool paused = false;
  DWORD failure = 0;  // the transfer's end when it went wrong
  std::string pending;  // received, not yet read
  // Offset in pending of the first unread byte; it stays at or below pending.size(), or waiting()
  // would wrap round.
  size_t readPos = 0;

  size_t waiting() const { return pending.size() - readPos; }
};

BOOL Fail(DWORD error) {
  gLastError = error;
  return FALSE;
}

// Turns a handle into its object, or sets the last error and returns null when the handle is null
// or of another kind. Callers can therefore return at once without calling Fail.
template <typename T>
T* AsObject(HINTERNET handle, Kind kind) {
  auto* object = static_cast<InternetObject*>(handle);
  if (object == nullptr || object->magic != kMagic || object->kind != kind) {
    gLastError = ERROR_INTERNET_INCORRECT_HANDLE_TYPE;
    return nullptr;
  }
  return static_cast<T*>(object);
}

std::string Utf8(const QXChar* text) { return text == nullptr ? std::string() : HostToUtf8(text); }

// Reached from InternetOpen, which comes before any request because the other handles descend from
// a session.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The host is pasted into a URL, so characters with a meaning there, such as ':', '/' and '@', are
// refused: "a.b" passes, "a.b:80" does not. Bracketed IPv6 addresses are refused as well.
bool ValidHost(std::string_view host) {
  if (host.empty()) return false;
  for (char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
              c == '_';
    if (!ok) return false;
  }
  return true;
}

// The object name as it goes on the request line: no controls or spaces, other bytes above ASCII
// escaped, any fragment dropped. Empty when it cannot be sent.
std::string RequestTarget(std::string_view object) {
  static const char kHex[] = "0123456789ABCDEF";
  if (object.empty() || object.front() != '/') return {};
  std::string out;
  for (char c : object) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and fail the
    // comparisons below.
    auto b = static_cast<u8>(c);
    if (b == '#') break;
    if (b <= 0x20 || b == 0x7F) return {};
    if (b >= 0x80) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Needs a non-empty name of token characters before the first colon. The value may be empty and
// may hold bytes above ASCII, but no CR, LF or zero; a zero would also cut the line short when it
// is passed on as a C string.
bool ValidHeaderLine(std::string_view line) {
  size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (size_t i = 0; i < colon; ++i) {
    if (!IsTokenChar(line[i])) return false;
  }
  for (char c : line) {
    if (c == '\r' || c == '\n' || c == '\0') return false;
  }
  return true;
}

// Splits the caller's headers into separate lines for curl, refusing anything that could smuggle in a
// header or a request of its own.
bool AddHeaders(Request* request, std::string_view text) {
  size_t start = 0;
  // For "A: 1\r\nB: 2" the first end is 4 and the next start 6. A CR LF at the very end leaves
  // start at the text's size and adds nothing, while an empty line in the middle has no colon and
  // is refused.
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!ValidHeaderLine(line)) return false;
    // On failure curl returns null and leaves the old list as it was, so the old pointer is kept
    // for the destructor to free.
    curl_slist* grown = curl_slist_append(request->headers, std::string(line).c_str());
    if (grown == nullptr) return false;
    request->headers = grown;
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
  return true;
}

// curl's write callback: it must return the full byte count, since any other value except the
// pause code ends the transfer with an error.
size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  size_t bytes = size * count;
  // The limit is tested before the chunk is added, so the buffer can pass it by one chunk. A
  // refused chunk is not lost: curl delivers it again after the transfer is resumed.
  if (request->waiting() >= kBufferHighWater) {
    request->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  // Drops bytes already read, but only when nothing is left to move or at least 64 KiB can be
  // reclaimed, so small reads do not shift the buffer each time.
  if (request->readPos == request->pending.size() || request->readPos >= kBufferHighWater) {
    request->pending.erase(0, request->readPos);
    request->readPos = 0;
  }
  request->pending.append(data, bytes);
  return bytes;
}

// Zero means success and is what Request::failure holds for a good transfer. Codes not listed
// count as an aborted connection.
DWORD ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_OK: return 0;
    case CURLE_COULDNT_RESOLVE_HOST: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM: return ERROR_INTERNET_SEC_CERT_ERRORS;
    case CURLE_OUT_OF_MEMORY: return ERROR_INTERNET_INTERNAL_ERROR;
    default: return ERROR_INTERNET_CONNECTION_ABORTED;
  }
}

// One non-blocking step of the transfer.
void Drive(Request* request) {
  if (!request->sent || request->done) return;
  // Resumes only below half the limit, 32768 bytes, so that a reader near the limit does not make
  // the transfer stop and start with every read.
  if (request->paused && request->waiting() < kBufferHighWater / 2) {
    // Cleared before the call because curl may run OnData inside curl_easy_pause, and that may set
    // it again.
    request->paused = false;
    curl_easy_pause(request->easy, CURLPAUSE_CONT);
  }
  int running = 0;
  if (curl_multi_perform(request->multi, &running) != CURLM_OK) {
    request->done = true;
    request->failure = ERROR_INTERNET_INTERNAL_ERROR;
    return;
  }
  int left = 0;
  // The result of a finished transfer comes only through this queue; curl_multi_perform itself
  // reports OK even when the transfer failed.
  while (CURLMsg* message = curl_multi_info_read(request->multi, &left)) {
    if (message->msg == CURLMSG_DONE) {
      request->done = true;
      request->failure = ErrorOf(message->data.result);
    }
  }
}

}  // namespace

DWORD HostInternetLastError() { return gLastError; }

void HostHttpOverridePort(u16 port) { gPortOverride = port; }

// Only direct access is accepted; the proxy arguments and flags are ignored.
HINTERNET InternetOpen(const QXChar* agent, DWORD accessType, const QXChar*, const QXChar*, DWORD) {
  if (accessType != INTERNET_OPEN_TYPE_DIRECT) {
    Fail(ERROR_INTERNET_INVALID_OPERATION);
    return nullptr;
  }
  InitCurlOnce();
  auto* session = new Session;
  session->agent = Utf8(agent);
  return session;
}

HINTERNET InternetConnect(HINTERNET sessionHandle, const QXChar* server, u16 port, const QXChar*, const QXChar*,
                          DWORD service, DWORD, std::uintptr_t) {
  auto* session = AsObject<Session>(sessionHandle, Kind::Session);
  if (session == nullptr) return nullptr;
  std::string host = Utf8(server);
  if (service != INTERNET_SERVICE_HTTP || !ValidHost(host)) {
    Fail(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  auto* connection = new Connection;
  connection->agent = session->agent;
  connection->host = host;
  connection->port = port;
  return connection;
}

HINTERNET HttpOpenRequest(HINTERNET connectionHandle, const QXChar* verb, const QXChar* objectName, const QXChar*,
                          const QXChar*, const QXChar* const*, DWORD flags, std::uintptr_t) {
  auto* connection = AsObject<Connection>(connectionHandle, Kind::Connection);
  if (connection == nullptr) return nullptr;
  std::string method = verb == nullptr ? std::string("GET") : Utf8(verb);
  std::string target = RequestTarget(Utf8(objectName));
  // The verb is compared exactly, so "get" is refused; a null verb means GET.
  if ((method != "GET" && method != "POST") || target.empty()) {
    Fail(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  u16 port = gPortOverride != 0 ? gPortOverride : connection->port;
  std::string url = std::string((flags & INTERNET_FLAG_SECURE) != 0 ? "https://" : "http://") + connection->host +
                    ":" + std::to_string(port) + target;

  auto* request = new Request;
  request->post = method == "POST";
  request->easy = curl_easy_init();
  request->multi = curl_multi_init();
  // The destructor copes with either handle being null, so a half-built request can simply be
  // deleted.
  if (request->easy == nullptr || request->multi == nullptr) {
    delete request;
    Fail(ERROR_INTERNET_INTERNAL_ERROR);
    return nullptr;
  }
  CURL* easy = request->easy;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, connection->agent.c_str());
  curl_easy_setopt(easy, CURLOPT_PROXY, "");  // direct access, whatever the environment says
  // Keeps curl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Limits the connecting phase only; no limit is set here for the whole transfer.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request);
  return request;
}

BOOL HttpSendRequest(HINTERNET requestHandle, const QXChar* headers, DWORD headersLength, const void* body,
                     DWORD bodyLength) {
  auto* request = AsObject<Request>(requestHandle, Kind::Request);
  if (request == nullptr) return FALSE;
  if (request->sent) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (headers != nullptr && headersLength != 0) {
    size_t length = headersLength == 0xFFFFFFFFu ? HostTextLength(headers) : headersLength;
    if (!AddHeaders(request, HostToUtf8(std::u16string_view(headers, length)))) {
      return Fail(ERROR_HTTP_INVALID_HEADER);
    }
  }
  // No "Expect: 100-continue" round trip before a body.
  curl_slist* grown = curl_slist_append(request->headers, "Expect:");
  if (grown == nullptr) return Fail(ERROR_INTERNET_INTERNAL_ERROR);
  request->headers = grown;
  curl_easy_setopt(request->easy, CURLOPT_HTTPHEADER, request->headers);
  if (request->post) {
    // The size must be set before the body: CURLOPT_COPYPOSTFIELDS copies that many bytes, and
    // without a size it would stop at the first zero. Because it copies, the caller may free the
    // body afterwards. A GET ignores the body.
    curl_easy_setopt(request->easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body == nullptr ? 0 : bodyLength));
    curl_easy_setopt(request->easy, CURLOPT_COPYPOSTFIELDS, body == nullptr ? "" : static_cast<const char*>(body));
  }
  if (curl_multi_add_handle(request->multi, request->easy) != CURLM_OK) return Fail(ERROR_INTERNET_INTERNAL_ERROR);
  // Set before Drive, which does nothing for an unsent request. A failure in that first step is
  // not returned here but by the next query.
  request->sent = true;
  Drive(request);
  return TRUE;
}

BOOL InternetQueryDataAvailable(HINTERNET requestHandle, DWORD* bytesAvailable, DWORD, std::uintptr_t) {
  auto* request = AsObject<Request>(requestHandle, Kind::Request);
  if (request == nullptr) return FALSE;
  if (!request->sent) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  Drive(request);
  // Bytes waiting are reported before the end or a failure is looked at.
  if (request->waiting() > 0) {
    *bytesAvailable = static_cast<DWORD>(request->waiting());
    return TRUE;
  }
  if (!request->done) return Fail(ERROR_IO_PENDING);
  if (request->failure != 0) return Fail(request->failure);
  *bytesAvailable = 0;
  return TRUE;
}

// Takes from the buffer only and never advances the transfer. With 100 bytes waiting, a read of 64
// gives 64 and the next gives 36; then it fails with ERROR_IO_PENDING until a query brings more,
// or succeeds with zero bytes at the end.
BOOL InternetReadFile(HINTERNET requestHandle, void* buffer, DWORD bytesToRead, DWORD* bytesRead) {
  auto* request = AsObject<Request>(requestHandle, Kind::Request);
  if (request == nullptr) return FALSE;
  *bytesRead = 0;
  if (!request->sent) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  size_t count = request->waiting() < bytesToRead ? request->waiting() : bytesToRead;
  if (count == 0 && bytesToRead > 0) {
    if (!request->done) return Fail(ERROR_IO_PENDING);
    if (request->failure != 0) return Fail(request->failure);
  }
  if (count > 0) request->pending.copy(static_cast<char*>(buffer), count, request->readPos);
  request->readPos += count;
  *bytesRead = static_cast<DWORD>(count);
  return TRUE;
}

BOOL HttpQueryInfo(HINTERNET requestHandle, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD*) {
  auto* request = AsObject<Request>(requestHandle, Kind::Request);
  if (request == nullptr) return FALSE;
  if (infoLevel != (HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER) || buffer == nullptr || bufferLength == nullptr ||
      *bufferLength < sizeof(DWORD)) {
    return Fail(ERROR_HTTP_INVALID_QUERY_REQUEST);
  }
  long code = 0;
  curl_easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &code);
  // curl reports 0 until a response status has arrived, so an early call fails and can be repeated
  // later.
  if (code <= 0) return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
  *static_cast<DWORD*>(buffer) = static_cast<DWORD>(code);
  *bufferLength = sizeof(DWORD);
  return TRUE;
}

// Accepts all three kinds. Closing a request in mid-transfer drops the transfer and its unread
// bytes.
BOOL InternetCloseHandle(HINTERNET handle) {
  auto* object = static_cast<InternetObject*>(handle);
  if (object == nullptr || object->magic != kMagic) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  delete object;
  return TRUE;
}

namespace {
// Empty; it only gives each granted connection a distinct non-null handle to release.
struct ConnMgrConnection {};
}  // namespace

HRESULT ConnMgrEstablishConnectionSync(const CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD,
                                       DWORD* status) {
  if (info == nullptr || connection == nullptr) return E_FAIL;
  *connection = new ConnMgrConnection;
  if (status != nullptr) *status = CONNMGR_STATUS_CONNECTED;
  return S_OK;
}

HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG) {
  delete static_cast<ConnMgrConnection*>(connection);
  return S_OK;
}

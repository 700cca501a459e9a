/*
 * Fetches one HTTP response in small steps, driven by repeated calls to poll. start checks the
 * request and sets state 1; states 1 to 4 open the session, connect, open the request and send it,
 * state 5 collects the response in chunks, and states 6 to 8 close the handles in reverse order. A
 * failure jumps to the closing state that matches what is already open. The object stays busy
 * until the last handle is gone, and the outcome is read from the error field.
 */
#include "platform/qx_http.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/host_text.h"
#include "base/qx_status.h"

// The chunk list takes over the raw pointer, and clear deletes it. The size is the number of bytes
// read, which can be less than was allocated.
void QXResponseBuffer::append(u32 size, std::unique_ptr<u8[]> bytes) {
  chunks_.add(size, bytes.release());
  total_ += size;
}

void QXResponseBuffer::clear() {
  for (const QXChunkList::Chunk& chunk : chunks_) delete[] chunk.bytes;
  chunks_.clear();
  total_ = 0;
}

// With chunks of 10 and 20 bytes, offset 5 and count 10 take five bytes from each. A range running
// past the end gives a smaller return value.
u32 QXResponseBuffer::copyRange(u32 offset, u32 count, u8* out) const {
  u32 copied = 0;
  u32 chunkStart = 0;
  for (const QXChunkList::Chunk& chunk : chunks_) {
    if (copied == count) break;
    u32 chunkEnd = chunkStart + chunk.size;
    if (offset < chunkEnd) {
      u32 from = offset > chunkStart ? offset - chunkStart : 0;
      u32 take = std::min(chunk.size - from, count - copied);
      std::memcpy(out + copied, chunk.bytes + from, take);
      copied += take;
      offset += take;
    }
    chunkStart = chunkEnd;
  }
  return copied;
}

namespace {

template <typename T, typename Make>
i32 StoreText(std::optional<T>& field, const QXChar* text, Make make) {
  // Clearing first means that null or empty text removes the field, and that a failed allocation
  // leaves it unset rather than holding the old text.
  field.reset();
  if (text == nullptr || text[0] == 0) return QX_OK;
  try {
    field = make(text);
  } catch (const std::bad_alloc&) {
    return QX_ERR_NO_MEMORY;
  }
  return QX_OK;
}

}  // namespace

// State 2 takes everything before the first slash as the host name, so the text must start with
// the host and not with a scheme.
i32 CQXAsyncHttp::setUrl(const QXChar* text) {
  return StoreText(url_, text, [](const QXChar* t) { return QXString(t); });
}

i32 CQXAsyncHttp::setHeaders(const QXChar* text) {
  return StoreText(headers_, text, [](const QXChar* t) { return QXString(t); });
}

// The presence of a body is what turns the request from GET into POST.
i32 CQXAsyncHttp::setPostData(const QXChar* text) {
  return StoreText(body_, text, [](const QXChar* t) { return HostToUtf8(t); });
}

CQXAsyncHttpWin32::~CQXAsyncHttpWin32() { disconnect(); }

// Blocks the caller for up to 30 seconds. An existing connection is kept and reused.
i32 CQXAsyncHttpWin32::connect() {
  if (connection_ != nullptr) return QX_OK;
  CONNMGR_CONNECTIONINFO info{CONNMGR_PARAM_GUIDDESTNET,
                              CONNMGR_FLAG_PROXY_HTTP | CONNMGR_FLAG_PROXY_WAP | CONNMGR_FLAG_PROXY_SOCKS4 |
                                  CONNMGR_FLAG_PROXY_SOCKS5,
                              CONNMGR_PRIORITY_USERINTERACTIVE,
                              FALSE,
                              FALSE,
                              ConnMgrDestination::Internet};
  DWORD status = 0;
  if (ConnMgrEstablishConnectionSync(&info, &connection_, 30000, &status) != S_OK) {
    connection_ = nullptr;
    return QX_ERR_GENERAL;
  }
  return QX_OK;
}

i32 CQXAsyncHttpWin32::disconnect() {
  // The transfer is stopped before the connection it may be using is released.
  cancel();
  if (connection_ != nullptr) {
    ConnMgrReleaseConnection(connection_, 1);
    connection_ = nullptr;
  }
  return QX_OK;
}

i32 CQXAsyncHttpWin32::start(bool secure) {
  if (busy_ != 0) {
    // The running transfer carries on; only the error field changes.
    error_ = QX_HTTP_BUSY;
    return QX_ERR_GENERAL;
  }
  if (!url_) {
    error_ = QX_HTTP_NO_URL;
    return QX_ERR_GENERAL;
  }
  error_ = QX_HTTP_OK;
  statusCode_ = 0;
  busy_ = 1;
  state_ = 1;
  secure_ = secure ? 1 : 0;
  response_.clear();
  return QX_OK;
}

void CQXAsyncHttpWin32::closeHandles() {
  // Children are closed before their parents: the request, then the server, then the session.
  for (HINTERNET* handle : {&request_, &server_, &session_}) {
    if (*handle != nullptr) InternetCloseHandle(*handle);
    *handle = nullptr;
  }
}

i32 CQXAsyncHttpWin32::cancel() {
  closeHandles();
  error_ = QX_HTTP_CANCELLED;
  busy_ = 0;
  state_ = 0;
  return QX_OK;
}

// Leaves the busy flag set, since the closing states still have to run.
void CQXAsyncHttpWin32::finish(u32 error, u32 nextState) {
  error_ = error;
  state_ = nextState;
}

// One read of state 5: whatever has arrived becomes a chunk; the response is complete only when the
// transfer ended cleanly, and only a 2xx status counts as success.
void CQXAsyncHttpWin32::readStep() {
  DWORD available = 0;
  if (!InternetQueryDataAvailable(request_, &available, 0, 0)) {
    DWORD reason = HostInternetLastError();
    // No data yet: the state stays 5 and the next poll asks again.
    if (reason == ERROR_IO_PENDING) return;
    bool unreachable = reason == ERROR_INTERNET_CANNOT_CONNECT || reason == ERROR_INTERNET_NAME_NOT_RESOLVED;
    finish(unreachable ? QX_HTTP_CONNECT_FAILED : QX_HTTP_READ_FAILED, 6);
    return;
  }
  // Nothing available without an error marks the end of the response. If the status query fails,
  // the code is still the 0 from start and counts as a bad status.
  if (available == 0) {
    DWORD code = 0;
    DWORD size = sizeof(code);
    if (HttpQueryInfo(request_, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr)) {
      statusCode_ = code;
    }
    finish(statusCode_ >= 200 && statusCode_ <= 299 ? QX_HTTP_OK : QX_HTTP_BAD_STATUS, 6);
    return;
  }
  // The 64-bit sum cannot wrap. A response exactly as long as the limit is accepted.
  if (static_cast<u64>(response_.total()) + available > responseLimit_) {
    finish(QX_HTTP_TOO_LARGE, 6);
    return;
  }
  std::unique_ptr<u8[]> block(new (std::nothrow) u8[available]);
  if (!block) {
    finish(QX_HTTP_NO_MEMORY, 6);
    return;
  }
  DWORD read = 0;
  if (!InternetReadFile(request_, block.get(), available, &read)) {
    finish(QX_HTTP_READ_FAILED, 6);
    return;
  }
  if (read > 0) response_.append(read, std::move(block));
}

// Performs at most one state per call and returns QX_OK even when that step fails. Polling an idle
// object changes nothing.
i32 CQXAsyncHttpWin32::poll() {
  switch (state_) {
    case 1:
      session_ = InternetOpen(u"CeHttp", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
      if (session_ == nullptr) {
        // There is no handle to close, so the transfer ends here instead of passing through the
        // closing states.
        finish(QX_HTTP_SESSION_FAILED, 0);
        busy_ = 0;
      } else {
        state_ = 2;
      }
      break;
    case 2: {
      // For "host/a/b" this gives "host", and state 3 asks for "/a/b". Without a slash the whole
      // text is the host and the object is "/".
      QXString host = url_->substr(0, url_->find(u'/'));
      u16 port = secure_ != 0 ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
      server_ = InternetConnect(session_, host.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
      if (server_ == nullptr) {
        // Only the session is open at this point, so closing starts at state 8.
        finish(QX_HTTP_CONNECT_FAILED, 8);
      } else {
        state_ = 3;
      }
      break;
    }
    case 3: {
      size_t slash = url_->find(u'/');
      QXString object = slash == QXString::npos ? QXString(u"/") : url_->substr(slash);
      DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | (secure_ != 0 ? INTERNET_FLAG_SECURE : 0);
      request_ = HttpOpenRequest(server_, body_ ? u"POST" : u"GET", object.c_str(), nullptr, nullptr, nullptr, flags, 0);
      if (request_ == nullptr) {
        finish(QX_HTTP_OPEN_REQUEST_FAILED, 7);
      } else {
        state_ = 4;
      }
      break;
    }
    case 4: {
      const QXChar* headers = headers_ ? headers_->c_str() : nullptr;
      auto headersLength = static_cast<DWORD>(headers_ ? headers_->size() : 0);
      const char* body = body_ ? body_->data() : nullptr;
      auto bodyLength = static_cast<DWORD>(body_ ? body_->size() : 0);
      if (!HttpSendRequest(request_, headers, headersLength, body, bodyLength)) {
        finish(QX_HTTP_SEND_FAILED, 6);
      } else {
        state_ = 5;
      }
      break;
    }
    case 5:
      readStep();
      break;
    case 6:
      InternetCloseHandle(request_);
      request_ = nullptr;
      state_ = 7;
      break;
    case 7:
      InternetCloseHandle(server_);
      server_ = nullptr;
      state_ = 8;
      break;
    case 8:
      InternetCloseHandle(session_);
      session_ = nullptr;
      busy_ = 0;
      state_ = 0;
      break;
    default:
      break;
  }
  return QX_OK;
}

// One HTTP request at a time that never blocks the window thread: set the URL (host/path, no scheme),
// optionally headers and a body (a body makes it a POST), connect, start, then poll once per frame
// until busy() is false; error() then tells how it ended.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_http.h"
#include "base/qx_types.h"

// Error codes of a request.
constexpr u32 QX_HTTP_OK = 0;
constexpr u32 QX_HTTP_CANCELLED = 1;
constexpr u32 QX_HTTP_NO_URL = 2;
constexpr u32 QX_HTTP_BUSY = 3;
constexpr u32 QX_HTTP_SEND_FAILED = 4;
constexpr u32 QX_HTTP_OPEN_REQUEST_FAILED = 5;
constexpr u32 QX_HTTP_CONNECT_FAILED = 6;
constexpr u32 QX_HTTP_SESSION_FAILED = 7;
constexpr u32 QX_HTTP_READ_FAILED = 8;
constexpr u32 QX_HTTP_NO_MEMORY = 9;
constexpr u32 QX_HTTP_BAD_STATUS = 10;   // the server answered with a status outside 200 to 299
constexpr u32 QX_HTTP_TOO_LARGE = 11;    // the response grew past the request's size limit

// Largest response a request keeps unless told otherwise.
constexpr u32 kQXHttpDefaultResponseLimit = 4 * 1024 * 1024;

// Chunks of bytes in arrival order, each its size and its bytes; the list does not own the bytes.
class QXChunkList {
 public:
  struct Chunk {
    u32 size;
    u8* bytes;
  };

  void add(u32 size, u8* bytes) { nodes_.push_back(Chunk{size, bytes}); }
  // Frees the nodes but not their bytes, which stay with whoever owns them; count 0.
  void clear() { nodes_.clear(); }
  u32 count() const { return static_cast<u32>(nodes_.size()); }
  const Chunk* begin() const { return nodes_.data(); }
  const Chunk* end() const { return nodes_.data() + nodes_.size(); }

 private:
  std::vector<Chunk> nodes_;
};

// The response as it arrived: its chunks, whose bytes the buffer owns.
class QXResponseBuffer {
 public:
  QXResponseBuffer() = default;
  QXResponseBuffer(const QXResponseBuffer&) = delete;
  QXResponseBuffer& operator=(const QXResponseBuffer&) = delete;
  ~QXResponseBuffer() { clear(); }

  u32 total() const { return total_; }
  const QXChunkList& chunks() const { return chunks_; }
  // Takes over the bytes.
  void append(u32 size, std::unique_ptr<u8[]> bytes);
  // Frees every chunk and its bytes; total 0.
  void clear();
  // Copies up to count bytes from the offset on, across chunks; the number copied.
  u32 copyRange(u32 offset, u32 count, u8* out) const;

 private:
  u32 total_ = 0;
  QXChunkList chunks_;
};

class CQXAsyncHttp {
 public:
  virtual ~CQXAsyncHttp() = default;
  virtual i32 connect() = 0;
  virtual i32 disconnect() = 0;
  virtual i32 start(bool secure) = 0;
  virtual i32 cancel() = 0;
  virtual i32 poll() = 0;

  // Each copies the text; none or an empty text clears it. 0, or -9 when out of memory.
  i32 setUrl(const QXChar* text);
  i32 setHeaders(const QXChar* text);
  // The body is sent as the UTF-8 form of the text.
  i32 setPostData(const QXChar* text);
  void setResponseLimit(u32 bytes) { responseLimit_ = bytes; }

  bool busy() const { return busy_ != 0; }
  u32 error() const { return error_; }
  // The status code the server answered, 0 before one arrived.
  u32 statusCode() const { return statusCode_; }
  const QXResponseBuffer& response() const { return response_; }

 protected:
  u8 busy_ = 0;
  u32 error_ = QX_HTTP_OK;
  u32 statusCode_ = 0;
  u32 responseLimit_ = kQXHttpDefaultResponseLimit;
  QXResponseBuffer response_;
  std::optional<QXString> url_;
  std::optional<QXString> headers_;
  std::optional<std::string> body_;
};

class CQXAsyncHttpWin32 : public CQXAsyncHttp {
 public:
  ~CQXAsyncHttpWin32() override;
  i32 connect() override;
  i32 disconnect() override;
  i32 start(bool secure) override;
  i32 cancel() override;
  i32 poll() override;

  u32 state() const { return state_; }

 private:
  void closeHandles();
  void readStep();
  void finish(u32 error, u32 nextState);

  u8 secure_ = 0;
  u32 state_ = 0;
  HANDLE connection_ = nullptr;
  HINTERNET session_ = nullptr;
  HINTERNET server_ = nullptr;
  HINTERNET request_ = nullptr;
};

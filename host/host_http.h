// Our stand-in for wininet and the connection manager, over libcurl. A request never blocks the
// calling thread: sending only queues the transfer, and each InternetQueryDataAvailable drives it one
// step. While nothing new has arrived the query fails with ERROR_IO_PENDING; a transfer that ended
// badly fails it with the reason, once the bytes that did arrive have been read.
#pragma once

#include "host/win_types.h"

using HINTERNET = void*;
using HRESULT = i32;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr u16 INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr u16 INTERNET_DEFAULT_HTTPS_PORT = 443;
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u;
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000u;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000u;

constexpr DWORD ERROR_IO_PENDING = 997;
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_INVALID_OPERATION = 12016;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_SEC_CERT_ERRORS = 12055;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
constexpr DWORD ERROR_HTTP_INVALID_HEADER = 12153;
constexpr DWORD ERROR_HTTP_INVALID_QUERY_REQUEST = 12154;

// The error of the last call that failed on this thread.
DWORD HostInternetLastError();

HINTERNET InternetOpen(const QXChar* agent, DWORD accessType, const QXChar* proxy, const QXChar* proxyBypass,
                       DWORD flags);
// Only remembers the server; nothing is connected until a request is sent.
HINTERNET InternetConnect(HINTERNET session, const QXChar* server, u16 port, const QXChar* user,
                          const QXChar* password, DWORD service, DWORD flags, std::uintptr_t context);
// The verb is "GET" or "POST"; the object name starts with '/'. INTERNET_FLAG_SECURE makes it HTTPS,
// with the server's certificate and name verified.
HINTERNET HttpOpenRequest(HINTERNET connection, const QXChar* verb, const QXChar* objectName, const QXChar* version,
                          const QXChar* referrer, const QXChar* const* acceptTypes, DWORD flags,
                          std::uintptr_t context);
// Headers are lines "Name: value" separated by CR LF; a lone CR or LF, or a line that is no header, is
// refused. headersLength counts characters; 0xFFFFFFFF means the text is zero-terminated.
BOOL HttpSendRequest(HINTERNET request, const QXChar* headers, DWORD headersLength, const void* body,
                     DWORD bodyLength);
BOOL InternetQueryDataAvailable(HINTERNET request, DWORD* bytesAvailable, DWORD flags, std::uintptr_t context);
BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD bytesToRead, DWORD* bytesRead);
// Only the status code as a number is offered.
BOOL HttpQueryInfo(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index);
BOOL InternetCloseHandle(HINTERNET handle);

// Connection manager. On the desktop the network is always there, so a connection is granted at once.
enum class ConnMgrDestination { Internet };
constexpr DWORD CONNMGR_PARAM_GUIDDESTNET = 0x1;
constexpr DWORD CONNMGR_FLAG_PROXY_HTTP = 0x1;
constexpr DWORD CONNMGR_FLAG_PROXY_WAP = 0x2;
constexpr DWORD CONNMGR_FLAG_PROXY_SOCKS4 = 0x4;
constexpr DWORD CONNMGR_FLAG_PROXY_SOCKS5 = 0x8;
constexpr DWORD CONNMGR_PRIORITY_USERINTERACTIVE = 0x8000;
constexpr DWORD CONNMGR_STATUS_CONNECTED = 0x10;

struct CONNMGR_CONNECTIONINFO {
  DWORD params;
  DWORD flags;
  DWORD priority;
  BOOL exclusive;
  BOOL disabled;
  ConnMgrDestination destination;
};

HRESULT ConnMgrEstablishConnectionSync(const CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD timeout,
                                       DWORD* status);
HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG cache);

// Tests point every connection at their own loopback server's port; 0 restores the asked-for ports.
void HostHttpOverridePort(u16 port);

#pragma once
// What one connection may take of the service: time for each stage, and
// the size of what it sends. Nothing a slow or idle client does can hold
// more than these.
#include <chrono>
#include <cstddef>

namespace vantorel::service {

// The TLS handshake and the first request head together.
inline constexpr std::chrono::seconds kHeadDeadline{10};
// A kept-alive connection: the wait for the next request and its head.
inline constexpr std::chrono::seconds kKeepAliveDeadline{10};
// A body gets the floor plus the time its declared size takes at the slowest rate.
inline constexpr std::chrono::seconds kBodyDeadlineFloor{10};
inline constexpr std::size_t kSlowestBodyBytesPerSecond = 128 * 1024;
// Writing a reply, and reading what is left of a refused body before closing.
inline constexpr std::chrono::seconds kWriteDeadline{30};
inline constexpr std::chrono::seconds kDrainDeadline{10};
// Refused bodies read off the wire, all connections together.
inline constexpr std::size_t kDrainBytesPerSecond = 32 * 1024 * 1024;

inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;
inline constexpr std::size_t kMaxHeadLines = 100;

// Request bodies above this size are refused with HTTP 413.
inline constexpr std::size_t kMaxBodyBytes = 10 * 1024 * 1024;
// A body larger than this is read only once the head shows a request the
// service would take (its token, for one): a stranger's megabytes are never read.
inline constexpr std::size_t kUnscreenedBodyBytes = 8 * 1024;
// All bodies being read or waiting for their answer together; beyond it a
// request hears 503 before its body is read.
inline constexpr std::size_t kBodiesInFlightBytes = 64 * 1024 * 1024;

// Threads that carry every connection's reading and writing; waiting
// clients hold none of them.
inline constexpr std::size_t kConnectionThreads = 2;

// At most this many connections, fewer when the open-file limit is lower.
// At the cap a newcomer takes the place of the connection that waited
// longest for its first request head, else of the longest idle one.
inline constexpr std::size_t kMaxOpenConnections = 1000;
// After an accept fails (out of descriptors, mostly), the listener rests
// this long instead of spinning on the same error.
inline constexpr std::chrono::milliseconds kAcceptPause{100};

}  // namespace vantorel::service

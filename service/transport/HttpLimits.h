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

inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;
inline constexpr std::size_t kMaxHeadLines = 100;

// Request bodies above this size are refused with HTTP 413.
inline constexpr std::size_t kMaxBodyBytes = 10 * 1024 * 1024;

// Threads that carry every connection's reading and writing; waiting
// clients hold none of them.
inline constexpr std::size_t kConnectionThreads = 2;

// Connections beyond this are closed as soon as they are accepted.
inline constexpr std::size_t kMaxOpenConnections = 1000;

}  // namespace vantorel::service

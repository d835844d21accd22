// One HttpSession doing 1,000 keep-alive GETs of a 1 KB body and 20 POSTs
// of a 2.7 MB body to a local server, against raw libcurl easy handles
// doing the same in the same run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

#include "net/HttpSession.h"
#include "tests/support/RecordingServer.h"

namespace {

using vantorel::test::RecordingServer;
using vantorel::test::RoutesTo;
using vantorel::test::ScriptedReply;

constexpr int kGets = 1000;
constexpr int kPosts = 20;
// The upload body is 2700 × 1024 = 2,764,800 bytes of one letter; the GET body is 1024 bytes.
const std::string kSmallBody(1024, 's');
const std::string kLargeBody(2700 * 1024, 'p');

// Built once, on first use, and shared by both workloads: "/small" answers with kSmallBody and
// "/upload" with the 2-byte "ok".
RecordingServer& Server() {
  static RecordingServer server(RoutesTo({
      {"/small", ScriptedReply::Ok(kSmallBody)},
      {"/upload", ScriptedReply::Ok("ok")},
  }));
  return server;
}

void SessionWorkload(benchmark::State& state) {
  RecordingServer& server = Server();
  const std::string smallUrl = server.Url("/small");
  const std::string uploadUrl = server.Url("/upload");
  // One session for every request of every iteration, so that later requests can reuse its
  // kept-alive connection.
  vantorel::HttpSession session;
  for (auto _ : state) {
    std::size_t received = 0;
    for (int i = 0; i < kGets; ++i) {
      session.Open("GET", smallUrl);
      session.SendText();
      received += session.GetResponseBytes().size();
    }
    for (int i = 0; i < kPosts; ++i) {
      session.Open("POST", uploadUrl);
      session.SendText(kLargeBody);
      received += session.GetResponseBytes().size();
    }
    // Expected total: 1000 × 1024 + 20 × 2 = 1,024,040 bytes; any shortfall marks the run as an
    // error.
    if (received != kGets * kSmallBody.size() + kPosts * 2) state.SkipWithError("short response");
    // The server's record of requests is cleared with the timer paused, so the clearing stays out
    // of the measured time.
    state.PauseTiming();
    server.ForgetRequests();
    state.ResumeTiming();
  }
}

// libcurl write callback: appends each chunk to the string and returns the full size, since any
// other count makes libcurl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

void RawCurlWorkload(benchmark::State& state) {
  RecordingServer& server = Server();
  const std::string smallUrl = server.Url("/small");
  const std::string uploadUrl = server.Url("/upload");
  // A single easy handle, reused for every transfer, so libcurl can keep its connection alive like
  // the session.
  CURL* easy = curl_easy_init();
  std::string body;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Without this libcurl waits for a "100 Continue" before each large upload;
  // the session never asks for one.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  for (auto _ : state) {
    std::size_t received = 0;
    for (int i = 0; i < kGets; ++i) {
      body.clear();
      // Setting POSTFIELDS switches the handle to POST, so each GET must switch it back.
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      curl_easy_setopt(easy, CURLOPT_URL, smallUrl.c_str());
      curl_easy_perform(easy);
      received += body.size();
    }
    for (int i = 0; i < kPosts; ++i) {
      body.clear();
      curl_easy_setopt(easy, CURLOPT_URL, uploadUrl.c_str());
      // The size is given explicitly so libcurl does not measure the body with strlen; POSTFIELDS
      // does not copy, and kLargeBody outlives every transfer.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(kLargeBody.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kLargeBody.data());
      curl_easy_perform(easy);
      received += body.size();
    }
    if (received != kGets * kSmallBody.size() + kPosts * 2) state.SkipWithError("short response");
    state.PauseTiming();
    server.ForgetRequests();
    state.ResumeTiming();
  }
  // The handle is cleaned up before the header list it refers to is freed.
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
}

BENCHMARK(RawCurlWorkload)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SessionWorkload)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// Feeds arbitrary response headers, jars, cookie lists and URLs to the
// Set-Cookie scan, the cookie jar operations, the header lookups and the
// redirect location, and checks the properties every result must keep.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "base/TextOps.h"
#include "net/CookieJar.h"
#include "net/CookieText.h"
#include "net/RedirectLocation.h"
#include "net/ResponseHeaderLookup.h"
#include "net/SetCookieScan.h"
#include "net/SystemCookieText.h"

using namespace vantorel;

namespace {

// Aborting makes libFuzzer report a crash and keep the input that caused it, so each failed
// property becomes a saved reproducer.
void Check(bool ok) {
  if (!ok) std::abort();
}

// The jar operations take the jar's length as a separate 32-bit count that they must update; this
// checks the count still equals the string's size after each edit.
bool LengthKept(const Text& jar, std::int32_t jarLength) {
  return jarLength == static_cast<std::int32_t>(jar.size());
}

void ScanAndLookups(const Text& headers, const Text& name, bool ignoreEmptyCookies) {
  const std::vector<Text> anyCase = ScanSetCookiePairs(headers, LaterSetCookies::IgnoreCase);
  const std::vector<Text> exactCase = ScanSetCookiePairs(headers, LaterSetCookies::ExactCase);
  // Only the count is compared: the case-exact scan must never find more pairs than the one that
  // ignores case.
  Check(exactCase.size() <= anyCase.size());
  // A pair ends with its ";" and never takes a line end (nor the next
  // header line) with it.
  for (const Text& pair : anyCase) {
    Check(!pair.empty() && pair.back() == ';');
    Check(pair.find_first_of("\r\n") == Text::npos);
  }

  // Each pair that is not a deletion is followed by one space, and the last two characters (the
  // final ";" and its space) are cut off. Example: pairs "a=1;" and "b=2;" give "a=1; b=2; ", and
  // Left(…, 8) leaves "a=1; b=2".
  Text expected;
  for (const Text& pair : anyCase)
    if (!IsDeletedPair(pair)) expected += pair + " ";
  Check(ResponseCookiesText(headers) == Left(expected, static_cast<int>(expected.size()) - 2));

  // No stored cookie name may contain "=", whatever the headers hold.
  for (const CookieAssignment& cookie : ResponseCookiesForStore(headers, ignoreEmptyCookies)) {
    Check(Find(cookie.name, "=") == -1);
  }
  // The result is not checked; the call only has to return without crashing.
  ResponseHeaderValue(headers, name);
  const Text cookie = ResponseCookieValue(headers, name);
  Check(cookie.find_first_of(";\r\n") == Text::npos);
}

// The jar is taken by value, so every operation below edits this copy in turn, and each one starts
// from what the previous one left.
void JarOperations(Text jar, const Text& headers, const Text& list, const Text& name, bool ignoreEmptyCookies) {
  auto jarLength = static_cast<std::int32_t>(jar.size());
  const bool jarHadLineEnd = jar.find_first_of("\r\n") != Text::npos;
  MergeResponseCookiesIntoJar(jar, jarLength, headers, ignoreEmptyCookies);
  Check(LengthKept(jar, jarLength));
  // Whatever goes out as the Cookie header line came from the response's pairs.
  Check(jarHadLineEnd || jar.find_first_of("\r\n") == Text::npos);
  // The header line is "Cookie:" followed directly by the jar's cookie list, with nothing added
  // between them.
  Check(JarCookieHeader(jar) == "Cookie:" + JarCookies(jar));

  // The value stops at a ";"; with its name in front it may hold one.
  Check(Find(JarCookie(jar, name), ";") == -1);
  // This form's result is not checked; it only has to run.
  JarCookie(jar, name, true);

  const Text beforeMerge = jar;
  // A merge that reports failure must leave the jar exactly as it was; a successful one is checked
  // only for its length count.
  if (!MergeJarCookies(jar, jarLength, list)) Check(jar == beforeMerge);
  Check(LengthKept(jar, jarLength));

  const Text beforeRemove = jar;
  const bool removed = RemoveJarCookies(jar, jarLength, list);
  // A removal that reports success must shorten the jar; one that reports nothing removed must
  // change nothing.
  Check(removed ? jar.size() < beforeRemove.size() : jar == beforeRemove);
  Check(LengthKept(jar, jarLength));

  // Replacing returns the list it was given, and the jar must then start with the two characters
  // of kEmptyCookieJar.
  Check(ReplaceJarCookies(jar, jarLength, list) == list);
  Check(LengthKept(jar, jarLength) && Left(jar, 2) == kEmptyCookieJar);
  for (const CookieAssignment& cookie : CookieListAssignments(list)) Check(Find(cookie.name, "=") == -1);
}

void Redirect(const Text& headers, const Text& url, int scheme, int port, int cookieMode, int redirectCount) {
  const Text location = FindRedirectLocation(headers);
  // The location found must carry no surrounding blanks and no line break.
  Check(location == Trim(location));
  Check(Find(location, "\r\n") == -1);

  const CurrentRequest request{url, scheme, "host", port};
  const Text absolute = RedirectLocation(headers, true, request);
  // The absolute form is empty exactly when no location was found.
  Check(absolute.empty() == location.empty());

  std::int32_t count = redirectCount;
  // When the redirect is followed, the count must have been raised into 1..kMaxRedirectsInARow.
  // When it is refused with a non-zero cookie mode, the count must be reset to 0; with mode 0 the
  // count is not checked.
  if (ShouldFollowRedirect(cookieMode, 0, absolute, count)) {
    Check(count >= 1 && count <= kMaxRedirectsInARow);
    Check(!absolute.empty());
  } else if (cookieMode != 0) {
    Check(count == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Values are taken in a fixed order, and the headers take whatever bytes remain. Changing this
  // order changes what every saved corpus input means.
  FuzzedDataProvider input(data, size);
  const bool ignoreEmptyCookies = input.ConsumeBool();
  const int scheme = input.ConsumeIntegralInRange(1, 2);
  const int port = input.ConsumeIntegralInRange(0, 65535);
  const int cookieMode = input.ConsumeIntegralInRange(0, 2);
  const int redirectCount = input.ConsumeIntegralInRange(0, kMaxRedirectsInARow);
  const Text name = input.ConsumeRandomLengthString(64);
  const Text jar = input.ConsumeRandomLengthString(512);
  const Text list = input.ConsumeRandomLengthString(512);
  const Text url = input.ConsumeRandomLengthString(256);
  const Text headers = input.ConsumeRemainingBytesAsString();

  ScanAndLookups(headers, name, ignoreEmptyCookies);
  JarOperations(jar, headers, list, name, ignoreEmptyCookies);
  Redirect(headers, url, scheme, port, cookieMode, redirectCount);
  return 0;
}

#pragma once
// Reading a query's rows through COPY ... TO STDOUT (FORMAT binary): one
// stream instead of a result held whole, for loading large tables.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "service/store/postgresql/PgConnection.h"

namespace vantorel::service {

// Each row's fields (empty for NULL) go to `row`; the views last for the
// call only. False when the copy failed or its stream was malformed.
bool CopyRowsOut(PgConnection& connection, const char* copySql,
                 const std::function<void(const std::vector<std::string_view>& fields)>& row);

// The binary COPY stream taken apart, fed in pieces of any size.
class BinaryCopyParser {
 public:
  explicit BinaryCopyParser(std::function<void(const std::vector<std::string_view>&)> row) : row_(std::move(row)) {}

  // False once the stream is malformed.
  bool Feed(std::string_view piece);
  // True when the stream ended with its trailer, nothing after it, and was whole.
  bool finished() const { return finished_ && pending_.empty() && !broken_; }

 private:
  // Takes what it can of `data`; how many bytes it took, or npos when malformed.
  std::size_t Parse(std::string_view data);
  std::size_t ParseRow(std::string_view data);

  std::function<void(const std::vector<std::string_view>&)> row_;
  std::string pending_;
  std::vector<std::string_view> fields_;
  bool headerRead_ = false;
  bool finished_ = false;
  bool broken_ = false;
};

}  // namespace vantorel::service

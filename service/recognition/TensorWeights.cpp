/*
 * Reads a net's weights described by a JSON manifest. The manifest lists groups, and each group
 * names binary files that are joined in order into one blob. Each group also lists its weights,
 * which lie back to back in that blob starting at offset 0. Every weight is decoded into floats
 * and stored under its name with its shape; Find later looks a weight up by name and exact shape.
 */
#include "TensorWeights.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "base/FileReading.h"

namespace vantorel::service {
namespace {

static_assert(std::endian::native == std::endian::little, "weights are stored little-endian");

using Json = nlohmann::json;

// The member called `name`; null when there is none or `value` is no object.
const Json& Member(const Json& value, const char* name) {
  // A shared null value, so lookups can be chained without checks.
  static const Json kNone;
  if (!value.is_object()) return kNone;
  const auto found = value.find(name);
  return found == value.end() ? kNone : *found;
}

// The items of an array; nothing for any other value.
const Json::array_t& Items(const Json& value) {
  static const Json::array_t kNone;
  return value.is_array() ? value.get_ref<const Json::array_t&>() : kNone;
}

std::string Text(const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

std::optional<std::vector<int>> ReadShape(const Json& shape) {
  if (!shape.is_array()) return std::nullopt;
  std::vector<int> dims;
  for (const Json& dim : Items(shape)) {
    const double size = dim.is_number() ? dim.get<double>() : 0;
    // Each dimension must be a whole number from 1 to 2^20; an empty shape array is accepted and
    // holds one value.
    if (size <= 0 || size > (1 << 20) || size != std::floor(size)) return std::nullopt;
    dims.push_back(static_cast<int>(size));
  }
  return dims;
}

std::size_t ElementCount(const std::vector<int>& shape) {
  std::size_t count = 1;
  for (int dim : shape) count *= static_cast<std::size_t>(dim);
  return count;
}

// Values are either plain float32 or int32, or integers q standing for
// q * scale + min.
struct Encoding {
  std::size_t bytesPerValue = 4;
  bool integer = false;
  bool quantized = false;
  float scale = 1;
  float min = 0;
};

std::optional<Encoding> ReadEncoding(const Json& weight) {
  const std::string valueType = Text(Member(weight, "dtype"));
  if (valueType != "float32" && valueType != "int32") return std::nullopt;
  const Json& quantization = Member(weight, "quantization");
  // Unquantized values take 4 bytes each, either float32 or int32.
  if (quantization.is_null()) return Encoding{4, valueType == "int32"};
  const std::string type = Text(Member(quantization, "dtype"));
  if (type != "uint8" && type != "uint16") return std::nullopt;
  const Json& scale = Member(quantization, "scale");
  const Json& min = Member(quantization, "min");
  if (!scale.is_number() || !min.is_number()) return std::nullopt;
  // Quantized values are always decoded as floats, whatever the declared type.
  return Encoding{type == "uint8" ? 1u : 2u, false, true, scale.get<float>(), min.get<float>()};
}

std::vector<float> Decode(const std::uint8_t* data, std::size_t count, const Encoding& encoding) {
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* at = data + i * encoding.bytesPerValue;
    if (encoding.integer) {
      std::int32_t integer;
      std::memcpy(&integer, at, sizeof integer);
      values[i] = static_cast<float>(integer);
    } else if (!encoding.quantized) {
      std::memcpy(&values[i], at, sizeof(float));
    } else {
      // uint16 values are little-endian; with uint8, q = 200, scale 0.01 and min -1 give 1.0.
      const unsigned q = encoding.bytesPerValue == 1 ? at[0] : at[0] | (at[1] << 8);
      values[i] = static_cast<float>(q) * encoding.scale + encoding.min;
    }
  }
  return values;
}

}  // namespace

std::optional<TensorWeights> TensorWeights::Load(const std::string& modelDir, const std::string& netName) {
  const auto manifestText = ReadWholeFile(modelDir + "/" + netName + "-weights_manifest.json");
  if (!manifestText) return std::nullopt;
  // Malformed JSON yields a discarded value rather than an exception, and that fails the array
  // check.
  const Json manifest = Json::parse(*manifestText, nullptr, /*allow_exceptions=*/false);
  if (!manifest.is_array()) return std::nullopt;

  TensorWeights weights;
  for (const Json& group : Items(manifest)) {
    std::string blob;
    for (const Json& path : Items(Member(group, "paths"))) {
      const std::string name = Text(path);
      // Names containing '/' are refused, so only files directly in `modelDir` are read.
      if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
      const auto part = ReadWholeFile(modelDir + "/" + name);
      if (!part) return std::nullopt;
      blob += *part;
    }
    std::size_t offset = 0;
    for (const Json& weight : Items(Member(group, "weights"))) {
      const auto shape = ReadShape(Member(weight, "shape"));
      const auto encoding = ReadEncoding(weight);
      if (!shape || !encoding) return std::nullopt;
      const std::size_t count = ElementCount(*shape);
      const std::size_t bytes = count * encoding->bytesPerValue;
      // `offset` never passes the blob's size, because each weight is checked before it advances,
      // so the subtraction cannot wrap; bytes past the last weight are ignored.
      if (bytes > blob.size() - offset) return std::nullopt;
      const auto* data = reinterpret_cast<const std::uint8_t*>(blob.data()) + offset;
      // A weight whose name is already stored replaces the earlier one.
      weights.tensors_[Text(Member(weight, "name"))] = {*shape, Decode(data, count, *encoding)};
      offset += bytes;
    }
  }
  return weights;
}

const WeightTensor* TensorWeights::Find(const std::string& name, const std::vector<int>& shape) const {
  const auto found = tensors_.find(name);
  // The pointer stays valid as long as this object lives and its map is unchanged.
  if (found == tensors_.end() || found->second.shape != shape) return nullptr;
  return &found->second;
}

}  // namespace vantorel::service

/*
 * Writes a zip of deflated entries straight to a file, with every entry in zip64 form, so no size
 * has to be known before its data. Open comes first, then for each entry Begin and its Add calls,
 * then Commit; Begin and Commit finish the entry before them through End. Data passes from Add
 * through Deflate's buffer to file_, while written_ counts the appended bytes and so supplies the
 * offsets. After a failure failed_ makes the later steps return false, leaving the first error
 * text as it was.
 */
#include "meshfiles/ZipWriter.h"

#include <zlib.h>

#include <climits>

namespace vw {

namespace {

constexpr uint16_t kVersion = 45;  // zip64
// Fills a 32-bit size or offset field to send readers to the 64-bit value in the zip64 record.
constexpr uint32_t kFull = 0xFFFFFFFF;
constexpr size_t kOutput = 1 << 18;

// Builds records low byte first, whatever the machine's order: U32(0x04034B50) appends 50 4B 03
// 04. The calls chain in the order of the fields.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& U16(uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
    return *this;
  }
  Bytes& U32(uint32_t x) { return U16(x & 0xFFFF).U16(x >> 16); }
  Bytes& U64(uint64_t x) { return U32(static_cast<uint32_t>(x)).U32(static_cast<uint32_t>(x >> 32)); }
  Bytes& Text(const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
};

// Signature up to the CRC, the same in the local header and the central directory (where it
// follows the made-by version): needed version, flags, deflate, zero time and date.
Bytes& Common(Bytes& b) { return b.U16(kVersion).U16(0).U16(8).U16(0).U16(0); }

}  // namespace

struct ZipWriter::Stream {
  z_stream z{};
  std::vector<uint8_t> out = std::vector<uint8_t>(kOutput);
  bool open = false;
  ~Stream() {
    // Only a stream that deflateInit2 accepted may be ended.
    if (open) deflateEnd(&z);
  }
};

// Defined here because unique_ptr needs the complete Stream to delete it.
ZipWriter::ZipWriter() = default;
ZipWriter::~ZipWriter() = default;

bool ZipWriter::Open(const std::string& path, std::string* error) {
  failed_ = !file_.Open(path, error);
  return !failed_;
}

bool ZipWriter::Put(const std::vector<uint8_t>& bytes, std::string* error) {
  if (failed_ || !file_.Write(bytes.data(), bytes.size(), error)) return !(failed_ = true);
  written_ += bytes.size();
  return true;
}

bool ZipWriter::Begin(const std::string& name, std::string* error) {
  if (stream_ && !End(error)) return false;
  if (failed_) return false;
  // The offset is taken before the header is put, so it points at the signature. A CRC of 0 is
  // that of no data, the right start for combining.
  entries_.push_back({name, written_, 0, 0, 0});
  // The CRC and the sizes are patched in by End.
  Bytes b;
  Common(b.U32(0x04034B50)).U32(0).U32(kFull).U32(kFull).U16(static_cast<uint32_t>(name.size())).U16(20);
  // The zip64 extra field: id 1, then 16 bytes for the two sizes, 20 with its own 4-byte head.
  b.Text(name).U16(1).U16(16).U64(0).U64(0);
  stream_ = std::make_unique<Stream>();
  // Negative window bits give raw deflate without zlib's header and trailer, as zip requires;
  // level 1 favours speed.
  if (deflateInit2(&stream_->z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    if (error) *error = "cannot start the compression";
    failed_ = true;
    return false;
  }
  stream_->open = true;
  return Put(b.v, error);
}

bool ZipWriter::Deflate(std::string_view data, bool finish, std::string* error) {
  z_stream& z = stream_->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  size_t left = data.size();
  for (;;) {
    // avail_in is a uInt, so longer data goes in by pieces, and only the last may carry Z_FINISH.
    const auto chunk = static_cast<uInt>(std::min<size_t>(left, UINT_MAX));
    z.avail_in = chunk;
    left -= chunk;
    const int flush = finish && left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int status = Z_OK;
    do {
      z.next_out = stream_->out.data();
      z.avail_out = static_cast<uInt>(stream_->out.size());
      status = deflate(&z, flush);
      const size_t made = stream_->out.size() - z.avail_out;
      if (made > 0) {
        if (!file_.Write(stream_->out.data(), made, error)) return !(failed_ = true);
        written_ += made;
        entries_.back().packed += made;
      }
    } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    if (left == 0) return true;
  }
}

bool ZipWriter::Add(std::string_view data, uint32_t crc, std::string* error) {
  if (failed_ || !stream_) return false;
  Entry& e = entries_.back();
  // Joins the CRCs without reading the data again, so callers can compute theirs on other threads;
  // pieces must still be added in order.
  e.crc = static_cast<uint32_t>(crc32_combine(e.crc, crc, static_cast<z_off_t>(data.size())));
  e.size += data.size();
  return Deflate(data, false, error);
}

bool ZipWriter::Add(std::string_view data, std::string* error) {
  return Add(data,
             static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size())),
             error);
}

bool ZipWriter::End(std::string* error) {
  if (failed_ || !Deflate({}, true, error)) return false;
  stream_.reset();
  const Entry& e = entries_.back();
  Bytes crc, sizes;
  crc.U32(e.crc);
  sizes.U64(e.size).U64(e.packed);
  // The CRC lies 14 bytes into the local header. The sizes follow the 30 fixed bytes, the name and
  // the extra field's 4-byte head: at 50 for a 16-letter name. WriteAt fills reserved bytes, so
  // written_ stays.
  if (!file_.WriteAt(e.offset + 14, crc.v.data(), crc.v.size(), error) ||
      !file_.WriteAt(e.offset + 30 + e.name.size() + 4, sizes.v.data(), sizes.v.size(), error))
    return !(failed_ = true);
  return true;
}

bool ZipWriter::Commit(std::string* error) {
  if (stream_ && !End(error)) return false;
  if (failed_) return false;
  const uint64_t directory = written_;
  Bytes b;
  for (const Entry& e : entries_) {
    Common(b.U32(0x02014B50).U16(kVersion)).U32(e.crc).U32(kFull).U32(kFull);
    b.U16(static_cast<uint32_t>(e.name.size())).U16(28).U16(0).U16(0).U16(0).U32(0x80).U32(kFull);
    // Here the extra field also holds the local header's offset, hence 24 bytes, or 28 with its
    // head.
    b.Text(e.name).U16(1).U16(24).U64(e.size).U64(e.packed).U64(e.offset);
  }
  const uint64_t directorySize = b.v.size(), end64 = directory + directorySize;
  const auto count = static_cast<uint32_t>(entries_.size());
  // The zip64 end record; 44 counts the bytes after this length field.
  b.U32(0x06064B50).U64(44).U16(kVersion).U16(kVersion).U32(0).U32(0).U64(count).U64(count);
  b.U64(directorySize).U64(directory);
  // The locator gives the position of that record, which readers reach from the plain end record
  // below.
  b.U32(0x07064B50).U32(0).U64(end64).U32(1);
  b.U32(0x06054B50).U16(0).U16(0).U16(count).U16(count).U32(static_cast<uint32_t>(directorySize)).U32(kFull);
  b.U16(0);
  if (!Put(b.v, error)) return false;
  if (!file_.Commit(error)) return !(failed_ = true);
  return true;
}

}  // namespace vw

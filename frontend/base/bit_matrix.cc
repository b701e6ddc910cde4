/*
 * Implements a packed bit matrix whose single-bit operations find their byte and mask through
 * byteOf and maskOf. With a stride of 2, point (10, 2) is bit 2 of byte 2 * 2 + 10 / 8 = 5.
 * Whole-matrix operations work on bytes, and the owning flag decides whether they are freed.
 */
#include "frontend/base/bit_matrix.h"

#include <cstdio>
#include <cstring>

#include "frontend/base/exceptions.h"
#include "frontend/base/serial_stream.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "bit2d";

// Counts divisions by ten: 120, 12, 1 gives 3.
int digitCount(int value) {
  xassert(value > 0);
  int digits = 0;
  for (; value > 0; value /= 10) digits++;
  return digits;
}

}  // namespace

BitMatrix::BitMatrix(BitPoint sz) : data(nullptr), owning(true), size(sz), stride(0) {
  xassert(size.x > 0 && size.y > 0);
  // Rounds up to whole bytes, so 10 columns take 2.
  stride = (size.x + 7) / 8;
  data = new std::uint8_t[size.y * stride];
}

BitMatrix::BitMatrix(std::uint8_t* d, BitPoint sz, int st)
    : data(d), owning(false), size(sz), stride(st) {}

BitMatrix::BitMatrix() : data(nullptr), owning(true), size{0, 0}, stride(0) {}

// The copy owns its bytes even when the source only wraps them, and keeps the source's stride.
BitMatrix::BitMatrix(const BitMatrix& other)
    : data(nullptr), owning(true), size(other.size), stride(other.stride) {
  const int bytes = size.y * stride;
  if (bytes > 0) {
    data = new std::uint8_t[bytes];
    std::memcpy(data, other.data, bytes);
  }
}

BitMatrix& BitMatrix::operator=(const BitMatrix& other) {
  if (this != &other) {
    xassert(size == other.size);
    // Goes row by row because equal sizes may come with different strides; bytes beyond a row's
    // used part stay untouched.
    for (int y = 0; y < size.y; y++) {
      std::memcpy(data + y * stride, other.data + y * other.stride, (size.x + 7) / 8);
    }
  }
  return *this;
}

BitMatrix::~BitMatrix() {
  if (owning) delete[] data;
}

bool BitMatrix::operator==(const BitMatrix& other) const {
  if (!(size == other.size)) return false;
  for (int y = 0; y < size.y; y++) {
    if (std::memcmp(data + y * stride, other.data + y * other.stride, (size.x + 7) / 8) != 0) {
      return false;
    }
  }
  return true;
}

void BitMatrix::setall(bool bit) { std::memset(data, bit ? 0xFF : 0x00, size.y * stride); }

bool BitMatrix::get(BitPoint p) const {
  xassert(okpt(p));
  return (byteOf(p) & maskOf(p)) != 0;
}

void BitMatrix::set(BitPoint p) {
  xassert(okpt(p));
  byteOf(p) |= maskOf(p);
}

void BitMatrix::reset(BitPoint p) {
  xassert(okpt(p));
  byteOf(p) &= static_cast<std::uint8_t>(~maskOf(p));
}

void BitMatrix::setto(BitPoint p, bool bit) {
  if (bit) {
    set(p);
  } else {
    reset(p);
  }
}

void BitMatrix::toggle(BitPoint p) {
  xassert(okpt(p));
  byteOf(p) ^= maskOf(p);
}

bool BitMatrix::testAndSet(BitPoint p) {
  const bool previous = (byteOf(p) & maskOf(p)) != 0;
  byteOf(p) |= maskOf(p);
  return previous;
}

void BitMatrix::print() const {
  const int w1 = digitCount(size.y - 1);
  const int w2 = digitCount(size.x - 1);
  // The three blanks match the width of " [ " in the rows below, which keeps the column indices
  // aligned.
  std::printf("%*s   ", w1, "");
  for (int x = 0; x < size.x; x++) std::printf("%*d ", w2, x);
  std::printf("\n");
  for (int y = 0; y < size.y; y++) {
    std::printf("%*d [ ", w1, y);
    for (int x = 0; x < size.x; x++) std::printf("%*s ", w2, get(BitPoint{x, y}) ? "1" : ".");
    std::printf("]\n");
  }
}

// One routine serves both directions, so the order of x, y, stride and bytes is the same for each.
void BitMatrix::xfer(SerialStream& stream) {
  std::int32_t x = size.x;
  std::int32_t y = size.y;
  std::int32_t st = stride;
  stream.xferInt32(x);
  stream.xferInt32(y);
  stream.xferInt32(st);
  if (stream.reading()) {
    // Checked before the old bytes are released. A stride above the minimum is accepted, since a
    // wrapped matrix may have been written with one.
    xassert(x > 0 && y > 0 && st >= (x + 7) / 8);
    if (owning) delete[] data;
    size = BitPoint{x, y};
    stride = st;
    data = new std::uint8_t[y * st];
    // A matrix that wrapped external bytes leaves them alone and owns its new ones.
    owning = true;
  }
  stream.xferBytes(data, size.y * stride);
}

}  // namespace norba

// A two-dimensional matrix of bits, x columns by y rows, stored row by row
// with (x + 7) / 8 bytes per row, least significant bit first. A matrix owns
// its bytes unless it wraps external ones.
#ifndef NORBA_FRONTEND_BASE_BIT_MATRIX_H
#define NORBA_FRONTEND_BASE_BIT_MATRIX_H

#include <cstdint>

namespace norba {

class SerialStream;

struct BitPoint {
  int x;
  int y;
  bool operator==(const BitPoint& other) const { return x == other.x && y == other.y; }
};

class BitMatrix {
 public:
  // Owned bytes, not cleared: call setall before reading.
  explicit BitMatrix(BitPoint size);
  // Wraps `data` (rows of `stride` bytes) without owning it; it must outlive
  // the matrix.
  BitMatrix(std::uint8_t* data, BitPoint size, int stride);
  // An empty matrix that owns what xfer reads into it.
  BitMatrix();
  BitMatrix(const BitMatrix& other);
  // Sizes must be equal.
  BitMatrix& operator=(const BitMatrix& other);
  ~BitMatrix();

  bool operator==(const BitMatrix& other) const;

  BitPoint getSize() const { return size; }
  void setall(bool bit);
  bool get(BitPoint p) const;
  void set(BitPoint p);
  void reset(BitPoint p);
  void setto(BitPoint p, bool bit);
  void toggle(BitPoint p);
  // Sets the bit and returns its previous value; the point is not checked.
  bool testAndSet(BitPoint p);

  // Writes column indices and one row per line ("1" or "." per bit).
  void print() const;
  void xfer(SerialStream& stream);

 private:
  std::uint8_t* data;
  bool owning;
  BitPoint size;
  int stride;

  bool okpt(BitPoint p) const { return 0 <= p.x && p.x < size.x && 0 <= p.y && p.y < size.y; }
  std::uint8_t& byteOf(BitPoint p) const { return data[p.y * stride + p.x / 8]; }
  static std::uint8_t maskOf(BitPoint p) { return static_cast<std::uint8_t>(1u << (p.x % 8)); }
};

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_BIT_MATRIX_H

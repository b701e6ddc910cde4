// Base of every IR object: a process-wide identifier and a print operation.
// Heap objects are made and owned by DVIR::Factory (factory.h); scoped objects
// (drivers, handles, link tables) take identifiers the same way but live on
// their caller's frame.
#ifndef DORVA_ENGINE_IR_OBJECT_H
#define DORVA_ENGINE_IR_OBJECT_H

#include <cstdint>
#include <iosfwd>
#include <string>

namespace DVIR {

// The process-wide identifier counter: zero at load, never reset or
// decremented. Every construction increments it and takes the new value.
extern std::uint64_t objectIdCounter;

class Object {
 public:
  Object();
  // A plain copy keeps its source's identifier.
  Object(const Object& other) = default;
  // Assignment leaves the target's identifier unchanged.
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  // Writes the object's printed form; no line end of its own.
  virtual void print(std::ostream& out) const = 0;

  std::uint64_t id() const { return word_ >> kBesideBits; }

 protected:
  // Takes the next identifier, with sixteen bits kept beside it for a
  // derived class's value fixed at construction (LObject's kind), so that
  // the value takes no word of its own. A copy takes them with the
  // identifier; the default constructor leaves them zero.
  explicit Object(std::uint16_t beside);
  std::uint16_t besideId() const { return static_cast<std::uint16_t>(word_); }
  void setBesideId(std::uint16_t value) { word_ = (word_ & ~std::uint64_t{0xFFFF}) | value; }

 private:
  static constexpr unsigned kBesideBits = 16;
  // The identifier in the upper 48 bits (far more objects than a process
  // can hold), the bits beside it in the lower 16.
  std::uint64_t word_;
};

// The object's identifier; 0 for null, below every object's.
inline std::uint64_t idOf(const Object* object) { return object != nullptr ? object->id() : 0; }

// A mix of two numbers (identifiers or addresses) into one, for the hash
// tables and hashed priorities keyed by pairs of them.
inline std::uint64_t mixPair(std::uint64_t first, std::uint64_t second) {
  std::uint64_t mixed = first * 0x9E3779B97F4A7C15ULL ^ (second + 0x632BE59BD9B4E019ULL);
  mixed ^= mixed >> 31;
  mixed *= 0xBF58476D1CE4E5B9ULL;
  mixed ^= mixed >> 29;
  return mixed;
}

// Orders objects by identifier, null first: the order of every map and set
// keyed by IR objects, so that two runs on one input list them alike.
struct ObjectIdLess {
  bool operator()(const Object* left, const Object* right) const {
    return idOf(left) < idOf(right);
  }
};

// Stream insertion of an object pointer: "unknown obj" for null, otherwise
// the object's print.
std::ostream& printObject(std::ostream& out, const Object* object);
std::ostream& operator<<(std::ostream& out, const Object* object);

// Truncates or creates the named file and writes printObject of the object
// into it. A file that cannot be opened is silently skipped.
void writeObjectToFile(const std::string& fileName, const Object* object);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_OBJECT_H

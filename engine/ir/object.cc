/*
 * Numbers each constructed object from one shared counter and sends both streaming and file output
 * of an object pointer through printObject, which handles null.
 */
#include "engine/ir/object.h"

#include <fstream>
#include <ostream>

namespace DVIR {

std::uint64_t objectIdCounter = 0;

// The counter is raised before it is read, so the first object gets 1 and 0 stays for null, as
// idOf returns.
Object::Object() : word_(++objectIdCounter << kBesideBits) {}

Object::Object(std::uint16_t beside) : word_((++objectIdCounter << kBesideBits) | beside) {}

Object::~Object() = default;

std::ostream& printObject(std::ostream& out, const Object* object) {
  if (object == nullptr) {
    out << "unknown obj";
  } else {
    object->print(out);
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const Object* object) {
  return printObject(out, object);
}

void writeObjectToFile(const std::string& fileName, const Object* object) {
  std::ofstream file(fileName, std::ios::out | std::ios::trunc);
  if (!file) return;
  printObject(file, object);
}

}  // namespace DVIR

/*
 * Implements the array values exchanged with host functions: texts, numbers, logicals, cells,
 * structs and objects in one type whose classID tells which storage counts. Text sits in the array
 * itself, the other contents in a Held part made on first use. The creating functions return a
 * heap array that the caller owns until it destroys it or gives it to a cell or struct field,
 * which then owns it. The readers check class and index and answer a mismatch with null, zero or
 * -1 rather than an error. Struct and object members lie in one flat list, element by element, so
 * its layout depends on the number of fields.
 */
#include "host/include/qz_array.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>

namespace {

// Two dimensions are the usual case and skip the general product. Sizes 2, 3 and 4 give 24; a zero
// among them makes the array empty.
std::size_t elementCount(const qzDims& dims) {
  if (dims.size() == 2) return dims[0] * dims[1];
  return std::accumulate(dims.begin(), dims.end(), std::size_t{1}, std::multiplies<std::size_t>());
}

// The field's number, or -1; the exported lookup's body, which calls
// within the library use directly.
int fieldNumber(const qzArray* array, const char* name) {
  // Field names are short: compared in place rather than by a library call.
  const std::vector<std::string>& names = array->fieldNames();
  for (std::size_t f = 0; f < names.size(); ++f) {
    const char* known = names[f].c_str();
    const char* asked = name;
    while (*known != '\0' && *known == *asked) {
      ++known;
      ++asked;
    }
    // The loop stops at the first difference or at the end of the known name, so equality here
    // means that both ended together. Known "ab" against asked "abc" stops at '\0' and 'c' and
    // does not match. The comparison is case-sensitive, and name must not be null; callers check
    // that first.
    if (*known == *asked) return static_cast<int>(f);
  }
  return -1;
}

// Elements start as zeros, null characters or empty cells. Structs and objects get no members
// here, because their number also depends on the field names; makeFieldArray() adds them.
qzArray* makeArray(qzClassID classID, const qzDims& dims) {
  // Default-initialised: the members' own initialisers are all it needs.
  auto* array = new qzArray;
  array->classID = classID;
  array->dims = dims;
  const std::size_t count = elementCount(array->dims);
  switch (classID) {
    case qzCHAR_CLASS: array->chars.assign(count, '\0'); break;
    case qzDOUBLE_CLASS: array->real().assign(count, 0.0); break;
    case qzLOGICAL_CLASS: array->logicals().assign(count, 0); break;
    case qzINT32_CLASS: array->ints().assign(count, 0); break;
    case qzCELL_CLASS: array->members().resize(count); break;
    default: break;
  }
  return array;
}

qzArray* makeFieldArray(qzClassID classID, std::size_t ndim, const std::size_t* dims, int nfields,
                        const char** names) {
  qzArray* array = makeArray(classID, qzDims(dims, ndim));
  // The names first, the members once: adding field by field would widen
  // every element per name.
  for (int f = 0; f < nfields; ++f) {
    // Null and repeated names are skipped, so a field's number can be lower than its place in the
    // list: "a", "a", "b" gives a the number 0 and b the number 1.
    if (names[f] != nullptr && fieldNumber(array, names[f]) < 0) array->fieldNames().emplace_back(names[f]);
  }
  // One empty slot per element and field: three elements with two fields make six slots, which
  // read as null until they are set.
  array->members().resize(elementCount(array->dims) * array->fieldNames().size());
  return array;
}

// Accepts null, so callers can use it as their null check too.
bool hasFields(const qzArray* array) {
  return array != nullptr && (array->classID == qzSTRUCT_CLASS || array->classID == qzOBJECT_CLASS);
}

// An element's fields lie together: with three fields, field 1 of element 2 is slot 2 * 3 + 1 = 7.
// Adding a field changes the stride, so a slot computed before that no longer fits.
std::size_t memberSlot(const qzArray* array, std::size_t index, int field) {
  return index * array->fieldNames().size() + static_cast<std::size_t>(field);
}

}  // namespace

// Up to two sizes are kept inline, so an ordinary matrix needs no extra allocation; more go into a
// heap array that this object owns. At least two sizes exist in either case, which qzGetM() and
// qzGetN() build on.
qzDims::qzDims(const std::size_t* sizes, std::size_t count) {
  if (count > 2) {
    heap_ = new std::size_t[count];
    std::copy(sizes, sizes + count, heap_);
    count_ = count;
    return;
  }
  // Fewer than two sizes are padded as a column: none gives 0 x 0, one n x 1.
  if (count >= 1) inline_[0] = sizes[0];
  inline_[1] = count == 2 ? sizes[1] : count == 1 ? 1 : 0;
}

// Leaves the target with its own sizes, inline or on the heap, whichever form it had before.
qzDims& qzDims::operator=(const qzDims& other) {
  if (this == &other) return *this;
  if (other.count_ == 2) {
    delete[] heap_;
    heap_ = nullptr;
    inline_[0] = other.inline_[0];
    inline_[1] = other.inline_[1];
    count_ = 2;
    return *this;
  }
  // The new sizes are allocated and copied before the old ones are freed, so a failed allocation
  // leaves this object as it was.
  std::size_t* sizes = new std::size_t[other.count_];
  std::copy(other.begin(), other.end(), sizes);
  delete[] heap_;
  heap_ = sizes;
  count_ = other.count_;
  return *this;
}

// The number of dimensions counts too: 2 x 3 and 2 x 3 x 1 are different, although they hold
// equally many elements.
bool qzDims::operator==(const qzDims& other) const {
  return count_ == other.count_ && std::equal(begin(), end(), other.begin());
}

// A deep copy: nested members are copied recursively, so neither array sees later changes to the
// other. Texts often have no Held part and are done after the initialisers.
qzArray_tag::qzArray_tag(const qzArray_tag& other)
    : classID(other.classID), complex(other.complex), dims(other.dims), chars(other.chars) {
  if (other.held_ == nullptr) return;
  const Held& from = *other.held_;
  Held& to = held();
  to.real = from.real;
  to.imag = from.imag;
  to.logicals = from.logicals;
  to.ints = from.ints;
  to.className = from.className;
  to.fieldNames = from.fieldNames;
  // Reserving first means that emplace_back() does not have to reallocate while a freshly copied
  // member is still a bare pointer, which would leak if that allocation failed. Unset members stay
  // null in the copy.
  to.members.reserve(from.members.size());
  for (const auto& member : from.members) to.members.emplace_back(member ? new qzArray_tag(*member) : nullptr);
}

// For writing: creates the part on first use, so an array that needs none does not pay for it.
qzArray_tag::Held& qzArray_tag::held() {
  if (held_ == nullptr) held_ = std::make_unique<Held>();
  return *held_;
}

// For reading: an array without a Held part is answered from one shared empty instance, so a const
// read neither allocates nor changes the array.
const qzArray_tag::Held& qzArray_tag::view() const {
  if (held_ != nullptr) return *held_;
  static const Held none;
  return none;
}

qzArray_tag::~qzArray_tag() = default;

qzArray* qzCreateString(const char* text) {
  // Built in place: result tables make one per value.
  auto* array = new qzArray;
  array->classID = qzCHAR_CLASS;
  // A null text gives the same 1 x 0 array as an empty one; "abc" gives 1 x 3. The terminating
  // null is not counted as an element.
  if (text != nullptr) array->chars.append(text, std::strlen(text));
  array->dims[0] = 1;
  array->dims[1] = array->chars.size();
  return array;
}

qzArray* qzCreateCharMatrix(std::size_t m, std::size_t n) { return makeArray(qzCHAR_CLASS, {m, n}); }

// The imaginary part exists only when complex is asked for and then has as many elements as the
// real part; for a real array qzGetPi() gives null.
qzArray* qzCreateDoubleMatrix_730(std::size_t m, std::size_t n, qzComplexity complexity) {
  qzArray* array = makeArray(qzDOUBLE_CLASS, {m, n});
  if (complexity == qzCOMPLEX) {
    array->complex = true;
    array->imag().assign(m * n, 0.0);
  }
  return array;
}

qzArray* qzCreateDoubleScalar(double value) {
  qzArray* array = qzCreateDoubleMatrix_730(1, 1, qzREAL);
  array->real()[0] = value;
  return array;
}

qzArray* qzCreateLogicalMatrix(std::size_t m, std::size_t n) { return makeArray(qzLOGICAL_CLASS, {m, n}); }

qzArray* qzCreateLogicalScalar(bool value) {
  qzArray* array = qzCreateLogicalMatrix(1, 1);
  array->logicals()[0] = value ? 1 : 0;
  return array;
}

qzArray* qzCreateInt32Matrix(std::size_t m, std::size_t n) { return makeArray(qzINT32_CLASS, {m, n}); }

// The cells start empty, and qzGetCell_730() returns null for them until they are set.
qzArray* qzCreateCellArray_730(std::size_t ndim, const std::size_t* dims) {
  return makeArray(qzCELL_CLASS, qzDims(dims, ndim));
}

qzArray* qzCreateCellMatrix(std::size_t m, std::size_t n) { return makeArray(qzCELL_CLASS, {m, n}); }

qzArray* qzCreateStructArray_730(std::size_t ndim, const std::size_t* dims, int nfields,
                                 const char** fieldNames) {
  return makeFieldArray(qzSTRUCT_CLASS, ndim, dims, nfields, fieldNames);
}

qzArray* qzCreateObjectArray(const char* className, std::size_t ndim, const std::size_t* dims,
                             int nfields, const char** propertyNames) {
  qzArray* array = makeFieldArray(qzOBJECT_CLASS, ndim, dims, nfields, propertyNames);
  // A null class name is stored as an empty one, as std::string cannot be assigned a null pointer.
  array->className() = className != nullptr ? className : "";
  return array;
}

// Despite the name, nothing is shared: the copy constructor duplicates the whole content, so the
// cost grows with the array, and the caller has to destroy the copy.
qzArray* qzCreateSharedDataCopy(const qzArray* array) {
  return array != nullptr ? new qzArray(*array) : nullptr;
}

// Nested members go with the array. A pointer obtained from qzGetCell_730() or qzGetField_730()
// must therefore not be passed here, as its container still owns it. Null is accepted.
void qzDestroyArray(qzArray* array) { delete array; }

std::size_t qzGetNumberOfElements(const qzArray* array) {
  return array != nullptr ? elementCount(array->dims) : 0;
}

std::size_t qzGetM(const qzArray* array) { return array != nullptr ? array->dims[0] : 0; }

std::size_t qzGetN(const qzArray* array) {
  if (array == nullptr) return 0;
  // All dimensions after the first are folded into the columns: 2 x 3 x 4 has 2 rows and 12
  // columns, so rows times columns remains the element count.
  return std::accumulate(array->dims.begin() + 1, array->dims.end(), std::size_t{1}, std::multiplies<std::size_t>());
}

qzClassID qzGetClassID(const qzArray* array) { return array != nullptr ? array->classID : qzUNKNOWN_CLASS; }

const char* qzGetClassName(const qzArray* array) {
  switch (qzGetClassID(array)) {
    case qzCHAR_CLASS: return "char";
    case qzDOUBLE_CLASS: return "double";
    case qzLOGICAL_CLASS: return "logical";
    case qzINT32_CLASS: return "int32";
    case qzCELL_CLASS: return "cell";
    case qzSTRUCT_CLASS: return "struct";
    // Points into the array, so the name is valid no longer than the array itself. The other cases
    // return literals. A null array counts as unknown class and does not get here.
    case qzOBJECT_CLASS: return array->className().c_str();
    case qzUNKNOWN_CLASS: break;
  }
  return "unknown";
}

bool qzIsChar(const qzArray* array) { return qzGetClassID(array) == qzCHAR_CLASS; }
bool qzIsDouble(const qzArray* array) { return qzGetClassID(array) == qzDOUBLE_CLASS; }
bool qzIsLogical(const qzArray* array) { return qzGetClassID(array) == qzLOGICAL_CLASS; }
bool qzIsInt32(const qzArray* array) { return qzGetClassID(array) == qzINT32_CLASS; }
bool qzIsCell(const qzArray* array) { return qzGetClassID(array) == qzCELL_CLASS; }
bool qzIsStruct(const qzArray* array) { return qzGetClassID(array) == qzSTRUCT_CLASS; }
bool qzIsObject(const qzArray* array) { return qzGetClassID(array) == qzOBJECT_CLASS; }
bool qzIsComplex(const qzArray* array) { return qzIsDouble(array) && array->complex; }
bool qzIsEmpty(const qzArray* array) { return qzGetNumberOfElements(array) == 0; }

// The data pointers are given for the exact class, without conversion: an int32 array has no
// qzGetPr(). An empty array may give null as well, so null alone does not prove a wrong class.
double* qzGetPr(qzArray* array) { return qzIsDouble(array) ? array->real().data() : nullptr; }
double* qzGetPi(qzArray* array) { return qzIsComplex(array) ? array->imag().data() : nullptr; }
qzLogical* qzGetLogicals(qzArray* array) { return qzIsLogical(array) ? array->logicals().data() : nullptr; }
std::int32_t* qzGetInt32s(qzArray* array) { return qzIsInt32(array) ? array->ints().data() : nullptr; }
char* qzGetChars(qzArray* array) { return qzIsChar(array) ? array->chars.data() : nullptr; }

const void* qzGetData(const qzArray* array) {
  switch (qzGetClassID(array)) {
    case qzCHAR_CLASS: return array->chars.data();
    case qzDOUBLE_CLASS: return array->real().data();
    case qzLOGICAL_CLASS: return array->logicals().data();
    case qzINT32_CLASS: return array->ints().data();
    // Cells, structs and objects have members instead of a plain data block, and so give null.
    default: return nullptr;
  }
}

// Returns 0 when the whole text fitted and 1 otherwise. A usable buffer is terminated in either
// case, also when the array is no text.
int qzGetString_730(const qzArray* array, char* buffer, std::size_t length) {
  if (buffer == nullptr || length == 0) return 1;
  if (!qzIsChar(array)) {
    buffer[0] = '\0';
    return 1;
  }
  // One byte is kept for the terminator: "hello" in a buffer of 4 becomes "hel" with the answer 1,
  // while a buffer of 6 takes it whole.
  const std::size_t copied = std::min(array->chars.size(), length - 1);
  std::memcpy(buffer, array->chars.data(), copied);
  buffer[copied] = '\0';
  return copied == array->chars.size() ? 0 : 1;
}

char* qzArrayToString(const qzArray* array) {
  if (!qzIsChar(array)) return nullptr;
  // The extra byte stays zero from qzCalloc() and ends the text. The caller releases the memory
  // with qzFree(). Null means that the array is no text or that memory ran out.
  auto* text = static_cast<char*>(qzCalloc(array->chars.size() + 1, 1));
  if (text != nullptr) std::memcpy(text, array->chars.data(), array->chars.size());
  return text;
}

std::string qzArrayToStdString(const qzArray* array) {
  if (!qzIsChar(array)) return std::string();
  // Going through c_str() cuts the text at its first null character, so a 1 x 8 char matrix that
  // holds "ab" and padding gives "ab". qzArrayToString() copies all the characters instead.
  return std::string(array->chars.c_str());
}

// The cell keeps ownership of the result. Null can mean a wrong class, an index out of range or a
// cell that was not set.
qzArray* qzGetCell_730(const qzArray* cell, std::size_t index) {
  if (!qzIsCell(cell) || index >= cell->members().size()) return nullptr;
  return cell->members()[index].get();
}

// Takes over value whether or not it can be stored; a refused one is destroyed, so the caller must
// not use it for anything that relies on success. The member stored before is destroyed. A value
// must not be put into two places, as both would delete it.
void qzSetCell_730(qzArray* cell, std::size_t index, qzArray* value) {
  if (!qzIsCell(cell) || index >= cell->members().size()) {
    qzDestroyArray(value);
    return;
  }
  cell->members()[index].reset(value);
}

int qzGetNumberOfFields(const qzArray* array) {
  return hasFields(array) ? static_cast<int>(array->fieldNames().size()) : 0;
}

const char* qzGetFieldNameByNumber(const qzArray* array, int number) {
  if (!hasFields(array) || number < 0 || number >= qzGetNumberOfFields(array)) return nullptr;
  // Points into the list of names, which can move when a field is added; fetch it again after
  // that.
  return array->fieldNames()[static_cast<std::size_t>(number)].c_str();
}

int qzGetFieldNumber(const qzArray* array, const char* name) {
  if (!hasFields(array) || name == nullptr) return -1;
  return fieldNumber(array, name);
}

// Returns the number of an existing field without changing anything. A new field is added to every
// element, with empty members.
int qzAddField(qzArray* array, const char* name) {
  if (!hasFields(array) || name == nullptr) return -1;
  const int existing = fieldNumber(array, name);
  if (existing >= 0) return existing;
  const std::size_t oldCount = array->fieldNames().size();
  const std::size_t elements = elementCount(array->dims);
  std::vector<std::unique_ptr<qzArray_tag>> widened(elements * (oldCount + 1));
  for (std::size_t e = 0; e < elements; ++e) {
    for (std::size_t f = 0; f < oldCount; ++f) {
      // The wider stride moves the members: going from two fields to three, field 0 of element 1
      // moves from slot 2 to slot 3, and the new slots 2 and 5 stay null. The wider list is
      // allocated before anything is moved.
      widened[e * (oldCount + 1) + f] = std::move(array->members()[e * oldCount + f]);
    }
  }
  array->members() = std::move(widened);
  array->fieldNames().emplace_back(name);
  return static_cast<int>(oldCount);
}

// For structs; objects are read through qzGetProperty_730(). The result still belongs to the
// struct and is null for an unknown field as well as for an unset one.
qzArray* qzGetField_730(const qzArray* array, std::size_t index, const char* field) {
  if (!qzIsStruct(array) || index >= qzGetNumberOfElements(array)) return nullptr;
  const int number = qzGetFieldNumber(array, field);
  if (number < 0) return nullptr;
  return array->members()[memberSlot(array, index, number)].get();
}

// Takes over value like qzSetCell_730() and deletes it when the array, index or name does not fit.
void qzSetField_730(qzArray* array, std::size_t index, const char* field, qzArray* value) {
  if (array == nullptr || array->classID != qzSTRUCT_CLASS || index >= elementCount(array->dims) || field == nullptr) {
    delete value;
    return;
  }
  int number = fieldNumber(array, field);
  if (number < 0) number = qzAddField(array, field);
  // The slot is computed after the field was added, because the new field count changes the
  // stride.
  array->members()[memberSlot(array, index, number)].reset(value);
}

qzArray* qzGetProperty_730(const qzArray* array, std::size_t index, const char* name) {
  if (!qzIsObject(array) || index >= qzGetNumberOfElements(array)) return nullptr;
  const int number = qzGetFieldNumber(array, name);
  if (number < 0) return nullptr;
  const qzArray* value = array->members()[memberSlot(array, index, number)].get();
  // Returns a copy that the caller must destroy, unlike qzGetField_730(). An unset property gives
  // an empty 0 x 0 double, so null is left for a wrong class, index or name.
  return value != nullptr ? new qzArray(*value) : qzCreateDoubleMatrix_730(0, 0, qzREAL);
}

void qzSetProperty_730(qzArray* array, std::size_t index, const char* name, const qzArray* value) {
  if (!qzIsObject(array) || index >= qzGetNumberOfElements(array) || name == nullptr) return;
  const int number = qzAddField(array, name);
  // Stores a copy, so the caller keeps value and still has to destroy it. A null value clears the
  // property, which then reads as 0 x 0.
  array->members()[memberSlot(array, index, number)].reset(qzCreateSharedDataCopy(value));
}

// The memory is zeroed and goes back through qzFree(). Arrays are made with new and belong to
// qzDestroyArray() instead; the two must not be mixed.
void* qzCalloc(std::size_t count, std::size_t size) { return std::calloc(count, size); }

void qzFree(void* memory) { std::free(memory); }

// The host array value `qzArray` and its functions: a tagged value with
// dimensions (char, double with optional imaginary part, logical, int32,
// cell, struct, object). Host calls (kyt.h), data files (tvf.h) and the data
// dictionary (pn.h) all trade in it.
//
// Ownership: an array made by a qz function belongs to the caller until it is
// handed to a container (qzSetField_730, qzSetCell_730 take it over) or
// destroyed with qzDestroyArray. qzGetField_730 and qzGetCell_730 lend the
// contained array; qzGetProperty_730 and qzCreateSharedDataCopy give a copy
// that the caller destroys. Text from qzArrayToString is freed with qzFree.
#ifndef DORVA_HOST_INCLUDE_QZ_ARRAY_H
#define DORVA_HOST_INCLUDE_QZ_ARRAY_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/include/host_api.h"

enum qzClassID {
  qzUNKNOWN_CLASS,  // not an array
  qzCHAR_CLASS,     // characters, one byte each
  qzDOUBLE_CLASS,   // doubles, with an optional imaginary part
  qzLOGICAL_CLASS,  // one byte per element, nonzero meaning true
  qzINT32_CLASS,    // 32-bit signed integers
  qzCELL_CLASS,     // each element an array of any class
  qzSTRUCT_CLASS,   // named fields, each element holding one array per field
  qzOBJECT_CLASS    // a class object: a class name and named properties
};

enum qzComplexity { qzREAL, qzCOMPLEX };

typedef unsigned char qzLogical;

// The sizes of an array, at least two of them: two are kept in place, more
// on the heap, so that the common matrix costs no allocation of its own.
class HOST_API qzDims {
 public:
  qzDims() = default;  // 0 x 0
  qzDims(std::initializer_list<std::size_t> sizes) : qzDims(sizes.begin(), sizes.size()) {}
  qzDims(const std::size_t* sizes, std::size_t count);
  qzDims(const std::vector<std::size_t>& sizes) : qzDims(sizes.data(), sizes.size()) {}  // NOLINT
  qzDims(const qzDims& other) : qzDims(other.data(), other.size()) {}
  qzDims& operator=(const qzDims& other);
  ~qzDims() { delete[] heap_; }

  std::size_t size() const { return count_; }
  const std::size_t* data() const { return heap_ != nullptr ? heap_ : inline_; }
  std::size_t* data() { return heap_ != nullptr ? heap_ : inline_; }
  const std::size_t* begin() const { return data(); }
  const std::size_t* end() const { return data() + count_; }
  std::size_t operator[](std::size_t i) const { return data()[i]; }
  std::size_t& operator[](std::size_t i) { return data()[i]; }
  bool operator==(const qzDims& other) const;
  bool operator!=(const qzDims& other) const { return !(*this == other); }

 private:
  std::size_t inline_[2] = {0, 0};
  std::size_t* heap_ = nullptr;  // all the sizes, when more than two
  std::size_t count_ = 2;
};

// The stand-in's representation. Engine code reads and writes arrays through
// the functions below only; the fields are for the host's own code. A char
// array, the most common (a result table is one per cell), carries its
// characters and its shape only: the data of the other classes is held apart,
// made when first written.
struct HOST_API qzArray_tag {
  qzArray_tag() = default;
  qzArray_tag(const qzArray_tag& other);  // deep copy
  qzArray_tag& operator=(const qzArray_tag&) = delete;
  ~qzArray_tag();

  // The dimensions, at least two of them.
  const std::size_t* get_dimensions() const { return dims.data(); }
  std::size_t get_number_of_dimensions() const { return dims.size(); }

  qzClassID classID = qzUNKNOWN_CLASS;
  bool complex = false;  // double: an imaginary part is held
  qzDims dims;
  std::string chars;  // char, column-major

  // The data of the other classes; reading an array that holds none gives
  // empty lists, writing makes them.
  std::vector<double>& real() { return held().real; }  // double
  const std::vector<double>& real() const { return view().real; }
  std::vector<double>& imag() { return held().imag; }  // double, when complex
  const std::vector<double>& imag() const { return view().imag; }
  std::vector<qzLogical>& logicals() { return held().logicals; }  // logical
  const std::vector<qzLogical>& logicals() const { return view().logicals; }
  std::vector<std::int32_t>& ints() { return held().ints; }  // int32
  const std::vector<std::int32_t>& ints() const { return view().ints; }
  std::string& className() { return held().className; }  // object
  const std::string& className() const { return view().className; }
  std::vector<std::string>& fieldNames() { return held().fieldNames; }  // struct and object
  const std::vector<std::string>& fieldNames() const { return view().fieldNames; }
  // cell: one per element; struct and object: element e, field f at
  // e * fieldNames().size() + f. Null stands for an empty double array.
  std::vector<std::unique_ptr<qzArray_tag>>& members() { return held().members; }
  const std::vector<std::unique_ptr<qzArray_tag>>& members() const { return view().members; }

 private:
  struct Held {
    std::vector<double> real;
    std::vector<double> imag;
    std::vector<qzLogical> logicals;
    std::vector<std::int32_t> ints;
    std::string className;
    std::vector<std::string> fieldNames;
    std::vector<std::unique_ptr<qzArray_tag>> members;
  };
  Held& held();
  const Held& view() const;

  std::unique_ptr<Held> held_;
};
typedef struct qzArray_tag qzArray;

// Creation.
HOST_API qzArray* qzCreateString(const char* text);  // 1 x n char
HOST_API qzArray* qzCreateCharMatrix(std::size_t m, std::size_t n);
HOST_API qzArray* qzCreateDoubleMatrix_730(std::size_t m, std::size_t n, qzComplexity complexity);
HOST_API qzArray* qzCreateDoubleScalar(double value);
HOST_API qzArray* qzCreateLogicalMatrix(std::size_t m, std::size_t n);
HOST_API qzArray* qzCreateLogicalScalar(bool value);
HOST_API qzArray* qzCreateInt32Matrix(std::size_t m, std::size_t n);
HOST_API qzArray* qzCreateCellArray_730(std::size_t ndim, const std::size_t* dims);
HOST_API qzArray* qzCreateCellMatrix(std::size_t m, std::size_t n);
HOST_API qzArray* qzCreateStructArray_730(std::size_t ndim, const std::size_t* dims, int nfields,
                                          const char** fieldNames);
HOST_API qzArray* qzCreateObjectArray(const char* className, std::size_t ndim, const std::size_t* dims,
                                      int nfields, const char** propertyNames);
HOST_API qzArray* qzCreateSharedDataCopy(const qzArray* array);
HOST_API void qzDestroyArray(qzArray* array);  // null is allowed

// Shape and class.
HOST_API std::size_t qzGetNumberOfElements(const qzArray* array);
HOST_API std::size_t qzGetM(const qzArray* array);
HOST_API std::size_t qzGetN(const qzArray* array);  // product of the dimensions after the first
HOST_API qzClassID qzGetClassID(const qzArray* array);
HOST_API const char* qzGetClassName(const qzArray* array);  // an object's class name
HOST_API bool qzIsChar(const qzArray* array);
HOST_API bool qzIsDouble(const qzArray* array);
HOST_API bool qzIsLogical(const qzArray* array);
HOST_API bool qzIsInt32(const qzArray* array);
HOST_API bool qzIsCell(const qzArray* array);
HOST_API bool qzIsStruct(const qzArray* array);
HOST_API bool qzIsObject(const qzArray* array);
HOST_API bool qzIsComplex(const qzArray* array);
HOST_API bool qzIsEmpty(const qzArray* array);

// Element data, in column-major order. Null when the class has no such data.
HOST_API double* qzGetPr(qzArray* array);  // real parts of a double array
HOST_API double* qzGetPi(qzArray* array);  // imaginary parts of a complex double array
HOST_API qzLogical* qzGetLogicals(qzArray* array);
HOST_API std::int32_t* qzGetInt32s(qzArray* array);
HOST_API char* qzGetChars(qzArray* array);
// The first byte of the element data of any numeric, logical or char array.
HOST_API const void* qzGetData(const qzArray* array);

// Text.
// Copies the characters into buffer (at most length - 1 of them) and ends
// them with a zero byte; 0 when all fitted and the array is char, else 1.
HOST_API int qzGetString_730(const qzArray* array, char* buffer, std::size_t length);
// A zero-terminated copy from qzCalloc (free it with qzFree); null for a
// non-char array.
HOST_API char* qzArrayToString(const qzArray* array);
// The characters as text; empty for a null or non-char array.
HOST_API std::string qzArrayToStdString(const qzArray* array);

// Containers.
HOST_API qzArray* qzGetCell_730(const qzArray* cell, std::size_t index);  // lent; null when empty
HOST_API void qzSetCell_730(qzArray* cell, std::size_t index, qzArray* value);  // takes value over
HOST_API int qzGetNumberOfFields(const qzArray* array);
HOST_API const char* qzGetFieldNameByNumber(const qzArray* array, int number);
HOST_API int qzGetFieldNumber(const qzArray* array, const char* name);  // -1 when absent
HOST_API int qzAddField(qzArray* array, const char* name);  // number of the (new) field
// Struct fields: the array at (index, field), lent; null when absent.
HOST_API qzArray* qzGetField_730(const qzArray* array, std::size_t index, const char* field);
// Takes value over. A field that the struct lacks is added.
HOST_API void qzSetField_730(qzArray* array, std::size_t index, const char* field, qzArray* value);
// Object properties: a copy of the property at (index, name) that the caller
// destroys; null when the array is no object or lacks the property.
HOST_API qzArray* qzGetProperty_730(const qzArray* array, std::size_t index, const char* name);
// Stores a copy of value; a property that the object lacks is added.
HOST_API void qzSetProperty_730(qzArray* array, std::size_t index, const char* name, const qzArray* value);

// Memory for texts handed across the host interface.
HOST_API void* qzCalloc(std::size_t count, std::size_t size);
HOST_API void qzFree(void* memory);

#endif  // DORVA_HOST_INCLUDE_QZ_ARRAY_H

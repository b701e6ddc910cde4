// The process-wide creator and owner of every heap IR object. Objects are kept
// in creation order until the library is unloaded, when DVIR::FactoryCloser
// destroys the factory and with it every object, first created first.
//
// Each class has a named create operation (`createArrayType`) and a free
// creation function (`makeArrayType`, declared beside the class) that
// forwards to it. All of them follow the one rule of `create<T>`.
#ifndef DORVA_ENGINE_IR_FACTORY_H
#define DORVA_ENGINE_IR_FACTORY_H

#include <cstddef>
#include <exception>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/object.h"

namespace boost {
class any;
}  // namespace boost

namespace DVIR {

// Classes with a named create operation, by subsystem.
// -- IR core

// -- Inspection driver and results
class BZRecordDesc;
class BZRecord;
class Option;
class ModelConfiguration;
class ReportData;

// -- Model reader

// -- Transforms, graphs and analyses

// -- Normalisation and lowering passes

// -- Traceability and verification


class Factory {
 public:
  // The single factory; the first call allocates it (without throwing).
  static Factory* instance();

  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;
  virtual ~Factory();

  // The creation rule: construct, keep, return. A standard exception during
  // construction or keeping prints its text and a line end on standard output
  // and yields null; the list is then unchanged. Other exceptions pass.
  template <class T, class... Args>
  T* create(Args&&... args) {
    T* object = nullptr;
    try {
      object = new T(std::forward<Args>(args)...);
      objects_.push_back(object);
      return object;
    } catch (const std::exception& e) {
      delete object;
      std::cout << e.what() << std::endl;
      return nullptr;
    }
  }

  // Named create operations, one per class, by subsystem. Each is defined
  // beside its class as `return create<Class>(args...);`.

  // -- IR core

  // -- Inspection driver and results
  BZRecordDesc* createBZRecordDesc(std::vector<std::string> columns);
  BZRecord* createBZRecord(std::vector<std::string> values, BZRecordDesc* descriptor);
  Option* createOption(int type, boost::any value);
  ModelConfiguration* createModelConfiguration(std::string modelName);
  ReportData* createReportData();

  // -- Model reader

  // -- Transforms, graphs and analyses

  // -- Normalisation and lowering passes

  // -- Traceability and verification

  // Number of objects the factory holds.
  std::size_t objectCount() const { return objects_.size(); }

 private:
  Factory() = default;
  friend struct FactoryCloser;

  std::vector<Object*> objects_;
};

// Static holder that destroys the factory at unload.
struct FactoryCloser {
  Factory* factory = nullptr;
  virtual ~FactoryCloser();
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_FACTORY_H

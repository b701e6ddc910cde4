// Reader of one model's code information: the description of the C functions
// that the code generator made for the model, which the host writes on request
// into "<folder><model>_DORVAcodeInfo.tvf" as the variable "DORVACodeInfo".
// The model reader (engine/blocks/bz_model_interface.h) builds the function
// interfaces and the generated function names from its answers.
#ifndef DORVA_ENGINE_BLOCKS_SUB_MODEL_H
#define DORVA_ENGINE_BLOCKS_SUB_MODEL_H

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "engine/ir/object.h"
#include "host/include/qz_array.h"

namespace DVIR {

// Function kinds as the code information numbers them; every accessor takes one.
enum CodeInfoKind : int {
  CodeInfoOutput = 0,          // "OutputFunction"
  CodeInfoUpdate = 1,          // "UpdateFunction"
  CodeInfoRegistration = 2,    // "RegistrationFunction" (the initialize function)
  CodeInfoInitConditions = 3,  // "InitConditionsFunction" (the init function)
  CodeInfoStart = 4,           // "StartFunction"
};

// The property name of the kind; null outside 0 to 4.
const char* codeInfoPropertyName(int kind);

// While a memo lives, the code information a SubModel loads is kept by its
// file path, and a later load of the same path takes it from here instead of
// asking the host to write the file and reading it again. The model keeps one
// for an inspection, which asks for the same information about fifteen
// times. Only one memo is in use at a time: one made while another lives
// leaves that one in use.
class CodeInfoMemo {
 public:
  CodeInfoMemo();
  CodeInfoMemo(const CodeInfoMemo&) = delete;
  CodeInfoMemo& operator=(const CodeInfoMemo&) = delete;
  ~CodeInfoMemo();

  // The memo in use; null when none lives.
  static CodeInfoMemo* current();

  // The information kept for the path; null when none is.
  std::shared_ptr<const qzArray> find(const std::string& path) const;
  void keep(const std::string& path, std::shared_ptr<const qzArray> codeInfo);

 private:
  std::map<std::string, std::shared_ptr<const qzArray>> loaded_;
  bool inUse_ = false;
};

// A short-lived reader, made with a plain heap allocation (not through the
// factory) for one request and deleted at its end; loaded once.
class SubModel : public Object {
 public:
  explicit SubModel(std::string modelName);
  SubModel(const SubModel&) = delete;
  SubModel& operator=(const SubModel&) = delete;
  ~SubModel() override;

  // Asks the host ("dorva.internal.extractCodeInfo") to write the file
  // folder + model name + "_DORVAcodeInfo.tvf" (a plain concatenation: the
  // folder ends in its separator) and reads "DORVACodeInfo" from it. Empty on
  // success, else the host's error message (a fixed text when the host gave
  // none), "Could not open file<path>" or "Could not find DORVACodeInfo in
  // <path>". With a memo in use, a path loaded before is not asked again.
  std::string loadCodeInfo(const std::string& folder);

  // Whether the kind's function object has at least one element; false for a
  // kind outside 0 to 4 and before loading.
  bool hasFunction(int kind) const;
  // A copy of the kind's property that the caller destroys; null for a kind
  // outside 0 to 4, before loading, or when the property is missing.
  qzArray* codeFunctionInfo(int kind) const;

  // Answers about the function of a kind for which hasFunction is true and,
  // for the argument accessors, an index below getArgumentCount. Every call
  // reads the code information afresh. A missing property reads as empty
  // text, false, zero arguments or no dimensions.
  std::string getFunctionName(int kind) const;
  unsigned getArgumentCount(int kind) const;
  std::string getArgumentName(int kind, std::size_t index) const;
  std::string getArgumentBid(int kind, std::size_t index) const;
  std::string getArgumentGraphicalID(int kind, std::size_t index) const;
  std::string getArgumentType(int kind, std::size_t index) const;
  // The first byte of "PassByRef"; non-zero means by reference.
  bool getArgumentPassByRef(int kind, std::size_t index) const;
  // The product of "Dimensions", 1 when it has no entries.
  double getArgumentElementCount(int kind, std::size_t index) const;

  const std::string& getModelName() const { return modelName_; }

  // Writes nothing.
  void print(std::ostream& out) const override;

 private:
  // The kind's "Prototype" (element 0) or its "Arguments"; the caller
  // destroys the copy; null when any level is missing.
  qzArray* prototype(int kind) const;
  qzArray* arguments(int kind) const;
  std::string argumentText(int kind, std::size_t index, const char* property) const;

  std::shared_ptr<const qzArray> codeInfo_;
  std::string modelName_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_SUB_MODEL_H

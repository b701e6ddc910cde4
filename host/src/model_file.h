// The model file: what the host knows about one model, read from a JSON
// document (docs/model-file.md). Reading checks the whole document and
// reports the first problem with the file's path and the field's place.
#ifndef DORVA_HOST_SRC_MODEL_FILE_H
#define DORVA_HOST_SRC_MODEL_FILE_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/include/host_api.h"
#include "host/include/pn.h"
#include "host/src/array_json.h"

namespace standin {

class HOST_API ModelFileError : public std::runtime_error {
 public:
  explicit ModelFileError(const std::string& message) : std::runtime_error(message) {}
};

struct ComponentDescription;

// One typed property of a block or configuration component.
struct PropertyDescription {
  std::string name;
  PNKindCode kind = PN_KIND_STRING;
  bool boolean = false;
  double number = 0.0;
  std::optional<std::string> text;           // string; none stands for a null text
  std::vector<std::int32_t> ints;            // int32 (one), enumeration index (one), int32 vector
  std::vector<std::string> enumerators;      // enumeration
  std::shared_ptr<const qzArray> array;      // host array
  std::vector<ComponentDescription> components;     // object list ("Components")
};

struct ComponentDescription {
  std::string name;
  std::vector<PropertyDescription> properties;
};

struct SourceSegment {
  std::string block;  // generated-code name of the source block
  double port = 0;
  double start = 0;
  double width = 0;
};

struct ParameterValue {
  std::vector<double> real;
  std::vector<double> imag;  // empty unless complex
};

struct BlockDescription {
  double handle = 0;
  std::string bid;
  std::optional<std::string> ktxName;
  std::optional<std::string> dataStoreName;
  std::vector<PropertyDescription> properties;
  std::vector<std::vector<SourceSegment>> sources;       // per inport
  std::vector<std::vector<std::string>> destinations;    // per outport
  std::map<std::string, ParameterValue> values;          // parameter text -> value
};

struct HOST_API ModelDescription {
  std::string file;          // the model file's path
  std::string model;
  std::string codeFolder;    // resolved against the file's folder
  std::string headerFolder;  // resolved; the code folder when absent
  std::string targetName = "generic";
  bool topModel = true;
  std::vector<ComponentDescription> configSet;
  std::vector<double> rootInports;
  std::vector<double> sortedBlocks;
  std::vector<BlockDescription> blocks;  // in file order
  std::map<std::string, std::string> legacyPrototypes;
  std::map<std::string, std::shared_ptr<const qzArray>> codeInfo;  // model name -> code information
  std::map<std::string, std::string> referencedCodeFolders;        // referenced model -> its code folder (resolved)
  std::map<std::string, std::string> failCalls;                    // host function -> failure text

  // The first block with the handle or bid; null when none has it.
  const BlockDescription* findBlock(double handle) const;
  const BlockDescription* findBlockByBid(const std::string& bid) const;
  // Indexes the blocks by handle and bid for the two finds; readModelFile
  // does it. Call it again after changing the block list; until then the
  // finds search a list whose length changed in order.
  void indexBlocks();

 private:
  std::unordered_map<double, std::size_t> blockByHandle_;
  std::unordered_map<std::string, std::size_t> blockByBid_;
  std::size_t indexedBlocks_ = 0;
  bool indexed_ = false;
};

// A model name is a letter followed by letters, digits and underscores, so it
// can name files without leaving their folder.
HOST_API bool isModelName(const std::string& name);

// Reads and checks the model file. A file that cannot be read, is no JSON or
// does not follow the format raises ModelFileError naming the file and the
// field.
HOST_API ModelDescription readModelFile(const std::string& path);

// Takes the blocks of a model file one by one as they are read.
class HOST_API BlockReceiver {
 public:
  virtual ~BlockReceiver() = default;
  // The next block in file order; the receiver copies what it keeps.
  virtual void receive(const BlockDescription& block) = 0;
  // Forgets the blocks received so far: they come again from the first.
  virtual void restart() = 0;
};

// Reads the model file as readModelFile does, but hands each block to the
// receiver right after reading it instead of keeping it: the answer's block
// list is empty, and a large model's blocks are read while their part of
// the document is still in the cache. Raises what readModelFile raises for
// the file; the receiver may then have received blocks of it.
HOST_API ModelDescription readModelFile(const std::string& path, BlockReceiver& receiver);

}  // namespace standin

#endif  // DORVA_HOST_SRC_MODEL_FILE_H

/*
 * Parses a line-based description of node classes from a stream into a Catalogue and throws
 * CatalogueError at the first problem. The first word of a line selects the entry: a class entry
 * opens a class, and the field and member entries after it attach to that newest class, so their
 * order matters. Documentation lines pile up until an entry takes them. Dump entries are only
 * queued while reading, and after the last line they are resolved and the references between
 * classes are checked. A Reader serves one description, since its result is moved out at the end.
 */
#include "frontend/ast/nodegen/catalogue_reader.h"

#include <map>
#include <set>
#include <sstream>

namespace norba {
namespace nodegen {

namespace {

// readLine consults this table only after its own keywords, so a field keyword must not equal one
// of those, such as "member" or "dump".
const std::map<std::string, FieldKind> kFieldKeywords = {
    {"loc", FieldKind::Location},
    {"name", FieldKind::Name},
    {"scalar", FieldKind::Scalar},
    {"attr", FieldKind::Attribute},
    {"child", FieldKind::Child},
    {"list", FieldKind::List},
    {"owninglist", FieldKind::OwningList},
    {"chain", FieldKind::Chain},
    {"chainnext", FieldKind::ChainNext},
    {"link", FieldKind::Link},
    {"ambiguity", FieldKind::Ambiguity},
    {"annot", FieldKind::Annotation},
    {"annotchild", FieldKind::AnnotationChild},
    {"annotlist", FieldKind::AnnotationList},
    {"annotrefs", FieldKind::AnnotationRefs},
};

std::vector<std::string> splitWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Covers the half-open range [from, to) with single spaces, so the spacing of the source is
// normalised; an empty range gives "".
std::string join(const std::vector<std::string>& words, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to; i++) {
    if (!text.empty()) text += ' ';
    text += words[i];
  }
  return text;
}

// Stripping '\r' as well lets a description with CRLF line ends read the same as one with LF.
std::string trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

class Reader {
 public:
  explicit Reader(const std::string& source) : source(source) {}

  Catalogue read(std::istream& in) {
    std::string text;
    while (std::getline(in, text)) {
      // Counting before the line is read makes the numbers in error messages start at 1.
      line++;
      readLine(trim(text));
    }
    // Documentation still pending here has no entry left to take it and would otherwise be lost
    // silently.
    if (!pendingDoc.empty()) fail("documentation comment without an entry");
    check();
    return std::move(catalogue);
  }

 private:
  const std::string source;
  Catalogue catalogue;
  std::vector<std::string> pendingDoc;
  int line = 0;
  // Index of the family that leaves currently join, or -1 when there is none. An index stays valid
  // while the class list grows, which a pointer into it might not.
  int currentFamily = -1;

  // Dump entries name classes that may come later; they are resolved once
  // the whole description is read.
  struct PendingDump {
    std::string className;
    DumpItem item;
  };
  struct PendingDumpLabel {
    std::string className;
    std::string label;
    int line;
  };
  std::vector<PendingDump> dumps;
  std::vector<PendingDumpLabel> dumpLabels;

  // Reports at the line being read. Checks that run after reading must use failAt with the stored
  // line of the entry, because `line` then stands at the end of the input.
  [[noreturn]] void fail(const std::string& reason) const { failAt(line, reason); }

  [[noreturn]] void failAt(int at, const std::string& reason) const {
    throw CatalogueError(source + ":" + std::to_string(at) + ": " + reason);
  }

  std::vector<std::string> takeDoc() {
    std::vector<std::string> doc;
    // The swap empties the pending lines, so a comment goes to one entry only.
    doc.swap(pendingDoc);
    return doc;
  }

  NodeClass& currentClass() {
    if (catalogue.classes.empty()) fail("a field or member before any class");
    // Use the reference before the next class entry, as adding a class may move the elements.
    return catalogue.classes.back();
  }

  void readLine(const std::string& text) {
    if (text.empty() || text[0] == '#') return;
    if (text.compare(0, 2, "//") == 0) {
      const std::string doc = text.substr(2);
      // Only one space after the slashes is dropped, so deeper indentation inside a comment
      // survives: "//   x" is kept as "  x". A bare "//" is kept as an empty line.
      pendingDoc.push_back(doc.empty() || doc[0] != ' ' ? doc : doc.substr(1));
      return;
    }
    const std::vector<std::string> words = splitWords(text);
    const std::string& keyword = words[0];
    if (keyword == "include") {
      expectWords(words, 2);
      // The size test stops a lone quote character from counting as both the opening and the
      // closing quote.
      if (words[1].size() < 2 || words[1].front() != '"' || words[1].back() != '"') {
        fail("an include names a quoted header");
      }
      catalogue.includes.push_back(words[1]);
    } else if (keyword == "forward") {
      expectWords(words, 2);
      catalogue.forwards.push_back(words[1]);
    } else if (keyword == "class" || keyword == "family" || keyword == "leaf") {
      expectWords(words, 2);
      startClass(keyword, words[1]);
    } else if (keyword == "member" || keyword == "leafmember") {
      // Taken from the text and not from the split words, so that the declaration keeps its inner
      // spacing.
      const std::string declaration = trim(text.substr(keyword.size()));
      if (declaration.empty()) fail("a member without a declaration");
      NodeClass& node = currentClass();
      if (keyword == "member") {
        node.members.push_back(ExtraMember{takeDoc(), declaration});
      } else {
        // The newest class must itself be the family, so leaf members have to come before the
        // family's first leaf.
        if (node.role != ClassRole::Family) fail("a leaf member belongs to a family");
        node.leafMembers.push_back(ExtraMember{takeDoc(), declaration});
      }
    } else if (keyword == "copy") {
      expectWords(words, 2);
      if (words[1] != "byHand") fail("unknown copy rule '" + words[1] + "'");
      NodeClass& node = currentClass();
      node.copyByHand = true;
      node.copyDoc = takeDoc();
    } else if (keyword == "dump") {
      readDump(text.substr(keyword.size()));
    } else if (keyword == "dumplabel") {
      expectWords(words, 3);
      dumpLabels.push_back(PendingDumpLabel{words[1], words[2], line});
    } else if (kFieldKeywords.count(keyword)) {
      addField(kFieldKeywords.at(keyword), words);
    } else {
      fail("unknown entry '" + keyword + "'");
    }
  }

  // "<Class>: item, item, ..." where an item is "extras", "<field>" or
  // "<field> <function>".
  void readDump(const std::string& rest) {
    const size_t colon = rest.find(':');
    if (colon == std::string::npos) fail("a dump entry is '<Class>: items'");
    const std::vector<std::string> head = splitWords(rest.substr(0, colon));
    if (head.size() != 1) fail("a dump entry names one class before ':'");
    // A dump item has nowhere to keep documentation, and leaving it pending would attach it to a
    // later entry.
    if (!pendingDoc.empty()) fail("documentation comment before a dump entry");
    std::istringstream items(rest.substr(colon + 1));
    std::string itemText;
    while (std::getline(items, itemText, ',')) {
      const std::vector<std::string> words = splitWords(itemText);
      if (words.empty() || words.size() > 2) {
        fail("a dump item is 'extras', a field, or a field and a function");
      }
      DumpItem item;
      item.line = line;
      // "extras" leaves the item's field name empty. For "Foo: extras, a, b f" three items are
      // queued: one without a field, a in the form of its kind, and b printed through f.
      if (words[0] != "extras") {
        item.field = words[0];
        if (words.size() == 2) item.function = words[1];
      } else if (words.size() != 1) {
        fail("'extras' takes no function");
      }
      dumps.push_back(PendingDump{head[0], item});
    }
  }

  // Items are appended in the order they were read, so several dump entries for one class add up,
  // while a later label for the same class replaces the earlier one.
  void resolveDumps() {
    for (const PendingDump& dump : dumps) {
      NodeClass* node = findClass(dump.className, dump.item.line);
      const DumpItem& item = dump.item;
      if (!item.isAnnotationBlock()) {
        const Field* field = catalogue.findField(*node, item.field);
        if (!field) failAt(item.line, node->name + " has no field " + item.field);
        if (!isDumpable(*field, item.function.empty())) {
          failAt(item.line, "field " + item.field + " cannot be dumped in this form");
        }
      }
      node->dumpItems.push_back(item);
    }
    for (const PendingDumpLabel& label : dumpLabels) {
      NodeClass* node = findClass(label.className, label.line);
      if (!catalogue.findField(*node, "ambiguity")) {
        failAt(label.line, node->name + " has no ambiguity link to label");
      }
      node->ambiguityLabel = label.label;
    }
  }

  // Never returns null: an unknown name throws with the line of the entry that used it.
  NodeClass* findClass(const std::string& name, int at) {
    for (NodeClass& node : catalogue.classes) {
      if (node.name == name) return &node;
    }
    failAt(at, "unknown class " + name);
  }

  // Without a function, a field prints in the form its kind gives.
  static bool isDumpable(const Field& field, bool byKind) {
    // Links, ambiguities and annotation lists or references are refused in both forms. A scalar of
    // type int needs a function, whereas a bool can do without one. The kinds under `default` are
    // the reverse: they print by kind and accept no function.
    switch (field.kind) {
      case FieldKind::Link:
      case FieldKind::Ambiguity:
      case FieldKind::AnnotationList:
      case FieldKind::AnnotationRefs:
        return false;
      case FieldKind::Scalar:
      case FieldKind::Attribute:
        return !byKind || field.type == "bool";
      case FieldKind::Annotation:
        // Types are compared as the text addField joined, so "Variable *" with a space does not
        // match.
        return !byKind || field.type == "bool" || field.type == "Variable*";
      default:
        return byKind;
    }
  }

  void expectWords(const std::vector<std::string>& words, size_t count) const {
    // `count` includes the keyword itself, which is why the message subtracts one.
    if (words.size() != count) {
      fail("'" + words[0] + "' takes " + std::to_string(count - 1) + " word(s)");
    }
  }

  void startClass(const std::string& keyword, const std::string& name) {
    if (catalogue.find(name)) fail("class " + name + " is described twice");
    NodeClass node;
    node.name = name;
    node.doc = takeDoc();
    node.line = line;
    // Taken before the class is appended, so it is the position the class will get.
    const int index = static_cast<int>(catalogue.classes.size());
    if (keyword == "class") {
      node.role = ClassRole::Plain;
      // A plain class closes the family, so a leaf after it is an error. A leaf leaves
      // `currentFamily` alone, which lets leaves follow one another.
      currentFamily = -1;
    } else if (keyword == "family") {
      node.role = ClassRole::Family;
      currentFamily = index;
    } else {
      if (currentFamily < 0) fail("leaf " + name + " does not follow a family");
      node.role = ClassRole::Leaf;
      node.family = currentFamily;
      // Family and leaf refer to each other by index; familyOf and the check for empty families
      // depend on both sides being set.
      catalogue.classes[currentFamily].leaves.push_back(index);
    }
    catalogue.classes.push_back(std::move(node));
  }

  void addField(FieldKind kind, std::vector<std::string> words) {
    NodeClass& node = currentClass();
    Field field;
    field.kind = kind;
    field.line = line;
    field.doc = takeDoc();
    // Options are peeled off the end in any order until another word appears. This comes before
    // the search for "=", so "annot int n = 0 carried" gets the initial value "0" and not "0
    // carried".
    while (words.size() > 1) {
      const std::string& option = words.back();
      if (option == "carried") {
        field.carried = true;
      } else if (option == "last") {
        field.last = true;
      } else if (option == "uncopyable") {
        field.uncopyable = true;
      } else {
        break;
      }
      words.pop_back();
    }
    size_t end = words.size();
    for (size_t i = 1; i < words.size(); i++) {
      // Only a "=" standing as its own word counts, and the first one splits the entry. For "annot
      // unsigned int n = 1 + 2", `end` is 4, the name is "n", the type "unsigned int" and the
      // initial value "1 + 2".
      if (words[i] == "=") {
        if (i + 1 == words.size()) fail("'=' without an initial value");
        field.initial = join(words, i + 1, words.size());
        end = i;
        break;
      }
    }
    const bool typed = kind != FieldKind::Location && kind != FieldKind::Name;
    // The minimum counts the keyword: three words with a type, two for a location or name.
    if (end < (typed ? 3u : 2u))
      fail("field without " + std::string(typed ? "type and " : "") + "name");
    field.name = words[end - 1];
    field.type = typed ? join(words, 1, end - 1) : "";
    if (!typed && end != 2) fail("'" + words[0] + "' takes only a name");
    // The type of such a field is later looked up as a class name, so it must be a single word.
    if (field.refersToNode() && end != 3) fail("a node field names one class");
    checkOptions(field, node);
    // Covers this class alone; a clash between a leaf and its family is found in check().
    for (const Field& other : node.fields) {
      if (other.name == field.name) fail("field " + field.name + " is described twice");
    }
    node.fields.push_back(std::move(field));
  }

  // Ties each option to the kinds that can carry it. It runs while the field's own line is
  // current, so fail() points at the right place.
  void checkOptions(const Field& field, const NodeClass& node) const {
    const bool annotation = field.kind == FieldKind::Annotation;
    if (field.carried && !annotation) fail("only an annotation can be carried");
    if (!field.initial.empty() && !annotation && field.kind != FieldKind::Attribute) {
      fail("only an annotation or attribute takes an initial value");
    }
    if (field.last && field.kind != FieldKind::ChainNext) fail("only a chain link can be last");
    if (field.uncopyable && field.kind != FieldKind::Ambiguity) {
      fail("only an ambiguity link can be uncopyable");
    }
    if (field.kind == FieldKind::ChainNext && node.role != ClassRole::Family) {
      fail("a chain link belongs to a family");
    }
  }

  // Checks what needs the whole catalogue: the dump entries, the classes
  // fields refer to, the `next` links of list elements, and names that a
  // leaf shares with its family.
  void check() {
    resolveDumps();
    for (const NodeClass& node : catalogue.classes) {
      // Only the end of the input settles this, since leaves follow their family.
      if (node.role == ClassRole::Family && node.leaves.empty()) {
        failAt(node.line, "family " + node.name + " has no leaves");
      }
      for (const Field& field : node.fields) {
        checkFieldClass(field);
        if (node.role == ClassRole::Leaf) {
          for (const Field& inherited : catalogue.familyOf(node).fields) {
            if (inherited.name == field.name) {
              failAt(field.line, "field " + field.name + " hides a field of its family");
            }
          }
        }
      }
    }
  }

  void checkFieldClass(const Field& field) const {
    if (!field.refersToNode()) return;
    // The elements of an annotation list may be of a class that is merely forward declared, about
    // which the catalogue knows nothing more to check.
    if (field.kind == FieldKind::AnnotationList && isForward(field.type)) return;
    const NodeClass* target = catalogue.find(field.type);
    if (!target) failAt(field.line, "unknown class " + field.type);
    // Only these two kinds are linked through the elements' own `next`, so the other kinds need
    // nothing further from the target class.
    if (field.kind != FieldKind::List && field.kind != FieldKind::Chain) return;
    const FieldKind expected =
        field.kind == FieldKind::List ? FieldKind::Link : FieldKind::ChainNext;
    // The kind must match as well as the name: a List needs a Link and a Chain needs a ChainNext,
    // so one class cannot serve as element of both through the same field.
    if (!findField(*target, "next", expected)) {
      failAt(field.line, "elements of class " + field.type + " have no `next` " +
                             (field.kind == FieldKind::List ? "link" : "chain link"));
    }
  }

  bool isForward(const std::string& name) const {
    for (const std::string& forward : catalogue.forwards) {
      if (forward == name) return true;
    }
    return false;
  }

  const Field* findField(const NodeClass& node, const std::string& name, FieldKind kind) const {
    for (const Field& field : node.fields) {
      if (field.name == name && field.kind == kind) return &field;
    }
    // A leaf also has the fields of its family, so the search goes on there. It goes one level up
    // at most, because a family is not a leaf.
    if (node.role == ClassRole::Leaf) return findField(catalogue.familyOf(node), name, kind);
    return nullptr;
  }
};

}  // namespace

// `source` serves only as the prefix of error messages, as in "source:12: reason". Empty input
// yields an empty catalogue.
Catalogue readCatalogue(std::istream& in, const std::string& source) {
  return Reader(source).read(in);
}

}  // namespace nodegen
}  // namespace norba

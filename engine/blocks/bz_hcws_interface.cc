/*
 * Turns the text of a C prototype into the result and argument declarations of an interface. Three
 * patterns cut the text into function name, result part and argument part, and one declaration
 * parser reads the result and then each argument. Nothing is declared until the whole text has
 * parsed, so a failure at any step leaves only the reason behind. Creation looks in the registry
 * by function name first, so a second prototype with a registered name is not parsed.
 */
#include "engine/blocks/bz_hcws_interface.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <limits>
#include <ostream>
#include <set>

#include <boost/regex.hpp>

#include "engine/blocks/interface_registry.h"
#include "engine/inspect/errors.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/factory.h"
#include "engine/ir/float_literal.h"
#include "engine/ir/type.h"
#include "engine/ir/utilities.h"
#include "engine/ir/verbose.h"

namespace DVIR {

namespace {

// Group 1 of the first match of the pattern in the prototype, every "=" of
// it removed when dropEquals is set, printed with the verbose switch after
// label; "" when the pattern does not match.
std::string extractPart(const std::string& prototype, const boost::regex& pattern, const char* label,
                        bool dropEquals = false) {
  boost::smatch match;
  if (!boost::regex_search(prototype, match, pattern)) {
    if (verboseFlag) std::cout << "unable to resovle s-fun name" << std::endl;
    return std::string();
  }
  std::string part = match[1].str();
  // Turns "double y1 =" into "double y1", which then reads as an ordinary declaration of a type
  // and a name.
  if (dropEquals) part.erase(std::remove(part.begin(), part.end(), '='), part.end());
  if (verboseFlag) std::cout << label << part << std::endl;
  return part;
}

BZInterface::Argument failureRecord() { return {builtInTypeFor(BuiltIn::Unknown), std::string()}; }

// The test is on the type, not the name, because a valid void record has an empty name too.
bool isFailureRecord(const BZInterface::Argument& record) { return record.type->isUnknown(); }

// The cast is needed because isalnum is undefined for a negative char, which a non-ASCII byte can
// be.
bool isIdentifierCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Without this return, substr would throw for a text that is empty or all blanks.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// What keeps the prototype from having one argument list after the
// function name: "" when it has exactly one pair of parentheses with
// nothing but blanks after it.
std::string argumentListProblem(const std::string& prototype) {
  const auto opening = std::count(prototype.begin(), prototype.end(), '(');
  const auto closing = std::count(prototype.begin(), prototype.end(), ')');
  // Equal counts are not enough: ")(" has one of each and is caught by the position test. With no
  // parentheses both searches give npos, so the text falls through to the next check.
  if (opening != closing || prototype.find(')') < prototype.find('(')) return "unbalanced parentheses";
  if (opening == 0) return "no argument list";
  if (opening > 1) return "more than one pair of parentheses";
  // Exactly one ")" is left at this point, so the first one found closes the list. A trailing ";"
  // counts as text and is refused.
  if (!trimmed(prototype.substr(prototype.find(')') + 1)).empty()) return "text after the argument list";
  return std::string();
}

// An array dimension: a decimal or "0x" hexadecimal whole number from 1 to
// the largest uint32, the type of a dimension constant.
bool readDimension(const std::string& text, double& size) {
  static const boost::regex wholeNumber("0x[0-9A-Fa-f]+|[0-9]+");
  // The pattern comes before the conversion so that signs, fractions and exponents such as "1e3"
  // are refused. A double holds every uint32 exactly, so the range test below does not round.
  if (!boost::regex_match(text, wholeNumber) || !parseFloatLiteral(text, &size)) return false;
  return size >= 1 && size <= std::numeric_limits<std::uint32_t>::max();
}

}  // namespace

std::string hcwsFunctionName(const std::string& prototype) {
  // The name needs white space directly before it: "double y1 = f(double u1)" gives "f", while
  // "double y1 =f(double u1)" gives "".
  static const boost::regex pattern("[[:space:]]+(\\w+)[[:space:]]*\\(");
  return extractPart(prototype, pattern, "sfun name : ");
}

std::string hcwsResultPart(const std::string& prototype) {
  static const boost::regex pattern("(.*)[[:space:]]+\\w+[[:space:]]*\\(");
  return extractPart(prototype, pattern, "sfun ret : ", true);
}

std::string hcwsArgumentPart(const std::string& prototype) {
  static const boost::regex pattern("[[:space:]]+\\w+[[:space:]]*\\((.*)\\)");
  return extractPart(prototype, pattern, "sfun arg : ");
}

BZHCWSInterface::BZHCWSInterface(std::int32_t kind, SymbolTable* typeScope, std::string prototype)
    : BZInterface(kind, typeScope), prototype_(std::move(prototype)) {}

bool BZHCWSInterface::build() {
  // A parse failure shows only in getParseError, not in the answer.
  parseHcwPrototype();
  return true;
}

// The base type is the first token; the declarator, a name and any number
// of bracketed dimensions, is the rest. Blanks and '*' only separate tokens:
// a '*' adds no pointer level.
BZInterface::Argument BZHCWSInterface::parseCType(const std::string& declaration, std::string* problem) const {
  const auto fail = [problem](const std::string& why) {
    if (problem != nullptr) *problem = why;
    return failureRecord();
  };
  std::vector<std::string> tokens;
  // Only the first token can be the type, so a type of two words never passes: "unsigned int u1"
  // fails either at the lookup of "unsigned" or at the "u1" left after the name "int".
  splitTokens(declaration, " *", tokens);
  if (tokens.empty()) return fail("an empty declaration");
  TObject* type = findType(tokens[0]);
  if (type == nullptr) return fail("unknown type '" + tokens[0] + "'");
  if (type->isVoid()) {
    if (tokens.size() > 1) return fail("a void declaration has no name");
    return {type, std::string()};
  }
  if (tokens.size() < 2) return fail("no name after the type");

  std::string declarator = tokens[1];
  // Blanks inside or between brackets split the declarator too. "p1[ 2 ]" arrives as "p1[", "2"
  // and "]", and is joined again here so that the bracket scan sees it whole.
  for (std::size_t i = 2; i < tokens.size(); ++i) declarator += " " + tokens[i];
  std::size_t at = 0;
  while (at < declarator.size() && isIdentifierCharacter(declarator[at])) ++at;
  const std::string name = declarator.substr(0, at);
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return fail("no name after the type");
  for (;;) {
    while (at < declarator.size() && declarator[at] == ' ') ++at;
    if (at == declarator.size()) break;
    if (declarator[at] != '[') return fail("unexpected '" + declarator.substr(at) + "' after the name");
    const std::size_t close = declarator.find(']', at);
    const std::string inner = close == std::string::npos ? std::string() : declarator.substr(at + 1, close - at - 1);
    // In "p1[2[3]" the first "]" closes the text "2[3", whose inner "[" shows the missing bracket.
    if (close == std::string::npos || inner.find('[') != std::string::npos) return fail("unbalanced brackets");
    double size = 0;
    // Empty brackets, as in "p1[]", fail here because the pattern needs at least one digit.
    if (!readDimension(trimmed(inner), size)) {
      return fail("the dimension '" + trimmed(inner) + "' is not a whole number from 1 to 4294967295");
    }
    type = makeArrayTypeOfSize(type, size);
    at = close + 1;
  }
  return {type, name};
}

void BZHCWSInterface::parseHcwPrototype() {
  const std::string name = hcwsFunctionName(prototype_);
  const std::string resultPart = hcwsResultPart(prototype_);
  const std::string argumentPart = hcwsArgumentPart(prototype_);
  // Tested before the name and the parts are used: with a single pair of parentheses, all three
  // patterns match around the same "(".
  if (const std::string problem = argumentListProblem(prototype_); !problem.empty()) return failParse(problem);
  if (name.empty()) return failParse("no function name after a result part and a blank");

  std::string problem;
  // A result other than void needs a name: "void f(double u1)" passes, "double f(double u1)"
  // fails.
  const Argument result = parseCType(resultPart, &problem);
  if (isFailureRecord(result)) return failParse("result '" + trimmed(resultPart) + "': " + problem);

  std::vector<std::string> pieces;
  splitTokens(argumentPart, ",", pieces);
  std::vector<Argument> records;
  std::set<std::string> names;
  for (const std::string& piece : pieces) {
    const Argument record = parseCType(piece, &problem);
    if (isFailureRecord(record)) return failParse("argument '" + piece + "': " + problem);
    // "f(void)" keeps one void record with an empty name; "f(void, double u1)" is refused.
    if (record.type->isVoid() && pieces.size() > 1) return failParse("a void argument must stand alone");
    if (!record.name.empty() && !names.insert(record.name).second) {
      return failParse("the argument name '" + record.name + "' repeats");
    }
    if (verboseFlag) {
      std::cout << "type:";
      printObject(std::cout, record.type);
      std::cout << " var: " << record.name << std::endl;
    }
    records.push_back(record);
  }
  // Reached only when every piece has parsed, which keeps a failed interface empty.
  assignArguments(name, result, records);
}

void BZHCWSInterface::assignArguments(const std::string& name, const Argument& result,
                                      const std::vector<Argument>& arguments) {
  setName(name);
  if (!result.type->isVoid()) resultTable().declare(result.name, result.type);
  for (const Argument& argument : arguments) {
    ArgumentRole role = ArgumentRole::None;
    if (!argument.type->isVoid()) {
      // The letter is case-sensitive and the rest of the name does not matter. A name with another
      // first letter is still added as an argument, with the role None.
      switch (argument.name.empty() ? '\0' : argument.name[0]) {
        case 'p': role = ArgumentRole::Parameter; break;
        case 'u': role = ArgumentRole::Input; break;
        case 'w': role = ArgumentRole::DWork; break;
        case 'y': role = ArgumentRole::Output; break;
        default: break;
      }
    }
    // parseCType drops each "*", so "double *u1" arrives here as a plain double and is not flagged
    // as a pointer.
    addArgument(argument.name, argument.type, argument.type->isPointer(), role);
  }
  defineAndRegister();
}

void BZHCWSInterface::print(std::ostream& out) const {
  out << "=== HCW S-function ===\n";
  out << "spec : " << prototype_ << "\n";
  BZInterface::print(out);
}

BZHCWSInterface* Factory::createBZHCWSInterface(std::int32_t kind, SymbolTable* typeScope, const std::string& prototype) {
  return create<BZHCWSInterface>(kind, typeScope, prototype);
}

BZHCWSInterface* createHCWSInterface(std::int32_t kind, SymbolTable* typeScope, const std::string& prototype) {
  const std::string name = hcwsFunctionName(prototype);
  // The kind, scope and prototype passed in are ignored here; the caller gets the interface as it
  // was first built.
  if (isInterfaceRegistered(name)) return dynamic_cast<BZHCWSInterface*>(getRegisteredInterface(name));
  BZHCWSInterface* interface = Factory::instance()->createBZHCWSInterface(kind, typeScope, prototype);
  if (interface == nullptr) return nullptr;
  // build answers true even for a prototype that does not parse, so a bad text raises nothing
  // here. The caller then gets an empty, unregistered interface and must look at getParseError.
  if (!interface->build()) throwMessage(Dorva::dorva::ERROR_BUILD_INTERFACE(prototype));
  return interface;
}

}  // namespace DVIR

#include "engine/codereader/pointer_targets.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/location_forms.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/tree_walks.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

namespace {

// The rewrite is part of building the code's IR.
const std::string kStage = "IRConstruction";

const char* const kUnknownAccess = "access through a pointer whose target is not known on every path";
const char* const kUnknownArgument = "pointer whose target is not known passed to a call";
const char* const kCastAccess = "access through a pointer cast to another type";
const char* const kOutsideObject = "element access outside its object";

bool isArrayType(const TObject* type) { return type != nullptr && type->isArray(); }

// The field's name as the node holds it: a member found by it needs neither
// a copy of the text nor a hash of it.
const NameRef& fieldOf(const ExpressionImpl* access) {
  return static_cast<const ExprMemberAccessImpl*>(access)->getFieldNameRef();
}

// -- Access paths

// An element access as written, for a record: "a[16]", "a[-1]", "(&x)[1]".
std::string elementText(const ExpressionImpl* access) {
  const ExpressionImpl* object = access->getOperand(0);
  const ExpressionImpl* index = access->getOperand(1);
  const std::string array = object != nullptr && object->getKind() == Kind::AddressOf
                                ? "(&" + identifierPathOf(object->getOperand(0)) + ")"
                                : identifierPathOf(object);
  const bool whole = isConstantExpr(index) && std::abs(constantValue(index)) < 1e15 &&
                     std::trunc(constantValue(index)) == constantValue(index);
  return array + "[" +
         (whole ? std::to_string(static_cast<std::int64_t>(constantValue(index))) : identifierPathOf(index)) + "]";
}

// The path is the whole one or lies inside it (a member, an element, or
// what it points to): "p", "p->f", "*p", "s.q[2]" all lie inside "p" or "s".
bool liesWithin(const std::string& path, const std::string& whole) {
  std::size_t from = 0;
  while (from < path.size() && path[from] == '*') ++from;
  if (path.compare(from, whole.size(), whole) != 0) return false;
  const std::size_t end = from + whole.size();
  return end == path.size() || std::strchr(".-[", path[end]) != nullptr;
}

// The variable a path starts from.
std::string rootOf(const std::string& path) {
  std::size_t from = 0;
  while (from < path.size() && path[from] == '*') ++from;
  std::size_t end = from;
  while (end < path.size() && (std::isalnum(static_cast<unsigned char>(path[end])) || path[end] == '_')) ++end;
  return path.substr(from, end - from);
}

// Whether the scope itself (not its parents) declares the variable the path
// starts from.
bool hasOwnDeclaration(const SymbolTable& scope, const std::string& path) {
  const std::string root = rootOf(path);
  for (const SymbolTable::Declaration& declaration : scope.getDeclarations()) {
    if (declaration.first.text() == root) return true;
  }
  return false;
}

// -- What is known at one point of the function

// The target a pointer holds: a parameter, an array or the address of a
// named location, as the rewrite will write it.
struct Target {
  ExpressionImpl* value;              // null: a parameter that holds what it was given
  LObject* origin;                    // the assignment that set it; its tags name the line
  std::vector<std::string> inputs;    // the paths whose change changes the value
  std::string text;                   // what a join compares
};

// Pointer (by the access path that holds it) -> its target; a pointer that
// is not here has no known target.
using Facts = std::map<std::string, Target>;

// Whether the target was computed from a variable the scope declares.
bool dependsOn(const Target& target, const SymbolTable& scope) {
  for (const std::string& input : target.inputs) {
    if (hasOwnDeclaration(scope, input)) return true;
  }
  return false;
}

// The targets both paths agree on.
Facts meet(const Facts& one, const Facts& other) {
  Facts both;
  for (const auto& [pointer, target] : one) {
    const auto found = other.find(pointer);
    if (found != other.end() && found->second.text == target.text) both.emplace(pointer, target);
  }
  return both;
}

bool sameFacts(const Facts& one, const Facts& other) {
  if (one.size() != other.size()) return false;
  for (const auto& [pointer, target] : one) {
    const auto found = other.find(pointer);
    if (found == other.end() || found->second.text != target.text) return false;
  }
  return true;
}

// An expression's value with what the rewrite learned of it.
struct Resolved {
  // A value that holds no pointer of unknown target; a node converts to it.
  Resolved(ExpressionImpl* value) : node(value) {}
  // The value of the pointer at the path, whose target is not known.
  Resolved(ExpressionImpl* value, std::string path) : node(value), unknown(true), pointer(std::move(path)) {}

  ExpressionImpl* node;
  bool unknown = false;  // it holds a pointer whose target is not known
  std::string pointer;   // that pointer's path
};

class PointerResolver {
 public:
  explicit PointerResolver(CFunction& function);
  PointerResolver(const PointerResolver&) = delete;
  PointerResolver& operator=(const PointerResolver&) = delete;

  void run();

 private:
  // -- Statements
  void walk(StatementImpl* statement, Facts& facts);
  void walkExpression(StatExprImpl& statement, Facts& facts);
  // Around a statement whose scope declares names: answers the targets of
  // the outer variables it hides, which leaveScope brings back.
  Facts enterScope(const SymbolTable& scope, Facts& facts) const;
  void leaveScope(const SymbolTable& scope, Facts& facts, const Facts& hidden) const;
  // A loop's targets at its head are found without rewriting, pass by pass
  // until they stay the same; then the loop is rewritten once with them.
  void walkLoop(StatForImpl& loop, Facts& facts);
  void walkLoopPass(StatForImpl& loop, Facts& facts, Facts* afterCondition);

  // -- Expressions (each answers the node in its place: the node itself,
  // or a new one)
  Resolved value(ExpressionImpl* node, Facts& facts);
  Resolved pointerValue(ExpressionImpl* node, Facts& facts);
  ExpressionImpl* location(ExpressionImpl* node, Facts& facts);
  ExpressionImpl* assignment(ExpressionImpl* node, Facts& facts);
  Resolved call(ExpressionImpl* node, Facts& facts);
  // The pointer a dereference, subscript or arrow goes through, recorded
  // when its target is not known, without its casts (castFreePointer).
  ExpressionImpl* accessedPointer(ExpressionImpl* node, Facts& facts);
  // A pointer cast to another pointed-to type reaches the object the
  // uncast pointer points to only where the cast's pointed-to type is that
  // object's own type, or the type of its part at offset 0 (its first
  // element or member, as deep as it takes): the uncast pointer, or the
  // address of that part. Any other cast pointer is recorded and stays.
  ExpressionImpl* castFreePointer(ExpressionImpl* pointer);
  // Whether the cast reaches such a part; `reach` receives the uncast
  // pointer and the parts on the way down (a member's name; empty for an
  // array's first element).
  struct CastReach {
    ExpressionImpl* base = nullptr;
    std::vector<std::string> parts;
  };
  bool reachesPartOfItsType(const ExpressionImpl* cast, CastReach& reach) const;
  // Records an element access that leaves its object: one of an address
  // that normal form did not bring to the object itself ("(&x)[1]",
  // "(&s.a)[i]": one object lies there), or a constant index outside the
  // dimension of an array. Loops are checked where their index ranges are
  // known (engine/passes/norm_loop_index.h).
  void checkWithinObject(const ExpressionImpl* access);
  // The access in the one form of locations.
  ExpressionImpl* normalForm(ExpressionImpl* access);

  // -- Targets
  bool isTargetForm(const ExpressionImpl* node) const;
  std::string targetText(const ExpressionImpl* node) const;
  void addInputs(const ExpressionImpl* node, bool asValue, std::vector<std::string>& inputs) const;
  // A copy of the target for one use, tagged from the target and the
  // sources: the use as written, the pointer as reached (whose tags name
  // the lines of the pointers it was reached through) and the assignment
  // that set the target.
  ExpressionImpl* copyOfTarget(ExpressionImpl* node, const std::vector<LObject*>& sources);
  // Forgets what an assignment to the path changes.
  void forget(const std::string& written, Facts& facts) const;
  // Forgets what a call may change.
  void forgetAtCall(Facts& facts) const;
  bool callMayChange(const std::string& path) const;

  // -- Types as declared, typedef names followed (null when not known),
  // names and nodes
  const TObject* typeOf(const ExpressionImpl* node) const;
  const TObject* plain(const TObject* type) const;
  // What a pointer points to or an array holds.
  const TObject* pointee(const TObject* type) const;
  const TObject* memberType(const TObject* aggregate, const NameRef& field) const;
  const TObject* declaredType(const std::string& name) const;
  bool isParameter(const std::string& name) const;
  // The node with the operands; a tagged copy of it when any differs.
  ExpressionImpl* rebuilt(ExpressionImpl* node, const std::vector<ExpressionImpl*>& operands);
  // Tags a node the rewrite made from the node it stands for.
  ExpressionImpl* madeFrom(ExpressionImpl* made, LObject* from);
  void record(const char* construct, const std::string& pointer);

  CFunction& function_;
  std::set<std::string> parameterNames_;
  std::set<std::string> locals_;
  std::set<std::string> addressTaken_;
  // The scopes around the statement being walked, innermost last.
  std::vector<SymbolTable*> scopes_;
  // Off while a loop's targets are sought: nothing is rewritten, tagged or
  // recorded then.
  bool rewriting_ = false;
  // The line of the statement being walked; null when unknown.
  const BZCode* line_ = nullptr;
  // The arguments of each call rewritten so far, as written -> as
  // rewritten. A placed call and the copy the code reader leaves of it share
  // the nodes as written (nested_effects.h); no two other calls do.
  std::map<std::vector<ExpressionImpl*>, std::vector<ExpressionImpl*>> evaluatedArguments_;
  // What was recorded, and where: one record per construct, text and line.
  std::set<std::tuple<std::string, std::string, const BZCode*>> recorded_;
};

PointerResolver::PointerResolver(CFunction& function) : function_(function) {
  if (const SymbolTable* parameters = function.getParameters()) {
    for (const SymbolTable::Declaration& declaration : parameters->getDeclarations()) {
      parameterNames_.insert(declaration.first.text());
    }
  }
  StatCompImpl& body = function.getBody();
  std::vector<LObject*> nodes;
  collectNodesIf(&body, nodes, [](const LObject* node) {
    return node->isStatement() || node->getKind() == Kind::AddressOf;
  });
  for (const SymbolTable::Declaration& declaration : body.getScope().getDeclarations()) {
    locals_.insert(declaration.first.text());
  }
  for (LObject* node : nodes) {
    if (node->isStatement()) {
      for (const auto& declaration : static_cast<StatementImpl*>(node)->ownDeclarations()) {
        locals_.insert(declaration.first.text());
      }
    } else {
      addressTaken_.insert(rootVariableName(static_cast<ExpressionImpl*>(node)->getOperand(0)));
    }
  }
  scopes_.push_back(&body.getScope());
}

void PointerResolver::run() {
  // Each parameter holds what it was given until the body assigns it.
  Facts facts;
  for (const std::string& name : parameterNames_) {
    if (isParameter(name)) facts[name] = Target{nullptr, nullptr, {}, name};
  }
  rewriting_ = true;
  StatCompImpl& body = function_.getBody();
  for (StatementImpl* statement : body.statements()) walk(statement, facts);
}

// -- Statements

void PointerResolver::walk(StatementImpl* statement, Facts& facts) {
  if (statement == nullptr) return;
  const bool scoped = !statement->ownDeclarations().empty();
  Facts hidden;
  if (scoped) {
    scopes_.push_back(&statement->getScope());
    hidden = enterScope(statement->getScope(), facts);
  }
  if (auto* expression = dynamic_cast<StatExprImpl*>(statement)) {
    walkExpression(*expression, facts);
  } else if (auto* compound = dynamic_cast<StatCompImpl*>(statement)) {
    for (StatementImpl* part : compound->statements()) walk(part, facts);
  } else if (auto* branch = dynamic_cast<StatIfImpl*>(statement)) {
    walk(branch->getCondition(), facts);
    Facts otherwise = facts;
    walk(branch->getThen(), facts);
    walk(branch->getElse(), otherwise);
    facts = meet(facts, otherwise);
  } else if (auto* loop = dynamic_cast<StatForImpl*>(statement)) {
    walkLoop(*loop, facts);
  }
  if (scoped) {
    leaveScope(statement->getScope(), facts, hidden);
    scopes_.pop_back();
  }
}

// The names a block declares hide the outer variables of those names: their
// targets are set aside until the block ends, and the targets computed from
// them are forgotten, since in the block the names are other variables.
Facts PointerResolver::enterScope(const SymbolTable& scope, Facts& facts) const {
  Facts hidden;
  for (auto entry = facts.begin(); entry != facts.end();) {
    if (dependsOn(entry->second, scope)) {
      entry = facts.erase(entry);
    } else if (hasOwnDeclaration(scope, entry->first)) {
      hidden.insert(*entry);
      entry = facts.erase(entry);
    } else {
      ++entry;
    }
  }
  return hidden;
}

// The block's own variables end with it; the outer ones it hid come back.
void PointerResolver::leaveScope(const SymbolTable& scope, Facts& facts, const Facts& hidden) const {
  for (auto entry = facts.begin(); entry != facts.end();) {
    const bool own = hasOwnDeclaration(scope, entry->first) || dependsOn(entry->second, scope);
    entry = own ? facts.erase(entry) : std::next(entry);
  }
  facts.insert(hidden.begin(), hidden.end());
}

void PointerResolver::walkExpression(StatExprImpl& statement, Facts& facts) {
  ExpressionImpl* node = statement.getExpression();
  if (node == nullptr) return;
  const Tag* tag = codeTagHandler()->getTagFor(node);
  line_ = tag != nullptr && tag->kind() == CodeLineTagKind ? static_cast<const CodeLineTag*>(tag)->getStoredLine()
                                                           : nullptr;
  ExpressionImpl* rewritten = value(node, facts).node;
  if (!rewriting_ || rewritten == node) return;
  statement.setExpression(rewritten);
  if (line_ == nullptr) return;
  std::vector<LObject*> parts;
  collectNodesIf(rewritten, parts, [](const LObject*) { return true; });
  for (LObject* part : parts) codeTagHandler()->tagObject(part, const_cast<BZCode*>(line_));
}

void PointerResolver::walkLoop(StatForImpl& loop, Facts& facts) {
  walk(loop.getInit(), facts);
  const bool rewriting = rewriting_;
  rewriting_ = false;
  Facts head = facts;
  while (true) {
    Facts pass = head;
    walkLoopPass(loop, pass, nullptr);
    Facts joined = meet(head, pass);
    if (sameFacts(joined, head)) break;
    head = std::move(joined);
  }
  rewriting_ = rewriting;
  // The loop ends after its condition, with the targets of the head.
  Facts pass = head;
  walkLoopPass(loop, pass, &facts);
}

void PointerResolver::walkLoopPass(StatForImpl& loop, Facts& facts, Facts* afterCondition) {
  walk(loop.getCondition(), facts);
  if (afterCondition != nullptr) *afterCondition = facts;
  walk(loop.getBody(), facts);
  walk(loop.getStep(), facts);
}

// -- Expressions

Resolved PointerResolver::value(ExpressionImpl* node, Facts& facts) {
  if (node == nullptr) return {node};
  switch (node->getKind()) {
    case Kind::Assign:
      return {assignment(node, facts)};
    case Kind::Func:
    case Kind::BZFunc:
      return call(node, facts);
    case Kind::AddressOf:
      return pointerValue(node, facts);
    default:
      break;
  }
  if (isLValueKind(node)) {
    const TObject* type = typeOf(node);
    if (type != nullptr && type->isPointer()) return pointerValue(node, facts);
    return {location(node, facts)};
  }
  Resolved result{node};
  std::vector<ExpressionImpl*> operands;
  for (ExpressionImpl* operand : node->getOperands()) {
    Resolved part = value(operand, facts);
    operands.push_back(part.node);
    if (part.unknown && !result.unknown) {
      result.unknown = true;
      result.pointer = part.pointer;
    }
  }
  result.node = rebuilt(node, operands);
  return result;
}

Resolved PointerResolver::pointerValue(ExpressionImpl* node, Facts& facts) {
  if (node == nullptr) return {node};
  if (node->getKind() == Kind::AddressOf) {
    return {normalForm(rebuilt(node, {location(node->getOperand(0), facts)}))};
  }
  if (!isLValueKind(node)) return value(node, facts);
  ExpressionImpl* place = location(node, facts);
  // An array stands for its first element's address.
  if (isArrayType(typeOf(place))) return {place};
  const std::string pointer = identifierPathOf(place);
  const auto known = facts.find(pointer);
  if (known == facts.end()) return Resolved(place, pointer);
  if (known->second.value == nullptr) return {place};
  return {copyOfTarget(known->second.value, {node, place, known->second.origin})};
}

ExpressionImpl* PointerResolver::location(ExpressionImpl* node, Facts& facts) {
  if (node == nullptr) return node;
  switch (node->getKind()) {
    case Kind::Var:
      return node;
    case Kind::Dot:
      return rebuilt(node, {location(node->getOperand(0), facts)});
    case Kind::Subscript: {
      ExpressionImpl* base = node->getOperand(0);
      ExpressionImpl* index = value(node->getOperand(1), facts).node;
      ExpressionImpl* array = isArrayType(typeOf(base)) ? location(base, facts) : accessedPointer(base, facts);
      ExpressionImpl* access = normalForm(rebuilt(node, {array, index}));
      checkWithinObject(access);
      return access;
    }
    case Kind::Deref:
      return normalForm(rebuilt(node, {accessedPointer(node->getOperand(0), facts)}));
    case Kind::Arrow: {
      ExpressionImpl* pointer = accessedPointer(node->getOperand(0), facts);
      if (pointer == nullptr || pointer->getKind() != Kind::AddressOf) return rebuilt(node, {pointer});
      return madeFrom(makeDot(pointer->getOperand(0), fieldOf(node)), node);
    }
    default:
      return value(node, facts).node;
  }
}

ExpressionImpl* PointerResolver::assignment(ExpressionImpl* node, Facts& facts) {
  const Resolved source = value(node->getOperand(1), facts);
  ExpressionImpl* target = location(node->getOperand(0), facts);
  ExpressionImpl* result = rebuilt(node, {target, source.node});
  if (!isLValueKind(target)) return result;
  const std::string written = identifierPathOf(target);
  forget(written, facts);
  const TObject* type = typeOf(target);
  const bool holdsPointer =
      type == nullptr ? isParameter(written) : type->isPointer() || (type->isArray() && isParameter(written));
  if (holdsPointer && !source.unknown && isTargetForm(source.node)) {
    std::vector<std::string> inputs;
    addInputs(source.node, true, inputs);
    facts[written] = Target{source.node, node, inputs, targetText(source.node)};
  }
  return result;
}

Resolved PointerResolver::call(ExpressionImpl* node, Facts& facts) {
  const std::vector<ExpressionImpl*> written(node->getOperands().begin(), node->getOperands().end());
  // The copy of a placed call stands for the value of that one evaluation
  // (nested_effects.h): it reads the arguments as the call evaluated them,
  // in the same nodes, so that the two stay one call.
  const auto placed = rewriting_ ? evaluatedArguments_.find(written) : evaluatedArguments_.end();
  if (placed != evaluatedArguments_.end()) return {rebuilt(node, placed->second)};
  std::vector<ExpressionImpl*> arguments;
  for (ExpressionImpl* argument : written) {
    const Resolved resolved = value(argument, facts);
    if (resolved.unknown) record(kUnknownArgument, resolved.pointer);
    arguments.push_back(resolved.node);
  }
  forgetAtCall(facts);
  if (rewriting_ && !written.empty()) evaluatedArguments_.emplace(written, arguments);
  return {rebuilt(node, arguments)};
}

ExpressionImpl* PointerResolver::accessedPointer(ExpressionImpl* node, Facts& facts) {
  const Resolved pointer = pointerValue(node, facts);
  if (!pointer.unknown) return castFreePointer(pointer.node);
  record(kUnknownAccess, pointer.pointer);
  return pointer.node;
}

ExpressionImpl* PointerResolver::castFreePointer(ExpressionImpl* pointer) {
  if (pointer == nullptr || pointer->getKind() != Kind::Cast) return pointer;
  CastReach reach;
  if (!reachesPartOfItsType(pointer, reach)) {
    record(kCastAccess, reach.base == nullptr ? std::string() : targetText(reach.base));
    return pointer;
  }
  if (reach.parts.empty()) return reach.base;
  // The parts at offset 0 of the object the uncast pointer points to: the
  // first member of a structure a pointer points to is an arrow, as written.
  ExpressionImpl* part = nullptr;
  std::size_t next = 0;
  if (reach.base->getKind() == Kind::AddressOf) {
    part = reach.base->getOperand(0);
  } else if (!reach.parts.front().empty() && !isArrayType(typeOf(reach.base))) {
    part = madeFrom(makeArrow(reach.base, reach.parts.front()), pointer);
    next = 1;
  } else {
    part = normalForm(madeFrom(makeDeref(reach.base), pointer));
  }
  for (; next < reach.parts.size(); ++next) {
    const std::string& member = reach.parts[next];
    part = member.empty() ? madeFrom(makeSubscript(part, makeConst(0, builtInTypeFor(BuiltIn::Int32))), pointer)
                          : madeFrom(makeDot(part, member), pointer);
  }
  return madeFrom(makeAddressOf(part), pointer);
}

bool PointerResolver::reachesPartOfItsType(const ExpressionImpl* cast, CastReach& reach) const {
  ExpressionImpl* base = cast->getOperand(0);
  while (base != nullptr && base->getKind() == Kind::Cast) base = base->getOperand(0);
  reach.base = base;
  reach.parts.clear();
  if (base == nullptr) return false;
  const TObject* wanted = pointee(cast->getType());
  const TObject* object =
      base->getKind() == Kind::AddressOf ? typeOf(base->getOperand(0)) : pointee(typeOf(base));
  // Nesting is finite; the bound only guards against a type that holds
  // itself.
  for (int depth = 0; wanted != nullptr && object != nullptr && depth < 64; ++depth) {
    if (object->equals(wanted)) return true;
    if (object->isArray()) {
      reach.parts.emplace_back();
      object = pointee(object);
      continue;
    }
    // A union's members all start at offset 0, so reading one through
    // another reinterprets it; a bit-field has no address.
    const auto* aggregate = object->isAggregate() ? static_cast<const AggregateType*>(object) : nullptr;
    if (aggregate == nullptr || aggregate->isUnion() || aggregate->getMembers().getDeclarations().empty()) return false;
    const std::string first = aggregate->getMemberName(0);
    if (aggregate->isBitField(first)) return false;
    reach.parts.push_back(first);
    object = plain(aggregate->getMemberType(0));
  }
  return false;
}

void PointerResolver::checkWithinObject(const ExpressionImpl* access) {
  if (access->getKind() != Kind::Subscript) return;
  const ExpressionImpl* object = access->getOperand(0);
  const ExpressionImpl* index = access->getOperand(1);
  if (object == nullptr || index == nullptr) return;
  if (object->getKind() == Kind::AddressOf) {
    record(kOutsideObject, elementText(access));
    return;
  }
  const std::uint64_t length = arrayLength(typeOf(object));
  if (length == 0) return;
  // A constant index is a triple (start : 1 : 1) once made; a negated one
  // stays an expression.
  bool outside = false;
  if (isConstantExpr(index)) {
    const double value = constantValue(index);
    outside = !(value >= 0 && value < static_cast<double>(length));
  } else {
    const IndexRange range = constantIndexRange(index);
    outside = range.valid && (range.start >= length || range.count > length - range.start);
  }
  if (outside) record(kOutsideObject, elementText(access));
}

ExpressionImpl* PointerResolver::normalForm(ExpressionImpl* access) {
  ExpressionImpl* operand = access->getOperand(0);
  ExpressionImpl* form = locationNormalForm(access, operand == nullptr ? nullptr : typeOf(operand));
  if (form == access || !rewriting_) return form;
  // "(&e[0])[i]" becomes a new "e[i]", which stands for the address as well:
  // its tags name the line that set the pointer.
  const bool indexesAddress = operand != nullptr && operand->getKind() == Kind::AddressOf &&
                              access->getKind() == Kind::Subscript && form != operand->getOperand(0);
  if (indexesAddress) {
    copyTagsFromMany(form, codeTagHandler(), kStage, access, operand);
  } else {
    copyTagsIfUntagged(form, codeTagHandler(), kStage, access);
  }
  return form;
}

// -- Targets

bool PointerResolver::isTargetForm(const ExpressionImpl* node) const {
  if (node == nullptr) return false;
  switch (node->getKind()) {
    case Kind::Var:
      return true;
    case Kind::AddressOf:
      return !rootVariableName(node->getOperand(0)).empty();
    case Kind::Cast: {
      CastReach reach;
      return reachesPartOfItsType(node, reach) && isTargetForm(reach.base);
    }
    default:
      return false;
  }
}

std::string PointerResolver::targetText(const ExpressionImpl* node) const {
  if (node->getKind() == Kind::Cast) return targetText(node->getOperand(0));
  if (node->getKind() == Kind::AddressOf) return "&" + identifierPathOf(node->getOperand(0));
  return identifierPathOf(node);
}

void PointerResolver::addInputs(const ExpressionImpl* node, bool asValue, std::vector<std::string>& inputs) const {
  if (node == nullptr) return;
  if (asValue && isLValueKind(node)) inputs.push_back(identifierPathOf(node));
  switch (node->getKind()) {
    case Kind::Var:
      break;
    case Kind::AddressOf:
    case Kind::Dot:
      addInputs(node->getOperand(0), false, inputs);
      break;
    case Kind::Cast:
      addInputs(node->getOperand(0), asValue, inputs);
      break;
    case Kind::Subscript:
      addInputs(node->getOperand(0), !isArrayType(typeOf(node->getOperand(0))), inputs);
      addInputs(node->getOperand(1), true, inputs);
      break;
    default:
      for (const ExpressionImpl* operand : node->getOperands()) addInputs(operand, true, inputs);
      break;
  }
}

ExpressionImpl* PointerResolver::copyOfTarget(ExpressionImpl* node, const std::vector<LObject*>& sources) {
  ExpressionImpl* copy = node->clone();
  for (std::size_t i = 0; i < node->getOperandCount(); ++i) {
    if (ExpressionImpl* operand = node->getOperand(i)) copy->setOperand(i, copyOfTarget(operand, sources));
  }
  if (rewriting_) {
    std::vector<LObject*> origins{node};
    origins.insert(origins.end(), sources.begin(), sources.end());
    copyTagsFromVector(copy, codeTagHandler(), kStage, origins);
  }
  return copy;
}

void PointerResolver::forget(const std::string& written, Facts& facts) const {
  for (auto entry = facts.begin(); entry != facts.end();) {
    bool changed = liesWithin(entry->first, written);
    for (const std::string& input : entry->second.inputs) changed = changed || liesWithin(input, written);
    entry = changed ? facts.erase(entry) : std::next(entry);
  }
}

void PointerResolver::forgetAtCall(Facts& facts) const {
  for (auto entry = facts.begin(); entry != facts.end();) {
    bool changed = entry->second.value != nullptr && callMayChange(entry->first);
    for (const std::string& input : entry->second.inputs) changed = changed || callMayChange(input);
    entry = changed ? facts.erase(entry) : std::next(entry);
  }
}

// A call reaches what the unit shares, what pointers it is given lead to,
// and the locals whose address the function lets out; a parameter or a
// local itself, and the members and elements of such a local, it cannot.
bool PointerResolver::callMayChange(const std::string& path) const {
  const std::string root = rootOf(path);
  const bool ownVariable = isParameter(root) || (locals_.count(root) != 0 && addressTaken_.count(root) == 0);
  if (!ownVariable) return true;
  if (path == root) return false;
  return isParameter(root) || path[0] == '*' || path.find("->") != std::string::npos;
}

// -- Types, names and nodes

const TObject* PointerResolver::typeOf(const ExpressionImpl* node) const {
  if (node == nullptr) return nullptr;
  switch (node->getKind()) {
    case Kind::Var:
      return plain(declaredType(static_cast<const ExprVarImpl*>(node)->getName()));
    case Kind::Deref:
    case Kind::Subscript:
      return pointee(typeOf(node->getOperand(0)));
    case Kind::Dot:
      return memberType(typeOf(node->getOperand(0)), fieldOf(node));
    case Kind::Arrow:
      return memberType(pointee(typeOf(node->getOperand(0))), fieldOf(node));
    case Kind::Cast:
      return plain(node->getType());
    default:
      return nullptr;
  }
}

// A typedef name of a cast's type is resolved here; the declarations' types
// are resolved already.
const TObject* PointerResolver::plain(const TObject* type) const {
  for (int steps = 0; type != nullptr && type->isNamed() && steps < 64; ++steps) {
    const auto* named = static_cast<const NamedType*>(type);
    const TObject* declared = declaredType(named->getName());
    type = declared != nullptr && declared != type ? declared : named->getUnderlyingType();
  }
  return type != nullptr && type->isNamed() ? nullptr : type;
}

const TObject* PointerResolver::pointee(const TObject* type) const {
  type = plain(type);
  if (type == nullptr) return nullptr;
  if (type->isPointer()) return plain(static_cast<const PointerType*>(type)->getPointeeType());
  if (type->isArray()) return plain(static_cast<const ArrayType*>(type)->getElementType());
  return nullptr;
}

const TObject* PointerResolver::memberType(const TObject* aggregate, const NameRef& field) const {
  aggregate = plain(aggregate);
  if (aggregate == nullptr || !aggregate->isAggregate()) return nullptr;
  return plain(static_cast<const AggregateType*>(aggregate)->findMemberType(field));
}

const TObject* PointerResolver::declaredType(const std::string& name) const {
  for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
    if (const SymbolTable::Declaration* declaration = (*scope)->findDeclaration(name)) {
      return static_cast<const TObject*>(declaration->second);
    }
  }
  return nullptr;
}

bool PointerResolver::isParameter(const std::string& name) const {
  return parameterNames_.count(name) != 0 && locals_.count(name) == 0;
}

ExpressionImpl* PointerResolver::rebuilt(ExpressionImpl* node, const std::vector<ExpressionImpl*>& operands) {
  bool same = true;
  for (std::size_t i = 0; i < operands.size(); ++i) same = same && operands[i] == node->getOperand(i);
  if (same) return node;
  ExpressionImpl* copy = node->clone();
  for (std::size_t i = 0; i < operands.size(); ++i) copy->setOperand(i, operands[i]);
  return madeFrom(copy, node);
}

ExpressionImpl* PointerResolver::madeFrom(ExpressionImpl* made, LObject* from) {
  if (rewriting_) copyTags(made, codeTagHandler(), kStage, from);
  return made;
}

void PointerResolver::record(const char* construct, const std::string& pointer) {
  // A compound assignment reaches its target twice through one node.
  if (rewriting_ && recorded_.emplace(construct, pointer, line_).second) {
    recordUntranslatedAt(construct, pointer, line_);
  }
}

}  // namespace

void resolvePointerTargets(CFunction& function) { PointerResolver(function).run(); }

}  // namespace DVIR

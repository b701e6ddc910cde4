/*
 * Turns node kind codes into printed text and packs a node's kind into the 16 bits kept beside its
 * identifier. The lookup by object goes through the lookup by code and then adds the saturation
 * mark, so both read one table.
 */
#include "engine/ir/language_object.h"

#include <map>

#include "engine/ir/expression_impl.h"
#include "engine/ir/math_mode.h"

namespace DVIR {

namespace {

const std::map<NodeKind, std::string>& kindNames() {
  // Built on the first call and only read afterwards. Names repeat, as "+" does for 11 and 25, so
  // a name alone does not identify a kind.
  static const std::map<NodeKind, std::string> names = {
      {5, "=="},         {6, "!="},        {7, ">="},          {8, ">"},
      {9, "<="},         {10, "<"},        {11, "+"},          {12, "-"},
      {13, "*"},         {14, "/"},        {15, "."},          {16, "<<"},
      {17, ">>"},        {18, "&"},        {19, "^"},          {20, "|"},
      {21, "AND"},       {22, "OR"},       {23, "[]"},         {24, "="},
      {25, "+"},         {26, "-"},        {27, "!"},          {28, "^"},
      {29, "&"},         {30, "*"},        {31, "cast"},       {32, "abs"},
      {33, "cond"},      {34, "func"},     {35, "bzfunc"},     {36, "FuncVar"},
      {37, "RangedVar"}, {38, "Index"},    {39, "var"},        {40, "nop"},
      {41, "const"},     {42, "const_vector"}, {43, "->"},     {44, "."},
      {45, "phi"},       {46, "phi_opnd"}, {47, "ctrl"},       {48, "seg"},
      {49, "seg_opnd"},  {50, "stat_expr"}, {51, "stat_comp"}, {52, "If"},
      {53, "For"},       {54, "TranslationUnit"}, {55, "InitComp"},
      {56, "Full_Function"}};
  return names;
}

}  // namespace

// Pairs with getKind, which sign-extends the stored bits: -1 is kept as 0xFFFF and reads back as
// -1, while 65537 would read back as 1.
LObject::LObject(NodeKind kind) : Object(static_cast<std::uint16_t>(static_cast<std::int16_t>(kind))) {}

std::string nodeKindName(NodeKind kind) {
  auto found = kindNames().find(kind);
  return found == kindNames().end() ? std::string() : found->second;
}

std::string nodeKindName(const LObject* object) {
  if (object == nullptr) return std::string();
  std::string name = nodeKindName(object->getKind());
  // The isExpression test must come first, because the static_cast is unchecked and valid only for
  // an ExpressionImpl.
  if (object->isExpression() && isSaturationOn(static_cast<const ExpressionImpl*>(object))) {
    name += ".sat_on";
  }
  return name;
}

}  // namespace DVIR

/*
 * Makes the code root through the factory, finds a function among its top-level nodes by linear
 * search, and prints them in order.
 */
#include "engine/ir/translation_unit.h"

#include <ostream>

#include "engine/ir/cfunction.h"
#include "engine/ir/factory.h"

namespace DVIR {

TranslationUnit::TranslationUnit() : LObject(Kind::Unit) {}

CFunction* TranslationUnit::findFunction(const std::string& name) const {
  for (LObject* node : nodes_) {
    // The kind must be tested here, as the static_cast below checks nothing at run time.
    if (node == nullptr || node->getKind() != Kind::Function) continue;
    auto* function = static_cast<CFunction*>(node);
    // A function whose scope declares nothing never matches; its name is not even asked for.
    if (!function->getScope().getDeclarations().empty() && function->getName() == name) {
      return function;
    }
  }
  return nullptr;
}

void TranslationUnit::print(std::ostream& out) const {
  out << "TranslationUnit" << std::endl;
  for (const LObject* node : nodes_) printObject(out, node);
}

TranslationUnit* Factory::createTranslationUnit() { return create<TranslationUnit>(); }

TranslationUnit* makeTranslationUnit() { return Factory::instance()->createTranslationUnit(); }

}  // namespace DVIR

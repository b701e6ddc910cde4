#include "engine/codereader/translate_declarations.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/codereader/access_types.h"
#include "engine/codereader/block_scopes.h"
#include "engine/codereader/boolean_storage.h"
#include "engine/codereader/initialiser_values.h"
#include "engine/codereader/local_initialisers.h"
#include "engine/codereader/source_tag.h"
#include "engine/codereader/translate_expressions.h"
#include "engine/codereader/translate_types.h"
#include "engine/codereader/translate_unit.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/init_comp.h"
#include "engine/inspect/bz_code.h"
#include "engine/ir/symbol_table.h"
#include "engine/tags/tag_handler.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/sema/sema_flags.h"

namespace DVIR {
namespace {

// A typedef that renames a tag to itself ("typedef struct S S;") adds nothing.
bool renamesTagToItself(const TObject* type, const std::string& name, unsigned flags) {
  return type->isNamed() && static_cast<const NamedType*>(type)->getName() == name &&
         flags == norba::DF_TYPEDEF;
}

// The name as the IR knows it (block_scopes.h); declarations of the table
// that receives the statements' declarations (file scope or the body) bind
// their names, parameters and members do not.
std::string boundName(const std::string& name, const norba::D_name& declarator, const TObject* type,
                      const SymbolTable* table, unsigned flags) {
  if (table != currentDeclarationScope()) return name;
  const bool hasLinkage = (flags & norba::DF_EXTERN) != 0 || type->isFunction();
  return bindName(name, (flags & norba::DF_TYPEDEF) != 0, hasLinkage, makeSourceTag(declarator.loc)->getLine());
}

// Whether every element of a file-scope initialiser has its IR form: an
// element the translation recorded instead (a designated one) leaves the
// variable without a known value.
bool isWholeValue(const ExpressionImpl* value) {
  if (value == nullptr) return false;
  if (dynamic_cast<const InitComp*>(value) == nullptr) return true;
  for (const ExpressionImpl* element : value->getOperands()) {
    if (!isWholeValue(element)) return false;
  }
  return true;
}

void declareVariable(const std::string& name, const norba::IDeclarator& declarator, TObject* type, SymbolTable* table) {
  table->declare(name, type);
  codeTagHandler()->tagObject(table->getVariable(name), makeSourceTag(declarator.loc));
}

void declareName(norba::D_name* declarator, norba::Initializer* init, TObject* type, SymbolTable* table,
                 unsigned flags) {
  const std::string written = nameText(declarator->name);
  if (renamesTagToItself(type, written, flags)) return;
  if ((flags & norba::DF_TYPEDEF) != 0 && table == currentDeclarationScope() && inBlock()) {
    bindBlockTypedef(written, type);
    return;
  }
  const std::string name = boundName(written, *declarator, type, table, flags);
  if (!name.empty() || !type->isVoid()) declareVariable(name, *declarator, type, table);
  const bool typedefName = (flags & norba::DF_TYPEDEF) != 0;
  noteBooleanStorage(typedefName ? written : name, table, typedefName);
  if (init == nullptr || init->isIN_ctor()) return;
  // A local's initialiser runs each time its declaration is reached; a
  // file-scope one gives the variable's value, as C stores it in the
  // object's type.
  if (table == currentDeclarationScope() && inBlock()) {
    assignLocalInitialiser(name, type, init, declarator->loc);
  } else if (ExpressionImpl* value = translateInitializer(init);
             isWholeValue(value) && bracesFollowType(init, type) &&
             convertInitialiser(value, InitialisedObject{type, table, name})) {
    table->setValue(name, value);
  }
}

// A member whose width is written; marked as such by the struct it belongs
// to (translate_types.h).
void declareBitField(norba::D_bitfield* declarator, TObject* type, SymbolTable* table) {
  const std::string name = nameText(declarator->name);
  if (!name.empty()) declareVariable(name, *declarator, type, table);
}

// A parameter written "const T *p" or "const T p[]": a function given an
// address there cannot write through it.
bool pointsToConst(const norba::ASTTypeId& param) {
  if (param.spec == nullptr || (param.spec->cv & norba::CV_CONST) == 0 || param.decl == nullptr) return false;
  norba::IDeclarator* level = param.decl->decl == nullptr ? nullptr : param.decl->decl->skipGroups();
  if (level == nullptr || (!level->isD_pointer() && !level->isD_array())) return false;
  norba::IDeclarator* inner = level->getBase() == nullptr ? nullptr : level->getBase()->skipGroups();
  return inner == nullptr || inner->isD_name();
}

// A static local keeps its value from one call to the next, which the IR's
// functions have no form for; a constant one is the same at every call.
void recordStaticLocal(const norba::Declaration& declaration, const norba::Declarator& declarator,
                       const SymbolTable* table) {
  if (table != currentDeclarationScope() || !inBlock() || (declaration.dflags & norba::DF_STATIC) == 0) return;
  if (declaration.spec != nullptr && (declaration.spec->cv & norba::CV_CONST) != 0) return;
  if (declarator.decl == nullptr || declarator.decl->innermostIsFunctionDeclarator()) return;
  ConstructLocation at(declarator.decl->loc);
  recordUntranslated("static local variable", nameText(declarator.decl->getDeclaredName()));
}

}  // namespace

void translateDeclaration(norba::Declaration* declaration, SymbolTable* table) {
  TObject* type = translateTypeSpecifier(declaration->spec);
  const BooleanStorageScope storage(declaration->spec);
  for (norba::Declarator* d = declaration->decllist; d != nullptr; d = d->next) {
    recordStaticLocal(*declaration, *d, table);
    translateDeclarator(d->decl, d->init, type, table, declaration->dflags);
  }
  if (type->isAggregate()) {
    const std::string tag = static_cast<AggregateType*>(type)->getName();
    if (!tag.empty() && !table->contains(tag)) table->declare(tag, type);
  }
}

void translateDeclarator(norba::IDeclarator* declarator, norba::Initializer* init, TObject* type,
                         SymbolTable* table, unsigned flags) {
  if (declarator == nullptr) return;
  ConstructLocation at(declarator->loc);
  while (declarator != nullptr) {
    switch (declarator->kind()) {
      case norba::IDeclarator::D_POINTER:
        type = makePointerType(type);
        declarator = declarator->asD_pointer()->base;
        break;
      case norba::IDeclarator::D_ARRAY: {
        norba::D_array* array = declarator->asD_array();
        type = makeArrayType(type, array->size == nullptr ? makeNop() : translateExpression(array->size));
        declarator = array->base;
        break;
      }
      case norba::IDeclarator::D_FUNC: {
        norba::D_func* function = declarator->asD_func();
        FunctionType* functionType = makeFunctionType(type);
        std::vector<bool> readOnly;
        for (norba::ASTTypeId* param = function->params; param != nullptr; param = param->next) {
          TObject* paramType = translateTypeSpecifier(param->spec);
          if (param->decl != nullptr) {
            translateDeclarator(param->decl->decl, param->decl->init, paramType, &functionType->getParameters(), 0);
          }
          readOnly.push_back(pointsToConst(*param));
        }
        noteReadOnlyParameters(functionType, std::move(readOnly));
        type = functionType;
        declarator = function->base;
        break;
      }
      case norba::IDeclarator::D_NAME:
        declareName(declarator->asD_name(), init, type, table, flags);
        return;
      case norba::IDeclarator::D_BITFIELD:
        declareBitField(declarator->asD_bitfield(), type, table);
        return;
      case norba::IDeclarator::D_GROUPING:
        // Parentheses only order the levels around them: "(*fp)(int)" is a
        // pointer to a function, "(*pa)[4]" a pointer to an array.
        declarator = declarator->asD_grouping()->base;
        break;
      default:
        // A local or parameter that is not declared leaves its uses, and its
        // initialiser, without meaning; at file scope an unused declaration
        // computes nothing.
        if (translatingFunction()) {
          ConstructLocation inner(declarator->loc);
          recordUntranslated(std::string("declarator form ") + declarator->kindText(), "");
        }
        return;
    }
  }
}

bool declaresObjectItself(norba::IDeclarator* declarator) {
  while (declarator != nullptr && (declarator->isD_array() || declarator->isD_grouping())) {
    declarator = declarator->isD_array() ? declarator->asD_array()->base : declarator->asD_grouping()->base;
  }
  return declarator != nullptr && declarator->isD_name();
}

ExpressionImpl* translateInitializer(norba::Initializer* init) {
  ConstructLocation at(init->loc);
  ExpressionImpl* value = nullptr;
  if (init->isIN_expr()) {
    value = translateExpression(init->asIN_expr()->e);
  } else if (init->isIN_compound()) {
    // Each element is tagged with its own location before the compound's
    // location reaches what is still untagged.
    InitComp* compound = makeInitComp();
    for (norba::OwnerTailListIter<norba::Initializer> it(init->asIN_compound()->inits); !it.isDone(); it.adv()) {
      compound->appendOperand(translateInitializer(it.data()));
    }
    value = compound;
  } else {
    if (init->isIN_designated()) recordUntranslated("designated initialiser", "");
    return nullptr;
  }
  tagExpressionsAt(value, init->loc);
  return value;
}

}  // namespace DVIR

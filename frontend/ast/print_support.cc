// The printer's shared pieces: bracketed output, argument lists, declarations
// of variables, template arguments, and the expression-to-string entries.
#include <cstring>

#include "frontend/ast/name_text.h"
#include "frontend/ast/syntax_printer.h"
#include "frontend/ast/type_printer.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/text_utils.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

// Holds what the node printers share: brackets closed by scope, argument lists, declarations and
// template arguments, plus the entries that return an expression as a string. Text goes to the
// stream in env.out, which makes it possible to redirect a whole print by swapping that pointer.
// printDeclaration relies on this: the type printer needs the complete name as one string, so the
// name with its template arguments is first captured and then passed on with the type.
// exprToString instead builds a context of its own and leaves other contexts alone.
constexpr const char* kAssertSource = "cc_print";

// The declaration flags that source text can carry: "auto" to "typedef" and
// "namespace".
constexpr DeclFlagSet kSourceDeclFlags = 0x40003ff;

// Lets callers stream an unnamed entity's name without testing for null.
const char* orEmpty(StringRef name) { return name ? name : ""; }

// The name of the class whose scope declares `var`.
const char* declaringClassName(const Variable* var) {
  // var itself must not be null; a variable without a scope, or in a scope that is not a class,
  // has no class name to give.
  const CompoundType* ct = var->scope ? var->scope->curCompound : nullptr;
  return ct ? orEmpty(ct->name) : "";
}

// Redirects the context's stream into a string for the life of the object.
class CapturedOutput {
 public:
  // The member order matters: saved takes the old stream before the body replaces it, and code is
  // built on builderOut, which is built on text. Captures may nest, as each one restores the
  // stream it found.
  explicit CapturedOutput(PrintContext& env)
      : env(env), saved(env.out), builderOut(text), code(builderOut) {
    env.out = &code;
  }
  // A copy would restore env.out a second time, possibly after other code had changed it.
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  ~CapturedOutput() { env.out = saved; }

  FeString finish() {
    // Text reaches the builder through code, so code is finished before the string is read.
    code.finish();
    return text.str();
  }

 private:
  PrintContext& env;
  CodeOutStream* saved;
  FeStringBuilder text;
  StringBuilderOutStream builderOut;
  CodeOutStream code;
};

// The text a declaration prints for its declared name.
FeString declaredNameText(PrintContext& env, const Type* type, const PQName* declaredName,
                          const Variable* var, StringRef finalName) {
  CapturedOutput captured(env);
  // This must follow the capture, or out would still refer to the caller's stream.
  CodeOutStream& out = *env.out;
  out << declaredName->qualifierText() << finalName;
  const TemplateInfo* ti = var ? var->templateInfo() : nullptr;
  // Only function specialisations and instantiations show arguments here, and the whole list is
  // written, unlike printTemplateArgs, which can leave out leading ones.
  if (type->isFunctionType() && ti && ti->isCompleteSpecOrInstantiation()) {
    out << "<";
    const char* separator = "";
    for (PtrListIter it(ti->arguments.base()); !it.isDone(); it.adv()) {
      out << separator;
      printSTemplateArgument(env, *static_cast<const STemplateArgument*>(it.data()));
      separator = ", ";
    }
    out << ">";
  }
  if (var) out << var->nameDecoration();
  return captured.finish();
}

}  // namespace

BracketedOutput::BracketedOutput(CodeOutStream& out, const char* prefix, const char* open,
                                 const char* close)
    : out(out), close(close) {
  out << prefix << " " << open;
  // Indentation starts only for a brace, and the destructor ends it only for a closing brace, so
  // the two texts must be given as a matching pair.
  if (std::strchr(open, '{')) out.indent();
}

BracketedOutput::BracketedOutput(CodeOutStream& out, const char* prefix) : out(out), close("") {
  out << prefix << " ";
}

BracketedOutput::~BracketedOutput() {
  // The indentation is reduced before the closing text is written, so the brace itself is outside
  // the indented part.
  if (std::strchr(close, '}')) out.outdent();
  out << close;
}

FeString Expression::exprToString() const {
  TreeWalkScope scope("Expression::exprToString");
  FeStringBuilder text;
  StringBuilderOutStream builderOut(text);
  CodeOutStream code(builderOut);
  TypePrinterC typePrinter;
  PrintContext env(typePrinter, &code);
  print(env);
  // Flushing code first makes sure that the string holds all the text printed so far.
  code.flush();
  return text.str();
}

FeString prefixedExprToString(const char* prefix, const Expression* expr) {
  // The expression's text starts with a blank, so the prefix "x=" and the literal 1 give "x= (1)".
  return FeString(prefix) + expr->exprToString();
}

const char* exprToStaticText(const Expression* expr) {
  // The temporary string dies at the end of this statement, so its text is copied out. A second
  // call overwrites the first result.
  return copyToStaticBuffer(expr->exprToString().c_str());
}

void printArgExprList(PrintContext& env, const ArgExpression* list) {
  TreeWalkScope scope("printArgExprList");
  for (const ArgExpression* arg = list; arg; arg = arg->next) {
    if (arg != list) *env.out << ", ";
    arg->expr->print(env);
  }
}

void printVar(PrintContext& env, const Variable* var, const PQName* declaredName) {
  TreeWalkScope scope("printVar");
  xassert(var);
  printDeclaration(env, var->flags, var->type, declaredName, var);
}

void printDeclaration(PrintContext& env, DeclFlagSet dflags, const Type* type,
                      const PQName* declaredName, const Variable* var) {
  TreeWalkScope scope("printDeclaration");
  CodeOutStream& out = *env.out;
  // Bits outside the mask are dropped, and if none remain neither flags nor a blank are written.
  const DeclFlagSet sourceFlags = dflags & kSourceDeclFlags;
  if (sourceFlags) out << declFlagsText(sourceFlags) << " ";
  const StringRef finalName = declaredName ? declaredName->getName() : nullptr;
  if (!finalName) {
    env.typePrinter.print(out, type, nullptr);
  } else if (std::strcmp(finalName, "conversion-operator") == 0) {
    out << "operator ";
    env.typePrinter.print(out, type->asFunctionTypeC()->retType, nullptr);
    out << " ()";
  } else if (std::strcmp(finalName, "constructor-special") == 0) {
    // The class name replaces the marker. var must not be null in this branch, since
    // declaringClassName reads its scope.
    env.typePrinter.print(out, type, declaringClassName(var));
  } else {
    const FeString name = declaredNameText(env, type, declaredName, var, finalName);
    env.typePrinter.print(out, type, name.c_str());
  }
}

void printTemplateArgs(PrintContext& env, const Variable* var) {
  const TemplateInfo* ti = var ? var->templateInfo() : nullptr;
  if (!ti || ti->arguments.isEmpty()) return;
  const int n = ti->arguments.count();
  int m = n;
  // The arguments of an instantiation can begin with those of enclosing templates, so only the
  // last m, the primary's own parameter count, are shown. With m at 0 the entity has no parameters
  // of its own and nothing is printed.
  if (ti->isInstantiation()) {
    const TemplateInfo* primary = ti->instantiationOf->templateInfo();
    m = primary ? primary->params.count() : 0;
    if (m == 0) return;
  }
  CodeOutStream& out = *env.out;
  out << "<";
  int index = 0;
  for (PtrListIter it(ti->arguments.base()); !it.isDone(); it.adv(), index++) {
    // With n = 3 and m = 1, indexes 0 and 1 are skipped and index 2 is written without a comma,
    // being the first one shown.
    if (index < n - m) continue;
    if (index > n - m) out << ", ";
    printSTemplateArgument(env, *static_cast<const STemplateArgument*>(it.data()));
  }
  out << ">";
}

void printSTemplateArgument(PrintContext& env, const STemplateArgument& arg) {
  CodeOutStream& out = *env.out;
  switch (arg.kind) {
    case STemplateArgument::STA_NONE:
      out << "STA_NONE";
      break;
    case STemplateArgument::STA_TYPE:
      env.typePrinter.print(out, arg.typeValue(), nullptr);
      break;
    case STemplateArgument::STA_INT:
      out << "/*int*/ " << arg.intValue();
      break;
    case STemplateArgument::STA_REF:
      out << "/*ref*/ " << orEmpty(arg.varValue()->name);
      break;
    case STemplateArgument::STA_PTR:
      out << "/*ptr*/ &" << orEmpty(arg.varValue()->name);
      break;
    case STemplateArgument::STA_MEMBER_PTR:
      out << "/*member*/ &" << declaringClassName(arg.varValue())
          << "::" << orEmpty(arg.varValue()->name);
      break;
    case STemplateArgument::STA_DEPEXPR:
      arg.dependentExpr()->print(env);
      break;
    case STemplateArgument::STA_TEMPLATE:
      out << "template (?)";
      break;
    default:
      xfailure("bad kind");
  }
}

}  // namespace norba

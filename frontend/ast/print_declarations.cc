// Printing of the translation unit, top-level forms, functions,
// declarations and declarators, type specifiers, class members, namespace
// declarations, names and templates.
#include "frontend/ast/syntax_printer.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_print";

// OutStream must not be given a null text, so a missing name is turned into an empty one before it
// is written.
const char* orEmpty(StringRef name) { return name ? name : ""; }

// Naming the type picks one function out of the std::endl template, giving a value that
// OutStream's manipulator operator accepts.
const OutStream::Manipulator kEndl = std::endl;

}  // namespace

// ---- The unit and top-level forms

void TranslationUnit::print(PrintContext& env) const {
  // The scope object lives until the method returns, so it spans the printing of all the forms
  // below it. The other print methods that open one rely on the same lifetime.
  TreeWalkScope scope("TranslationUnit");
  for (OwnerTailListIter<TopForm> it(topForms); !it.isDone(); it.adv()) it.data()->print(env);
}

void TF_decl::print(PrintContext& env) const {
  TreeWalkScope scope("TF_decl");
  // The location is set before anything below is printed and is not put back afterwards. After a
  // nested form it therefore still names the inner one, until the next form sets its own.
  env.loc = loc;
  decl->print(env);
}

void TF_func::print(PrintContext& env) const {
  TreeWalkScope scope("TF_func");
  // The manipulator after this sets functions apart. If the form before ended in a held newline,
  // that one is written and another held, so an empty line comes before the function.
  env.loc = loc;
  *env.out << kEndl;
  f->print(env);
}

void TF_template::print(PrintContext& env) const {
  TreeWalkScope scope("TF_template");
  env.loc = loc;
  td->print(env);
}

void TF_explicitInst::print(PrintContext& env) const {
  TreeWalkScope scope("TF_explicitInst");
  env.loc = loc;
  *env.out << "template ";
  d->print(env);
}

void TF_linkage::print(PrintContext& env) const {
  TreeWalkScope scope("TF_linkage");
  env.loc = loc;
  *env.out << "extern " << orEmpty(linkageType);
  // The closing brace is written when this object is destroyed, after the forms have been printed,
  // so it must stay declared ahead of that call.
  BracketedOutput braces(*env.out, "", " {\n", "}\n");
  forms->print(env);
}

void TF_one_linkage::print(PrintContext& env) const {
  TreeWalkScope scope("TF_one_linkage");
  env.loc = loc;
  *env.out << "extern " << orEmpty(linkageType) << " ";
  form->print(env);
}

void TF_asm::print(PrintContext& env) const {
  TreeWalkScope scope("TF_asm");
  env.loc = loc;
  *env.out << "asm(";
  text->iprint(env);
  *env.out << ");\n";
}

void TF_namespaceDefn::print(PrintContext& env) const {
  TreeWalkScope scope("TF_namespaceDefn");
  // The braces below are plain texts without a call to indent, so the forms inside keep the depth
  // of the namespace itself. A null name prints only a comment in its place, which still reads as
  // an unnamed namespace.
  env.loc = loc;
  *env.out << "namespace " << (name ? name : "/*anon*/") << " {\n";
  for (OwnerTailListIter<TopForm> it(forms); !it.isDone(); it.adv()) it.data()->print(env);
  *env.out << "} /* namespace " << (name ? name : "(anon)") << " */\n";
}

void TF_namespaceDecl::print(PrintContext& env) const {
  TreeWalkScope scope("TF_namespaceDecl");
  env.loc = loc;
  decl->print(env);
}

// ---- Functions, declarations and declarators

void Function::print(PrintContext& env) const {
  TreeWalkScope scope("Function");
  CodeOutStream& out = *env.out;
  // The head comes from the function's type and variable, not from the declarator's syntax.
  printDeclaration(env, dflags, funcType, nameAndParams->getDeclaredName(), nameAndParams->var);
  // Such a function has only its head to show, so it ends as a declaration, before the
  // initializers, body and handlers are looked at.
  if (isNotInstantiated()) {
    out << "; // not instantiated\n";
    return;
  }
  if (inits) {
    out << ":";
    for (const MemberInit* init = inits; init; init = init->next) {
      if (init != inits) out << ",";
      // The text is kept in a local declared before the brackets because BracketedOutput needs its
      // texts to outlive it; a temporary would be gone too early. The closing parenthesis comes at
      // the end of each round, so members a and b give ":a (...),b (...)".
      const FeString initName = init->name->toString();
      BracketedOutput parens(out, initName.c_str(), "(", ")");
      printArgExprList(env, init->args);
    }
  }
  if (handlers) out << "\ntry";
  // A missing body and an empty one print alike, as " {}".
  if (body && body->stmts.isNotEmpty()) {
    body->print(env);
  } else {
    out << " {}\n";
  }
  for (const Handler* h = handlers; h; h = h->next) h->print(env);
}

void Declaration::print(PrintContext& env) const {
  TreeWalkScope scope("Declaration");
  CodeOutStream& out = *env.out;
  // Only a class or enum specifier is printed in full, as a statement of its own. Other specifiers
  // need no text here, because each declarator below prints its complete type: "struct S { ... }
  // x;" becomes the class definition followed by a separate declaration of x.
  if (spec->isTS_classSpec() || spec->isTS_enumSpec()) {
    spec->print(env);
    out << ";\n";
  }
  for (const Declarator* d = decllist; d; d = d->next) {
    // Only flags that the variable itself does not carry are written here. If the declaration has
    // flags A and B and the variable has A, just B is printed. Without a variable there is nothing
    // to compare with, and all of them are printed.
    const DeclFlagSet unstated = d->var ? (dflags & ~d->var->flags) : dflags;
    if (unstated) out << declFlagsText(unstated) << " ";
    d->print(env);
    // Each declarator ends its own statement, so "int a, *b;" prints as two declarations.
    out << ";" << kEndl;
  }
}

void Declarator::print(PrintContext& env) const {
  TreeWalkScope scope("Declarator");
  CodeOutStream& out = *env.out;
  printVar(env, var, decl->getDeclaredName());
  if (decl->isD_bitfield()) {
    out << ":";
    decl->asD_bitfieldC()->bits->print(env);
  }
  if (!init) return;
  if (init->isIN_ctor()) {
    // Parentheses appear only around real arguments. An empty pair would turn "T x" into "T x()",
    // which C++ reads as the declaration of a function, so a comment marks the default constructor
    // call instead.
    if (init->asIN_ctorC()->args) {
      BracketedOutput parens(out, "", "(", ")");
      init->print(env);
    } else {
      out << " /*default-ctor-init*/";
    }
    return;
  }
  out << "=";
  init->print(env);
}

void ASTTypeId::print(PrintContext& env) const {
  TreeWalkScope scope("ASTTypeId");
  env.typePrinter.print(*env.out, getType(), nullptr);
  if (const PQName* name = decl->getDeclaredName()) {
    *env.out << " ";
    name->print(env);
  }
  if (decl->init) {
    *env.out << " = ";
    decl->init->print(env);
  }
}

// ---- Type specifiers, bases, enumerators and members

void TypeSpecifier::print(PrintContext&) const { xfailure("0"); }

void TS_elaborated::print(PrintContext& env) const {
  TreeWalkScope scope("TS_elaborated");
  // Unlike the other specifiers here, this one also moves the run's location to its own.
  env.loc = loc;
  *env.out << typeIntrName(keyword) << " ";
  name->print(env);
}

void TS_classSpec::print(PrintContext& env) const {
  TreeWalkScope scope("TS_classSpec");
  CodeOutStream& out = *env.out;
  out << cvFlagsText(cv) << typeIntrName(keyword) << " ";
  if (name) out << name->toString();
  for (const BaseClassSpec* base = bases; base; base = base->next) {
    // The head of the list gets the colon and each later base a comma, so a class without bases
    // prints neither.
    out << (base == bases ? " : " : ", ");
    base->print(env);
  }
  // The closing brace comes without a semicolon or newline. Declaration::print and TD_decl::iprint
  // add them, and any new caller has to do the same.
  BracketedOutput braces(out, "", "{\n", "}");
  for (OwnerTailListIter<Member> it(members->list); !it.isDone(); it.adv()) it.data()->print(env);
}

void TS_enumSpec::print(PrintContext& env) const {
  TreeWalkScope scope("TS_enumSpec");
  CodeOutStream& out = *env.out;
  out << cvFlagsText(cv) << "enum ";
  // An unnamed enum leaves the name out and goes on with the brace.
  if (name) out << name;
  BracketedOutput braces(out, "", "{\n", "}");
  // Every enumerator, the last included, ends in a comma, which C++ accepts before the closing
  // brace. The order follows the list, so values counted up from the one before stay the same.
  for (const Enumerator* e = elts; e; e = e->next) {
    e->print(env);
    out << "\n";
  }
}

void BaseClassSpec::print(PrintContext& env) const {
  TreeWalkScope scope("BaseClassSpec");
  CodeOutStream& out = *env.out;
  if (isVirtual) out << "virtual ";
  // An access that was not specified stays unwritten, which leaves the default of the class kind
  // in force.
  if (access != AK_UNSPECIFIED) out << accessKeywordName(access) << " ";
  out << name->toString();
}

void Enumerator::print(PrintContext& env) const {
  TreeWalkScope scope("Enumerator");
  *env.out << orEmpty(name);
  if (expr) {
    *env.out << "=";
    expr->print(env);
  }
  *env.out << ", ";
}

void MR_decl::print(PrintContext& env) const {
  TreeWalkScope scope("MR_decl");
  d->print(env);
}

void MR_func::print(PrintContext& env) const {
  TreeWalkScope scope("MR_func");
  f->print(env);
}

void MR_access::print(PrintContext& env) const {
  TreeWalkScope scope("MR_access");
  *env.out << accessKeywordName(k) << ":\n";
}

void MR_usingDecl::print(PrintContext& env) const {
  TreeWalkScope scope("MR_usingDecl");
  decl->print(env);
}

void MR_template::print(PrintContext& env) const {
  TreeWalkScope scope("MR_template");
  d->print(env);
}

// ---- Namespace declarations

void ND_alias::print(PrintContext& env) const {
  *env.out << "namespace " << orEmpty(alias) << " = ";
  original->print(env);
  *env.out << ";\n";
}

void ND_usingDecl::print(PrintContext& env) const {
  *env.out << "using ";
  name->print(env);
  *env.out << ";\n";
}

void ND_usingDir::print(PrintContext& env) const {
  *env.out << "using namespace ";
  name->print(env);
  *env.out << ";\n";
}

// ---- Names

namespace {

// The template arguments of a name component, the marker left out.
void printTemplateArgumentList(PrintContext& env, const TemplateArgument* args) {
  // A flag is used, not a comparison with the head of the list, because the head may be the
  // skipped marker. For the marker followed by T and U the result is "T, U" with no leading comma.
  bool first = true;
  for (const TemplateArgument* arg = args; arg; arg = arg->next) {
    // The marker has to be passed over here, since its own print method fails on purpose.
    if (arg->isTA_templateUsed()) continue;
    if (!first) *env.out << ", ";
    first = false;
    arg->print(env);
  }
}

}  // namespace

// Prints one component and leaves the remainder to rest, so A::B::c runs through two qualifiers
// and then the final name.
void PQ_qualifier::print(PrintContext& env) const {
  CodeOutStream& out = *env.out;
  // The keyword tells a C++ parser that the "<" after the name opens template arguments and is not
  // a less-than sign.
  if (templateUsed()) out << "template ";
  // A null qualifier writes no name, but the "::" below still follows, so a name that starts at
  // the global scope prints as "::x".
  if (qualifier) out << qualifier;
  if (templArgs) {
    out << "<";
    printTemplateArgumentList(env, templArgs);
    out << ">";
  }
  out << "::";
  rest->print(env);
}

void PQ_name::print(PrintContext& env) const { *env.out << orEmpty(name); }

void PQ_operator::print(PrintContext& env) const { *env.out << orEmpty(fakeName); }

void PQ_template::print(PrintContext& env) const {
  CodeOutStream& out = *env.out;
  if (templateUsed()) out << "template ";
  out << orEmpty(name) << "<";
  printTemplateArgumentList(env, templArgs);
  out << ">";
}

void PQ_variable::print(PrintContext& env) const { *env.out << orEmpty(getName()); }

// ---- Templates

namespace {

// Each instantiation of a function template: its definition, or its
// declaration when it has none.
void printFunctionInstantiations(PrintContext& env, const Variable* var) {
  // The variable must have template info, as the result is used without a test for null.
  const TemplateInfo* ti = var->templateInfo();
  // The list hands out untyped pointers, so the cast is right only as long as nothing but
  // Variables is put into it.
  for (PtrListIter it(ti->instantiations); !it.isDone(); it.adv()) {
    const Variable* instance = static_cast<const Variable*>(it.data());
    if (instance->funcDefn) {
      instance->funcDefn->print(env);
    } else {
      *env.out << instance->toQualifiedCText() << ";    // decl but not defn\n";
    }
  }
}

}  // namespace

// Writes the parameter list that all template declarations share and leaves what follows it to the
// iprint of the subclass.
void TemplateDeclaration::print(PrintContext& env) const {
  TreeWalkScope scope("TemplateDeclaration");
  *env.out << "template <";
  for (const TemplateParameter* p = params; p; p = p->next) {
    if (p != params) *env.out << ", ";
    p->print(env);
  }
  *env.out << ">\n";
  iprint(env);
}

void TD_func::iprint(PrintContext& env) const {
  TreeWalkScope scope("TD_func");
  f->print(env);
  const Variable* var = f->nameAndParams->var;
  // The tests run in this order because each one uses what the one before has established: a
  // variable, then a template, then its info.
  if (!var || !var->isTemplate(true)) return;
  const TemplateInfo* ti = var->templateInfo();
  // A partial instance gets no block of its own; the loop over partialInstances below prints the
  // instantiations of such variables.
  if (ti->partialInstanceOf) return;
  CodeOutStream& out = *env.out;
  // The preprocessor drops everything between the "#if 0" and the "#endif", so the instantiations
  // can be read in the output without being compiled as second definitions.
  out << "#if 0    // instantiations of ";
  env.typePrinter.print(out, var->type, var->name ? var->name : "/*anon*/");
  out << var->nameDecoration() << "\n";
  printFunctionInstantiations(env, var);
  if (ti->definitionInfo) {
    for (PtrListIter it(ti->partialInstances); !it.isDone(); it.adv()) {
      printFunctionInstantiations(env, static_cast<const Variable*>(it.data()));
    }
  }
  out << "#endif   // instantiations of " << orEmpty(var->name) << "\n\n";
}

void TD_decl::iprint(PrintContext& env) const {
  d->print(env);
  // A template that only declares a class, without a body, has no class specifier and gets no list
  // of instantiations.
  if (!d->spec->isTS_classSpec()) return;
  const CompoundType* ct = d->spec->asTS_classSpecC()->ctype;
  // The class, its typedef variable and the template info may each be missing; any gap gives null,
  // and the method ends below.
  const TemplateInfo* ti = ct && ct->typedefVar ? ct->typedefVar->templateInfo() : nullptr;
  // A complete specialization has no parameters left to instantiate, so there is nothing to list.
  if (!ti || ti->isCompleteSpec()) return;
  CodeOutStream& out = *env.out;
  out << "#if 0    // instantiations of " << orEmpty(ct->name) << "\n";
  for (PtrListIter it(ti->instantiations); !it.isDone(); it.adv()) {
    const Variable* instance = static_cast<const Variable*>(it.data());
    // The type is written as a line comment that heads the entry; when a body exists, the newline
    // below ends the comment before the body starts.
    out << "// ";
    env.typePrinter.print(out, instance->type, nullptr);
    const CompoundType* instanceClass = instance->type->ifCompoundType();
    // Syntax is present only when the class body was instantiated. Otherwise the entry stays on
    // the comment line and says so.
    if (instanceClass && instanceClass->syntax) {
      out << "\n";
      instanceClass->syntax->print(env);
      out << ";\n";
    } else {
      out << ";     // body not instantiated\n";
    }
  }
  out << "#endif   // instantiations of " << orEmpty(ct->name) << "\n\n";
}

// Calls print and not iprint, so the inner template writes its own parameter list under the outer
// one, giving two "template <...>" lines in a row.
void TD_tmember::iprint(PrintContext& env) const { d->print(env); }

void TP_type::print(PrintContext& env) const {
  // The keyword is "class" whatever the source used, since "class" and "typename" mean the same
  // for a type parameter.
  TreeWalkScope scope("TP_type");
  *env.out << "class " << orEmpty(name);
  if (defaultType) {
    *env.out << " = ";
    defaultType->print(env);
  }
}

void TP_nontype::print(PrintContext& env) const {
  TreeWalkScope scope("TP_nontype");
  param->print(env);
}

void TA_type::print(PrintContext& env) const {
  env.typePrinter.print(*env.out, type->getType(), nullptr);
}

void TA_nontype::print(PrintContext& env) const { expr->print(env); }

// Reaching this is an error in the caller: argument lists have to skip the marker, as
// printTemplateArgumentList does.
void TA_templateUsed::print(PrintContext&) const { xfailure("do not print TA_templateUsed"); }

}  // namespace norba

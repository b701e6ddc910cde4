// Type specifiers and cast type-ids of the syntax tree as IR types. The
// declarators that build on them are in translate_declarations.h; the unit
// walk in translate_unit.h.
#ifndef DORVA_ENGINE_CODEREADER_TRANSLATE_TYPES_H
#define DORVA_ENGINE_CODEREADER_TRANSLATE_TYPES_H

namespace norba {
class IDeclarator;
class TS_classSpec;
class TS_enumSpec;
class TS_simple;
class TypeSpecifier;
}  // namespace norba

namespace DVIR {

class AggregateType;
class BuildInType;
class EnumType;
class TObject;

// The IR type of a specifier: a typedef name of a block or of a built-in
// type is the type it names, other named types stay unresolved (CFunction
// resolves them later) under the name the IR knows them by (block_scopes.h), qualifiers are dropped, unsupported forms give "unknown" (and
// a record inside a function, untranslated_recorder.h). Every result is
// factory-owned.
TObject* translateTypeSpecifier(norba::TypeSpecifier* specifier);

// The shared built-in type of a simple specifier; "void" for the front end's
// simple types that have no IR counterpart.
BuildInType* mapSimpleType(const norba::TS_simple* specifier);

// A struct or union with its members in declaration order, bit-fields
// marked. A member that is not a plain declaration raises
// ERROR_UNSUPPORTED_MEMBER with its file and line, and so does a member
// that holds an object (or an array of them) of a struct or union not
// defined before it: C rejects such an incomplete member, and a struct
// that holds itself would have no size.
AggregateType* translateClassSpecifier(norba::TS_classSpec* specifier);

// Forgets the struct, union and enum tags that the units translated before
// defined; each unit's translation starts with it.
void forgetDefinedTags();

// An enumeration with its enumerators and their values: the written one, or
// one more than the previous enumerator's (0 for the first). The
// enumerators are not declared in an IR scope.
EnumType* translateEnumSpecifier(norba::TS_enumSpec* specifier);

// The type of a cast: pointer levels of the declarator over the specifier's
// type. Array, function and other declarators give "unknown" (with a TODO
// line when verbose).
TObject* convertDeclaratorType(norba::IDeclarator* declarator, TObject* type);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_TRANSLATE_TYPES_H

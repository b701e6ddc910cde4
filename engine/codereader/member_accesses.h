// Member accesses whose value the IR's member-wise model does not describe:
// a bit-field member holds its value in the width written for it, and the
// members of a union share one storage, so a value written through one
// member and read through another is not what the IR would read. Each such
// access of a function body is recorded as untranslated
// (untranslated_recorder.h): every access to a bit-field member, and every
// access to a union through a member other than one the function used for
// that union object before; an object reached through a pointer may be any
// object of its union type.
#ifndef DORVA_ENGINE_CODEREADER_MEMBER_ACCESSES_H
#define DORVA_ENGINE_CODEREADER_MEMBER_ACCESSES_H

namespace norba {
class Expression;
}  // namespace norba

namespace DVIR {

class ExpressionImpl;

// Forgets the union members used so far (the start of a function).
void resetMemberAccesses();

// Looks at a translated member access (kinds 43 and 44) of a function body;
// `source` is its syntax tree, for the record's text.
void noteMemberAccess(ExpressionImpl* access, const norba::Expression* source);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_MEMBER_ACCESSES_H

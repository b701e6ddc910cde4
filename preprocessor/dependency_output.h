// Make-style dependency output of the "-M" options (options.h): one rule whose target is the
// object of the input and whose prerequisites are the input and every header read, written to
// the dependency file or, in place of the preprocessed text, to the output.
#ifndef DORVA_PREPROCESSOR_DEPENDENCY_OUTPUT_H
#define DORVA_PREPROCESSOR_DEPENDENCY_OUTPUT_H

namespace quop {

// Adds a file to the dependency line; the first call of a run (with the input) also opens the
// dependency stream and writes the target. With null, finishes the line, writes it and closes
// the dependency file.
void emitDependency(const char* name);
// Forgets the dependency line and closes a dependency file left open by an abandoned run.
void resetDependencyOutput();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_DEPENDENCY_OUTPUT_H

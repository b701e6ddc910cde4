#!/usr/bin/env python3
"""Writes a model package of N Gain blocks in a chain, In1 -> Gain1 -> ... ->
GainN -> Out1, with the code a generator of this kind writes for it: one
statement per gain, each block output kept in the one local rtb_Gain, the
gains in the parameter structure.

  bench/gain_chain.py N FOLDER      writes FOLDER/gain_chain/gain_chain.json
                                    and FOLDER/gain_chain/gain_chain_code/
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))

from generate import Model  # noqa: E402

NAME = "gain_chain"


def gain_text(index):
    """Gains near 1, all distinct, so that no product folds away."""
    return "1.%04d" % (index % 10000)


def chain_model(count):
    model = Model(NAME, "A chain of %d Gain blocks" % count)
    port = model.inport("In1")
    for index in range(1, count + 1):
        port = model.gain("Gain%d" % index, port, gain_text(index)).out()
    model.outport("Out1", port)
    return model


def chain_code(model, count):
    lines = ["/*", " * %s.c" % NAME, " *", ' * Code generated for model "%s".' % NAME, " */", "",
             '#include "%s.h"' % NAME, "", "/* Model output function */",
             "void %s_output(const real_T *rtu_In1, real_T *rty_Out1)" % NAME, "{", "  real_T rtb_Gain;", ""]
    source = "*rtu_In1"
    for index in range(1, count + 1):
        target = "*rty_Out1" if index == count else "rtb_Gain"
        lines.append("  /* Gain: '<Root>/Gain%d' */" % index)
        lines.append("  %s = %s_P.Gain%d_Gain * %s;" % (target, NAME, index, source))
        source = "rtb_Gain"
    lines.extend(["}", "", "/* Model initialize function */", "void %s_initialize(void)" % NAME, "{",
                  "  /* (no initialization code required) */", "}", ""])
    return "\n".join(lines)


def write_package(model, code, folder):
    """Writes the model's files and its generated code into folder/<model name>; answers the
    model file's path."""
    package = os.path.join(folder, model.name)
    files = model.files()
    files["%s_code/%s.c" % (model.name, model.name)] = code
    for relative, content in files.items():
        path = os.path.join(package, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(content)
    return os.path.join(package, model.name + ".json")


def write_chain(count, folder):
    """Writes the package into folder/gain_chain; answers the model file's path."""
    model = chain_model(count)
    return write_package(model, chain_code(model, count), folder)


def package_main(description, write, what):
    """The command line of a package writer: COUNT FOLDER, the model file's path printed."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("count", type=int, help="number of " + what)
    parser.add_argument("folder", help="where to write the package")
    arguments = parser.parse_args()
    if arguments.count < 1:
        parser.error("the chain needs at least one: COUNT must be 1 or more")
    print(write(arguments.count, arguments.folder))
    return 0


if __name__ == "__main__":
    sys.exit(package_main(__doc__, write_chain, "Gain blocks"))

#!/usr/bin/env python3
"""Writes a model package of N stages in a chain, In1 -> stage 1 -> ... ->
stage N -> Out1, each stage a Gain of its input added to that input by a Sum,
with the code a generator of this kind writes for it (the locals rtb_Gain and
rtb_Sum). Every stage reads the stage before twice: the whole expression
shares each stage's value between two uses, and read as a tree it doubles with
every stage. examples/shared_stages is the same model with eight stages.

  bench/shared_stages.py N FOLDER   writes FOLDER/shared_stages/shared_stages.json
                                    and FOLDER/shared_stages/shared_stages_code/
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "examples"))

from gain_chain import package_main, write_package  # noqa: E402
from generate import Model  # noqa: E402

NAME = "shared_stages"


def stages_model(count):
    model = Model(NAME, "A chain of %d stages, each adding its input to a gain of it" % count)
    stage = model.inport("In1")
    for index in range(1, count + 1):
        scaled = model.gain("Gain%d" % index, stage, "0.%04d" % (index % 10000 + 1))
        stage = model.sum("Sum%d" % index, stage, scaled.out()).out()
    model.outport("Out1", stage)
    return model


def stages_code(count):
    lines = ["/*", " * %s.c" % NAME, " *", ' * Code generated for model "%s".' % NAME, " */", "",
             '#include "%s.h"' % NAME, "", "/* Model output function */",
             "void %s_output(const real_T *rtu_In1, real_T *rty_Out1)" % NAME, "{", "  real_T rtb_Sum;",
             "  real_T rtb_Gain;", ""]
    source = "*rtu_In1"
    for index in range(1, count + 1):
        target = "*rty_Out1" if index == count else "rtb_Sum"
        lines.append("  /* Gain: '<Root>/Gain%d' */" % index)
        lines.append("  rtb_Gain = %s_P.Gain%d_Gain * %s;" % (NAME, index, source))
        lines.append("  /* Sum: '<Root>/Sum%d' */" % index)
        lines.append("  %s = %s + rtb_Gain;" % (target, source))
        source = "rtb_Sum"
    lines.extend(["}", "", "/* Model initialize function */", "void %s_initialize(void)" % NAME, "{",
                  "  /* (no initialization code required) */", "}", ""])
    return "\n".join(lines)


def write_stages(count, folder):
    """Writes the package into folder/shared_stages; answers the model file's path."""
    return write_package(stages_model(count), stages_code(count), folder)


if __name__ == "__main__":
    sys.exit(package_main(__doc__, write_stages, "stages"))

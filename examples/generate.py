#!/usr/bin/env python3
"""Writes the model-side files of the example packages.

Every package in examples/packages.py is described once, as blocks and the
signals between them. From that description this script writes what the host
and the code generator would have produced besides the C functions:

  <name>/<name>.json               the model file (docs/model-file.md)
  <name>/<name>_code/<name>.h      signal, state and parameter structures,
                                   entry-point prototypes
  <name>/<name>_code/<name>_data.c parameter values
  <name>/<name>_code/<name>_types.h  bus types, when the model has any
  <name>/<name>_code/ktxtypes.h    the basic types
  <name>/<name>_code/rt_*.{h,c}    helper functions the code calls

The generated functions themselves, <name>_code/<name>.c, and the mutants,
<name>/mutants.json, are written by hand beside these files.

  examples/generate.py           rewrite every package's model-side files
  examples/generate.py --check   exit 1 when a written file differs
"""

import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree free of caches

C_TYPES = {
    "double": "real_T", "single": "real32_T", "int32": "int32_T", "uint32": "uint32_T",
    "int16": "int16_T", "uint16": "uint16_T", "int8": "int8_T", "uint8": "uint8_T",
    "boolean": "boolean_T",
}

KTXTYPES_H = """\
/*
 * ktxtypes.h
 *
 * Basic data types of the code generator.
 */

#ifndef KTXTYPES_H
#define KTXTYPES_H

typedef signed char int8_T;
typedef unsigned char uint8_T;
typedef short int16_T;
typedef unsigned short uint16_T;
typedef int int32_T;
typedef unsigned int uint32_T;
typedef float real32_T;
typedef double real64_T;
typedef double real_T;
typedef double time_T;
typedef unsigned char boolean_T;
typedef int int_T;
typedef unsigned int uint_T;
typedef unsigned long ulong_T;
typedef char char_T;
typedef char_T byte_T;

#endif                                 /* KTXTYPES_H */
"""

# Helper functions of the generated code: prototype and body, one file pair each.
HELPERS = {
    "rt_remd": ("real_T rt_remd(real_T u0, real_T u1)",
                "  real_T y;\n"
                "  if (u1 == 0.0) {\n"
                "    y = u0;\n"
                "  } else {\n"
                "    y = fmod(u0, u1);\n"
                "  }\n"
                "\n"
                "  return y;\n"),
}

# Integer division of two int16 values: the quotient rounded toward zero, toward minus infinity,
# toward plus infinity or to the nearest (halves upward); a zero divisor gives the int16 limit in
# the dividend's direction. The result is narrowed to int16 (-32768 / -1 wraps).
DIVISION_ZERO = ("  if (denominator == 0) {\n"
                 "    return (int16_T)(numerator >= 0 ? 32767 : -32768);\n"
                 "  }\n"
                 "\n")
for _name, _adjust in [("div_s16s32", ""),
                       ("div_s16s32_floor", "  if ((remainder != 0) && ((remainder < 0) != (denominator < 0))) {\n"
                                            "    quotient = quotient - 1;\n"
                                            "  }\n"),
                       ("div_ceiling_s16", "  if ((remainder != 0) && ((remainder < 0) == (denominator < 0))) {\n"
                                           "    quotient = quotient + 1;\n"
                                           "  }\n"),
                       ("div_nearest_s16", "  if ((remainder < 0) != (denominator < 0)) {\n"
                                           "    if (2 * (remainder < 0 ? -remainder : remainder) >\n"
                                           "        (denominator < 0 ? -denominator : denominator)) {\n"
                                           "      quotient = quotient - 1;\n"
                                           "    }\n"
                                           "  } else if (2 * (remainder < 0 ? -remainder : remainder) >=\n"
                                           "             (denominator < 0 ? -denominator : denominator)) {\n"
                                           "    quotient = quotient + 1;\n"
                                           "  }\n")]:
    HELPERS[_name] = ("int16_T %s(int32_T numerator, int32_T denominator)" % _name,
                      DIVISION_ZERO + "  int32_T quotient = numerator / denominator;\n" +
                      ("  int32_T remainder = numerator % denominator;\n" + _adjust if _adjust else "") +
                      "  return (int16_T)quotient;\n")

CONFIG_SOLVER = {"component": "Solver", "properties": {
    "SolverType": {"type": "enum", "value": "Fixed-step", "values": ["Variable-step", "Fixed-step"]},
    "FixedStep": "0.01"}}


def c_type(type_name):
    return C_TYPES.get(type_name, type_name)


def identifier(name):
    """A block name as generated code spells it in member names."""
    return re.sub(r"[^A-Za-z0-9_]", "", name)


def c_number(value, type_name):
    if type_name in ("double", "single"):
        text = repr(float(value))
        if "e" not in text and "." not in text:
            text += ".0"
        return text + ("F" if type_name == "single" else "")
    if type_name == "boolean":
        # boolean_T is an unsigned char: the code holds 1 or 0.
        return "1U" if value else "0U"
    return str(int(value))


class Port:
    """Output port `index` of `block`."""

    def __init__(self, block, index):
        self.block = block
        self.index = index

    @property
    def type_name(self):
        return self.block.outputs[self.index][0]

    @property
    def width(self):
        return self.block.outputs[self.index][1]


class Segment:
    """`width` elements of a source port from element `start`."""

    def __init__(self, port, start, width):
        self.port, self.start, self.width = port, start, width


def segments_of(source):
    if isinstance(source, Port):
        return [Segment(source, 0, source.width)]
    if isinstance(source, Segment):
        return [source]
    return list(source)


class Block:
    def __init__(self, model, handle, block_type, name, inputs, outputs, properties, values):
        self.model = model
        self.handle = handle
        self.block_type = block_type
        self.name = name
        self.inputs = [segments_of(source) for source in inputs]
        self.outputs = list(outputs)
        self.properties = dict(properties)
        self.values = dict(values)
        self.data_store = None
        self.destinations = [[] for _ in self.outputs]

    @property
    def ktx_name(self):
        return "<Root>/" + self.name

    @property
    def bid(self):
        return "%s:%d" % (self.model.name, self.handle)

    def out(self, index=0):
        return Port(self, index)

    def input_type(self, index):
        return self.inputs[index][0].port.type_name

    def input_width(self, index):
        return sum(segment.width for segment in self.inputs[index])

    def to_json(self):
        properties = {
            "BlockType": self.block_type, "Name": self.name, "Parent": self.model.name,
            "Ports": [len(self.inputs), len(self.outputs)],
            "CompiledPortDataTypes": {"Inport": [self.input_type(i) for i in range(len(self.inputs))],
                                      "Outport": [t for t, _ in self.outputs]},
            "CompiledPortWidths": {"Inport": [self.input_width(i) for i in range(len(self.inputs))],
                                   "Outport": [w for _, w in self.outputs]},
        }
        properties.update(self.properties)
        entry = {"bid": self.bid, "ktxName": self.ktx_name}
        if self.data_store is not None:
            entry["dataStoreName"] = self.data_store.ktx_name
        entry["properties"] = properties
        if self.inputs:
            entry["sources"] = [[{"block": s.port.block.ktx_name, "port": s.port.index,
                                  "start": s.start, "width": s.width} for s in segments]
                                for segments in self.inputs]
        if self.outputs:
            entry["destinations"] = self.destinations
        if self.values:
            entry["values"] = self.values
        return entry


class Argument:
    def __init__(self, name, bid, role, type_name, dims, by_ref=True, const=False):
        self.name, self.bid, self.role, self.type_name = name, bid, role, type_name
        self.dims, self.by_ref, self.const = dims, by_ref, const

    def declaration(self):
        count = self.dims[0] * self.dims[1]
        prefix = "const " if self.const else ""
        if count > 1:
            return "%s%s %s[%d]" % (prefix, c_type(self.type_name), self.name, count)
        return "%s%s %s%s" % (prefix, c_type(self.type_name), "*" if self.by_ref else "", self.name)

    def to_json(self):
        return {"Name": self.name, "Bid": self.bid, "GraphicalID": self.role, "Type": self.type_name,
                "PassByRef": self.by_ref, "Dimensions": list(self.dims)}


class Member:
    """One member of a generated structure: C type, name with array suffix, comment."""

    def __init__(self, type_name, name, count=1, block=None, values=None, expression=None):
        self.type_name, self.name, self.count = type_name, name, count
        self.block, self.values, self.expression = block, values, expression

    def declaration(self):
        suffix = "[%d]" % self.count if self.count > 1 else ""
        return "%s %s%s;" % (c_type(self.type_name), self.name, suffix)


def comment_column(text, column=39):
    return text + " " * max(1, column - len(text))


class Model:
    """One example package: its blocks in the host's sorted order and what the
    code generator made of them."""

    def __init__(self, name, title, step=False, update=False, roll_threshold=5, block_reduction=True,
                 inline_parameters=False, initialize_signals=False):
        """step: output and update in one step function (IsOVTTarget true); update: in separate
        output and update functions (IsOVTTarget false); initialize_signals: the initialize function
        takes the block signals as well as the states."""
        assert not (step and update), "a model has one step function or separate output and update"
        self.name = name
        self.title = title
        self.step = step
        self.update = update
        self.roll_threshold = roll_threshold
        self.block_reduction = block_reduction
        self.inline_parameters = inline_parameters
        self.initialize_signals = initialize_signals
        self.inports = []
        self.outports = []
        self.blocks = []
        self.bus_types = []
        self.signals = []
        self.states = []
        self.parameters = []
        self.helpers = []
        self._handles = 0

    # Building the diagram.
    def _new_block(self, block_type, name, inputs, outputs, properties, values):
        self._handles += 1
        block = Block(self, self._handles, block_type, name, inputs, outputs, properties, values)
        self._record_destinations(block)
        return block

    @staticmethod
    def _record_destinations(block):
        for segments in block.inputs:
            for segment in segments:
                targets = segment.port.block.destinations[segment.port.index]
                if block.ktx_name not in targets:
                    targets.append(block.ktx_name)

    def inport(self, name, type_name="double", width=1, argument_width=None):
        """argument_width: the code argument's, where it is not the port's."""
        block = self._new_block("Inport", name, [], [(type_name, width)], {}, {})
        block.argument_width = argument_width
        self.inports.append(block)
        return block.out()

    def outport(self, name, source, argument_width=None):
        """argument_width: the code argument's, where it is not the port's."""
        block = self._new_block("Outport", name, [source], [], {}, {})
        block.argument_width = argument_width
        self.blocks.append(block)
        self.outports.append(block)
        return block

    def add(self, block_type, name, inputs=(), outputs=(("double", 1),), values=None, **properties):
        block = self._new_block(block_type, name, list(inputs), list(outputs), properties, values or {})
        self.blocks.append(block)
        return block

    # Blocks of the supported types. `source` arguments are ports (block.out(i))
    # or lists of segments; value parameters become members of the parameter
    # structure unless the model inlines its parameters.
    def valued(self, block_type, name, inputs, outputs, parameters, **properties):
        """A block with value parameters: (property, member suffix, text, type)."""
        values = {text: parse_values(text) for _, _, text, _ in parameters}
        for prop, _, text, _ in parameters:
            properties[prop] = text
        block = self.add(block_type, name, inputs, outputs, values=values, **properties)
        if not self.inline_parameters:
            for _, member, text, type_name in parameters:
                self.parameter(block, member, type_name, text)
        return block

    def gain(self, name, source, text, saturate=False, out_type=None):
        port = source if isinstance(source, Port) else source[0].port
        type_name = port.type_name
        width = port.width
        return self.valued("Gain", name, [source], [(out_type or type_name, width)],
                           [("Gain", "Gain", text, type_name)],
                           OutDataTypeStr="Inherit: Same as input", RndMeth="Floor",
                           SaturateOnIntegerOverflow=saturate)

    def sum(self, name, first, second, signs="|++", saturate=False, out_type=None):
        return self.add("Sum", name, [first, second], [(out_type or first.type_name, first.width)],
                        Inputs=signs, RndMeth="Floor", SaturateOnIntegerOverflow=saturate)

    def unit_delay(self, name, source=None, text="0", type_name="double", width=1):
        """A unit delay; in a feedback loop its source is connected later."""
        if source is not None:
            type_name, width = source.type_name, source.width
        block = self.valued("UnitDelay", name, [source if source is not None else []], [(type_name, width)],
                            [("X0", "InitialCondition", text, type_name)], SampleTime="-1")
        self.state(block, identifier(name) + "_DSTATE", type_name, width)
        return block

    def connect(self, block, index, source):
        """Feeds input `index` of `block`, left open when the block was made."""
        assert not block.inputs[index], "input %d of %s is connected already" % (index, block.name)
        block.inputs[index] = segments_of(source)
        self._record_destinations(block)

    def saturation(self, name, source, upper, lower):
        limit_type = source.type_name
        return self.valued("Saturate", name, [source], [(source.type_name, source.width)],
                           [("UpperLimit", "UpperSat", upper, limit_type),
                            ("LowerLimit", "LowerSat", lower, limit_type)])

    def constant(self, name, text, type_name="double"):
        width = len(parse_values(text))
        return self.valued("Constant", name, [], [(type_name, width)], [("Value", "Value", text, type_name)])

    def switch(self, name, first, control, third, criteria="u2 >= Threshold", threshold="0"):
        inputs, outputs = [first, control, third], [(first.type_name, first.width)]
        if criteria == "u2 ~= 0":
            # The threshold is read but not used: the code holds no parameter for it.
            return self.add("Switch", name, inputs, outputs, values={threshold: parse_values(threshold)},
                            Threshold=threshold, Criteria=criteria)
        return self.valued("Switch", name, inputs, outputs,
                           [("Threshold", "Threshold", threshold, control.type_name)], Criteria=criteria)

    def data_store_memory(self, name, text="0", type_name="double", width=1):
        block = self.valued("DataStoreMemory", name, [], [], [("InitialValue", "InitialValue", text, type_name)],
                            DataStoreName=name)
        self.state(block, identifier(name), type_name, width)
        return block

    def data_store_read(self, name, memory, width=None):
        """width: the output's, where it is not the store's."""
        member = [m for m in self.states if m.block is memory][0]
        block = self.add("DataStoreRead", name, [], [(member.type_name, width or member.count)],
                         DataStoreName=memory.name)
        block.data_store = memory
        return block

    def data_store_write(self, name, memory, source):
        block = self.add("DataStoreWrite", name, [source], [], DataStoreName=memory.name)
        block.data_store = memory
        return block

    def bus(self, name, members):
        """A bus type: members as (type name, member name) or (type name, member name, element count)."""
        self.bus_types.append((name, [member if len(member) == 3 else member + (1,) for member in members]))
        return name

    def signal(self, block, index=0):
        """Keeps an output of `block` in the block signals structure."""
        port = block.out(index)
        member = identifier(block.name) + ("" if index == 0 else "_o%d" % (index + 1))
        self.signals.append(Member(port.type_name, member, port.width, block))

    def state(self, block, member, type_name, count=1):
        self.states.append(Member(type_name, member, count, block))

    def parameter(self, block, member, type_name, text):
        values = block.values[text]
        self.parameters.append(Member(type_name, identifier(block.name) + "_" + member, len(values), block,
                                      values, text))

    def uses_helper(self, name):
        self.helpers.append(name)

    # What the code information records.
    def output_arguments(self):
        arguments = []
        for position, block in enumerate(self.inports, start=1):
            type_name, width = block.outputs[0]
            arguments.append(Argument("rtu_" + identifier(block.name), block.bid, "I%d" % position, type_name,
                                      [block.argument_width or width, 1], const=True))
        for position, block in enumerate(self.outports, start=1):
            type_name, width = block.input_type(0), block.input_width(0)
            arguments.append(Argument("rty_" + identifier(block.name), block.bid, "O%d" % position, type_name,
                                      [block.argument_width or width, 1]))
        if self.signals:
            arguments.append(Argument("localB", "%s:B" % self.name, "B1", "B_%s_T" % self.name, [1, 1]))
        if self.states:
            arguments.append(Argument("localDW", "%s:DW" % self.name, "D1", "DW_%s_T" % self.name, [1, 1]))
        return arguments

    def update_arguments(self):
        """The output function's arguments but the outports: the update reads inputs and states."""
        return [a for a in self.output_arguments() if not a.role.startswith("O")]

    def initialize_arguments(self):
        arguments = []
        if self.initialize_signals and self.signals:
            arguments.append(Argument("localB", "%s:B" % self.name, "B1", "B_%s_T" % self.name, [1, 1]))
        if self.states:
            arguments.append(Argument("localDW", "%s:DW" % self.name, "D1", "DW_%s_T" % self.name, [1, 1]))
        return arguments

    @property
    def output_function(self):
        return self.name + ("_step" if self.step else "_output")

    @property
    def update_function(self):
        return self.name + "_update"

    @property
    def initialize_function(self):
        return self.name + "_initialize"

    def prototypes(self):
        def prototype(name, arguments):
            listed = ", ".join(a.declaration() for a in arguments) or "void"
            return "void %s(%s)" % (name, listed)
        prototypes = [prototype(self.initialize_function, self.initialize_arguments()),
                      prototype(self.output_function, self.output_arguments())]
        if self.update:
            prototypes.append(prototype(self.update_function, self.update_arguments()))
        return prototypes

    # The files.
    def model_file(self):
        optimization = {"RollThreshold": self.roll_threshold, "BlockReduction": self.block_reduction,
                        "Components": [{"component": "Hardware Implementation",
                                        "properties": {"ProdBitPerInt": 32, "ProdShiftRightIntArith": True}}]}
        code_generation = {"IsOVTTarget": self.step, "TargetLang": "C", "GenerateComments": True}
        blocks = self.inports + self.blocks

        def function(name, arguments):
            return {"Prototype": {"Name": name, "Arguments": [a.to_json() for a in arguments]}}

        return {
            "model": self.name,
            "codeFolder": self.name + "_code",
            "headerFolder": self.name + "_code",
            "targetName": "generic",
            "topModel": True,
            "configSet": [CONFIG_SOLVER,
                          {"component": "Optimization", "properties": optimization},
                          {"component": "Code Generation", "properties": code_generation}],
            "rootInports": [b.handle for b in self.inports],
            "sortedBlocks": [b.handle for b in self.blocks],
            "blocks": {str(b.handle): b.to_json() for b in sorted(blocks, key=lambda b: b.handle)},
            "codeInfo": {self.name: {
                "OutputFunction": function(self.output_function, self.output_arguments()),
                "UpdateFunction": function(self.update_function, self.update_arguments()) if self.update else [],
                "RegistrationFunction": function(self.initialize_function, self.initialize_arguments()),
                "InitConditionsFunction": [],
                "StartFunction": []}},
        }

    def banner(self, file_name, what):
        return "/*\n * %s\n *\n * %s\n */\n" % (file_name, what)

    def header_file(self):
        guard = "%s_H" % self.name.upper()
        lines = [self.banner(self.name + ".h", 'Code generated for model "%s".' % self.name).rstrip("\n"), "",
                 "#ifndef " + guard, "#define " + guard, "", '#include "ktxtypes.h"']
        if self.bus_types:
            lines.append('#include "%s_types.h"' % self.name)
        for helper in self.helpers:
            lines.append('#include "%s.h"' % helper)

        def structure(title, members, type_name):
            lines.extend(["", title, "typedef struct {"])
            for member in members:
                lines.append(comment_column("  " + member.declaration()) + "/* '%s' */" % member.block.ktx_name)
            lines.append("} %s;" % type_name)

        if self.signals:
            structure("/* Block signals (auto storage) */", self.signals, "B_%s_T" % self.name)
        if self.states:
            structure("/* Block states (auto storage) for system '<Root>' */", self.states, "DW_%s_T" % self.name)
        if self.parameters:
            lines.extend(["", "/* Parameters (default storage) */", "typedef struct {"])
            for member in self.parameters:
                lines.append(comment_column("  " + member.declaration()) + "/* Expression: %s" % member.expression)
                lines.append(" " * 40 + "* Referenced by: '%s'" % member.block.ktx_name)
                lines.append(" " * 40 + "*/")
            lines.append("} P_%s_T;" % self.name)
            lines.extend(["", "/* Block parameters (default storage) */", "extern P_%s_T %s_P;" % (self.name, self.name)])
        lines.extend(["", "/* Model entry point functions */"])
        lines.extend("extern %s;" % p for p in self.prototypes())
        lines.extend(["", comment_column("#endif") + "/* %s */" % guard, ""])
        return "\n".join(lines)

    def data_file(self):
        lines = [self.banner(self.name + "_data.c", 'Code generated for model "%s".' % self.name).rstrip("\n"), "",
                 '#include "%s.h"' % self.name, "", "/* Block parameters (default storage) */",
                 "P_%s_T %s_P = {" % (self.name, self.name)]
        for position, member in enumerate(self.parameters):
            separator = "," if position + 1 < len(self.parameters) else ""
            numbers = [self.initializer(member.type_name, v) for v in member.values]
            if member.count > 1:
                value = "{ " + ", ".join(numbers) + " }"
            else:
                value = numbers[0]
            lines.append(comment_column("  " + value + separator, 39) + "/* Expression: %s" % member.expression)
            lines.append(" " * 40 + "* Referenced by: '%s'" % member.block.ktx_name)
            lines.append(" " * 40 + "*/")
        lines.extend(["};", ""])
        return "\n".join(lines)

    def initializer(self, type_name, value):
        """The C initialiser of one value: a bus takes the number in every member, as the host
        sets a structure from one number."""
        for bus, members in self.bus_types:
            if bus == type_name:
                return "{ " + ", ".join(self.initializer(t, value) if n == 1 else
                                        "{ " + ", ".join([self.initializer(t, value)] * n) + " }"
                                        for t, _, n in members) + " }"
        return c_number(value, type_name)

    def types_file(self):
        guard = "%s_TYPES_H" % self.name.upper()
        lines = [self.banner(self.name + "_types.h", 'Code generated for model "%s".' % self.name).rstrip("\n"), "",
                 "#ifndef " + guard, "#define " + guard, "", '#include "ktxtypes.h"']
        for type_name, members in self.bus_types:
            lines.extend(["", "#ifndef DEFINED_TYPEDEF_FOR_%s_" % type_name,
                          "#define DEFINED_TYPEDEF_FOR_%s_" % type_name, "", "typedef struct {"])
            lines.extend("  %s %s%s;" % (c_type(t), m, "[%d]" % n if n > 1 else "") for t, m, n in members)
            lines.extend(["} %s;" % type_name, "", "#endif"])
        lines.extend(["", comment_column("#endif") + "/* %s */" % guard, ""])
        return "\n".join(lines)

    def files(self):
        """Path (relative to the package folder) to content."""
        code = self.name + "_code/"
        files = {self.name + ".json": format_json(self.model_file()) + "\n",
                 code + self.name + ".h": self.header_file(),
                 code + "ktxtypes.h": KTXTYPES_H}
        if self.parameters:
            files[code + self.name + "_data.c"] = self.data_file()
        if self.bus_types:
            files[code + self.name + "_types.h"] = self.types_file()
        for helper in self.helpers:
            prototype, body = HELPERS[helper]
            files[code + helper + ".h"] = helper_header(helper, prototype)
            files[code + helper + ".c"] = helper_source(helper, prototype, body)
        return files


def helper_header(name, prototype):
    guard = "%s_H" % name.upper()
    return ("/*\n * %s.h\n *\n * Helper function of the generated code.\n */\n\n#ifndef %s\n#define %s\n\n"
            '#include "ktxtypes.h"\n\nextern %s;\n\n#endif\n' % (name, guard, guard, prototype))


def helper_source(name, prototype, body):
    return ("/*\n * %s.c\n *\n * Helper function of the generated code.\n */\n\n#include <math.h>\n"
            '#include "%s.h"\n\n%s\n{\n%s}\n' % (name, name, prototype, body))


def parse_values(text):
    """The numbers of a parameter text: one number or a row such as [1 2, 3]."""
    return [float(n) if ("." in n or "e" in n) else int(n)
            for n in re.split(r"[\s,]+", text.strip().strip("[]")) if n]


def format_json(value, indent=0, width=100):
    """JSON with short objects and arrays kept on one line."""
    compact = json.dumps(value, separators=(", ", ": "))
    if len(compact) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return compact
    inner = " " * (indent + 2)
    if isinstance(value, dict):
        items = ["%s%s: %s" % (inner, json.dumps(k), format_json(v, indent + 2, width)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [inner + format_json(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="report files that differ instead of writing them")
    arguments = parser.parse_args()
    sys.path.insert(0, HERE)
    import packages

    stale = []
    for model in packages.MODELS:
        for relative, content in model.files().items():
            path = os.path.join(HERE, model.name, relative)
            current = None
            if os.path.exists(path):
                with open(path, encoding="utf-8") as existing:
                    current = existing.read()
            if current == content:
                continue
            if arguments.check:
                stale.append(os.path.relpath(path, HERE))
                continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write(content)
    if stale:
        print("generate.py: out of date (run examples/generate.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

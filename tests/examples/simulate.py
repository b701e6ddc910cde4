"""Runs an example model and its generated code side by side on the same inputs.

`Simulator` computes, from the model file alone, what each block's statements
mean (the block semantics of the model reader): outputs and states step by
step. `Driver` writes a C main that calls the package's initialize, start and
init functions, then its output function on the same inputs, with a reset
(init called again) halfway when the model has an init function, and prints
the outputs and the states structure. Comparing the two shows whether the code computes what the model
says, independently of the inspection; a mutant of the code must change them.
"""

import copy
import math
from fractions import Fraction
import random
import re
import struct

INTEGER_RANGES = {"int32": (-2 ** 31, 2 ** 31 - 1), "uint32": (0, 2 ** 32 - 1), "int16": (-2 ** 15, 2 ** 15 - 1),
                  "uint16": (0, 2 ** 16 - 1), "int8": (-128, 127), "uint8": (0, 255)}
FLOATING = ("double", "single")
C_TYPES = {"double": "real_T", "single": "real32_T", "int32": "int32_T", "uint32": "uint32_T", "int16": "int16_T",
           "uint16": "uint16_T", "int8": "int8_T", "uint8": "uint8_T", "boolean": "boolean_T"}
STEPS = 40


class Unsupported(Exception):
    """The model uses something the simulator does not know; the comparison is skipped."""


def single(value):
    """The value rounded to single precision; beyond its range an infinity."""
    try:
        return struct.unpack("f", struct.pack("f", value))[0]
    except OverflowError:
        return math.copysign(math.inf, value)


def elements(value):
    """The number of elements of a signal value: a list's length, else one."""
    return len(value) if isinstance(value, list) else 1


def require_width(width, expected, what, block, one_fits=False):
    """Values of another width than what they set or feed have no rule for which
    element goes where (one element sets them all where one_fits)."""
    if width != expected and not (one_fits and width == 1):
        raise Unsupported("%s of %d elements into %d in %s" % (what, width, expected, block["ktxName"]))


def require_held(values, type_name, block):
    """A parameter's numbers as its type holds them exactly: a number an integer or boolean type
    cannot hold (a fraction, beyond the range) has no rule here, and fails the model reader."""
    for value in values if isinstance(values, list) else [values]:
        if type_name == "boolean":
            held = value in (0, 1)
        elif type_name in INTEGER_RANGES:
            low, high = INTEGER_RANGES[type_name]
            held = not math.isnan(value) and value == math.floor(value) and low <= value <= high
        else:
            continue
        if not held:
            raise Unsupported("the value %r of %s, which %s cannot hold" % (value, block["ktxName"], type_name))


def fit(value, type_name, saturate):
    """A value in the range of type_name: clamped when saturating, else wrapped."""
    if type_name == "single":
        return single(value)
    if type_name in FLOATING:
        return float(value)
    if type_name == "boolean":
        return 1 if value else 0
    if type_name not in INTEGER_RANGES:
        raise Unsupported("type " + type_name)
    low, high = INTEGER_RANGES[type_name]
    value = int(value)
    if saturate:
        return max(low, min(high, value))
    span = high - low + 1
    return (value - low) % span + low


def c_pow(a, b):
    """pow of the C library: infinities and NaN where Python raises."""
    odd = b == math.floor(b) and int(b) % 2 == 1
    try:
        return math.pow(a, b)
    except OverflowError:
        return -math.inf if (a < 0 and odd) else math.inf
    except ValueError:
        if a == 0 and b < 0:
            return math.copysign(math.inf, a) if odd else math.inf
        return math.nan


def c_div(a, b):
    """Floating division as C does it: infinities and NaN for a zero divisor."""
    if b != 0:
        return a / b
    if a == 0 or math.isnan(a):
        return math.nan
    return math.copysign(math.inf, a) * math.copysign(1.0, b)


def c_log(function, a):
    """log or log10 as C computes them: minus infinity at zero, NaN below."""
    if a == 0:
        return -math.inf
    return function(a) if a > 0 else math.nan


def round_by_mode(x, mode):
    """x rounded to a whole number by the block's rounding mode ("Zero", "Simplest" and unknown
    texts truncate, as the model reader's forms do; "Floor" floors)."""
    if mode == "Floor":
        return math.floor(x)
    if mode == "Ceiling":
        return math.ceil(x)
    if mode == "Nearest":
        return math.floor(x + 0.5)
    if mode == "Round":
        return math.floor(x + 0.5) if x >= 0 else math.ceil(x - 0.5)
    if mode == "Convergent":
        return round(x)
    return math.trunc(x)


def integer_quotient(a, b, type_name, mode):
    """a / b of integers rounded by the mode (the caller fits it into the type); a zero divisor
    gives the type's limit in the dividend's direction, as the generated code's division helpers
    do."""
    low, high = INTEGER_RANGES[type_name]
    if b == 0:
        return high if a >= 0 else low
    exact = Fraction(int(a), int(b))
    if mode in ("Floor", "Ceiling", "Nearest", "Round", "Convergent"):
        whole = {"Floor": math.floor, "Ceiling": math.ceil,
                 "Nearest": lambda q: math.floor(q + Fraction(1, 2)),
                 "Round": lambda q: math.floor(q + Fraction(1, 2)) if q >= 0 else math.ceil(q - Fraction(1, 2)),
                 "Convergent": round}[mode](exact)
    else:
        whole = math.trunc(exact)
    return whole


def elementwise(function, *values):
    """Applies function element by element, a scalar standing for every element."""
    widths = [len(v) for v in values if isinstance(v, list)]
    if not widths:
        return function(*values)
    return [function(*[v[i] if isinstance(v, list) else v for v in values]) for i in range(max(widths))]


def flatten(value):
    if isinstance(value, list):
        return [leaf for item in value for leaf in flatten(item)]
    return [value]


def parse_number_row(text):
    return [float(n) for n in re.split(r"[\s,]+", text.strip().strip("[]")) if n]


def parse_structures(text):
    """Struct type name -> [(type name, member name, count)] of the typedefs in a header,
    the member types named as the model names them."""
    model_names = {c: name for name, c in C_TYPES.items()}
    structures = {}
    for body, name in re.findall(r"typedef struct \{(.*?)\}\s*(\w+);", text, re.S):
        members = []
        for line in body.splitlines():
            line = re.sub(r"/\*.*?\*/", "", line).strip()
            match = re.match(r"(\w+)\s+(\w+)(?:\[(\d+)\])?;", line)
            if match:
                members.append((model_names.get(match.group(1), match.group(1)), match.group(2),
                                int(match.group(3) or 1)))
        structures[name] = members
    return structures


def parse_states(header):
    """Block path -> (member, count, type) of the block states structure, as the model reader reads
    it; the type named as the model names it."""
    model_names = {c: name for name, c in C_TYPES.items()}
    match = re.search(r"/\* Block .*states \(auto storage\).*?\n(.*?)\}", header, re.S)
    states = {}
    if match:
        for line in match.group(1).splitlines():
            member = re.match(r"\s*(\w+)\s+(\w+)(?:\[(\d+)\])?;\s*/\*\s*'(.*)'\s*\*/", line)
            if member:
                states[member.group(4)] = (member.group(2), int(member.group(3) or 1),
                                           model_names.get(member.group(1), member.group(1)))
    return states


class Simulator:
    def __init__(self, model, header, types_header):
        self.model = model
        self.blocks = {int(handle): block for handle, block in model["blocks"].items()}
        self.by_ktx = {block["ktxName"]: block for block in self.blocks.values() if "ktxName" in block}
        self.order = [self.blocks[h] for h in model.get("rootInports", []) + model.get("sortedBlocks", [])]
        self.structures = parse_structures(types_header + header)
        self.states = parse_states(header)

    # Block facts.
    @staticmethod
    def prop(block, name):
        try:
            return block["properties"][name]
        except KeyError:
            raise Unsupported("block %s lacks %s" % (block["ktxName"], name))

    def port_type(self, block, side, index):
        return self.prop(block, "CompiledPortDataTypes")[side][index]

    def port_width(self, block, side, index):
        return int(self.prop(block, "CompiledPortWidths")[side][index])

    def parameter(self, block, text):
        values = block.get("values", {}).get(text)
        numbers = [float(v) for v in values] if values is not None else parse_number_row(text)
        if not numbers:
            raise Unsupported("parameter %r of %s" % (text, block["ktxName"]))
        return numbers[0] if len(numbers) == 1 else numbers

    def member_count(self, type_name):
        if type_name not in self.structures:
            raise Unsupported("bus type " + type_name)
        return len(self.structures[type_name])

    def zero(self, type_name, width=1):
        return self.filled(type_name, 0, width)

    def filled(self, type_name, number, width=1):
        """A value of the type whose every scalar (every member of a structure) is the number."""
        if type_name in self.structures:
            value = [self.filled(t, number, n) for t, _, n in self.structures[type_name]]
        else:
            value = fit(number, type_name, True)
        return value if width == 1 else [copy.deepcopy(value) for _ in range(width)]

    # Running.
    def initial_states(self):
        states = {}
        self.reset(states)
        for block in self.order:
            kind = block["properties"]["BlockType"]
            if kind == "DataStoreMemory":
                member = self.states.get(block["ktxName"])
                width, type_name = (member[1], member[2]) if member else (1, "double")
                value = self.parameter(block, self.prop(block, "InitialValue"))
                require_held(value, type_name, block)
                require_width(elements(value), width, "an initial value", block, one_fits=True)
                states[block["ktxName"]] = self.expand(value, width, type_name)
        return states

    def reset(self, states):
        """Sets the states that the initial conditions set (what an init function does at a reset)."""
        for block in self.order:
            if block["properties"]["BlockType"] == "UnitDelay":
                width = self.port_width(block, "Outport", 0)
                value = self.parameter(block, self.prop(block, "X0"))
                require_held(value, self.port_type(block, "Outport", 0), block)
                if self.port_type(block, "Outport", 0) not in self.structures:
                    require_width(elements(value), width, "an initial value", block, one_fits=True)
                states[block["ktxName"]] = self.expand(value, width, self.port_type(block, "Outport", 0))

    def expand(self, value, width, type_name):
        if type_name in self.structures:
            # One number sets every member of a structure.
            if isinstance(value, list) or width > 1:
                raise Unsupported("a structure state set from %r" % (value,))
            return self.filled(type_name, value)
        value = [fit(v, type_name, True) for v in value] if isinstance(value, list) else fit(value, type_name, True)
        if width > 1 and not isinstance(value, list):
            return [value] * width
        return value

    def input_value(self, block, index, signals):
        elements = []
        for source in block["sources"][index]:
            if (source["block"], source["port"]) not in signals:
                raise Unsupported("%s reads %s before it is computed" % (block["ktxName"], source["block"]))
            value = signals[(source["block"], source["port"])]
            if isinstance(value, list) and self.port_width(self.by_ktx[source["block"]], "Outport", source["port"]) > 1:
                elements.extend(value[source["start"]:source["start"] + source["width"]])
            else:
                elements.append(value)
        if not elements:
            raise Unsupported("input %d of %s has no source" % (index, block["ktxName"]))
        return elements[0] if len(elements) == 1 else elements

    def step(self, inputs, states):
        """Outputs by root outport name; states are updated in place."""
        signals, outputs, updates = {}, {}, []
        for block in self.order:
            kind = block["properties"]["BlockType"]
            ktx = block["ktxName"]
            if kind == "UnitDelay":
                # Its input is read by the update, once every block has computed its outputs.
                signals[(ktx, 0)] = copy.deepcopy(states[ktx])
                updates.append(block)
                continue
            ins = [self.input_value(block, i, signals) for i in range(len(block.get("sources", [])))]
            if kind == "Inport":
                result = [inputs[block["properties"]["Name"]]]
            elif kind == "Outport":
                outputs[block["properties"]["Name"]] = ins[0]
                result = []
            elif kind == "DataStoreRead":
                stored = states[block["dataStoreName"]]
                if self.port_type(block, "Outport", 0) not in self.structures:
                    require_width(elements(stored), self.port_width(block, "Outport", 0), "a data store", block)
                result = [copy.deepcopy(stored)]
            elif kind == "DataStoreWrite":
                require_width(elements(ins[0]), elements(states[block["dataStoreName"]]), "an input", block)
                states[block["dataStoreName"]] = copy.deepcopy(ins[0])
                result = []
            elif kind == "DataStoreMemory":
                result = []
            else:
                evaluate = getattr(self, "block_" + kind, None)
                if evaluate is None:
                    raise Unsupported("block type " + kind)
                result = evaluate(block, ins)
            for port, value in enumerate(result):
                signals[(ktx, port)] = value
        for block in updates:
            value = self.input_value(block, 0, signals)
            if self.port_type(block, "Outport", 0) not in self.structures:
                require_width(elements(value), self.port_width(block, "Outport", 0), "an input", block, one_fits=True)
            states[block["ktxName"]] = copy.deepcopy(value)
        return outputs

    # The blocks that compute.
    def saturating(self, block):
        return bool(block["properties"].get("SaturateOnIntegerOverflow", False))

    def out(self, block, value):
        type_name = self.port_type(block, "Outport", 0)
        if type_name in INTEGER_RANGES and any(t in FLOATING for t in self.prop(block, "CompiledPortDataTypes")["Inport"]):
            # Where the block rounds a floating value into an integer output is not modelled.
            raise Unsupported("a floating input computed into an integer output")
        return elementwise(lambda v: fit(v, type_name, self.saturating(block)), value)

    def block_Gain(self, block, ins):
        gain = self.parameter(block, self.prop(block, "Gain"))
        require_held(gain, self.port_type(block, "Inport", 0), block)
        if self.port_type(block, "Inport", 0) == "single":
            # The gain is a parameter of the input's type.
            gain = elementwise(single, gain)
        if self.port_type(block, "Inport", 0) == "boolean":
            return [elementwise(lambda p, u: 1 if (p != 0 and u != 0) else 0, gain, ins[0])]
        return [self.out(block, elementwise(lambda p, u: p * u, gain, ins[0]))]

    def signs(self, text, pattern, both):
        match = re.fullmatch(pattern, text)
        if match:
            return match.group(1), match.group(2)
        return both.get(text, (None, None))

    def block_Sum(self, block, ins):
        if len(ins) != 2:
            raise Unsupported("Sum of %d inputs" % len(ins))
        s1, s2 = self.signs(self.prop(block, "Inputs"), r"\|*([+-])\|*([+-]).*", {"2": ("+", "+")})
        forms = {("+", "+"): lambda a, b: a + b, ("+", "-"): lambda a, b: a - b, ("-", "+"): lambda a, b: b - a,
                 ("-", "-"): lambda a, b: -a - b}
        if (s1, s2) not in forms:
            raise Unsupported("Sum signs " + self.prop(block, "Inputs"))
        return [self.out(block, elementwise(forms[(s1, s2)], ins[0], ins[1]))]

    def block_Product(self, block, ins):
        target = self.port_type(block, "Outport", 0)
        if len(ins) != 2 or (target not in FLOATING and (target not in INTEGER_RANGES or self.saturating(block))):
            raise Unsupported("Product other than two floating inputs or a wrapping integer one")
        o1, o2 = self.signs(self.prop(block, "Inputs"), r"\|*([*/])\|*([*/]).*", {"2": ("*", "*")})
        divide = c_div if target in FLOATING else lambda a, b: integer_quotient(a, b, target,
                                                                              self.prop(block, "RndMeth"))
        forms = {("*", "*"): lambda a, b: a * b, ("*", "/"): divide, ("/", "*"): lambda a, b: divide(b, a)}
        if (o1, o2) not in forms:
            raise Unsupported("Product operators " + self.prop(block, "Inputs"))
        return [self.out(block, elementwise(forms[(o1, o2)], ins[0], ins[1]))]

    def block_Abs(self, block, ins):
        return [self.out(block, elementwise(abs, ins[0]))]

    def block_MinMax(self, block, ins):
        smaller = self.prop(block, "Function") == "min"
        choose = (lambda a, b: a if a <= b else b) if smaller else (lambda a, b: a if a >= b else b)
        # One vector input: the minimum or maximum of its elements.
        operands = list(ins[0]) if len(ins) == 1 and isinstance(ins[0], list) else ins
        value = operands[0]
        for other in operands[1:]:
            value = elementwise(choose, value, other)
        return [value]

    def block_Saturate(self, block, ins):
        upper = self.parameter(block, self.prop(block, "UpperLimit"))
        lower = self.parameter(block, self.prop(block, "LowerLimit"))
        return [elementwise(lambda x, hi, lo: hi if x >= hi else (lo if x <= lo else x), ins[0], upper, lower)]

    def block_DataTypeConversion(self, block, ins):
        source, target = self.port_type(block, "Inport", 0), self.port_type(block, "Outport", 0)
        mode = self.prop(block, "RndMeth")
        # Floor rounds into the signed types, and into the unsigned ones where the conversion wraps
        # (with saturation the truncated value is the same); the other modes into every integer type.
        rounds = source in FLOATING and target in INTEGER_RANGES and (
            mode != "Floor" or target.startswith("int") or not self.saturating(block))

        def convert(u):
            e = round_by_mode(u, mode) if rounds and not math.isnan(u) and not math.isinf(u) else u
            if target == "boolean":
                return 1 if e != 0 else 0
            if source in FLOATING and target in INTEGER_RANGES:
                low, high = INTEGER_RANGES[target]
                if not self.saturating(block) and not low <= e <= high:
                    raise Unsupported("an unsaturated conversion out of range")
                return high if e >= high + 1 else (low if e < low else int(e))
            return fit(e, target, self.saturating(block))
        return [elementwise(convert, ins[0])]

    def block_Math(self, block, ins):
        operator, target = self.prop(block, "Operator"), self.port_type(block, "Outport", 0)
        if operator in ("square", "magnitude^2") and target in INTEGER_RANGES and not isinstance(ins[0], list):
            return [self.out(block, ins[0] * ins[0])]
        if target != "double":
            raise Unsupported("Math on " + target)
        a = ins[0]
        b = ins[1] if len(ins) > 1 else None
        forms = {"exp": lambda: math.exp(a), "log": lambda: c_log(math.log, a), "10^u": lambda: c_pow(10.0, a),
                 "log10": lambda: c_log(math.log10, a), "square": lambda: a * a, "magnitude^2": lambda: a * a,
                 "reciprocal": lambda: c_div(1.0, a), "hypot": lambda: math.hypot(a, b),
                 "rem": lambda: a if b == 0 else math.fmod(a, b),
                 "pow": lambda: -c_pow(-a, b) if (a < 0 and b > math.floor(b)) else c_pow(a, b)}
        if operator not in forms or isinstance(a, list):
            raise Unsupported("Math " + operator)
        try:
            return [forms[operator]()]
        except OverflowError:
            # Only exp overflows here: C gives infinity.
            return [math.inf]
        except (ValueError, ZeroDivisionError):
            return [math.nan]

    def block_Trigonometry(self, block, ins):
        name = self.prop(block, "Operator")
        function = getattr(math, name, None)
        if function is None or name == "sincos" or any(isinstance(v, list) for v in ins):
            raise Unsupported("Trigonometry " + name)
        arguments = list(ins)
        if name in ("asin", "acos"):
            arguments[0] = 1.0 if arguments[0] >= 1.0 else (-1.0 if arguments[0] <= -1.0 else arguments[0])
        return [function(*arguments)]

    def block_Logic(self, block, ins):
        operator = self.prop(block, "Operator")
        truth = [elementwise(lambda v: 1 if v != 0 else 0, v) for v in ins]
        if operator == "NOT":
            return [elementwise(lambda v: 1 - v, truth[0])]
        if len(ins) == 1:
            raise Unsupported("Logic %s of one input" % operator)
        combine = {"AND": lambda a, b: a & b, "OR": lambda a, b: a | b, "NAND": lambda a, b: a & b,
                   "NOR": lambda a, b: a | b, "XOR": lambda a, b: a ^ b, "NXOR": lambda a, b: a ^ b}
        if operator not in combine:
            raise Unsupported("Logic " + operator)
        value = truth[0]
        for other in truth[1:]:
            value = elementwise(combine[operator], value, other)
        if operator in ("NAND", "NOR", "NXOR"):
            value = elementwise(lambda v: 1 - v, value)
        return [value]

    def block_RelationalOperator(self, block, ins):
        forms = {">": lambda a, b: a > b, ">=": lambda a, b: a >= b, "<": lambda a, b: a < b,
                 "<=": lambda a, b: a <= b, "==": lambda a, b: a == b, "~=": lambda a, b: a != b}
        operator = self.prop(block, "Operator")
        if operator not in forms:
            raise Unsupported("RelationalOperator " + operator)
        return [elementwise(lambda a, b: 1 if forms[operator](a, b) else 0, ins[0], ins[1])]

    def block_Switch(self, block, ins):
        criteria = self.prop(block, "Criteria")
        threshold = self.parameter(block, self.prop(block, "Threshold"))
        tests = {"u2 >= Threshold": lambda c: c >= threshold, "u2 > Threshold": lambda c: c > threshold,
                 "u2 ~= 0": lambda c: c != 0}
        test = tests.get(criteria, lambda c: c != 0)
        if isinstance(ins[1], list):
            raise Unsupported("a vector switch control")
        return [copy.deepcopy(ins[0] if test(ins[1]) else ins[2])]

    def block_MultiPortSwitch(self, block, ins):
        control = ins[0]
        if self.port_type(block, "Inport", 0) in FLOATING:
            control = int(control)
        offset = 1 if block["properties"].get("zeroidx", False) else 0
        for n in range(1, len(ins) - 1):
            if control == n - offset:
                return [copy.deepcopy(ins[n])]
        return [copy.deepcopy(ins[-1])]

    def block_Constant(self, block, ins):
        value = self.parameter(block, self.prop(block, "Value"))
        type_name = self.port_type(block, "Outport", 0)
        require_held(value, type_name, block)
        if type_name in self.structures:
            return [self.expand(value, 1, type_name)]
        require_width(elements(value), self.port_width(block, "Outport", 0), "a value", block, one_fits=True)
        return [value]

    def block_SignalConversion(self, block, ins):
        if self.prop(block, "ConversionOutput") != "Signal copy":
            raise Unsupported("SignalConversion " + self.prop(block, "ConversionOutput"))
        if self.port_type(block, "Outport", 0) not in self.structures:
            require_width(elements(ins[0]), self.port_width(block, "Outport", 0), "an input", block)
        return [copy.deepcopy(ins[0])]

    def block_BusCreator(self, block, ins):
        clean = lambda text: re.sub(r"['<>]", "", text)
        names = [clean(n) for n in self.prop(block, "InputSignalNames")]
        tokens = [t.strip() for t in clean(self.prop(block, "Inputs")).split(",") if t.strip()]
        positions = {token: k for k, token in enumerate(tokens)}
        if len(positions) == 1:
            places = {i: i for i in range(len(ins))}
        elif len(names) == len(positions):
            places = {i: positions[n] for i, n in enumerate(names) if n in positions}
        else:
            places = {}
        bus = self.zero(self.port_type(block, "Outport", 0))
        for i, place in places.items():
            require_width(elements(ins[i]), elements(bus[place]), "an input", block)
            bus[place] = copy.deepcopy(ins[i])
        return [bus]

    @staticmethod
    def path_positions(tree, path):
        positions, level = [], tree
        for piece in [p.strip() for p in path.split(".") if p.strip()]:
            names = [entry[0] if isinstance(entry, list) else entry for entry in level]
            if piece not in names:
                raise Unsupported("bus path " + path)
            index = names.index(piece)
            positions.append(index)
            level = level[index][1] if isinstance(level[index], list) else []
        return positions

    def block_BusSelector(self, block, ins):
        tree = self.prop(block, "InputSignals")
        outputs = []
        for path in [p.strip() for p in self.prop(block, "OutputSignals").split(",") if p.strip()]:
            value = ins[0]
            for index in self.path_positions(tree, path):
                value = value[index]
            port = len(outputs)
            if port < len(self.prop(block, "CompiledPortWidths")["Outport"]) and \
                    self.port_type(block, "Outport", port) not in self.structures:
                require_width(elements(value), self.port_width(block, "Outport", port), "a bus member", block)
            outputs.append(copy.deepcopy(value))
        return outputs

    def block_BusAssignment(self, block, ins):
        tree = self.prop(block, "InputSignals")
        bus = copy.deepcopy(ins[0])
        paths = [p.strip() for p in self.prop(block, "AssignedSignals").split(",") if p.strip()]
        for value, path in zip(ins[1:], paths):
            positions = self.path_positions(tree, path)
            target = bus
            for index in positions[:-1]:
                target = target[index]
            require_width(elements(value), elements(target[positions[-1]]), "an input", block)
            target[positions[-1]] = copy.deepcopy(value)
        return [bus]


# ------------------------------------------------------------------ inputs and the C driver

def interesting_values(simulator):
    """Values where blocks change behaviour: the model's parameter values and the limits of
    the integer types of its ports, with their neighbours."""
    values = {0.0, 1.0, -1.0}
    for block in simulator.blocks.values():
        for numbers in block.get("values", {}).values():
            values.update(float(n) for n in (numbers if isinstance(numbers, list) else []))
        types = block["properties"].get("CompiledPortDataTypes", {})
        for type_name in list(types.get("Inport", [])) + list(types.get("Outport", [])):
            if type_name in INTEGER_RANGES:
                values.update(float(limit) for limit in INTEGER_RANGES[type_name])
    return sorted(values | {v + d for v in values for d in (-1.0, -0.5, 0.5, 1.0)})


def random_value(generator, type_name, structures, interesting):
    if type_name in structures:
        return [random_member(generator, t, n, structures, interesting) for t, _, n in structures[type_name]]
    if type_name in FLOATING:
        scale = generator.choice([0.25, 1.0, 4.0, 40.0, 400.0, 40000.0])
        value = round(generator.uniform(-scale, scale), 6)
        return generator.choice([value, value, float(round(value)), 0.0] + [generator.choice(interesting)] * 3)
    if type_name == "boolean":
        return generator.randint(0, 1)
    if type_name == "uint8":
        return generator.choice([generator.randint(0, 4), generator.randint(0, 255)])
    low, high = INTEGER_RANGES[type_name]
    return generator.choice([generator.randint(low, high), generator.randint(max(low, -300), min(high, 300))])


def random_member(generator, type_name, count, structures, interesting):
    if count == 1:
        return random_value(generator, type_name, structures, interesting)
    return [random_value(generator, type_name, structures, interesting) for _ in range(count)]


def c_literal(value, type_name):
    if type_name in FLOATING:
        return repr(float(value))
    return str(int(value))


class Driver:
    """The C main that runs the generated functions on given inputs."""

    def __init__(self, model, simulator):
        self.name = model["model"]
        self.simulator = simulator
        info = model["codeInfo"][self.name]
        self.step_function = info["OutputFunction"]["Prototype"]
        self.initialize, self.start, self.init = (info[kind]["Prototype"] if info.get(kind) else None for kind in (
            "RegistrationFunction", "StartFunction", "InitConditionsFunction"))
        # A separate update function runs after the output function of each step.
        self.update = info["UpdateFunction"]["Prototype"] if info.get("UpdateFunction") else None
        self.inports = {b["bid"]: b for b in simulator.blocks.values() if b["properties"]["BlockType"] == "Inport"}
        self.outports = {b["bid"]: b for b in simulator.blocks.values() if b["properties"]["BlockType"] == "Outport"}
        for argument in self.step_function["Arguments"]:
            port = self.inports.get(argument["Bid"]) or self.outports.get(argument["Bid"])
            if port is not None and argument["Dimensions"]:
                side = "Outport" if port["properties"]["BlockType"] == "Inport" else "Inport"
                require_width(int(argument["Dimensions"][0] * argument["Dimensions"][1]),
                              simulator.port_width(port, side, 0), "an argument", port)

    def c_type(self, type_name):
        return C_TYPES.get(type_name, type_name)

    def assignments(self, target, value, type_name):
        """C statements storing value (nested lists for buses and vectors) into target."""
        structures = self.simulator.structures
        if type_name in structures:
            lines = []
            for (member_type, member, count), item in zip(structures[type_name], value):
                lines += self.assignments("%s.%s" % (target, member), item, member_type) if count == 1 else [
                    line for k in range(count)
                    for line in self.assignments("%s.%s[%d]" % (target, member, k), item[k], member_type)]
            return lines
        return ["  %s = %s;" % (target, c_literal(value, type_name))]

    def leaves(self, target, type_name, count=1):
        """C expressions of every leaf of target, in declaration order."""
        if count > 1:
            return [leaf for k in range(count) for leaf in self.leaves("%s[%d]" % (target, k), type_name)]
        structures = self.simulator.structures
        if type_name in structures:
            return [leaf for member_type, member, n in structures[type_name]
                    for leaf in self.leaves("%s.%s" % (target, member), member_type, n)]
        return [target]

    def source(self, steps):
        """A C main running the steps (lists of inputs by inport name)."""
        lines = ["#include <stdio.h>", '#include "%s.h"' % self.name, "", "int main(void)", "{"]
        declared = set()

        def declare(argument):
            name, type_name = argument["Name"], argument["Type"]
            count = int(argument["Dimensions"][0] * argument["Dimensions"][1])
            if name not in declared:
                declared.add(name)
                suffix = "[%d]" % count if count > 1 else ""
                lines.append("  static %s %s%s;" % (self.c_type(type_name), name, suffix))
            return count

        def call(prototype):
            passed = []
            for argument in prototype["Arguments"]:
                count = declare(argument)
                by_address = count == 1 and argument["PassByRef"]
                passed.append(("&" if by_address else "") + argument["Name"])
            return "  %s(%s);" % (prototype["Name"], ", ".join(passed))

        # Start-up runs initialize, start and init in this order; init runs
        # again at the reset halfway through the steps.
        start_up = [call(prototype) for prototype in (self.initialize, self.start, self.init) if prototype]
        reset = call(self.init) if self.init else None
        step_call = call(self.step_function)
        update_call = call(self.update) if self.update else None
        lines += start_up
        for index, values in enumerate(steps):
            if reset and index == self.reset_step(steps):
                lines.append(reset)
            for argument in self.input_arguments():
                block = self.inports[argument["Bid"]]
                value = values[block["properties"]["Name"]]
                count = int(argument["Dimensions"][0] * argument["Dimensions"][1])
                items = value if count > 1 else [value]
                for k, item in enumerate(items):
                    target = argument["Name"] + ("[%d]" % k if count > 1 else "")
                    lines += self.assignments(target, item, argument["Type"])
            lines.append(step_call)
            if update_call:
                lines.append(update_call)
            lines += self.prints()
        lines += ["  return 0;", "}", ""]
        return "\n".join(lines)

    def input_arguments(self):
        """The input arguments the step's calls read, each name once: the output function's, then
        those a separate update function adds (a referenced model's update may take an input that
        its output function does not)."""
        arguments, names = [], set()
        for prototype in (self.step_function, self.update):
            for argument in prototype["Arguments"] if prototype else []:
                if argument["GraphicalID"].startswith("I") and argument["Name"] not in names:
                    names.add(argument["Name"])
                    arguments.append(argument)
        return arguments

    def prints(self):
        lines = []
        for argument in self.step_function["Arguments"]:
            if argument["GraphicalID"].startswith("O"):
                name = self.outports[argument["Bid"]]["properties"]["Name"]
                count = int(argument["Dimensions"][0] * argument["Dimensions"][1])
                for leaf in self.leaves(argument["Name"], argument["Type"], count):
                    lines.append('  printf("out %s %%.17g\\n", (double)%s);' % (name, leaf))
        for path, (member, count, type_name) in sorted(self.simulator.states.items()):
            for leaf in self.leaves("localDW." + member, type_name, count):
                lines.append('  printf("state %s %%.17g\\n", (double)%s);' % (member, leaf))
        return lines

    @staticmethod
    def reset_step(steps):
        return len(steps) // 2

    def expected(self, steps, states):
        """The lines the driver must print, from the simulator."""
        lines = []
        for index, values in enumerate(steps):
            if self.init and index == self.reset_step(steps):
                self.simulator.reset(states)
            outputs = self.simulator.step(values, states)
            for argument in self.step_function["Arguments"]:
                if argument["GraphicalID"].startswith("O"):
                    name = self.outports[argument["Bid"]]["properties"]["Name"]
                    lines += [("out " + name, v) for v in flatten(outputs[name])]
            for path, (member, count, _) in sorted(self.simulator.states.items()):
                lines += [("state " + member, v) for v in flatten(states[path])]
        return lines


def sweep_value(type_name, interesting, step, position):
    """Input `position` at sweep step `step`: the interesting values in turn, shifted per input;
    on every third step all inputs take the same value."""
    if type_name in INTEGER_RANGES:
        low, high = INTEGER_RANGES[type_name]
        interesting = [int(v) for v in interesting if low <= v <= high and v == int(v)]
    elif type_name == "boolean":
        interesting = [0, 1]
    shift = 0 if step % 3 == 0 else 7 * position + 1
    return interesting[(step + shift) % len(interesting)]


def test_inputs(simulator, seed):
    """Inputs per step: first a sweep over the interesting values, then random values."""
    generator = random.Random(seed)
    interesting = interesting_values(simulator)
    inports = [b for b in simulator.order if b["properties"]["BlockType"] == "Inport"]
    steps = []
    for step in range(len(interesting) + STEPS):
        values = {}
        for position, block in enumerate(inports):
            type_name = simulator.port_type(block, "Outport", 0)
            width = simulator.port_width(block, "Outport", 0)
            if step < len(interesting) and type_name not in simulator.structures:
                value = [sweep_value(type_name, interesting, step + k, position) for k in range(width)]
                value = value[0] if width == 1 else value
            else:
                value = random_member(generator, type_name, width, simulator.structures, interesting)
            if type_name == "single":
                # The code receives the value single precision holds.
                value = elementwise(single, value)
            values[block["properties"]["Name"]] = value
        steps.append(values)
    return steps


def parse_output(text):
    lines = []
    for line in text.splitlines():
        kind, name, value = line.split()
        lines.append((kind + " " + name, float(value)))
    return lines


def same(expected, actual):
    if len(expected) != len(actual):
        return False
    for (label, want), (label2, got) in zip(expected, actual):
        if label != label2:
            return False
        if math.isnan(want) and math.isnan(got):
            continue
        # An infinity matches only itself (the relative tolerance below would
        # accept any value beside it).
        if math.isinf(want) or math.isinf(got):
            if want != got:
                return False
            continue
        if not (want == got or abs(want - got) <= 1e-12 * max(abs(want), abs(got))):
            return False
    return True

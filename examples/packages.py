"""The example packages: one per supported block type, then the models that
combine several blocks. examples/generate.py writes their model-side files;
each package's generated functions (<name>_code/<name>.c) and mutants
(mutants.json) are written by hand against the model described here.

Every package has its root inports and outports; the code information names
the arguments rtu_<inport>, rty_<outport>, and localB / localDW for the block
signals and block states structures when the model has them.
"""

from generate import Model, Segment

MODELS = []


def package(name, title, **options):
    model = Model(name, title, **options)
    MODELS.append(model)
    return model


# ---------------------------------------------------------------- one block type each

m = package("unit_delay", "Unit Delay: the output is the state; the update stores the input", step=True)
u = m.inport("In1")
delay = m.unit_delay("Unit Delay", u, "1.5")
m.outport("Out1", delay.out())

m = package("switch", "Switch passing the first or third input by the second against a threshold")
a, control, b = m.inport("In1"), m.inport("In2"), m.inport("In3")
sw = m.switch("Switch", a, control, b, "u2 >= Threshold", "0.5")
m.outport("Out1", sw.out())

m = package("bus_creator", "Bus Creator packing two signals into a bus")
bus = m.bus("SensorBus", [("double", "pos"), ("double", "vel")])
pos, vel = m.inport("In1"), m.inport("In2")
creator = m.add("BusCreator", "Bus Creator", [pos, vel], [(bus, 1)],
                Inputs="2", InputSignalNames=["pos", "vel"])
m.outport("Out1", creator.out())

m = package("bus_selector", "Bus Selector taking two signals out of a bus, in the other order")
bus = m.bus("SensorBus", [("double", "pos"), ("double", "vel")])
packed = m.inport("In1", bus)
selector = m.add("BusSelector", "Bus Selector", [packed], [("double", 1), ("double", 1)],
                 InputSignals=["pos", "vel"], OutputSignals="vel,pos")
m.outport("Out1", selector.out(0))
m.outport("Out2", selector.out(1))

m = package("bus_assignment", "Bus Assignment replacing one signal of a bus")
bus = m.bus("SensorBus", [("double", "pos"), ("double", "vel")])
packed, vel = m.inport("In1", bus), m.inport("In2")
assignment = m.add("BusAssignment", "Bus Assignment", [packed, vel], [(bus, 1)],
                   InputSignals=["pos", "vel"], AssignedSignals="vel")
m.outport("Out1", assignment.out())

m = package("data_store_read", "Data Store Read of a store that the initialize function fills", step=True)
memory = m.data_store_memory("Data Store Memory", "2.5")
read = m.data_store_read("Data Store Read", memory)
m.outport("Out1", read.out())

m = package("data_store_write", "Data Store Write of the input into a store", step=True)
memory = m.data_store_memory("Data Store Memory", "0")
u = m.inport("In1")
m.data_store_write("Data Store Write", memory, u)

m = package("logic", "Logical Operators: OR of three booleans and NOT of a double")
p, q, r, x = m.inport("In1", "boolean"), m.inport("In2", "boolean"), m.inport("In3", "boolean"), m.inport("In4")
any_of = m.add("Logic", "Logical Operator", [p, q, r], [("boolean", 1)], Operator="OR")
negated = m.add("Logic", "Logical Operator1", [x], [("boolean", 1)], Operator="NOT")
m.outport("Out1", any_of.out())
m.outport("Out2", negated.out())

m = package("relational_operator", "Relational Operator comparing two doubles")
a, b = m.inport("In1"), m.inport("In2")
compare = m.add("RelationalOperator", "Relational Operator", [a, b], [("boolean", 1)], Operator="<=")
m.outport("Out1", compare.out())

m = package("constant", "Constants: a scalar, a short vector and a boolean")
scalar = m.constant("Constant", "3.5")
vector = m.constant("Constant1", "[1 -2 4]")
flag = m.constant("Constant2", "1", "boolean")
m.outport("Out1", scalar.out())
m.outport("Out2", vector.out())
m.outport("Out3", flag.out())

m = package("sum", "Sum of two inputs with the signs |+-")
a, b = m.inport("In1"), m.inport("In2")
difference = m.sum("Sum", a, b, "|+-")
m.outport("Out1", difference.out())

m = package("product", "Product dividing the first input by the second")
a, b = m.inport("In1"), m.inport("In2")
quotient = m.add("Product", "Divide", [a, b], [("double", 1)], Inputs="*/", RndMeth="Zero",
                 SaturateOnIntegerOverflow=False)
m.outport("Out1", quotient.out())

m = package("data_type_conversion", "Data Type Conversion from double to int16, rounding to floor, saturating")
u = m.inport("In1")
convert = m.add("DataTypeConversion", "Data Type Conversion", [u], [("int16", 1)], RndMeth="Floor",
                SaturateOnIntegerOverflow=True, OutDataTypeStr="int16")
m.outport("Out1", convert.out())

m = package("abs", "Abs of a double")
u = m.inport("In1")
magnitude = m.add("Abs", "Abs", [u], [("double", 1)], SaturateOnIntegerOverflow=False)
m.outport("Out1", magnitude.out())

m = package("math_function", "Math Functions: remainder and power of two doubles")
a, b = m.inport("In1"), m.inport("In2")
remainder = m.add("Math", "Math Function", [a, b], [("double", 1)], Operator="rem", RndMeth="Floor",
                  SaturateOnIntegerOverflow=False)
power = m.add("Math", "Math Function1", [a, b], [("double", 1)], Operator="pow", RndMeth="Floor",
              SaturateOnIntegerOverflow=False)
m.uses_helper("rt_remd")
m.outport("Out1", remainder.out())
m.outport("Out2", power.out())

m = package("saturate", "Saturation of a double between two limits")
u = m.inport("In1")
limited = m.saturation("Saturation", u, "0.5", "-0.5")
m.outport("Out1", limited.out())

m = package("minmax", "MinMax: the minimum of three inputs")
a, b, c = m.inport("In1"), m.inport("In2"), m.inport("In3")
smallest = m.add("MinMax", "MinMax", [a, b, c], [("double", 1)], Function="min", RndMeth="Floor",
                 SaturateOnIntegerOverflow=False)
m.outport("Out1", smallest.out())

m = package("trigonometry", "Trigonometric Functions: atan2 of two inputs and acos of a third")
y, x, c = m.inport("In1"), m.inport("In2"), m.inport("In3")
angle = m.add("Trigonometry", "Trigonometric Function", [y, x], [("double", 1)], Operator="atan2")
arc = m.add("Trigonometry", "Trigonometric Function1", [c], [("double", 1)], Operator="acos")
m.outport("Out1", angle.out())
m.outport("Out2", arc.out())

m = package("multiport_switch", "Multiport Switch choosing one of three inputs by a uint8 index")
index = m.inport("In1", "uint8")
a, b, c = m.inport("In2"), m.inport("In3"), m.inport("In4")
chosen = m.add("MultiPortSwitch", "Multiport Switch", [index, a, b, c], [("double", 1)], zeroidx=False)
m.outport("Out1", chosen.out())

m = package("signal_conversion", "Signal Conversion copying a three-element vector")
u = m.inport("In1", "double", 3)
copy = m.add("SignalConversion", "Signal Conversion", [u], [("double", 3)], ConversionOutput="Signal copy",
             OutDataTypeStr="Inherit: auto")
m.outport("Out1", copy.out())

# ---------------------------------------------------------------- several blocks

m = package("pid_controller", "Discrete PID controller: integrator and previous error held in unit delays, "
            "output limited by a saturation", step=True)
reference, measured = m.inport("Ref"), m.inport("Meas")
error = m.sum("Sum", reference, measured, "|+-")
m.signal(error)
integrator = m.unit_delay("Integrator", text="0")
previous = m.unit_delay("Prev Error", error.out(), "0")
proportional = m.gain("Kp", error.out(), "2.5")
integral_step = m.gain("Ki", error.out(), "0.1")
accumulate = m.sum("Sum1", integral_step.out(), integrator.out())
change = m.sum("Diff", error.out(), previous.out(), "|+-")
derivative = m.gain("Kd", change.out(), "0.4")
pi_part = m.sum("Sum2", proportional.out(), integrator.out())
pid = m.sum("Sum3", pi_part.out(), derivative.out())
command = m.saturation("Saturation", pid.out(), "10", "-10")
m.outport("u", command.out())
m.outport("e", error.out())
m.connect(integrator, 0, accumulate.out())

m = package("vector_loop", "Sixteen-element vectors, wider than the roll threshold, so the code loops: "
            "a sum, an element-wise gain and a unit delay of the sum", step=True)
a, b = m.inport("In1", "double", 16), m.inport("In2", "double", 16)
delay = m.unit_delay("Unit Delay", text="1", width=16)
total = m.sum("Sum", a, b)
scaled = m.gain("Gain", total.out(), "[1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16]")
m.outport("Out1", scaled.out())
m.outport("Out2", delay.out())
m.connect(delay, 0, total.out())

m = package("int_saturation", "int16 arithmetic that saturates, a shift-sized gain and saturating casts "
            "to int8 and uint8")
a, b = m.inport("In1", "int16"), m.inport("In2", "int16")
total = m.sum("Sum", a, b, "|++", saturate=True)
scaled = m.gain("Gain", total.out(), "4", saturate=True)
narrow = m.add("DataTypeConversion", "To int8", [scaled.out()], [("int8", 1)], RndMeth="Floor",
               SaturateOnIntegerOverflow=True, OutDataTypeStr="int8")
unsigned = m.add("DataTypeConversion", "To uint8", [scaled.out()], [("uint8", 1)], RndMeth="Floor",
                 SaturateOnIntegerOverflow=True, OutDataTypeStr="uint8")
m.outport("Out1", narrow.out())
m.outport("Out2", unsigned.out())

m = package("accumulator", "A data store read, summed with the input, limited and written back", step=True)
memory = m.data_store_memory("Accumulator", "10")
u = m.inport("In1")
read = m.data_store_read("Read", memory)
total = m.sum("Sum", read.out(), u)
limited = m.saturation("Saturation", total.out(), "100", "-100")
m.data_store_write("Write", memory, limited.out())
m.outport("Out1", limited.out())
m.outport("Previous", read.out())

m = package("bus_system", "A nested bus built from named signals, read by a selector and updated by an "
            "assignment")
telemetry = m.bus("Telemetry", [("double", "pos"), ("double", "vel")])
frame = m.bus("Frame", [(telemetry, "meas"), ("double", "time")])
pos, vel, time, offset = m.inport("pos"), m.inport("vel"), m.inport("time"), m.inport("offset")
meas = m.add("BusCreator", "Meas Bus", [vel, pos], [(telemetry, 1)],
             Inputs="pos,vel", InputSignalNames=["<vel>", "'pos'"])
framed = m.add("BusCreator", "Frame Bus", [meas.out(), time], [(frame, 1)],
               Inputs="2", InputSignalNames=["meas", "time"])
tree = [["meas", ["pos", "vel"]], "time"]
selector = m.add("BusSelector", "Selector", [framed.out()], [("double", 1), ("double", 1)],
                 InputSignals=tree, OutputSignals="meas.vel,time")
scale = m.gain("Scale", selector.out(0), "0.5")
corrected = m.sum("Corrected", pos, offset)
assign = m.add("BusAssignment", "Assign", [framed.out(), corrected.out()], [(frame, 1)],
               InputSignals=tree, AssignedSignals="meas.pos")
m.outport("ScaledVel", scale.out())
m.outport("Time", selector.out(1))
m.outport("FrameOut", assign.out())

m = package("thermostat", "A comparison and an enable combined by a logical AND drive a switch between "
            "two constants")
temperature, setpoint, enable = m.inport("Temp"), m.inport("Setpoint"), m.inport("Enable", "boolean")
cold = m.add("RelationalOperator", "Below", [temperature, setpoint], [("boolean", 1)], Operator="<")
heat = m.add("Logic", "Heat", [cold.out(), enable], [("boolean", 1)], Operator="AND")
on = m.constant("On", "1.5")
off = m.constant("Off", "0")
power = m.switch("Power", on.out(), heat.out(), off.out(), "u2 ~= 0", "0")
m.outport("Heater", power.out())
m.outport("Heating", heat.out())

# ---------------------------------------------------------------- forms the model side holds only in part

m = package("rounding_modes", "Data Type Conversion from double to int16 in each rounding mode: Zero verifies; "
            "Ceiling, Nearest, Round and Convergent have no model form and fail with a row naming the mode")
u = m.inport("In1")
for mode in ("Zero", "Ceiling", "Nearest", "Round", "Convergent"):
    convert = m.add("DataTypeConversion", "To " + mode, [u], [("int16", 1)], RndMeth=mode,
                    SaturateOnIntegerOverflow=True, OutDataTypeStr="int16")
    m.outport("Out" + mode, convert.out())

m = package("product_rounding", "int16 quotients in each rounding mode: Zero and Floor verify through the division "
            "helpers; Nearest and Ceiling have no model form and fail with a row naming the mode")
a, b = m.inport("In1", "int16"), m.inport("In2", "int16")
for mode in ("Zero", "Floor", "Nearest", "Ceiling"):
    quotient = m.add("Product", "Divide " + mode, [a, b], [("int16", 1)], Inputs="*/", RndMeth=mode,
                     SaturateOnIntegerOverflow=False)
    m.outport("Out" + mode, quotient.out())
for helper in ("div_s16s32", "div_s16s32_floor", "div_nearest_s16", "div_ceiling_s16"):
    m.uses_helper(helper)

m = package("math_unsupported", "Forms without a model statement: a Math \"sqrt\", a Product dividing 1 by a "
            "three-element input into a scalar and a Product of two three-element inputs into a scalar (a matrix "
            "product), a Product whose \"Inputs\" text \"/\" names one of its two inputs, a Saturate of a scalar between three-element limits, a Switch and a Logic "
            "AND of three-element inputs into a scalar; each fails with a row saying why")
u, v, w = m.inport("In1"), m.inport("In2", "double", 3), m.inport("In3", "double", 3)
root = m.add("Math", "Sqrt", [u], [("double", 1)], Operator="sqrt", RndMeth="Floor", SaturateOnIntegerOverflow=False)
inverse = m.add("Product", "Inverse Product", [v], [("double", 1)], Inputs="/", RndMeth="Zero",
                SaturateOnIntegerOverflow=False)
dot = m.add("Product", "Dot Product", [v, w], [("double", 1)], Inputs="**", Multiplication="Matrix(*)",
            RndMeth="Zero", SaturateOnIntegerOverflow=False)
m.outport("Out1", root.out())
m.outport("Out2", inverse.out())
m.outport("Out3", dot.out())
x = m.inport("In4")
m.outport("Out4", m.add("Product", "Slash Product", [u, x], [("double", 1)], Inputs="/", RndMeth="Zero",
                        SaturateOnIntegerOverflow=False).out())
m.outport("Out5", m.saturation("Wide Limits", u, "[1 2 3]", "[-1 -2 -3]").out())
m.outport("Out6", m.valued("Switch", "Wide Switch", [v, x, w], [("double", 1)],
                           [("Threshold", "Threshold", "0.5", "double")], Criteria="u2 >= Threshold").out())
flags, marks = m.inport("In5", "boolean", 3), m.inport("In6", "boolean", 3)
m.outport("Out7", m.add("Logic", "Wide And", [flags, marks], [("boolean", 1)], Operator="AND").out())

m = package("state_unsupported", "Values and ports of another width than what they set or feed: a Unit Delay of a "
            "scalar state with a three-element initial value or input, a Constant of one element with a three-element "
            "value, a Data Store Memory of one element with a three-element initial value, a Data Store Read of one "
            "element from a three-element store, a Signal Copy of a three-element input into one element, a Bus "
            "Creator of a three-element input into a scalar member, a Bus Selector of a three-element member into "
            "one element, a Bus Assignment of a three-element input into a scalar member, and root ports of one "
            "element whose code arguments hold three; each fails with a row saying why", step=True)
u, v = m.inport("In1"), m.inport("In2", "double", 3)
m.outport("Out1", m.unit_delay("Wide Initial Delay", u, "[1 2 3]").out())
m.outport("Out2", m.valued("Constant", "Wide Constant", [], [("double", 1)],
                           [("Value", "Value", "[1 2 3]", "double")]).out())
wide_store = m.data_store_memory("Wide Store", "[1 2 3]")
m.outport("Out3", m.data_store_read("Wide Store Read", wide_store).out())
vector_store = m.data_store_memory("Vector Store", "0", width=3)
m.outport("Out4", m.data_store_read("Narrow Read", vector_store, width=1).out())
wide_update = m.unit_delay("Wide Update Delay", text="0")
m.connect(wide_update, 0, v)
m.outport("Out5", wide_update.out())
m.outport("Out6", m.add("SignalConversion", "Signal Copy", [v], [("double", 1)], ConversionOutput="Signal copy",
                        OutDataTypeStr="Inherit: auto").out())
pair = m.bus("Pair", [("double", "v"), ("double", "s")])
m.outport("Out7", m.add("BusCreator", "Pair Creator", [v, u], [(pair, 1)], Inputs="2",
                        InputSignalNames=["v", "s"]).out())
triple = m.bus("Triple", [("double", "v", 3), ("double", "s")])
packed = m.add("BusCreator", "Triple Creator", [v, u], [(triple, 1)], Inputs="2", InputSignalNames=["v", "s"])
m.outport("Out8", m.add("BusSelector", "Narrow Selector", [packed.out()], [("double", 1)], InputSignals=["v", "s"],
                        OutputSignals="v").out())
m.outport("Out9", m.inport("In3", argument_width=3))
m.outport("Out10", u, argument_width=3)
m.outport("Out11", m.add("BusAssignment", "Wide Assignment", [packed.out(), v], [(triple, 1)],
                         InputSignals=["v", "s"], AssignedSignals="s").out())

m = package("value_types_unsupported", "Values their type cannot hold and a block type without a class: a "
            "Constant 3.5 of an int8 output, a Gain 0.5 of an int8 input, a boolean Unit Delay starting at 0.5, a "
            "Constant whose value C the host cannot evaluate and a Dead Zone that feeds a Gain each fail with a row "
            "saying why; a Lookup Table that feeds only a Terminator is compared nowhere and fails nothing",
            step=True)
small, u, flag = m.inport("In1", "int8"), m.inport("In2"), m.inport("In3", "boolean")
m.outport("Out1", m.constant("Half Constant", "3.5", "int8").out())
m.outport("Out2", m.gain("Half Gain", small, "0.5").out())
m.outport("Out3", m.unit_delay("Half Flag", flag, "0.5").out())
m.outport("Out4", m.add("Constant", "Named Constant", [], [("double", 1)], Value="C").out())
zone = m.add("DeadZone", "Dead Zone", [u], [("double", 1)], LowerValue="-0.5", UpperValue="0.5")
m.outport("Out5", m.gain("Zone Gain", zone.out(), "2").out())
m.add("Terminator", "Terminator", [m.add("Lookup_n-D", "Lookup Table", [u], [("double", 1)]).out()], [])

m = package("logic_mixed_types", "Logical Operators on a boolean and an int8: each input is tested at its own type")
flag, count = m.inport("In1", "boolean"), m.inport("In2", "int8")
either = m.add("Logic", "Xor", [flag, count], [("boolean", 1)], Operator="XOR")
same = m.add("Logic", "Nxor", [count, flag], [("boolean", 1)], Operator="NXOR")
m.outport("Out1", either.out())
m.outport("Out2", same.out())

m = package("minmax_vector", "MinMax of one vector input: the minimum of three doubles, the maximum of four int16")
u, v = m.inport("In1", "double", 3), m.inport("In2", "int16", 4)
smallest = m.add("MinMax", "Min", [u], [("double", 1)], Function="min", RndMeth="Floor",
                 SaturateOnIntegerOverflow=False)
largest = m.add("MinMax", "Max", [v], [("int16", 1)], Function="max", RndMeth="Floor",
                SaturateOnIntegerOverflow=False)
m.outport("Out1", smallest.out())
m.outport("Out2", largest.out())

m = package("unit_delay_bus", "Unit Delay of a nested bus whose initial value 5 sets every member; a Constant of "
            "the bus whose value 7 sets every member", step=True)
telemetry = m.bus("Telemetry", [("double", "pos"), ("double", "vel")])
frame = m.bus("Frame", [(telemetry, "meas"), ("int16", "count")])
u = m.inport("In1", frame)
delay = m.unit_delay("Unit Delay", u, "5")
m.outport("Out1", delay.out())
m.outport("Out2", m.constant("Constant", "7", frame).out())

m = package("bus_vector_member", "A bus with a three-element member: built from a vector and a scalar, its vector "
            "selected and scaled, and delayed by a Unit Delay whose initial value 5 sets every element", step=True)
samples = m.bus("Samples", [("double", "v", 3), ("double", "s")])
v, s = m.inport("In1", "double", 3), m.inport("In2")
packed = m.add("BusCreator", "Bus Creator", [v, s], [(samples, 1)], Inputs="2", InputSignalNames=["v", "s"])
picked = m.add("BusSelector", "Bus Selector", [packed.out()], [("double", 3)], InputSignals=["v", "s"],
               OutputSignals="v")
delay = m.unit_delay("Unit Delay", packed.out(), "5")
m.outport("Out1", packed.out())
m.outport("Out2", delay.out())
m.outport("Out3", m.gain("Gain", picked.out(), "2").out())

# ---------------------------------------------------------------- locations reached through pointers

m = package("pointer_output", "Outputs written through a local pointer and as the first element of "
            "their pointer argument")
a, b = m.inport("In1"), m.inport("In2")
scaled = m.gain("Gain", a, "2.5")
total = m.sum("Sum", a, b)
m.outport("Out1", scaled.out())
m.outport("Out2", total.out())

m = package("pointer_state", "A block signal and a state written and read through local pointers to "
            "their members", step=True)
u = m.inport("In1")
delay = m.unit_delay("Unit Delay", text="0")
total = m.sum("Sum", u, delay.out())
m.signal(total)
m.outport("Out1", total.out())
m.connect(delay, 0, total.out())

m = package("pointer_vector_state", "Sixteen-element block signal and state reached through local pointers "
            "to their first elements, indexed in loops", step=True)
u = m.inport("In1", "double", 16)
delay = m.unit_delay("Unit Delay", text="0", width=16)
total = m.sum("Sum", u, delay.out())
m.signal(total)
m.outport("Out1", total.out())
m.connect(delay, 0, total.out())

m = package("inline_initial_values", "Negative initial values written inline in the initialize function: an int8 "
            "and a double Unit Delay and a Data Store Memory", step=True, inline_parameters=True)
small, wide, stored = m.inport("In1", "int8"), m.inport("In2"), m.inport("In3")
m.outport("Out1", m.unit_delay("Small Delay", small, "-3").out())
m.outport("Out2", m.unit_delay("Wide Delay", wide, "-2.5").out())
memory = m.data_store_memory("Store", "-1.5")
m.outport("Out3", m.data_store_read("Read", memory).out())
m.data_store_write("Write", memory, stored)

# ---------------------------------------------------------------- locals and block scopes

m = package("local_scopes", "Locals initialised in their declarations, in the body and in nested blocks, "
            "an inner block's local hiding an outer one of the same name, and a block's typedef of a "
            "types-header name", inline_parameters=True)
a, b = m.inport("In1"), m.inport("In2")
scaled = m.gain("Gain", a, "2.5")
total = m.sum("Sum", a, b)
half = m.gain("Half", total.out(), "0.5")
m.outport("Out1", scaled.out())
m.outport("Out2", half.out())

# ---------------------------------------------------------------- separate functions, split vectors

m = package("separate_update", "Output and update in separate functions; the update reads the input through "
            "its own argument", update=True)
u = m.inport("In1")
delay = m.unit_delay("Unit Delay", u, "0.5")
total = m.sum("Sum", u, delay.out())
m.outport("Out1", total.out())

m = package("separate_signal", "Separate output and update functions; the update reads a signal that the output "
            "function kept in the block signals structure", update=True)
u = m.inport("In1")
gain = m.gain("Gain", u, "2")
m.signal(gain)
delay = m.unit_delay("Unit Delay", gain.out(), "0.5")
total = m.sum("Sum", u, delay.out())
m.outport("Out1", total.out())

m = package("library_calls", "Sixteen-element vectors zeroed and copied by the C library: the initialize "
            "function zeroes the block signals and the states with memset, the step copies the output and the "
            "state update with memcpy", step=True, initialize_signals=True)
u = m.inport("In1", "double", 16)
delay = m.unit_delay("Unit Delay", text="0", width=16)
scaled = m.gain("Gain", u, "2")
m.signal(scaled)
total = m.sum("Sum", scaled.out(), delay.out())
m.outport("Out1", total.out())
m.connect(delay, 0, total.out())

m = package("split_loops", "A sixteen-element output assembled from two eight-element gains, written by two "
            "loops over elements 0 to 7 and 8 to 15")
low, high = m.inport("In1", "double", 8), m.inport("In2", "double", 8)
low_gain, high_gain = m.gain("Gain", low, "2"), m.gain("Gain1", high, "3")
m.outport("Out1", [Segment(low_gain.out(), 0, 8), Segment(high_gain.out(), 0, 8)])

m = package("first_element", "A sixteen-element output whose element 0 is written by one statement and the "
            "rest by a loop from 1")
first, rest = m.inport("In1"), m.inport("In2", "double", 15)
first_gain, rest_gain = m.gain("Gain", first, "2"), m.gain("Gain1", rest, "3")
m.outport("Out1", [Segment(first_gain.out(), 0, 1), Segment(rest_gain.out(), 0, 15)])


# ---------------------------------------------------------------- conversions, promotions and signedness

m = package("conversion_chain", "Integer conversion chains without saturation: each narrowing wraps, and the "
            "widening after it keeps the wrapped value")
wide, small, short, first, second = (m.inport("In1", "int32"), m.inport("In2", "uint8"), m.inport("In3", "int16"),
                                     m.inport("In4", "int16"), m.inport("In5", "int16"))



def conversion(model, name, source, type_name):
    """A Data Type Conversion without saturation, truncating."""
    return model.add("DataTypeConversion", name, [source], [(type_name, 1)], RndMeth="Zero",
                     SaturateOnIntegerOverflow=False, OutDataTypeStr=type_name)


m.outport("Out1", conversion(m, "Back to int32", conversion(m, "Wrap int8", wide, "int8").out(), "int32").out())
m.outport("Out2", conversion(m, "Widen int16", conversion(m, "Reinterpret int8", small, "int8").out(), "int16").out())
m.outport("Out3", conversion(m, "To double", conversion(m, "Narrow int8", short, "int8").out(), "double").out())
total = m.sum("Sum", first, second)
m.outport("Out4", conversion(m, "Sum to int32", total.out(), "int32").out())
difference = m.sum("Difference", first, second, "|+-")
tripled = m.gain("Triple", conversion(m, "Difference to int32", difference.out(), "int32").out(), "3")
m.outport("Out5", tripled.out())

m = package("integer_promotion", "int8 and int16 arithmetic as C computes it: operands promoted to int, the "
            "result narrowed where it is stored; saturating sums and wrapping sums and gains compared")
a16, b16, a8, b8, c8, u8, u16 = (m.inport("In1", "int16"), m.inport("In2", "int16"), m.inport("In3", "int8"),
                                 m.inport("In4", "int8"), m.inport("In5", "int8"), m.inport("In6", "uint8"),
                                 m.inport("In7", "uint16"))
limited = m.sum("Saturating Sum", a16, b16, saturate=True)
limited_unsigned = m.sum("Saturating uint16 Sum", u16, u16, saturate=True)
wrapped = m.sum("Wrapping Sum", a8, b8)
above = m.add("RelationalOperator", "Above", [wrapped.out(), c8], [("boolean", 1)], Operator=">")
scaled = m.gain("Gain int8", a8, "3")
scaled_unsigned = m.gain("Gain uint8", u8, "5")
at_most = m.add("RelationalOperator", "At Most", [scaled.out(), c8], [("boolean", 1)], Operator="<=")
ordered = m.add("RelationalOperator", "Ordered", [scaled_unsigned.out(), b16], [("boolean", 1)], Operator="<")
m.outport("Out1", limited.out())
m.outport("Out2", above.out())
m.outport("Out3", at_most.out())
m.outport("Out4", ordered.out())
m.outport("Out5", limited_unsigned.out())

m = package("signed_compare", "A Relational Operator comparing an int32 with a uint32: the model compares the "
            "values, which the code does in double; a uint16 against an int32 compares in int")
signed, unsigned, half = m.inport("In1", "int32"), m.inport("In2", "uint32"), m.inport("In3", "uint16")
less = m.add("RelationalOperator", "Less", [signed, unsigned], [("boolean", 1)], Operator="<")
at_least = m.add("RelationalOperator", "At Least", [half, signed], [("boolean", 1)], Operator=">=")
m.outport("Out1", less.out())
m.outport("Out2", at_least.out())

m = package("single_precision", "Conversions through single precision: a double rounded to single and back, "
            "a uint32 sum that must stay in integers, and a single gain of 0.1 held in single precision")
u, count = m.inport("In1"), m.inport("In2", "uint32")
rounded = conversion(m, "To single", u, "single")
m.outport("Out1", conversion(m, "Single to double", rounded.out(), "double").out())
offset = m.constant("Offset", "31", "uint32")
m.outport("Out2", m.sum("Add Offset", count, offset.out()).out())
m.outport("Out3", m.gain("Tenth", m.inport("In3", "single"), "0.1").out())

m = package("precision", "Two gains of 0.1, written inline, whose difference is exactly zero in double: a "
            "gain computed in single or long double precision shows", inline_parameters=True)
u = m.inport("In1")
tenth, again = m.gain("Tenth", u, "0.1"), m.gain("Tenth Again", u, "0.1")
m.outport("Out1", m.sum("Difference", tenth.out(), again.out(), "|+-").out())

m = package("precision_data", "A double gain of 0.1 held in the parameter structure of the data file")
u = m.inport("In1")
m.outport("Out1", m.gain("Gain", u, "0.1").out())

m = package("float_to_integer", "Doubles converted to integers: without saturation a uint8 and back to double, "
            "an int32 compared with a double, an int8 Switch control, a uint8 rounded to floor (-0.5 wraps to "
            "255); a Multiport Switch on a double index; a saturating uint32")
u, v, a, b, c = m.inport("In1"), m.inport("In2"), m.inport("In3"), m.inport("In4"), m.inport("In5")
truncated = conversion(m, "To uint8", u, "uint8")
whole = conversion(m, "To int32", u, "int32")
equal = m.add("RelationalOperator", "Equal", [whole.out(), v], [("boolean", 1)], Operator="==")
control = conversion(m, "To int8", v, "int8")
chosen = m.switch("Switch", a, control.out(), b, "u2 >= Threshold", "0")
index = m.add("MultiPortSwitch", "Multiport Switch", [v, a, b, c], [("double", 1)], zeroidx=False)
m.outport("Out1", conversion(m, "Back to double", truncated.out(), "double").out())
m.outport("Out2", equal.out())
m.outport("Out3", chosen.out())
m.outport("Out4", index.out())
m.outport("Out5", m.add("DataTypeConversion", "Floor to uint8", [u], [("uint8", 1)], RndMeth="Floor",
                        SaturateOnIntegerOverflow=False, OutDataTypeStr="uint8").out())
m.outport("Out6", m.add("DataTypeConversion", "To uint32", [u], [("uint32", 1)], RndMeth="Floor",
                        SaturateOnIntegerOverflow=True, OutDataTypeStr="uint32").out())

# ---------------------------------------------------------------- blocks computing in their output type

m = package("output_types", "Blocks whose inputs have other types than their output compute in the output type: "
            "narrow inputs are widened before the operation, int32 sums into a double are summed in double")
a8, b16, au8, bu8, a32, k = (m.inport("In1", "int8"), m.inport("In2", "int16"), m.inport("In3", "uint8"),
                             m.inport("In4", "uint8"), m.inport("In5", "int32"), m.inport("In6"))
m.outport("Out1", m.sum("Sum", a8, b16, out_type="int16").out())
m.outport("Out2", m.sum("Saturating Sum", a8, b16, saturate=True, out_type="int16").out())
m.outport("Out3", m.gain("Gain", a8, "100", out_type="int16").out())
m.outport("Out4", m.sum("Unsigned Sum", au8, bu8, out_type="uint16").out())
m.outport("Out5", m.add("Product", "Product", [a8, a8], [("int16", 1)], Inputs="**", RndMeth="Zero",
                        SaturateOnIntegerOverflow=False).out())
m.outport("Out6", m.add("MinMax", "Max", [a8, b16], [("int16", 1)], Function="max", RndMeth="Floor",
                        SaturateOnIntegerOverflow=False).out())
m.outport("Out7", m.sum("Sum in double", a32, a32, out_type="double").out())
chosen = m.add("Switch", "Switch", [a8, k, b16], [("int16", 1)], values={"0": [0]}, Threshold="0",
               Criteria="u2 >= Threshold")
m.parameter(chosen, "Threshold", "double", "0")
m.outport("Out8", chosen.out())
m.outport("Out9", m.add("Math", "Square", [a8], [("int16", 1)], Operator="square", RndMeth="Floor",
                        SaturateOnIntegerOverflow=False).out())

m = package("output_types_unsupported", "Outputs whose value depends on where a conversion stands: doubles summed "
            "or scaled into an int16, a saturating int16 sum into an int8; each fails with a row saying so")
d1, d2, s1, s2 = m.inport("In1"), m.inport("In2"), m.inport("In3", "int16"), m.inport("In4", "int16")
m.outport("Out1", m.sum("Sum", d1, d2, out_type="int16").out())
m.outport("Out2", m.gain("Gain", d1, "2.5", out_type="int16").out())
m.outport("Out3", m.sum("Saturating Sum", s1, s2, saturate=True, out_type="int8").out())

# ---------------------------------------------------------------- mixed models, as production models combine blocks

m = package("mixed_step", "A controller mixing the block kinds in one step function: an error summed, scaled and "
            "integrated by a unit delay, chosen by a switch under a relational and logical control and limited by a "
            "saturation; a data store read and written back; a sixteen-element path through a gain and a unit delay "
            "written as loops; an int16 count converted to double; a bus built for the output", step=True)
ref, meas, enable = m.inport("Ref"), m.inport("Meas"), m.inport("Enable", "boolean")
samples, count = m.inport("Samples", "double", 16), m.inport("Count", "int16")
error = m.sum("Error", ref, meas, "|+-")
integrator = m.unit_delay("Integrator", text="0")
kp = m.gain("Kp", error.out(), "2.5")
accumulate = m.sum("Accumulate", error.out(), integrator.out())
command = m.sum("Command", kp.out(), integrator.out())
above = m.add("RelationalOperator", "Above", [ref, meas], [("boolean", 1)], Operator=">")
active = m.add("Logic", "Active", [above.out(), enable], [("boolean", 1)], Operator="AND")
hold = m.constant("Hold", "-1")
select = m.switch("Select", command.out(), active.out(), hold.out(), "u2 ~= 0")
limit = m.saturation("Limit", select.out(), "10", "-10")
peak = m.data_store_memory("Peak", "1")
read = m.data_store_read("Read Peak", peak)
total = m.sum("Total", read.out(), limit.out())
m.data_store_write("Write Peak", peak, total.out())
scaled = m.gain("Scale", samples, "3")
history = m.unit_delay("History", text="0.5", width=16)
smooth = m.sum("Smooth", scaled.out(), history.out())
m.connect(history, 0, smooth.out())
m.connect(integrator, 0, accumulate.out())
level = conversion(m, "Level", count, "double")
offset = m.sum("Offset", limit.out(), level.out())
status = m.bus("Status", [("double", "command"), ("double", "error")])
packed = m.add("BusCreator", "Status Bus", [offset.out(), error.out()], [(status, 1)], Inputs="2",
               InputSignalNames=["command", "error"])
m.outport("Cmd", limit.out())
m.outport("Prev", read.out())
m.outport("Smoothed", smooth.out())
m.outport("StatusOut", packed.out())

m = package("mixed_update", "A bus-driven model with separate output and update functions: members selected from a "
            "bus input drive a product, a unit delay whose next value the output function keeps in the block "
            "signals, an int8 comparison that switches between a saturated state and an input, a uint8 counter, "
            "and a bus output assigned one member", update=True)
command_bus = m.bus("Command", [("double", "target"), ("double", "rate"), ("int8", "mode")])
cmd, x = m.inport("Cmd", command_bus), m.inport("X")
pick = m.add("BusSelector", "Pick", [cmd], [("double", 1), ("double", 1), ("int8", 1)],
             InputSignals=["target", "rate", "mode"], OutputSignals="target,rate,mode")
error = m.sum("Error", pick.out(0), x, "|+-")
step_size = m.add("Product", "Step", [error.out(), pick.out(1)], [("double", 1)], Inputs="**", RndMeth="Zero",
                  SaturateOnIntegerOverflow=False)
state = m.unit_delay("State", text="2")
following = m.sum("Next", state.out(), step_size.out())
m.signal(following)
m.connect(state, 0, following.out())
zero = m.constant("Zero", "0", "int8")
forward = m.add("RelationalOperator", "Forward", [pick.out(2), zero.out()], [("boolean", 1)], Operator=">")
clamp = m.saturation("Clamp", state.out(), "5", "-5")
choose = m.switch("Choose", clamp.out(), forward.out(), x, "u2 ~= 0")
reverse = m.add("Logic", "Reverse", [forward.out()], [("boolean", 1)], Operator="NOT")
ticks = m.unit_delay("Ticks", text="0", type_name="uint8")
one = m.constant("One", "1", "uint8")
counted = m.sum("Count", ticks.out(), one.out())
m.signal(counted)
m.connect(ticks, 0, counted.out())
assign = m.add("BusAssignment", "Update Cmd", [cmd, choose.out()], [(command_bus, 1)],
               InputSignals=["target", "rate", "mode"], AssignedSignals="target")
m.outport("Y", choose.out())
m.outport("CmdOut", assign.out())
m.outport("Reverse", reverse.out())
m.outport("Ticks", counted.out())

m = package("mixed_vector", "An eight-element path written as loops (a gain of eight values, a difference with its "
            "unit delay) beside a saturating int16 sum converted to double that meets a double in a max, a switch, "
            "a multiport switch on a uint8 index and a relational and logical alarm", step=True)
u, k, j = m.inport("U", "double", 8), m.inport("K", "int16"), m.inport("J", "int16")
sel, flag, a = m.inport("Sel", "uint8"), m.inport("Flag", "boolean"), m.inport("A")
scale = m.gain("Scale", u, "[1 2 3 4 5 6 7 8]")
prev = m.unit_delay("Prev", scale.out(), "0")
diff = m.sum("Diff", scale.out(), prev.out(), "|+-")
ksum = m.sum("KSum", k, j, saturate=True)
as_double = conversion(m, "KToDouble", ksum.out(), "double")
peak = m.add("MinMax", "Peak", [a, as_double.out()], [("double", 1)], Function="max", RndMeth="Floor",
             SaturateOnIntegerOverflow=False)
pick = m.switch("Pick", peak.out(), flag, a, "u2 ~= 0")
route = m.add("MultiPortSwitch", "Route", [sel, pick.out(), peak.out(), as_double.out()], [("double", 1)],
              zeroidx=False)
above = m.add("RelationalOperator", "Above", [a, as_double.out()], [("boolean", 1)], Operator=">=")
both = m.add("Logic", "Both", [above.out(), flag], [("boolean", 1)], Operator="AND")
m.outport("Diffs", diff.out())
m.outport("Ksat", ksum.out())
m.outport("Out", route.out())
m.outport("Alarm", both.out())

m = package("shared_stages", "Eight stages in a chain, each adding its input to a gain of it: every stage reads the "
            "stage before twice, so the whole expression shares each stage's value between two uses")
stage = m.inport("In1")
for index in range(1, 9):
    scaled = m.gain("Gain%d" % index, stage, "0.%02d" % (index + 10))
    stage = m.sum("Sum%d" % index, stage, scaled.out()).out()
m.outport("Out1", stage)

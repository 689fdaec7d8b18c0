# Static program of the line-snap example, in batch: reads the system (the barge moved as its
# motion file gives), settles its chains at its rest and writes the initial condition file.
READ_SYS
CALC_EQ   150.0  0.01  0.01  1.0  20000  1
WRITE_INI
STA_EXIT

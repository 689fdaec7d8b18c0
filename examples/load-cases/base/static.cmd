# Static analysis of one load case: the equilibrium of the barge in its case's environment,
# the static condition and the initial condition file for ruvota. One command a line.
READ_SYS
CALC_EQ   150.0  0.01  0.01  1.0  20000  1
PRINT_RES 1
WRITE_INI
STA_EXIT

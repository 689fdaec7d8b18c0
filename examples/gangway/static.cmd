# Static program of the gangway example, in batch (named on line 4 of VORK_DEF.DAT): reads the
# system, finds the static equilibrium of both bodies in the mean wind, current and wave drift
# (the barge on its lines, the vessel on its DP's static thrust, the gangway between them),
# prints the static condition and writes the initial condition file that the time-domain
# program starts from.
READ_SYS
CALC_EQ   150.0  0.01  0.01  1.0  20000  1
PRINT_RES 1
WRITE_INI
STA_EXIT

# Static program of the crane-lift example, in batch (named on line 4 of VORK_DEF.DAT): reads
# the system, finds the static equilibrium of the barge on its lines and of the module hanging
# from the crane tip in the mean wind and current, prints the static condition (the wire's
# force on the module is the hook load) and writes the initial condition file that the
# time-domain program starts from. The pseudo-time step is the 1.0 s of the other examples:
# the short lift wire is stiff (its period under a second with the module in the air), the search
# diverges at that step, says so in the print file and starts again by itself with a step the
# stiffest mode allows.
READ_SYS
CALC_EQ   150.0  0.01  0.01  1.0  20000  1
PRINT_RES 1
WRITE_INI
STA_EXIT

# Static program of the tow example, in batch (named on line 4 of VORK_DEF.DAT): reads the
# system, finds the static equilibrium of both bodies in the tow's current and the sea's mean
# drift and drift damping (the barge on the towline with its skeg, the vessel on its DP's static
# thrust with its integral action holding every mean force), prints the static condition with
# the body forces, computes the natural periods of the barge in sway and yaw (the vessel
# held at its place) and writes the initial condition file that the time-domain program starts
# from.
READ_SYS
CALC_EQ   150.0  0.01  0.01  1.0  20000  1
PRINT_RES 1
CALC_EIG  BARGE 0 1 0 0 0 1 1.0 1.0 1.0 0.5 0.5 0.5
WRITE_INI
STA_EXIT

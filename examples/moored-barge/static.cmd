# Static analysis of the moored barge, run by keplan in batch mode (named on line 4 of
# VORK_DEF.DAT). One command a line; "#", "!" or "'" begins a comment.
READ_SYS
# Equilibrium: typical largest natural period 150 s (surge on the spread mooring), position
# tolerance 0.01 m, direction tolerance 0.01 deg, pseudo-time step 1 s, at most 20000 steps,
# critical damping added.
CALC_EQ   150.0  0.01  0.01  1.0  20000  1
# Natural periods of the barge in all six modes; secant excursions 1 m in surge, sway and heave,
# 0.5 deg in roll, pitch and yaw.
CALC_EIG  BARGE  1 1 1 1 1 1   1.0 1.0 1.0  0.5 0.5 0.5
# The static condition, body forces in global axes as well.
PRINT_RES 1
# The visualisation log of the equilibrium (vis-DEMO-A1.ldat), through the bridge library found
# beside the programs (or named by FEDWRAP_PATH).
WRITE_VIS
WRITE_INI
STA_EXIT

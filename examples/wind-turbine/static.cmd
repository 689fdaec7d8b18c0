# The wind turbine read by keplan in batch mode (named on line 4 of VORK_DEF.DAT): the system,
# the regulator and the airfoil library are read, echoed and checked, and the result file is
# opened. Reading the system again releases the rotor model and sets the turbine up anew.
READ_SYS
READ_SYS
STA_EXIT

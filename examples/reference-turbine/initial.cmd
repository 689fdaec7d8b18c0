# The reference turbine read by keplan in batch mode (named on line 4 of the defaults file): the
# system is read and the initial condition file written for the time domain.
READ_SYS
WRITE_INI
STA_EXIT

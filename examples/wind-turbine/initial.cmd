# The wind turbine read by keplan in batch mode (named on line 4 of ruvota.VORK_DEF.DAT): the
# system is read and the initial condition file ini-WIND-A1.qob written for the time domain.
READ_SYS
WRITE_INI
STA_EXIT

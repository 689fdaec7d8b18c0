// The identifier tables of the sub-groups whose readers keep them to themselves, in one place so
// that the reference of the file can be held against them. Each table's codes are the entry
// positions, named by the enumeration beside its reader.
#pragma once

#include "sysfil/reader_support.h"

namespace vork::sysfil {

// The sub-groups of "HYDR STIF DATA" (codes: the StiffnessSubGroup of hydrostatics.cpp).
inline constexpr IdTable kStiffnessIds{"LINESTIFMATRSTIFDIAGVARINONLSTIFDEFISTIFREFE    ", 4};

// The element sub-group of "RETA FUNC" and "COUP RETA FUNC".
inline constexpr IdTable kElementIds{"RETAELEMDATA", 1};

// The sub-groups of the transfer-function groups by kind: "FIRS ORDE WAVE", "FIRS ORDE MOTI",
// "SECO ORDE WAVE", "QUAD TRAN FUNC", kind 5 (the drift damping's own list) and "FIRS ORDE DIFF";
// in each the directions, the frequencies, then the tables.
inline constexpr IdTable kKindIds[6] = {
    {"WAVEDIREFORCWAVEFREQFORCSURGFORCTRANSWAYFORCTRANHEAVFORCTRANROLLFORCTRAN"
     "PITCFORCTRANYAW FORCTRAN",
     8},
    {"WAVEDIREMOTIWAVEFREQMOTISURGMOTITRANSWAYMOTITRANHEAVMOTITRANROLLMOTITRAN"
     "PITCMOTITRANYAW MOTITRAN",
     8},
    {"WAVEDIREDRIFWAVEFREQDRIFSURGWAVEDRIFSWAYWAVEDRIFHEAVWAVEDRIFROLLWAVEDRIF"
     "PITCWAVEDRIFYAW WAVEDRIF",
     8},
    {"WAVEDIREQTF WAVEFREQQTF SURGQUADTRANSWAYQUADTRANHEAVQUADTRANROLLQUADTRAN"
     "PITCQUADTRANYAW QUADTRAN",
     8},
    {"", 0},  // kind 5: the wave-drift damping reader's own list
    {"WAVEDIREDIFFWAVEFREQDIFFXVELDIFFWAVEYVELDIFFWAVEZVELDIFFWAVEWAVEELEVDIFF", 6},
};

// The sub-groups of "WAVE DRIF DAMP" by coefficients (method 2).
inline constexpr IdTable kNewmanIds{
    "WAVEDIREDAMPWAVEFREQDAMPB11 DRIFDAMPB21 DRIFDAMPB61 DRIFDAMPB12 DRIFDAMP"
    "B22 DRIFDAMPB62 DRIFDAMPB16 DRIFDAMPB26 DRIFDAMPB66 DRIFDAMP",
    11};

// The sub-groups of "SMAL BODY HYDR" (codes: the SmallSubGroup of small_bodies.cpp).
inline constexpr IdTable kSmallSubGroupTable{
    "DEPTHYDRCOEF"
    "SOILPENE    "
    "DIFFWAVEAPPL",
    3};

// The sub-groups of "DIST ELEM FORC" (codes: the DistSubGroup of distributed_elements.cpp).
inline constexpr IdTable kDistSubGroupTable{
    "HLA EXPO    "
    "SLENELEM    "
    "FIXEBODYELEM"
    "DEPTHYDRCOEF"
    "DIFFWAVEAPPL",
    5};

// The sub-groups of "DIFF WAVE EXPO" (codes: the ExportSubGroup of diffracted_wave_export.cpp).
inline constexpr IdTable kExportSubGroupTable{
    "DIFFWAVEMAST"
    "DIFFWAVEWORK",
    2};

// The sub-groups of "DYNA POSI SYST" (codes: the DpSubGroup of dp_system.cpp).
inline constexpr IdTable kDpTable{
    "PID CONTDATA"
    "KALMFILTDATA"
    "EXTEDYNAPOSI"
    "BRENDYNAPOSI"
    "VELOCONTDATA",
    5};

// The sub-groups of "HYDR COUP DATA" (codes: the HydroCouplingSubGroup of hydro_coupling.cpp).
inline constexpr IdTable kHydroCouplingTable{
    "COUPRETAFUNC"
    "COUPADDEMASS",
    2};

// The sub-groups of "ENVI DATA SPEC" (codes: the ConditionKind of environment_group.cpp).
inline constexpr IdTable kConditionTable{
    "REGUWAVESPEC"
    "IRREWAVESPEC"
    "WINDSPEC    "
    "CURRSPEC    ",
    4};

// The sub-groups of "IRRE WAVE SPEC" (codes: the IrregularSubGroup of wave_conditions.cpp).
inline constexpr IdTable kIrregularTable{
    "WAVESPECWIND"
    "WAVESPECSWEL"
    "WAVEDIREPARA",
    3};

}  // namespace vork::sysfil

// Routines of higher subsystems that the system description reader calls once a system has been
// read: the set-up of the current model (environment/) and of the positioning elements and the
// general-line model (lines/). They are declared here, below their owners (README.md says why);
// every program and test that links sysfil links the model libraries as one group.
#pragma once

#include <cstdint>

namespace vork {

// The general-line data as the reading driver hands it on: the 15 integer sub-arrays of
// array 74 and the 8 real sub-arrays of array 75, each at the start that the general-line
// pointer table (array 73) gives it. All pointers are 1 element into valid storage when the
// system has no general lines.
struct GeneralLineSubArrays {
  int32_t* integers[15] = {};
  float* reals[8] = {};
};

// Sets up the current model from current condition `icurr` (record icurr of array 67, IKEY
// word 41 words each, with its real block in array 68). iwa and rwa are the same work space
// viewed as integers and reals, ipdms the start-index table, ikey the key data. Prints the
// current model on success; a negative ierr with the model's error texts otherwise.
void INICM(int32_t* iwa, float* rwa, const int32_t* ipdms, const int32_t* ikey, int32_t icurr,
           int32_t lpu, int32_t& ierr);

// Initialises every positioning element of every body by its type (line elements compute their
// line characteristics). nbdy bodies of nikbdy-word records in ikbdy (array 20); posi_work is
// array 154 of posi_work_size reals; posini the bodies' initial positions (array 22, six words
// each); kelm/relm the positioning element tables (arrays 41, 42); constants array 12; gl the
// general-line arrays. A failure gives a negative ierr naming the element.
void INIELM(int32_t nbdy, int32_t nikbdy, int32_t posi_work_size, float* posi_work,
            int32_t* ikbdy, const float* posini, int32_t* kelm, float* relm, int32_t* ikey,
            const float* constants,
            const GeneralLineSubArrays& gl, int32_t iterm, int32_t ibatch, int32_t lpu,
            int32_t& ierr);

// Sets up the static general-line model. Among other things it counts, in body record word
// 144, the general-line ends attached to each body and stores in word 145 the running start of
// each body's block. n194..n201 are copies of IKEY words 194 to 201; nglint is IKEY word 205
// (integers per general line and unit, 19). A negative ierr ends the read.
void ESGLIN(int32_t* ikey, int32_t* ikbdy, int32_t* irbdy, const GeneralLineSubArrays& gl,
            int32_t* glint, int32_t nbdy, int32_t nikbdy, int32_t nirbdy, int32_t n195,
            int32_t n196, int32_t n198, int32_t n194, int32_t n197, int32_t n201, int32_t nglint,
            int32_t lpu, int32_t& ierr);

// Initialises the general-line solver arrays once the element force storage exists:
// posini array 22, a77/a78 arrays 77 and 78, a76 array 76, glint array 95, a96/a97/a98 the
// solver arrays, efidx/efrec arrays 151 and 152; n209 is IKEY word 209.
void GLSINI(int32_t* ikey, int32_t* ikbdy, float* posini, int32_t* a77, float* a78, float* a76,
            const GeneralLineSubArrays& gl, int32_t* glint, int32_t* a96, float* a97,
            double* a98, int32_t* efidx, float* efrec, int32_t nbdy, int32_t nikbdy,
            int32_t nglint, int32_t n209, int32_t lpu, int32_t& ierr);

}  // namespace vork
